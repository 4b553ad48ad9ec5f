// The window class and module, window creation and destruction, the registries of live
// windows and controls, and the look-ups from handles to script tables.
#include "windows/script_windows.h"

#include <algorithm>
#include <vector>

#include "core/script_engine.h"
#include "core/script_stack.h"
#include "core/object_model.h"
#include "core/wide_text.h"
#include "windows/window_events.h"
#include "windows/window_functions.h"

// Three records are kept in step for script windows and their controls: the lists in
// WindowRunState, the engine's handle registry, and the Lua tables under window.openwindows.
// WindowCreate parks a new table in the Lua registry, and OnWindowCreate fills and registers it
// while CreateWindowExW is still running; OnWindowDestroy takes a window and its controls out
// again. Handlers run inside platform calls, so their errors stay pending and
// RaisePendingWindowError raises them once the call has returned. TakeMessage and DrainMessages
// stop on such an error without losing a message already taken from the queue.
const wchar_t kScriptWindowClass[] = L"TORVALE_SCRIPT_WINDOW";

namespace {

// The order is shared: KindIndex, typeIds and the bit tested in CheckWindowObject all count
// window, button, edit, static from 0 to 3.
const char* const kKindNames[] = {"window", "button", "edit", "static"};

// The class's module handle, set while a frame exists.
HINSTANCE g_instance = nullptr;

// Gives the position of a kind in typeIds. The controls array has no entry for windows, so its
// users subtract one: a button is typeIds[1] but controls[0]. An unlisted value counts as static.
int KindIndex(unsigned kind) {
    switch (kind) {
        case kKindWindow: return 0;
        case kKindButton: return 1;
        case kKindEdit: return 2;
        default: return 3;
    }
}

const luaL_Reg kWindowFunctions[] = {
    {"window.create", WindowCreate},
    {"window.getcount", WindowGetCount},
    {"window.pumpmessages", WindowPumpMessages},
    {"window.hasmessages", WindowHasMessages},
    {"window.settimer", WindowSetTimer},
    {"window.invalidate", WindowInvalidate},
    {"window.settitle", WindowSetTitle},
    {"window.gettitle", WindowGetTitle},
    {"window.close", WindowClose},
    {"window.destroy", WindowDestroy},
    {"window.setposition", WindowSetPosition},
    {"window.getposition", WindowGetPosition},
    {"window.createbutton", WindowCreateButton},
    {"window.createedit", WindowCreateEdit},
    {"window.createstatic", WindowCreateStatic},
    {"window.enable", WindowEnable},
    {"window.disable", WindowDisable},
    {"window.isenabled", WindowIsEnabled},
    {"window.isvalid", WindowIsValid},
    {"window.usescreenpixels", WindowUseScreenPixels},
    {"window.getscale", WindowGetScale},
};

// The methods every window table carries, in the order they are set.
const luaL_Reg kWindowMethods[] = {
    {"settimer", WindowSetTimer},
    {"invalidate", WindowInvalidate},
    {"settitle", WindowSetTitle},
    {"gettitle", WindowGetTitle},
    {"close", WindowClose},
    {"destroy", WindowDestroy},
    {"isvalid", WindowIsValid},
    {"setposition", WindowSetPosition},
    {"getposition", WindowGetPosition},
    {"createbutton", WindowCreateButton},
    {"createedit", WindowCreateEdit},
    {"createstatic", WindowCreateStatic},
};

// A handle that is not in the list is ignored, so removing twice does no harm.
void RemoveFirst(std::vector<HWND>& list, HWND hwnd) {
    auto it = std::find(list.begin(), list.end(), hwnd);
    if (it != list.end()) list.erase(it);
}

// The main screen less the taskbar, in the thread's pixels. (The shell's own answer for
// the taskbar is in the screen's pixels whatever the thread counts.)
RECT WorkArea() {
    RECT area;
    // If the system will not give the work area, the whole desktop's rectangle stands in, taskbar
    // included.
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) GetWindowRect(GetDesktopWindow(), &area);
    return area;
}

// Pushes window.openwindows, creating the global window table and the registry table
// when a script has removed or replaced them.
void PushOpenWindows(CScriptStack& s) {
    s.GetGlobal("window");
    if (!s.IsTable(-1)) {
        s.Pop(1);
        s.NewTable();
        s.SetPlainGlobal("window");
        // Setting the global took the new table off the stack, so it is fetched again.
        s.GetGlobal("window");
    }
    PushFieldTable(s, "openwindows");
    // Drops the window table from beneath, leaving just openwindows for the caller.
    s.Remove(-2);
}

}  // namespace

void RegisterWindowClass(HINSTANCE instance, HICON icon) {
    g_instance = instance;
    // A Unicode class: its windows' messages carry text as UTF-16, whatever the code page.
    WNDCLASSW wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ScriptWindowProc;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // A system colour passed as a class brush is its index plus one, so that index 0 is not taken
    // for no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kScriptWindowClass;
    RegisterClassW(&wc);
}

// The platform refuses to unregister a class while windows of it exist, so they must be destroyed
// first.
void UnregisterWindowClass() { UnregisterClassW(kScriptWindowClass, g_instance); }

bool ScriptWindowShown() {
    for (HWND window = FindWindowExW(nullptr, nullptr, kScriptWindowClass, nullptr); window != nullptr;
         window = FindWindowExW(nullptr, window, kScriptWindowClass, nullptr)) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId() && IsWindowVisible(window)) return true;
    }
    return false;
}

int WindowRunState::TypeId(unsigned kind) const { return typeIds[KindIndex(kind)]; }

// Returns the engine's type id, not the kKind bit, or -1 when the control is not listed or has
// another parent.
int WindowRunState::FindChildKind(HWND parent, HWND control) const {
    for (int i = 0; i < 3; ++i) {
        for (HWND h : controls[i])
            if (h == control && GetParent(h) == parent) return typeIds[i + 1];
    }
    return -1;
}

// The kind must be a control's: kKindWindow would give index -1.
void WindowRunState::AddControl(HWND control, unsigned kind) { controls[KindIndex(kind) - 1].push_back(control); }

// Handle values can be reused by the platform, so a destroyed window must not stay behind here and
// be taken for a later one.
void WindowRunState::Forget(HWND hwnd) {
    if (hovered == hwnd) hovered = nullptr;
    if (halfTypedTo == hwnd) halfTypedTo = nullptr;
}

WindowRunState& ScriptWindows(lua_State* L) {
    return CScriptEngine::FromState(L)->RunState().Get<WindowRunState>();
}

PixelScale WindowScale(lua_State* L, HWND hwnd) {
    const std::map<HWND, PixelScale>& scales = ScriptWindows(L).scales;
    auto found = scales.find(GetAncestor(hwnd, GA_ROOT));
    return found != scales.end() ? found->second : ScriptScale();
}

void RegisterWindowModule(CScriptStack& s) {
    s.RegisterFunctions(kWindowFunctions);
    WindowRunState& windows = s.Engine().RunState().Get<WindowRunState>();
    for (int i = 0; i < 4; ++i) windows.typeIds[i] = s.Engine().RegisterHandleType(kKindNames[i], "hwnd");
}

void DestroyScriptWindows(lua_State* L) {
    WindowRunState& windows = ScriptWindows(L);
    std::vector<HWND> open;
    open.swap(windows.openWindows);
    if (!open.empty() && !windows.pumped) CScriptEngine::FromState(L)->Facts().windowsLeftUnpumped = true;
    // The script has ended: no handler may run again, not even the focus events that
    // destroying one window sends to the next, so every window forgets the Lua state
    // before the first goes.
    for (HWND hwnd : open) SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    for (HWND hwnd : open) DestroyWindow(hwnd);
    for (auto& list : windows.controls) list.clear();
    windows.scales.clear();
    windows.hovered = nullptr;
    windows.halfTypedTo = nullptr;
}

void EnableAllWindows(lua_State* L, bool enable) {
    // Walks a copy, since EnableWindow and SetWindowPos send messages at once and a handler may
    // open or close windows.
    for (HWND hwnd : std::vector<HWND>(ScriptWindows(L).openWindows)) {
        EnableWindow(hwnd, enable ? TRUE : FALSE);
        // Each window goes to the top in turn, so the last in the list ends up uppermost. The zero
        // position and size are ignored because of the flags.
        if (enable) SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
}

HWND GetWindowHandle(CScriptStack& s, int index) {
    return static_cast<HWND>(s.TestTableHandle(index, ScriptWindows(s.State()).TypeId(kKindWindow)));
}

// A handle without a parent is looked up as a window. A control must be both in this run's lists
// and in the engine's registry, so one removed by WindowDestroy no longer counts.
bool IsLiveScriptWindow(lua_State* L, HWND hwnd) {
    const CScriptEngine& engine = CScriptStack(L).Engine();
    const WindowRunState& windows = ScriptWindows(L);
    HWND parent = GetParent(hwnd);
    if (parent == nullptr) return engine.FindHandle(hwnd, windows.TypeId(kKindWindow)) != nullptr;
    int kind = windows.FindChildKind(parent, hwnd);
    return kind >= 0 && engine.FindHandle(hwnd, kind) != nullptr;
}

// Leaves one value on the stack, the table of the window or control. Scripts can alter these
// tables, so each step is checked and raises an error instead of passing on a value that is not a
// table.
void PushWindowTable(lua_State* L, HWND hwnd) {
    CScriptStack s(L);
    const WindowRunState& windows = ScriptWindows(L);
    HWND parent = GetParent(hwnd);
    HWND top = parent != nullptr ? parent : hwnd;
    s.GetGlobal("window");
    if (!s.IsTable(-1)) s.RaiseError("failed to look-up global window table");
    s.GetField(-1, "openwindows");
    if (!s.IsTable(-1)) s.RaiseError("failed to locate window.openwindows table");
    s.PushHandle(top, windows.TypeId(kKindWindow));
    s.GetTable(-2);
    if (!s.IsTable(-1)) s.RaiseError("failed to locate window table in window.openwindows");
    // The stack holds window, openwindows, found table. Moving the found table below the other two
    // lets Pop(2) leave it alone; the same is done for a child below.
    s.Insert(-3);
    s.Pop(2);
    if (parent == nullptr) return;
    s.GetField(-1, "children");
    if (!s.IsTable(-1)) s.RaiseError("failed to locate window.openwindows[].children table");
    s.PushHandle(hwnd, windows.FindChildKind(parent, hwnd));
    s.GetTable(-2);
    if (!s.IsTable(-1)) s.RaiseError("failed to locate child table in window.openwindows[].children");
    s.Insert(-3);
    s.Pop(2);
}

HWND CheckWindowObject(lua_State* L, unsigned kindMask) {
    CScriptStack s(L);
    const WindowRunState& windows = ScriptWindows(L);
    std::string names;
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        unsigned kind = 1u << i;
        if ((kindMask & kind) == 0) continue;
        if (void* native = s.TestTableHandle(1, windows.typeIds[i])) return static_cast<HWND>(native);
        names += (count++ > 0 ? ", " : "") + std::string(kKindNames[i]);
    }
    if (count == 1) s.ArgError(1, "expecting object of type \"" + names + "\"");
    size_t blank = names.rfind(' ');
    s.ArgError(1, "expecting object of type " + names.substr(0, blank) + " or" + names.substr(blank));
}

// The destination is on top and the source index must be absolute, since the stack grows during
// the loop. Fields already in the destination are overwritten.
void CopyTableFields(CScriptStack& s, int table) {
    s.PushNil();
    while (s.Next(table)) {
        // Next leaves destination, key, value. The key is duplicated and moved under the value, so
        // SetTable uses up one copy and the other remains for the following Next.
        s.PushValue(-2);
        s.Insert(-2);
        s.SetTable(-4);
    }
}

// Leaves the field's table above its owner. Any other value under the key is replaced by a new
// table.
void PushFieldTable(CScriptStack& s, const char* key) {
    s.GetField(-1, key);
    if (s.IsTable(-1)) return;
    s.Pop(1);
    s.NewTable();
    s.SetField(-2, key);
    s.GetField(-1, key);
}

void SetDefaultData(CScriptStack& s) {
    s.GetField(-1, "data");
    // Only nil counts as missing, so a script's false or 0 is kept as its data.
    bool hasData = !s.IsNil(-1);
    s.Pop(1);
    if (hasData) return;
    s.NewTable();
    s.SetField(-2, "data");
}

namespace {

// The record behind a window's creation parameter, for the one WM_CREATE it serves.
struct WindowCreation {
    lua_State* L;
};

// Taken at once: it gives the thread's message time (see ShowTopLevelWindow).
UINT TimeStampMessage() {
    static const UINT message = RegisterWindowMessageW(L"TorvaleTimeStamp");
    return message;
}

// Posted behind the messages already queued: taking it ends a drain.
UINT DrainEndMessage() {
    static const UINT message = RegisterWindowMessageW(L"TorvaleDrainEnd");
    return message;
}

}  // namespace

// Messages sent during creation arrive before OnWindowCreate has stored the Lua state in the
// window; the creation record supplies it meanwhile.
lua_State* CreatingState(const void* creation) {
    return creation != nullptr ? static_cast<const WindowCreation*>(creation)->L : nullptr;
}

void PushCreatedTable(lua_State* L, const void* creation) {
    CScriptStack s(L);
    // The key pushed next is replaced by the value found, so one slot is enough.
    s.EnsureStack(1);
    lua_pushlightuserdata(L, const_cast<void*>(creation));
    lua_rawget(L, LUA_REGISTRYINDEX);
}

// Past the end of what was queued, the drain still takes what the system sends and
// posts as the window settles (activation, focus, input), but no repaint or timer: only
// handlers ask for those, and one that always asks again would keep the drain going.
void DrainMessages(lua_State* L, HWND hwnd) {
    // PeekMessageW takes queue kinds in the high word of its flags; the PM_QS_ constants are
    // already shifted, the QS_ ones are not.
    const UINT kSettling = PM_QS_INPUT | PM_QS_SENDMESSAGE | ((QS_POSTMESSAGE | QS_HOTKEY) << 16);
    CScriptEngine& engine = CScriptStack(L).Engine();
    UINT end = DrainEndMessage();
    // With the end message posted, 0 lets every kind through until it arrives. If posting fails it
    // would never come, so the drain starts in the settling phase.
    UINT kinds = PostMessageW(hwnd, end, 0, 0) ? 0 : kSettling;
    MSG msg;
    // TakeMessage comes last, so no message is removed from the queue once an error or a halt is
    // pending.
    while (!HasPendingWindowError(L) && !engine.IsHaltRequested() && TakeMessage(L, hwnd, msg, kinds)) {
        if (msg.message == end) {
            kinds = kSettling;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    RaisePendingWindowError(L);
}

void ShowTopLevelWindow(HWND hwnd) {
    // Wine asks X for the keyboard with the time of the thread's last message, and X
    // ignores a request older than its last change of focus (the click on the frame that
    // started the run): a message of the window's own first brings that time up to now.
    UINT stamp = TimeStampMessage();
    MSG msg;
    if (PostMessageW(hwnd, stamp, 0, 0)) PeekMessageW(&msg, hwnd, stamp, stamp, PM_REMOVE);
    ShowWindow(hwnd, SW_SHOW);
}

bool TakeMessage(lua_State* L, HWND hwnd, MSG& msg, UINT kinds) {
    CScriptEngine::FromState(L)->NoteMessagesTaken();
    std::deque<MSG>& held = ScriptWindows(L).held;
    for (auto it = held.begin(); it != held.end(); ++it) {
        if (hwnd != nullptr && it->hwnd != hwnd && !IsChild(hwnd, it->hwnd)) continue;
        if (HasPendingWindowError(L)) return false;
        msg = *it;
        held.erase(it);
        return true;
    }
    if (!PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE | kinds)) return false;
    if (!HasPendingWindowError(L)) return true;
    held.push_back(msg);
    return false;
}

int WindowCreate(lua_State* L) {
    CScriptStack s(L);
    std::string title = "Torvale Window";
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, width = CW_USEDEFAULT, height = CW_USEDEFAULT;
    bool resize = true;
    if (s.IsTable(1)) {
        title = s.OptTableString(1, "title", title);
        x = s.OptTableInteger(1, "x", x);
        y = s.OptTableInteger(1, "y", y);
        width = s.OptTableInteger(1, "width", width);
        height = s.OptTableInteger(1, "height", height);
        resize = s.OptTableBoolean(1, "resize", resize);
        s.NewObject();
        s.SetFieldBoolean("resize", resize);
        CopyTableFields(s, 1);
    } else {
        title = s.OptString(1, title);
        if (s.IsNumber(2)) {
            x = s.CheckInteger(2);
            y = s.CheckInteger(3);
        }
        if (s.IsNumber(4)) {
            width = s.CheckInteger(4);
            height = s.CheckInteger(5);
        }
        resize = s.OptBoolean(6, resize);
        s.NewObject();
        s.SetFieldBoolean("resize", resize);
    }
    DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    if (!resize) style &= ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
    const PixelScale scale = ScriptScale();
    for (int* length : {&x, &y, &width, &height})
        if (*length != CW_USEDEFAULT) *length = scale.ToDevice(*length);
    RECT rect = {0, 0, width == CW_USEDEFAULT ? 0 : width, height == CW_USEDEFAULT ? 0 : height};
    AdjustWindowRect(&rect, style, FALSE);
    if (width != CW_USEDEFAULT) width = rect.right - rect.left;
    if (height != CW_USEDEFAULT) height = rect.bottom - rect.top;
    if (x != CW_USEDEFAULT) {
        RECT area = WorkArea();
        x = std::max<int>(x, area.left);
        y = std::max<int>(y, area.top);
        if (x > area.right - 120) x = area.right - 120;
        int lowest = area.bottom - GetSystemMetrics(SM_CYSIZE) - GetSystemMetrics(SM_CYFRAME);
        if (y > lowest) y = lowest;
    }
    // The new table waits in the registry for WM_CREATE, under the address of the
    // record the window procedure is handed.
    WindowCreation creation = {L};
    lua_pushlightuserdata(L, &creation);
    s.PushValue(-2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    HWND hwnd = CreateWindowExW(0, kScriptWindowClass, WideFromUtf8(title).c_str(), style, x, y, width, height,
                                nullptr, nullptr, g_instance, &creation);
    DWORD error = GetLastError();
    lua_pushlightuserdata(L, &creation);
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    RaisePendingWindowError(L);
    if (hwnd == nullptr) return s.PushFailure("failed to create window (error " + std::to_string(error) + ")");
    ShowTopLevelWindow(hwnd);
    RaisePendingWindowError(L);
    UpdateWindow(hwnd);
    RaisePendingWindowError(L);
    DrainMessages(L, hwnd);
    return 1;
}

LRESULT OnWindowCreate(lua_State* L, HWND hwnd, const CREATESTRUCTW* create) {
    CScriptStack s(L);
    WindowRunState& windows = ScriptWindows(L);
    int windowType = windows.TypeId(kKindWindow);
    s.Engine().AddHandle(hwnd, windowType);
    s.SetFieldHandle("hwnd", hwnd, windowType);
    windows.scales[hwnd] = ScriptScale();
    RECT outer;
    SIZE client;
    GetGeometry(hwnd, outer, client);
    SetGeometryFields(s, outer, client, windows.scales[hwnd]);
    s.SetFieldString("title", create->lpszName != nullptr ? Utf8FromWide(create->lpszName) : "");
    for (const luaL_Reg& m : kWindowMethods) s.SetFieldFunction(m.name, m.func);
    s.NewTable();
    s.SetField(-2, "children");
    SetDefaultData(s);
    PushOpenWindows(s);
    s.PushHandle(hwnd, windowType);
    s.PushValue(-3);
    s.SetTable(-3);
    s.Pop(1);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(s.Engine().GetState()));
    windows.openWindows.push_back(hwnd);
    if (!HasHandler(L, "oncreate", -1)) return 0;
    s.PushValue(-1);
    s.NewTable();
    // A window that fails to be created gets no WM_DESTROY everywhere, so its
    // registrations are undone here.
    if (!FireEvent(L, "oncreate", 1, false)) {
        OnWindowDestroy(L, hwnd);
        RaiseHandlerError(L);
    }
    bool refused = s.IsBoolean(-1) && !s.ToBoolean(-1);
    s.Pop(1);
    if (refused) OnWindowDestroy(L, hwnd);
    return refused ? -1 : 0;
}

void OnWindowDestroy(lua_State* L, HWND hwnd) {
    CScriptStack s(L);
    WindowRunState& windows = ScriptWindows(L);
    int windowType = windows.TypeId(kKindWindow);
    RemoveFirst(windows.openWindows, hwnd);
    windows.scales.erase(hwnd);
    windows.Forget(hwnd);
    s.GetGlobal("window");
    if (s.IsTable(-1)) {
        s.GetField(-1, "openwindows");
        if (s.IsTable(-1)) {
            s.PushHandle(hwnd, windowType);
            s.PushNil();
            s.SetTable(-3);
        }
        s.Pop(1);
    }
    s.Pop(1);
    s.Engine().RemoveHandle(hwnd, windowType);
    for (int i = 0; i < 3; ++i) {
        std::vector<HWND>& list = windows.controls[i];
        for (auto it = list.begin(); it != list.end();) {
            if (GetParent(*it) != hwnd) {
                ++it;
                continue;
            }
            s.Engine().RemoveHandle(*it, windows.typeIds[i + 1]);
            windows.Forget(*it);
            it = list.erase(it);
        }
    }
}

int WindowGetCount(lua_State* L) {
    CScriptStack s(L);
    // Counts from the native list, so controls are left out and script changes to
    // window.openwindows have no effect.
    s.PushInteger(static_cast<int>(ScriptWindows(L).openWindows.size()));
    return 1;
}

int WindowClose(lua_State* L) {
    HWND hwnd = CheckWindowObject(L, kKindWindow);
    LRESULT result = SendMessageW(hwnd, WM_CLOSE, 0, 0);
    RaisePendingWindowError(L);
    // True means WM_CLOSE was answered with 0.
    CScriptStack(L).PushBoolean(result == 0);
    return 1;
}

int WindowDestroy(lua_State* L) {
    HWND hwnd = CheckWindowObject(L, kKindAny);
    HWND parent = GetParent(hwnd);
    // The platform's own classes handle a control's destruction, so its registrations are removed
    // here, while GetParent and FindChildKind can still identify it.
    if (parent != nullptr) {
        WindowRunState& windows = ScriptWindows(L);
        int kind = windows.FindChildKind(parent, hwnd);
        if (kind < 0) CScriptStack(L).RaiseError("unknown child type");
        for (int i = 0; i < 3; ++i)
            if (windows.typeIds[i + 1] == kind) RemoveFirst(windows.controls[i], hwnd);
        windows.Forget(hwnd);
        // The control's table now names nothing, so every function given it raises, but it
        // stays in its window's children for scripts that walk them.
        CScriptStack(L).Engine().RemoveHandle(hwnd, kind);
    }
    DestroyWindow(hwnd);
    RaisePendingWindowError(L);
    return 0;
}
