// The frame's bars over the common controls: a toolbar loaded from a toolbar layout
// resource and the bitmap of the same id, a rebar holding it, and a status bar whose
// panes are a stretching message pane and indicators sized to their texts.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

class CToolBar {
public:
    CToolBar() = default;
    ~CToolBar();
    CToolBar(const CToolBar&) = delete;
    CToolBar& operator=(const CToolBar&) = delete;

    bool Create(HWND parent, DWORD style, UINT id);
    // Reads the layout resource `id` (RT_TOOLBAR_LAYOUT) and bitmap `id`: button i shows
    // image i of the bitmap, whose magenta pixels are transparent.
    bool LoadToolBar(UINT id);
    HWND GetSafeHwnd() const { return m_hwnd; }
    int GetButtonCount() const;
    UINT GetItemId(int index) const;  // 0 for a separator
    SIZE GetIdealSize() const;
    // The window that receives the toolbar's commands and notifications.
    void SetOwner(HWND owner);

private:
    HWND m_hwnd = nullptr;
    HIMAGELIST m_images = nullptr;
};

class CReBar {
public:
    bool Create(HWND parent, DWORD style, UINT id);
    // Adds `child` as a band sized to `size`.
    bool AddBar(HWND child, SIZE size, UINT bandStyle);
    HWND GetSafeHwnd() const { return m_hwnd; }

private:
    HWND m_hwnd = nullptr;
};

class CStatusBar {
public:
    bool Create(HWND parent, DWORD style, UINT id);
    // One pane per id: ID_SEPARATOR is the stretching message pane, any other id names
    // the string that sizes its pane (the widest text the pane shows).
    bool SetIndicators(const UINT* ids, int count);
    HWND GetSafeHwnd() const { return m_hwnd; }
    int CommandToIndex(UINT id) const;
    void SetPaneText(int index, const std::string& text);
    std::string GetPaneText(int index) const;
    // Places the panes after the bar's width changed.
    void RecalcPanes();
    // Shows CAP, NUM and SCRL while their keys are locked.
    void UpdateKeyIndicators();

private:
    HWND m_hwnd = nullptr;
    std::vector<UINT> m_ids;
    std::vector<int> m_widths;
};
