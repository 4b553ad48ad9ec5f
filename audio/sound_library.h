// The script library's sound module: sound objects loaded from files, and playbacks mixed
// on the run's sound device, all kept in the run state and freed with it.
#pragma once

class CScriptEngine;
class CScriptStack;

// Sets the global `sound` and its functions and registers the handle types "sound" and
// "playback".
void RegisterSoundLibrary(CScriptStack& s);
// Worker, at the run's end: silences every playback at once and closes the device.
void StopScriptSounds(CScriptEngine& engine);
