// A main window: its menu and accelerators from the resources, a toolbar in a rebar at
// the top, a status bar at the bottom, its tool windows (CToolWindow) docked to the
// bottom, left or right of what lies between the bars, and a client pane (the child with
// id ID_WINDOW_PANE, the editor) in the rest. The main window routes commands from menus, accelerators
// and toolbar buttons to its derived class, asks it for the enabled and checked state of
// menu items (when a menu opens) and toolbar buttons (when the message queue is empty),
// and shows each command's prompt in the status bar and its tooltip over the toolbar.
// Shown at another DPI (WM_DPICHANGED), it takes the rectangle the system suggests and
// sizes its bars, its icons and, through OnDpiChanged, the derived class's parts anew.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ide/framework/command_ui.h"
#include "ide/framework/control_bars.h"

class CToolWindow;

class CAppWindow {
public:
    CAppWindow() = default;
    virtual ~CAppWindow();
    CAppWindow(const CAppWindow&) = delete;
    CAppWindow& operator=(const CAppWindow&) = delete;

    // Creates the window with menu, accelerators and icon `resourceId` and the string of
    // that id as its title.
    bool LoadWindow(UINT resourceId, DWORD style);
    HWND GetSafeHwnd() const { return m_hwnd; }
    // The main window whose window `window` is; null for any other window.
    static CAppWindow* FromHandle(HWND window);
    // The main window ends the program's message loop when its window is destroyed.
    void SetQuitOnDestroy(bool quit) { m_quitOnDestroy = quit; }

    // Translates the main window's accelerators for a message about to be dispatched to the
    // frame or a window it owns, then gives its tool windows their dialog keys; true when
    // the message was used up.
    virtual bool PreTranslateMessage(MSG& msg);
    // Updates the toolbar buttons and key indicators; run when the queue has emptied.
    virtual void OnIdle();
    void RecalcLayout();
    // Places the bars and the docked tool windows that are shown (those at the bottom take
    // the whole width, then the left and right ones the height above them, each in the order
    // made), and answers the client rectangle left for the editor.
    RECT PlaceDockedWindows();
    // A tool window made for this frame, laid out and given keys until it goes.
    void AddToolWindow(CToolWindow& window);
    void RemoveToolWindow(CToolWindow& window);
    // Shows the prompt of command `id` in the status bar's message pane.
    void ShowCommandPrompt(UINT id);
    // The message pane's text when nothing is pointed at: `message`, or the "Ready" of the
    // resources when that is empty. Shown at once.
    void SetIdleMessage(const std::string& message);
    void ShowIdleMessage();
    // Whether command `id` would be carried out now.
    bool IsCommandEnabled(UINT id);

    // The toolbar (with its rebar) and the status bar, shown or hidden as View does.
    bool IsToolBarShown() const;
    void ShowToolBar(bool show);
    bool IsStatusBarShown() const;
    void ShowStatusBar(bool show);

    CToolBar& GetToolBar() { return m_toolBar; }
    CReBar& GetReBar() { return m_reBar; }
    CStatusBar& GetStatusBar() { return m_statusBar; }

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
    // 0 to go on, -1 to fail the window's creation.
    virtual int OnCreate(const CREATESTRUCTW& create) { return 0; }
    virtual void OnClose();
    virtual void OnDestroy() {}
    virtual void OnSize(UINT type, int width, int height) {}
    // The main window is now shown at `dpi` instead of `before`, and its bars are sized for it;
    // the derived class sizes its own parts. The main window takes its new rectangle afterwards.
    virtual void OnDpiChanged(UINT before, UINT dpi) {}
    // Lays out the client area the bars and the docked tool windows leave, `area`; the
    // main window's own puts its pane (ID_WINDOW_PANE) there.
    virtual void PlaceClient(const RECT& area);
    virtual bool OnCommandId(UINT id) = 0;
    virtual void UpdateCommandUI(CCmdUI& ui) = 0;

    // Commands every frame offers; derived tables point at them.
    void OnAppExit();
    void OnViewToolbar();
    void OnViewStatusBar();
    void OnUpdateViewToolbar(CCmdUI& ui);
    void OnUpdateViewStatusBar(CCmdUI& ui);
    // Gives the main window `width` by `height` pixels at 96 DPI, scaled to its DPI, within the
    // work area of its monitor.
    void SetFirstSize(int width, int height);

    HWND m_hwnd = nullptr;
    CToolBar m_toolBar;
    CReBar m_reBar;
    CStatusBar m_statusBar;

private:
    static LRESULT CALLBACK StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void OnCommand(WPARAM wParam, LPARAM lParam);
    void OnInitMenuPopup(HMENU menu);
    void OnMenuSelect(UINT item, UINT flags, HMENU menu);
    bool OnBarNotify(NMHDR* header, LRESULT& result);
    void HandleDpiChanged(WPARAM wParam, const RECT& suggested);
    // The icons of the main window's resource at the sizes its DPI calls for.
    void UpdateIcons();
    HWND TopBar() const;
    void ShowBar(HWND bar, bool show);

    HACCEL m_accelerators = nullptr;
    UINT m_resourceId = 0;
    HICON m_bigIcon = nullptr;
    HICON m_smallIcon = nullptr;
    std::vector<CToolWindow*> m_toolWindows;
    bool m_quitOnDestroy = false;
    DWORD m_ownedWindowsChecked = 0;
    std::string m_idleMessage;
    std::wstring m_tipTextWide;
};
