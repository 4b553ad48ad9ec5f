// Measures of recorded or decoded sound for the tests: where a sound is heard, its pitch
// and how strongly a frequency is present.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One channel of a sound as floats in -1..1, at `rate` frames a second.
struct SoundChannel {
    std::vector<float> samples;
    int rate = 0;
};

// The first and one past the last sample louder than `threshold`; both 0 when none is.
inline void AudibleSpan(const SoundChannel& sound, float threshold, size_t& first, size_t& end) {
    first = end = 0;
    for (size_t i = 0; i < sound.samples.size(); ++i)
        if (std::fabs(sound.samples[i]) > threshold) {
            if (end == 0) first = i;
            end = i + 1;
        }
}

// The sound with every run of at least `minimum` samples of exact silence between its
// first and last audible sample taken out. A device that runs dry (a loaded machine
// starving Wine's audio thread) plays silence until the next buffer comes, and loses
// nothing: without those gaps the recording is what the program played.
inline SoundChannel WithoutGaps(const SoundChannel& sound, size_t minimum) {
    SoundChannel out;
    out.rate = sound.rate;
    size_t first = 0, end = 0;
    AudibleSpan(sound, 0.0f, first, end);
    out.samples.assign(sound.samples.begin(), sound.samples.begin() + first);
    for (size_t i = first; i < end;) {
        size_t zeros = 0;
        while (i + zeros < end && sound.samples[i + zeros] == 0.0f) ++zeros;
        if (zeros < minimum) out.samples.insert(out.samples.end(), sound.samples.begin() + i, sound.samples.begin() + i + zeros);
        i += zeros;
        if (i < end) out.samples.push_back(sound.samples[i++]);
    }
    out.samples.insert(out.samples.end(), sound.samples.begin() + end, sound.samples.end());
    return out;
}

// The frequency of a steady tone between `first` and `end`, from its upward zero crossings.
inline double ToneFrequency(const SoundChannel& sound, size_t first, size_t end) {
    size_t crossings = 0, firstCrossing = 0, lastCrossing = 0;
    for (size_t i = first + 1; i < end; ++i)
        if (sound.samples[i - 1] < 0 && sound.samples[i] >= 0) {
            if (crossings == 0) firstCrossing = i;
            lastCrossing = i;
            ++crossings;
        }
    if (crossings < 2) return 0;
    return double(crossings - 1) * sound.rate / double(lastCrossing - firstCrossing);
}

// The amplitude of the sine of `frequency` between `first` and `end` (Goertzel's filter,
// normalised so that a sine of amplitude A gives A).
inline double ToneAmplitude(const SoundChannel& sound, double frequency, size_t first, size_t end) {
    const double pi = 3.14159265358979323846;
    double w = 2 * pi * frequency / sound.rate, c = 2 * std::cos(w), s1 = 0, s2 = 0;
    for (size_t i = first; i < end; ++i) {
        double s0 = sound.samples[i] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    return 2 * std::sqrt(std::max(power, 0.0)) / double(end - first);
}

// A sine of `frequency` and `amplitude` lasting `seconds`.
inline std::vector<float> Sine(double frequency, double amplitude, double seconds, int rate) {
    const double pi = 3.14159265358979323846;
    std::vector<float> samples(size_t(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = float(amplitude * std::sin(2 * pi * frequency * i / rate));
    return samples;
}

// A RIFF WAVE file: a "fmt " chunk of `encoding` (1 PCM, 3 float, any other number as
// given) and a "data" chunk holding `payload`.
inline std::string WavFile(uint16_t encoding, int channels, int rate, int bits, const std::string& payload) {
    auto put16 = [](std::string& out, uint32_t v) { out += char(v & 0xFF); out += char((v >> 8) & 0xFF); };
    auto put32 = [&](std::string& out, uint32_t v) { put16(out, v & 0xFFFF); put16(out, v >> 16); };
    std::string fmt;
    put16(fmt, encoding);
    put16(fmt, uint32_t(channels));
    put32(fmt, uint32_t(rate));
    put32(fmt, uint32_t(rate * channels * bits / 8));
    put16(fmt, uint32_t(channels * bits / 8));
    put16(fmt, uint32_t(bits));
    std::string body = "WAVEfmt ";
    put32(body, uint32_t(fmt.size()));
    body += fmt + "data";
    put32(body, uint32_t(payload.size()));
    body += payload;
    if (payload.size() & 1) body += '\0';
    std::string file = "RIFF";
    put32(file, uint32_t(body.size()));
    return file + body;
}

// 16-bit samples as a WAV "data" payload.
inline std::string Pcm16(const std::vector<float>& samples) {
    std::string out;
    for (float v : samples) {
        int x = int(std::lround(v * 32767));
        out += char(x & 0xFF);
        out += char((x >> 8) & 0xFF);
    }
    return out;
}
