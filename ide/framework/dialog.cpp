#include "ide/framework/dialog.h"

#include "ide/framework/dpi.h"
#include "ide/framework/resources.h"
#include "ide/framework/window_guard.h"

CDialog::CDialog(UINT templateId) : m_templateId(templateId) {}

// An extended template (DLGTEMPLATEEX) with no menu, the dialog class, the caption and the
// font, and no items.
CDialog::CDialog(const std::wstring& caption, SIZE units, DWORD style, DWORD extendedStyle) {
    std::vector<WORD>& t = m_template;
    auto dword = [&t](DWORD value) {
        t.push_back(LOWORD(value));
        t.push_back(HIWORD(value));
    };
    auto text = [&t](const std::wstring& value) {
        t.insert(t.end(), value.begin(), value.end());
        t.push_back(0);
    };
    t = {1, 0xFFFF};  // version and signature
    dword(0);         // help id
    dword(extendedStyle);
    dword(style | DS_SHELLFONT);
    t.insert(t.end(), {0, 0, 0, static_cast<WORD>(units.cx), static_cast<WORD>(units.cy), 0, 0});
    text(caption);
    t.insert(t.end(), {8, FW_NORMAL, MAKEWORD(FALSE, DEFAULT_CHARSET)});
    text(L"MS Shell Dlg");
}

CDialog::~CDialog() {
    // Destroying the window sends WM_NCDESTROY through DialogProc, which clears m_hwnd and m_font,
    // so the font is not deleted twice. The derived part is already gone here, so its overrides
    // don't see these messages.
    if (m_hwnd != nullptr && !m_modal) DestroyWindow(m_hwnd);
    if (m_font != nullptr) DeleteObject(m_font);
}

bool CDialog::Create(HWND owner) {
    m_modal = false;
    LPARAM self = reinterpret_cast<LPARAM>(this);
    if (!m_template.empty())
        return CreateDialogIndirectParamW(ResourceInstance(), reinterpret_cast<LPCDLGTEMPLATEW>(m_template.data()),
                                          owner, &CDialog::DialogProc, self) != nullptr;
    return CreateDialogParamW(ResourceInstance(), MAKEINTRESOURCEW(m_templateId), owner, &CDialog::DialogProc,
                              self) != nullptr;
}

INT_PTR CDialog::DoModal(HWND owner) {
    m_modal = true;
    LPARAM self = reinterpret_cast<LPARAM>(this);
    INT_PTR result = !m_template.empty()
                         ? DialogBoxIndirectParamW(ResourceInstance(),
                                                   reinterpret_cast<LPCDLGTEMPLATEW>(m_template.data()), owner,
                                                   &CDialog::DialogProc, self)
                         : DialogBoxParamW(ResourceInstance(), MAKEINTRESOURCEW(m_templateId), owner,
                                           &CDialog::DialogProc, self);
    m_modal = false;
    return result;
}

bool CDialog::PreTranslateMessage(MSG& msg) {
    if (m_hwnd == nullptr || m_modal) return false;
    if (msg.hwnd != m_hwnd && !IsChild(m_hwnd, msg.hwnd)) return false;
    return IsDialogMessageW(m_hwnd, &msg) != FALSE;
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
        SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<CDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    }
    if (self == nullptr) return FALSE;
    INT_PTR result = GuardedDispatch(hwnd, [&] { return self->HandleMessage(message, wParam, lParam); }, FALSE);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        ForgetDpiChange(hwnd);
        self->m_hwnd = nullptr;
        if (self->m_font != nullptr) DeleteObject(self->m_font);
        self->m_font = nullptr;
    }
    return result;
}

INT_PTR CDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR result = 0;
    if (message == WM_INITDIALOG) {
        DisableSystemDialogScaling(m_hwnd);
        return OnInitDialog() ? TRUE : FALSE;
    }
    if (message == WM_DPICHANGED) {
        HandleDpiChanged(wParam, *reinterpret_cast<const RECT*>(lParam));
        SetWindowLongPtrW(m_hwnd, DWLP_MSGRESULT, 0);
        return TRUE;
    }
    if (message == WM_GETFONT && m_font != nullptr) {
        SetWindowLongPtrW(m_hwnd, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(m_font));
        return TRUE;
    }
    if (OnMessage(message, wParam, lParam, result)) {
        SetWindowLongPtrW(m_hwnd, DWLP_MSGRESULT, result);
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

void CDialog::HandleDpiChanged(WPARAM wParam, const RECT& suggested) {
    UINT before = TakeDpiChange(m_hwnd, wParam);
    UINT dpi = WindowDpi(m_hwnd);
    if (dpi != before) ScaleContents(before, dpi);
    SetWindowPos(m_hwnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(m_hwnd, nullptr, TRUE);
}

// Every control keeps its place in proportion and, where it had the dialog's font, takes
// the new one.
void CDialog::ScaleContents(UINT before, UINT dpi) {
    HFONT old = reinterpret_cast<HFONT>(SendMessageW(m_hwnd, WM_GETFONT, 0, 0));
    HFONT font = CreateFontForDpi(old, before, dpi);
    auto scale = [&](LONG value) { return ScaleBetweenDpis(value, before, dpi); };
    for (HWND child = GetWindow(m_hwnd, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT box;
        GetWindowRect(child, &box);
        MapWindowPoints(nullptr, m_hwnd, reinterpret_cast<POINT*>(&box), 2);
        SetWindowPos(child, nullptr, scale(box.left), scale(box.top), scale(box.right) - scale(box.left),
                     scale(box.bottom) - scale(box.top), SWP_NOZORDER | SWP_NOACTIVATE);
        if (font != nullptr && reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)) == old)
            SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    if (font != nullptr) {
        if (m_font != nullptr) DeleteObject(m_font);
        m_font = font;
    }
    OnDpiChanged(before, dpi);
}
