// The light and dark themes on the real frame: chosen in View with the keyboard, switched
// while the IDE runs, following the system's app setting until the user chooses.
#include "tests/ide/ide_fixture.h"

#include <commctrl.h>

#include <SciLexer.h>
#include <Scintilla.h>

#include "ide/ide_settings.h"
#include "ide/resource.h"
#include "ide/window_theme.h"

namespace {

// The system's app setting as the test found it, put back however the test ends.
class AppsThemeSetting {
public:
    AppsThemeSetting() {
        DWORD size = sizeof m_value;
        m_had = RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightTheme, RRF_RT_REG_DWORD, nullptr,
                             &m_value, &size) == ERROR_SUCCESS;
    }
    ~AppsThemeSetting() {
        if (m_had)
            Set(m_value != 0);
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightTheme);
    }
    static void Set(bool light) {
        DWORD value = light ? 1 : 0;
        RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightTheme, REG_DWORD, &value, sizeof value);
    }

private:
    bool m_had = false;
    DWORD m_value = 1;
};

class IdeThemeTest : public IdeTest {
protected:
    void SetUp() override {
        IdeTest::SetUp();
        SetWindowAttributeForTests(nullptr);
    }
    void TearDown() override {
        SetWindowAttributeForTests(nullptr);
        IdeTest::TearDown();
    }

    HWND OutputText() { return GetDlgItem(frame->GetOutput().GetSafeHwnd(), IDC_OUTPUT_TEXT); }

    // What the editor, the Output window and the Variables window show, read back from
    // the controls, against `theme`.
    void ExpectShown(const ThemePalette& theme, const char* which) {
        // The lexer's styles by their entries in the table (entry i is style i - 1).
        const struct {
            int style;
            size_t entry;
        } styles[] = {
            {STYLE_DEFAULT, 0},      {SCE_LUA_DEFAULT, 0},    {SCE_LUA_COMMENT, 2},    {SCE_LUA_COMMENTLINE, 3},
            {SCE_LUA_COMMENTDOC, 4}, {SCE_LUA_NUMBER, 5},     {SCE_LUA_WORD, 6},       {SCE_LUA_STRING, 7},
            {SCE_LUA_CHARACTER, 8},  {SCE_LUA_LITERALSTRING, 9}, {SCE_LUA_OPERATOR, 11}, {SCE_LUA_IDENTIFIER, 12},
            {SCE_LUA_STRINGEOL, 13}, {SCE_LUA_WORD2, 14},     {SCE_LUA_WORD3, 15},
            {CEditor::kSyntaxErrorStyle, 1},
        };
        for (const auto& s : styles) {
            const ThemeStyle& entry = theme.styles[s.entry];
            EXPECT_EQ(entry.foreground, static_cast<COLORREF>(Editor(SCI_STYLEGETFORE, s.style)))
                << which << entry.name;
            EXPECT_EQ(entry.background, static_cast<COLORREF>(Editor(SCI_STYLEGETBACK, s.style)))
                << which << entry.name;
            EXPECT_EQ(entry.italic, Editor(SCI_STYLEGETITALIC, s.style) != 0) << which << entry.name;
        }
        EXPECT_EQ(theme.lineNumbers.foreground, static_cast<COLORREF>(Editor(SCI_STYLEGETFORE, STYLE_LINENUMBER)))
            << which << "line numbers";
        EXPECT_EQ(theme.lineNumbers.background, static_cast<COLORREF>(Editor(SCI_STYLEGETBACK, STYLE_LINENUMBER)))
            << which << "the margins";
        EXPECT_EQ(theme.caret, static_cast<COLORREF>(Editor(SCI_GETCARETFORE))) << which << "caret";
        EXPECT_EQ(theme.caretLine.has_value(), Editor(SCI_GETCARETLINEVISIBLE) != 0) << which << "caret line";
        if (theme.caretLine)
            EXPECT_EQ(*theme.caretLine, static_cast<COLORREF>(Editor(SCI_GETCARETLINEBACK))) << which;
        // Element colours carry an alpha channel.
        EXPECT_EQ(theme.selection, static_cast<COLORREF>(Editor(SCI_GETELEMENTCOLOUR, SC_ELEMENT_SELECTION_BACK)) &
                                       0xFFFFFF)
            << which << "selection";
        EXPECT_EQ(theme.selectionText.has_value(), Editor(SCI_GETELEMENTISSET, SC_ELEMENT_SELECTION_TEXT) != 0)
            << which << "selected text";
        EXPECT_EQ(theme.syntaxErrorSquiggle,
                  static_cast<COLORREF>(Editor(SCI_INDICGETFORE, CEditor::kSyntaxErrorIndicator)))
            << which << "the syntax error's squiggle";
        EXPECT_EQ(theme.callTip.background, static_cast<COLORREF>(Editor(SCI_STYLEGETBACK, STYLE_CALLTIP)))
            << which << "tips";

        HWND output = OutputText();
        for (int style : {STYLE_DEFAULT, 0}) {
            EXPECT_EQ(theme.output.foreground, static_cast<COLORREF>(SendMessageA(output, SCI_STYLEGETFORE, style, 0)))
                << which << "the Output window's text";
            EXPECT_EQ(theme.output.background, static_cast<COLORREF>(SendMessageA(output, SCI_STYLEGETBACK, style, 0)))
                << which << "the Output window's fill";
        }
        HWND variables = frame->GetVariables().GetSafeHwnd();
        for (int id : {IDC_CALL_STACK, IDC_VARIABLES}) {
            HWND list = GetDlgItem(variables, id);
            EXPECT_EQ(theme.list.background, static_cast<COLORREF>(SendMessageA(list, LVM_GETBKCOLOR, 0, 0)))
                << which << "a list's fill";
            EXPECT_EQ(theme.list.foreground, static_cast<COLORREF>(SendMessageA(list, LVM_GETTEXTCOLOR, 0, 0)))
                << which << "a list's text";
        }
    }

    // View > Dark Theme as a person picks it: Alt opens the menu bar's View, D the item.
    // One command types both, since the open menu holds the thread in its own loop.
    void ChooseDarkThemeReally() {
        FocusEditor();
        ASSERT_TRUE(PressReally("alt+v d"));
    }
};

TEST_F(IdeThemeTest, ViewDarkThemeSwitchesEveryPartWhileTheIdeRuns) {
    frame->GetVariables();  // made before the switch, so that it has to follow
    ExpectShown(LightTheme(), "at first: ");
    EXPECT_FALSE(MenuItemChecked(ID_VIEW_DARK_THEME));

    ChooseDarkThemeReally();
    EXPECT_TRUE(MenuItemChecked(ID_VIEW_DARK_THEME));
    ExpectShown(DarkTheme(), "dark: ");

    ChooseDarkThemeReally();
    EXPECT_FALSE(MenuItemChecked(ID_VIEW_DARK_THEME));
    ExpectShown(LightTheme(), "light again: ");
    // The first Torvale's colours, which the light theme keeps.
    EXPECT_EQ(RGB(127, 223, 127), static_cast<COLORREF>(Editor(SCI_STYLEGETFORE, SCE_LUA_COMMENT)));
    EXPECT_EQ(RGB(255, 255, 255), static_cast<COLORREF>(Editor(SCI_STYLEGETBACK, STYLE_DEFAULT)));
}

TEST_F(IdeThemeTest, AVariablesWindowMadeLaterTakesTheTheme) {
    Command(ID_VIEW_DARK_THEME);
    ExpectShown(DarkTheme(), "made while dark: ");
}

TEST_F(IdeThemeTest, TheSystemsAppSettingDecidesUntilTheUserChooses) {
    AppsThemeSetting kept;
    Restart([] { AppsThemeSetting::Set(false); });
    EXPECT_TRUE(MenuItemChecked(ID_VIEW_DARK_THEME)) << "dark apps, nothing chosen";
    ExpectShown(DarkTheme(), "dark apps: ");

    // The system tells every window when its app setting changes.
    AppsThemeSetting::Set(true);
    SendMessageW(hwnd, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    EXPECT_FALSE(MenuItemChecked(ID_VIEW_DARK_THEME)) << "followed while running";

    // Chosen dark among light apps, the choice stays when the system changes, and after a
    // restart.
    Command(ID_VIEW_DARK_THEME);
    AppsThemeSetting::Set(false);
    SendMessageW(hwnd, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    Command(ID_VIEW_DARK_THEME);
    EXPECT_FALSE(MenuItemChecked(ID_VIEW_DARK_THEME)) << "chosen light among dark apps";
    Restart();
    EXPECT_FALSE(MenuItemChecked(ID_VIEW_DARK_THEME)) << "the choice outlives the session";
    ExpectShown(LightTheme(), "chosen light: ");
    EXPECT_EQ(ThemeChoice::kLight, LoadIdeSettings().theme);
}

// Each call the frame made to ask for a dark or light title bar.
struct TitleBarCall {
    HWND window;
    DWORD attribute;
    BOOL dark;
};
std::vector<TitleBarCall> g_titleBarCalls;
DWORD g_refusedAttribute = 0;

HRESULT WINAPI RecordTitleBar(HWND window, DWORD attribute, LPCVOID value, DWORD size) {
    if (size != sizeof(BOOL)) return E_INVALIDARG;
    g_titleBarCalls.push_back({window, attribute, *static_cast<const BOOL*>(value)});
    return attribute == g_refusedAttribute ? E_INVALIDARG : S_OK;
}

TEST_F(IdeThemeTest, TitleBarsAskTheSystemForTheirDarkLook) {
    const struct {
        DWORD refused;
        std::vector<DWORD> asked;
        const char* why;
    } cases[] = {
        {0, {kDarkTitleBarAttribute}, "Windows 10 20H1 and later"},
        {kDarkTitleBarAttribute, {kDarkTitleBarAttribute, kOlderDarkTitleBarAttribute}, "an older build"},
    };
    for (const auto& c : cases) {
        g_titleBarCalls.clear();
        g_refusedAttribute = c.refused;
        SetWindowAttributeForTests(RecordTitleBar);
        Command(ID_VIEW_DARK_THEME);
        for (HWND window : {hwnd, frame->GetOutput().GetSafeHwnd()}) {
            std::vector<DWORD> asked;
            for (const TitleBarCall& call : g_titleBarCalls) {
                if (call.window != window) continue;
                asked.push_back(call.attribute);
                EXPECT_EQ(MenuItemChecked(ID_VIEW_DARK_THEME), call.dark != FALSE) << c.why;
            }
            EXPECT_EQ(c.asked, asked) << c.why;
        }
        Command(ID_VIEW_DARK_THEME);
    }
}

}  // namespace
