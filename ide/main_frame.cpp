/*
 * Runs the main window: it builds the editor, the bars and the tool windows, and passes messages
 * and commands among them. OnCreate makes the editor and the bars and applies the stored settings;
 * ShowAtStart then shows the frame and adds the Output window, while the Variables window is made
 * when first asked for. The editor's notifications keep the modified mark and put off the syntax
 * check, and timers drive that check, the recovery file and the overtype indicator. OnClose
 * settles unsaved text, saves the settings and detaches the script runner before it destroys the
 * window.
 */
#include "ide/main_frame.h"

#include <Scintilla.h>

#include <algorithm>

#include "ide/about_dialog.h"
#include "ide/framework/dpi.h"
#include "ide/framework/resources.h"
#include "ide/resource.h"
#include "ide/start_banner.h"

namespace {

// Timer ids share one number space per window, so these must differ from each other and from
// kSyntaxTimer and kSyntaxEndTimer, which OnTimer tells apart by id.
const UINT_PTR kOvertypeTimer = 1;
const UINT kOvertypePeriod = 250;
const UINT_PTR kRecoveryTimer = 2;
const UINT kStatusIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_OVR};
// The frame's size when there are no settings, at 96 DPI.
const int kFirstWidth = 800;
const int kFirstHeight = 600;

}  // namespace

// Only TORVALE_COMMAND yields an entry here. The other macros expand to nothing, so the one list
// in commands.def can also describe menus, keys and buttons.
const CommandEntry<CMainFrame> CMainFrame::kCommands[] = {
#define TORVALE_POPUP(title)
#define TORVALE_POPUP_END
#define TORVALE_MENU_SEPARATOR
#define TORVALE_COMMAND(id, text, key, status, handler, update) {id, handler, update},
#define TORVALE_OTHER_COMMAND(id, key, status)
#define TORVALE_BUTTON(id)
#define TORVALE_BUTTON_SEPARATOR
#include "ide/commands.def"
};

CMainFrame::CMainFrame(IUserDialogs& dialogs)
    : m_dialogs(dialogs), m_run(*this), m_editorSettings(DefaultEditorSettings()), m_find(*this) {}

CMainFrame::~CMainFrame() {
    // Destroyed here in the body, while the members still exist and messages such as WM_DESTROY
    // still reach this class's overrides.
    if (m_hwnd != nullptr) DestroyWindow(m_hwnd);
}

// The table holds the first recent file's command and the first example's; the others are
// added beside them in the menu, and take the same way.
bool CMainFrame::OnCommandId(UINT id) {
    // Once closing has begun, no command may start new work.
    if (m_closing) return false;
    int recent = RecentFileIndex(id);
    int example = ExampleIndex(id);
    // Index 0 is left to the table, hence > 0 and not >= 0.
    if (recent > 0)
        OpenRecentFile(static_cast<size_t>(recent));
    else if (example > 0)
        OpenExample(static_cast<size_t>(example));
    else
        return ExecuteCommand(*this, kCommands, id);
    return true;
}

void CMainFrame::UpdateCommandUI(CCmdUI& ui) {
    int recent = RecentFileIndex(ui.Id());
    int example = ExampleIndex(ui.Id());
    if (recent > 0)
        ui.Enable(static_cast<size_t>(recent) < m_recentFiles.size());
    else if (example > 0)
        ui.Enable(static_cast<size_t>(example) < m_examples.size());
    else
        UpdateCommand(*this, kCommands, ui);
}

bool CMainFrame::PreTranslateMessage(MSG& msg) {
    // The editor sees each message first, but its answer does not stop the others. After it, the
    // first one that takes the message ends the chain.
    m_editor.PreTranslateMessage(msg);
    return CFrameWindow::PreTranslateMessage(msg) || m_output.PreTranslateMessage(msg) ||
           m_variables.PreTranslateMessage(msg) || m_find.PreTranslateMessage(msg);
}

LRESULT CMainFrame::SendEditor(UINT message, WPARAM wParam, LPARAM lParam) const {
    return SendMessageA(m_editor.GetSafeHwnd(), message, wParam, lParam);
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // The script runner comes first and may take any message; the frame handles only what it
    // leaves.
    if (m_run.HandleMessage(message, wParam, lParam, &result)) return result;
    switch (message) {
        case WM_SETFOCUS:
            if (m_editor.GetSafeHwnd() != nullptr) SetFocus(m_editor.GetSafeHwnd());
            return 0;
        case WM_TIMER:
            // Timers with other ids go on to the base class.
            if (wParam != kOvertypeTimer && wParam != kRecoveryTimer && wParam != kSyntaxTimer &&
                wParam != kSyntaxEndTimer)
                break;
            OnTimer(wParam);
            return 0;
        case WM_DROPFILES: OnDropFiles(reinterpret_cast<HDROP>(wParam)); return 0;
        case WM_SYNTAX_CHECKED: ShowSyntaxResult(); return 0;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            // Bars and tooltips send WM_NOTIFY too. Only the editor's carries an SCNotification,
            // so the sender is checked before the cast.
            if (m_editor.GetSafeHwnd() == nullptr || header->hwndFrom != m_editor.GetSafeHwnd()) break;
            OnEditorNotify(*reinterpret_cast<const SCNotification*>(lParam));
            return Default(message, wParam, lParam);
        }
    }
    return CFrameWindow::WindowProc(message, wParam, lParam);
}

int CMainFrame::OnCreate(const CREATESTRUCTW&) {
    // Returning -1 from the creation handler makes the window's creation fail.
    if (!m_editor.Create(m_hwnd, AFX_IDW_PANE_FIRST, m_editorSettings)) return -1;
    m_modified = false;
    SendEditor(SCI_SETSAVEPOINT);
    UpdateTitle();
    if (!CreateBars()) return -1;
    // Set before the stored settings are applied, so this size stands when they hold no placement.
    SetFirstSize(kFirstWidth, kFirstHeight);
    m_startSettings = LoadIdeSettings();
    ApplySettings(m_startSettings);
    ShowIdleMessage();
    SetTimer(m_hwnd, kOvertypeTimer, kOvertypePeriod, nullptr);
    SetTimer(m_hwnd, kRecoveryTimer, m_recoveryPeriod, nullptr);
    // Script windows and questions show the IDE's icon.
    m_run.AttachFrame(m_hwnd, LoadIconA(reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(m_hwnd, GWLP_HINSTANCE)),
                                        MAKEINTRESOURCEA(IDR_MAINFRAME)));
    return 0;
}

bool CMainFrame::ShowAtStart() {
    ShowWindow(m_hwnd, StartShowCommand());
    UpdateWindow(m_hwnd);
    if (!m_output.Create(m_hwnd)) return false;
    m_output.SetLineHandler([this](const std::string& line) { GoToOutputLine(line); });
    // The default places are worked out from the frame as it now stands on the screen; the stored
    // placement comes afterwards, so that it can override them.
    PlaceToolWindows();
    PlaceOutputWindow(m_startSettings);
    m_output.AppendText(StartBanner());
    UpdateExamplesMenu();
    DragAcceptFiles(m_hwnd, TRUE);
    return true;
}

// The toolbar must exist and have its buttons before the rebar takes it, since the band is made
// from its ideal size.
bool CMainFrame::CreateBars() {
    if (!m_toolBar.Create(m_hwnd,
                          WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NORESIZE |
                              CCS_NOPARENTALIGN,
                          AFX_IDW_TOOLBAR) ||
        !m_toolBar.LoadToolBar(IDR_MAINFRAME))
        return false;
    if (!m_reBar.Create(m_hwnd, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | RBS_BANDBORDERS | CCS_TOP,
                        AFX_IDW_REBAR) ||
        !m_reBar.AddBar(m_toolBar.GetSafeHwnd(), m_toolBar.GetIdealSize(), RBBS_FIXEDBMP | RBBS_CHILDEDGE))
        return false;
    // Inside the rebar the toolbar still reports its commands, tooltips and hot buttons
    // to the frame.
    m_toolBar.SetOwner(m_hwnd);
    if (!m_statusBar.Create(m_hwnd, WS_CHILD | WS_VISIBLE | CCS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_statusBar.SetIndicators(kStatusIndicators, sizeof kStatusIndicators / sizeof kStatusIndicators[0]))
        return false;
    RecalcLayout();
    return true;
}

// At first the Output window lies below the frame, at its right (the Variables window goes
// beside it when first made): never over the code. A frame too tall for that on
// its screen gives up height to them, down to half its own.
void CMainFrame::PlaceToolWindows() {
    RECT frame, output;
    GetWindowRect(m_hwnd, &frame);
    GetWindowRect(m_output.GetSafeHwnd(), &output);
    int width = output.right - output.left;
    int height = output.bottom - output.top;
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(m_hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& area = monitor.rcWork;
    if (frame.bottom + height > area.bottom) {
        // On a screen whose work area ends at 1040, a frame from 200 to 800 and an Output window
        // 300 high need 1100. The new bottom is max(200 + 300, 1040 - 300) = 740, so the frame
        // shrinks to 540 and the Output window starts at 740.
        int bottom = std::max<int>(frame.top + (frame.bottom - frame.top) / 2, area.bottom - height);
        if (bottom < frame.bottom) {
            frame.bottom = bottom;
            SetWindowPos(m_hwnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    int y = std::min<int>(frame.bottom, area.bottom - height);
    // The right edges are aligned, but the window does not start left of the work area.
    int x = std::max<int>(area.left, frame.right - width);
    SetWindowPos(m_output.GetSafeHwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Makes the window on first use. When that fails, or there is no frame yet, the bar is still
// returned, so callers may get one with a null handle.
CVariablesBar& CMainFrame::VariablesWindow() {
    if (m_variables.GetSafeHwnd() != nullptr || m_hwnd == nullptr || !m_variables.Create(m_hwnd, *this))
        return m_variables;
    // It goes beside the Output window, as tall as it, narrower when the frame has no room
    // for all of it.
    RECT frame, output, variables;
    GetWindowRect(m_hwnd, &frame);
    GetWindowRect(m_output.GetSafeHwnd(), &output);
    GetWindowRect(m_variables.GetSafeHwnd(), &variables);
    // With the frame's left at 700 and the Output window's at 900, there is room for 200, so a
    // window 300 wide is cut to 200 and fills 700 to 900. An Output window left of the frame would
    // give a negative room, which becomes a width of 0.
    int room = output.left - frame.left;
    int width = std::max(0, std::min<int>(variables.right - variables.left, room));
    SetWindowPos(m_variables.GetSafeHwnd(), nullptr, output.left - width, output.top, width,
                 output.bottom - output.top, SWP_NOZORDER | SWP_NOACTIVATE);
    return m_variables;
}

std::vector<RECT> CMainFrame::ToolWindowRects() const {
    std::vector<RECT> rects;
    // Windows not yet made or hidden cover nothing and are left out. The rectangles are in screen
    // coordinates.
    for (HWND window : {m_output.GetSafeHwnd(), m_variables.GetSafeHwnd(), m_find.GetSafeHwnd()}) {
        RECT rect;
        if (window != nullptr && IsWindowVisible(window) && GetWindowRect(window, &rect)) rects.push_back(rect);
    }
    return rects;
}

void CMainFrame::ShowLineInSight(int line) { m_editor.ShowLine(line, ToolWindowRects()); }

void CMainFrame::OnDpiChanged(UINT, UINT) { m_editor.UpdateDpi(); }

void CMainFrame::OnSize(UINT, int, int) {
    // Scintilla's tracking only ever widens the scroll range, so it is set back to 1 and grows
    // again to fit the lines displayed.
    SendEditor(SCI_SETSCROLLWIDTH, 1);
    SendEditor(SCI_SETSCROLLWIDTHTRACKING, TRUE);
}

void CMainFrame::SetRecoveryPeriod(UINT ms) {
    m_recoveryPeriod = ms;
    // SetTimer with an id in use replaces that timer, so the new period starts now. Before the
    // window exists the value is just kept, and OnCreate uses it.
    if (m_hwnd != nullptr) SetTimer(m_hwnd, kRecoveryTimer, m_recoveryPeriod, nullptr);
}

void CMainFrame::OnTimer(UINT_PTR id) {
    if (id == kRecoveryTimer) {
        WriteRecovery();
        return;
    }
    if (id == kSyntaxTimer) {
        // Window timers repeat, so it is stopped at its first tick to give one check per pause.
        KillTimer(m_hwnd, kSyntaxTimer);
    KillTimer(m_hwnd, kSyntaxEndTimer);
        StartSyntaxCheck();
        return;
    }
    if (id == kSyntaxEndTimer) {
        KillTimer(m_hwnd, kSyntaxEndTimer);
        ShowSyntaxResult(true);
        return;
    }
    // What remains is the overtype timer. The state is polled, and the pane is written only when
    // it changed, which spares a repaint four times a second.
    int overtype = SendEditor(SCI_GETOVERTYPE) != 0 ? 1 : 0;
    if (overtype == m_shownOvertype) return;
    m_shownOvertype = overtype;
    m_statusBar.SetPaneText(m_statusBar.CommandToIndex(ID_INDICATOR_OVR),
                            overtype ? LoadResourceString(ID_INDICATOR_OVR) : std::string());
}

void CMainFrame::OnEditorNotify(const SCNotification& notification) {
    m_editor.OnNotify(notification);
    OnDebugEditorNotify(notification);
    if (notification.nmhdr.code == SCN_SAVEPOINTREACHED) {
        // Undone back to the saved text: nothing left to recover.
        m_modified = false;
        DropRecovery();
        UpdateTitle();
    } else if (notification.nmhdr.code == SCN_SAVEPOINTLEFT) {
        m_modified = true;
        UpdateTitle();
    } else if (notification.nmhdr.code == SCN_MODIFIED &&
               (notification.modificationType & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)) != 0) {
        // Each change puts the check off until typing pauses.
        ++m_textVersion;
        KillTimer(m_hwnd, kSyntaxEndTimer);
        SetTimer(m_hwnd, kSyntaxTimer, kSyntaxPause, nullptr);
    }
}

void CMainFrame::OnClose() {
    if (m_closing) return;
    // The save prompt of New decides: cancelled or not saved, the frame stays.
    if (!NewDocument() || m_modified) return;
    // Set only after the prompt, so that a cancelled close leaves commands working. The settings
    // are gathered next, while the windows they describe still exist.
    m_closing = true;
    SaveIdeSettings(CurrentSettings());
    // A script still running is halted, and its end awaited, before the library stops.
    m_run.DetachFrame();
    DestroyWindow(m_hwnd);
}

void CMainFrame::OnDestroy() {
    // Repeats part of OnClose because the window can also be destroyed without it, as by the
    // destructor.
    m_closing = true;
    m_run.DetachFrame();
    KillTimer(m_hwnd, kOvertypeTimer);
    KillTimer(m_hwnd, kRecoveryTimer);
    KillTimer(m_hwnd, kSyntaxTimer);
    KillTimer(m_hwnd, kSyntaxEndTimer);
}

// A tool window shows without taking the focus from where the user types.
void CMainFrame::ShowToolWindow(HWND window, bool show) {
    HWND focus = GetFocus();
    ShowWindow(window, show ? SW_SHOWNOACTIVATE : SW_HIDE);
    if (show && focus != nullptr) SetFocus(focus);
}

void CMainFrame::OnViewOutput() {
    HWND output = m_output.GetSafeHwnd();
    ShowToolWindow(output, !IsWindowVisible(output));
}

void CMainFrame::OnUpdateViewOutput(CCmdUI& ui) { ui.SetCheck(IsWindowVisible(m_output.GetSafeHwnd()) != FALSE); }

void CMainFrame::OnViewVariables() {
    // Goes through VariablesWindow, which makes the window if need be.
    HWND variables = VariablesWindow().GetSafeHwnd();
    ShowToolWindow(variables, !IsWindowVisible(variables));
}

void CMainFrame::OnUpdateViewVariables(CCmdUI& ui) {
    // Asks the member directly: updating a menu must not create the window, and a null handle
    // simply counts as not visible.
    ui.SetCheck(IsWindowVisible(m_variables.GetSafeHwnd()) != FALSE);
}

void CMainFrame::OnAppAbout() {
    CAboutDlg about;
    about.DoModal(m_hwnd);
}
