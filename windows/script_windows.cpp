// The window class and module, window creation and destruction, the registries of live
// windows and controls, and the look-ups from handles to script tables.
#include "windows/script_windows.h"

#include <shellapi.h>

#include <algorithm>
#include <vector>

#include "host/script_engine.h"
#include "library/object_model.h"
#include "windows/window_events.h"
#include "windows/window_functions.h"

const char kScriptWindowClass[] = "TORVALE_SCRIPT_WINDOW";

namespace {

const char* const kKindNames[] = {"window", "button", "edit", "static"};

// Per-process registries; the worker thread of the current run is their only user
// during a run.
HINSTANCE g_instance = nullptr;
int g_typeIds[4] = {-1, -1, -1, -1};
std::vector<HWND> g_openWindows;
std::vector<HWND> g_controls[3];  // buttons, edits, statics
HWND g_hovered = nullptr;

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
};

// The methods every window table carries, in the order they are set.
const luaL_Reg kWindowMethods[] = {
    {"settimer", WindowSetTimer},
    {"invalidate", WindowInvalidate},
    {"settitle", WindowSetTitle},
    {"gettitle", WindowGetTitle},
    {"close", WindowClose},
    {"destroy", WindowDestroy},
    {"setposition", WindowSetPosition},
    {"getposition", WindowGetPosition},
    {"createbutton", WindowCreateButton},
    {"createedit", WindowCreateEdit},
    {"createstatic", WindowCreateStatic},
};

void RemoveFirst(std::vector<HWND>& list, HWND hwnd) {
    auto it = std::find(list.begin(), list.end(), hwnd);
    if (it != list.end()) list.erase(it);
}

// The desktop less the taskbar. Without a shell answer the desktop is used whole.
RECT WorkArea() {
    RECT area;
    GetWindowRect(GetDesktopWindow(), &area);
    APPBARDATA bar = {};
    bar.cbSize = sizeof bar;
    if (!SHAppBarMessage(ABM_GETTASKBARPOS, &bar)) return area;
    SHAppBarMessage(ABM_QUERYPOS, &bar);
    switch (bar.uEdge) {
        case ABE_LEFT: area.left += bar.rc.right - bar.rc.left; break;
        case ABE_TOP: area.top += bar.rc.bottom - bar.rc.top; break;
        case ABE_RIGHT: area.right -= bar.rc.right - bar.rc.left; break;
        default: area.bottom -= bar.rc.bottom - bar.rc.top; break;
    }
    return area;
}

// Pushes window.openwindows, creating the global window table and the registry table
// when a script has removed or replaced them.
void PushOpenWindows(CScriptEngine& e) {
    e.GetGlobal("window");
    if (!e.IsTable(-1)) {
        e.Pop(1);
        e.NewTable();
        e.SetPlainGlobal("window");
        e.GetGlobal("window");
    }
    PushFieldTable(e, "openwindows");
    e.Remove(-2);
}

}  // namespace

void RegisterWindowClass(HINSTANCE instance) {
    g_instance = instance;
    WNDCLASSA wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ScriptWindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(128));
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kScriptWindowClass;
    RegisterClassA(&wc);
}

void UnregisterWindowClass() { UnregisterClassA(kScriptWindowClass, g_instance); }

void RegisterWindowModule(CScriptEngine& engine) {
    for (const luaL_Reg& f : kWindowFunctions) engine.RegisterFunction(f.name, f.func);
    for (int i = 0; i < 4; ++i) g_typeIds[i] = engine.RegisterHandleType(kKindNames[i]);
    g_hovered = nullptr;
}

int WindowTypeId(unsigned kind) { return g_typeIds[KindIndex(kind)]; }

int GetWindowCount() { return static_cast<int>(g_openWindows.size()); }

HWND GetHoveredWindow() { return g_hovered; }

void SetHoveredWindow(HWND hwnd) { g_hovered = hwnd; }

void AddControlHandle(HWND control, unsigned kind) { g_controls[KindIndex(kind) - 1].push_back(control); }

void DestroyScriptWindows() {
    while (!g_openWindows.empty()) {
        HWND hwnd = g_openWindows.front();
        g_openWindows.erase(g_openWindows.begin());
        // The script has ended: its handlers must not run again, so the window
        // forgets its Lua state before it goes.
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        DestroyWindow(hwnd);
    }
    for (auto& list : g_controls) list.clear();
    g_hovered = nullptr;
}

void CloseAllWindows() {
    // The worker destroyed its windows before reporting the end of the run; whatever
    // is left here belongs to a thread that has ended.
    g_openWindows.clear();
    for (auto& list : g_controls) list.clear();
    g_hovered = nullptr;
}

void EnableAllWindows(bool enable) {
    for (HWND hwnd : std::vector<HWND>(g_openWindows)) {
        EnableWindow(hwnd, enable ? TRUE : FALSE);
        if (enable) SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
}

HWND GetWindowHandle(CScriptEngine& engine, int index) {
    void* native = nullptr;
    if (!engine.GetTableHandle(native, WindowTypeId(kKindWindow), "hwnd", false, index)) return nullptr;
    return static_cast<HWND>(native);
}

int FindChildKind(HWND parent, HWND control) {
    for (int i = 0; i < 3; ++i) {
        for (HWND h : g_controls[i])
            if (h == control && GetParent(h) == parent) return g_typeIds[i + 1];
    }
    return -1;
}

void PushWindowTable(lua_State* L, HWND hwnd) {
    CScriptEngine e(L);
    HWND parent = GetParent(hwnd);
    HWND top = parent != nullptr ? parent : hwnd;
    e.GetGlobal("window");
    if (!e.IsTable(-1)) e.RaiseError("failed to look-up global window table");
    e.GetField(-1, "openwindows");
    if (!e.IsTable(-1)) e.RaiseError("failed to locate window.openwindows table");
    e.PushHandle(top, WindowTypeId(kKindWindow));
    e.GetTable(-2);
    if (!e.IsTable(-1)) e.RaiseError("failed to locate window table in window.openwindows");
    e.Insert(-3);
    e.Pop(2);
    if (parent == nullptr) return;
    e.GetField(-1, "children");
    if (!e.IsTable(-1)) e.RaiseError("failed to locate window.openwindows[].children table");
    e.PushHandle(hwnd, FindChildKind(parent, hwnd));
    e.GetTable(-2);
    if (!e.IsTable(-1)) e.RaiseError("failed to locate child table in window.openwindows[].children");
    e.Insert(-3);
    e.Pop(2);
}

HWND CheckWindowObject(lua_State* L, unsigned kindMask) {
    CScriptEngine e(L);
    std::string names;
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        unsigned kind = 1u << i;
        if ((kindMask & kind) == 0) continue;
        void* native = nullptr;
        if (e.GetTableHandle(native, g_typeIds[i], "hwnd", false, 1)) return static_cast<HWND>(native);
        names += (count++ > 0 ? ", " : "") + std::string(kKindNames[i]);
    }
    if (count == 1) e.ArgError(1, "expecting object of type \"" + names + "\"");
    size_t blank = names.rfind(' ');
    e.ArgError(1, "expecting object of type " + names.substr(0, blank) + " or" + names.substr(blank));
}

void CopyTableFields(CScriptEngine& e, int table) {
    e.PushNil();
    while (e.Next(table)) {
        e.PushValue(-2);
        e.Insert(-2);
        e.SetTable(-4);
    }
}

void PushFieldTable(CScriptEngine& e, const char* key) {
    e.GetField(-1, key);
    if (e.IsTable(-1)) return;
    e.Pop(1);
    e.NewTable();
    e.SetField(-2, key);
    e.GetField(-1, key);
}

void SetDefaultData(CScriptEngine& e) {
    e.GetField(-1, "data");
    bool hasData = !e.IsNil(-1);
    e.Pop(1);
    if (hasData) return;
    e.NewTable();
    e.SetField(-2, "data");
}

void DrainMessages(lua_State* L, HWND hwnd) {
    MSG msg;
    while (!HasPendingWindowError(L) && PeekMessageA(&msg, hwnd, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    RaisePendingWindowError(L);
}

int WindowCreate(lua_State* L) {
    CScriptEngine e(L);
    std::string title = "Torvale Window";
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, width = CW_USEDEFAULT, height = CW_USEDEFAULT;
    bool resize = true;
    if (e.IsTable(1)) {
        e.GetTableString(title, "title", false, 1);
        e.GetTableInteger(x, "x", false, 1);
        e.GetTableInteger(y, "y", false, 1);
        e.GetTableInteger(width, "width", false, 1);
        e.GetTableInteger(height, "height", false, 1);
        e.GetTableBoolean(resize, "resize", false, 1);
        e.NewObject();
        e.SetFieldBoolean("resize", resize);
        CopyTableFields(e, 1);
    } else {
        e.GetString(title, 1, false);
        if (e.GetInteger(x, 2, false)) e.GetInteger(y, 3, true);
        if (e.GetInteger(width, 4, false)) e.GetInteger(height, 5, true);
        e.GetBoolean(resize, 6, false);
        e.NewObject();
        e.SetFieldBoolean("resize", resize);
    }
    DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    if (!resize) style &= ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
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
    HWND hwnd = CreateWindowExA(0, kScriptWindowClass, title.c_str(), style, x, y, width, height,
                                nullptr, nullptr, g_instance, L);
    DWORD error = GetLastError();
    RaisePendingWindowError(L);
    if (hwnd == nullptr) {
        e.PushNil();
        e.PushString("failed to create window (error " + std::to_string(error) + ")");
        return 2;
    }
    ShowWindow(hwnd, SW_SHOW);
    RaisePendingWindowError(L);
    UpdateWindow(hwnd);
    RaisePendingWindowError(L);
    DrainMessages(L, hwnd);
    return 1;
}

LRESULT OnWindowCreate(lua_State* L, HWND hwnd, const CREATESTRUCTA* create) {
    CScriptEngine e(L);
    int windowType = WindowTypeId(kKindWindow);
    RECT client, outer;
    GetClientRect(hwnd, &client);
    e.AddHandle(hwnd, windowType);
    e.SetFieldHandle("hwnd", hwnd, windowType);
    e.SetFieldInteger("width", client.right - client.left);
    e.SetFieldInteger("height", client.bottom - client.top);
    GetWindowRect(hwnd, &outer);
    e.SetFieldInteger("x", outer.left);
    e.SetFieldInteger("y", outer.top);
    e.SetFieldInteger("totalwidth", outer.right - outer.left);
    e.SetFieldInteger("totalheight", outer.bottom - outer.top);
    e.SetFieldString("title", create->lpszName != nullptr ? create->lpszName : "");
    for (const luaL_Reg& m : kWindowMethods) e.SetFieldFunction(m.name, m.func);
    e.NewTable();
    e.SetField(-2, "children");
    SetDefaultData(e);
    PushOpenWindows(e);
    e.PushHandle(hwnd, windowType);
    e.PushValue(-3);
    e.SetTable(-3);
    e.Pop(1);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(L));
    g_openWindows.push_back(hwnd);
    if (!HasHandler(L, "oncreate", -1)) return 0;
    e.PushValue(-1);
    e.NewTable();
    // A window that fails to be created gets no WM_DESTROY everywhere, so its
    // registrations are undone here.
    if (!FireEvent(L, "oncreate", 1, false)) {
        OnWindowDestroy(L, hwnd);
        e.Error();
    }
    bool refused = e.IsBoolean(-1) && !e.ToBoolean(-1);
    e.Pop(1);
    if (refused) OnWindowDestroy(L, hwnd);
    return refused ? -1 : 0;
}

void OnWindowDestroy(lua_State* L, HWND hwnd) {
    CScriptEngine e(L);
    int windowType = WindowTypeId(kKindWindow);
    RemoveFirst(g_openWindows, hwnd);
    if (g_hovered == hwnd) g_hovered = nullptr;
    e.GetGlobal("window");
    if (e.IsTable(-1)) {
        e.GetField(-1, "openwindows");
        if (e.IsTable(-1)) {
            e.PushHandle(hwnd, windowType);
            e.PushNil();
            e.SetTable(-3);
        }
        e.Pop(1);
    }
    e.Pop(1);
    e.RemoveHandle(hwnd, windowType);
    for (int i = 0; i < 3; ++i) {
        std::vector<HWND>& list = g_controls[i];
        for (auto it = list.begin(); it != list.end();) {
            if (GetParent(*it) != hwnd) {
                ++it;
                continue;
            }
            e.RemoveHandle(*it, g_typeIds[i + 1]);
            if (g_hovered == *it) g_hovered = nullptr;
            it = list.erase(it);
        }
    }
}

int WindowGetCount(lua_State* L) {
    CScriptEngine e(L);
    e.PushInteger(GetWindowCount());
    return 1;
}

int WindowClose(lua_State* L) {
    HWND hwnd = CheckWindowObject(L, kKindWindow);
    LRESULT result = SendMessageA(hwnd, WM_CLOSE, 0, 0);
    RaisePendingWindowError(L);
    CScriptEngine(L).PushBoolean(result == 0);
    return 1;
}

int WindowDestroy(lua_State* L) {
    HWND hwnd = CheckWindowObject(L, kKindAny);
    HWND parent = GetParent(hwnd);
    if (parent != nullptr) {
        int kind = FindChildKind(parent, hwnd);
        if (kind < 0) CScriptEngine(L).RaiseError("unknown child type");
        for (int i = 0; i < 3; ++i)
            if (g_typeIds[i + 1] == kind) RemoveFirst(g_controls[i], hwnd);
        if (g_hovered == hwnd) g_hovered = nullptr;
    }
    DestroyWindow(hwnd);
    RaisePendingWindowError(L);
    return 0;
}
