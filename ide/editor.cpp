#include "ide/editor.h"

#include <ILexer.h>
#include <LexerModule.h>
#include <SciLexer.h>
#include <Scintilla.h>

#include <string>

#include "catalogue/library_catalogue.h"
#include "ide/framework/dpi.h"
#include "ide/framework/resources.h"

// Lexilla's Lua lexer, linked directly instead of through Lexilla's catalogue.
extern Lexilla::LexerModule lmLua;

namespace {

const char kLineComment[] = "-- ";
const LRESULT kCommentLength = 3;

}  // namespace

EditorSettings DefaultEditorSettings() {
    EditorSettings settings;
    settings.fontName = "Lucida Console";
    settings.fontSize = 11;
    settings.tabWidth = 4;
    settings.theme = LightTheme();
    return settings;
}

bool CEditor::Create(HWND parent, UINT id, const EditorSettings& settings) {
    m_hwnd = CreateWindowExW(WS_EX_CLIENTEDGE, L"Scintilla", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP,
                             0, 0, 200, 200, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                             ResourceInstance(), nullptr);
    if (m_hwnd == nullptr) return false;
    // Calls straight into the control: the annotations of a long script's warnings take
    // thousands of them, which the message path would make slow to type through.
    m_direct = reinterpret_cast<SciFnDirect>(SendMessageW(m_hwnd, SCI_GETDIRECTFUNCTION, 0, 0));
    m_directPointer = static_cast<sptr_t>(SendMessageW(m_hwnd, SCI_GETDIRECTPOINTER, 0, 0));
    Send(SCI_INDICSETSTYLE, kBraceMatchIndicator, INDIC_STRAIGHTBOX);
    Send(SCI_INDICSETSTYLE, kBraceBadIndicator, INDIC_STRAIGHTBOX);
    for (int indicator : {kBraceMatchIndicator, kBraceBadIndicator}) {
        Send(SCI_INDICSETUNDER, indicator, TRUE);
        Send(SCI_INDICSETALPHA, indicator, 90);
        Send(SCI_INDICSETOUTLINEALPHA, indicator, 200);
    }
    Send(SCI_INDICSETSTYLE, kSyntaxErrorIndicator, INDIC_SQUIGGLE);
    Send(SCI_INDICSETSTYLE, kWarningIndicator, INDIC_SQUIGGLE);
    Send(SCI_ANNOTATIONSETVISIBLE, ANNOTATION_BOXED);
    // Lua's names, and so their completions, tell case apart; the list shows ten at a time.
    Send(SCI_AUTOCSETIGNORECASE, FALSE);
    Send(SCI_AUTOCSETMAXHEIGHT, 10);
    // A paused script's values show when the pointer rests on a name this long (ms).
    Send(SCI_SETMOUSEDWELLTIME, 500);
    ApplyStyles(settings);
    return true;
}

void* CEditor::CreateDocument() const {
    return reinterpret_cast<void*>(Send(SCI_CREATEDOCUMENT, 0, SC_DOCUMENTOPTION_DEFAULT));
}

void CEditor::ReleaseDocument(void* document) const {
    if (document != nullptr && m_hwnd != nullptr) Send(SCI_RELEASEDOCUMENT, 0, Pointer(document));
}

void CEditor::ShowDocument(EditorDocumentView& view) {
    if (m_shown == &view) return;
    int zoom = GetZoom();
    if (m_shown != nullptr) {
        m_shown->firstLine = Send(SCI_GETFIRSTVISIBLELINE);
        m_shown->anchor = Send(SCI_GETANCHOR);
        m_shown->caret = Send(SCI_GETCURRENTPOS);
        m_shown->zoom = zoom;
    }
    // The view takes a reference of its own and gives back the one of the document before.
    Send(SCI_SETDOCPOINTER, 0, Pointer(view.document));
    m_shown = &view;
    if (!view.prepared) {
        PrepareDocument();
        view.prepared = true;
        view.zoom = zoom;
    }
    Send(SCI_SETZOOM, static_cast<WPARAM>(view.zoom));
    Send(SCI_SETSEL, view.anchor, view.caret);
    Send(SCI_SETFIRSTVISIBLELINE, view.firstLine);
    UpdateMarginWidth(true);
}

bool CEditor::WithDocument(const EditorDocumentView& view, const std::function<void(HWND editor)>& use) {
    if (&view == m_shown) {
        use(m_hwnd);
        return true;
    }
    if (m_reader == nullptr)
        m_reader = CreateWindowExW(0, L"Scintilla", L"", WS_CHILD, 0, 0, 0, 0, GetParent(m_hwnd), nullptr,
                                   ResourceInstance(), nullptr);
    if (m_reader == nullptr) return false;
    SendMessageW(m_reader, SCI_SETDOCPOINTER, 0, Pointer(view.document));
    use(m_reader);
    // The reader gives the document's reference back.
    SendMessageW(m_reader, SCI_SETDOCPOINTER, 0, 0);
    return true;
}

std::string CEditor::DocumentText(const EditorDocumentView& view) {
    std::string text;
    WithDocument(view, [&text](HWND editor) { text = GetEditorText(editor); });
    return text;
}

// What Scintilla keeps per document rather than per view.
void CEditor::PrepareDocument() {
    // The text is UTF-8, as the output window, the script library and the files take it:
    // what is typed in any language is what is saved, run and shown.
    Send(SCI_SETCODEPAGE, SC_CP_UTF8);
    // Scintilla 5 takes the lexer object itself and always keeps 8 style bits.
    Send(SCI_SETILEXER, 0, Pointer(lmLua.Create()));
    // Keyword list 0 is the Lua language, lists 1 and 2 Lua's library and Torvale's.
    Send(SCI_SETKEYWORDS, 0, Pointer(LuaKeywords()));
    Send(SCI_SETKEYWORDS, 1, Pointer(LuaLibraryKeywords().c_str()));
    Send(SCI_SETKEYWORDS, 2, Pointer(TorvaleLibraryKeywords().c_str()));
    Send(SCI_SETTABWIDTH, m_settings.tabWidth);
}

LRESULT CEditor::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
    if (m_direct != nullptr) return m_direct(m_directPointer, message, wParam, lParam);
    return SendMessageW(m_hwnd, message, wParam, lParam);
}

void CEditor::UpdateDpi() {
    SendDpiToControl(m_hwnd);
    ApplyStyles(m_settings);
}

void CEditor::ApplyStyles(const EditorSettings& settings) {
    m_settings = settings;
    const auto& styles = settings.theme.styles;
    auto colours = [this](int style, const ThemeStyle& entry) {
        Send(SCI_STYLESETFORE, style, entry.foreground);
        Send(SCI_STYLESETBACK, style, entry.background);
    };
    auto font = [this, &settings](int style) {
        Send(SCI_STYLESETSIZEFRACTIONAL, style, ControlPointSize(m_hwnd, settings.fontSize));
        Send(SCI_STYLESETFONT, style, Pointer(settings.fontName.c_str()));
    };
    Send(SCI_SETTABWIDTH, settings.tabWidth);
    colours(STYLE_DEFAULT, styles[0]);
    font(STYLE_DEFAULT);
    Send(SCI_STYLECLEARALL);
    DefineMarkers(settings);
    colours(SCE_LUA_DEFAULT, styles[0]);
    font(SCE_LUA_DEFAULT);
    for (int i = 2; i < static_cast<int>(styles.size()); ++i) {
        const ThemeStyle& entry = styles[static_cast<size_t>(i)];
        colours(i - 1, entry);
        Send(SCI_STYLESETBOLD, i - 1, entry.bold);
        Send(SCI_STYLESETITALIC, i - 1, entry.italic);
    }
    // A bracket and its partner in the colour of Lua's keywords, one without in the
    // error marker's.
    Send(SCI_INDICSETFORE, kBraceMatchIndicator, styles[6].foreground);
    Send(SCI_INDICSETFORE, kBraceBadIndicator, styles[1].background);
    // A syntax error: its squiggle, and its annotation in the error marker's colours.
    Send(SCI_INDICSETFORE, kSyntaxErrorIndicator, settings.theme.syntaxErrorSquiggle);
    colours(kSyntaxErrorStyle, styles[1]);
    // A warning: seen, yet plainly not an error.
    Send(SCI_INDICSETFORE, kWarningIndicator, settings.theme.warningSquiggle);
    colours(kWarningStyle, {settings.theme.warning.foreground, settings.theme.warning.background, false, false,
                            "Script Warnings"});
    ApplySurroundings(settings.theme);
    // The line numbers are measured in the font they now have.
    UpdateMarginWidth(true);
}

int CEditor::GetZoom() const { return static_cast<int>(Send(SCI_GETZOOM)); }

void CEditor::SetZoom(int zoom) {
    Send(SCI_SETZOOM, static_cast<WPARAM>(zoom < kMinZoom ? kMinZoom : zoom > kMaxZoom ? kMaxZoom : zoom));
}

// As many digits as the last line number has: the margin grows and shrinks with the text.
void CEditor::UpdateMarginWidth(bool force) {
    int digits = 1;
    for (int count = LineCount(); count >= 10; count /= 10) ++digits;
    if (!force && digits == m_marginDigits) return;
    m_marginDigits = digits;
    std::string widest = "_" + std::string(static_cast<size_t>(digits), '9');
    Send(SCI_SETMARGINWIDTHN, 0, Send(SCI_TEXTWIDTH, STYLE_LINENUMBER, Pointer(widest.c_str())));
}

int CEditor::CurrentLine() const { return static_cast<int>(Send(SCI_LINEFROMPOSITION, Send(SCI_GETCURRENTPOS))) + 1; }

int CEditor::LineCount() const { return static_cast<int>(Send(SCI_GETLINECOUNT)); }

void CEditor::GoToLine(int line) {
    int count = LineCount();
    int target = line < 1 ? 1 : line > count ? count : line;
    ShowLine(target);
    Send(SCI_GOTOLINE, target - 1);
}

std::string CEditor::TextRange(LRESULT from, LRESULT to) const {
    LRESULT length = Send(SCI_GETLENGTH);
    if (to > length) to = length;
    if (to <= from) return std::string();
    std::string text(static_cast<size_t>(to - from) + 1, '\0');
    Sci_TextRangeFull range = {{static_cast<Sci_Position>(from), static_cast<Sci_Position>(to)}, &text[0]};
    Send(SCI_GETTEXTRANGEFULL, 0, Pointer(&range));
    text.resize(static_cast<size_t>(to - from));
    return text;
}

void CEditor::ToggleLineComments() {
    LRESULT anchor = Send(SCI_GETANCHOR);
    LRESULT caret = Send(SCI_GETCURRENTPOS);
    LRESULT start = anchor < caret ? anchor : caret;
    LRESULT end = anchor < caret ? caret : anchor;
    LRESULT first = Send(SCI_LINEFROMPOSITION, start);
    LRESULT last = Send(SCI_LINEFROMPOSITION, end);
    // A selection that ends where a line starts leaves that line alone.
    if (last > first && end == Send(SCI_POSITIONFROMLINE, last)) --last;
    auto blank = [this](LRESULT line) {
        return Send(SCI_GETLINEINDENTPOSITION, line) == Send(SCI_GETLINEENDPOSITION, line);
    };
    bool anyText = false, allCommented = true;
    for (LRESULT line = first; line <= last; ++line) {
        if (blank(line)) continue;
        anyText = true;
        LRESULT indent = Send(SCI_GETLINEINDENTPOSITION, line);
        if (TextRange(indent, indent + kCommentLength) != kLineComment) allCommented = false;
    }
    bool uncomment = anyText && allCommented;
    bool empty = anchor == caret;
    Send(SCI_BEGINUNDOACTION);
    // From the last line up, so the positions of the lines still to do stay put.
    for (LRESULT line = last; line >= first; --line) {
        if (anyText && blank(line)) continue;
        LRESULT indent = Send(SCI_GETLINEINDENTPOSITION, line);
        // The selection keeps its text: an end after the indentation moves with it, and
        // one right at it stays before the comment unless it is a bare caret.
        auto follow = [&](LRESULT& position) {
            if (position < indent || (position == indent && !empty)) return;
            if (!uncomment)
                position += kCommentLength;
            else
                position = position >= indent + kCommentLength ? position - kCommentLength : indent;
        };
        if (uncomment)
            Send(SCI_DELETERANGE, indent, kCommentLength);
        else
            Send(SCI_INSERTTEXT, indent, Pointer(kLineComment));
        follow(anchor);
        follow(caret);
    }
    Send(SCI_ENDUNDOACTION);
    Send(SCI_SETSEL, anchor, caret);
}

std::string GetEditorText(HWND editor) {
    size_t length = static_cast<size_t>(SendMessageW(editor, SCI_GETLENGTH, 0, 0));
    std::string text(length + 1, '\0');
    SendMessageW(editor, SCI_GETTEXT, length, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(length);
    return text;
}

void SetEditorText(HWND editor, const std::string& text) {
    // SCI_SETTEXT stops at the first zero byte; appending takes a length.
    SendMessageW(editor, SCI_CLEARALL, 0, 0);
    SendMessageW(editor, SCI_APPENDTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
}
