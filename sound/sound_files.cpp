#include "sound/sound_files.h"

// The header would otherwise define callback sets this reader does not use.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

constexpr uint16_t kWavePcm = 1;
constexpr uint16_t kWaveFloat = 3;
constexpr uint16_t kWaveExtensible = 0xFFFE;

// What the "fmt " chunk says of the samples.
struct WaveFormat {
    uint16_t encoding = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
};

SoundFileError ReadWaveFormat(WaveFormat& format, const uint8_t* chunk, uint32_t size) {
    if (size < 16) return SoundFileError::NotASound;
    format.encoding = Read16(chunk);
    format.channels = Read16(chunk + 2);
    uint32_t rate = Read32(chunk + 4);
    format.bits = Read16(chunk + 14);
    // The extensible format names the encoding in the first two bytes of its subformat.
    if (format.encoding == kWaveExtensible) {
        if (size < 40) return SoundFileError::NotASound;
        format.encoding = Read16(chunk + 24);
    }
    bool supported = (format.encoding == kWavePcm && (format.bits == 8 || format.bits == 16)) ||
                     (format.encoding == kWaveFloat && format.bits == 32);
    if (!supported || format.channels < 1 || format.channels > 2 || rate < 1000 || rate > 384000)
        return SoundFileError::UnsupportedEncoding;
    format.rate = int(rate);
    return SoundFileError::None;
}

// The samples of a "data" chunk as floats in -1..1, then in the mixer's format.
SoundFileError ConvertWaveData(SoundSamples& out, const WaveFormat& format, const uint8_t* data, size_t size) {
    size_t bytes = size_t(format.bits / 8);
    size_t frames = size / (bytes * format.channels);
    size_t count = frames * format.channels;
    std::vector<float> samples;
    try {
        samples.resize(count);
    } catch (const std::bad_alloc&) {
        return SoundFileError::OutOfMemory;
    }
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = data + i * bytes;
        if (format.encoding == kWaveFloat) {
            uint32_t bits = Read32(p);
            float value;
            std::memcpy(&value, &bits, sizeof value);
            samples[i] = value;
        } else if (format.bits == 16) {
            samples[i] = int16_t(Read16(p)) / 32768.0f;
        } else {
            samples[i] = (int(p[0]) - 128) / 128.0f;
        }
    }
    if (frames == 0) {
        out.samples.clear();
        return SoundFileError::None;
    }
    return ConvertToMixFormat(out, samples.data(), frames, format.channels, format.rate) ? SoundFileError::None
                                                                                         : SoundFileError::OutOfMemory;
}

bool IsWavFile(const uint8_t* data, size_t length) {
    return length >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0;
}

bool IsOggFile(const uint8_t* data, size_t length) { return length >= 4 && std::memcmp(data, "OggS", 4) == 0; }

// The file in memory as vorbisfile reads it.
struct MemoryStream {
    const uint8_t* data;
    size_t length;
    size_t position;
};

size_t StreamRead(void* to, size_t size, size_t count, void* source) {
    auto* stream = static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    size_t items = std::min(count, (stream->length - stream->position) / size);
    std::memcpy(to, stream->data + stream->position, items * size);
    stream->position += items * size;
    return items;
}

// Whether the first page begins a Vorbis stream (its identification header, type 1):
// an Ogg file of another codec is in an unsupported encoding, a Vorbis one that fails to
// open is cut short.
bool StartsVorbis(const uint8_t* data, size_t length) {
    static const char kIdentification[] = "\x01vorbis";
    const uint8_t* end = data + std::min<size_t>(length, 64);
    return std::search(data, end, kIdentification, kIdentification + 7) != end;
}

// Closes the decoder however reading ends.
struct VorbisFile {
    OggVorbis_File file;
    bool open = false;
    ~VorbisFile() {
        if (open) ov_clear(&file);
    }
};

}  // namespace

SoundFileError ReadWavFile(SoundSamples& out, const uint8_t* data, size_t length) {
    out.samples.clear();
    if (!IsWavFile(data, length)) return SoundFileError::NotASound;
    WaveFormat format;
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= length) {
        const uint8_t* chunk = data + at + 8;
        uint32_t size = Read32(data + at + 4);
        size_t left = length - at - 8;
        if (std::memcmp(data + at, "fmt ", 4) == 0) {
            if (size > left) return SoundFileError::Truncated;
            SoundFileError error = ReadWaveFormat(format, chunk, size);
            if (error != SoundFileError::None) return error;
            haveFormat = true;
        } else if (std::memcmp(data + at, "data", 4) == 0) {
            if (!haveFormat) return SoundFileError::NotASound;
            if (size > left) return SoundFileError::Truncated;
            return ConvertWaveData(out, format, chunk, size);
        }
        if (size > left) break;
        // Chunks start at even offsets.
        at += 8 + size_t(size) + (size & 1);
    }
    return haveFormat ? SoundFileError::Truncated : SoundFileError::NotASound;
}

SoundFileError ReadOggVorbisFile(SoundSamples& out, const uint8_t* data, size_t length) {
    out.samples.clear();
    if (!IsOggFile(data, length)) return SoundFileError::NotASound;
    MemoryStream stream{data, length, 0};
    // Read as a stream, from the start: a file cut short then still gives what it holds,
    // where seeking to its end first would refuse it whole.
    ov_callbacks callbacks{StreamRead, nullptr, nullptr, nullptr};
    VorbisFile vorbis;
    int opened = ov_open_callbacks(&stream, &vorbis.file, nullptr, 0, callbacks);
    if (opened != 0) return StartsVorbis(data, length) ? SoundFileError::Truncated : SoundFileError::UnsupportedEncoding;
    vorbis.open = true;
    vorbis_info* info = ov_info(&vorbis.file, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1000 || info->rate > 384000)
        return SoundFileError::UnsupportedEncoding;
    int channels = info->channels;
    long rate = info->rate;
    std::vector<float> samples;
    try {
        for (;;) {
            float** decoded = nullptr;
            int section = 0;
            long frames = ov_read_float(&vorbis.file, &decoded, 4096, &section);
            if (frames == 0) break;
            if (frames == OV_HOLE) continue;
            // Damage or a cut ends the sound where it begins.
            if (frames < 0) break;
            // A chained stream may change its layout; this reader keeps the first one's.
            vorbis_info* now = ov_info(&vorbis.file, section);
            if (!now || now->channels != channels || now->rate != rate) return SoundFileError::UnsupportedEncoding;
            for (long i = 0; i < frames; ++i)
                for (int c = 0; c < channels; ++c) samples.push_back(decoded[c][i]);
        }
    } catch (const std::bad_alloc&) {
        return SoundFileError::OutOfMemory;
    }
    size_t frames = samples.size() / size_t(channels);
    if (frames == 0) return SoundFileError::Truncated;
    return ConvertToMixFormat(out, samples.data(), frames, channels, int(rate)) ? SoundFileError::None
                                                                                : SoundFileError::OutOfMemory;
}

SoundFileError ReadSoundFile(SoundSamples& out, const uint8_t* data, size_t length) {
    if (IsWavFile(data, length)) return ReadWavFile(out, data, length);
    if (IsOggFile(data, length)) return ReadOggVorbisFile(out, data, length);
    out.samples.clear();
    return SoundFileError::NotASound;
}
