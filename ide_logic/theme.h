// The IDE's two colour themes, light and dark: the editor's style table and everything
// around the text (caret, selection, margins, the markers of errors, breakpoints and a
// paused script), the tool windows, the bars and the tab strip. Which theme applies
// follows the system's app setting until the user chooses one. It knows no window:
// colours are 0x00BBGGRR, as the platform packs them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

struct ThemeStyle {
    uint32_t foreground;
    uint32_t background;
    bool italic;
    bool bold;
    const char* name;  // kept with the entry, shown nowhere
};

// A text colour on its fill.
struct ThemeText {
    uint32_t foreground;
    uint32_t background;
};

struct ThemePalette {
    static constexpr size_t kStyles = 16;
    // The editor's style table: entry 0 is the default style, entry 1 the colours of the
    // error marker (and of the syntax error's squiggle and annotation), entry i >= 2 the
    // Lua lexer's style i - 1.
    std::array<ThemeStyle, kStyles> styles;

    uint32_t caret;
    // The line the caret is on, highlighted where set.
    std::optional<uint32_t> caretLine;
    uint32_t selection;
    // Selected text in one colour where set; else it keeps its style's.
    std::optional<uint32_t> selectionText;
    // The line numbers, and the fill of the margins (numbers and markers).
    ThemeText lineNumbers;
    // The syntax error's squiggle; its annotation is entry 1's colours.
    uint32_t syntaxErrorSquiggle;
    // A linter's warning: its squiggle, and its annotation, softer than an error's.
    uint32_t warningSquiggle;
    ThemeText warning;
    // A breakpoint's dot and its edge.
    uint32_t breakpoint;
    uint32_t breakpointEdge;
    // The arrow of a paused script's line (edge, fill) and that line's fill; the arrow of
    // the call stack level chosen to look at.
    uint32_t pausedArrowEdge;
    uint32_t pausedArrow;
    uint32_t pausedLine;
    uint32_t levelArrowEdge;
    uint32_t levelArrow;
    // The tips over the text (a function's calls, a paused script's values), with the
    // argument the caret is at in the highlight colour.
    ThemeText callTip;
    uint32_t callTipHighlight;
    // The completion list and its chosen name; the system's colours where not set.
    std::optional<ThemeText> completions;
    std::optional<ThemeText> chosenCompletion;

    // The Output window's text, and the Variables window's lists and their headers.
    ThemeText output;
    ThemeText list;
    ThemeText listHeader;
    // The fill behind the tool windows' controls.
    ThemeText window;

    // The tab strip above the editor: its fill, the chosen tab and the others.
    uint32_t tabStrip;
    ThemeText selectedTab;
    ThemeText otherTab;

    // A dark theme: the title bars and the system's controls take their dark look.
    bool dark;
};

// The light theme holds the colours the IDE always had.
const ThemePalette& LightTheme();
const ThemePalette& DarkTheme();

// What the user chose in View: nothing yet (the system's app setting decides), or a theme.
enum class ThemeChoice { kFollowSystem, kLight, kDark };

// Whether the dark theme applies, given the choice and whether the system's apps are light.
bool IsDarkTheme(ThemeChoice choice, bool systemAppsLight);
// The choice View's Dark Theme makes: the theme that does not show now.
ThemeChoice ToggledTheme(ThemeChoice choice, bool systemAppsLight);
const ThemePalette& ThemeFor(ThemeChoice choice, bool systemAppsLight);

// Relative luminance of a colour, 0 (black) to 1 (white), and the contrast of two
// colours, 1 (the same) to 21 (black and white), as WCAG 2 measures them.
double RelativeLuminance(uint32_t colour);
double ContrastRatio(uint32_t a, uint32_t b);
