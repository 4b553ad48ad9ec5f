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

// Frames handed to the converter at a time: a halt is seen between two (a few
// milliseconds of work), and the pieces in between stay small.
constexpr size_t kPieceFrames = 4096;

// A float sample as the mixer may sum it: NaN is silence, and nothing is louder than full
// scale (a sample of 1e30 would drown every other sound at any volume).
float HeldSample(float value) {
    if (!(value == value)) return 0.0f;
    return std::min(1.0f, std::max(-1.0f, value));
}

// The samples of a "data" chunk as floats in -1..1, then in the mixer's format.
SoundFileError ConvertWaveData(SoundSamples& out, const WaveFormat& format, const uint8_t* data, size_t size,
                               ISoundBudget& budget) {
    size_t bytes = size_t(format.bits / 8);
    size_t frames = size / (bytes * format.channels);
    size_t samples = 0;
    if (!MixSampleCount(frames, format.rate, samples)) return SoundFileError::TooLong;
    CMixConverter converter(out, format.channels, format.rate, budget);
    float piece[kPieceFrames * 2];
    for (size_t first = 0; first < frames; first += kPieceFrames) {
        size_t count = std::min(kPieceFrames, frames - first) * format.channels;
        const uint8_t* p = data + first * format.channels * bytes;
        for (size_t i = 0; i < count; ++i, p += bytes) {
            if (format.encoding == kWaveFloat) {
                uint32_t bits = Read32(p);
                float value;
                std::memcpy(&value, &bits, sizeof value);
                piece[i] = HeldSample(value);
            } else if (format.bits == 16) {
                piece[i] = int16_t(Read16(p)) / 32768.0f;
            } else {
                piece[i] = (int(p[0]) - 128) / 128.0f;
            }
        }
        SoundFileError error = converter.Add(piece, count / format.channels);
        if (error != SoundFileError::None) return error;
    }
    return converter.Finish();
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

SoundFileError ReadWavFile(SoundSamples& out, const uint8_t* data, size_t length, ISoundBudget& budget) {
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
            SoundFileError error = ConvertWaveData(out, format, chunk, size, budget);
            if (error != SoundFileError::None) out.samples.clear();
            return error;
        }
        if (size > left) break;
        // Chunks start at even offsets.
        at += 8 + size_t(size) + (size & 1);
    }
    return haveFormat ? SoundFileError::Truncated : SoundFileError::NotASound;
}

SoundFileError ReadOggVorbisFile(SoundSamples& out, const uint8_t* data, size_t length, ISoundBudget& budget) {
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
    CMixConverter converter(out, channels, int(rate), budget);
    float piece[kPieceFrames * 2];
    SoundFileError error = SoundFileError::None;
    bool decodedAny = false;
    for (;;) {
        float** decoded = nullptr;
        int section = 0;
        long frames = ov_read_float(&vorbis.file, &decoded, int(kPieceFrames), &section);
        if (frames == 0) break;
        if (frames == OV_HOLE) continue;
        // Damage or a cut ends the sound where it begins.
        if (frames < 0) break;
        // A chained stream may change its layout; this reader keeps the first one's.
        vorbis_info* now = ov_info(&vorbis.file, section);
        if (!now || now->channels != channels || now->rate != rate) {
            error = SoundFileError::UnsupportedEncoding;
            break;
        }
        for (long i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c) piece[i * channels + c] = HeldSample(decoded[c][i]);
        decodedAny = true;
        error = converter.Add(piece, size_t(frames));
        if (error != SoundFileError::None) break;
    }
    if (error == SoundFileError::None) error = !decodedAny ? SoundFileError::Truncated : converter.Finish();
    if (error != SoundFileError::None) out.samples.clear();
    return error;
}

SoundFileError ReadSoundFile(SoundSamples& out, const uint8_t* data, size_t length, ISoundBudget& budget) {
    if (IsWavFile(data, length)) return ReadWavFile(out, data, length, budget);
    if (IsOggFile(data, length)) return ReadOggVorbisFile(out, data, length, budget);
    out.samples.clear();
    return SoundFileError::NotASound;
}
