/*
 * Moves one dialog window between a floating popup owned by the host and a child docked inside it,
 * changing styles, parent, DPI and size together. The state is the place (docked, side, size
 * across that side), the last floating placement with its DPI, and the host pointer. User actions
 * arrive as messages and end in docking, floating or a new docked size, after which the host lays
 * out again and calls back to position the docked window. The docked flag must tell what the
 * window really is, since nearly every method branches on it; before the window exists it only
 * holds a wish.
 */
#include "ide/framework/tool_window.h"

#include <windowsx.h>

#include <algorithm>

#include "ide/framework/app_window.h"
#include "ide/framework/dpi.h"
#include "ide/framework/window_ids.h"

namespace {

// What a docked window leaves the editor at least, at 96 DPI: a few lines.
const int kEditorRoom = 64;

// True when the docked size is a height; for the left and right sides it is a width.
bool Across(DockSide side) { return side == DockSide::kBottom; }

}  // namespace

CToolWindow::CToolWindow(UINT templateId, UINT viewCommand) : CDialog(templateId), m_viewCommand(viewCommand) {
    m_floating.length = sizeof m_floating;
}

CToolWindow::CToolWindow(const std::wstring& caption, SIZE units, UINT viewCommand)
    : CDialog(caption, units, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_TOOLWINDOW),
      m_viewCommand(viewCommand) {
    m_floating.length = sizeof m_floating;
}

CToolWindow::~CToolWindow() {
    // The host pointer is not owned, and the host must still exist here.
    if (m_host != nullptr) m_host->RemoveToolWindow(*this);
}

bool CToolWindow::Create(HWND owner) {
    m_owner = owner;
    m_host = CAppWindow::FromHandle(owner);
    // Registered before the window is made, so the destructor unregisters it even when creation
    // fails.
    if (m_host != nullptr) m_host->AddToolWindow(*this);
    if (!CDialog::Create(owner)) return false;
    // The new window is really floating, so the flag is cleared before the wanted place is
    // applied. Left set, it would make Dock skip the change of styles and parent.
    ToolWindowPlace place = m_place;
    m_place.docked = false;
    SetPlace(place);
    return true;
}

bool CToolWindow::IsShown() const {
    // The style bit is read because IsWindowVisible also answers false when a parent is hidden.
    return GetSafeHwnd() != nullptr && (GetWindowLongPtrW(GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
}

void CToolWindow::Show(bool show) {
    HWND window = GetSafeHwnd();
    if (window == nullptr) return;
    // Read before ShowWindow, which can itself move the focus.
    HWND focus = GetFocus();
    bool focusInside = focus != nullptr && (focus == window || IsChild(window, focus));
    ShowWindow(window, show ? SW_SHOWNOACTIVATE : SW_HIDE);
    if (show && focus != nullptr) SetFocus(focus);
    // Hidden with the keyboard, the window gives it to the host.
    if (!show && focusInside && m_host != nullptr) SetFocus(m_host->GetSafeHwnd());
    if (IsDocked()) Relayout();
}

void CToolWindow::Relayout() {
    if (m_host != nullptr) m_host->RecalcLayout();
}

// The answer is in pixels at the floating DPI, so Dock still has to scale it. A window floating at
// 300 by 200 gives 200 for the bottom and 300 for the left or right.
int CToolWindow::DockedExtent(DockSide side) const {
    RECT box = FloatingRect();
    return Across(side) ? box.bottom - box.top : box.right - box.left;
}

void CToolWindow::Dock(DockSide side) {
    HWND window = GetSafeHwnd();
    // Only a main window lays out docked windows.
    if (window != nullptr && m_host == nullptr) return;
    // Another orientation: the size kept was the other way across.
    if (Across(side) != Across(m_place.side)) m_place.size = 0;
    m_place.side = side;
    // Without a window only the wish is noted; Create carries it out through SetPlace.
    if (window == nullptr) {
        m_place.docked = true;
        return;
    }
    HWND host = m_host->GetSafeHwnd();
    UINT hostDpi = WindowDpi(host);
    // The placement and DPI are read while the window is still top-level, because a child's
    // position is relative to its parent and its DPI is the host's. WS_CHILD has to be set before
    // SetParent; Float does the two in the opposite order.
    if (!m_place.docked) {
        m_floating.length = sizeof m_floating;
        GetWindowPlacement(window, &m_floating);
        m_floatingDpi = WindowDpi(window);
        LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
        SetWindowLongPtrW(window, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_CHILD);
        SetParent(window, host);
        // A child is shown at its top-level window's DPI.
        ForgetDpiChange(window);
        if (m_floatingDpi != hostDpi) ScaleContents(m_floatingDpi, hostDpi);
        // Set before the size is worked out and laid out: FloatingRect now answers the kept
        // placement instead of the live window, and PlaceDocked ignores a window that is not
        // docked.
        m_place.docked = true;
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    // No size is known for this orientation, so the floating one is used. A height of 200 at 144
    // DPI becomes 133 in a host at 96.
    if (m_place.size <= 0) {
        m_place.size = ScaleBetweenDpis(DockedExtent(side), m_floatingDpi, hostDpi);
        m_place.dpi = hostDpi;
    }
    Relayout();
}

void CToolWindow::Float() {
    HWND window = GetSafeHwnd();
    if (!m_place.docked || window == nullptr) {
        m_place.docked = false;
        return;
    }
    HWND host = m_host->GetSafeHwnd();
    // Read while the window is still a child, when WindowDpi looks up the host's top-level window.
    UINT hostDpi = WindowDpi(window);
    bool shown = IsShown();
    ShowWindow(window, SW_HIDE);
    SetParent(window, nullptr);
    LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    SetWindowLongPtrW(window, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_CHILD)) | WS_POPUP);
    // A top-level window's "parent" is its owner, which keeps it above the host.
    SetWindowLongPtrW(window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(host));
    // Its contents are at the host's DPI now, and so is where it floated.
    TakeDpiChange(window, MAKEWPARAM(hostDpi, hostDpi));
    // Cleared before the window is moved below, or WM_WINDOWPOSCHANGED would record the floating
    // size as the docked one.
    m_place.docked = false;
    // The top left corner stays and the size follows the DPI: 300 wide at 96 becomes 450 when the
    // host is at 144.
    WINDOWPLACEMENT floating = ScalePlacement(m_floating, m_floatingDpi, hostDpi);
    floating.showCmd = shown ? SW_SHOWNOACTIVATE : SW_HIDE;
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                 SWP_FRAMECHANGED);
    SetWindowPlacement(window, &floating);
    Relayout();
}

ToolWindowPlace CToolWindow::Place() const { return m_place; }

void CToolWindow::SetPlace(const ToolWindowPlace& place) {
    // The wanted flag stays out of m_place while a window exists, because Dock and Float compare
    // against the actual state. The side is stored before Dock runs, so Dock sees no change of
    // orientation and keeps the size given here.
    bool docked = place.docked;
    m_place.side = place.side;
    m_place.size = place.size;
    m_place.dpi = place.dpi;
    if (GetSafeHwnd() == nullptr) {
        m_place.docked = docked;
        return;
    }
    if (m_host == nullptr) return;
    UINT hostDpi = WindowDpi(m_host->GetSafeHwnd());
    // A size of 200 kept at 96 DPI becomes 300 in a host at 144; with an unknown DPI it is taken
    // as it is.
    if (m_place.size > 0)
        m_place.size = ScaleBetweenDpis(m_place.size, m_place.dpi != 0 ? m_place.dpi : hostDpi, hostDpi);
    m_place.dpi = hostDpi;
    if (docked)
        Dock(place.side);
    else
        Float();
}

WINDOWPLACEMENT CToolWindow::FloatingPlacement() const {
    WINDOWPLACEMENT placement = m_floating;
    if (!m_place.docked && GetSafeHwnd() != nullptr) {
        placement.length = sizeof placement;
        GetWindowPlacement(GetSafeHwnd(), &placement);
    }
    return placement;
}

UINT CToolWindow::FloatingDpi() const {
    // Chooses between kept and live by the same condition as FloatingPlacement, so the two answers
    // belong together.
    return m_place.docked || GetSafeHwnd() == nullptr ? m_floatingDpi : WindowDpi(GetSafeHwnd());
}

void CToolWindow::SetFloatingPlacement(const WINDOWPLACEMENT& placement, UINT dpi) {
    m_floating = placement;
    m_floatingDpi = dpi;
    // For a docked window the placement is only kept, and Float uses it later.
    if (GetSafeHwnd() == nullptr || m_place.docked) return;
    SetPlacementForDpi(GetSafeHwnd(), placement, dpi);
    m_floatingDpi = WindowDpi(GetSafeHwnd());
}

RECT CToolWindow::FloatingRect() const {
    RECT box = {};
    if (!m_place.docked && GetSafeHwnd() != nullptr)
        GetWindowRect(GetSafeHwnd(), &box);
    else
        box = m_floating.rcNormalPosition;
    return box;
}

RECT CToolWindow::PlaceDocked(DockSide side, RECT area) {
    HWND window = GetSafeHwnd();
    if (window == nullptr || !m_place.docked || m_place.side != side || !IsShown()) return area;
    UINT dpi = WindowDpi(window);
    int extent = Across(side) ? area.bottom - area.top : area.right - area.left;
    int least = SystemMetricForDpi(SM_CYSMCAPTION, dpi) + 2 * SystemMetricForDpi(SM_CYFRAME, dpi);
    // The minimum wins over the editor's room. At 96 DPI, a kept size of 700 in a height of 600
    // gives 536. The kept size itself is not reduced, so the window grows back when the host does.
    int size = std::max(least, std::min(m_place.size, extent - ScaleForDpi(kEditorRoom, dpi)));
    // An area smaller than the minimum is taken whole, never exceeded.
    size = std::max(0, std::min(size, extent));
    RECT box = area;
    // The window is cut from the outer side and the rest goes back to the caller: docked left with
    // size 250 in 0 to 1000, it takes 0 to 250 and leaves 250 to 1000.
    switch (side) {
        case DockSide::kBottom: box.top = area.bottom - size; area.bottom = box.top; break;
        case DockSide::kLeft: box.right = area.left + size; area.left = box.right; break;
        case DockSide::kRight: box.left = area.right - size; area.right = box.left; break;
    }
    // SetWindowPos sends WM_WINDOWPOSCHANGED before it returns. Without the flag, OnMessage would
    // store the limited size as the user's and start another layout from inside this one.
    m_placing = true;
    SetWindowPos(window, nullptr, box.left, box.top, box.right - box.left, box.bottom - box.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    m_placing = false;
    return area;
}

// Only the contents and the kept size change here; the window's rectangle follows at the next
// PlaceDocked.
void CToolWindow::OnHostDpiChanged(UINT before, UINT dpi) {
    if (!m_place.docked || GetSafeHwnd() == nullptr) return;
    ScaleContents(before, dpi);
    m_place.size = ScaleBetweenDpis(m_place.size, before, dpi);
    m_place.dpi = dpi;
}

bool CToolWindow::PreTranslateMessage(MSG& msg) { return CDialog::PreTranslateMessage(msg); }

void CToolWindow::RequestHide() {
    // Nothing is hidden here; that is left to the owner's handling of the command.
    SendMessageW(m_owner, WM_COMMAND, m_viewCommand, 0);
}

// Floating, Dock Bottom, Left, Right: the chosen command comes back as WM_COMMAND once the
// menu has closed.
void CToolWindow::ShowPlaceMenu(POINT screen) const {
    HMENU menu = CreatePopupMenu();
    const struct {
        UINT id;
        const wchar_t* text;
        bool chosen;
    } items[] = {
        {ID_TOOL_FLOAT, L"&Floating", !m_place.docked},
        {ID_TOOL_DOCK_BOTTOM, L"Dock &Bottom", m_place.docked && m_place.side == DockSide::kBottom},
        {ID_TOOL_DOCK_LEFT, L"Dock &Left", m_place.docked && m_place.side == DockSide::kLeft},
        {ID_TOOL_DOCK_RIGHT, L"Dock &Right", m_place.docked && m_place.side == DockSide::kRight},
    };
    for (const auto& item : items) AppendMenuW(menu, MF_STRING | (item.chosen ? MF_CHECKED : 0), item.id, item.text);
    // The choice is posted to this window as a WM_COMMAND carrying just the id, so the menu can be
    // destroyed before it arrives.
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, screen.x, screen.y, 0, GetSafeHwnd(), nullptr);
    DestroyMenu(menu);
}

bool CToolWindow::OnPlaceCommand(UINT id) {
    switch (id) {
        case ID_TOOL_FLOAT: Float(); return true;
        case ID_TOOL_DOCK_BOTTOM: Dock(DockSide::kBottom); return true;
        case ID_TOOL_DOCK_LEFT: Dock(DockSide::kLeft); return true;
        case ID_TOOL_DOCK_RIGHT: Dock(DockSide::kRight); return true;
    }
    return false;
}

bool CToolWindow::HitTestDocked(POINT screen, INT_PTR& result) const {
    RECT outer, inner;
    GetWindowRect(GetSafeHwnd(), &outer);
    GetClientRect(GetSafeHwnd(), &inner);
    MapWindowPoints(GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&inner), 2);
    if (PtInRect(&inner, screen)) return false;
    // The left frame's thickness serves for every side. With outer.left 100 and inner.left 108 it
    // is 8, so a window docked left with outer.right 400 is sized from x = 392 on.
    int edge = inner.left - outer.left;
    bool onEdge = false;
    switch (m_place.side) {
        case DockSide::kBottom: onEdge = screen.y < outer.top + edge; result = HTTOP; break;
        case DockSide::kLeft: onEdge = screen.x >= outer.right - edge; result = HTRIGHT; break;
        case DockSide::kRight: onEdge = screen.x < outer.left + edge; result = HTLEFT; break;
    }
    // The switch fills in the result even off the edge; it counts only when the method returns
    // true.
    if (onEdge) return true;
    // The caption keeps its buttons and its menu; the other edges size nothing.
    bool inCaption = screen.y >= outer.top + edge && screen.y < inner.top && screen.x >= inner.left &&
                     screen.x < inner.right;
    if (inCaption) return false;
    // HTBORDER is a border that does not size, so dragging the other edges has no effect.
    result = HTBORDER;
    return true;
}

bool CToolWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
    result = 0;
    switch (message) {
        case WM_CLOSE: RequestHide(); return true;
        // Menu commands have 0 in the high word, but so do button clicks (BN_CLICKED), so a
        // derived window's controls must not use the ID_TOOL_ ids.
        case WM_COMMAND: return HIWORD(wParam) == 0 && OnPlaceCommand(LOWORD(wParam));
        case WM_CONTEXTMENU: {
            // Over the caption, the menu of where the window goes.
            if (reinterpret_cast<HWND>(wParam) != GetSafeHwnd()) return false;
            POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // Both coordinates are -1 when the menu was asked for from the keyboard; it then opens
            // at the window's top left corner.
            if (at.x == -1 && at.y == -1) {
                RECT box;
                GetWindowRect(GetSafeHwnd(), &box);
                at = {box.left, box.top};
            }
            ShowPlaceMenu(at);
            return true;
        }
        case WM_NCLBUTTONDBLCLK:
            if (wParam != HTCAPTION) return false;
            if (m_place.docked)
                Float();
            else
                Dock(m_place.side);
            return true;
        case WM_NCHITTEST:
            return m_place.docked && HitTestDocked(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, result);
        case WM_SYSCOMMAND:
            // A docked window stays where the layout puts it.
            return m_place.docked && (wParam & 0xFFF0) == SC_MOVE;
        case WM_WINDOWPOSCHANGED: {
            // Sized by the user (its inner edge dragged), not by the layout: the layout
            // follows. The window goes on to its WM_SIZE.
            const auto& position = *reinterpret_cast<const WINDOWPOS*>(lParam);
            // Floating windows, moves without sizing and the layout's own calls are left out, so
            // the Relayout below cannot come back here through PlaceDocked.
            if (!m_place.docked || m_placing || (position.flags & SWP_NOSIZE) != 0) return false;
            m_place.size = Across(m_place.side) ? position.cy : position.cx;
            Relayout();
            return false;
        }
    }
    return false;
}
