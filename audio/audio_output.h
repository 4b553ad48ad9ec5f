// The sound device: the mixer's frames played through waveOut, which starts quickly on
// every Windows and under Wine, and mixed on a thread of its own a few milliseconds
// ahead, so a new playback is heard within a few buffers.
#pragma once

#include <windows.h>

#include <mmsystem.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "sound/mixer.h"

class CAudioOutput {
public:
    explicit CAudioOutput(CSoundMixer& mixer) : m_mixer(mixer) {}
    // Silences the device at once and frees it.
    ~CAudioOutput();
    CAudioOutput(const CAudioOutput&) = delete;
    CAudioOutput& operator=(const CAudioOutput&) = delete;

    // Opens the system's default device and starts mixing; false when there is none.
    bool Open();
    // The frames the device has played so far, counted like the mixer's frames.
    uint64_t PlayedFrames() const;

private:
    // Four buffers of 7 ms: a new playback goes into the next buffer refilled, heard after
    // the others queued, so within 28 ms.
    static constexpr int kBuffers = 4;
    static constexpr int kBufferFrames = kMixRate * 7 / 1000;

    void MixLoop();
    void Submit(int buffer);

    CSoundMixer& m_mixer;
    HWAVEOUT m_device = nullptr;
    HANDLE m_done = nullptr;  // set by the device whenever a buffer has been played
    std::atomic<bool> m_quit{false};
    std::thread m_thread;
    WAVEHDR m_headers[kBuffers] = {};
    std::vector<int16_t> m_buffers[kBuffers];
};
