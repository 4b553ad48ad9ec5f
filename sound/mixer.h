// The mixer: every playback of a run, summed into the frames the device plays. Safe to
// use from the script's thread and the device's mixing thread at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "sound/sound_samples.h"

class CSoundMixer {
public:
    // Playbacks sounding at once; a new one beyond ends the oldest, so a script that
    // starts sounds faster than they end cannot slow the mixing thread without bound.
    static constexpr size_t kMaxPlaybacks = 256;

    // Starts a playback of `sound` at `volume` (1 plays it as it is), over and over while
    // `loop`; returns its number, never 0 and never given again. The sound is shared, so
    // one sound can play many times at once and outlive whoever loaded it.
    uint64_t Play(std::shared_ptr<const SoundSamples> sound, float volume, bool loop);
    // Ends a playback; false when it had already ended.
    bool Stop(uint64_t playback);
    void StopAll();
    bool IsPlaying(uint64_t playback) const;
    // Where the playback's first frame went, counted in frames from the first frame this
    // mixer wrote; false while it has not been mixed yet or once it has ended.
    bool StartFrame(uint64_t playback, uint64_t& frame) const;
    // Writes `frames` stereo frames of 16-bit samples: the sum of every playback, clipped
    // to the sample's range, and silence where nothing plays. Playbacks that reach their
    // end (and do not loop) are dropped.
    void Mix(int16_t* out, size_t frames);

private:
    struct Voice {
        uint64_t id;
        std::shared_ptr<const SoundSamples> sound;
        float volume;
        bool loop;
        size_t position;  // in frames
        bool started;
        uint64_t startFrame;
    };
    mutable std::mutex m_lock;
    std::vector<Voice> m_voices;
    std::vector<float> m_sum;
    uint64_t m_lastId = 0;
    uint64_t m_mixedFrames = 0;
};
