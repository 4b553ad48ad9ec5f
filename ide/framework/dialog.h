// Dialogs from templates in the program's resources, modal or modeless. Derived
// classes handle the messages they care about; OK and Cancel end a modal dialog and
// hide a modeless one.
#pragma once

#include <windows.h>

class CDialog {
public:
    explicit CDialog(UINT templateId);
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Creates the dialog modeless, owned by `owner` (which may be null).
    bool Create(HWND owner);
    // Shows the dialog modally and returns the value it ended with (-1 on failure).
    INT_PTR DoModal(HWND owner);
    HWND GetSafeHwnd() const { return m_hwnd; }
    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hwnd, id); }
    // Gives a modeless dialog its keyboard handling for a message about to be dispatched.
    bool PreTranslateMessage(MSG& msg);

protected:
    // True lets the system give the focus to the first control.
    virtual bool OnInitDialog() { return true; }
    // True when the message was handled; `result` is then its answer.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) { return false; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    void EndDialog(INT_PTR result);

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    UINT m_templateId;
    HWND m_hwnd = nullptr;
    bool m_modal = false;
};
