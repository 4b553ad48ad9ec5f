// The script library's entry points at the moments of its life: the frame's creation,
// the start of each run and of its worker, the end of each run and the frame's closing.
// Each list is written once here, in the order the moments require.
#pragma once

#include <windows.h>

class CScriptEngine;

// The window classes of script windows and questions, whose windows show `icon`.
void StartScriptLibrary(HINSTANCE instance, HICON icon);
// Sets the run's globals and registers every module on a fresh engine.
void RegisterScriptLibrary(CScriptEngine& engine);
// Called on the worker before the script runs: the worker's windows count pixels as a
// script expects.
void BeginScriptOnWorker();
// Called on the worker once the script has ended, before it reports the end: every sound
// stops at once, and what the worker thread owns (its windows) can only be destroyed
// there. The rest of what a run leaves goes with the engine's run state when the frame
// closes the run.
void EndScriptOnWorker(CScriptEngine& engine);
void StopScriptLibrary();
