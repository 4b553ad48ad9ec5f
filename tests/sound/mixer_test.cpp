/*
 * Plays short made-up sounds through a CSoundMixer and compares the 16-bit frames that come out.
 * Each test makes its own mixer, starts playbacks with Play and pulls frames with MixLeft. The
 * number of frames pulled is the tests' only clock, so they need no audio device and no waiting. A
 * sample comes out as its float value times 32768: 0.25 gives 8192.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sound/mixer.h"

namespace {

// A sound of `frames` frames holding `value` on both sides.
std::shared_ptr<const SoundSamples> Constant(float value, size_t frames) {
    auto sound = std::make_shared<SoundSamples>();
    sound->samples.assign(frames * kMixChannels, value);
    return sound;
}

// The left samples of `frames` mixed frames.
std::vector<int16_t> MixLeft(CSoundMixer& mixer, size_t frames) {
    // The buffer starts at 123, a value no test expects, so frames left unwritten fail the
    // comparison instead of passing as silence.
    std::vector<int16_t> out(frames * kMixChannels, 123), left;
    mixer.Mix(out.data(), frames);
    for (size_t i = 0; i < frames; ++i) {
        EXPECT_EQ(out[i * 2], out[i * 2 + 1]);
        left.push_back(out[i * 2]);
    }
    return left;
}

TEST(Mixer, SilenceWhenNothingPlays) {
    CSoundMixer mixer;
    EXPECT_EQ(MixLeft(mixer, 3), (std::vector<int16_t>{0, 0, 0}));
}

TEST(Mixer, SumsPlaybacksWithTheirVolumes) {
    // In the second case 0.5 * 0.5 - 0.5 * 1 = -0.25, which is -8192. The clipping cases sum to
    // 1.5 and -1.5 and must stop at the ends of the 16-bit range, not wrap.
    struct Case {
        const char* why;
        float a, volumeA, b, volumeB;
        int16_t expected;
    } cases[] = {
        {"two at full volume add", 0.25f, 1, 0.25f, 1, 16384},
        {"volume scales each", 0.5f, 0.5f, -0.5f, 1, -8192},
        {"a sum beyond full scale clips high", 0.75f, 1, 0.75f, 1, 32767},
        {"and low", -0.75f, 1, -0.75f, 1, -32768},
        {"silent at volume 0", 1, 0, 0.25f, 1, 8192},
    };
    for (const Case& c : cases) {
        CSoundMixer mixer;
        mixer.Play(Constant(c.a, 4), c.volumeA, false);
        mixer.Play(Constant(c.b, 4), c.volumeB, false);
        EXPECT_EQ(MixLeft(mixer, 2), (std::vector<int16_t>{c.expected, c.expected})) << c.why;
    }
}

TEST(Mixer, OneSoundPlaysAgainWhilePlaying) {
    CSoundMixer mixer;
    auto sound = Constant(0.25f, 4);
    uint64_t first = mixer.Play(sound, 1, false);
    EXPECT_EQ(MixLeft(mixer, 2), (std::vector<int16_t>{8192, 8192}));
    uint64_t second = mixer.Play(sound, 1, false);
    EXPECT_NE(first, second);
    // Two frames of both, then the second alone, then silence.
    EXPECT_EQ(MixLeft(mixer, 5), (std::vector<int16_t>{16384, 16384, 8192, 8192, 0}));
    EXPECT_FALSE(mixer.IsPlaying(first));
    EXPECT_FALSE(mixer.IsPlaying(second));
}

TEST(Mixer, LoopsUntilStopped) {
    CSoundMixer mixer;
    auto sound = std::make_shared<SoundSamples>();
    sound->samples = {0.25f, 0.25f, 0.5f, 0.5f};
    uint64_t playback = mixer.Play(sound, 1, true);
    // The sound is two frames long, so five frames go round twice and end on its first frame.
    EXPECT_EQ(MixLeft(mixer, 5), (std::vector<int16_t>{8192, 16384, 8192, 16384, 8192}));
    EXPECT_TRUE(mixer.IsPlaying(playback));
    EXPECT_TRUE(mixer.Stop(playback));
    EXPECT_FALSE(mixer.Stop(playback));
    EXPECT_EQ(MixLeft(mixer, 2), (std::vector<int16_t>{0, 0}));
}

TEST(Mixer, StopEndsOnlyItsPlayback) {
    CSoundMixer mixer;
    uint64_t a = mixer.Play(Constant(0.25f, 100), 1, false);
    uint64_t b = mixer.Play(Constant(0.125f, 100), 1, false);
    MixLeft(mixer, 1);
    mixer.Stop(a);
    EXPECT_EQ(MixLeft(mixer, 1), (std::vector<int16_t>{4096}));
    EXPECT_TRUE(mixer.IsPlaying(b));
    mixer.Play(Constant(0.25f, 100), 1, true);
    mixer.StopAll();
    EXPECT_EQ(MixLeft(mixer, 2), (std::vector<int16_t>{0, 0}));
    EXPECT_FALSE(mixer.IsPlaying(b));
}

TEST(Mixer, ANewPlaybackBeyondTheLimitEndsTheOldest) {
    CSoundMixer mixer;
    auto sound = Constant(0.001f, 100);
    std::vector<uint64_t> playbacks;
    // Looping keeps the 100-frame sounds from running out, so only the limit can end a playback.
    // Going two over it must cost exactly the first two.
    for (size_t i = 0; i < CSoundMixer::kMaxPlaybacks + 2; ++i) playbacks.push_back(mixer.Play(sound, 1, true));
    EXPECT_FALSE(mixer.IsPlaying(playbacks[0]));
    EXPECT_FALSE(mixer.IsPlaying(playbacks[1]));
    EXPECT_TRUE(mixer.IsPlaying(playbacks[2]));
    EXPECT_TRUE(mixer.IsPlaying(playbacks.back()));
    // 256 playbacks of 0.001 (32.767 each) sum to 8388.4.
    EXPECT_EQ(MixLeft(mixer, 1), (std::vector<int16_t>{8388}));
}

TEST(Mixer, AnEmptySoundEndsAtOnceEvenLooping) {
    CSoundMixer mixer;
    // A sound without frames gives a loop nothing to go back to, so the playback has to end.
    uint64_t playback = mixer.Play(Constant(0, 0), 1, true);
    EXPECT_EQ(MixLeft(mixer, 2), (std::vector<int16_t>{0, 0}));
    EXPECT_FALSE(mixer.IsPlaying(playback));
}

TEST(Mixer, TellsWhereAPlaybackStarted) {
    CSoundMixer mixer;
    MixLeft(mixer, 10);
    uint64_t playback = mixer.Play(Constant(0.25f, 100), 1, false);
    uint64_t frame = 0;
    // No mix has reached the playback yet, so there is no start to tell. The ten silent frames
    // before it were 0 to 9, so it starts at 10.
    EXPECT_FALSE(mixer.StartFrame(playback, frame));
    MixLeft(mixer, 10);
    ASSERT_TRUE(mixer.StartFrame(playback, frame));
    EXPECT_EQ(frame, 10u);
}

}  // namespace
