#include "run_library/output_library.h"

#include <cstring>

#include "core/script_engine.h"
#include "core/script_stack.h"

namespace {

// The whole line travels as one text, however many arguments make it. The output shows
// no zero byte: an argument ends at its first one, and the rest of the line stays.
int ScriptPrint(lua_State* L) {
    CScriptStack s(L);
    IScriptOutput* output = s.Engine().GetOutput();
    int count = s.GetTop();
    s.GetGlobal("tostring");
    std::string line;
    for (int i = 1; i <= count; ++i) {
        s.PushValue(-1);
        s.PushValue(i);
        s.Call(1, 1);
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        if (text == nullptr) {
            // What was collected is shown before the error that ends the call.
            if (output != nullptr) output->Print(line);
            s.RaiseError("\"tostring\" must return a string to \"print\"");
        }
        if (i > 1) line += '\t';
        line.append(text, strnlen(text, length));
        s.Pop(1);
    }
    line += '\n';
    if (output != nullptr) output->Print(line);
    return 0;
}

int ScriptCls(lua_State* L) {
    IScriptOutput* output = CScriptStack(L).Engine().GetOutput();
    if (output != nullptr) output->Clear();
    return 0;
}

const luaL_Reg kOutputFunctions[] = {
    {"print", ScriptPrint},
    {"cls", ScriptCls},
};

}  // namespace

void RegisterOutputFunctions(CScriptStack& s) { s.RegisterFunctions(kOutputFunctions); }
