// Dialogs from templates in the program's resources, or plain ones made without (a caption,
// a size and styles, and the controls the derived class makes), modal or modeless. Derived
// classes handle the messages they care about; OK and Cancel end a modal dialog and
// hide a modeless one. Shown at another DPI (WM_DPICHANGED), a dialog scales its font and
// its controls, then takes the rectangle the system suggests.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CDialog {
public:
    explicit CDialog(UINT templateId);
    // A dialog of `units` (dialog units) in the shell's dialog font, without controls.
    CDialog(const std::wstring& caption, SIZE units, DWORD style, DWORD extendedStyle);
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
    // The dialog is now shown at `dpi` instead of `before`, its font and controls scaled;
    // derived dialogs scale what they made or measured themselves. The dialog takes its new
    // rectangle afterwards.
    virtual void OnDpiChanged(UINT before, UINT dpi) {}
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    void EndDialog(INT_PTR result);
    // Scales the controls and the dialog's font from `before` to `dpi`, then OnDpiChanged.
    void ScaleContents(UINT before, UINT dpi);

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void HandleDpiChanged(WPARAM wParam, const RECT& suggested);

    UINT m_templateId = 0;
    // The template of a plain dialog, built in memory; empty for one from the resources.
    std::vector<WORD> m_template;
    HWND m_hwnd = nullptr;
    // The font made for the dialog's first change of DPI and those after it; the dialog
    // manager keeps the one of the template.
    HFONT m_font = nullptr;
    bool m_modal = false;
};
