#include "sound/sound_samples.h"

#include <algorithm>
#include <new>

const char* SoundFileErrorText(SoundFileError error) {
    switch (error) {
    case SoundFileError::None: return "";
    case SoundFileError::NotASound: return "not a sound file";
    case SoundFileError::UnsupportedEncoding: return "unsupported sound encoding";
    case SoundFileError::Truncated: return "the sound file is cut short";
    case SoundFileError::OutOfMemory: return "not enough memory for the sound";
    case SoundFileError::TooLong: return "the sound is longer than 10 minutes";
    case SoundFileError::Stopped: return "the reading was stopped";
    }
    return "not a sound file";
}

ISoundBudget& UnlimitedSoundBudget() {
    struct Unlimited : ISoundBudget {
        bool Reserve(size_t) override { return true; }
        bool KeepGoing() override { return true; }
    };
    static Unlimited budget;
    return budget;
}

CMixConverter::CMixConverter(SoundSamples& out, int channels, int rate, ISoundBudget& budget)
    : m_out(out), m_channels(channels), m_rate(rate), m_step(double(rate) / kMixRate), m_budget(budget) {
    // Every byte of room is asked for, none kept from an earlier sound.
    std::vector<float>().swap(m_out.samples);
}

// One output frame between the input frames a and b. The room comes in steps that at
// least double, each asked of the budget.
SoundFileError CMixConverter::Put(const float* a, const float* b, float weight) {
    std::vector<float>& out = m_out.samples;
    if (out.size() + kMixChannels > out.capacity()) {
        size_t most = size_t(kMaxSoundFrames * kMixChannels);
        size_t room = std::min(most, std::max(out.capacity() * 2, size_t(1) << 16));
        if (out.size() + kMixChannels > room) return SoundFileError::TooLong;
        if (!m_budget.Reserve((room - out.capacity()) * sizeof(float))) return SoundFileError::OutOfMemory;
        try {
            out.reserve(room);
        } catch (const std::bad_alloc&) {
            return SoundFileError::OutOfMemory;
        }
    }
    for (int side = 0; side < kMixChannels; ++side) {
        int from = m_channels == 1 ? 0 : side;
        out.push_back(a[from] + (b[from] - a[from]) * weight);
    }
    ++m_outFrames;
    return SoundFileError::None;
}

// Output frame i lies at i * step among the input frames, between `at` and the next: it
// is written once both are in. Each piece's first such frame needs at most the last
// frame of the piece before.
SoundFileError CMixConverter::Add(const float* samples, size_t frames) {
    if (!m_budget.KeepGoing()) return SoundFileError::Stopped;
    if (frames == 0) return SoundFileError::None;
    uint64_t total = m_inFrames + frames;
    size_t count;
    if (!MixSampleCount(total, m_rate, count)) return SoundFileError::TooLong;
    auto frame = [&](uint64_t index) { return index < m_inFrames ? m_last : samples + (index - m_inFrames) * m_channels; };
    for (;;) {
        double place = m_rate == kMixRate ? double(m_outFrames) : m_outFrames * m_step;
        uint64_t at = uint64_t(place);
        if (at + 1 >= total) break;
        SoundFileError error = Put(frame(at), frame(at + 1), float(place - double(at)));
        if (error != SoundFileError::None) return error;
    }
    const float* last = samples + (frames - 1) * m_channels;
    std::copy(last, last + m_channels, m_last);
    m_inFrames = total;
    return SoundFileError::None;
}

// The frames left all lie at or past the last input frame, which they repeat.
SoundFileError CMixConverter::Finish() {
    size_t samples = 0;
    if (m_inFrames == 0) return SoundFileError::None;
    if (!MixSampleCount(m_inFrames, m_rate, samples)) return SoundFileError::TooLong;
    while (m_outFrames < samples / kMixChannels) {
        SoundFileError error = Put(m_last, m_last, 0.0f);
        if (error != SoundFileError::None) return error;
    }
    return SoundFileError::None;
}
