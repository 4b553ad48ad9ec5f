// The input module: polling the keyboard, the mouse and joysticks at any moment, and
// the key names of input.key.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>

class CScriptStack;

// Builds the global input table for a run.
void RegisterInputModule(CScriptStack& s);

// An axis position on the scale -1 (min) .. 1 (max); an axis whose range is empty
// reads 0.
double NormaliseAxis(uint32_t pos, uint32_t min, uint32_t max);

// The system's joystick calls, replaceable so that readings can be made up.
struct JoystickApi {
    MMRESULT(WINAPI* getPosEx)(UINT id, LPJOYINFOEX info);
    MMRESULT(WINAPI* getDevCaps)(UINT_PTR id, LPJOYCAPSW caps, UINT size);
};
JoystickApi SystemJoystickApi();
void SetJoystickApi(const JoystickApi& api);
