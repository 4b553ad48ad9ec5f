// The sound module as scripts see it: loading files and the reasons a file is refused,
// playbacks and their handles, and the errors of misuse.
#include <string>

#include "tests/audio/sound_fixture.h"

namespace {

// Each test starts with the same small set of files, good and bad, and its cases reach them
// through DATA.
class SoundLibraryTest : public SoundRunFixture {
protected:
    void SetUp() override {
        SoundRunFixture::SetUp();
        // A quarter of a second at 44100 is 11025 samples, or 22050 bytes, which the cases see as
        // a length of 0.25.
        std::string tone = Pcm16(Sine(440, 0.5, 0.25, 44100));
        WriteFile("tone.wav", WavFile(1, 1, 44100, 16, tone));
        // The same bytes declared as stereo at 22050 make 5512 whole frames, a little under 0.25
        // s, so the case on this file prints the length rounded to three places.
        WriteFile(u8"звук.wav", WavFile(1, 2, 22050, 16, tone));
        WriteFile("notes.txt", "these are words, not sound");
        // Format 2 with 4-bit samples declares ADPCM. The payload is still the PCM tone, since the
        // case only expects the encoding to be refused.
        WriteFile("adpcm.wav", WavFile(2, 1, 44100, 4, tone));
        // The header still declares the whole tone, but only the first 2000 bytes of the file are
        // kept.
        WriteFile("cut.wav", WavFile(1, 1, 44100, 16, tone).substr(0, 2000));
        WriteFile("empty.wav", "");
    }
    void Check(const ScriptCase& c) { ExpectPrinted(Prelude(), c); }
};

// A file that cannot be loaded gives nil and a reason, while a wrong argument raises an error,
// which is why only the misuse case goes through try.
TEST_F(SoundLibraryTest, LoadsOrSaysWhyNot) {
    const ScriptCase cases[] = {
        {"a sound object with its length in seconds",
         "local s = sound.load(DATA .. 'tone.wav') print(type(s.hsnd), s.length)",
         "userdata\t0.25\n"},
        {"a name in any language, any rate",
         "print(string.format('%.3f', sound.load(DATA .. 'звук.wav').length))", "0.250\n"},
        {"missing", "print(sound.load(DATA .. 'nothing here.wav'))", "nil\tfile not found\n"},
        {"a folder is no file", "print(sound.load(DATA))", "nil\tfailed to read the file\n"},
        {"text", "print(sound.load(DATA .. 'notes.txt'))", "nil\tnot a sound file\n"},
        {"empty", "print(sound.load(DATA .. 'empty.wav'))", "nil\tnot a sound file\n"},
        {"compressed WAV", "print(sound.load(DATA .. 'adpcm.wav'))", "nil\tunsupported sound encoding\n"},
        {"cut short", "print(sound.load(DATA .. 'cut.wav'))", "nil\tthe sound file is cut short\n"},
        {"misuse", "print(try(sound.load))", "bad argument #1 to '?' (expecting string)\n"},
    };
    for (const ScriptCase& c : cases) Check(c);
}

// Stopping is harmless when repeated, after stopall and after a playback has ended: the 0.4 s
// sleep outlasts the 0.25 s tone. Handles are told apart by hplay, and a sound passed to stop is
// refused although it is a table too.
TEST_F(SoundLibraryTest, PlaybacksAndTheirHandles) {
    const ScriptCase cases[] = {
        {"play returns a playback; one sound plays many times at once",
         "local s = sound.load(DATA .. 'tone.wav')\n"
         "local a, b = sound.play(s), sound.play(s, 0.5, true)\n"
         "print(type(a.hplay), a.hplay ~= b.hplay)\n"
         "sound.stop(b) sound.stop(b) sound.stopall() sound.stop(a) print('stopped')",
         "userdata\ttrue\nstopped\n"},
        {"a playback that ended by itself can still be stopped",
         "local p = sound.play(sound.load(DATA .. 'tone.wav')) sleep(0.4) sound.stop(p) print('ok')", "ok\n"},
        {"misuse",
         "local s = sound.load(DATA .. 'tone.wav')\n"
         "print(try(sound.play))\n"
         "print(try(sound.play, {hsnd = 1}))\n"
         "print(try(sound.play, s, 1.5))\n"
         "print(try(sound.play, s, -0.1))\n"
         "print(try(sound.stop, s))\n"
         "print(try(sound.stop, 7))",
         "bad argument #1 to '?' (expecting table)\n"
         "bad argument #1 to '?' (expecting userdata of type \"sound\")\n"
         "bad argument #2 to '?' (expecting volume from 0 to 1)\n"
         "bad argument #2 to '?' (expecting volume from 0 to 1)\n"
         "bad argument #1 to '?' (expecting playback)\n"
         "bad argument #1 to '?' (expecting playback)\n"},
    };
    for (const ScriptCase& c : cases) Check(c);
}

// Run with ALSA set up with no device (tests/scripts/recorded_sound.sh none).
TEST_F(SoundLibraryTest, NoDeviceIsAnErrorOfPlay) {
    // Loading and stopall work without a device; play alone raises, and try turns that into the
    // printed message so the script goes on to its last line.
    Check({"no device",
           "local s = sound.load(DATA .. 'tone.wav') print(s.length)\n"
           "print(try(sound.play, s))\n"
           "sound.stopall() print('still running')",
           "0.25\nno audio device\nstill running\n"});
}

}  // namespace
