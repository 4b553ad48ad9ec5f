// What the image library needs of paint objects.
#pragma once

#include <windows.h>

class CScriptEngine;

// The device context of the paint object at stack position `index`, or null when that
// value is not a live paint object; never raises.
HDC GetPaintDC(CScriptEngine& engine, int index);
