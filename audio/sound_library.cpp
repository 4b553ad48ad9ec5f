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
    size_t charged;  // what it counts against the run's memory limit
};

struct PlaybackRecord {
    uint64_t id;
};

// The run's sounds and playbacks, its mixer and, from the first playback on, its device.
// The device goes first (it mixes on its own thread), then the mixer and the sounds.
struct SoundRunState : CRunState::Part {
    int soundType = -1;
    int playbackType = -1;
    // Both lists hold pointers so that a record keeps its address, which serves as its handle,
    // when the vector grows or is compacted.
    std::vector<std::unique_ptr<SoundRecord>> sounds;
    std::vector<std::unique_ptr<PlaybackRecord>> playbacks;
    CSoundMixer mixer;
    std::unique_ptr<CAudioOutput> output;
};

SoundRunState& Sounds(CScriptStack& s) { return s.Engine().RunState().Get<SoundRunState>(); }

// A sound lives as long as its object: a table of weak keys in the registry holds, for
// each sound object, a userdata whose finaliser frees the sound once the object is gone.
// The userdata holds the record's address, compared and never followed, so a finaliser
// called by the script on another userdata frees nothing.
char g_soundAnchorsKey;
const char kSoundAnchorType[] = "torvale.sound";

// A sound being read: its samples count against the run's memory limit, and a halt ends
// the read between two pieces.
class CRunSoundBudget : public ISoundBudget {
public:
    CRunSoundBudget(lua_State* L, CScriptEngine& engine) : m_state(L), m_engine(engine) {}
    bool Reserve(size_t bytes) override {
        if (!m_engine.ChargeMemory(m_state, bytes)) return false;
        m_charged += bytes;
        return true;
    }
    bool KeepGoing() override { return !m_engine.IsHaltRequested(); }
    size_t Charged() const { return m_charged; }

private:
    lua_State* m_state;
    CScriptEngine& m_engine;
    size_t m_charged = 0;
};

void FreeSound(CScriptEngine& engine, SoundRunState& sounds, uintptr_t address) {
    auto it = std::find_if(sounds.sounds.begin(), sounds.sounds.end(), [&](const std::unique_ptr<SoundRecord>& r) {
        return reinterpret_cast<uintptr_t>(r.get()) == address;
    });
    if (it == sounds.sounds.end()) return;
    engine.RemoveHandle(it->get(), sounds.soundType);
    engine.RefundMemory((*it)->charged);
    sounds.sounds.erase(it);
}

int CollectSound(lua_State* L) {
    CScriptStack s(L);
    if (lua_type(L, 1) != LUA_TUSERDATA || lua_objlen(L, 1) != sizeof(uintptr_t)) return 0;
    uintptr_t address = *static_cast<const uintptr_t*>(lua_touserdata(L, 1));
    FreeSound(s.Engine(), Sounds(s), address);
    return 0;
}

// Ties the sound to the object on top of the stack.
void AnchorSound(CScriptStack& s, SoundRecord* sound) {
    lua_State* L = s.State();
    lua_pushlightuserdata(L, &g_soundAnchorsKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_pushvalue(L, -2);
    auto* address = static_cast<uintptr_t*>(lua_newuserdata(L, sizeof(uintptr_t)));
    *address = reinterpret_cast<uintptr_t>(sound);
    luaL_getmetatable(L, kSoundAnchorType);
    lua_setmetatable(L, -2);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// Playbacks that ended by themselves give up their handles, so a long game that plays
// thousands of sounds keeps only those still playing.
void DropEndedPlaybacks(CScriptStack& s, SoundRunState& sounds) {
    // The predicate removes the handle while its record is still alive, before the compaction
    // frees it. With ids 4, 5 and 6 of which only 5 still plays, 4 and 6 lose their handles and
    // the list keeps just 5.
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
    return PathExists(path) ? "failed to read the file" : "file not found";
}

// nil and `message`, noted for the hints at the run's end.
int FailedSoundLoad(CScriptStack& s, const std::string& path, const std::string& message) {
    s.Engine().NoteFailedLoad(s.State(), FailedLoad{"sound.load(\"" + path + "\")", 0, message, !PathExists(path),
                                                    WorkingFolder()});
    return s.PushFailure(message);
}

int SoundLoad(lua_State* L) {
    CScriptStack s(L);
    std::string path = s.CheckString(1);
    std::string problem = PathProblem(path);
    if (!problem.empty()) return s.PushFailure(problem);
    auto samples = std::make_shared<SoundSamples>();
    CRunSoundBudget budget(L, s.Engine());
    {
        std::string bytes;
        // An exported program finds the sounds it carries first.
        const CFileBundle* bundle = s.Engine().FileBundle();
        if (const CFileBundle::Entry* entry = bundle != nullptr ? bundle->Find(path) : nullptr)
            bytes.assign(entry->data, entry->size);
        else if (!ReadScriptFile(bundle != nullptr ? bundle->DiskName(path) : path, bytes))
            return FailedSoundLoad(s, path, UnreadableFileText(path));
        SoundFileError error =
            ReadSoundFile(*samples, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), budget);
        if (error != SoundFileError::None) {
            s.Engine().RefundMemory(budget.Charged());
            return FailedSoundLoad(s, path, SoundFileErrorText(error));
        }
    }
    SoundRunState& sounds = Sounds(s);
    double seconds = samples->Seconds();
    sounds.sounds.push_back(std::make_unique<SoundRecord>(SoundRecord{std::move(samples), budget.Charged()}));
    SoundRecord* sound = sounds.sounds.back().get();
    s.NewObject();
    AnchorSound(s, sound);
    s.Engine().AddHandle(sound, sounds.soundType);
    s.SetFieldHandle("hsnd", sound, sounds.soundType);
    s.SetFieldNumber("length", seconds);
    return 1;
}

int SoundPlay(lua_State* L) {
    CScriptStack s(L);
    SoundRunState& sounds = Sounds(s);
    auto* sound = static_cast<SoundRecord*>(s.CheckTableHandle(1, sounds.soundType));
    double volume = s.OptNumber(2, 1.0);
    bool loop = s.OptBoolean(3, false);
    if (!(volume >= 0.0 && volume <= 1.0)) s.ArgError(2, "expecting volume from 0 to 1");
    if (!sounds.output) {
        auto output = std::make_unique<CAudioOutput>(sounds.mixer);
        if (!output->Open()) return s.PushFailure("no audio device");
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
    auto* playback = static_cast<PlaybackRecord*>(s.TestTableHandle(1, sounds.playbackType));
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
    sounds.soundType = s.Engine().RegisterHandleType("sound", "hsnd");
    sounds.playbackType = s.Engine().RegisterHandleType("playback", "hplay");
    s.NewWeakKeyedRegistryTable(&g_soundAnchorsKey);
    lua_State* L = s.State();
    luaL_newmetatable(L, kSoundAnchorType);
    lua_pushcfunction(L, CollectSound);
    lua_setfield(L, -2, "__gc");
    s.Engine().KeepLibraryFinaliser(L, -1);
    lua_pop(L, 1);
}

void StopScriptSounds(CScriptEngine& engine) {
    SoundRunState& sounds = engine.RunState().Get<SoundRunState>();
    sounds.mixer.StopAll();
    // Destroying the output joins the mixing thread and closes the device; without one, this does
    // nothing.
    sounds.output.reset();
}
