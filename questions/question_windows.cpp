#include "questions/question_windows.h"

#include <algorithm>
#include <vector>

#include "core/script_engine.h"
#include "platform/edit_clipboard.h"
#include "platform/gdi_text.h"
#include "platform/thread_dpi.h"
#include "core/script_stack.h"
#include "core/wide_text.h"
#include "windows/script_windows.h"
#include "windows/window_events.h"

namespace {

enum QuestionKind { kPrompt, kAlert, kConfirm };

enum ControlId { kIdIcon = 0, kIdMessage = 1, kIdEdit = 2, kIdOk = 3, kIdCancel = 4, kIdNo = 5 };

const char kDefaultPromptMessage[] = "Please input your data:";

struct ButtonSpec {
    int id;
    const wchar_t* text;
    int offset;  // from the row's left edge
    int width;
    DWORD style;
};

struct KindSpec {
    const wchar_t* className;
    const char* title;
    LPCSTR icon;
    UINT beep;
    int minWidth;
    int rowLeft;  // the button row's left edge, from the middle of the client area
    const char* failure;
    ButtonSpec buttons[3];
    int buttonCount;
};

const KindSpec kKinds[] = {
    {L"TORVALE_SCRIPT_PROMPT", "Prompt", IDI_QUESTION, MB_ICONQUESTION, 200, -90,
     "failed to create prompt window",
     {{kIdOk, L"OK", 0, 85, BS_DEFPUSHBUTTON}, {kIdCancel, L"Cancel", 95, 85, BS_PUSHBUTTON}},
     2},
    {L"TORVALE_SCRIPT_ALERT", "Alert", IDI_ASTERISK, MB_ICONINFORMATION, 105, -43,
     "failed to create alert window", {{kIdOk, L"OK", 0, 85, BS_DEFPUSHBUTTON}}, 1},
    {L"TORVALE_SCRIPT_CONFIRM", "Confirm", IDI_EXCLAMATION, MB_ICONWARNING, 295, -138,
     "failed to create confirm window",
     {{kIdOk, L"Yes", 0, 85, BS_PUSHBUTTON},
      {kIdNo, L"No", 95, 84, BS_PUSHBUTTON},
      {kIdCancel, L"Cancel", 190, 85, BS_PUSHBUTTON}},
     3},
};

const DWORD kQuestionStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
const int kMargin = 10;
const int kButtonHeight = 24;
const int kEditRowHeight = 30;
const int kEditHeight = 20;

// One open question: what it shows and, once closed, what it answers (in UTF-8). It lives
// in the script function's frame; its window holds its address.
struct Question {
    lua_State* L;
    QuestionKind kind;
    std::wstring message;
    HWND hwnd = nullptr;
    HWND edit = nullptr;
    bool cancelled = true;
    bool answer = false;
    std::string text;
    bool closed = false;
};

// The classes' module handle, set while a frame exists.
HINSTANCE g_instance = nullptr;

// Open questions, innermost last. A handler that asks while a question is open stacks
// a second one on top; only the innermost takes input, and the script windows stay
// disabled until the last one closes.
struct QuestionRunState : CRunState::Part {
    std::vector<Question*> open;
};

std::vector<Question*>& OpenQuestions(lua_State* L) {
    return CScriptEngine::FromState(L)->RunState().Get<QuestionRunState>().open;
}

Question* QuestionOf(HWND hwnd) { return reinterpret_cast<Question*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

void SetDefaultFont(HWND control) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GuiFont()), TRUE);
}

HWND CreateControl(HWND parent, DWORD exStyle, const wchar_t* cls, const wchar_t* text, DWORD style, int id, int x,
                   int y, int width, int height) {
    return CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), g_instance, nullptr);
}

// Enter and Escape in the prompt's field answer as OK and Cancel; everything else is the
// edit control's own. A Unicode procedure, so typed characters reach the field unconverted.
LRESULT CALLBACK PromptEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
        PostMessageW(GetParent(hwnd), WM_COMMAND, wParam == VK_RETURN ? kIdOk : kIdCancel, 0);
        return 0;
    }
    WNDPROC previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return CallWindowProcW(previous, hwnd, message, wParam, lParam);
}

// Lays out the controls. Everything the window shows was read from the script before
// the window was created, so nothing here touches Lua.
void OnCreate(QuestionKind kind, HWND hwnd, Question& q) {
    const KindSpec& layout = kKinds[kind];
    q.hwnd = hwnd;
    std::vector<Question*>& open = OpenQuestions(q.L);
    if (open.empty())
        EnableAllWindows(q.L, false);
    else
        EnableWindow(open.back()->hwnd, FALSE);
    open.push_back(&q);

    SIZE text = MeasureTextLines(q.message);
    RECT client;
    GetClientRect(hwnd, &client);
    int cw = client.right - client.left;
    int cxIcon = GetSystemMetrics(SM_CXICON), cyIcon = GetSystemMetrics(SM_CYICON);

    HWND icon = CreateControl(hwnd, 0, L"STATIC", L"", SS_ICON, kIdIcon, kMargin, kMargin, cxIcon, cyIcon);
    SendMessageW(icon, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(LoadIconA(nullptr, layout.icon)));

    // A message shorter than the icon is centred against it and ends level with it.
    int y = kMargin, height = text.cy;
    if (height < cyIcon) {
        y = kMargin + (cyIcon - height) / 2;
        height = cyIcon - y + kMargin;
    }
    int left = cxIcon + 2 * kMargin;
    SetDefaultFont(CreateControl(hwnd, 0, L"STATIC", q.message.c_str(), 0, kIdMessage, left, y, text.cx, height));
    y += height + kMargin;

    if (kind == kPrompt) {
        q.edit = CreateControl(hwnd, WS_EX_CLIENTEDGE, L"EDIT", L"", ES_AUTOHSCROLL, kIdEdit, left, y,
                               cw - cxIcon - 3 * kMargin, kEditHeight);
        SetDefaultFont(q.edit);
        SetWindowLongPtrW(q.edit, GWLP_USERDATA, GetWindowLongPtrW(q.edit, GWLP_WNDPROC));
        SetWindowLongPtrW(q.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PromptEditProc));
        // A script handler may stop in the debugger while the prompt is open.
        CopyUnderOwner(q.edit, static_cast<HWND>(CScriptEngine::FromState(q.L)->GetOwnerWindow()));
        y += kEditRowHeight;
    }

    int rowLeft = cw / 2 + layout.rowLeft;
    for (int i = 0; i < layout.buttonCount; ++i) {
        const ButtonSpec& b = layout.buttons[i];
        SetDefaultFont(CreateControl(hwnd, 0, L"BUTTON", b.text, b.style, b.id, rowLeft + b.offset, y, b.width,
                                     kButtonHeight));
    }
    MessageBeep(layout.beep);
}

void OnDestroy(HWND hwnd, Question& q) {
    q.closed = true;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    std::vector<Question*>& open = OpenQuestions(q.L);
    open.erase(std::remove(open.begin(), open.end(), &q), open.end());
    if (open.empty())
        EnableAllWindows(q.L, true);
    else
        EnableWindow(open.back()->hwnd, TRUE);
}

bool HasButton(QuestionKind kind, int id) {
    const KindSpec& layout = kKinds[kind];
    for (int i = 0; i < layout.buttonCount; ++i)
        if (layout.buttons[i].id == id) return true;
    return false;
}

void OnButton(QuestionKind kind, HWND hwnd, Question& q, int id) {
    if (!HasButton(kind, id)) return;
    if (id == kIdOk && q.edit != nullptr) {
        int length = GetWindowTextLengthW(q.edit);
        std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
        int copied = GetWindowTextW(q.edit, &buffer[0], length + 1);
        buffer.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
        q.text = Utf8FromWide(buffer);
    }
    if (id != kIdCancel) {
        q.cancelled = false;
        q.answer = id == kIdOk;
    }
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
}

// Keys typed to the window itself: an alert closes on Enter, Escape and Space, a
// confirm on Escape only.
void OnChar(QuestionKind kind, HWND hwnd, WPARAM key) {
    bool closes = kind == kAlert ? key == VK_RETURN || key == VK_ESCAPE || key == VK_SPACE
                                 : kind == kConfirm && key == VK_ESCAPE;
    if (closes) PostMessageW(hwnd, WM_CLOSE, 0, 0);
}

LRESULT QuestionWindowProc(QuestionKind kind, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        Question* q = static_cast<Question*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(q));
        OnCreate(kind, hwnd, *q);
        return 0;
    }
    Question* q = QuestionOf(hwnd);
    if (q == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_SETFOCUS:
            if (q->edit != nullptr) SetFocus(q->edit);
            return 0;
        case WM_CHAR: OnChar(kind, hwnd, wParam); return 0;
        case WM_COMMAND:
            if (HIWORD(wParam) == 0) OnButton(kind, hwnd, *q, LOWORD(wParam));
            return 0;
        case WM_DESTROY: OnDestroy(hwnd, *q); return 0;
        default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

template <QuestionKind kind>
LRESULT CALLBACK QuestionClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return QuestionWindowProc(kind, hwnd, message, wParam, lParam);
}

const WNDPROC kClassProcs[] = {QuestionClassProc<kPrompt>, QuestionClassProc<kAlert>, QuestionClassProc<kConfirm>};

// Closes a question that is still open: its destruction records the cancelled answer.
void Close(Question& q) {
    if (!q.closed && q.hwnd != nullptr) DestroyWindow(q.hwnd);
}

// Raises a script window handler's error left by the platform call that has just
// returned, closing the question first so that no window outlives its answer.
void RaiseAfterClosing(lua_State* L, Question& q) {
    if (!HasPendingWindowError(L)) return;
    Close(q);
    RaisePendingWindowError(L);
}

// Sizes the window from its message, centres it over the frame when that is visible
// (else over the desktop) and shows it.
HWND CreateQuestionWindow(CScriptStack& s, const std::string& title, Question& q) {
    const KindSpec& layout = kKinds[q.kind];
    SIZE text = MeasureTextLines(q.message.empty() ? L"X" : q.message);
    int cxIcon = GetSystemMetrics(SM_CXICON), cyIcon = GetSystemMetrics(SM_CYICON);
    int width = std::max<int>(text.cx + cxIcon + 3 * kMargin, layout.minWidth);
    int height = std::max<int>(text.cy, cyIcon) + 54 + (q.kind == kPrompt ? kEditRowHeight : 0);
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    width = std::min(width, static_cast<int>(0.6 * desktop.right));
    height = std::min(height, static_cast<int>(0.9 * desktop.bottom));

    RECT frame = {0, 0, width, height};
    AdjustWindowRect(&frame, kQuestionStyle, FALSE);
    width = frame.right - frame.left;
    height = frame.bottom - frame.top;
    HWND reference = static_cast<HWND>(s.Engine().GetOwnerWindow());
    if (reference == nullptr || !IsWindowVisible(reference)) reference = GetDesktopWindow();
    RECT r;
    GetWindowRect(reference, &r);
    int x = (r.right - r.left - width) / 2 + r.left;
    int y = (r.bottom - r.top - height) / 2 + r.top;

    HWND hwnd = CreateWindowExW(0, layout.className, WideFromUtf8(title).c_str(), kQuestionStyle, x, y, width,
                                height, nullptr, nullptr, g_instance, &q);
    lua_State* L = s.State();
    RaiseAfterClosing(L, q);
    if (hwnd == nullptr) return nullptr;
    ShowTopLevelWindow(hwnd);
    RaiseAfterClosing(L, q);
    UpdateWindow(hwnd);
    RaiseAfterClosing(L, q);
    return hwnd;
}

// Serves every message of the thread until the question is closed. A halt request, a
// quit message (never posted for a question) and a handler error close it as
// cancelled; the error is raised once the window is gone.
void RunQuestionLoop(CScriptStack& s, Question& q) {
    lua_State* L = s.State();
    while (!q.closed) {
        if (s.Engine().IsHaltRequested()) {
            Close(q);
            break;
        }
        MSG msg;
        if (!TakeMessage(L, nullptr, msg)) {
            if (HasPendingWindowError(L)) {
                Close(q);
                break;
            }
            Sleep(10);
            continue;
        }
        if (msg.message == WM_QUIT) {
            Close(q);
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        if (HasPendingWindowError(L)) Close(q);
    }
    RaisePendingWindowError(L);
}

int Ask(lua_State* L, QuestionKind kind) {
    CScriptStack s(L);
    const KindSpec& layout = kKinds[kind];
    Question q;
    q.L = L;
    q.kind = kind;
    q.message = WideFromUtf8(kind == kPrompt ? s.OptString(1, kDefaultPromptMessage) : s.CheckString(1));
    std::string title = s.OptString(2, layout.title);
    // Laid out in 96-DPI pixels that the system scales, whatever pixels the script counts.
    CThreadDpiScope scaled(false);
    if (CreateQuestionWindow(s, title, q) == nullptr) s.RaiseError(layout.failure);
    RunQuestionLoop(s, q);
    if (kind == kAlert) return 0;
    if (q.cancelled)
        s.PushNil();
    else if (kind == kPrompt)
        s.PushString(q.text);
    else
        s.PushBoolean(q.answer);
    return 1;
}

int ScriptPrompt(lua_State* L) { return Ask(L, kPrompt); }

int ScriptAlert(lua_State* L) { return Ask(L, kAlert); }

int ScriptConfirm(lua_State* L) { return Ask(L, kConfirm); }

const luaL_Reg kQuestionFunctions[] = {
    {"prompt", ScriptPrompt},
    {"alert", ScriptAlert},
    {"confirm", ScriptConfirm},
};

}  // namespace

void RegisterQuestionClasses(HINSTANCE instance, HICON icon) {
    g_instance = instance;
    for (int kind = kPrompt; kind <= kConfirm; ++kind) {
        WNDCLASSW wc = {};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = kClassProcs[kind];
        wc.hInstance = instance;
        wc.hIcon = icon;
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kKinds[kind].className;
        RegisterClassW(&wc);
    }
}

void UnregisterQuestionClasses() {
    for (int kind = kConfirm; kind >= kPrompt; --kind) UnregisterClassW(kKinds[kind].className, g_instance);
}

void RegisterQuestionFunctions(CScriptStack& s) {
    s.RegisterFunctions(kQuestionFunctions);
    s.Engine().RunState().Get<QuestionRunState>();
}
