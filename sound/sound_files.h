// Sound files held in memory, read into the mixer's format. No reader reads outside the
// buffer it is given; on failure `out` is left empty.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sound/sound_samples.h"

// RIFF WAVE with PCM of 8 or 16 bits or 32-bit float (plain or in the extensible
// format), mono or stereo, at 1000..384000 frames a second.
SoundFileError ReadWavFile(SoundSamples& out, const uint8_t* data, size_t length);
// Ogg Vorbis, mono or stereo.
SoundFileError ReadOggVorbisFile(SoundSamples& out, const uint8_t* data, size_t length);
// Chooses the reader by the file's first bytes.
SoundFileError ReadSoundFile(SoundSamples& out, const uint8_t* data, size_t length);
