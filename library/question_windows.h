// prompt, alert and confirm: small modal windows of the system's own, sized from their
// message, that the script waits on. While one is open the script's windows are
// disabled but still served: they repaint and their timers run.
#pragma once

#include <windows.h>

#include <string>

#include "host/lua.hpp"

// Frame life: the three window classes exist while a frame does.
void RegisterPromptClasses(HINSTANCE instance);
void UnregisterPromptClasses();

int ScriptPrompt(lua_State* L);
int ScriptAlert(lua_State* L);
int ScriptConfirm(lua_State* L);

// The extent of a text of one or more lines (split at "\n") in the default GUI font:
// the widest line, and the line count times the tallest line. A final "\n" adds no
// line; an empty text is one empty line.
void MeasureText(const std::string& text, SIZE& size);
