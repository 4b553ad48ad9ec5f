// How soon a new playback is heard: the frames between where the device was playing when
// the playback started and where its first frame went into the device's stream, through
// the same mixer and device a script's sound.play uses. Run with a device
// (tests/scripts/recorded_sound.sh record).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "audio/audio_output.h"
#include "sound/mixer.h"

int main() {
    CSoundMixer mixer;
    CAudioOutput output(mixer);
    if (!output.Open()) {
        std::printf("sound: no audio device\n");
        return 1;
    }
    auto beep = std::make_shared<SoundSamples>();
    beep->samples.assign(size_t(kMixRate / 20) * kMixChannels, 0.25f);
    Sleep(300);
    std::vector<double> delays;
    for (int i = 0; i < 40; ++i) {
        // Playbacks start at every point of the device's cycle.
        Sleep(37 + i % 7);
        uint64_t played = output.PlayedFrames();
        uint64_t playback = mixer.Play(beep, 1, false), start = 0;
        while (!mixer.StartFrame(playback, start)) Sleep(1);
        delays.push_back(double(start > played ? start - played : 0) * 1000 / kMixRate);
    }
    std::sort(delays.begin(), delays.end());
    std::printf("sound start %.1f ms median, %.1f ms at most (%zu playbacks)\n", delays[delays.size() / 2],
                delays.back(), delays.size());
    return 0;
}
