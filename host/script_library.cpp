#include "host/script_library.h"

#include "graphics/paint.h"
#include "graphics/image_library.h"
#include "host/output_library.h"
#include "host/random_library.h"
#include "host/script_engine.h"
#include "library/core_globals.h"
#include "library/input.h"
#include "library/object_model.h"
#include "library/question_windows.h"
#include "torvale_version.h"
#include "windows/script_windows.h"

namespace {

// os.exit would close the whole program, the editor with its unsaved text included; in a
// run it ends the script instead, and the halt flag keeps a pcall from swallowing that.
int ScriptExit(lua_State* L) {
    CScriptEngine engine(L);
    engine.Exit();
    return 0;
}

}  // namespace

void StartScriptLibrary(HINSTANCE instance) {
    BuildAlphaTable();
    RegisterPromptClasses(instance);
    RegisterWindowClass(instance);
}

void RegisterScriptLibrary(CScriptEngine& engine) {
    engine.SetGlobalString("_TORVALE_VERSION", "Torvale " TORVALE_VERSION);
    engine.SetGlobalString("_LUA_VERSION", "Lua 5.1.2");
    RegisterOutputFunctions(engine);
    engine.RegisterFunction("os.exit", ScriptExit);
    SeedRandom(0);
    RegisterRandomFunctions(engine);
    // The modules, in the order core, object, input, image, paint, window.
    RegisterCoreModule(engine);
    RegisterObjectModule(engine);
    RegisterInputModule(engine);
    RegisterImageLibrary(engine);
    RegisterPaintLibrary(engine);
    RegisterWindowModule(engine);
}

void EndScriptOnWorker() { DestroyScriptWindows(); }

void EndScriptRun() {
    CloseAllWindows();
    DestroyAllImages();
    EndTimerPeriod();
}

void StopScriptLibrary() {
    UnregisterWindowClass();
    UnregisterPromptClasses();
}
