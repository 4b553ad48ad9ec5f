// The core globals of every run: prompt, alert and confirm, the colour constructors rgb
// and rgba, sleep and syncframe; and the fine timer period a run keeps while it lasts.
#pragma once

#include <windows.h>
#include <mmsystem.h>

class CScriptEngine;

// Registers the seven globals, begins the timer period and starts the frame clock.
void RegisterCoreModule(CScriptEngine& engine);
// Gives the timer period of the run back; nothing when none was begun.
void EndTimerPeriod();

// The system's timer and clock calls, replaceable so that waits can be observed.
struct CoreTimeApi {
    MMRESULT(WINAPI* getDevCaps)(LPTIMECAPS caps, UINT size);
    MMRESULT(WINAPI* beginPeriod)(UINT period);
    MMRESULT(WINAPI* endPeriod)(UINT period);
    DWORD(WINAPI* getTime)();
    void(WINAPI* sleep)(DWORD milliseconds);
};
CoreTimeApi SystemTimeApi();
void SetCoreTimeApi(const CoreTimeApi& api);
