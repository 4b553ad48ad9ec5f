/*
 * Writes sound files for scripts to load, runs a script and decodes the WAV recorded from the
 * audio device meanwhile. RunAndHear deletes the old recording, runs the script, then polls the
 * file until its header agrees with its size. SetUp has to run first, because it sets the folder
 * that WriteFile and Prelude build on.
 */
#include "tests/audio/sound_fixture.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/wide_text.h"
#include "sound/sound_files.h"
#include "tests/test_files.h"

namespace {

// The Windows name Wine gives a Unix path.
std::string WindowsPath(const std::string& unixPath) {
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::string RecordingPath() {
    const char* path = std::getenv("TORVALE_HEARD_WAV");
    return path ? WindowsPath(path) : std::string();
}

}  // namespace

void SoundRunFixture::SetUp() {
    ScriptRunFixture::SetUp();
    folder = TestDirectory() + "sound_files\\";
    // The result is ignored, so a folder that already exists is simply used again.
    CreateDirectoryW(WideFromUtf8(folder).c_str(), nullptr);
}

void SoundRunFixture::WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(WideFromUtf8(folder + name).c_str(), std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good()) << name;
}

std::string SoundRunFixture::Prelude() const {
    return "DATA = [[" + folder + "]]\n"
           "function try(f, ...) local ok, e = pcall(f, ...) return ok and 'ok' or e end\n";
}

SoundChannel SoundRunFixture::RunAndHear(const std::string& script, DWORD timeoutMs) {
    SoundChannel left;
    std::string path = RecordingPath();
    EXPECT_FALSE(path.empty()) << "run the test through tests/scripts/recorded_sound.sh";
    // A finished recording left by an earlier run would pass the size check below at once and be
    // measured in place of this one.
    DeleteFileW(WideFromUtf8(path).c_str());
    report = RunScript(Prelude() + script, timeoutMs);
    // ALSA writes the recording's sizes into its header when Wine closes the device, which
    // may come a little after the run's end: until then the file is still being written.
    std::string bytes;
    for (int tries = 0; tries < 250; ++tries) {
        std::ifstream in(WideFromUtf8(path).c_str(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        uint32_t riffSize = 0;
        if (bytes.size() >= 8) std::memcpy(&riffSize, &bytes[4], 4);
        // The RIFF size leaves out the first 8 bytes, so a complete file of 1044 bytes says 1036.
        // After 250 tries, about five seconds of sleeping, the last bytes read are used as they
        // are.
        if (bytes.size() >= 8 && riffSize == bytes.size() - 8) break;
        Sleep(20);
    }
    size_t data = bytes.find("data");
    EXPECT_NE(data, std::string::npos) << "no recording in " << path;
    if (data == std::string::npos) return left;
    SoundSamples played;
    EXPECT_EQ(ReadWavFile(played, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), SoundFileError::None);
    left.rate = kMixRate;
    // Samples are interleaved, so stepping by kMixChannels from 0 picks the left one of each
    // frame.
    for (size_t i = 0; i < played.FrameCount(); ++i) left.samples.push_back(played.samples[i * kMixChannels]);
    return WithoutGaps(left, 64);
}
