#include "platform/edit_clipboard.h"

#include <cstring>
#include <string>

namespace {

// The control's own procedure and the clipboard's owner, kept on the control: the prompt's
// field keeps its own procedure in GWLP_USERDATA. The control is a Unicode window, and so
// is its procedure here: an ANSI one would have its characters converted on the way.
const wchar_t kPreviousProc[] = L"TorvaleEditProc";
const wchar_t kOwner[] = L"TorvaleClipboardOwner";

std::wstring Selection(HWND edit) {
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    int length = GetWindowTextLengthW(edit);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(edit, &text[0], length + 1)));
    if (end > text.size()) end = static_cast<DWORD>(text.size());
    return start < end ? text.substr(start, end - start) : std::wstring();
}

// True when the selection is on the clipboard.
bool CopySelection(HWND edit) {
    if (GetWindowLongPtrW(edit, GWL_STYLE) & ES_PASSWORD) return false;
    std::wstring text = Selection(edit);
    if (text.empty()) return false;
    size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr) return false;
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    if (!OpenClipboard(static_cast<HWND>(GetPropW(edit, kOwner)))) {
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    bool placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    if (!placed) GlobalFree(memory);
    CloseClipboard();
    return placed;
}

LRESULT CALLBACK CopyingEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC previous = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kPreviousProc));
    switch (message) {
        case WM_COPY: CopySelection(hwnd); return 0;
        case WM_CUT:
            // As the control cuts: what went to the clipboard leaves the text.
            if (!(GetWindowLongPtrW(hwnd, GWL_STYLE) & ES_READONLY) && CopySelection(hwnd))
                SendMessageW(hwnd, WM_CLEAR, 0, 0);
            return 0;
        case WM_KEYDOWN: {
            // The control's own keys for copy and cut, which it would serve without a message.
            bool control = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
            if (wParam == VK_INSERT && control && !shift) return SendMessageW(hwnd, WM_COPY, 0, 0);
            if (wParam == VK_DELETE && shift && !control && !Selection(hwnd).empty())
                return SendMessageW(hwnd, WM_CUT, 0, 0);
            break;
        }
        case WM_NCDESTROY:
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
            RemovePropW(hwnd, kPreviousProc);
            RemovePropW(hwnd, kOwner);
            break;
    }
    return CallWindowProcW(previous, hwnd, message, wParam, lParam);
}

}  // namespace

void CopyUnderOwner(HWND edit, HWND owner) {
    if (edit == nullptr || owner == nullptr) return;
    SetPropW(edit, kOwner, owner);
    SetPropW(edit, kPreviousProc, reinterpret_cast<HANDLE>(GetWindowLongPtrW(edit, GWLP_WNDPROC)));
    SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CopyingEditProc));
}
