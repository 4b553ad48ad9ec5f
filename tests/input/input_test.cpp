// The input module: keys by code and by character, the keyboard table, the mouse with
// and without a window, and joysticks through made-up multimedia calls.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <vector>

#include "input/input.h"
#include "tests/script_fixture.h"
#include "tests/script_run_fixture.h"

namespace {

// Feeds the input module from three sources and checks what scripts read back. Keys are really
// pressed through SendInput and held by a scoped object, so they change the state of the whole
// session until that object goes. Joystick calls are redirected to two fake functions that answer
// from one global record, which the fixture refills before each joystick test and which also notes
// the device ids asked for. Mouse tests move the real pointer over real windows from a complete
// script and compare its output.
void PressKey(WORD vk, bool down) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof input);
}

// A key held down for the life of the object.
class HeldKey {
public:
    explicit HeldKey(WORD vk) : m_vk(vk) { PressKey(vk, true); }
    // Releasing in the destructor ties the key to a scope, so it goes up even when a check in that
    // scope fails. A key left down would change the later reads in this file.
    ~HeldKey() { PressKey(m_vk, false); }

private:
    WORD m_vk;
};

// The fixture's own SetUp runs first because Register needs the Lua state that it prepares.
class InputTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        Register(RegisterInputModule);
    }
};

TEST_F(InputTest, KeysByCodeAndByCharacter) {
    {
        HeldKey a('A');
        // The code 65, both letter cases and the named constant lead to the same key, since a
        // character is turned into its key without regard to Shift. 'b' shows that the answer is
        // not simply true.
        EXPECT_EQ("true true true true false",
                  Eval("local g = input.getkey\n"
                       "return table.concat({tostring(g(65)), tostring(g('a')), tostring(g('A')),\n"
                       "  tostring(g(input.key.A)), tostring(g('b'))}, ' ')"));
        // The script counts numeric keys with boolean values: 255 of them with nothing at index 0,
        // so the table runs over codes 1 to 255 and a script must not expect an entry for 0.
        EXPECT_EQ("255 nil true false",
                  Eval("local t, n = input.getkeyboard(), 0\n"
                       "for k, v in pairs(t) do if type(k) == 'number' and type(v) == 'boolean' then n = n + 1 end end\n"
                       "return n .. ' ' .. tostring(t[0]) .. ' ' .. tostring(t[65]) .. ' ' .. tostring(t[66])"));
    }
    {
        HeldKey one('1');
        // "1" reads as the number 1, the left mouse button; "!" is the key that types 1.
        EXPECT_EQ("true true false", Eval("local g = input.getkey\n"
                                          "return tostring(g('!')) .. ' ' .. tostring(g(49)) .. ' ' .. tostring(g('1'))"));
    }
    {
        // A space does not convert to a number, so unlike '1' it is taken as a character.
        HeldKey space(VK_SPACE);
        EXPECT_EQ("true", Eval("return tostring(input.getkey(' '))"));
    }
    // The scopes above have released their keys, so a key that was read as down earlier must read
    // as up again.
    EXPECT_EQ("false", Eval("return tostring(input.getkey('a'))"));
}

// Two messages are told apart: the argument is not exactly one character, or it is one character
// that the keyboard layout has no key for. The accented and Cyrillic cases therefore rely on a US
// layout being active.
TEST_F(InputTest, GetKeyArgumentErrors) {
    const std::string notAKey = "bad argument #1 to '?' (expecting virtual key or character)";
    const std::string untranslatable = "bad argument #1 to '?' (cannot translate character to virtual key)";
    // The arguments start with a comma because they are pasted straight after the function name
    // inside pcall; the empty entry thus calls getkey with nothing at all. Characters are written
    // as decimal UTF-8 bytes. Two Cyrillic letters and one emoji are both four bytes long but get
    // different errors, so counting bytes instead of characters would fail here.
    struct {
        const char* arguments;
        std::string error;
        const char* why;
    } cases[] = {
        {", ''", notAKey, "no character"},
        {", {}", notAKey, "neither number nor string"},
        {"", notAKey, "nothing"},
        {", true", notAKey, "a boolean"},
        {", 'ab'", notAKey, "two characters name no one key"},
        {", 'x y'", notAKey, "nor do three"},
        {", '\\208\\182\\208\\182'", notAKey, "two Cyrillic characters"},
        {", '\\208'", notAKey, "a character cut short is no character"},
        {", '\\195\\169'", untranslatable, "one accented letter, on no US key"},
        {", '\\208\\182'", untranslatable, "one Cyrillic letter"},
        {", '\\240\\159\\142\\174'", untranslatable, "one emoji"},
        {", '\\t'", untranslatable, "tab types no character"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.error, Eval(std::string("return select(2, pcall(input.getkey") + c.arguments + "))")) << c.why;
}

// Made-up joystick answers, set per test.
struct FakeJoystick {
    MMRESULT posResult = JOYERR_NOERROR;
    MMRESULT capsResult = JOYERR_NOERROR;
    JOYINFOEX info = {};
    JOYCAPSW caps = {};
    // Device ids in the order asked, counted from 0, whereas scripts count joysticks from 1.
    std::vector<UINT> asked;
    // Overwritten by each position query, so it tells about the latest one.
    bool recordOk = true;
} g_joystick;

MMRESULT WINAPI FakeGetPosEx(UINT id, LPJOYINFOEX info) {
    // Noted before the failure return, so that queries for absent devices are recorded too.
    g_joystick.asked.push_back(id);
    g_joystick.recordOk = info->dwSize == sizeof(JOYINFOEX) && info->dwFlags == JOY_RETURNALL;
    if (g_joystick.posResult != JOYERR_NOERROR) return g_joystick.posResult;
    // The record copied next has zero in both fields, so the caller's values are kept aside and
    // put back. The test of the raw records expects them as 52 and 255.
    DWORD size = info->dwSize, flags = info->dwFlags;
    *info = g_joystick.info;
    info->dwSize = size;
    info->dwFlags = flags;
    return JOYERR_NOERROR;
}

MMRESULT WINAPI FakeGetDevCaps(UINT_PTR, LPJOYCAPSW caps, UINT size) {
    // A wrong structure size is refused, so a caller that passes the size of another record gets
    // no capabilities.
    if (size != sizeof(JOYCAPSW)) return MMSYSERR_INVALPARAM;
    if (g_joystick.capsResult != JOYERR_NOERROR) {
        // A failing call may leave anything behind.
        std::memset(caps, 0xAB, size);
        return g_joystick.capsResult;
    }
    *caps = g_joystick.caps;
    return JOYERR_NOERROR;
}

// dump(v): a table as its keys in order with their values, nested tables in braces.
const char kDump[] =
    "local function dump(v)\n"
    "  if type(v) ~= 'table' then return tostring(v) end\n"
    "  local keys = {}\n"
    "  for k in pairs(v) do keys[#keys + 1] = k end\n"
    "  table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)\n"
    "  for i, k in ipairs(keys) do keys[i] = tostring(k) .. '=' .. dump(v[k]) end\n"
    "  return '{' .. table.concat(keys, ',') .. '}'\n"
    "end\n";

class JoystickTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // Starts from a blank record, so answers, error codes and the list of ids from an earlier
        // test do not carry over. The minimum values not set below stay 0.
        g_joystick = FakeJoystick();
        JOYCAPSW& c = g_joystick.caps;
        std::wcscpy(c.szPname, L"Джойстик 🎮");
        c.wXmax = c.wYmax = 100;
        c.wZmax = 200;
        c.wRmin = c.wRmax = 10;
        c.wUmax = c.wVmax = 4;
        c.wNumButtons = 4;
        // The flags add up to 19, which the test of the raw records expects. U and V have ranges
        // but no flag, so they must not be reported.
        c.wCaps = JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_HASPOV;
        JOYINFOEX& i = g_joystick.info;
        i.dwXpos = 0;
        i.dwYpos = 100;
        i.dwZpos = 150;
        i.dwRpos = 10;
        i.dwUpos = 1;
        // Bits 0 and 2 are set, so buttons 1 and 3 are down.
        i.dwButtons = 0x5;
        // The hat's angle is in hundredths of a degree: 2250 reads as 22.5.
        i.dwPOV = 2250;
        SetJoystickApi({FakeGetPosEx, FakeGetDevCaps});
    }
    // Puts the system's calls back, because the replacement outlives the test and later ones would
    // still reach the fakes.
    void TearDown() override { SetJoystickApi(SystemJoystickApi()); }

    // Prints both results of getjoystick, so one string shows either the table with a nil error or
    // nil with the message.
    std::string Joystick(const std::string& args) {
        return Eval(std::string(kDump) + "local j, e = input.getjoystick(" + args + ") return dump(j) .. ' ' .. tostring(e)");
    }
};

TEST_F(JoystickTest, AxesButtonsAndHat) {
    // With a range of 0 to 100, x at 0 gives -1 and y at 100 gives 1; z at 150 of 200 gives 0.5. R
    // has equal ends, where a division by the range would be by zero, and reads 0.
    EXPECT_EQ("{button={1=true,2=false,3=true,4=false},pov=22.5,r=0,x=-1,y=1,z=0.5} nil", Joystick(""))
        << "an empty range reads 0; u and v are not reported";
    EXPECT_TRUE(g_joystick.recordOk);

    g_joystick.info.dwXpos = g_joystick.info.dwYpos = 50;
    g_joystick.info.dwPOV = 65535;
    // The reported fields follow the flags: z, r and pov vanish, and u and v appear. Their range
    // is 0 to 4, so 1 gives -0.5 and 0 gives -1.
    g_joystick.caps.wCaps = JOYCAPS_HASU | JOYCAPS_HASV;
    g_joystick.caps.wNumButtons = 0;
    EXPECT_EQ("{button={},u=-0.5,v=-1,x=0,y=0} nil", Joystick("2")) << "centred stick";

    g_joystick.caps.wCaps = JOYCAPS_HASPOV;
    // A full turn stays 360 and is not wrapped to 0.
    g_joystick.info.dwPOV = 36000;
    g_joystick.caps.wNumButtons = 40;
    g_joystick.info.dwButtons = 0xFFFFFFFF;
    EXPECT_EQ("360 32", Eval("local j = input.getjoystick() return j.pov .. ' ' .. #j.button"))
        << "no more buttons than the record has bits";
    // No number means joystick 1, which is device 0, and 2 is device 1. Three calls leave three
    // entries, so one read makes one position query.
    EXPECT_EQ(std::vector<UINT>({0, 1, 0}), g_joystick.asked);
}

TEST_F(JoystickTest, DetailsCarryTheRawRecords) {
    g_joystick.info.dwPOV = 0xFFFFFFFF;
    // The raw hat value prints as -1 because its 32 bits are shown as signed. The converted pov is
    // also -1, not -0.01, so this reading is passed on without the division by 100.
    EXPECT_EQ("Джойстик 🎮 100 4 19 24 | 52 255 5 -1 13 | -1",
              Eval("local j = input.getjoystick(1, 'yes')\n"
                   "local function count(t) local n = 0 for _ in pairs(t) do n = n + 1 end return n end\n"
                   "local c, i = j.caps, j.info\n"
                   "return table.concat({c.szPname, c.wXmax, c.wNumButtons, c.wCaps, count(c), '|',\n"
                   "  i.dwSize, i.dwFlags, i.dwButtons, i.dwPOV, count(i), '|', j.pov}, ' ')"));
    EXPECT_EQ("nil nil", Eval("local j = input.getjoystick(1) return tostring(j.caps) .. ' ' .. tostring(j.info)"));
    EXPECT_EQ("nil nil", Eval("local j = input.getjoystick(1, false) return tostring(j.caps) .. ' ' .. tostring(j.info)"));
}

TEST_F(JoystickTest, MissingDevicesAndBadNumbers) {
    g_joystick.posResult = JOYERR_UNPLUGGED;
    EXPECT_EQ("nil joystick not found", Joystick("3"));
    EXPECT_EQ("nil joystick not found", Joystick("'x'")) << "not a number: joystick 1";
    EXPECT_EQ("nil joystick not found", Joystick("16"));
    // Checked before the out-of-range numbers are tried, so the list holds just the three calls
    // above: 3, the non-number and 16 become 2, 0 and 15.
    EXPECT_EQ(std::vector<UINT>({2, 0, 15}), g_joystick.asked);
    for (const char* n : {"0", "17", "-1"})
        EXPECT_EQ("bad argument #1 to '?' (joystick number must be between 1 and 16)",
                  Eval(std::string("return select(2, pcall(input.getjoystick, ") + n + "))"));

    // The position succeeds while the capabilities fail, and the fake fills that record with
    // garbage. Y is still at 100 but reads 0, since there is no range to place it in.
    g_joystick.posResult = JOYERR_NOERROR;
    g_joystick.capsResult = MMSYSERR_NODRIVER;
    EXPECT_EQ("{button={},x=0,y=0} nil", Joystick("")) << "without capabilities: no buttons, no extra axes";
}

TEST(NormaliseAxis, MapsTheRangeOntoMinusOneToOne) {
    // Values outside the range are not clamped: 0 in 10 to 20 gives 2 * (0 - 10) / 10 - 1 = -3,
    // which also shows that the subtraction must not wrap as unsigned. The full 32-bit range must
    // not overflow, and equal ends give 0.
    struct {
        uint32_t pos, min, max;
        double value;
    } cases[] = {
        {0, 0, 100, -1},     {100, 0, 100, 1},           {50, 0, 100, 0},           {25, 0, 100, -0.5},
        {0, 10, 20, -3},     {5, 5, 5, 0},               {0, 0, 0xFFFFFFFF, -1},    {0xFFFFFFFF, 0, 0xFFFFFFFF, 1},
        {32767, 0, 65535, -1.0 / 65535},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.value, NormaliseAxis(c.pos, c.min, c.max)) << c.pos;
}

// The mouse against real windows: a window partly covered by another. The pointer is put
// in the screen's pixels, which the script counts here.
class MouseTest : public ScriptRunFixture {};

TEST_F(MouseTest, PositionButtonsAndWhetherTheCursorIsOverTheWindow) {
    // ox and oy are the screen position of A's client corner, found as the difference of the two
    // coordinate pairs. The point (190, 140) lies inside A but under B, so it is not over A. The
    // call for B still uses A's corner and so keeps the same screen point, which is over B. Once B
    // is destroyed the same point counts as over A, and the stale B yields no window coordinates.
    // The extra parentheses cut the results to the first one.
    std::string out = RunScript(
        "window.usescreenpixels()\n"
        "local a = window.create('A', 100, 100, 200, 150)\n"
        "local b = window.create('B', 250, 200, 200, 150)\n"
        "cursor(0, 0)\n"
        "local m = input.getmouse(a)\n"
        "local ox, oy = m.screenx - m.x, m.screeny - m.y\n"
        "local function at(w, x, y) cursor(ox + x, oy + y) local m = input.getmouse(w) return m.over, m.x, m.y end\n"
        "print(at(a, 10, 20))\n"
        "print(at(a, -5, 20))\n"
        "print(at(a, 190, 140))\n"
        "print((at(b, 190, 140)))\n"
        "local n = input.getmouse()\n"
        "print(n.screenx == ox + 190, n.screeny == oy + 140, n.x, n.y, n.over, n.lbutton, n.mbutton, n.rbutton)\n"
        "print(input.getmouse(5).x, input.getmouse({}).over, input.getmouse(b).over)\n"
        "window.destroy(b)\n"
        "print(input.getmouse(b).x, (at(a, 190, 140)))");
    EXPECT_EQ(
        "true\t10\t20\n"
        "false\t-5\t20\n"
        "false\t190\t140\n"
        "true\n"
        "true\ttrue\tnil\tnil\tnil\tfalse\tfalse\tfalse\n"
        "nil\tnil\ttrue\n"
        "nil\ttrue\n\nScript finished.",
        out);
}

// In 96-DPI pixels the mouse comes in the script's pixels at any DPI: a point of the
// window's client area reads back as itself, and the screen's point as the window's corner
// plus it.
TEST_F(MouseTest, PositionsCountTheScriptsPixels) {
    // The point (199, 149) is the last one of the client area. Half the difference between total
    // and client width stands for the left border, which presumes equal borders on both sides; one
    // pixel of slack allows for rounding.
    std::string out = RunScript(
        "local w = window.create('S', 100, 100, 200, 150)\n"
        "local corner = w:getposition()\n"
        "for _, p in ipairs({{10, 20}, {7, 133}, {199, 149}}) do\n"
        "  cursor(w, p[1], p[2])\n"
        "  local m = input.getmouse(w)\n"
        "  print(m.over, m.x, m.y, math.abs(m.screenx - m.x - corner.x - (corner.totalwidth - corner.width) / 2) <= 1)\n"
        "end");
    EXPECT_EQ("true\t10\t20\ttrue\ntrue\t7\t133\ttrue\ntrue\t199\t149\ttrue\n\nScript finished.", out);
}

}  // namespace
