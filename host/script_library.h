// The script library's entry points at the four moments of its life: the frame's
// creation, the start of each run, the end of each run and the frame's closing.
// Each list is written once here, in the order the moments require.
#pragma once

#include <windows.h>

class CScriptEngine;

void StartScriptLibrary(HINSTANCE instance);
// Sets the run's globals and registers every module on a fresh engine.
void RegisterScriptLibrary(CScriptEngine& engine);
// Called on the worker once the script has ended, before it reports the end: what the
// worker thread owns (its windows) can only be destroyed there.
void EndScriptOnWorker();
// Called by the frame while the worker waits in its end message.
void EndScriptRun();
void StopScriptLibrary();
