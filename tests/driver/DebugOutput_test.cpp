// Tests of the debug-output listener, under Wine: lines of this process and
// of fake_app.exe (whose Unix path is the first argument), the wait for one
// line, and the one-listener rule.
#include "DebugOutput.h"

#include <gtest/gtest.h>

#include <string>

#include "FakeAppPath.h"

using namespace autodrive;

namespace {

constexpr Ms kWait(10000);
constexpr const char* kTest = "debug_output_test";  // named when fake_app.exe is missing

std::vector<std::string> Texts(const std::vector<DebugLine>& lines) {
    std::vector<std::string> texts;
    for (const DebugLine& l : lines) texts.push_back(l.text);
    return texts;
}

TEST(DebugOutput, NotesEachProcessesLinesInOrderWithTheirTime) {
    DebugOutputMonitor monitor;
    LARGE_INTEGER before;
    QueryPerformanceCounter(&before);
    OutputDebugStringA("first");
    OutputDebugStringA("second, with its line break\r\n");
    Process fake = Launch(FakeAppPath(kTest), {"--say", "fake: shown"});
    const DebugLine said = monitor.WaitFor(fake, "fake: shown", kWait);
    EXPECT_EQ(said.pid, fake.Id());

    const std::vector<DebugLine> own = monitor.Lines(GetCurrentProcessId());
    EXPECT_EQ(Texts(own), (std::vector<std::string>{"first", "second, with its line break"}));
    ASSERT_EQ(own.size(), 2u);
    EXPECT_GE(own[0].counter, before.QuadPart);
    EXPECT_GE(own[1].counter, own[0].counter);
    EXPECT_GT(said.counter, own[1].counter);
    EXPECT_EQ(Texts(monitor.Lines(fake.Id())), std::vector<std::string>{"fake: shown"});
}

TEST(DebugOutput, WaitEndsWithAnErrorWhenTheLineDoesNotCome) {
    DebugOutputMonitor monitor;
    {
        Process fake = Launch(FakeAppPath(kTest), {"--no-window", "0", "--exit-code", "3"});
        try {
            (void)monitor.WaitFor(fake, "fake: shown", kWait);
            ADD_FAILURE() << "a line came from a program that wrote none";
        } catch (const DriveError& e) {
            EXPECT_NE(std::string(e.what()).find("exited with code 3 without writing \"fake: shown\""),
                      std::string::npos)
                << e.what();
        }
    }
    {
        Process fake = Launch(FakeAppPath(kTest), {"--say", "fake: shown"});
        try {
            (void)monitor.WaitFor(fake, "fake: never", Ms(500));
            ADD_FAILURE() << "a line came that the program never wrote";
        } catch (const DriveError& e) {
            EXPECT_NE(std::string(e.what()).find("timed out after 500 ms"), std::string::npos) << e.what();
        }
    }
}

TEST(DebugOutput, OnlyOneListenerHoldsTheBufferAtATime) {
    {
        DebugOutputMonitor first;
        try {
            DebugOutputMonitor second;
            ADD_FAILURE() << "a second listener took the buffer";
        } catch (const DriveError& e) {
            EXPECT_NE(std::string(e.what()).find("already listens"), std::string::npos) << e.what();
        }
    }
    // Once the first has gone, the buffer can be taken again.
    DebugOutputMonitor again;
    OutputDebugStringA("again");
    // A writer goes on only once the listener has taken the line before.
    OutputDebugStringA("and again");
    const std::vector<DebugLine> lines = again.Lines(GetCurrentProcessId());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().text, "again");
}

}  // namespace
