#include "host/script_library.h"

#include "host/output_library.h"
#include "host/script_engine.h"

void StartScriptLibrary(HINSTANCE) {}

void RegisterScriptLibrary(CScriptEngine& engine) {
    engine.SetGlobalString("_TORVALE_VERSION", "Torvale 1.2");
    engine.SetGlobalString("_LUA_VERSION", "Lua 5.1.2");
    RegisterOutputFunctions(engine);
}

void EndScriptRun() {}

void StopScriptLibrary() {}
