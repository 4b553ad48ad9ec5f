// The main frame's settings: applied when the frame is made, gathered when it closes.
#include <Scintilla.h>

#include "ide/framework/dpi.h"
#include "ide/main_frame.h"

void CMainFrame::ApplySettings(const IdeSettings& settings) {
    if (settings.hasFramePlacement) {
        // Placed while still hidden; the app shows the frame maximized when it was left so.
        WINDOWPLACEMENT frame = settings.frame;
        frame.showCmd = SW_HIDE;
        SetPlacementForDpi(m_hwnd, frame, settings.frameDpi);
        m_startMaximized = settings.frame.showCmd == SW_SHOWMAXIMIZED;
    }
    ShowToolBar(settings.toolBar);
    ShowStatusBar(settings.statusBar);
    SendEditor(SCI_SETZOOM, settings.zoom);
    m_recentFiles = settings.recentFiles;
    m_lastFolder = settings.lastFolder;
    SetBreakpointsEnabled(settings.breakpointsEnabled);
    m_memoryLimitMegabytes = settings.memoryLimitMegabytes;
    m_run.Engine().SetMemoryLimit(CScriptEngine::MemoryLimitOf(m_memoryLimitMegabytes));
    UpdateRecentMenu();
}

void CMainFrame::PlaceOutputWindow(const IdeSettings& settings) {
    // The Output window is made hidden and shows once in its place.
    if (settings.hasOutputPlacement) {
        WINDOWPLACEMENT output = settings.output;
        if (output.showCmd != SW_HIDE) output.showCmd = SW_SHOWNOACTIVATE;
        SetPlacementForDpi(m_output.GetSafeHwnd(), output, settings.outputDpi);
    } else {
        ShowWindow(m_output.GetSafeHwnd(), SW_SHOWNOACTIVATE);
    }
}

IdeSettings CMainFrame::CurrentSettings() {
    IdeSettings settings;
    // GetWindowPlacement needs the structure's length set beforehand. If the call fails, the flag
    // stays false and ApplySettings leaves that window's placement alone.
    settings.frame.length = sizeof settings.frame;
    settings.hasFramePlacement = GetWindowPlacement(m_hwnd, &settings.frame) != FALSE;
    settings.frameDpi = WindowDpi(m_hwnd);
    // A frame closed while minimized comes back as it was before.
    if (settings.frame.showCmd != SW_SHOWMAXIMIZED)
        settings.frame.showCmd =
            (settings.frame.flags & WPF_RESTORETOMAXIMIZED) != 0 ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    HWND output = m_output.GetSafeHwnd();
    settings.output.length = sizeof settings.output;
    settings.hasOutputPlacement = GetWindowPlacement(output, &settings.output) != FALSE;
    settings.outputDpi = WindowDpi(output);
    // A window placement tells normal, minimized and maximized apart but does not report a hidden
    // window, so the style bit decides. It is the window's own bit, whatever the state of its
    // parent.
    settings.output.showCmd = (GetWindowLongPtrA(output, GWL_STYLE) & WS_VISIBLE) != 0 ? SW_SHOWNORMAL : SW_HIDE;
    settings.toolBar = IsToolBarShown();
    settings.statusBar = IsStatusBarShown();
    settings.zoom = static_cast<int>(SendEditor(SCI_GETZOOM));
    settings.recentFiles = m_recentFiles;
    settings.breakpointsEnabled = m_breakpointsEnabled;
    settings.lastFolder = m_lastFolder;
    settings.memoryLimitMegabytes = m_memoryLimitMegabytes;
    return settings;
}
