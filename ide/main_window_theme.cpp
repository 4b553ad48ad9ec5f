// The main window's theme: View > Dark Theme, and the colours it gives every part.
#include "ide/main_window.h"
#include "ide/window_theme.h"

const ThemePalette& CMainWindow::CurrentTheme() const { return ThemeFor(m_themeChoice, SystemAppsUseLightTheme()); }

void CMainWindow::ApplyTheme() {
    const ThemePalette& theme = CurrentTheme();
    if (&theme == m_shownTheme) return;
    m_shownTheme = &theme;
    m_editorSettings.theme = theme;
    m_editor.ApplyStyles(m_editorSettings);
    ApplyControlTheme(m_editor.GetSafeHwnd(), theme.dark);
    m_output.ApplyTheme(theme);
    if (m_variables.GetSafeHwnd() != nullptr) m_variables.ApplyTheme(theme);
    ApplyTitleBarTheme(m_hwnd, theme.dark);
    RedrawWindow(m_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void CMainWindow::OnViewDarkTheme() {
    m_themeChoice = ToggledTheme(m_themeChoice, SystemAppsUseLightTheme());
    ApplyTheme();
}

void CMainWindow::OnUpdateViewDarkTheme(CCmdUI& ui) { ui.SetCheck(m_shownTheme->dark); }
