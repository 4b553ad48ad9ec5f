// The editor's colours around the text: caret, selection, margins, tips and the
// completion list, from the theme.
#include <Scintilla.h>

#include "ide/editor.h"

namespace {

// Scintilla's element colours carry an alpha channel: opaque.
LPARAM Opaque(uint32_t colour) { return static_cast<LPARAM>(colour | 0xFF000000u); }

}  // namespace

void CEditor::ApplySurroundings(const ThemePalette& theme) {
    Send(SCI_SETCARETFORE, theme.caret);
    Send(SCI_SETCARETLINEVISIBLE, theme.caretLine.has_value());
    if (theme.caretLine) Send(SCI_SETCARETLINEBACK, *theme.caretLine);
    Send(SCI_SETSELBACK, TRUE, theme.selection);
    Send(SCI_SETSELFORE, theme.selectionText.has_value(), theme.selectionText.value_or(0));
    // The symbol margin of breakpoints and arrows takes the line numbers' fill.
    Send(SCI_STYLESETFORE, STYLE_LINENUMBER, theme.lineNumbers.foreground);
    Send(SCI_STYLESETBACK, STYLE_LINENUMBER, theme.lineNumbers.background);
    Send(SCI_CALLTIPSETFORE, theme.callTip.foreground);
    Send(SCI_CALLTIPSETBACK, theme.callTip.background);
    Send(SCI_CALLTIPSETFOREHLT, theme.callTipHighlight);
    // The list's text and fill, the system's where the theme gives none.
    auto list = [this](int text, int fill, const std::optional<ThemeText>& colours) {
        if (!colours) {
            Send(SCI_RESETELEMENTCOLOUR, text);
            Send(SCI_RESETELEMENTCOLOUR, fill);
            return;
        }
        Send(SCI_SETELEMENTCOLOUR, text, Opaque(colours->foreground));
        Send(SCI_SETELEMENTCOLOUR, fill, Opaque(colours->background));
    };
    list(SC_ELEMENT_LIST, SC_ELEMENT_LIST_BACK, theme.completions);
    list(SC_ELEMENT_LIST_SELECTED, SC_ELEMENT_LIST_SELECTED_BACK, theme.chosenCompletion);
}
