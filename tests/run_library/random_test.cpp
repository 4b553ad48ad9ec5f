// SFMT-19937 against the reference outputs, the numbers drawn from it, and
// math.random and math.randomseed.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <ctime>
#include <sstream>
#include <vector>

#include "run_library/random_library.h"
#include "run_library/random_numbers.h"
#include "core/sfmt.h"
#include "tests/script_fixture.h"
#include "tests/test_files.h"

namespace {

// The largest double below 1, which is 1 - 2^-53.
const double kBelowOne = 0x1.fffffffffffffp-1;

// The reference outputs for `seed`, in order.
std::vector<uint64_t> ReferenceOutputs(uint32_t seed) {
    // Each seed has its own file with one hexadecimal number a line; blank lines and lines that
    // start with # are skipped.
    std::istringstream in(ReadAll(TestDirectory() + "data/sfmt/seed-" + std::to_string(seed) + ".u64.txt"));
    std::vector<uint64_t> outputs;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') outputs.push_back(std::stoull(line, nullptr, 16));
    return outputs;
}

TEST(Sfmt, MatchesTheReferenceOutputs) {
    // 42, 1234 and 4294967295 need the period certification to flip a bit.
    for (uint32_t seed : {0u, 1u, 42u, 1234u, 4294967295u}) {
        std::vector<uint64_t> expected = ReferenceOutputs(seed);
        // An empty or short file would otherwise pass with few comparisons. The generator's state
        // holds 312 outputs of 64 bits, so 2000 of them also cover several refills.
        ASSERT_EQ(2000u, expected.size()) << "seed " << seed;
        CSfmt19937 generator(seed);
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(expected[i], generator.Next64()) << "seed " << seed << ", output " << i;
    }
}

// The output is read as a signed number, and its magnitude is divided by 2^63. For example,
// 0xC000000000000000 is -2^62 and gives 0.5. Near 2^63 doubles are 2^10 apart, so larger
// magnitudes would round up to 1.0 and are held at the largest double below it.
TEST(RandomNumbers, RealsStayBelowOne) {
    struct Case {
        uint64_t output;
        double expected;
        const char* why;
    } cases[] = {
        {0, 0.0, "zero"},
        {1, 0x1p-63, "the smallest step"},
        {0xFFFFFFFFFFFFFFFF, 0x1p-63, "-1 has magnitude 1"},
        {0x4000000000000000, 0.5, "2^62"},
        {0xC000000000000000, 0.5, "-2^62"},
        {0x7FFFFFFFFFFFFC00, kBelowOne, "2^63 - 2^10 scales exactly to the largest double below 1"},
        {0x7FFFFFFFFFFFFFFF, kBelowOne, "would round to 1.0"},
        {0x8000000000000001, kBelowOne, "-(2^63 - 1) would round to 1.0"},
        {0x8000000000000000, kBelowOne, "-2^63 has magnitude 2^63"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, UnitReal(c.output)) << c.why;
}

// The result is floor(r * count) + lower, where count is upper - lower + 1 in 32 bits. For 5 and 1
// the count is -3: the top draw gives floor(-2.99...) = -3 and so 2, the bottom draw gives 5, and
// 1 is never reached. The full range has a count of 2^32, which wraps to 0 and leaves the lower
// bound.
TEST(RandomNumbers, ScaledDrawsStayInRange) {
    struct Case {
        double r;
        int32_t lower, upper;
        double expected;
        const char* why;
    } cases[] = {
        {kBelowOne, 1, 6, 6, "the top draw gives the upper bound, not one more"},
        {kBelowOne, 1, 100, 100, "the top draw gives the upper bound, not one more"},
        {kBelowOne, 1, INT_MAX, INT_MAX, "the largest positive count"},
        {kBelowOne, -5, 5, 5, "across zero"},
        {0.0, -5, 5, -5, "the bottom draw gives the lower bound"},
        {0.5, 1, 6, 4, "floor(3) + 1"},
        {kBelowOne, 1, 1, 1, "math.random(1)"},
        {kBelowOne, 1, 0, 1, "math.random(0): the count is 0"},
        {0.0, 5, 1, 5, "reversed bounds: the count is -3"},
        {kBelowOne, 5, 1, 2, "reversed bounds reach the second plus one"},
        {kBelowOne, INT_MIN, INT_MAX, INT_MIN, "the count 2^32 wraps to 0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ScaleToRange(c.r, c.lower, c.upper)) << c.why;
}

// Runs scripts with the random functions registered. Tests that compare exact numbers have the
// script leave them in a global table, which Draws reads back without going through text.
class RandomTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        Register(RegisterRandomFunctions);
    }

    // The numbers the script left in the global table `draws`.
    std::vector<double> Draws() {
        std::vector<double> draws;
        Stack().GetGlobal("draws");
        // The table stays on top of the stack between rounds. If the global is not a table, the
        // loop does not run and the result is empty.
        for (int i = 1; Stack().IsTable(-1); ++i) {
            Stack().PushInteger(i);
            // GetTable replaces the pushed key with its value, and the table lies just below the
            // key at -2.
            Stack().GetTable(-2);
            // The first entry that is not a number, normally the nil after the last one, ends the
            // list. It is popped here so that the final Pop removes the table in either case.
            if (!Stack().IsNumber(-1)) {
                Stack().Pop(1);
                break;
            }
            draws.push_back(lua_tonumber(engine.GetState(), -1));
            Stack().Pop(1);
        }
        Stack().Pop(1);
        return draws;
    }

    // The clock seed of this moment, from the C++ clock in UTC.
    static uint32_t ClockNow() {
        using namespace std::chrono;
        system_clock::time_point now = system_clock::now();
        std::time_t seconds = system_clock::to_time_t(now);
        // gmtime returns a pointer to shared storage, so the fields are copied at once.
        std::tm utc = *std::gmtime(&seconds);
        // std::tm has no field below the second, so the milliseconds come from the time point
        // itself.
        auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
        return ClockSeed(static_cast<unsigned>(utc.tm_mday), static_cast<unsigned>(utc.tm_hour),
                         static_cast<unsigned>(utc.tm_min), static_cast<unsigned>(utc.tm_sec),
                         static_cast<unsigned>(ms));
    }
};

// The sequence starts from seed 0 in each run, so the result is repeatable and the check that all
// six faces turn up cannot fail by chance. Reversed bounds of 5 and 1 give 2 to 5, as ScaleToRange
// does.
TEST_F(RandomTest, FormsStayInTheirRanges) {
    EXPECT_EQ("ok", Eval("local seen = {}\n"
                         "for i = 1, 2000 do\n"
                         "  local r = math.random()\n"
                         "  if r < 0 or r >= 1 then return 'real ' .. r end\n"
                         "  if math.random(1) ~= 1 then return 'random(1)' end\n"
                         "  if math.random(0) ~= 1 then return 'random(0)' end\n"
                         "  local d = math.random(6)\n"
                         "  if d < 1 or d > 6 or d % 1 ~= 0 then return 'random(6) gave ' .. d end\n"
                         "  seen[d] = true\n"
                         "  local x = math.random(3, 5)\n"
                         "  if x < 3 or x > 5 or x % 1 ~= 0 then return 'random(3, 5) gave ' .. x end\n"
                         "  local y = math.random(5, 1)\n"
                         "  if y < 2 or y > 5 then return 'random(5, 1) gave ' .. y end\n"
                         "  local z = math.random('2', '3')\n"
                         "  if z ~= 2 and z ~= 3 then return 'numeric strings gave ' .. z end\n"
                         "end\n"
                         "for d = 1, 6 do if not seen[d] then return 'never drew ' .. d end end\n"
                         "return 'ok'"));
}

// An explicit nil counts as an argument and raises, unlike a call without arguments, which returns
// a real number.
TEST_F(RandomTest, MisuseRaises) {
    struct Case {
        const char* body;
        const char* expected;
    } cases[] = {
        {"return math.random(1, 2, 3)", AT "wrong number of arguments"},
        {"return math.random('x')", AT "bad argument #1 to 'random' (expecting number)"},
        {"return math.random(nil)", AT "bad argument #1 to 'random' (expecting number)"},
        {"return math.random(1, {})", AT "bad argument #2 to 'random' (expecting number)"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, Eval(c.body)) << c.body;
}

// Each math.random() takes one 64-bit output, so the draws can be compared with the file entry by
// entry. The skipped count is where the comparison starts: after a failing call the first draw is
// entry 1, because that call has already used entry 0.
TEST_F(RandomTest, SeedsGiveTheReferenceSequence) {
    struct Case {
        const char* script;
        uint32_t seed;
        size_t skipped;
        const char* why;
    } cases[] = {
        {"math.randomseed(42)", 42, 0, "a number"},
        {"math.randomseed('1234')", 1234, 0, "a numeric string"},
        {"math.randomseed(4294967295)", 4294967295u, 0, "the largest seed"},
        {"math.randomseed(-1)", 4294967295u, 0, "seeds are 32 bits"},
        {"math.randomseed(1) math.random() math.randomseed(42)", 42, 0, "reseeding restarts"},
        {"math.randomseed(1) pcall(math.random, 1, 2, 3)", 1, 1, "a failing call still draws"},
        {"math.randomseed(1) pcall(math.random, 'x')", 1, 1, "a failing call still draws"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Run(std::string(c.script) + " draws = {math.random(), math.random(), math.random()}"))
            << Result();
        std::vector<uint64_t> reference = ReferenceOutputs(c.seed);
        std::vector<double> draws = Draws();
        ASSERT_EQ(3u, draws.size());
        // Both sides go through UnitReal, so exact equality is right here and no tolerance is
        // needed.
        for (size_t i = 0; i < draws.size(); ++i)
            EXPECT_EQ(UnitReal(reference.at(c.skipped + i)), draws[i]) << c.script << " (" << c.why << ")";
    }
}

// The first run seeds with 42 and draws once, so any generator state that survived the new engine
// would change the numbers. The functions are registered again because the new Lua state starts
// without them.
TEST_F(RandomTest, EveryRunStartsFromSeedZero) {
    ASSERT_TRUE(Run("math.randomseed(42) math.random()"));
    engine.Close();
    ASSERT_TRUE(engine.Create(true));
    Register(RegisterRandomFunctions);
    ASSERT_TRUE(Run("draws = {math.random(), math.random()}"));
    std::vector<uint64_t> reference = ReferenceOutputs(0);
    EXPECT_EQ((std::vector<double>{UnitReal(reference.at(0)), UnitReal(reference.at(1))}), Draws());
}

TEST_F(RandomTest, OtherSeedsComeFromTheClock) {
    // The fields are joined like a clock reading: ((2 * 24 + 3) * 60 + 4) * 60 + 5 is 183845
    // seconds, and times 1000 plus 6 gives the seed. Even the last millisecond of day 31 stays
    // below 2^32.
    EXPECT_EQ(183845006u, ClockSeed(2, 3, 4, 5, 6)) << "day, hour, minute, second, millisecond";
    for (const char* seeding : {"math.randomseed('abc')", "math.randomseed()", "math.randomseed({})"}) {
        // The exact millisecond of the seeding is unknown, so the clock is read before and after
        // the script.
        uint32_t before = ClockNow();
        ASSERT_TRUE(Run(std::string(seeding) + " draws = {math.random()}")) << Result();
        uint32_t after = ClockNow();
        std::vector<double> draws = Draws();
        ASSERT_EQ(1u, draws.size());
        bool found = false;
        // Tries each seed between the two readings and looks for one whose first output gives the
        // number drawn. One draw is enough, because the script draws right after seeding.
        for (uint32_t seed = before; seed <= after && !found; ++seed)
            found = UnitReal(CSfmt19937(seed).Next64()) == draws[0];
        EXPECT_TRUE(found) << seeding << " did not seed from the clock between " << before << " and " << after;
    }
}

}  // namespace
