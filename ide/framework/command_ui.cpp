#include "ide/framework/command_ui.h"

#include <commctrl.h>

CCmdUI::CCmdUI(UINT id, HMENU menu, UINT position, HWND toolbar)
    : m_id(id), m_menu(menu), m_position(position), m_toolbar(toolbar) {}

CCmdUI CCmdUI::ForMenuItem(UINT id, HMENU menu, UINT position) { return CCmdUI(id, menu, position, nullptr); }

CCmdUI CCmdUI::ForToolButton(UINT id, HWND toolbar) { return CCmdUI(id, nullptr, 0, toolbar); }

// With both handles null, Enable only records the state for IsEnabled, and SetCheck has no effect.
CCmdUI CCmdUI::ForQuery(UINT id) { return CCmdUI(id, nullptr, 0, nullptr); }

void CCmdUI::Enable(bool enabled) {
    m_enabled = enabled;
    if (m_menu != nullptr) {
        EnableMenuItem(m_menu, m_position, MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
    } else if (m_toolbar != nullptr) {
        // Only a change is sent, so idle updates do not make the buttons flicker.
        bool now = SendMessageW(m_toolbar, TB_ISBUTTONENABLED, m_id, 0) != 0;
        if (now != enabled) SendMessageW(m_toolbar, TB_ENABLEBUTTON, m_id, MAKELPARAM(enabled, 0));
    }
}

void CCmdUI::SetCheck(bool checked) {
    if (m_menu != nullptr) {
        CheckMenuItem(m_menu, m_position, MF_BYPOSITION | (checked ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_toolbar != nullptr) {
        bool now = SendMessageW(m_toolbar, TB_ISBUTTONCHECKED, m_id, 0) != 0;
        if (now != checked) SendMessageW(m_toolbar, TB_CHECKBUTTON, m_id, MAKELPARAM(checked, 0));
    }
}
