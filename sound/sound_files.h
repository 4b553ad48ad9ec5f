// Sound files held in memory, read into the mixer's format piece by piece, each piece's
// room asked of the budget (which may also stop the read). No reader reads outside the
// buffer it is given; on failure `out` is left empty.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sound/sound_samples.h"

// RIFF WAVE with PCM of 8 or 16 bits or 32-bit float (plain or in the extensible
// format; floats are held to -1..1, and NaN is silence), mono or stereo, at
// 1000..384000 frames a second.
SoundFileError ReadWavFile(SoundSamples& out, const uint8_t* data, size_t length,
                           ISoundBudget& budget = UnlimitedSoundBudget());
// Ogg Vorbis, mono or stereo, at 1000..384000 frames a second.
SoundFileError ReadOggVorbisFile(SoundSamples& out, const uint8_t* data, size_t length,
                                 ISoundBudget& budget = UnlimitedSoundBudget());
// Chooses the reader by the file's first bytes.
SoundFileError ReadSoundFile(SoundSamples& out, const uint8_t* data, size_t length,
                             ISoundBudget& budget = UnlimitedSoundBudget());
