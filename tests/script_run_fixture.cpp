#include "tests/script_run_fixture.h"

#include <winternl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "paint/paint.h"
#include "core/script_stack.h"
#include "windows/script_windows.h"
#include "windows/window_events.h"

namespace {

const char kViewClass[] = "TorvaleTestRunFrame";
// A window procedure is a plain function without access to the fixture, so it finds the controller
// here. Null outside SetUp and TearDown; only one fixture can be live at a time.
CRunController* g_controller = nullptr;

LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (g_controller != nullptr && g_controller->HandleMessage(message, wParam, lParam, &result)) return result;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Takes no index, so the window must be the first argument; Above removes its first window to read
// the second.
HWND HandleOf(lua_State* L) { return CheckWindowObject(L, kKindAny); }

// Arguments are w, message, wParam and lParam, the last two 0 when left out. A posted message has
// no result yet, so post returns nothing.
int Deliver(lua_State* L, bool send) {
    HWND hwnd = HandleOf(L);
    WPARAM wParam = static_cast<WPARAM>(luaL_optnumber(L, 3, 0));
    LPARAM lParam = static_cast<LPARAM>(luaL_optnumber(L, 4, 0));
    UINT message = static_cast<UINT>(luaL_checkinteger(L, 2));
    if (!send) {
        PostMessageW(hwnd, message, wParam, lParam);
        return 0;
    }
    LRESULT result = SendMessageW(hwnd, message, wParam, lParam);
    // Comes after SendMessageW has returned, so a pending error is raised from this function and
    // not from within a window procedure.
    RaisePendingWindowError(L);
    lua_pushnumber(L, static_cast<lua_Number>(result));
    return 1;
}

int Post(lua_State* L) { return Deliver(L, false); }
int Send(lua_State* L) { return Deliver(L, true); }

int Units(lua_State* L) {
    HWND hwnd = HandleOf(L);
    // The reported length can exceed the real one and leaves out the terminator, hence the extra
    // unit and the cut to what was copied. An empty title gives a buffer of 1, then an empty
    // string.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, &text[0], static_cast<int>(text.size()))));
    lua_pushstring(L, HexUnits(text).c_str());
    return 1;
}

// Windows before 10 (version 1607) have no DPI per window; the test runs where they do.
int WindowDpi(lua_State* L) {
    HWND hwnd = HandleOf(L);
    using DpiForWindow = UINT(WINAPI*)(HWND);
    // Looked up at run time: a direct import would keep the whole test program from loading on a
    // Windows without this function. The script gets -1 there.
    auto dpi = reinterpret_cast<DpiForWindow>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
    lua_pushinteger(L, dpi != nullptr ? static_cast<lua_Integer>(dpi(hwnd)) : -1);
    return 1;
}

// screensize(w): the width and height of w's client area in the screen's pixels.
int ScreenSize(lua_State* L) {
    RECT client = {};
    GetClientRect(HandleOf(L), &client);
    lua_pushinteger(L, client.right);
    lua_pushinteger(L, client.bottom);
    return 2;
}

// at(w, x, y): the position word pair of a mouse message at the point (x, y) of w, given
// in the script's pixels.
int At(lua_State* L) {
    const PixelScale scale = WindowScale(L, HandleOf(L));
    int x = scale.ToDevice(static_cast<int>(luaL_checkinteger(L, 2)));
    int y = scale.ToDevice(static_cast<int>(luaL_checkinteger(L, 3)));
    lua_pushnumber(L, static_cast<lua_Number>(static_cast<DWORD>(MAKELPARAM(x, y))));
    return 1;
}

// For messages such as WM_SIZING, whose lParam points to a rectangle the receiver may change. The
// send is synchronous, so r outlives its use and the four results are the receiver's edits.
int SendRect(lua_State* L) {
    HWND hwnd = HandleOf(L);
    UINT message = static_cast<UINT>(luaL_checkinteger(L, 2));
    WPARAM edge = static_cast<WPARAM>(luaL_checkinteger(L, 3));
    RECT r = {static_cast<LONG>(luaL_checkinteger(L, 4)), static_cast<LONG>(luaL_checkinteger(L, 5)),
              static_cast<LONG>(luaL_checkinteger(L, 6)), static_cast<LONG>(luaL_checkinteger(L, 7))};
    SendMessageA(hwnd, message, edge, reinterpret_cast<LPARAM>(&r));
    lua_pushinteger(L, r.left);
    lua_pushinteger(L, r.top);
    lua_pushinteger(L, r.right);
    lua_pushinteger(L, r.bottom);
    return 4;
}

int Style(lua_State* L) {
    HWND hwnd = HandleOf(L);
    // Through DWORD, since GetWindowLongA returns a signed value: WS_POPUP (0x80000000) would
    // otherwise reach Lua as -2147483648 instead of 2147483648.
    lua_pushnumber(L, static_cast<lua_Number>(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE))));
    lua_pushnumber(L, static_cast<lua_Number>(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE))));
    return 2;
}

// The handle of the control table at `index`, or null for anything else (a menu).
HWND ControlOf(lua_State* L, int index) {
    CScriptStack e(L);
    for (unsigned kind : {kKindButton, kKindEdit, kKindStatic}) {
        if (void* native = e.TestTableHandle(index, ScriptWindows(L).TypeId(kind)))
            return static_cast<HWND>(native);
    }
    return nullptr;
}

// command(w, control, code): sends the WM_COMMAND that `control` would send to w with
// that notification code; a control of nil is a menu command.
int Command(lua_State* L) {
    HWND hwnd = HandleOf(L);
    HWND control = ControlOf(L, 2);
    // The notification code goes in the high word and the identifier stays 0: code 0x300 gives
    // 0x03000000.
    WPARAM wParam = MAKEWPARAM(0, static_cast<WORD>(luaL_checkinteger(L, 3)));
    LRESULT result = SendMessageA(hwnd, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(control));
    RaisePendingWindowError(L);
    lua_pushnumber(L, static_cast<lua_Number>(result));
    return 1;
}

// pixel(w, x, y): the colour of w's client area at a point in the script's pixels, as
// "rrggbb": that of the first screen pixel the point covers.
int Pixel(lua_State* L) {
    HWND hwnd = HandleOf(L);
    const PixelScale scale = WindowScale(L, hwnd);
    int x = scale.ToDevice(static_cast<int>(luaL_checkinteger(L, 2)));
    int y = scale.ToDevice(static_cast<int>(luaL_checkinteger(L, 3)));
    HDC dc = GetDC(hwnd);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    lua_pushstring(L, text);
    return 1;
}

// The process's GDI objects. Wine answers GetGuiResources with 0, so there the objects
// are counted in the shared handle table the process environment block points to.
int GdiObjectCount() {
    DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (count != 0) return static_cast<int>(count);
    // Read straight from memory, so field order and sizes must stay as they are: 24 bytes an
    // entry. Only type is used; the rest keep it at its offset.
    struct HandleEntry {
        uint64_t object;
        uint32_t owner;
        uint16_t unique;
        uint8_t type;
        uint8_t flags;
        uint64_t user;
    };
    using QueryProcess = NTSTATUS(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    auto query = reinterpret_cast<QueryProcess>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION basic = {};
    if (query == nullptr || query(GetCurrentProcess(), ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0)
        return -1;
    const char* peb = reinterpret_cast<const char*>(basic.PebBaseAddress);
    // The pointer to the table lies at a different offset in 64-bit and 32-bit processes.
    const HandleEntry* table = *reinterpret_cast<HandleEntry* const*>(peb + (sizeof(void*) == 8 ? 0xF8 : 0x94));
    if (table == nullptr) return -1;
    int live = 0;
    // A slot counts as live when its type is not zero, whoever its owner is.
    for (int i = 0; i < 0x10000; ++i) live += table[i].type != 0 ? 1 : 0;
    return live;
}

int GdiCount(lua_State* L) {
    lua_pushinteger(L, GdiObjectCount());
    return 1;
}

// dcstate(p): the selected font, text colour, background colour and mode and text
// alignment of a paint object's device context as one text, its current position as a
// second, and its selected pen and brush as a third.
int DcState(lua_State* L) {
    CScriptStack e(L);
    HDC dc = GetPaintDC(e, 1);
    if (dc == nullptr) return luaL_argerror(L, 1, "expecting a live paint object");
    char state[160];
    std::snprintf(state, sizeof state, "%p %06lx %06lx %d %u", GetCurrentObject(dc, OBJ_FONT),
                  static_cast<unsigned long>(GetTextColor(dc)), static_cast<unsigned long>(GetBkColor(dc)),
                  GetBkMode(dc), GetTextAlign(dc));
    POINT at;
    GetCurrentPositionEx(dc, &at);
    char tools[40];
    std::snprintf(tools, sizeof tools, "%p %p", GetCurrentObject(dc, OBJ_PEN), GetCurrentObject(dc, OBJ_BRUSH));
    lua_pushstring(L, state);
    lua_pushfstring(L, "%d,%d", static_cast<int>(at.x), static_cast<int>(at.y));
    lua_pushstring(L, tools);
    return 3;
}

// Kept so that the next refusewindows call can remove the hook; null while windows may be created.
HHOOK g_refusal = nullptr;

LRESULT CALLBACK RefuseCreation(int code, WPARAM wParam, LPARAM lParam) {
    // A nonzero answer to HCBT_CREATEWND makes the creation fail, and the creating call returns
    // null.
    if (code == HCBT_CREATEWND) return 1;
    return CallNextHookEx(g_refusal, code, wParam, lParam);
}

// refusewindows(on): while on, the platform refuses every window this thread creates.
int RefuseWindows(lua_State* L) {
    // The old hook goes first, so turning refusal on twice still leaves one hook, and a single
    // call turns it off.
    if (g_refusal != nullptr) UnhookWindowsHookEx(g_refusal);
    g_refusal = lua_toboolean(L, 1) ? SetWindowsHookExA(WH_CBT, RefuseCreation, nullptr, GetCurrentThreadId())
                                    : nullptr;
    return 0;
}

// Waits until the pointer is seen where it was put, three looks in a row: under Wine the
// move can take a moment to show in GetCursorPos, and events of earlier moves can come in
// late and put the pointer back, when it is put there again.
// cursor(x, y) puts it at a point of the screen, in its pixels; cursor(w, x, y) at a point
// of w's client area, in the script's pixels.
int Cursor(lua_State* L) {
    POINT wanted;
    if (lua_istable(L, 1)) {
        HWND hwnd = HandleOf(L);
        const PixelScale scale = WindowScale(L, hwnd);
        wanted = {scale.ToDevice(static_cast<int>(luaL_checkinteger(L, 2))),
                  scale.ToDevice(static_cast<int>(luaL_checkinteger(L, 3)))};
        ClientToScreen(hwnd, &wanted);
    } else {
        wanted = {static_cast<LONG>(luaL_checkinteger(L, 1)), static_cast<LONG>(luaL_checkinteger(L, 2))};
    }
    SetCursorPos(wanted.x, wanted.y);
    for (int i = 0, steady = 0; i < 200 && steady < 3; ++i) {
        // The events waiting for this thread are taken in (nothing is dispatched) before
        // each look.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
        POINT now;
        GetCursorPos(&now);
        if (now.x == wanted.x && now.y == wanted.y) {
            ++steady;
        } else {
            steady = 0;
            SetCursorPos(wanted.x, wanted.y);
        }
        Sleep(5);
    }
    return 0;
}

// keystate(key, down) injects real input, so the key stays down for the system until a second call
// releases it.
int KeyState(lua_State* L) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = static_cast<WORD>(luaL_checkinteger(L, 1));
    input.ki.dwFlags = lua_toboolean(L, 2) ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof input);
    return 0;
}

// The key's state as the script's thread last took it from its queue (GetKeyState),
// which an input message would have brought; GetAsyncKeyState is left alone.
int ThreadKey(lua_State* L) {
    BYTE keys[256];
    GetKeyboardState(keys);
    // SetKeyboardState replaces all 256 keys, so the table is read first and one entry changed.
    // The high bit means down; the mask keeps the index inside the array.
    keys[luaL_checkinteger(L, 1) & 0xFF] = lua_toboolean(L, 2) ? 0x80 : 0;
    SetKeyboardState(keys);
    return 0;
}

// Returns the work area's right and bottom edges, which are coordinates and not sizes, then the
// height of a caption button plus the frame.
int Metrics(lua_State* L) {
    RECT area;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    lua_pushinteger(L, area.right);
    lua_pushinteger(L, area.bottom);
    lua_pushinteger(L, GetSystemMetrics(SM_CYSIZE) + GetSystemMetrics(SM_CYFRAME));
    return 3;
}

int Lower(lua_State* L) {
    SetWindowPos(HandleOf(L), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return 0;
}

// above(a, b): b is among the windows below a in the Z order.
int Above(lua_State* L) {
    HWND a = HandleOf(L);
    lua_remove(L, 1);
    HWND b = HandleOf(L);
    // The walk starts at a itself, so above(a, a) is true. With the order a, x, b it stops at b;
    // from b it never meets a and ends at null, giving false.
    HWND below = a;
    while (below != nullptr && below != b) below = GetWindow(below, GW_HWNDNEXT);
    lua_pushboolean(L, below == b);
    return 1;
}

int Activate(lua_State* L) {
    HWND hwnd = HandleOf(L);
    SetActiveWindow(hwnd);
    // Focus is set second because the default handling of activation can move it to the activated
    // window. Both calls run window handlers, which may leave an error pending.
    SetFocus(hwnd);
    RaisePendingWindowError(L);
    return 0;
}

int SendPair(lua_State* L) {
    HWND hwnd = HandleOf(L);
    // Arguments 2 to 4 are the first message and 5 to 7 the second. Both are sent before any
    // pending error is raised, so the second arrives with the first one's error still waiting.
    for (int first = 2; first <= 5; first += 3)
        SendMessageA(hwnd, static_cast<UINT>(luaL_checkinteger(L, first)),
                     static_cast<WPARAM>(luaL_checknumber(L, first + 1)),
                     static_cast<LPARAM>(luaL_checknumber(L, first + 2)));
    RaisePendingWindowError(L);
    return 0;
}

// A thread takes a single pointer, so the message travels in this. It lives on SendFromThread's
// stack, which waits for the thread to end.
struct NotifyCall {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

DWORD WINAPI NotifyFromThread(LPVOID parameter) {
    const NotifyCall& c = *static_cast<const NotifyCall*>(parameter);
    // Returns without waiting for a window of another thread. SendMessageA would deadlock when the
    // window belongs to the thread blocked in SendFromThread's wait.
    SendNotifyMessageA(c.hwnd, c.message, c.wParam, c.lParam);
    return 0;
}

int SendFromThread(lua_State* L) {
    NotifyCall call = {HandleOf(L), static_cast<UINT>(luaL_checkinteger(L, 2)),
                       static_cast<WPARAM>(luaL_optnumber(L, 3, 0)), static_cast<LPARAM>(luaL_optnumber(L, 4, 0))};
    HANDLE thread = CreateThread(nullptr, 0, NotifyFromThread, &call, 0, nullptr);
    if (thread == nullptr) return luaL_error(L, "no thread");
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return 0;
}

const luaL_Reg kTestFunctions[] = {
    {"post", Post},          {"send", Send},         {"sendrect", SendRect},
    {"units", Units},        {"windowdpi", WindowDpi},   {"screensize", ScreenSize}, {"at", At},
    {"style", Style},        {"keystate", KeyState}, {"threadkey", ThreadKey}, {"metrics", Metrics},
    {"command", Command},    {"pixel", Pixel},       {"gdicount", GdiCount},
    {"dcstate", DcState},    {"cursor", Cursor},     {"refusewindows", RefuseWindows},
    {"lower", Lower},        {"above", Above},       {"activate", Activate},
    {"sendpair", SendPair},  {"sendfromthread", SendFromThread},
};

void RegisterTestFunctions(CScriptStack& s) { s.RegisterFunctions(kTestFunctions); }

}  // namespace

// Gives four hex digits per UTF-16 unit with blanks between: "aж" is "0061 0436", and a character
// beyond U+FFFF shows as its two surrogates. Empty text gives an empty string.
std::string HexUnits(const std::wstring& text) {
    std::string units;
    for (wchar_t unit : text) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%s%04X", units.empty() ? "" : " ", static_cast<unsigned>(unit));
        units += hex;
    }
    return units;
}

void ScriptRunFixture::SetUp() {
    messageWindow = CreateMessageWindow(kViewClass, ViewProc);
    ASSERT_NE(nullptr, messageWindow);
    g_controller = &controller;
    controller.SetRegistrationHook(RegisterTestFunctions);
    controller.AttachView(messageWindow, nullptr);
}

void ScriptRunFixture::TearDown() {
    controller.DetachView();
    g_controller = nullptr;
    DestroyMessageWindow(messageWindow, kViewClass);
}

// The header is dropped, so expected texts begin with what the script itself shows.
void ScriptRunFixture::AppendText(const std::string& text, Text kind) {
    if (kind != Text::Header) output += text;
}

void ScriptRunFixture::PumpUntilEnded(DWORD timeoutMs) {
    DWORD start = GetTickCount();
    bool halted = false;
    MSG msg;
    while (controller.IsBusy()) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        if (whilePumping) whilePumping();
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms. The halt is asked for once; the loop still goes on until the run has ended.
        if (!halted && GetTickCount() - start > timeoutMs) {
            controller.Halt("User abort.");
            halted = true;
        }
        // Asked again because the messages just dispatched may have ended the run. The 10 ms limit
        // keeps the deadline and whilePumping served when no message comes.
        if (controller.IsBusy()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Clears the last run's text first, so a test can run several scripts. A run halted by the timeout
// still returns what it showed.
std::string ScriptRunFixture::RunScript(const std::string& script, DWORD timeoutMs) {
    output.clear();
    lastReport.clear();
    if (controller.Run(script, "test.lua") != CRunController::StartResult::Started) return "<not started>";
    PumpUntilEnded(timeoutMs);
    return output;
}

std::wstring ScriptRunFixture::ClipboardText(bool* ownedByThisThread) {
    std::wstring text;
    // Ownership is settled before the clipboard is opened, so the flag is set even when opening
    // fails and the text comes back empty.
    HWND owner = GetClipboardOwner();
    *ownedByThisThread = owner != nullptr && GetWindowThreadProcessId(owner, nullptr) == GetCurrentThreadId();
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

void ScriptRunFixture::PutOnClipboard(HWND owner, const std::wstring& text) {
    size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    // SetClipboardData wants movable memory, and once it succeeds the system owns the block, so it
    // is not freed here.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    ASSERT_TRUE(OpenClipboard(owner));
    // Makes `owner` the clipboard's owner and must come before the data is set, which it would
    // otherwise discard.
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

// The prelude is joined to the script with nothing between, so it must end in a blank or line
// feed. An expected "1\n" becomes "1\n\nScript finished.", so a run that ends in an error fails
// too.
void ScriptRunFixture::ExpectPrinted(const std::string& prelude, const ScriptCase& c) {
    std::string out = RunScript(prelude + c.script);
    EXPECT_EQ(std::string(c.expected) + "\nScript finished.", out) << c.name;
}
