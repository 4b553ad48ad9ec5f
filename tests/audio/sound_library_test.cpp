// The sound module as scripts see it: loading files and the reasons a file is refused,
// playbacks and their handles, and the errors of misuse.
#include <string>
#include <vector>

#include "tests/ogg_encoder.h"
#include "tests/audio/sound_fixture.h"

namespace {

// Runs short scripts against sound files generated afresh for each test and compares what they
// print, character for character, with the expected text. SetUp first lets the base fixture
// prepare itself, then writes one usable tone and variants of it that are damaged or encoded
// otherwise. Check puts the prelude before a case, which is how the scripts get DATA and try. The
// memory and halt tests go past this table form: they set the engine's memory limit through the
// controller, and the halt test also times whole runs.
class SoundLibraryTest : public SoundRunFixture {
protected:
    void SetUp() override {
        SoundRunFixture::SetUp();
        // A quarter of a second at 44100 is 11025 samples, 22050 bytes. The files below share
        // these bytes and differ in what their headers claim.
        std::string tone = Pcm16(Sine(440, 0.5, 0.25, 44100));
        WriteFile("tone.wav", WavFile(1, 1, 44100, 16, tone));
        // Read as stereo, the 11025 samples make 5512 whole frames and one sample over. 5512 /
        // 22050 is 0.24998 s, so the case that loads this file prints three decimals instead of
        // the bare length.
        WriteFile(u8"звук.wav", WavFile(1, 2, 22050, 16, tone));
        WriteFile("notes.txt", "these are words, not sound");
        WriteFile("adpcm.wav", WavFile(2, 1, 44100, 4, tone));
        // The header survives the cut and still announces the full data, so the file is recognised
        // as a WAV and refused as cut short, not as no sound.
        WriteFile("cut.wav", WavFile(1, 1, 44100, 16, tone).substr(0, 2000));
        WriteFile("empty.wav", "");
    }
    void Check(const ScriptCase& c) { ExpectPrinted(Prelude(), c); }
};

TEST_F(SoundLibraryTest, LoadsOrSaysWhyNot) {
    // A refused load returns nil and the reason, and print shows both, parted by a tab. The
    // folder's message contains a path known only at run time, so that case compares it inside the
    // script and prints true.
    const ScriptCase cases[] = {
        {"a sound object with its length in seconds",
         "local s = sound.load(DATA .. 'tone.wav') print(type(s.hsnd), s.length)",
         "userdata\t0.25\n"},
        {"a name in any language, any rate",
         "print(string.format('%.3f', sound.load(DATA .. 'звук.wav').length))", "0.250\n"},
        {"missing", "print(sound.load(DATA .. 'nothing here.wav'))", "nil\tfile not found\n"},
        {"a folder is no file", "print(select(2, sound.load(DATA)) == DATA .. ' is a folder')", "true\n"},
        {"a device is no file", "print(sound.load('con.wav'))", "nil\tcon.wav is the name of a device, not of a file\n"},
        {"text", "print(sound.load(DATA .. 'notes.txt'))", "nil\tnot a sound file\n"},
        {"empty", "print(sound.load(DATA .. 'empty.wav'))", "nil\tnot a sound file\n"},
        {"compressed WAV", "print(sound.load(DATA .. 'adpcm.wav'))", "nil\tunsupported sound encoding\n"},
        {"cut short", "print(sound.load(DATA .. 'cut.wav'))", "nil\tthe sound file is cut short\n"},
        {"misuse", "print(try(sound.load))", "bad argument #1 to '?' (expecting string)\n"},
    };
    for (const ScriptCase& c : cases) Check(c);
}

TEST_F(SoundLibraryTest, PlaybacksAndTheirHandles) {
    // Stopping is repeatable: b is stopped twice, and a once more after stopall, without an error.
    // The 0.4 s sleep outlasts the 0.25 s tone, so that playback has ended before its stop. In the
    // misuse case {hsnd = 1} passes as a table and is refused for what its field holds.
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

TEST_F(SoundLibraryTest, SoundsCountAgainstTheMemoryLimitAndGoWithTheirObjects) {
    // Ten seconds of silence, 3.5 MB once read, in a file of a few kilobytes.
    WriteFile("silence.ogg", EncodeOggVorbis(std::vector<float>(size_t(8000) * 10, 0.0f), 1, 8000));
    // 16 MiB. Ten seconds are 882000 floats, and CMixConverter's room doubles from 65536 to
    // 1048576 floats to hold them, so 4 MiB are asked of the budget for one sound.
    controller.Engine().SetMemoryLimit(size_t(16) << 20);
    // Forty loads come to about 141 MB, so the loop can finish under the limit only if dropped
    // sounds are freed along the way. The last case digs the sound's anchor out of the registry
    // and calls its finaliser with a foreign userdata and with an open file; the sound must
    // outlive both.
    const ScriptCase cases[] = {
        {"sounds held beyond the limit are refused",
         "local held = {} local why repeat local s s, why = sound.load(DATA .. 'silence.ogg') held[#held + 1] = s "
         "until not s print(#held <= 5, why)",
         "true\tnot enough memory for the sound\n"},
        {"sounds dropped are freed by the collector",
         "for i = 1, 40 do assert(sound.load(DATA .. 'silence.ogg')) end print('loaded 40')", "loaded 40\n"},
        {"a sound goes only with its object",
         "local s = sound.load(DATA .. 'silence.ogg') for i = 1, 10 do collectgarbage() end print(s.length)",
         "10\n"},
        {"a finaliser handed something else frees nothing",
         "local s = sound.load(DATA .. 'tone.wav') "
         "for k, v in pairs(debug.getregistry()) do if type(k) == 'userdata' and type(v) == 'table' then "
         "for o, anchor in pairs(v) do if o == s then debug.getmetatable(anchor).__gc(newproxy()) "
         "debug.getmetatable(anchor).__gc(io.stdout) end end end end "
         "print(s.length)",
         "0.25\n"},
    };
    for (const ScriptCase& c : cases) Check(c);
}

TEST_F(SoundLibraryTest, AHaltEndsALongLoad) {
    // Nearly ten minutes of stereo silence: reading it whole takes a while, measured first;
    // a halt soon after the load began must end the run in a small part of that.
    WriteFile("long.ogg", EncodeOggVorbis(std::vector<float>(size_t(22050) * 2 * 599, 0.0f), 2, 22050));
    // The whole sound takes 599 * 44100 * 8 bytes, about 211 MB, and the first run has to load it
    // to the end to give a time to compare with.
    controller.Engine().SetMemoryLimit(0);
    const std::string script = Prelude() + "print('loading') sound.load(DATA .. 'long.ogg') print('loaded')";
    DWORD start = GetTickCount();
    EXPECT_NE(std::string::npos, RunScript(script, 60000).find("loaded\n"));
    DWORD whole = GetTickCount() - start;
    DWORD haltedAt = 0;
    // Set only after the measured run, which must not be halted. haltedAt is both the time stamp
    // and the mark that the halt was already sent, so later calls do nothing.
    whilePumping = [&] {
        if (haltedAt == 0 && output.find("loading") != std::string::npos) {
            Sleep(20);
            // Taken before Halt, so the time the halt itself needs counts too.
            haltedAt = GetTickCount();
            controller.Halt("User abort.");
        }
    };
    std::string text = RunScript(script, 60000);
    DWORD took = GetTickCount() - haltedAt;
    // Without this, a run in which the halt was not sent would be timed from zero.
    ASSERT_NE(0u, haltedAt);
    EXPECT_EQ(std::string::npos, text.find("loaded\n")) << text;
    EXPECT_NE(std::string::npos, lastReport.find("HALT")) << lastReport;
    // A ratio, not a fixed time, so that slow and fast machines are held to the same rule: a load
    // of 2000 ms must end less than 500 ms after the halt.
    EXPECT_LT(took * 4, whole) << "the halt waited for the sound: " << took << " ms of a load of " << whole << " ms";
}

// Run with ALSA set up with no device (tests/scripts/recorded_sound.sh none).
TEST_F(SoundLibraryTest, NoDeviceIsAnExpectedFailureOfPlay) {
    // Loading needs no device, so the length is printed first. Only play reports the lack, as nil
    // and a reason, and stopall with nothing playing raises no error.
    Check({"no device",
           "local s = sound.load(DATA .. 'tone.wav') print(s.length)\n"
           "print(sound.play(s))\n"
           "sound.stopall() print('still running')",
           "0.25\nnil\tno audio device\nstill running\n"});
}

}  // namespace
