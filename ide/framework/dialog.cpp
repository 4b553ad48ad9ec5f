#include "ide/framework/dialog.h"

#include "ide/framework/resources.h"
#include "ide/framework/window_guard.h"

CDialog::CDialog(UINT templateId) : m_templateId(templateId) {}

CDialog::~CDialog() {
    if (m_hwnd != nullptr && !m_modal) DestroyWindow(m_hwnd);
}

bool CDialog::Create(HWND owner) {
    m_modal = false;
    return CreateDialogParamA(ResourceInstance(), MAKEINTRESOURCEA(m_templateId), owner, &CDialog::DialogProc,
                              reinterpret_cast<LPARAM>(this)) != nullptr;
}

INT_PTR CDialog::DoModal(HWND owner) {
    m_modal = true;
    INT_PTR result = DialogBoxParamA(ResourceInstance(), MAKEINTRESOURCEA(m_templateId), owner, &CDialog::DialogProc,
                                     reinterpret_cast<LPARAM>(this));
    m_modal = false;
    return result;
}

bool CDialog::PreTranslateMessage(MSG& msg) {
    if (m_hwnd == nullptr || m_modal) return false;
    if (msg.hwnd != m_hwnd && !IsChild(m_hwnd, msg.hwnd)) return false;
    return IsDialogMessageA(m_hwnd, &msg) != FALSE;
}

void CDialog::EndDialog(INT_PTR result) {
    if (m_modal)
        ::EndDialog(m_hwnd, result);
    else
        ShowWindow(m_hwnd, SW_HIDE);
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CDialog* self = nullptr;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<CDialog*>(lParam);
        self->m_hwnd = hwnd;
        SetWindowLongPtrA(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<CDialog*>(GetWindowLongPtrA(hwnd, DWLP_USER));
    }
    if (self == nullptr) return FALSE;
    INT_PTR result = GuardedDispatch(hwnd, [&] { return self->HandleMessage(message, wParam, lParam); }, FALSE);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, DWLP_USER, 0);
        self->m_hwnd = nullptr;
    }
    return result;
}

INT_PTR CDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR result = 0;
    if (message == WM_INITDIALOG) return OnInitDialog() ? TRUE : FALSE;
    if (OnMessage(message, wParam, lParam, result)) {
        SetWindowLongPtrA(m_hwnd, DWLP_MSGRESULT, result);
        return TRUE;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == 0) {
        if (LOWORD(wParam) == IDOK) {
            OnOK();
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            OnCancel();
            return TRUE;
        }
    }
    return FALSE;
}
