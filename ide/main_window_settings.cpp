// The main window's settings: applied when the window is made (the Output window's once it
// is made, after the window shows), gathered when it closes.
#include <Scintilla.h>

#include "ide/framework/dpi.h"
#include "ide/main_window.h"

void CMainWindow::ApplySettings(const IdeSettings& settings) {
    if (settings.hasFramePlacement) {
        // Placed while still hidden; the app shows the main window maximized when it was left so.
        WINDOWPLACEMENT frame = settings.frame;
        frame.showCmd = SW_HIDE;
        SetPlacementForDpi(m_hwnd, frame, settings.frameDpi);
        m_startMaximized = settings.frame.showCmd == SW_SHOWMAXIMIZED;
    }
    m_variables.SetPlace(settings.variablesDock);
    ShowToolBar(settings.toolBar);
    ShowStatusBar(settings.statusBar);
    SendEditor(SCI_SETZOOM, settings.zoom);
    m_recentFiles = settings.recentFiles;
    m_reopenFiles = settings.openFiles;
    m_reopenShown = settings.shownFile;
    m_lastFolder = settings.lastFolder;
    SetBreakpointsEnabled(settings.breakpointsEnabled);
    m_warningsShown = settings.warnings;
    m_memoryLimitMegabytes = settings.memoryLimitMegabytes;
    m_run.Engine().SetMemoryLimit(CScriptEngine::MemoryLimitOf(m_memoryLimitMegabytes));
    m_themeChoice = settings.theme;
    ApplyTheme();
    UpdateRecentMenu();
}

void CMainWindow::PlaceOutputWindow(const IdeSettings& settings) {
    // The Output window is made hidden and shows once in its place.
    if (settings.hasOutputPlacement) {
        WINDOWPLACEMENT output = settings.output;
        output.showCmd = SW_HIDE;
        m_output.SetFloatingPlacement(output, settings.outputDpi);
    }
    m_output.SetPlace(settings.outputDock);
    m_output.Show(!settings.hasOutputPlacement || settings.output.showCmd != SW_HIDE);
}

IdeSettings CMainWindow::CurrentSettings() {
    IdeSettings settings;
    settings.frame.length = sizeof settings.frame;
    settings.hasFramePlacement = GetWindowPlacement(m_hwnd, &settings.frame) != FALSE;
    settings.frameDpi = WindowDpi(m_hwnd);
    // A frame closed while minimized comes back as it was before.
    if (settings.frame.showCmd != SW_SHOWMAXIMIZED)
        settings.frame.showCmd =
            (settings.frame.flags & WPF_RESTORETOMAXIMIZED) != 0 ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    settings.output = m_output.FloatingPlacement();
    settings.hasOutputPlacement = settings.output.length == sizeof settings.output;
    settings.outputDpi = m_output.FloatingDpi();
    settings.output.showCmd = m_output.IsShown() ? SW_SHOWNORMAL : SW_HIDE;
    settings.outputDock = m_output.Place();
    settings.variablesDock = m_variables.Place();
    settings.toolBar = IsToolBarShown();
    settings.statusBar = IsStatusBarShown();
    settings.zoom = static_cast<int>(SendEditor(SCI_GETZOOM));
    settings.recentFiles = m_recentFiles;
    // Saved scripts come back; an untitled one's changes were saved or given up.
    for (size_t i = 0; i < m_documents.Count() && settings.openFiles.size() < IdeSettings::kOpenFiles; ++i) {
        const CScriptDocument& document = m_documents.At(i);
        if (document.path.empty()) continue;
        if (i <= m_documents.ActiveIndex()) settings.shownFile = settings.openFiles.size();
        settings.openFiles.push_back(document.path);
    }
    settings.breakpointsEnabled = m_breakpointsEnabled;
    settings.warnings = m_warningsShown;
    settings.lastFolder = m_lastFolder;
    settings.memoryLimitMegabytes = m_memoryLimitMegabytes;
    settings.theme = m_themeChoice;
    return settings;
}
