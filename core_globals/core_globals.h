// The core globals of every run: the colour constructors rgb and rgba, sleep and
// syncframe; and the fine timer period a run keeps while it lasts.
#pragma once

#include <windows.h>
#include <mmsystem.h>

class CScriptStack;

// Registers the four globals, begins the timer period and starts the frame clock; the
// period is given back when the run ends.
void RegisterCoreModule(CScriptStack& s);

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
