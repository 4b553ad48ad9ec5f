// Runs of scripts that play sound, with the sound files they load written by the test
// into a folder of their own, and what the device played read back: the test programs
// run with ALSA's default device recording into the file named by TORVALE_HEARD_WAV
// (tests/scripts/recorded_sound.sh).
#pragma once

#include <string>
#include <vector>

#include "tests/script_run_fixture.h"
#include "tests/sound_measure.h"

class SoundRunFixture : public ScriptRunFixture {
protected:
    void SetUp() override;

    // Writes `bytes` as the file `name` in the test's folder.
    void WriteFile(const std::string& name, const std::string& bytes);
    // The script's prelude: DATA names the folder, try(f, ...) gives "ok" or the error.
    std::string Prelude() const;
    // Runs the prelude and `script` from a fresh recording, like RunScript, and returns
    // the left channel of what the device played meanwhile, without the gaps of a device
    // that ran dry (WithoutGaps).
    SoundChannel RunAndHear(const std::string& script, DWORD timeoutMs = 10000);

    std::string report;  // the run's output after the script

    std::string folder;  // with a trailing backslash
};
