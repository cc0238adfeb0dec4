// The terminal window in this process, from its own form resource, with the
// port closed: received lines are handed to the port's OnReadCom as its poll
// would, typed lines go through LineEditKeyPress. What a person sees: every
// line a new last line, received ones black and typed ones blue, in the order
// they happened, and the caret back in LineEdit.
#include "MainUnit.h"

#include <gtest/gtest.h>
#include <richedit.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

// Counts the blocks this program has live, so that a test can see what a
// window left behind when it was closed.
std::atomic<long> g_liveBlocks{0};

void* operator new(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    ++g_liveBlocks;
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    --g_liveBlocks;
    std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace {

class TerminalWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (Application) return;
        new TApplication(nullptr);
        RegisterStandardClasses();
        RegisterRichEdit();
        Application->CreateForm(MainForm);
        MainForm->Show();
        Application->ProcessMessages();
    }
    void SetUp() override {
        MainForm->MainRich->Lines().Clear();
        MainForm->PortEdit->SetFocus();
        Application->ProcessMessages();
    }
    static void Receive(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) ComPort->OnReadCom(line);
    }
    static void Type(const std::string& line) {
        MainForm->LineEdit->SetText(line);
        char key = '\r';
        MainForm->LineEditKeyPress(MainForm->LineEdit, key);
        EXPECT_EQ(key, '\0') << "Enter is swallowed";
    }
    static std::string PaneText() { return MainForm->MainRich->WholeText(); }
    // The colour of the character at pos.
    static COLORREF ColorAt(int pos) {
        HWND h = MainForm->MainRich->Handle();
        CHARRANGE one{pos, pos + 1};
        SendMessageA(h, EM_EXSETSEL, 0, LPARAM(&one));
        CHARFORMATA cf{};
        cf.cbSize = sizeof cf;
        SendMessageA(h, EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&cf));
        return cf.crTextColor;
    }
    // Each line's colour, read at its first and last character.
    static void ExpectColours(const std::vector<std::pair<std::string, TColor>>& lines) {
        int pos = 0;  // the control counts one character per break
        for (const auto& [text, colour] : lines) {
            if (!text.empty()) {
                EXPECT_EQ(ColorAt(pos), COLORREF(colour)) << text;
                EXPECT_EQ(ColorAt(pos + int(text.size()) - 1), COLORREF(colour)) << text;
            }
            pos += int(text.size()) + 1;
        }
    }
    static HWND Focus() { return GetFocus(); }
};

TEST_F(TerminalWindow, ABurstOfReceivedLinesShowsWholeInOrderInBlackWithinThePollAndTheCaretEndsInLineEdit) {
    ASSERT_FALSE(ComPort->Opened());
    // A line feed after a carriage return begins the next line and shows as
    // a break of its own, as it does when the lines come one by one.
    Receive({"first", "\nsecond", "", "last of the burst"});
    // The poll's timer message is over: what it posted runs next.
    Application->ProcessMessages();
    EXPECT_EQ(PaneText(), "first\r\n\r\nsecond\r\n\r\nlast of the burst\r\n");
    EXPECT_EQ(MainForm->MainRich->Lines().Count(), 5);
    EXPECT_EQ(Focus(), MainForm->LineEdit->Handle());
    ExpectColours({{"first", clBlack}, {"", clBlack}, {"second", clBlack}, {"", clBlack}, {"last of the burst", clBlack}});
}

TEST_F(TerminalWindow, ATypedLineComesAfterTheLinesReceivedBeforeItAndBeforeThoseAfterInItsOwnColour) {
    Receive({"r1", "r2"});
    Type("typed");
    Receive({"r3"});
    Type("typed again");
    Type("typed again");
    Receive({"r4", "r5"});
    Application->ProcessMessages();
    EXPECT_EQ(PaneText(), "r1\r\nr2\r\ntyped\r\nr3\r\ntyped again\r\ntyped again\r\nr4\r\nr5\r\n");
    EXPECT_EQ(MainForm->LineEdit->WindowText(), "typed again") << "the edit keeps its text";
    EXPECT_EQ(Focus(), MainForm->LineEdit->Handle());
    ExpectColours({{"r1", clBlack},
                   {"r2", clBlack},
                   {"typed", clBlue},
                   {"r3", clBlack},
                   {"typed again", clBlue},
                   {"typed again", clBlue},
                   {"r4", clBlack},
                   {"r5", clBlack}});
}

TEST_F(TerminalWindow, LinesOfLaterPollsFollowAndThePaneIsPaintedAgain) {
    Receive({"one"});
    Application->ProcessMessages();
    Receive({"two", "three"});
    Application->ProcessMessages();
    EXPECT_EQ(PaneText(), "one\r\ntwo\r\nthree\r\n");
    // Painting is back on once a burst is shown.
    EXPECT_TRUE(GetWindowLongA(MainForm->MainRich->Handle(), GWL_STYLE) & WS_VISIBLE);
    ExpectColours({{"one", clBlack}, {"two", clBlack}, {"three", clBlack}});
}

TEST_F(TerminalWindow, AWindowOpenedAndClosedAgainAndAgainLeavesNoPortBehind) {
    TCom* const mainPort = ComPort;
    auto openAndClose = [] {
        TMainForm* window = CreateForm<TMainForm>(nullptr);
        window->Show();
        Application->ProcessMessages();
        EXPECT_NE(ComPort, nullptr);
        FreeObject(window);
        Application->ProcessMessages();
    };
    openAndClose();  // first use fills the class library's caches
    const long before = g_liveBlocks.load();
    for (int i = 0; i < 3; ++i) openAndClose();
    EXPECT_EQ(g_liveBlocks.load() - before, 0) << "blocks left behind by three closed windows";
    ComPort = mainPort;
}

}  // namespace
