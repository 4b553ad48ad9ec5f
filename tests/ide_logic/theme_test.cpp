// The two themes: the light one is the IDE's first colours, the dark one keeps every text
// readable (WCAG's 4.5:1 for text), and the choice follows the system until the user makes one.
#include "ide_logic/theme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Red sits in the lowest byte, the order of a Windows COLORREF: Rgb(0, 127, 191) is 0x00BF7F00.
// Arguments must stay within 0 to 255, since a larger value would spill into the next channel.
constexpr uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue) { return red | (green << 8) | (blue << 16); }

// Compared with "at least", so a pair at exactly 4.5 passes. The squiggles, which are marks and
// not text, are held to 3.0 instead.
const double kTextContrast = 4.5;

TEST(Theme, ContrastIsWcagsFromRelativeLuminance) {
    const struct {
        uint32_t a, b;
        double contrast;
        const char* why;
    } cases[] = {
        {Rgb(0, 0, 0), Rgb(255, 255, 255), 21.0, "the most there is"},
        {Rgb(255, 255, 255), Rgb(0, 0, 0), 21.0, "either way round"},
        {Rgb(90, 90, 90), Rgb(90, 90, 90), 1.0, "a colour on itself"},
        {Rgb(118, 118, 118), Rgb(255, 255, 255), 4.54, "the lightest grey that passes on white"},
        {Rgb(119, 119, 119), Rgb(255, 255, 255), 4.48, "one step lighter does not"},
        {Rgb(0, 0, 255), Rgb(255, 255, 255), 8.59, "blue weighs least"},
        {Rgb(0, 255, 0), Rgb(0, 0, 0), 15.30, "green weighs most"},
        {Rgb(255, 0, 0), Rgb(0, 0, 0), 5.25, "red between them"},
    };
    // The table holds ratios rounded to two decimals, so half a unit of the last decimal is
    // allowed. That is still narrow enough to tell 4.48 from 4.54.
    for (const auto& c : cases) EXPECT_NEAR(c.contrast, ContrastRatio(c.a, c.b), 0.005) << c.why;
    // The two ends of the scale must be met without that tolerance, because the contrast formula
    // takes them as 0 and 1.
    EXPECT_DOUBLE_EQ(0.0, RelativeLuminance(Rgb(0, 0, 0)));
    EXPECT_DOUBLE_EQ(1.0, RelativeLuminance(Rgb(255, 255, 255)));
}

// The editor's colours as Torvale always had them, entry by entry.
TEST(Theme, TheLightStylesAreTheFirstTorvalesColours) {
    const uint32_t white = Rgb(255, 255, 255), black = Rgb(0, 0, 0), green = Rgb(127, 223, 127),
                   purple = Rgb(223, 0, 223), library = Rgb(0, 127, 191);
    // The position in this table matters as much as the colours: other tests take entry 0 as the
    // default style and the page's background, and entry 1 as the error marker. An entry inserted
    // in the middle would shift their meaning.
    const ThemeStyle expected[ThemePalette::kStyles] = {
        {black, white, false, false, "Default"},
        {white, Rgb(255, 0, 0), false, false, "Script Errors"},
        {green, white, true, false, "Comment"},
        {green, white, true, false, "Comment Line"},
        {green, white, true, false, "Comment Doc"},
        {black, white, false, false, "Number"},
        {Rgb(0, 0, 255), white, false, false, "Word"},
        {purple, white, false, false, "String"},
        {purple, white, false, false, "Character"},
        {purple, white, false, false, "Literal String"},
        {black, white, false, false, "Preprocessor"},
        {black, white, false, false, "Operator"},
        {Rgb(127, 127, 127), white, false, false, "Identifier"},
        {purple, white, false, false, "String EOL"},
        {library, white, false, false, "Lua Library"},
        {library, white, false, false, "Torvale Library"},
    };
    const ThemePalette& light = LightTheme();
    for (size_t i = 0; i < ThemePalette::kStyles; ++i) {
        const ThemeStyle& s = light.styles[i];
        // Turning one name into a std::string compares the characters; two const char pointers
        // would be compared by address.
        EXPECT_EQ(expected[i].name, std::string(s.name)) << i;
        EXPECT_EQ(expected[i].foreground, s.foreground) << expected[i].name;
        EXPECT_EQ(expected[i].background, s.background) << expected[i].name;
        EXPECT_EQ(expected[i].italic, s.italic) << expected[i].name;
        EXPECT_FALSE(s.bold) << expected[i].name;
    }
    // These members may be left unset, and here they have to be. The dark theme is required to set
    // them, and its test reads through them only after asserting that they are there.
    EXPECT_FALSE(light.caretLine) << "no caret line, as before";
    EXPECT_FALSE(light.selectionText) << "selected text keeps its colours, as before";
    EXPECT_FALSE(light.completions) << "the system's list, as before";
    EXPECT_FALSE(light.dark);
}

// Every style on its own background, and the code's styles also on the lines the editor
// fills behind them (the caret's line, a paused script's line).
TEST(Theme, EveryDarkStyleIsReadable) {
    const ThemePalette& dark = DarkTheme();
    // The loop has to go by reference, because the error marker is recognised below by its address
    // and a copy would never match it.
    for (const ThemeStyle& s : dark.styles) {
        EXPECT_GE(ContrastRatio(s.foreground, s.background), kTextContrast) << s.name;
        // Entry 1 is the error marker, which brings its own fill. It is checked on that fill alone
        // and not on the caret's or the paused line.
        if (&s == &dark.styles[1]) continue;
        // Stops the test if the value is unset, since the next line dereferences it.
        ASSERT_TRUE(dark.caretLine);
        EXPECT_GE(ContrastRatio(s.foreground, *dark.caretLine), kTextContrast) << s.name << " on the caret's line";
        EXPECT_GE(ContrastRatio(s.foreground, dark.pausedLine), kTextContrast) << s.name << " on the paused line";
    }
    ASSERT_TRUE(dark.selectionText) << "no style is readable on every fill: selected text takes one colour";
    EXPECT_GE(ContrastRatio(*dark.selectionText, dark.selection), kTextContrast);
    // Entry 0 is the default style, so its background stands for the page on which the caret and
    // the squiggles are drawn.
    EXPECT_GE(ContrastRatio(dark.caret, dark.styles[0].background), kTextContrast) << "the caret";
    EXPECT_GE(ContrastRatio(dark.syntaxErrorSquiggle, dark.styles[0].background), 3.0) << "a mark, not text";
    EXPECT_GE(ContrastRatio(dark.warningSquiggle, dark.styles[0].background), 3.0) << "a warning's mark";
    EXPECT_GE(ContrastRatio(dark.warning.foreground, dark.warning.background), kTextContrast) << "a warning";
    EXPECT_GE(ContrastRatio(dark.callTip.foreground, dark.callTip.background), kTextContrast) << "a tip";
    EXPECT_GE(ContrastRatio(dark.callTipHighlight, dark.callTip.background), kTextContrast) << "a tip's argument";
    // Both are needed together: the list's ordinary rows use one pair of colours and the chosen
    // row the other, and both are dereferenced below.
    ASSERT_TRUE(dark.completions && dark.chosenCompletion) << "the system's list is light";
    EXPECT_GE(ContrastRatio(dark.completions->foreground, dark.completions->background), kTextContrast);
    EXPECT_GE(ContrastRatio(dark.chosenCompletion->foreground, dark.chosenCompletion->background), kTextContrast);
    EXPECT_TRUE(dark.dark);
}

// The light theme keeps the first Torvale's Lua colours, several of which are paler than
// text should be on white; those are known here, so that no other style becomes one.
TEST(Theme, OnlyTheFirstTorvalesPaleColoursFallShortInTheLightTheme) {
    // Names are gathered in table order and compared as a whole list, so the test fails when a
    // further style turns pale, when a listed one becomes readable, or when the order changes.
    // White on pure red makes the list with about 4.0, and so does the identifier grey of 127, as
    // 118 is the lightest grey that reaches 4.5 on white.
    std::vector<std::string> pale;
    for (const ThemeStyle& s : LightTheme().styles)
        if (ContrastRatio(s.foreground, s.background) < kTextContrast) pale.push_back(s.name);
    EXPECT_EQ((std::vector<std::string>{"Script Errors", "Comment", "Comment Line", "Comment Doc", "String",
                                        "Character", "Literal String", "Identifier", "String EOL", "Lua Library",
                                        "Torvale Library"}),
              pale);
}

// What is not the editor's style table is readable in both themes.
TEST(Theme, TheRestOfTheWindowIsReadableInBothThemes) {
    // The addresses serve as identity: LightTheme() must return the same object on each call, or
    // the label below would say "dark" for both.
    for (const ThemePalette* theme : {&LightTheme(), &DarkTheme()}) {
        const char* which = theme == &LightTheme() ? "light: " : "dark: ";
        const struct {
            ThemeText text;
            const char* what;
        } cases[] = {
            {theme->lineNumbers, "line numbers"}, {theme->output, "the Output window"},
            {theme->list, "the Variables lists"}, {theme->listHeader, "the lists' headers"},
            {theme->window, "the tool windows"},
            {theme->selectedTab, "the chosen tab"}, {theme->otherTab, "the other tabs"},
        };
        for (const auto& c : cases)
            EXPECT_GE(ContrastRatio(c.text.foreground, c.text.background), kTextContrast) << which << c.what;
        // The name of an unselected tab can reach beyond the tab's fill onto the strip, so its
        // colour has to be readable on both backgrounds.
        EXPECT_GE(ContrastRatio(theme->otherTab.foreground, theme->tabStrip), kTextContrast)
            << which << "a tab's name where its fill ends";
    }
}

// The dark theme gives each entry a colour of its own: nothing is left on the light page
// (the error marker aside, whose red is no page).
TEST(Theme, BothThemesGiveEveryStyle) {
    const ThemePalette& light = LightTheme();
    const ThemePalette& dark = DarkTheme();
    for (size_t i = 0; i < ThemePalette::kStyles; ++i) {
        // Both tables must list the styles in the same order, because one index picks the entry in
        // either theme.
        EXPECT_EQ(std::string(light.styles[i].name), dark.styles[i].name) << i;
        EXPECT_FALSE(std::string(dark.styles[i].name).empty()) << i;
        EXPECT_NE(light.styles[i].background, dark.styles[i].background) << dark.styles[i].name;
        EXPECT_EQ(light.styles[i].italic, dark.styles[i].italic) << dark.styles[i].name << ": the same type";
        EXPECT_EQ(light.styles[i].bold, dark.styles[i].bold) << dark.styles[i].name;
        // A luminance of 0.1 is about a grey of 89 out of 255, so any fill below it is clearly
        // dark. The error marker at index 1 is exempt.
        if (i != 1) {
            EXPECT_LT(RelativeLuminance(dark.styles[i].background), 0.1) << dark.styles[i].name << ": a dark fill";
        }
    }
    EXPECT_LT(RelativeLuminance(dark.output.background), 0.1);
    EXPECT_LT(RelativeLuminance(dark.list.background), 0.1);
    EXPECT_LT(RelativeLuminance(dark.lineNumbers.background), 0.1);
}

// An explicit choice wins over the system's setting, which counts only for kFollowSystem. Toggling
// turns round what is shown and not what is stored: following a dark system shows dark, so the
// toggle gives kLight. In these rows it always ends in an explicit choice, never back in
// kFollowSystem.
TEST(Theme, TheSystemDecidesUntilTheUserChooses) {
    const struct {
        ThemeChoice choice;
        bool systemLight;
        bool dark;
        ThemeChoice toggled;
        const char* why;
    } cases[] = {
        {ThemeChoice::kFollowSystem, true, false, ThemeChoice::kDark, "light apps, nothing chosen"},
        {ThemeChoice::kFollowSystem, false, true, ThemeChoice::kLight, "dark apps, nothing chosen"},
        {ThemeChoice::kDark, true, true, ThemeChoice::kLight, "chosen dark among light apps"},
        {ThemeChoice::kLight, false, false, ThemeChoice::kDark, "chosen light among dark apps"},
        {ThemeChoice::kDark, false, true, ThemeChoice::kLight, "chosen as the system has it"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.dark, IsDarkTheme(c.choice, c.systemLight)) << c.why;
        EXPECT_EQ(c.toggled, ToggledTheme(c.choice, c.systemLight)) << c.why;
        // Compares addresses, so ThemeFor has to return one of the two shared palettes and not a
        // copy with equal colours.
        EXPECT_EQ(c.dark ? &DarkTheme() : &LightTheme(), &ThemeFor(c.choice, c.systemLight)) << c.why;
    }
}

}  // namespace
