// What is heard: scripts play sounds through the device, which ALSA records, and the
// recording is measured.
#include <string>

#include "tests/audio/sound_fixture.h"

namespace {

constexpr float kQuiet = 0.01f;

class HeardTest : public SoundRunFixture {
protected:
    void SetUp() override {
        SoundRunFixture::SetUp();
        WriteFile("a440.wav", WavFile(1, 1, 44100, 16, Pcm16(Sine(440, 0.5, 1.0, 44100))));
        WriteFile("a440long.wav", WavFile(1, 1, 44100, 16, Pcm16(Sine(440, 0.5, 2.0, 44100))));
        WriteFile("e660.wav", WavFile(1, 1, 48000, 16, Pcm16(Sine(660, 0.5, 1.0, 48000))));
    }

    // The seconds between the first and the last audible sample.
    static double AudibleSeconds(const SoundChannel& heard, size_t& first, size_t& end) {
        AudibleSpan(heard, kQuiet, first, end);
        return double(end - first) / heard.rate;
    }
};

TEST_F(HeardTest, AToneComesOutAtItsPitchAndLength) {
    SoundChannel heard = RunAndHear("sound.play(sound.load(DATA .. 'a440.wav')) sleep(1.3)");
    EXPECT_EQ(report, "\nScript finished.");
    size_t first = 0, end = 0;
    EXPECT_NEAR(AudibleSeconds(heard, first, end), 1.0, 0.01);
    EXPECT_NEAR(ToneFrequency(heard, first, end), 440.0, 1.0);
    EXPECT_NEAR(ToneAmplitude(heard, 440, first, end), 0.5, 0.02);
}

TEST_F(HeardTest, TwoSoundsTogetherAreSummed) {
    SoundChannel heard = RunAndHear(
        "local a, e = sound.load(DATA .. 'a440.wav'), sound.load(DATA .. 'e660.wav')\n"
        "sound.play(a, 0.5) sound.play(e, 0.5) sleep(1.3)");
    size_t first = 0, end = 0;
    EXPECT_NEAR(AudibleSeconds(heard, first, end), 1.0, 0.05);
    // Both tones at their volumes, over the time both play.
    size_t from = first + 4410, to = end - 4410;
    EXPECT_NEAR(ToneAmplitude(heard, 440, from, to), 0.25, 0.02);
    EXPECT_NEAR(ToneAmplitude(heard, 660, from, to), 0.25, 0.02);
    float peak = 0;
    for (size_t i = from; i < to; ++i) peak = std::max(peak, std::fabs(heard.samples[i]));
    EXPECT_GT(peak, 0.4f);
}

TEST_F(HeardTest, StopEndsOnePlaybackEarly) {
    // The long tone stops after about 0.3 s; the other plays on to its end at 1 s.
    SoundChannel heard = RunAndHear(
        "local a, e = sound.load(DATA .. 'a440long.wav'), sound.load(DATA .. 'e660.wav')\n"
        "local p = sound.play(a, 0.5) sound.play(e, 0.5) sleep(0.3) sound.stop(p) sleep(2)");
    size_t first = 0, end = 0;
    EXPECT_NEAR(AudibleSeconds(heard, first, end), 1.0, 0.05);
    size_t late = first + heard.rate / 2;
    EXPECT_LT(ToneAmplitude(heard, 440, late, end - 4410), 0.01);
    EXPECT_NEAR(ToneAmplitude(heard, 660, late, end - 4410), 0.25, 0.02);
    EXPECT_NEAR(ToneAmplitude(heard, 440, first, first + 8820), 0.25, 0.03);
}

TEST_F(HeardTest, TheRunsEndStopsEverySound) {
    struct Case {
        const char* how;
        const char* script;
        DWORD timeoutMs;
    } cases[] = {
        {"finished", "sound.play(sound.load(DATA .. 'a440.wav'), 1, true) sleep(0.3)", 10000},
        {"failed", "sound.play(sound.load(DATA .. 'a440.wav'), 1, true) sleep(0.3) error('stop here')", 10000},
        {"halted", "sound.play(sound.load(DATA .. 'a440.wav'), 1, true) while true do sleep(0.01) end", 500},
    };
    for (const Case& c : cases) {
        SoundChannel heard = RunAndHear(c.script, c.timeoutMs);
        size_t first = 0, end = 0;
        // A looping tone heard, but not past the run's end (the device may start it late,
        // never early).
        double seconds = AudibleSeconds(heard, first, end);
        EXPECT_GT(seconds, 0.0) << c.how;
        EXPECT_LT(seconds, 0.8) << c.how;
    }
}

}  // namespace
