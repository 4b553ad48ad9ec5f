#include "ide/editor.h"

#include <ILexer.h>
#include <LexerModule.h>
#include <SciLexer.h>
#include <Scintilla.h>

#include <string>

#include "host/script_library.h"
#include "ide/framework/resources.h"

// Lexilla's Lua lexer, linked directly instead of through Lexilla's catalogue.
extern Lexilla::LexerModule lmLua;

namespace {

// Keyword list 0: the Lua language.
const char kLuaKeywords[] =
    "and break do else elseif end false for function if in local nil not or repeat return then true until while";

// Keyword list 1: Lua's standard library.
const char kLuaLibrary[] =
    "_G _VERSION assert collectgarbage dofile error getfenv getmetatable ipairs load loadfile loadstring module "
    "next pairs pcall print rawequal rawget rawset require select setfenv setmetatable tonumber tostring type "
    "unpack xpcall gcinfo newproxy coroutine.create coroutine.resume coroutine.running coroutine.status "
    "coroutine.wrap coroutine.yield debug.debug debug.getfenv debug.gethook debug.getinfo debug.getlocal "
    "debug.getmetatable debug.getregistry debug.getupvalue debug.setfenv debug.sethook debug.setlocal "
    "debug.setmetatable debug.setupvalue debug.traceback io.close io.flush io.input io.lines io.open io.output "
    "io.popen io.read io.stderr io.stdin io.stdout io.tmpfile io.type io.write math.abs math.acos math.asin "
    "math.atan math.atan2 math.ceil math.cos math.cosh math.deg math.exp math.floor math.fmod math.frexp "
    "math.huge math.ldexp math.log math.log10 math.max math.min math.modf math.pi math.pow math.rad math.random "
    "math.randomseed math.sin math.sinh math.sqrt math.tan math.tanh math.mod os.clock os.date os.difftime "
    "os.execute os.exit os.getenv os.remove os.rename os.setlocale os.time os.tmpname package.cpath "
    "package.loaded package.loaders package.loadlib package.path package.preload package.seeall package.config "
    "string.byte string.char string.dump string.find string.format string.gmatch string.gsub string.len "
    "string.lower string.match string.rep string.reverse string.sub string.upper string.gfind table.concat "
    "table.insert table.maxn table.remove table.sort table.setn table.getn table.foreachi table.foreach "
    "_LUA_VERSION";

// Keyword list 2: the system's own library, as a run registers it, less the names it
// replaces in Lua's (print, math.random...), which keep the colour of list 1.
std::string TorvaleLibraryKeywords() {
    std::string luaLibrary = std::string(" ") + kLuaLibrary + " ";
    std::string keywords;
    for (const std::string& name : ScriptLibraryNames()) {
        if (luaLibrary.find(" " + name + " ") != std::string::npos) continue;
        if (!keywords.empty()) keywords += ' ';
        keywords += name;
    }
    return keywords;
}

const int kErrorMarker = 0;

LRESULT Send(HWND editor, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(editor, message, wParam, lParam);
}

template <class T>
LPARAM Pointer(T* p) {
    return reinterpret_cast<LPARAM>(p);
}

void SetStyleColours(HWND editor, int style, const EditorStyle& entry) {
    Send(editor, SCI_STYLESETFORE, style, entry.foreground);
    Send(editor, SCI_STYLESETBACK, style, entry.background);
}

void SetStyleFont(HWND editor, int style, const EditorSettings& settings) {
    Send(editor, SCI_STYLESETSIZE, style, settings.fontSize);
    Send(editor, SCI_STYLESETFONT, style, Pointer(settings.fontName.c_str()));
}

}  // namespace

EditorSettings DefaultEditorSettings() {
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    const COLORREF green = RGB(127, 223, 127), purple = RGB(223, 0, 223), library = RGB(0, 127, 191);
    EditorSettings settings;
    settings.fontName = "Lucida Console";
    settings.fontSize = 11;
    settings.tabWidth = 4;
    settings.styles.fill({black, white, false, false, ""});
    settings.styles[0] = {black, white, false, false, "Default"};
    settings.styles[1] = {white, RGB(255, 0, 0), false, false, "Script Errors"};
    settings.styles[2] = {green, white, true, false, "Comment"};
    settings.styles[3] = {green, white, true, false, "Comment Line"};
    settings.styles[4] = {green, white, true, false, "Comment Doc"};
    settings.styles[5] = {black, white, false, false, "Number"};
    settings.styles[6] = {RGB(0, 0, 255), white, false, false, "Word"};
    settings.styles[7] = {purple, white, false, false, "String"};
    settings.styles[8] = {purple, white, false, false, "Character"};
    settings.styles[9] = {purple, white, false, false, "Literal String"};
    settings.styles[10] = {black, white, false, false, "Preprocessor"};
    settings.styles[11] = {black, white, false, false, "Operator"};
    settings.styles[12] = {RGB(127, 127, 127), white, false, false, "Identifier"};
    settings.styles[13] = {purple, white, false, false, "String EOL"};
    settings.styles[14] = {library, white, false, false, "Lua Library"};
    settings.styles[15] = {library, white, false, false, "Torvale Library"};
    return settings;
}

HWND CreateEditor(HWND parent, UINT id) {
    return CreateWindowExA(WS_EX_CLIENTEDGE, "Scintilla", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP, 0,
                           0, 200, 200, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                           ResourceInstance(), nullptr);
}

void ConfigureEditor(HWND editor, const EditorSettings& settings) {
    // The text is bytes of the ANSI code page, as the output window, the script library
    // and the files take it: what is typed is what is saved, run and shown.
    Send(editor, SCI_SETCODEPAGE, 0);
    // Scintilla 5 takes the lexer object itself and always keeps 8 style bits.
    Send(editor, SCI_SETILEXER, 0, Pointer(lmLua.Create()));
    Send(editor, SCI_SETKEYWORDS, 0, Pointer(kLuaKeywords));
    Send(editor, SCI_SETKEYWORDS, 1, Pointer(kLuaLibrary));
    Send(editor, SCI_SETKEYWORDS, 2, Pointer(TorvaleLibraryKeywords().c_str()));
    ApplyEditorStyles(editor, settings);
    // Measured once the line numbers have the editor's font, so five digits fit.
    int width = static_cast<int>(Send(editor, SCI_TEXTWIDTH, STYLE_LINENUMBER, Pointer("_99999")));
    Send(editor, SCI_SETMARGINWIDTHN, 0, width);
}

void ApplyEditorStyles(HWND editor, const EditorSettings& settings) {
    Send(editor, SCI_SETTABWIDTH, settings.tabWidth);
    SetStyleColours(editor, STYLE_DEFAULT, settings.styles[0]);
    SetStyleFont(editor, STYLE_DEFAULT, settings);
    Send(editor, SCI_STYLECLEARALL);
    Send(editor, SCI_MARKERDEFINE, kErrorMarker, SC_MARK_ROUNDRECT);
    Send(editor, SCI_MARKERSETFORE, kErrorMarker, settings.styles[1].foreground);
    Send(editor, SCI_MARKERSETBACK, kErrorMarker, settings.styles[1].background);
    SetStyleColours(editor, SCE_LUA_DEFAULT, settings.styles[0]);
    SetStyleFont(editor, SCE_LUA_DEFAULT, settings);
    for (int i = 2; i < static_cast<int>(settings.styles.size()); ++i) {
        const EditorStyle& entry = settings.styles[static_cast<size_t>(i)];
        SetStyleColours(editor, i - 1, entry);
        Send(editor, SCI_STYLESETBOLD, i - 1, entry.bold);
        Send(editor, SCI_STYLESETITALIC, i - 1, entry.italic);
    }
}

void SetErrorMarker(HWND editor, int line) {
    Send(editor, SCI_MARKERDELETEALL, kErrorMarker);
    if (line > 0) Send(editor, SCI_MARKERADD, line - 1, kErrorMarker);
}

std::string GetEditorText(HWND editor) {
    size_t length = static_cast<size_t>(Send(editor, SCI_GETLENGTH));
    std::string text(length + 1, '\0');
    Send(editor, SCI_GETTEXT, length, Pointer(&text[0]));
    text.resize(length);
    return text;
}

void SetEditorText(HWND editor, const std::string& text) {
    // SCI_SETTEXT stops at the first zero byte; appending takes a length.
    Send(editor, SCI_CLEARALL);
    Send(editor, SCI_APPENDTEXT, text.size(), Pointer(text.data()));
}
