/*
 * Gives each read error its wording and turns decoded mono or stereo samples into the mixer's
 * stereo frames by linear interpolation. The output is sized first, then each of its frames is
 * blended from two neighbouring input frames. When the sizing runs out of memory, the output is
 * emptied and false is returned.
 */
#include "sound/sound_samples.h"

#include <new>

const char* SoundFileErrorText(SoundFileError error) {
    switch (error) {
    case SoundFileError::None: return "";
    case SoundFileError::NotASound: return "not a sound file";
    case SoundFileError::UnsupportedEncoding: return "unsupported sound encoding";
    case SoundFileError::Truncated: return "the sound file is cut short";
    case SoundFileError::OutOfMemory: return "not enough memory for the sound";
    }
    return "not a sound file";
}

bool ConvertToMixFormat(SoundSamples& out, const float* samples, size_t frames, int channels, int rate) {
    // Frames of the output: as many as cover the same time at the mixer's rate.
    size_t outFrames = rate == kMixRate ? frames : size_t((double(frames) * kMixRate + rate - 1) / rate);
    try {
        out.samples.assign(outFrames * kMixChannels, 0.0f);
    } catch (const std::bad_alloc&) {
        out.samples.clear();
        return false;
    }
    double step = double(rate) / kMixRate;
    for (size_t i = 0; i < outFrames; ++i) {
        // The output frame's place among the input frames, between `at` and the next.
        double place = rate == kMixRate ? double(i) : i * step;
        size_t at = size_t(place);
        // Guards against rounding in `place`. With no input frames outFrames is 0 too, so frames -
        // 1 is never reached and cannot wrap.
        if (at >= frames) at = frames - 1;
        size_t next = at + 1 < frames ? at + 1 : at;
        // At 22050 the step is 0.5: output frame 3 lies at 1.5 and takes half each of input frames
        // 1 and 2.
        float weight = float(place - double(at));
        for (int side = 0; side < kMixChannels; ++side) {
            int from = channels == 1 ? 0 : side;
            float a = samples[at * channels + from];
            float b = samples[next * channels + from];
            out.samples[i * kMixChannels + side] = a + (b - a) * weight;
        }
    }
    return true;
}
