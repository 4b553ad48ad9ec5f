#include "ide/main_window.h"

#include <Scintilla.h>

#include <windowsx.h>

#include <algorithm>

#include "ide/about_dialog.h"
#include "ide/framework/dpi.h"
#include "ide/framework/resources.h"
#include "ide/resource.h"
#include "ide/start_banner.h"

namespace {

const UINT_PTR kOvertypeTimer = 1;
const UINT kOvertypePeriod = 250;
const UINT_PTR kRecoveryTimer = 2;
const UINT kStatusIndicators[] = {ID_SEPARATOR, ID_INDICATOR_WARNINGS, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                   ID_INDICATOR_OVR};
// The main window's size when there are no settings, at 96 DPI.
const int kFirstWidth = 800;
const int kFirstHeight = 600;

}  // namespace

// Every command of the table, and the status bar's panes: two that share an id would
// reach one handler, or one pane, and the build stops on it.
constexpr UINT kCommandIds[] = {
#define TORVALE_POPUP(title)
#define TORVALE_POPUP_END
#define TORVALE_MENU_SEPARATOR
#define TORVALE_COMMAND(id, text, key, status, handler, update) id,
#define TORVALE_KEY_COMMAND(id, key, status, handler) id,
#define TORVALE_OTHER_COMMAND(id, key, status) id,
#define TORVALE_BUTTON(id)
#define TORVALE_BUTTON_SEPARATOR
#include "ide/commands.def"
    ID_INDICATOR_WARNINGS,
};

constexpr bool AllDifferent(const UINT* ids, size_t count) {
    for (size_t i = 0; i < count; ++i)
        for (size_t j = i + 1; j < count; ++j)
            if (ids[i] == ids[j]) return false;
    return true;
}
static_assert(AllDifferent(kCommandIds, sizeof kCommandIds / sizeof kCommandIds[0]),
              "two commands share an id (ide/resource.h)");

const CommandEntry<CMainWindow> CMainWindow::kCommands[] = {
#define TORVALE_POPUP(title)
#define TORVALE_POPUP_END
#define TORVALE_MENU_SEPARATOR
#define TORVALE_COMMAND(id, text, key, status, handler, update) {id, handler, update},
#define TORVALE_KEY_COMMAND(id, key, status, handler) {id, handler, nullptr},
#define TORVALE_OTHER_COMMAND(id, key, status)
#define TORVALE_BUTTON(id)
#define TORVALE_BUTTON_SEPARATOR
#include "ide/commands.def"
};

CMainWindow::CMainWindow(IUserDialogs& dialogs)
    : m_dialogs(dialogs),
      m_run(*this),
      m_editorSettings(DefaultEditorSettings()),
      m_debug(
          m_run, [this](int line) { return EditorLine(line); },
          [this](int level, const DebugFrame& frame) { ShowLevel(level, frame); }),
      m_documents([](const std::string& a, const std::string& b) {
          return SamePath(FullPath(WideFromUtf8(a)), FullPath(WideFromUtf8(b)));
      }),
      m_find(*this) {}

CMainWindow::~CMainWindow() {
    if (m_hwnd != nullptr) DestroyWindow(m_hwnd);
    if (m_tabFont != nullptr) DeleteObject(m_tabFont);
}

// The table holds the first recent file's command and the first example's; the others are
// added beside them in the menu, and take the same way.
bool CMainWindow::OnCommandId(UINT id) {
    if (m_closing) return false;
    int recent = RecentFileIndex(id);
    int example = ExampleIndex(id);
    if (recent > 0)
        OpenRecentFile(static_cast<size_t>(recent));
    else if (example > 0)
        OpenExample(static_cast<size_t>(example));
    else
        return ExecuteCommand(*this, kCommands, id);
    return true;
}

void CMainWindow::UpdateCommandUI(CCmdUI& ui) {
    int recent = RecentFileIndex(ui.Id());
    int example = ExampleIndex(ui.Id());
    if (recent > 0)
        ui.Enable(static_cast<size_t>(recent) < m_recentFiles.size());
    else if (example > 0)
        ui.Enable(static_cast<size_t>(example) < m_examples.size());
    else
        UpdateCommand(*this, kCommands, ui);
}

bool CMainWindow::PreTranslateMessage(MSG& msg) {
    m_editor.PreTranslateMessage(msg);
    return CAppWindow::PreTranslateMessage(msg) || m_find.PreTranslateMessage(msg);
}

LRESULT CMainWindow::SendEditor(UINT message, WPARAM wParam, LPARAM lParam) const {
    return SendMessageW(m_editor.GetSafeHwnd(), message, wParam, lParam);
}

LRESULT CMainWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (m_run.HandleMessage(message, wParam, lParam, &result)) return result;
    switch (message) {
        case WM_SETFOCUS:
            if (m_editor.GetSafeHwnd() != nullptr) SetFocus(m_editor.GetSafeHwnd());
            return 0;
        case WM_TIMER:
            if (wParam != kOvertypeTimer && wParam != kRecoveryTimer && wParam != kSyntaxTimer &&
                wParam != kSyntaxEndTimer && wParam != kPumpWatchTimer)
                break;
            OnTimer(wParam);
            return 0;
        case WM_DROPFILES: OnDropFiles(reinterpret_cast<HDROP>(wParam)); return 0;
        case WM_SYNTAX_CHECKED: ShowSyntaxResult(); return 0;
        case WM_SETTINGCHANGE:
            // The system's app setting changed, which the theme follows until the user chooses.
            if (lParam != 0 && lstrcmpW(reinterpret_cast<LPCWSTR>(lParam), L"ImmersiveColorSet") == 0 &&
                m_themeChoice == ThemeChoice::kFollowSystem)
                ApplyTheme();
            break;
        case WM_TAB_MIDDLE_CLICK: CloseTabAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return 0;
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item.CtlType != ODT_TAB || item.hwndItem != m_tabs) break;
            DrawTab(item);
            return TRUE;
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (m_tabs != nullptr && header->hwndFrom == m_tabs) {
                OnTabsNotify(*header);
                return 0;
            }
            // The documents go before the editor does.
            if (m_editor.GetSafeHwnd() == nullptr || header->hwndFrom != m_editor.GetSafeHwnd() ||
                m_documents.Active() == nullptr)
                break;
            OnEditorNotify(*reinterpret_cast<const SCNotification*>(lParam));
            return Default(message, wParam, lParam);
        }
    }
    return CAppWindow::WindowProc(message, wParam, lParam);
}

int CMainWindow::OnCreate(const CREATESTRUCTW&) {
    if (!m_editor.Create(m_hwnd, ID_WINDOW_PANE, m_editorSettings) || !CreateTabs()) return -1;
    AddDocument();
    if (!CreateBars()) return -1;
    SetFirstSize(kFirstWidth, kFirstHeight);
    m_startSettings = LoadIdeSettings();
    ApplySettings(m_startSettings);
    ShowIdleMessage();
    SetTimer(m_hwnd, kOvertypeTimer, kOvertypePeriod, nullptr);
    SetTimer(m_hwnd, kRecoveryTimer, m_recoveryPeriod, nullptr);
    // Script windows and questions show the IDE's icon.
    m_run.AttachView(m_hwnd, LoadIconW(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(m_hwnd, GWLP_HINSTANCE)),
                                        MAKEINTRESOURCEW(IDR_MAIN_WINDOW)));
    return 0;
}

bool CMainWindow::ShowAtStart() {
    ShowWindow(m_hwnd, StartShowCommand());
    UpdateWindow(m_hwnd);
    if (!m_output.Create(m_hwnd)) return false;
    m_output.SetLineHandler([this](const std::string& line) { GoToOutputLine(line); });
    m_output.ApplyTheme(ShownTheme());
    PlaceToolWindows();
    PlaceOutputWindow(m_startSettings);
    m_output.AppendText(StartBanner());
    UpdateExamplesMenu();
    DragAcceptFiles(m_hwnd, TRUE);
    return true;
}

bool CMainWindow::CreateBars() {
    if (!m_toolBar.Create(m_hwnd,
                          WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NORESIZE |
                              CCS_NOPARENTALIGN,
                          ID_WINDOW_TOOLBAR) ||
        !m_toolBar.LoadToolBar(IDR_MAIN_WINDOW))
        return false;
    if (!m_reBar.Create(m_hwnd, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | RBS_BANDBORDERS | CCS_TOP,
                        ID_WINDOW_REBAR) ||
        !m_reBar.AddBar(m_toolBar.GetSafeHwnd(), m_toolBar.GetIdealSize(), RBBS_FIXEDBMP | RBBS_CHILDEDGE))
        return false;
    // Inside the rebar the toolbar still reports its commands, tooltips and hot buttons
    // to the main window.
    m_toolBar.SetOwner(m_hwnd);
    if (!m_statusBar.Create(m_hwnd, WS_CHILD | WS_VISIBLE | CCS_BOTTOM, ID_WINDOW_STATUS_BAR) ||
        !m_statusBar.SetIndicators(kStatusIndicators, sizeof kStatusIndicators / sizeof kStatusIndicators[0]))
        return false;
    RecalcLayout();
    return true;
}

// At first the Output window lies below the main window, at its right (the Variables window goes
// beside it when first made): never over the code. A frame too tall for that on
// its screen gives up height to them, down to half its own.
void CMainWindow::PlaceToolWindows() {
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
        int bottom = std::max<int>(frame.top + (frame.bottom - frame.top) / 2, area.bottom - height);
        if (bottom < frame.bottom) {
            frame.bottom = bottom;
            SetWindowPos(m_hwnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    int y = std::min<int>(frame.bottom, area.bottom - height);
    int x = std::max<int>(area.left, frame.right - width);
    SetWindowPos(m_output.GetSafeHwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CVariablesWindow& CMainWindow::VariablesWindow() {
    if (m_variables.GetSafeHwnd() != nullptr || m_hwnd == nullptr || !m_variables.Create(m_hwnd, m_debug))
        return m_variables;
    m_variables.ApplyTheme(*m_shownTheme);
    // It floats beside the Output window, as tall as it, narrower when the main window has no room
    // for all of it.
    RECT frame, output = m_output.FloatingRect(), variables = m_variables.FloatingRect();
    GetWindowRect(m_hwnd, &frame);
    int room = output.left - frame.left;
    int width = std::max(0, std::min<int>(variables.right - variables.left, room));
    WINDOWPLACEMENT beside = m_variables.FloatingPlacement();
    beside.rcNormalPosition = {output.left - width, output.top, output.left, output.bottom};
    beside.showCmd = SW_HIDE;
    m_variables.SetFloatingPlacement(beside, WindowDpi(m_hwnd));
    return m_variables;
}

std::vector<RECT> CMainWindow::ToolWindowRects() const {
    std::vector<RECT> rects;
    for (HWND window : {m_output.GetSafeHwnd(), m_variables.GetSafeHwnd(), m_find.GetSafeHwnd()}) {
        RECT rect;
        // A docked tool window is a child, laid out beside the editor.
        bool child = window != nullptr && (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) != 0;
        if (window != nullptr && !child && IsWindowVisible(window) && GetWindowRect(window, &rect))
            rects.push_back(rect);
    }
    return rects;
}

void CMainWindow::ShowLineInSight(int line) { m_editor.ShowLine(line, ToolWindowRects()); }

void CMainWindow::OnDpiChanged(UINT, UINT) {
    m_editor.UpdateDpi();
    UpdateTabFont();
}

void CMainWindow::OnSize(UINT, int, int) {
    SendEditor(SCI_SETSCROLLWIDTH, 1);
    SendEditor(SCI_SETSCROLLWIDTHTRACKING, TRUE);
}

void CMainWindow::SetRecoveryPeriod(UINT ms) {
    m_recoveryPeriod = ms;
    if (m_hwnd != nullptr) SetTimer(m_hwnd, kRecoveryTimer, m_recoveryPeriod, nullptr);
}

void CMainWindow::OnTimer(UINT_PTR id) {
    if (id == kRecoveryTimer) {
        WriteRecovery();
        return;
    }
    if (id == kSyntaxTimer) {
        KillTimer(m_hwnd, kSyntaxTimer);
    KillTimer(m_hwnd, kSyntaxEndTimer);
        StartSyntaxCheck();
        return;
    }
    if (id == kPumpWatchTimer) {
        WatchPumping();
        return;
    }
    if (id == kSyntaxEndTimer) {
        KillTimer(m_hwnd, kSyntaxEndTimer);
        ShowSyntaxResult(true);
        return;
    }
    int overtype = SendEditor(SCI_GETOVERTYPE) != 0 ? 1 : 0;
    if (overtype == m_shownOvertype) return;
    m_shownOvertype = overtype;
    m_statusBar.SetPaneText(m_statusBar.CommandToIndex(ID_INDICATOR_OVR),
                            overtype ? LoadResourceString(ID_INDICATOR_OVR) : std::string());
}

void CMainWindow::OnEditorNotify(const SCNotification& notification) {
    m_editor.OnNotify(notification);
    OnDebugEditorNotify(notification);
    // The notifications are of the document shown, the active one.
    if (notification.nmhdr.code == SCN_SAVEPOINTREACHED) {
        // Undone back to the saved text: nothing left to recover.
        Document().modified = false;
        DropRecovery(Document());
        UpdateTitle();
    } else if (notification.nmhdr.code == SCN_SAVEPOINTLEFT) {
        Document().modified = true;
        UpdateTitle();
    } else if (notification.nmhdr.code == SCN_MODIFIED &&
               (notification.modificationType & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)) != 0) {
        // Each change puts the check off until typing pauses.
        Document().textVersion = ++m_lastTextVersion;
        KillTimer(m_hwnd, kSyntaxEndTimer);
        SetTimer(m_hwnd, kSyntaxTimer, kSyntaxPause, nullptr);
        ForgetRunHintOnChange();
    }
}

void CMainWindow::OnClose() {
    if (m_closing) return;
    // Cancelled or not saved, the window stays.
    if (!AskBeforeClosingAll()) return;
    // What was not saved was given up: nothing is left to recover.
    for (size_t i = 0; i < m_documents.Count(); ++i) DropRecovery(m_documents.At(i));
    m_closing = true;
    SaveIdeSettings(CurrentSettings());
    // A script still running is halted, and its end awaited, before the library stops.
    m_run.DetachView();
    DestroyWindow(m_hwnd);
}

void CMainWindow::OnDestroy() {
    m_closing = true;
    m_run.DetachView();
    // The documents give back their references while the editor is still there; the
    // documents' recovery copies stay when the window goes without a close (a crash, a
    // test's end), to be offered next time.
    m_runSession.document = nullptr;
    while (m_documents.Count() > 0) m_documents.Remove(m_documents.Count() - 1);
    KillTimer(m_hwnd, kOvertypeTimer);
    KillTimer(m_hwnd, kRecoveryTimer);
    KillTimer(m_hwnd, kSyntaxTimer);
    KillTimer(m_hwnd, kSyntaxEndTimer);
    KillTimer(m_hwnd, kPumpWatchTimer);
}

void CMainWindow::OnViewOutput() { m_output.Toggle(); }

void CMainWindow::OnUpdateViewOutput(CCmdUI& ui) { ui.SetCheck(m_output.IsShown()); }

void CMainWindow::OnViewVariables() { VariablesWindow().Toggle(); }

void CMainWindow::OnUpdateViewVariables(CCmdUI& ui) { ui.SetCheck(m_variables.IsShown()); }

void CMainWindow::OnAppAbout() {
    CAboutDlg about;
    about.DoModal(m_hwnd);
}
