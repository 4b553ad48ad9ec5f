// Ogg Vorbis files made by the tests themselves with libvorbisenc, so no encoded file
// of anyone else's is needed as a fixture.
#pragma once

#include <string>
#include <vector>

// `samples` of `channels` interleaved channels at `rate`, encoded at quality 0.5.
std::string EncodeOggVorbis(const std::vector<float>& samples, int channels, int rate);
