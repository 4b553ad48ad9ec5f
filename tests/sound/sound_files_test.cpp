#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "sound/sound_files.h"
#include "tests/ogg_encoder.h"
#include "tests/sound_measure.h"

namespace {

SoundFileError Read(SoundSamples& out, const std::string& file) {
    return ReadSoundFile(out, reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

// The left channel of a sound in the mixer's format.
SoundChannel Left(const SoundSamples& sound) {
    SoundChannel left;
    left.rate = kMixRate;
    for (size_t i = 0; i < sound.FrameCount(); ++i) left.samples.push_back(sound.samples[i * kMixChannels]);
    return left;
}

std::string FloatPayload(const std::vector<float>& samples) {
    return std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(float));
}

const std::string kTone = Pcm16(Sine(440, 0.5, 0.25, 44100));

struct GoodWav {
    const char* name;
    std::string file;
    size_t frames;       // in the mixer's format
    float firstLeft;     // the first frame, both sides
    float firstRight;
};

// Every encoding read gives the mixer's frames at its rate, mono on both sides.
TEST(SoundFiles, ReadsEachWavEncoding) {
    const GoodWav cases[] = {
        // 16384 of 32768 is a half; a mono sample goes to both sides.
        {"16-bit mono", WavFile(1, 1, 44100, 16, std::string("\x00\x40\x00\xC0", 4)), 2, 0.5f, 0.5f},
        // 8-bit samples are unsigned around 128; stereo keeps its sides apart.
        {"8-bit stereo", WavFile(1, 2, 44100, 8, std::string("\xC0\x40\x80\x80", 4)), 2, 0.5f, -0.5f},
        {"float mono", WavFile(3, 1, 44100, 32, FloatPayload({0.25f, -1.0f})), 2, 0.25f, 0.25f},
        // Half the mixer's rate: twice the frames, the new ones between the old.
        {"16-bit at 22050", WavFile(1, 1, 22050, 16, std::string("\x00\x40\x00\x00", 4)), 4, 0.5f, 0.5f},
        // An empty data chunk is a sound of no length, not an error.
        {"no samples", WavFile(1, 2, 44100, 16, ""), 0, 0, 0},
    };
    for (const GoodWav& c : cases) {
        SoundSamples sound;
        ASSERT_EQ(Read(sound, c.file), SoundFileError::None) << c.name;
        EXPECT_EQ(sound.FrameCount(), c.frames) << c.name;
        if (c.frames == 0) continue;
        EXPECT_NEAR(sound.samples[0], c.firstLeft, 1e-4) << c.name;
        EXPECT_NEAR(sound.samples[1], c.firstRight, 1e-4) << c.name;
    }
}

TEST(SoundFiles, ResamplingKeepsPitchAndLength) {
    for (int rate : {8000, 22050, 48000, 96000}) {
        SoundSamples sound;
        ASSERT_EQ(Read(sound, WavFile(1, 1, rate, 16, Pcm16(Sine(440, 0.5, 1.0, rate)))), SoundFileError::None);
        EXPECT_NEAR(sound.Seconds(), 1.0, 0.001) << rate;
        SoundChannel left = Left(sound);
        EXPECT_NEAR(ToneFrequency(left, 0, left.samples.size()), 440.0, 1.0) << rate;
        EXPECT_NEAR(ToneAmplitude(left, 440, 0, left.samples.size()), 0.5, 0.02) << rate;
    }
}

TEST(SoundFiles, ReadsTheExtensibleFormat) {
    std::string file = WavFile(0xFFFE, 1, 44100, 16, std::string("\x00\x40", 2));
    // The extensible "fmt " chunk is 40 bytes: the plain 16, a size, valid bits, a
    // channel mask and the subformat, whose first two bytes name the encoding (PCM).
    std::string extension("\x16\x00\x10\x00\x04\x00\x00\x00\x01\x00", 10);
    extension += std::string(14, '\0');
    file.insert(36, extension);
    file[16] = 40;
    file[4] = char(file.size() - 8);
    SoundSamples sound;
    ASSERT_EQ(Read(sound, file), SoundFileError::None);
    EXPECT_NEAR(sound.samples[0], 0.5f, 1e-4);
}

struct BadFile {
    const char* name;
    std::string file;
    SoundFileError expected;
};

TEST(SoundFiles, RefusesMalformedFiles) {
    std::string good = WavFile(1, 1, 44100, 16, kTone);
    std::string badMagic = good;
    badMagic[0] = 'X';
    std::string dataFirst = "RIFF\x10\x00\x00\x00WAVEdata\x04\x00\x00\x00\x00\x00\x00\x00";
    const BadFile cases[] = {
        {"empty file", "", SoundFileError::NotASound},
        {"a picture", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0'), SoundFileError::NotASound},
        {"no RIFF magic", badMagic, SoundFileError::NotASound},
        {"header alone", good.substr(0, 12), SoundFileError::NotASound},
        {"data before fmt", dataFirst, SoundFileError::NotASound},
        // The kinds of WAV that are sound but compressed or laid out otherwise.
        {"ADPCM", WavFile(2, 1, 44100, 4, kTone), SoundFileError::UnsupportedEncoding},
        {"mu-law", WavFile(7, 1, 8000, 8, kTone), SoundFileError::UnsupportedEncoding},
        {"24-bit PCM", WavFile(1, 1, 44100, 24, kTone), SoundFileError::UnsupportedEncoding},
        {"64-bit float", WavFile(3, 1, 44100, 64, kTone), SoundFileError::UnsupportedEncoding},
        {"six channels", WavFile(1, 6, 44100, 16, kTone), SoundFileError::UnsupportedEncoding},
        {"rate of 10 Hz", WavFile(1, 1, 10, 16, kTone), SoundFileError::UnsupportedEncoding},
        {"cut in its samples", good.substr(0, good.size() / 2), SoundFileError::Truncated},
        {"cut in fmt", good.substr(0, 30), SoundFileError::Truncated},
        {"no data chunk", good.substr(0, 36), SoundFileError::Truncated},
        // An Ogg page that does not begin a Vorbis stream: another codec's.
        {"Ogg of no known codec", std::string("OggS", 4) + std::string(60, '\0'), SoundFileError::UnsupportedEncoding},
    };
    for (const BadFile& c : cases) {
        SoundSamples sound;
        EXPECT_EQ(Read(sound, c.file), c.expected) << c.name;
        EXPECT_EQ(sound.FrameCount(), 0u) << c.name;
    }
}

TEST(SoundFiles, DecodesOggVorbis) {
    // A stereo file with a different tone on each side, at 48000 Hz.
    std::vector<float> left = Sine(440, 0.5, 1.0, 48000), right = Sine(660, 0.3, 1.0, 48000), both;
    for (size_t i = 0; i < left.size(); ++i) {
        both.push_back(left[i]);
        both.push_back(right[i]);
    }
    std::string file = EncodeOggVorbis(both, 2, 48000);
    SoundSamples sound;
    ASSERT_EQ(Read(sound, file), SoundFileError::None);
    EXPECT_NEAR(sound.Seconds(), 1.0, 0.01);
    SoundChannel l = Left(sound), r;
    r.rate = kMixRate;
    for (size_t i = 0; i < sound.FrameCount(); ++i) r.samples.push_back(sound.samples[i * kMixChannels + 1]);
    // Away from the encoder's fade in and out at the ends.
    size_t from = 4410, to = sound.FrameCount() - 4410;
    EXPECT_NEAR(ToneFrequency(l, from, to), 440.0, 1.0);
    EXPECT_NEAR(ToneAmplitude(l, 440, from, to), 0.5, 0.05);
    EXPECT_NEAR(ToneFrequency(r, from, to), 660.0, 1.0);
    EXPECT_NEAR(ToneAmplitude(r, 660, from, to), 0.3, 0.05);

    // A file cut inside its headers is no sound; one cut later plays the pages that came.
    SoundSamples cut;
    EXPECT_EQ(Read(cut, file.substr(0, 100)), SoundFileError::Truncated);
    std::string longer = EncodeOggVorbis(Sine(440, 0.5, 4.0, 44100), 1, 44100);
    // Cut inside its last page.
    ASSERT_EQ(Read(cut, longer.substr(0, longer.rfind("OggS") + 50)), SoundFileError::None);
    EXPECT_GT(cut.Seconds(), 0.5);
    EXPECT_LT(cut.Seconds(), 3.9);
}

TEST(SoundFiles, RefusesOggOfMoreThanTwoChannels) {
    std::vector<float> three(3 * 4410, 0.1f);
    SoundSamples sound;
    EXPECT_EQ(Read(sound, EncodeOggVorbis(three, 3, 44100)), SoundFileError::UnsupportedEncoding);
}

TEST(SoundFiles, FloatSamplesAreHeldToFullScale) {
    // NaN would replace every other sound with full scale; 1e30 would play at full scale
    // at any volume.
    const struct {
        float sample;
        float expected;
        const char* why;
    } cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, "NaN is silence"},
        {1e30f, 1.0f, "beyond full scale"},
        {-1e30f, -1.0f, "beyond full scale, negative"},
        {std::numeric_limits<float>::infinity(), 1.0f, "infinity"},
        {0.25f, 0.25f, "within range, as it is"},
    };
    for (const auto& c : cases) {
        SoundSamples sound;
        ASSERT_EQ(Read(sound, WavFile(3, 1, 44100, 32, FloatPayload({c.sample, c.sample}))), SoundFileError::None) << c.why;
        ASSERT_EQ(sound.FrameCount(), 2u) << c.why;
        EXPECT_EQ(sound.samples[0], c.expected) << c.why;
        EXPECT_EQ(sound.samples[1], c.expected) << c.why;
    }
}

// Counts what a read asks of its budget, and refuses beyond a point.
struct CountingBudget : ISoundBudget {
    size_t allowed = SIZE_MAX;     // bytes in all
    int goOnFor = 1 << 30;         // KeepGoing calls answered yes
    size_t reserved = 0;
    int asked = 0;
    bool Reserve(size_t bytes) override {
        if (bytes > allowed - reserved) return false;
        reserved += bytes;
        return true;
    }
    bool KeepGoing() override { return ++asked <= goOnFor; }
};

TEST(SoundFiles, ALongSoundIsReadInPiecesWithinItsBudget) {
    // Silence compresses to almost nothing: a small file can hold a sound far larger
    // than itself once decoded.
    std::string wav = WavFile(1, 2, 44100, 16, std::string(size_t(44100) * 4 * 20, '\0'));
    std::string ogg = EncodeOggVorbis(std::vector<float>(size_t(8000) * 120, 0.0f), 1, 8000);
    const size_t decodedOgg = size_t(44100) * 120 * kMixChannels * sizeof(float);
    EXPECT_LT(ogg.size(), decodedOgg / 1000) << "the Ogg file is small";
    for (const std::string* file : {&wav, &ogg}) {
        CountingBudget budget;
        SoundSamples sound;
        ASSERT_EQ(ReadSoundFile(sound, reinterpret_cast<const uint8_t*>(file->data()), file->size(), budget),
                  SoundFileError::None);
        EXPECT_GE(budget.reserved, sound.samples.size() * sizeof(float)) << "every sample kept was asked for";
        EXPECT_LE(budget.reserved, 2 * sound.samples.size() * sizeof(float) + (1 << 20)) << "no more than twice";
        EXPECT_GT(budget.asked, 100) << "a halt is looked for between pieces";

        CountingBudget small;
        small.allowed = sound.samples.size() * sizeof(float) / 2;
        EXPECT_EQ(ReadSoundFile(sound, reinterpret_cast<const uint8_t*>(file->data()), file->size(), small),
                  SoundFileError::OutOfMemory);
        EXPECT_EQ(sound.FrameCount(), 0u);
        EXPECT_LE(small.reserved, small.allowed);

        CountingBudget halted;
        halted.goOnFor = 3;
        EXPECT_EQ(ReadSoundFile(sound, reinterpret_cast<const uint8_t*>(file->data()), file->size(), halted),
                  SoundFileError::Stopped);
        EXPECT_EQ(halted.asked, 4) << "the read ends at the first no";
        EXPECT_EQ(sound.FrameCount(), 0u);
    }
}

TEST(SoundFiles, ASoundLongerThanTenMinutesIsRefused) {
    const BadFile cases[] = {
        {"WAV of 601 s at 1000 Hz", WavFile(1, 1, 1000, 8, std::string(601000, '\x80')), SoundFileError::TooLong},
        {"Ogg of 601 s at 1000 Hz", EncodeOggVorbis(std::vector<float>(601000, 0.0f), 1, 1000), SoundFileError::TooLong},
        {"WAV of 599 s at 1000 Hz", WavFile(1, 1, 1000, 8, std::string(599000, '\x80')), SoundFileError::None},
    };
    for (const BadFile& c : cases) {
        SoundSamples sound;
        EXPECT_EQ(Read(sound, c.file), c.expected) << c.name;
    }
}

TEST(SoundSamples, SizesFromAFileCannotWrap) {
    // Counted as a 32-bit build counts: a 393 KB Ogg at 1000 Hz once made its converted
    // size wrap to 60 floats there.
    const struct {
        uint64_t frames;
        int rate;
        bool fits;
        uint32_t samples;
        const char* why;
    } cases[] = {
        {44100, 44100, true, 88200, "one second as it is"},
        {1000, 1000, true, 88200, "one second resampled"},
        {kMaxSoundSeconds * 1000, 1000, true, uint32_t(kMaxSoundFrames * 2), "ten minutes exactly"},
        {kMaxSoundSeconds * 1000 + 1, 1000, false, 0, "a frame more"},
        {uint64_t(1) << 31, 1000, false, 0, "frames that would wrap the 32-bit size 44 times over"},
        {uint64_t(1) << 62, 384000, false, 0, "frames that would wrap a 64-bit product"},
        {1, 0, false, 0, "no rate"},
    };
    for (const auto& c : cases) {
        uint32_t samples = 0;
        EXPECT_EQ(c.fits, MixSampleCount(c.frames, c.rate, samples)) << c.why;
        if (c.fits) {
            EXPECT_EQ(c.samples, samples) << c.why;
        }
    }
    uint16_t narrow = 0;
    EXPECT_FALSE(MixSampleCount(40000, kMixRate, narrow)) << "a count that does not fit its type is refused";
}

}  // namespace
