#include "audio/sound_library.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "audio/audio_output.h"
#include "core/run_state.h"
#include "core/script_engine.h"
#include "core/file_bundle.h"
#include "core/script_file.h"
#include "core/script_stack.h"
#include "core/wide_text.h"
#include "sound/sound_files.h"

namespace {

struct SoundRecord {
    std::shared_ptr<const SoundSamples> samples;
};

struct PlaybackRecord {
    uint64_t id;
};

// The run's sounds and playbacks, its mixer and, from the first playback on, its device.
// The device goes first (it mixes on its own thread), then the mixer and the sounds.
struct SoundRunState : CRunState::Part {
    int soundType = -1;
    int playbackType = -1;
    std::vector<std::unique_ptr<SoundRecord>> sounds;
    std::vector<std::unique_ptr<PlaybackRecord>> playbacks;
    CSoundMixer mixer;
    std::unique_ptr<CAudioOutput> output;
};

SoundRunState& Sounds(CScriptStack& s) { return s.Engine().RunState().Get<SoundRunState>(); }

// Playbacks that ended by themselves give up their handles, so a long game that plays
// thousands of sounds keeps only those still playing.
void DropEndedPlaybacks(CScriptStack& s, SoundRunState& sounds) {
    auto ended = std::remove_if(sounds.playbacks.begin(), sounds.playbacks.end(),
                                [&](const std::unique_ptr<PlaybackRecord>& p) {
                                    if (sounds.mixer.IsPlaying(p->id)) return false;
                                    s.Engine().RemoveHandle(p.get(), sounds.playbackType);
                                    return true;
                                });
    sounds.playbacks.erase(ended, sounds.playbacks.end());
}

// Why a file that could not be read gave no bytes.
std::string UnreadableFileText(const std::string& path) {
    DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return "file not found";
    return "failed to read the file";
}

int SoundLoad(lua_State* L) {
    CScriptStack s(L);
    std::string path = s.CheckString(1);
    auto samples = std::make_shared<SoundSamples>();
    {
        std::string bytes;
        // An exported program finds the sounds it carries first.
        const CFileBundle* bundle = s.Engine().FileBundle();
        if (const CFileBundle::Entry* entry = bundle != nullptr ? bundle->Find(path) : nullptr)
            bytes.assign(entry->data, entry->size);
        else if (!ReadScriptFile(bundle != nullptr ? bundle->DiskName(path) : path, bytes))
            return s.PushFailure(UnreadableFileText(path));
        SoundFileError error =
            ReadSoundFile(*samples, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        if (error != SoundFileError::None) return s.PushFailure(SoundFileErrorText(error));
    }
    SoundRunState& sounds = Sounds(s);
    double seconds = samples->Seconds();
    sounds.sounds.push_back(std::make_unique<SoundRecord>(SoundRecord{std::move(samples)}));
    SoundRecord* sound = sounds.sounds.back().get();
    s.NewObject();
    s.Engine().AddHandle(sound, sounds.soundType);
    s.SetFieldHandle("hsnd", sound, sounds.soundType);
    s.SetFieldNumber("length", seconds);
    return 1;
}

int SoundPlay(lua_State* L) {
    CScriptStack s(L);
    SoundRunState& sounds = Sounds(s);
    auto* sound = static_cast<SoundRecord*>(s.CheckTableHandle(1, "hsnd", sounds.soundType));
    double volume = s.OptNumber(2, 1.0);
    bool loop = s.OptBoolean(3, false);
    if (!(volume >= 0.0 && volume <= 1.0)) s.ArgError(2, "expecting volume from 0 to 1");
    if (!sounds.output) {
        auto output = std::make_unique<CAudioOutput>(sounds.mixer);
        if (!output->Open()) s.RaiseError("no audio device");
        sounds.output = std::move(output);
    }
    DropEndedPlaybacks(s, sounds);
    sounds.playbacks.push_back(std::make_unique<PlaybackRecord>());
    PlaybackRecord* playback = sounds.playbacks.back().get();
    playback->id = sounds.mixer.Play(sound->samples, float(volume), loop);
    s.NewObject();
    s.Engine().AddHandle(playback, sounds.playbackType);
    s.SetFieldHandle("hplay", playback, sounds.playbackType);
    return 1;
}

// A playback whose handle went stale has ended already: stopping it does nothing. Only
// what never was a playback is an error.
int SoundStop(lua_State* L) {
    CScriptStack s(L);
    SoundRunState& sounds = Sounds(s);
    auto* playback = static_cast<PlaybackRecord*>(s.TestTableHandle(1, "hplay", sounds.playbackType));
    if (!playback) {
        bool wasPlayback = false;
        if (s.IsTable(1)) {
            s.GetField(1, "hplay");
            wasPlayback = lua_type(L, -1) == LUA_TLIGHTUSERDATA;
            s.Pop(1);
        }
        if (!wasPlayback) s.ArgError(1, "expecting playback");
        return 0;
    }
    sounds.mixer.Stop(playback->id);
    DropEndedPlaybacks(s, sounds);
    return 0;
}

int SoundStopAll(lua_State* L) {
    CScriptStack s(L);
    SoundRunState& sounds = Sounds(s);
    sounds.mixer.StopAll();
    DropEndedPlaybacks(s, sounds);
    return 0;
}

const luaL_Reg kSoundFunctions[] = {
    {"sound.load", SoundLoad},
    {"sound.play", SoundPlay},
    {"sound.stop", SoundStop},
    {"sound.stopall", SoundStopAll},
};

}  // namespace

void RegisterSoundLibrary(CScriptStack& s) {
    s.RegisterFunctions(kSoundFunctions);
    SoundRunState& sounds = Sounds(s);
    sounds.soundType = s.Engine().RegisterHandleType("sound");
    sounds.playbackType = s.Engine().RegisterHandleType("playback");
}

void StopScriptSounds(CScriptEngine& engine) {
    SoundRunState& sounds = engine.RunState().Get<SoundRunState>();
    sounds.mixer.StopAll();
    sounds.output.reset();
}
