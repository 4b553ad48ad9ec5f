// Sounds held in memory, in the one format the mixer plays: 32-bit float stereo frames
// at kMixRate, left then right. Files are converted to it when they are read, so a
// playback only adds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;
// The longest sound read: ten minutes, 212 MB in the mixer's format.
constexpr uint64_t kMaxSoundSeconds = 600;
constexpr uint64_t kMaxSoundFrames = kMaxSoundSeconds * kMixRate;

struct SoundSamples {
    std::vector<float> samples;  // interleaved, kMixChannels per frame
    size_t FrameCount() const { return samples.size() / kMixChannels; }
    double Seconds() const { return double(FrameCount()) / kMixRate; }
};

// Why a file could not be read into a sound.
enum class SoundFileError { None, NotASound, UnsupportedEncoding, Truncated, OutOfMemory, TooLong, Stopped };

// The message a script gets for an error other than None.
const char* SoundFileErrorText(SoundFileError error);

// What reading a sound may take, asked as it goes: room for `bytes` more of the samples
// it keeps (false refuses them), and whether to go on at all (a halted run stops a read).
class ISoundBudget {
public:
    virtual ~ISoundBudget() = default;
    virtual bool Reserve(size_t bytes) = 0;
    virtual bool KeepGoing() = 0;
};
// No limit but the bound on length.
ISoundBudget& UnlimitedSoundBudget();

// The samples of the mixer's format that cover `frames` at `rate`, counted in `Size` (a
// test counts in 32 bits what a 32-bit build counts). False beyond kMaxSoundFrames, so no
// size that follows from it can wrap.
template <typename Size>
bool MixSampleCount(uint64_t frames, int rate, Size& samples) {
    if (rate <= 0 || frames > (kMaxSoundSeconds + 1) * uint64_t(rate)) return false;
    uint64_t mixFrames = rate == kMixRate ? frames : (frames * kMixRate + rate - 1) / rate;
    if (mixFrames > kMaxSoundFrames || mixFrames > std::numeric_limits<Size>::max() / kMixChannels) return false;
    samples = Size(mixFrames * kMixChannels);
    return true;
}

// Frames of `channels` (1 or 2) interleaved samples at `rate`, handed on piece by piece
// and converted to the mixer's format as they come: mono is copied to both sides, and
// any other rate is resampled linearly. The output grows through the budget.
class CMixConverter {
public:
    CMixConverter(SoundSamples& out, int channels, int rate, ISoundBudget& budget);
    SoundFileError Add(const float* samples, size_t frames);
    // The last frames, once every piece is in.
    SoundFileError Finish();

private:
    SoundFileError Put(const float* a, const float* b, float weight);

    SoundSamples& m_out;
    int m_channels;
    int m_rate;
    double m_step;
    ISoundBudget& m_budget;
    uint64_t m_inFrames = 0;   // handed on so far
    uint64_t m_outFrames = 0;  // written so far
    float m_last[kMixChannels] = {};  // the last frame handed on
};
