// A tool window of a main window (CAppWindow): a modeless dialog, from a template or a
// plain one whose derived class makes its controls, that either floats, owned by the main
// window, or is docked to its bottom, left or right side, a child inside the main window's
// client area that the main window's layout places (CAppWindow::PlaceDockedWindows). The
// user chooses in the menu of its caption (a right click on it), and a double click on the
// caption toggles between floating and docked where it was docked last. A docked window is
// sized by dragging its inner edge only.
//
// Written once here for every tool window: its close box and Escape hide it through the
// host's View command (which keeps that command's check mark right), showing it leaves
// the keyboard focus where it was, keys typed into it reach the host's accelerators first
// (the host calls PreTranslateMessage), a docked window follows the host's DPI, and where
// it is (docked or not, the side, the docked size with the DPI it was measured at) can be
// kept and given back (Place, SetPlace) before or after it is made.
#pragma once

#include <windows.h>

#include "ide/framework/dialog.h"

class CAppWindow;

enum class DockSide : DWORD { kBottom = 0, kLeft = 1, kRight = 2 };

struct ToolWindowPlace {
    bool docked = false;
    DockSide side = DockSide::kBottom;  // where it docks, also while it floats
    int size = 0;                       // across its side in pixels at `dpi`; 0: the floating extent
    UINT dpi = 0;                       // 0: the DPI it comes back at
};

class CToolWindow : public CDialog {
public:
    // `viewCommand`: the host's command that shows and hides the window.
    CToolWindow(UINT templateId, UINT viewCommand);
    // A plain one of `units` (dialog units), with the styles of a tool window's template.
    CToolWindow(const std::wstring& caption, SIZE units, UINT viewCommand);
    ~CToolWindow() override;

    // Makes the window, hidden and floating, owned by `owner`, which gets the View command
    // that hides it; then where SetPlace put it. When the owner is a CAppWindow, it lays the
    // window out and hands it keys from now on, and the window may dock to it.
    bool Create(HWND owner);

    // Its own visible state, whether or not the host is shown.
    bool IsShown() const;
    // Shows it without taking the keyboard focus, or hides it; the host lays out again.
    void Show(bool show);
    void Toggle() { Show(!IsShown()); }

    bool IsDocked() const { return m_place.docked; }
    // Docks to `side`, or floats where it floated last.
    void Dock(DockSide side);
    void Float();
    ToolWindowPlace Place() const;
    void SetPlace(const ToolWindowPlace& place);
    // Where it floats, or floated before it docked: a placement in screen pixels at
    // FloatingDpi(); and putting it there.
    WINDOWPLACEMENT FloatingPlacement() const;
    UINT FloatingDpi() const;
    void SetFloatingPlacement(const WINDOWPLACEMENT& placement, UINT dpi);
    RECT FloatingRect() const;

    // Shown and docked to `side`: takes its part of `area` (the host's client pixels) and
    // answers the rest. A window keeps at least a caption's height, and leaves the editor
    // room for a few lines.
    RECT PlaceDocked(DockSide side, RECT area);
    // The host now shows at `dpi` instead of `before`: a docked window scales with it.
    void OnHostDpiChanged(UINT before, UINT dpi);

    // Its dialog keys (Escape hides it) for a message about to be dispatched.
    virtual bool PreTranslateMessage(MSG& msg);

protected:
    // Derived windows pass on what they do not handle.
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
    void OnOK() override {}
    void OnCancel() override { RequestHide(); }
    void RequestHide();

private:
    bool OnPlaceCommand(UINT id);
    void ShowPlaceMenu(POINT screen) const;
    // Docked, only the edge towards the editor sizes the window.
    bool HitTestDocked(POINT screen, INT_PTR& result) const;
    // The size across `side` it takes when docked there.
    int DockedExtent(DockSide side) const;
    void Relayout();

    UINT m_viewCommand;
    HWND m_owner = nullptr;
    CAppWindow* m_host = nullptr;
    ToolWindowPlace m_place;
    // The floating placement, kept while it is docked.
    WINDOWPLACEMENT m_floating = {};
    UINT m_floatingDpi = 0;
    // The layout is placing the window: a size it gives is not the user's.
    bool m_placing = false;
};
