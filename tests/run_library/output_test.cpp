// print and cls as the front end receives them, and the bounded queue that carries
// printed text from the worker to the frame.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "run_library/output_library.h"
#include "run_library/output_queue.h"
#include "tests/script_fixture.h"

namespace {

// Records printed text, with "|" where cls ran.
class RecordingOutput : public IScriptOutput {
public:
    // Text is appended exactly as it arrives, with nothing added between calls, so tabs and line
    // feeds in the expected strings come from print itself.
    void Print(const std::string& text) override { received += text; }
    void Clear() override { received += '|'; }
    std::string received;
};

class PrintTest : public ScriptFixture {
protected:
    // The base set-up runs first, because the functions are registered with the engine it
    // prepares. The output is a member, so it lasts for the whole test.
    void SetUp() override {
        ScriptFixture::SetUp();
        Register(RegisterOutputFunctions);
        engine.SetOutput(&output);
    }
    RecordingOutput output;
};

// The doubled backslashes pass the escape on to Lua, which makes the zero byte. 'a\0b' is cut to
// "a", and the tab and "c" still follow.
TEST_F(PrintTest, LinesAsTheFrontEndReceivesThem) {
    const struct {
        const char* script;
        const char* received;
        const char* why;
    } cases[] = {
        {"print('a\\0b', 'c') print('d')", "a\tc\nd\n", "a zero byte cuts only its own argument"},
        {"print('\\0x', '\\0')", "\t\n", "arguments that start with a zero byte are empty"},
        {"print()", "\n", "no arguments: a line feed"},
        {"print(1, nil, true)", "1\tnil\ttrue\n", "tostring of each, tabs between"},
        {"print('x') cls() print('y')", "x\n|y\n", "cls between the lines it separates"},
    };
    for (const auto& c : cases) {
        // The recorder keeps everything it receives, so it is emptied before each script.
        output.received.clear();
        EXPECT_TRUE(Run(c.script)) << c.why << ": " << Result();
        EXPECT_EQ(c.received, output.received) << c.why;
    }
}

// The first two arguments have gone out by the time the third fails. Neither a second tab nor a
// line feed follows "b", so the separator is not sent before its argument has been converted.
TEST_F(PrintTest, TextBeforeABadTostringIsStillSent) {
    EXPECT_FALSE(Run("print('a', 'b', setmetatable({}, {__tostring = function() return {} end}))"));
    EXPECT_EQ("ERROR: " AT "\"tostring\" must return a string to \"print\"", Result());
    EXPECT_EQ("a\tb", output.received);
}

// An operation on the queue: text to append, or a cls.
struct Step {
    const char* text;  // null for a cls
};
const Step kCls = {nullptr};

// The stop condition for appends that never have to give up, because the queue has room for their
// text.
bool NeverStop() { return false; }

void Apply(COutputQueue& queue, std::initializer_list<Step> steps) {
    for (const Step& step : steps) {
        if (step.text != nullptr)
            queue.Append(step.text, NeverStop);
        else
            queue.AppendClear();
    }
}

// The clears are byte offsets into the text of the batch. With "ab\ncd\n" and limits of 4 bytes
// and 1 line, the bytes would allow "ab\nc" but the line ends at 3, so "ab\n" is taken, and the
// cls at offset 6 stays behind.
TEST(OutputQueue, TakesKeepOrderAndWhereClsRan) {
    const struct {
        std::initializer_list<Step> steps;
        size_t maxBytes, maxLines;
        const char* text;
        std::vector<size_t> clears;
        const char* why;
    } cases[] = {
        {{{"a\n"}, kCls, {"b\n"}}, 100, 100, "a\nb\n", {2}, "cls clears what came before it, not after"},
        {{kCls, {"x"}}, 100, 100, "x", {0}, "cls first"},
        {{{"a"}, kCls, kCls}, 100, 100, "a", {1}, "two cls in a row clear once"},
        {{{"one\ntwo\n"}, {"three\n"}}, 100, 2, "one\ntwo\n", {}, "cut after the last line allowed"},
        {{{"abcdef"}}, 4, 100, "abcd", {}, "a line longer than the byte limit is cut"},
        {{{"ab\n"}, kCls, {"cd\n"}}, 100, 1, "ab\n", {3}, "a cls right after the cut goes with the text it clears"},
        {{{"ab\ncd\n"}, kCls}, 4, 1, "ab\n", {}, "the byte and line limits: the nearer cut wins"},
    };
    for (const auto& c : cases) {
        // A new queue for each case, large enough that no append waits on this single thread.
        COutputQueue queue(1000);
        Apply(queue, c.steps);
        OutputBatch batch = queue.Take(c.maxBytes, c.maxLines);
        EXPECT_EQ(c.text, batch.text) << c.why;
        EXPECT_EQ(c.clears, batch.clears) << c.why;
    }
}

// The cls stands at offset 6 of everything appended. After the first take removes 3 bytes, the
// same mark has to appear at offset 3 of the rest.
TEST(OutputQueue, WhatATakeLeavesComesNextWithItsClsMarks) {
    COutputQueue queue(1000);
    Apply(queue, {{"ab\n"}, {"cd\n"}, kCls, {"ef"}});
    EXPECT_EQ("ab\n", queue.Take(100, 1).text);
    EXPECT_FALSE(queue.IsEmpty());
    OutputBatch rest = queue.Take(100, 100);
    EXPECT_EQ("cd\nef", rest.text);
    EXPECT_EQ(std::vector<size_t>{3}, rest.clears);
    EXPECT_TRUE(queue.IsEmpty());
}

// The returned flag says whether the caller must wake the frame, which is so only when nothing was
// waiting. A partial take leaves the flag down. A cls without text counts as waiting too, until
// Reset drops it.
TEST(OutputQueue, OneWakeWhileTextWaits) {
    COutputQueue queue(1000);
    EXPECT_TRUE(queue.Append("a", NeverStop)) << "the first text wakes the frame";
    EXPECT_FALSE(queue.Append("b", NeverStop)) << "the frame is already woken";
    EXPECT_FALSE(queue.AppendClear());
    queue.Take(1, 100);
    EXPECT_FALSE(queue.Append("c", NeverStop)) << "text remains after a part was taken: the frame comes back itself";
    queue.Take(100, 100);
    EXPECT_TRUE(queue.AppendClear()) << "an emptied queue wakes the frame again, for a cls too";
    queue.Reset();
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_TRUE(queue.Append("d", NeverStop)) << "a new run starts with a frame to wake";
}

TEST(OutputQueue, AFullQueueHoldsTheWorkerUntilTheFrameTakes) {
    COutputQueue queue(4);
    // Four bytes fill the queue exactly, so the worker's single byte has to wait.
    queue.Append("abcd", NeverStop);
    std::atomic<bool> appended{false};
    std::thread worker([&] {
        queue.Append("e", NeverStop);
        appended = true;
    });
    // Gives a worker that does not wait the time to show itself. A slow start of the thread cannot
    // make the check fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(appended);
    EXPECT_EQ("abcd", queue.Take(100, 100).text);
    // The join returns only if the take above released the waiting append.
    worker.join();
    EXPECT_TRUE(appended);
    EXPECT_EQ("e", queue.Take(100, 100).text);
}

TEST(OutputQueue, AFullQueueLetsAHaltedWorkerThrough) {
    COutputQueue queue(4);
    queue.Append("abcd", NeverStop);
    std::atomic<bool> halted{false};
    std::thread worker([&] { queue.Append("efgh", [&] { return halted.load(); }); });
    // Nothing signals the queue here, so a waiting append has to ask its stop condition again by
    // itself. The result is the same if the flag is set before the worker starts to wait. All
    // eight bytes are kept, twice the capacity.
    halted = true;
    worker.join();
    EXPECT_EQ("abcdefgh", queue.Take(100, 100).text) << "text printed before a halt is kept for the report";
}

}  // namespace
