// prompt, alert and confirm: small modal windows of the system's own, sized from their
// message, that the script waits on. While one is open the script's windows are
// disabled but still served: they repaint and their timers run.
#pragma once

#include <windows.h>

class CScriptStack;

// Frame life: the three window classes exist while a frame does; their windows show
// `icon`.
void RegisterQuestionClasses(HINSTANCE instance, HICON icon);
void UnregisterQuestionClasses();

// Registers prompt, alert and confirm for a new run.
void RegisterQuestionFunctions(CScriptStack& s);
