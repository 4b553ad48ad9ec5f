#include "host/output_library.h"

#include <cstring>

#include "host/run_controller.h"
#include "host/script_engine.h"

namespace {

// Hands a copy of `text` to the frame, which deletes it once appended.
void PostText(HWND frame, const std::string& text) {
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    if (!PostMessageA(frame, WM_PRINT_TEXT, 0, reinterpret_cast<LPARAM>(copy))) delete[] copy;
}

// The whole line travels as one text: the frame appends pieces to its pending text
// anyway, and one message per call keeps the queue short however many arguments come.
int ScriptPrint(lua_State* L) {
    CScriptEngine engine(L);
    HWND frame = engine.GetFrameWindow();
    int count = engine.GetTop();
    SendMessageA(frame, WM_PRINT_BEGIN, 0, 0);
    engine.GetGlobal("tostring");
    std::string line;
    for (int i = 1; i <= count; ++i) {
        engine.PushValue(-1);
        engine.PushValue(i);
        engine.Call(1, 1);
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        if (text == nullptr) {
            if (!line.empty()) PostText(frame, line);
            PostMessageA(frame, WM_PRINT_END, 0, 0);
            engine.RaiseError("\"tostring\" must return a string to \"print\"");
        }
        if (i > 1) line += '\t';
        line.append(text, length);
        engine.Pop(1);
    }
    line += '\n';
    PostText(frame, line);
    PostMessageA(frame, WM_PRINT_END, 0, 0);
    // The frame answers as soon as it has shown the text; the sleep is only a fallback
    // for a frame that has not got to it yet, and a halt stops the wait.
    while (!SendMessageA(frame, WM_PRINT_QUERY, 0, 0) && !engine.IsHaltRequested()) Sleep(10);
    return 0;
}

int ScriptCls(lua_State* L) {
    CScriptEngine engine(L);
    SendMessageA(engine.GetFrameWindow(), WM_CLEAR_OUTPUT, 0, 0);
    return 0;
}

}  // namespace

void RegisterOutputFunctions(CScriptEngine& engine) {
    engine.RegisterFunction("print", ScriptPrint);
    engine.RegisterFunction("cls", ScriptCls);
}
