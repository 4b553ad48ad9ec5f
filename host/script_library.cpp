#include "host/script_library.h"

#include "audio/sound_library.h"
#include "images/image_library.h"
#include "paint/paint.h"
#include "run_library/bundle_library.h"
#include "run_library/output_library.h"
#include "run_library/random_library.h"
#include "core/script_engine.h"
#include "core/script_stack.h"
#include "core_globals/core_globals.h"
#include "input/input.h"
#include "core/object_model.h"
#include "questions/question_windows.h"
#include "torvale_version.h"
#include "windows/script_windows.h"

namespace {

// os.exit would close the whole program, the editor with its unsaved text included; in a
// run it ends the script instead, and the halt flag keeps a pcall from swallowing that.
int ScriptExit(lua_State* L) { CScriptStack(L).Engine().Exit(L); }

}  // namespace

void StartScriptLibrary(HINSTANCE instance, HICON icon) {
    RegisterQuestionClasses(instance, icon);
    RegisterWindowClass(instance, icon);
}

void RegisterScriptLibrary(CScriptEngine& engine) {
    CScriptStack s(engine.GetState());
    s.SetGlobalString("_TORVALE_VERSION", "Torvale " TORVALE_VERSION);
    s.SetGlobalString("_LUA_VERSION", "Lua 5.1.2");
    RegisterOutputFunctions(s);
    s.RegisterFunction("os.exit", ScriptExit);
    RegisterRandomFunctions(s);
    RegisterBundleFunctions(s);
    // The modules, in the order core, object, input, image, paint, window, sound.
    RegisterQuestionFunctions(s);
    RegisterCoreModule(s);
    RegisterObjectModule(s);
    RegisterInputModule(s);
    RegisterImageLibrary(s);
    RegisterPaintLibrary(s);
    RegisterWindowModule(s);
    RegisterSoundLibrary(s);
}

void BeginScriptOnWorker() { PrepareWindowThread(); }

void EndScriptOnWorker(CScriptEngine& engine) {
    StopScriptSounds(engine);
    DestroyScriptWindows(engine.GetState());
}

void StopScriptLibrary() {
    UnregisterWindowClass();
    UnregisterQuestionClasses();
}
