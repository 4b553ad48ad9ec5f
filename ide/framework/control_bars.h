// The main window's bars over the common controls: a toolbar loaded from a toolbar layout
// resource and its bitmaps, a rebar holding it, and a status bar whose panes are a
// stretching message pane and indicators sized to their texts. Each bar takes on its
// window's DPI when made and again when told.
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
    // Reads the layout resource `id` (RT_TOOLBAR_LAYOUT) and adds its buttons: button i
    // shows image i of the image set for the window's DPI (ArtSizeForDpi), whose magenta
    // pixels are transparent.
    bool LoadToolBar(UINT id);
    // Shows the image set for the window's DPI, with the buttons and gaps sized to it;
    // the buttons keep their states.
    bool UpdateDpi();
    HWND GetSafeHwnd() const { return m_hwnd; }
    int GetButtonCount() const;
    UINT GetItemId(int index) const;  // 0 for a separator
    SIZE GetIdealSize() const;
    SIZE GetButtonSize() const;
    int GetImageSize() const { return m_imageSize; }
    // The window that receives the toolbar's commands and notifications.
    void SetOwner(HWND owner);

private:
    struct ImageSet {
        int side;
        UINT bitmap;
    };

    HWND m_hwnd = nullptr;
    HIMAGELIST m_images = nullptr;
    int m_imageSize = 0;
    std::vector<ImageSet> m_imageSets;
    std::vector<UINT> m_items;
};

class CReBar {
public:
    bool Create(HWND parent, DWORD style, UINT id);
    // Adds `child` as a band sized to `size`.
    bool AddBar(HWND child, SIZE size, UINT bandStyle);
    // Gives the band of `child` a new size, after the child changed its own.
    bool SetBarSize(HWND child, SIZE size);
    HWND GetSafeHwnd() const { return m_hwnd; }

private:
    HWND m_hwnd = nullptr;
};

class CStatusBar {
public:
    CStatusBar() = default;
    ~CStatusBar();
    CStatusBar(const CStatusBar&) = delete;
    CStatusBar& operator=(const CStatusBar&) = delete;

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
    // Takes the system's status bar font at the window's DPI and measures the panes again.
    void UpdateDpi();
    // Shows CAP, NUM and SCRL while their keys are locked.
    void UpdateKeyIndicators();

private:
    void MeasurePanes();

    HWND m_hwnd = nullptr;
    HFONT m_font = nullptr;
    std::vector<UINT> m_ids;
    std::vector<int> m_widths;
};
