#include "ide/framework/app_window.h"

#include <algorithm>

#include "core/wide_text.h"
#include "ide/framework/dpi.h"
#include "ide/framework/window_ids.h"
#include "ide/framework/resources.h"
#include "ide/framework/status_text.h"
#include "ide/framework/tool_window.h"
#include "ide/framework/window_guard.h"

namespace {

// A wide window, so its title keeps a file name in any language.
const wchar_t kMainClass[] = L"TorvaleMainWindow";
// Owned windows belong above their owner, but Wine may stack a frame that becomes
// active over them a moment after the activation. Idle time puts them back, looking at
// most this often (the look asks the window manager for every top-level window).
const DWORD kOwnedWindowsCheckPeriod = 200;

BOOL CALLBACK RaiseOwnedWindow(HWND window, LPARAM frameParam) {
    HWND frame = reinterpret_cast<HWND>(frameParam);
    if (GetWindow(window, GW_OWNER) != frame || !IsWindowVisible(window)) return TRUE;
    for (HWND above = GetWindow(window, GW_HWNDPREV); above != nullptr; above = GetWindow(above, GW_HWNDPREV)) {
        if (above == frame) {
            SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            break;
        }
    }
    return TRUE;
}

// A bar's own state, whether or not the main window is shown yet.
bool IsShown(HWND bar) { return bar != nullptr && (GetWindowLongPtrW(bar, GWL_STYLE) & WS_VISIBLE) != 0; }

}  // namespace

CAppWindow::~CAppWindow() {
    // The derived part is gone: the window's last messages go to the default procedure.
    if (m_hwnd != nullptr) {
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
        ForgetDpiChange(m_hwnd);
        DestroyWindow(m_hwnd);
    }
    for (HICON icon : {m_bigIcon, m_smallIcon})
        if (icon != nullptr) DestroyIcon(icon);
}

bool CAppWindow::LoadWindow(UINT resourceId, DWORD style) {
    HINSTANCE instance = ResourceInstance();
    WNDCLASSW existing;
    if (!GetClassInfoW(instance, kMainClass, &existing)) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &CAppWindow::StaticWindowProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW, whose macro is the ANSI one
        wc.lpszClassName = kMainClass;
        if (RegisterClassW(&wc) == 0) return false;
    }
    m_resourceId = resourceId;
    HMENU menu = LoadMenuW(instance, MAKEINTRESOURCEW(resourceId));
    m_accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(resourceId));
    std::wstring title = WideFromUtf8(LoadResourceString(resourceId));
    HWND hwnd = CreateWindowExW(0, kMainClass, title.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, nullptr, menu, instance, this);
    if (hwnd == nullptr) {
        if (menu != nullptr) DestroyMenu(menu);
        return false;
    }
    UpdateIcons();
    return true;
}

void CAppWindow::UpdateIcons() {
    UINT dpi = WindowDpi(m_hwnd);
    const struct {
        WPARAM which;
        int width;
        int height;
        HICON* kept;
    } icons[] = {
        {ICON_BIG, SM_CXICON, SM_CYICON, &m_bigIcon},
        {ICON_SMALL, SM_CXSMICON, SM_CYSMICON, &m_smallIcon},
    };
    for (const auto& icon : icons) {
        HICON loaded = static_cast<HICON>(LoadImageW(ResourceInstance(), MAKEINTRESOURCEW(m_resourceId), IMAGE_ICON,
                                                     SystemMetricForDpi(icon.width, dpi),
                                                     SystemMetricForDpi(icon.height, dpi), 0));
        if (loaded == nullptr) continue;
        SendMessageW(m_hwnd, WM_SETICON, icon.which, reinterpret_cast<LPARAM>(loaded));
        if (*icon.kept != nullptr) DestroyIcon(*icon.kept);
        *icon.kept = loaded;
    }
}

void CAppWindow::SetFirstSize(int width, int height) {
    UINT dpi = WindowDpi(m_hwnd);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(m_hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& area = monitor.rcWork;
    int w = std::min<int>(ScaleForDpi(width, dpi), area.right - area.left);
    int h = std::min<int>(ScaleForDpi(height, dpi), area.bottom - area.top);
    RECT now;
    GetWindowRect(m_hwnd, &now);
    int x = std::max<int>(area.left, std::min<int>(now.left, area.right - w));
    int y = std::max<int>(area.top, std::min<int>(now.top, area.bottom - h));
    SetWindowPos(m_hwnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CAppWindow::HandleDpiChanged(WPARAM wParam, const RECT& suggested) {
    UINT before = TakeDpiChange(m_hwnd, wParam);
    UINT dpi = WindowDpi(m_hwnd);
    if (dpi != before) {
        if (m_toolBar.GetSafeHwnd() != nullptr && m_toolBar.UpdateDpi() && m_reBar.GetSafeHwnd() != nullptr)
            m_reBar.SetBarSize(m_toolBar.GetSafeHwnd(), m_toolBar.GetIdealSize());
        if (m_statusBar.GetSafeHwnd() != nullptr) m_statusBar.UpdateDpi();
        UpdateIcons();
        for (CToolWindow* window : m_toolWindows) window->OnHostDpiChanged(before, dpi);
        OnDpiChanged(before, dpi);
    }
    SetWindowPos(m_hwnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    RecalcLayout();
}

LRESULT CALLBACK CAppWindow::StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CAppWindow* self = nullptr;
    if (message == WM_NCCREATE) {
        self = static_cast<CAppWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->m_hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<CAppWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (self == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    LRESULT result = GuardedDispatch(hwnd, [&] { return self->WindowProc(message, wParam, lParam); },
                                     message == WM_CREATE ? -1 : 0);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        ForgetDpiChange(hwnd);
        self->m_hwnd = nullptr;
    }
    return result;
}

LRESULT CAppWindow::Default(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(m_hwnd, message, wParam, lParam);
}

LRESULT CAppWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: return OnCreate(*reinterpret_cast<CREATESTRUCTW*>(lParam));
        case WM_SIZE:
            RecalcLayout();
            OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_COMMAND: OnCommand(wParam, lParam); return 0;
        case WM_DPICHANGED: HandleDpiChanged(wParam, *reinterpret_cast<const RECT*>(lParam)); return 0;
        case WM_INITMENUPOPUP:
            if (HIWORD(lParam) == 0) OnInitMenuPopup(reinterpret_cast<HMENU>(wParam));
            return 0;
        case WM_MENUSELECT:
            OnMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
            return 0;
        case WM_EXITMENULOOP: ShowIdleMessage(); return 0;
        case WM_NOTIFY: {
            LRESULT result = 0;
            if (OnBarNotify(reinterpret_cast<NMHDR*>(lParam), result)) return result;
            break;
        }
        case WM_CLOSE: OnClose(); return 0;
        case WM_DESTROY:
            OnDestroy();
            if (m_quitOnDestroy) PostQuitMessage(0);
            return 0;
    }
    return Default(message, wParam, lParam);
}

bool CAppWindow::PreTranslateMessage(MSG& msg) {
    if (m_accelerators == nullptr || m_hwnd == nullptr || msg.hwnd == nullptr) return false;
    if (GetAncestor(msg.hwnd, GA_ROOTOWNER) != m_hwnd) return false;
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST &&
        TranslateAcceleratorW(m_hwnd, m_accelerators, &msg) != 0)
        return true;
    for (CToolWindow* window : m_toolWindows)
        if (window->PreTranslateMessage(msg)) return true;
    return false;
}

CAppWindow* CAppWindow::FromHandle(HWND window) {
    if (window == nullptr || GetClassLongPtrW(window, GCLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&StaticWindowProc))
        return nullptr;
    return reinterpret_cast<CAppWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void CAppWindow::AddToolWindow(CToolWindow& window) {
    if (std::find(m_toolWindows.begin(), m_toolWindows.end(), &window) == m_toolWindows.end())
        m_toolWindows.push_back(&window);
}

void CAppWindow::RemoveToolWindow(CToolWindow& window) {
    m_toolWindows.erase(std::remove(m_toolWindows.begin(), m_toolWindows.end(), &window), m_toolWindows.end());
}

void CAppWindow::OnIdle() {
    HWND toolbar = m_toolBar.GetSafeHwnd();
    if (toolbar != nullptr && IsWindowVisible(toolbar)) {
        for (int i = 0, n = m_toolBar.GetButtonCount(); i < n; ++i) {
            UINT id = m_toolBar.GetItemId(i);
            if (id == 0) continue;
            CCmdUI ui = CCmdUI::ForToolButton(id, toolbar);
            UpdateCommandUI(ui);
        }
    }
    if (m_statusBar.GetSafeHwnd() != nullptr) m_statusBar.UpdateKeyIndicators();
    DWORD now = GetTickCount();
    if (now - m_ownedWindowsChecked >= kOwnedWindowsCheckPeriod) {
        m_ownedWindowsChecked = now;
        EnumThreadWindows(GetCurrentThreadId(), RaiseOwnedWindow, reinterpret_cast<LPARAM>(m_hwnd));
    }
}

bool CAppWindow::IsCommandEnabled(UINT id) {
    CCmdUI ui = CCmdUI::ForQuery(id);
    UpdateCommandUI(ui);
    return ui.IsEnabled();
}

// The bar at the top: the rebar when the toolbar sits in one, else the toolbar.
HWND CAppWindow::TopBar() const {
    return m_reBar.GetSafeHwnd() != nullptr ? m_reBar.GetSafeHwnd() : m_toolBar.GetSafeHwnd();
}

void CAppWindow::RecalcLayout() {
    if (m_hwnd == nullptr) return;
    PlaceClient(PlaceDockedWindows());
}

RECT CAppWindow::PlaceDockedWindows() {
    RECT area = {};
    if (m_hwnd == nullptr) return area;
    GetClientRect(m_hwnd, &area);
    HWND topBar = TopBar();
    if (topBar != nullptr && IsWindowVisible(topBar)) {
        // Both controls place themselves along the top of their parent when told its size.
        SendMessageW(topBar, WM_SIZE, 0, 0);
        RECT bar;
        GetWindowRect(topBar, &bar);
        SetWindowPos(topBar, nullptr, 0, 0, area.right, bar.bottom - bar.top, SWP_NOZORDER | SWP_NOACTIVATE);
        area.top += bar.bottom - bar.top;
    }
    HWND statusBar = m_statusBar.GetSafeHwnd();
    if (statusBar != nullptr && IsWindowVisible(statusBar)) {
        SendMessageW(statusBar, WM_SIZE, 0, 0);
        RECT bar;
        GetWindowRect(statusBar, &bar);
        area.bottom -= bar.bottom - bar.top;
        m_statusBar.RecalcPanes();
    }
    area.bottom = std::max(area.top, area.bottom);
    for (DockSide side : {DockSide::kBottom, DockSide::kLeft, DockSide::kRight})
        for (CToolWindow* window : m_toolWindows) area = window->PlaceDocked(side, area);
    return area;
}

void CAppWindow::PlaceClient(const RECT& area) {
    HWND pane = GetDlgItem(m_hwnd, ID_WINDOW_PANE);
    if (pane != nullptr)
        SetWindowPos(pane, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

void CAppWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Controls report other events with a notification code; only code 0 from a control
    // (a toolbar button) is a command, like those from menus (0) and accelerators (1).
    if (lParam != 0 && HIWORD(wParam) != 0) return;
    UINT id = LOWORD(wParam);
    if (!IsCommandEnabled(id)) return;
    OnCommandId(id);
}

void CAppWindow::OnInitMenuPopup(HMENU menu) {
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        UINT id = GetMenuItemID(menu, i);
        if (id == 0 || id == static_cast<UINT>(-1)) continue;  // separators and submenus
        CCmdUI ui = CCmdUI::ForMenuItem(id, menu, static_cast<UINT>(i));
        UpdateCommandUI(ui);
    }
}

void CAppWindow::OnMenuSelect(UINT item, UINT flags, HMENU menu) {
    if (flags == 0xFFFF && menu == nullptr)
        ShowIdleMessage();
    else if (flags & (MF_POPUP | MF_SEPARATOR | MF_SYSMENU))
        m_statusBar.SetPaneText(0, std::string());
    else
        ShowCommandPrompt(item);
}

void CAppWindow::ShowCommandPrompt(UINT id) { m_statusBar.SetPaneText(0, PromptPart(LoadResourceString(id))); }

void CAppWindow::SetIdleMessage(const std::string& message) {
    m_idleMessage = message;
    ShowIdleMessage();
}

void CAppWindow::ShowIdleMessage() {
    m_statusBar.SetPaneText(0, m_idleMessage.empty() ? LoadResourceString(IDS_IDLE_MESSAGE) : m_idleMessage);
}

bool CAppWindow::OnBarNotify(NMHDR* header, LRESULT& result) {
    result = 0;
    if (header->code == TTN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
        if (info->uFlags & TTF_IDISHWND) return false;
        m_tipTextWide = WideFromUtf8(TooltipPart(LoadResourceString(static_cast<UINT>(header->idFrom))));
        info->lpszText = &m_tipTextWide[0];
        info->hinst = nullptr;
        return true;
    }
    if (header->code == TBN_HOTITEMCHANGE && header->hwndFrom == m_toolBar.GetSafeHwnd()) {
        // The prompt follows the pointer over the buttons, as it does over menu items.
        auto* hot = reinterpret_cast<NMTBHOTITEM*>(header);
        if (hot->dwFlags & HICF_LEAVING)
            ShowIdleMessage();
        else
            ShowCommandPrompt(static_cast<UINT>(hot->idNew));
        return true;
    }
    return false;
}

void CAppWindow::OnClose() { DestroyWindow(m_hwnd); }

void CAppWindow::OnAppExit() { PostMessageW(m_hwnd, WM_CLOSE, 0, 0); }

void CAppWindow::ShowBar(HWND bar, bool show) {
    if (bar == nullptr) return;
    ShowWindow(bar, show ? SW_SHOW : SW_HIDE);
    RecalcLayout();
}

bool CAppWindow::IsToolBarShown() const { return IsShown(TopBar()); }

void CAppWindow::ShowToolBar(bool show) { ShowBar(TopBar(), show); }

bool CAppWindow::IsStatusBarShown() const { return IsShown(m_statusBar.GetSafeHwnd()); }

void CAppWindow::ShowStatusBar(bool show) { ShowBar(m_statusBar.GetSafeHwnd(), show); }

void CAppWindow::OnViewToolbar() { ShowToolBar(!IsToolBarShown()); }

void CAppWindow::OnViewStatusBar() { ShowStatusBar(!IsStatusBarShown()); }

void CAppWindow::OnUpdateViewToolbar(CCmdUI& ui) {
    ui.Enable(TopBar() != nullptr);
    ui.SetCheck(TopBar() != nullptr && IsWindowVisible(TopBar()));
}

void CAppWindow::OnUpdateViewStatusBar(CCmdUI& ui) {
    HWND bar = m_statusBar.GetSafeHwnd();
    ui.Enable(bar != nullptr);
    ui.SetCheck(bar != nullptr && IsWindowVisible(bar));
}
