#include "ide/output_bar.h"

#include <algorithm>

#include "ide/output_text.h"
#include "ide/resource.h"

namespace {

const UINT_PTR kFlushTimer = 1;
// The shortest time between two writes into the control; a write that took long
// stretches it to three times its own duration, so writing takes at most a quarter of
// the frame's time however long the text grows.
const DWORD kMinFlushInterval = 100;
const DWORD kFlushIntervalPerCost = 3;

}  // namespace

COutputBar::COutputBar() : CDialog(IDD_OUTPUT), m_flushInterval(kMinFlushInterval) {}

COutputBar::~COutputBar() {
    if (m_font != nullptr) DeleteObject(m_font);
}

bool COutputBar::Create(HWND frame) {
    // Stored before the dialog is created, so RequestHide has a window to send to as soon as
    // messages can arrive.
    m_frame = frame;
    return CDialog::Create(frame);
}

HWND COutputBar::Edit() const { return GetDlgItem(IDC_OUTPUT_TEXT); }

bool COutputBar::OnInitDialog() {
    m_font = CreateFontA(12, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Lucida Console");
    SendMessageA(Edit(), WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
    // Zero lifts the control's limit (32 KB by default) to the largest it can hold.
    SendMessageA(Edit(), EM_SETLIMITTEXT, 0, 0);
    m_lastFlush = GetTickCount() - kMinFlushInterval;
    return true;
}

bool COutputBar::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
    result = 0;
    switch (message) {
        case WM_SIZE:
            MoveWindow(Edit(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            return true;
        case WM_CLOSE: RequestHide(); return true;
        case WM_TIMER:
            if (wParam != kFlushTimer) return false;
            Flush();
            return true;
    }
    return false;
}

void COutputBar::OnCancel() { RequestHide(); }

// The frame hides the window through its View Output command, which keeps the
// command's check mark right.
void COutputBar::RequestHide() { SendMessageA(m_frame, WM_COMMAND, ID_VIEW_OUTPUT, 0); }

void COutputBar::AppendText(const std::string& text) {
    m_pending += ToOutputLineEnds(text);
    DWORD since = GetTickCount() - m_lastFlush;
    if (since >= m_flushInterval) {
        Flush();
    } else if (!m_flushTimerSet && GetSafeHwnd() != nullptr) {
        SetTimer(GetSafeHwnd(), kFlushTimer, m_flushInterval - since, nullptr);
        m_flushTimerSet = true;
    }
}

void COutputBar::Flush() {
    if (m_flushTimerSet) {
        KillTimer(GetSafeHwnd(), kFlushTimer);
        m_flushTimerSet = false;
    }
    HWND edit = Edit();
    if (m_pending.empty() || edit == nullptr) return;
    DWORD start = GetTickCount();
    LRESULT length = SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0);
    SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(length), length);
    SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(m_pending.c_str()));
    SendMessageA(edit, EM_SCROLLCARET, 0, 0);
    SendMessageA(edit, EM_LINESCROLL, 0, 10000);
    m_pending.clear();
    m_lastFlush = GetTickCount();
    m_flushInterval = std::max(kMinFlushInterval, kFlushIntervalPerCost * (m_lastFlush - start));
}

void COutputBar::ClearText() {
    m_pending.clear();
    if (m_flushTimerSet) {
        KillTimer(GetSafeHwnd(), kFlushTimer);
        m_flushTimerSet = false;
    }
    SetWindowTextA(Edit(), "");
}

std::string COutputBar::GetText() {
    Flush();
    HWND edit = Edit();
    int length = GetWindowTextLengthA(edit);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(edit, &text[0], length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}
