#include "tests/script_run_fixture.h"

#include <shellapi.h>

#include "host/script_engine.h"
#include "windows/script_windows.h"

namespace {

const char kFrameClass[] = "TorvaleTestRunFrame";
CRunController* g_controller = nullptr;

LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (g_controller != nullptr && g_controller->HandleMessage(message, wParam, lParam, &result)) return result;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND HandleOf(lua_State* L) { return CheckWindowObject(L, kKindAny); }

int Deliver(lua_State* L, bool send) {
    HWND hwnd = HandleOf(L);
    WPARAM wParam = static_cast<WPARAM>(luaL_optnumber(L, 3, 0));
    LPARAM lParam = static_cast<LPARAM>(luaL_optnumber(L, 4, 0));
    UINT message = static_cast<UINT>(luaL_checkinteger(L, 2));
    if (!send) {
        PostMessageA(hwnd, message, wParam, lParam);
        return 0;
    }
    lua_pushnumber(L, static_cast<lua_Number>(SendMessageA(hwnd, message, wParam, lParam)));
    return 1;
}

int Post(lua_State* L) { return Deliver(L, false); }
int Send(lua_State* L) { return Deliver(L, true); }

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
    lua_pushnumber(L, static_cast<lua_Number>(static_cast<DWORD>(GetWindowLongA(HandleOf(L), GWL_STYLE))));
    return 1;
}

int KeyState(lua_State* L) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = static_cast<WORD>(luaL_checkinteger(L, 1));
    input.ki.dwFlags = lua_toboolean(L, 2) ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof input);
    return 0;
}

int Metrics(lua_State* L) {
    RECT area;
    GetWindowRect(GetDesktopWindow(), &area);
    APPBARDATA bar = {};
    bar.cbSize = sizeof bar;
    if (SHAppBarMessage(ABM_GETTASKBARPOS, &bar) && bar.uEdge == ABE_BOTTOM) area.bottom = bar.rc.top;
    lua_pushinteger(L, area.right);
    lua_pushinteger(L, area.bottom);
    lua_pushinteger(L, GetSystemMetrics(SM_CYSIZE) + GetSystemMetrics(SM_CYFRAME));
    return 3;
}

// windowpixel(w, x, y): red, green and blue of the window's client pixel, as drawn.
int WindowPixel(lua_State* L) {
    HWND hwnd = HandleOf(L);
    HDC dc = GetDC(hwnd);
    COLORREF c = GetPixel(dc, static_cast<int>(luaL_checkinteger(L, 2)), static_cast<int>(luaL_checkinteger(L, 3)));
    ReleaseDC(hwnd, dc);
    lua_pushinteger(L, GetRValue(c));
    lua_pushinteger(L, GetGValue(c));
    lua_pushinteger(L, GetBValue(c));
    return 3;
}

void RegisterTestFunctions(CScriptEngine& engine) {
    engine.RegisterFunction("post", Post);
    engine.RegisterFunction("send", Send);
    engine.RegisterFunction("sendrect", SendRect);
    engine.RegisterFunction("style", Style);
    engine.RegisterFunction("keystate", KeyState);
    engine.RegisterFunction("metrics", Metrics);
    engine.RegisterFunction("windowpixel", WindowPixel);
}

}  // namespace

void ScriptRunFixture::SetUp() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kFrameClass;
    RegisterClassA(&wc);
    frame = CreateWindowExA(0, kFrameClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, frame);
    g_controller = &controller;
    controller.SetRegistrationHook(RegisterTestFunctions);
    controller.AttachFrame(frame);
}

void ScriptRunFixture::TearDown() {
    controller.DetachFrame();
    g_controller = nullptr;
    DestroyWindow(frame);
    UnregisterClassA(kFrameClass, GetModuleHandleA(nullptr));
}

void ScriptRunFixture::AppendText(const std::string& text, Text kind) {
    if (kind != Text::Header) output += text;
}

void ScriptRunFixture::PumpUntilEnded(DWORD timeoutMs) {
    DWORD start = GetTickCount();
    bool halted = false;
    MSG msg;
    while (controller.IsBusy()) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        if (!halted && GetTickCount() - start > timeoutMs) {
            controller.Halt("User abort.");
            halted = true;
        }
        if (controller.IsBusy()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

std::string ScriptRunFixture::RunScript(const std::string& script, DWORD timeoutMs) {
    output.clear();
    lastReport.clear();
    if (controller.Run(script, "test.lua") != CRunController::StartResult::Started) return "<not started>";
    PumpUntilEnded(timeoutMs);
    return output;
}

void ScriptRunFixture::ExpectPrints(const std::string& prelude, const ScriptCase& c) {
    EXPECT_EQ(std::string(c.expected) + "\nScript finished.", RunScript(prelude + c.script)) << c.name;
}
