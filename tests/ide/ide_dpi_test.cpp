// The IDE at the screen's scaling. ./torvale test runs these at 96 and again at 144 DPI: each
// test reads the screen's DPI and expects what the IDE sizes in pixels scaled by its ratio
// to 96, fonts of their points at that DPI, and what text sets (dialogs, the line-number
// margin) measured in those fonts. A WM_DPICHANGED, as Windows sends when a window moves to
// a monitor of another scaling, scales a window's parts while it is open; these tests send
// it themselves, Wine having one DPI for every monitor.
#include "tests/ide/ide_fixture.h"

#include <Scintilla.h>
#include <commctrl.h>

#include <algorithm>
#include <map>

#include "ide/framework/dpi.h"
#include "ide/ide_settings.h"
#include "ide/resource.h"

namespace {

UINT ScreenDpi() {
    HDC screen = GetDC(nullptr);
    UINT dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
    return dpi;
}

// The other DPI of the two the tests run at: a move from the screen's DPI to it and back.
UINT OtherDpi(UINT dpi) { return dpi == 96 ? 144 : 96; }

// `value` at 96 DPI at `dpi`, rounded to the nearest pixel.
int Scaled(int value, UINT dpi) { return (value * static_cast<int>(dpi) + 48) / 96; }

// What GDI makes of a font of `points` at `dpi`: its height and the width of `text` in it.
struct GdiText {
    int height;
    int width;
};

// The character height of a font of `points` at `dpi`, negative as LOGFONT has it.
int FontHeight(int points, UINT dpi) { return -((points * static_cast<int>(dpi) + 36) / 72); }

GdiText MeasureFont(const wchar_t* face, int points, UINT dpi, const std::wstring& text) {
    LOGFONTW description = {};
    description.lfHeight = FontHeight(points, dpi);
    description.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(description.lfFaceName, face, LF_FACESIZE);
    HFONT font = CreateFontIndirectW(&description);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SIZE extent = {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return {metrics.tmHeight, extent.cx};
}

// The dialog units of a dialog whose font is the shell's 8-point one at `dpi`, measured as
// the dialog manager does: pixels per four units across and per eight down.
SIZE DialogBaseUnits(UINT dpi) {
    GdiText letters = MeasureFont(L"MS Shell Dlg", 8, dpi, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return {(letters.width / 26 + 1) / 2, letters.height};
}

LOGFONTW FontOf(HWND window) {
    LOGFONTW font = {};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

RECT WindowBox(HWND window) {
    RECT box;
    GetWindowRect(window, &box);
    return box;
}

// A child's rectangle in its parent's client area.
RECT ChildBox(HWND child) {
    RECT box = WindowBox(child);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&box), 2);
    return box;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Sends `window` the WM_DPICHANGED of a move from `from` to `to`, suggesting its rectangle
// scaled in place as Windows does; answers the suggestion.
RECT ChangeDpi(HWND window, UINT from, UINT to) {
    RECT box = WindowBox(window);
    RECT suggested = {box.left, box.top, box.left + MulDiv(Width(box), to, from),
                      box.top + MulDiv(Height(box), to, from)};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
    return suggested;
}

int IconWidth(HWND window, WPARAM which) {
    HICON icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, which, 0));
    ICONINFO info = {};
    if (icon == nullptr || !GetIconInfo(icon, &info)) return 0;
    BITMAP bitmap = {};
    GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    for (HBITMAP part : {info.hbmColor, info.hbmMask})
        if (part != nullptr) DeleteObject(part);
    return bitmap.bmWidth;
}

// What a DPI scales in the frame, measured.
struct FrameSizes {
    SIZE button;
    int imageSide;
    int symbolMargin;
    int numberMargin;
    int editorLine;
    int statusFont;
    int smallIcon;
    int bigIcon;

    bool operator==(const FrameSizes& o) const {
        return button.cx == o.button.cx && button.cy == o.button.cy && imageSide == o.imageSide &&
               symbolMargin == o.symbolMargin && numberMargin == o.numberMargin && editorLine == o.editorLine &&
               statusFont == o.statusFont && smallIcon == o.smallIcon && bigIcon == o.bigIcon;
    }
};

class IdeDpiTest : public IdeTest {
protected:
    FrameSizes MeasureFrame() {
        FrameSizes sizes;
        sizes.button = frame->GetToolBar().GetButtonSize();
        sizes.imageSide = frame->GetToolBar().GetImageSize();
        sizes.symbolMargin = static_cast<int>(Editor(SCI_GETMARGINWIDTHN, 1));
        sizes.numberMargin = static_cast<int>(Editor(SCI_GETMARGINWIDTHN, 0));
        sizes.editorLine = static_cast<int>(Editor(SCI_TEXTHEIGHT, 0));
        sizes.statusFont = FontOf(frame->GetStatusBar().GetSafeHwnd()).lfHeight;
        sizes.smallIcon = IconWidth(hwnd, ICON_SMALL);
        sizes.bigIcon = IconWidth(hwnd, ICON_BIG);
        return sizes;
    }

    // What the frame shows at `dpi`, after any change of DPI: the sizes of 96 DPI scaled,
    // fonts of their points at `dpi`, and the bars and the editor laid out again.
    void ExpectFrameAt(UINT dpi) {
        const std::map<UINT, int> kImageSides = {{96, 16}, {144, 24}};  // the images drawn for 100 and 150 %
        FrameSizes sizes = MeasureFrame();
        std::string at = " at " + std::to_string(dpi) + " DPI";
        EXPECT_EQ(dpi, WindowDpi(hwnd));
        EXPECT_EQ(kImageSides.at(dpi), sizes.imageSide) << at;
        // The 16-pixel images and the common controls' padding of 7 by 6 pixels at 96 DPI.
        EXPECT_NEAR(Scaled(23, dpi), sizes.button.cx, 1) << "button width" << at;
        EXPECT_NEAR(Scaled(22, dpi), sizes.button.cy, 1) << "button height" << at;
        EXPECT_EQ(Scaled(16, dpi), sizes.symbolMargin) << "the breakpoints' margin" << at;
        EXPECT_EQ(Scaled(16, dpi), sizes.smallIcon) << at;
        EXPECT_EQ(Scaled(32, dpi), sizes.bigIcon) << at;
        // Lucida Console of 11 points, and its line numbers as wide as their digits and some
        // room, as GDI measures them at the DPI.
        std::wstring widest = L"_" + std::wstring(std::to_wstring(Editor(SCI_GETLINECOUNT)).size(), L'9');
        GdiText editorFont = MeasureFont(L"Lucida Console", 11, dpi, widest);
        EXPECT_EQ(editorFont.height, sizes.editorLine) << "editor line" << at;
        EXPECT_EQ(editorFont.width, sizes.numberMargin) << "line-number margin" << at;
        EXPECT_EQ(NonClientMetricsForDpi(dpi).lfStatusFont.lfHeight, sizes.statusFont) << "status bar font" << at;
        // The bars take their new heights, and the tab strip and the editor the room between them.
        RECT toolBar = WindowBox(frame->GetToolBar().GetSafeHwnd());
        RECT reBar = WindowBox(frame->GetReBar().GetSafeHwnd());
        RECT status = WindowBox(frame->GetStatusBar().GetSafeHwnd());
        RECT tabs = WindowBox(frame->GetTabs());
        RECT editor = WindowBox(frame->GetEditor());
        EXPECT_GE(Height(toolBar), sizes.button.cy) << at;
        EXPECT_GE(Height(reBar), Height(toolBar)) << at;
        EXPECT_EQ(reBar.bottom, tabs.top) << at;
        EXPECT_EQ(tabs.bottom, editor.top) << at;
        EXPECT_EQ(status.top, editor.bottom) << at;
    }
};

TEST(DpiRules, ArtIsChosenForTheDpiAndNeverShownLargerThanDrawn) {
    const std::vector<int> sides = {16, 24, 32};
    const struct {
        UINT dpi;
        int side;
        const char* why;
    } cases[] = {
        {96, 16, "100 %: the images drawn for it"},
        {120, 16, "125 %: 20 pixels would do, and the 24 would be shown larger than drawn"},
        {144, 24, "150 %"},
        {168, 24, "175 %: the 24 rather than the 32 shown too large"},
        {192, 32, "200 %"},
        {288, 32, "300 %: the largest drawn"},
        {72, 16, "75 %: the smallest drawn"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.side, ArtSizeForDpi(sides, c.dpi)) << c.why;
}

TEST(DpiRules, LengthsFontsAndPlacementsScale) {
    const struct {
        int value;
        UINT dpi;
        int scaled;
        const char* why;
    } lengths[] = {
        {16, 96, 16, "96 DPI is the unit"},
        {16, 144, 24, "150 %"},
        {7, 144, 11, "10.5 rounds up"},
        {23, 120, 29, "28.75 rounds to the nearest"},
        {800, 192, 1600, "200 %"},
    };
    for (const auto& c : lengths) EXPECT_EQ(c.scaled, ScaleForDpi(c.value, c.dpi)) << c.why;
    const struct {
        int points;
        UINT dpi;
        int height;
        const char* why;
    } fonts[] = {
        {11, 96, -15, "14.67 pixels, rounded, as the character height (negative)"},
        {11, 144, -22, "a point is 2 pixels at 144 DPI"},
        {9, 96, -12, "the Output window's font"},
        {9, 144, -18, "the Output window's font at 150 %"},
        {8, 120, -13, "13.33 pixels at 125 %"},
    };
    for (const auto& c : fonts) EXPECT_EQ(c.height, FontHeightForDpi(c.points, c.dpi)) << c.why;
    const struct {
        RECT normal;
        UINT from;
        UINT to;
        RECT scaled;
        const char* why;
    } placements[] = {
        {{10, 20, 810, 620}, 96, 144, {10, 20, 1210, 920}, "the corner stays, the size grows by half"},
        {{10, 20, 1210, 920}, 144, 96, {10, 20, 810, 620}, "and back"},
        {{-300, 5, 500, 605}, 120, 120, {-300, 5, 500, 605}, "the same DPI: as it was"},
    };
    for (const auto& c : placements) {
        WINDOWPLACEMENT placement = {};
        placement.length = sizeof placement;
        placement.rcNormalPosition = c.normal;
        RECT r = ScalePlacement(placement, c.from, c.to).rcNormalPosition;
        EXPECT_TRUE(EqualRect(&c.scaled, &r)) << c.why << ": " << r.left << "," << r.top << "," << r.right << ","
                                               << r.bottom;
    }
}

TEST_F(IdeDpiTest, TheFrameIsDrawnForTheScreensDpi) {
    UINT dpi = ScreenDpi();
    ExpectFrameAt(dpi);
    // The first size, 800 by 600 at 96 DPI, where the screen has room for it and for the
    // Output window below; a screen without that room takes height from the frame.
    RECT box = WindowBox(hwnd), below = WindowBox(frame->GetOutput().GetSafeHwnd());
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
    EXPECT_EQ(Scaled(800, dpi), Width(box));
    int room = static_cast<int>(monitor.rcWork.bottom - box.top) - Height(below);
    EXPECT_EQ(std::min(Scaled(600, dpi), room), Height(box)) << "room " << room;
    EXPECT_GE(below.top, box.bottom) << "below the frame";
    // The Output window's text: Lucida Console of 9 points.
    HWND output = GetDlgItem(frame->GetOutput().GetSafeHwnd(), IDC_OUTPUT_TEXT);
    EXPECT_EQ(MeasureFont(L"Lucida Console", 9, dpi, L"").height, SendMessageA(output, SCI_TEXTHEIGHT, 0, 0));
}

TEST_F(IdeDpiTest, AMoveToAnotherDpiScalesTheFrameWhileItIsOpen) {
    UINT dpi = ScreenDpi();
    UINT other = OtherDpi(dpi);
    SetEditorText(std::string(120, '\n'));  // three digits of line numbers
    FrameSizes before = MeasureFrame();

    RECT suggested = ChangeDpi(hwnd, dpi, other);
    RECT box = WindowBox(hwnd);
    EXPECT_TRUE(EqualRect(&suggested, &box)) << "the frame takes the rectangle Windows suggests";
    ExpectFrameAt(other);
    FrameSizes after = MeasureFrame();
    // The button's ratio, as the DPIs', within a pixel of rounding.
    EXPECT_NEAR(MulDiv(before.button.cx, other, dpi), after.button.cx, 1);
    EXPECT_NEAR(MulDiv(before.button.cy, other, dpi), after.button.cy, 1);
    // The buttons keep their states through being made again.
    PumpFor(20);
    HWND toolBar = frame->GetToolBar().GetSafeHwnd();
    EXPECT_FALSE(SendMessageA(toolBar, TB_ISBUTTONENABLED, ID_SCRIPT_HALT, 0));
    EXPECT_TRUE(SendMessageA(toolBar, TB_ISBUTTONCHECKED, ID_VIEW_OUTPUT, 0));
    EXPECT_EQ(19, frame->GetToolBar().GetButtonCount());

    ChangeDpi(hwnd, other, dpi);
    EXPECT_TRUE(before == MeasureFrame()) << "back at the screen's DPI, everything is as it was";
}

TEST_F(IdeDpiTest, TheOutputAndVariablesWindowsFollowTheirOwnDpi) {
    UINT dpi = ScreenDpi();
    UINT other = OtherDpi(dpi);
    HWND output = frame->GetOutput().GetSafeHwnd();
    HWND text = GetDlgItem(output, IDC_OUTPUT_TEXT);
    RECT suggested = ChangeDpi(output, dpi, other);
    RECT box = WindowBox(output);
    EXPECT_TRUE(EqualRect(&suggested, &box));
    EXPECT_EQ(MeasureFont(L"Lucida Console", 9, other, L"").height, SendMessageA(text, SCI_TEXTHEIGHT, 0, 0));
    RECT client, textBox = ChildBox(text);
    GetClientRect(output, &client);
    EXPECT_EQ(client.right, Width(textBox)) << "the text fills the window";
    EXPECT_EQ(client.bottom, Height(textBox));

    // The Variables window's columns were sized in dialog units: they keep their ratio.
    HWND variables = frame->GetVariables().GetSafeHwnd();
    HWND stack = GetDlgItem(variables, IDC_CALL_STACK);
    SIZE units = DialogBaseUnits(dpi);
    int line = static_cast<int>(SendMessageA(stack, LVM_GETCOLUMNWIDTH, 1, 0));
    EXPECT_EQ(MulDiv(40, units.cx, 4), line) << "the Line column is 40 dialog units wide";
    ChangeDpi(variables, dpi, other);
    EXPECT_NEAR(MulDiv(line, other, dpi), SendMessageA(stack, LVM_GETCOLUMNWIDTH, 1, 0), 1);
    HIMAGELIST glyphs = reinterpret_cast<HIMAGELIST>(
        SendMessageA(GetDlgItem(variables, IDC_VARIABLES), LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    int side = 0, height = 0;
    ASSERT_TRUE(ImageList_GetIconSize(glyphs, &side, &height));
    EXPECT_EQ(Scaled(16, other), side) << "the glyphs of open and closed tables, as small icons";
}

TEST_F(IdeDpiTest, DialogsAreTheirTemplatesInTheirFontAndScaleWhileOpen) {
    UINT dpi = ScreenDpi();
    UINT other = OtherDpi(dpi);
    ASSERT_TRUE(frame->GetFindDialog().Show(hwnd, "x", false));
    HWND find = frame->GetFindDialog().GetSafeHwnd();
    HWND next = GetDlgItem(find, IDOK);
    HWND field = GetDlgItem(find, IDC_FIND_TEXT);
    // 262 by 89 dialog units, and a button of 60 by 14 at 196, 5.
    SIZE units = DialogBaseUnits(dpi);
    RECT client;
    GetClientRect(find, &client);
    EXPECT_NEAR(MulDiv(262, units.cx, 4), client.right, 1);
    EXPECT_NEAR(MulDiv(89, units.cy, 8), client.bottom, 1);
    RECT button = ChildBox(next);
    EXPECT_NEAR(MulDiv(196, units.cx, 4), button.left, 1);
    EXPECT_NEAR(MulDiv(60, units.cx, 4), Width(button), 1);
    EXPECT_NEAR(MulDiv(14, units.cy, 8), Height(button), 1);
    EXPECT_EQ(FontHeight(8, dpi), FontOf(field).lfHeight);

    RECT suggested = ChangeDpi(find, dpi, other);
    RECT box = WindowBox(find);
    EXPECT_TRUE(EqualRect(&suggested, &box));
    RECT moved = ChildBox(next);
    const struct {
        const char* what;
        int before;
        int after;
    } cases[] = {
        {"button left", button.left, moved.left},  {"button top", button.top, moved.top},
        {"button width", Width(button), Width(moved)}, {"button height", Height(button), Height(moved)},
    };
    for (const auto& c : cases) EXPECT_NEAR(MulDiv(c.before, other, dpi), c.after, 1) << c.what;
    EXPECT_EQ(FontHeight(8, other), FontOf(field).lfHeight) << "8 points at the new DPI";
    // The controls still take the font the dialog gives them.
    EXPECT_EQ(SendMessageA(find, WM_GETFONT, 0, 0), SendMessageA(field, WM_GETFONT, 0, 0));
}

TEST_F(IdeDpiTest, APlacementComesBackAtTheSizeForItsContents) {
    UINT dpi = ScreenDpi();
    UINT other = OtherDpi(dpi);
    RECT first = WindowBox(hwnd);
    ChangeDpi(hwnd, dpi, other);
    Restart([&] {
        IdeSettings kept = LoadIdeSettings();
        EXPECT_EQ(other, kept.frameDpi) << "kept in pixels with the DPI they were measured at";
        EXPECT_EQ(MulDiv(Width(first), other, dpi), Width(kept.frame.rcNormalPosition));
    });
    RECT back = WindowBox(hwnd);
    EXPECT_EQ(first.left, back.left);
    EXPECT_EQ(first.top, back.top);
    EXPECT_NEAR(Width(first), Width(back), 1) << "at the screen's DPI again";
    EXPECT_NEAR(Height(first), Height(back), 1);

    // A placement kept without a DPI is taken as made at the screen's.
    Restart([&] {
        IdeSettings kept = LoadIdeSettings();
        kept.frameDpi = 0;
        kept.frame.rcNormalPosition = {40, 30, 40 + 700, 30 + 500};
        ASSERT_TRUE(SaveIdeSettings(kept));
    });
    RECT older = WindowBox(hwnd);
    EXPECT_EQ(700, Width(older));
    EXPECT_EQ(500, Height(older));
}

// A docked size is kept with its DPI and comes back scaled to the screen's; a docked window
// follows the main window to another DPI, contents and size, and the editor keeps the rest.
TEST_F(IdeDpiTest, DockedSizesScaleWithTheDpi) {
    UINT dpi = ScreenDpi();
    UINT other = OtherDpi(dpi);
    Restart([] {
        IdeSettings kept = LoadIdeSettings();
        kept.outputDock = {true, DockSide::kBottom, 120, 96};
        kept.variablesDock = {true, DockSide::kRight, 200, 96};
        ASSERT_TRUE(SaveIdeSettings(kept));
    });
    HWND output = frame->GetOutput().GetSafeHwnd();
    EXPECT_EQ(MulDiv(120, dpi, 96), Height(WindowBox(output))) << "120 pixels at 96 DPI";
    Command(ID_VIEW_VARIABLES);
    HWND variables = frame->GetVariables().GetSafeHwnd();
    EXPECT_EQ(MulDiv(200, dpi, 96), Width(WindowBox(variables))) << "200 pixels at 96 DPI";

    int height = Height(WindowBox(output)), width = Width(WindowBox(variables));
    HWND text = GetDlgItem(output, IDC_OUTPUT_TEXT);
    ChangeDpi(hwnd, dpi, other);
    EXPECT_EQ(MulDiv(height, other, dpi), Height(WindowBox(output)));
    EXPECT_EQ(MulDiv(width, other, dpi), Width(WindowBox(variables)));
    EXPECT_EQ(MeasureFont(L"Lucida Console", 9, other, L"").height, SendMessageA(text, SCI_TEXTHEIGHT, 0, 0))
        << "its text at the new DPI";
    RECT editor = WindowBox(frame->GetEditor());
    EXPECT_EQ(editor.bottom, WindowBox(output).top);
    EXPECT_EQ(editor.right, WindowBox(variables).left);
    Restart([&] {
        IdeSettings kept = LoadIdeSettings();
        EXPECT_EQ(other, kept.outputDock.dpi) << "kept with the DPI it was measured at";
        EXPECT_EQ(MulDiv(height, other, dpi), kept.outputDock.size);
    });
    EXPECT_NEAR(height, Height(WindowBox(frame->GetOutput().GetSafeHwnd())), 1) << "at the screen's DPI again";
}

}  // namespace
