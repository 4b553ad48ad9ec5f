// Sounds held in memory, in the one format the mixer plays: 32-bit float stereo frames
// at kMixRate, left then right. Files are converted to it when they are read, so a
// playback only adds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;

struct SoundSamples {
    std::vector<float> samples;  // interleaved, kMixChannels per frame
    size_t FrameCount() const { return samples.size() / kMixChannels; }
    double Seconds() const { return double(FrameCount()) / kMixRate; }
};

// Why a file could not be read into a sound.
enum class SoundFileError { None, NotASound, UnsupportedEncoding, Truncated, OutOfMemory };

// The message a script gets for an error other than None.
const char* SoundFileErrorText(SoundFileError error);

// Frames of `channels` (1 or 2) interleaved samples at `rate`, converted to the mixer's
// format: mono is copied to both sides, and any other rate is resampled linearly.
// Returns false when memory runs out.
bool ConvertToMixFormat(SoundSamples& out, const float* samples, size_t frames, int channels, int rate);
