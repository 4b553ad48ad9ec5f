#include "ide_logic/theme.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue) { return red | (green << 8) | (blue << 16); }

// The table of a theme whose styles all lie on `page`.
constexpr std::array<ThemeStyle, ThemePalette::kStyles> StyleTable(uint32_t page, uint32_t text, ThemeStyle error,
                                                                   uint32_t comment, uint32_t number, uint32_t word,
                                                                   uint32_t string, uint32_t op, uint32_t identifier,
                                                                   uint32_t library) {
    return {{
        {text, page, false, false, "Default"},
        error,
        {comment, page, true, false, "Comment"},
        {comment, page, true, false, "Comment Line"},
        {comment, page, true, false, "Comment Doc"},
        {number, page, false, false, "Number"},
        {word, page, false, false, "Word"},
        {string, page, false, false, "String"},
        {string, page, false, false, "Character"},
        {string, page, false, false, "Literal String"},
        {text, page, false, false, "Preprocessor"},
        {op, page, false, false, "Operator"},
        {identifier, page, false, false, "Identifier"},
        {string, page, false, false, "String EOL"},
        {library, page, false, false, "Lua Library"},
        {library, page, false, false, "Torvale Library"},
    }};
}

const uint32_t kBlack = Rgb(0, 0, 0);
const uint32_t kWhite = Rgb(255, 255, 255);
// The system's face colour, which the margins and the lists' headers have by default.
const uint32_t kFace = Rgb(240, 240, 240);

// Black on white and the Lua colours of the first Torvale; around them, what the editor
// and the system show unless told otherwise.
const ThemePalette kLight = {
    StyleTable(kWhite, kBlack, {kWhite, Rgb(255, 0, 0), false, false, "Script Errors"}, Rgb(127, 223, 127), kBlack,
               Rgb(0, 0, 255), Rgb(223, 0, 223), kBlack, Rgb(127, 127, 127), Rgb(0, 127, 191)),
    kBlack,  // caret
    std::nullopt,  // caretLine
    Rgb(192, 192, 192),  // selection
    std::nullopt,  // selectionText
    {kBlack, kFace},  // lineNumbers
    Rgb(255, 0, 0),  // syntaxErrorSquiggle
    Rgb(230, 150, 0),  // warningSquiggle
    {Rgb(100, 70, 0), Rgb(255, 245, 205)},  // warning
    Rgb(220, 30, 30),  // breakpoint
    Rgb(128, 0, 0),  // breakpointEdge
    Rgb(120, 90, 0),  // pausedArrowEdge
    Rgb(255, 220, 0),  // pausedArrow
    Rgb(255, 248, 190),  // pausedLine
    Rgb(0, 90, 0),  // levelArrowEdge
    Rgb(90, 200, 90),  // levelArrow
    {Rgb(128, 128, 128), kWhite},  // callTip
    Rgb(0, 0, 128),  // callTipHighlight
    std::nullopt,  // completions
    std::nullopt,  // chosenCompletion
    {kBlack, kWhite},  // output
    {kBlack, kWhite},  // list
    {kBlack, kFace},  // listHeader
    {kBlack, kFace},  // window
    kFace,  // tabStrip
    {kBlack, kWhite},  // selectedTab
    {kBlack, kFace},  // otherTab
    false,  // dark
};

// Light text on a near-black page, each Lua colour at least 4.5 times as bright as the
// page, the caret line and a paused script's line (WCAG's contrast for text).
const uint32_t kPage = Rgb(30, 30, 30);
const uint32_t kText = Rgb(220, 220, 220);
const uint32_t kChrome = Rgb(45, 45, 48);
const ThemePalette kDark = {
    StyleTable(kPage, kText, {kWhite, Rgb(190, 30, 30), false, false, "Script Errors"}, Rgb(106, 170, 100),
               Rgb(181, 206, 168), Rgb(86, 156, 214), Rgb(214, 130, 214), Rgb(200, 200, 200), Rgb(170, 170, 170),
               Rgb(78, 201, 230)),
    Rgb(235, 235, 235),  // caret
    Rgb(42, 42, 46),  // caretLine
    Rgb(38, 79, 120),  // selection
    kWhite,  // selectionText
    {Rgb(150, 150, 150), Rgb(37, 37, 38)},  // lineNumbers
    Rgb(255, 90, 90),  // syntaxErrorSquiggle
    Rgb(220, 160, 40),  // warningSquiggle
    {Rgb(240, 205, 130), Rgb(58, 46, 18)},  // warning
    Rgb(220, 50, 50),  // breakpoint
    Rgb(255, 150, 150),  // breakpointEdge
    Rgb(255, 220, 0),  // pausedArrowEdge
    Rgb(200, 160, 0),  // pausedArrow
    Rgb(50, 44, 0),  // pausedLine
    Rgb(160, 230, 160),  // levelArrowEdge
    Rgb(60, 150, 60),  // levelArrow
    {Rgb(200, 200, 200), kChrome},  // callTip
    Rgb(120, 190, 255),  // callTipHighlight
    ThemeText{kText, kChrome},  // completions
    ThemeText{kWhite, Rgb(38, 79, 120)},  // chosenCompletion
    {kText, kPage},  // output
    {kText, kPage},  // list
    {kText, kChrome},  // listHeader
    {kText, kChrome},  // window
    Rgb(37, 37, 38),  // tabStrip
    {kWhite, kPage},  // selectedTab
    {Rgb(170, 170, 170), kChrome},  // otherTab
    true,  // dark
};

// sRGB's channel made linear.
double Linear(uint32_t channel) {
    double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

const ThemePalette& LightTheme() { return kLight; }

const ThemePalette& DarkTheme() { return kDark; }

bool IsDarkTheme(ThemeChoice choice, bool systemAppsLight) {
    return choice == ThemeChoice::kDark || (choice == ThemeChoice::kFollowSystem && !systemAppsLight);
}

ThemeChoice ToggledTheme(ThemeChoice choice, bool systemAppsLight) {
    return IsDarkTheme(choice, systemAppsLight) ? ThemeChoice::kLight : ThemeChoice::kDark;
}

const ThemePalette& ThemeFor(ThemeChoice choice, bool systemAppsLight) {
    return IsDarkTheme(choice, systemAppsLight) ? kDark : kLight;
}

double RelativeLuminance(uint32_t colour) {
    return 0.2126 * Linear(colour & 0xFF) + 0.7152 * Linear((colour >> 8) & 0xFF) +
           0.0722 * Linear((colour >> 16) & 0xFF);
}

double ContrastRatio(uint32_t a, uint32_t b) {
    double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
