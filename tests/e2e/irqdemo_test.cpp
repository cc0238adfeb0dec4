// End-to-end tests of Irqdemo under Wine: the real Irqdemo.exe next to the
// stand-in QZVWDM.dll and ORVEX32.dll in a temp folder with a QZVWDM.ini of
// each test's cards. The tests raise interrupts, change-of-state bytes,
// driver errors and watchdog expiries through the stand-ins' control channel
// and judge the run by the window (inspection) and the stand-ins' journal.
#include "ControlChannel.h"
#include "E2e.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace autodrive;
using namespace e2e;

namespace {

const std::string kCaption = "QZVWDM Sample";
// The bound for things that should happen almost at once, such as a log line or a changed caption.
// Waits end as soon as the condition holds, so a generous bound costs time only in a failing run.
const Ms kShort(5000);
// A full watchdog test takes about 5 s, so this leaves room for a loaded machine.
const Ms kWatchdogRun(12000);

// Keeps failure messages readable: a text of 1000 characters is cut to "..." and its last 600,
// while one of up to 600 is returned whole.
std::string Tail(const std::string& s, size_t n = 600) { return s.size() > n ? "..." + s.substr(s.size() - n) : s; }

// Irqdemo in its own folder. `ini` lists the cards; the control channel and
// the journal are added to its [Simulation] section.
class Demo {
public:
    // The folder is complete before anything starts. `ini` follows directly after the [Simulation]
    // keys, so lines ahead of its first section header, such as "Reboot=refuse", still belong to
    // that section. With `start` false a test can first change the folder, or take the launch and
    // the window one at a time.
    explicit Demo(const std::string& ini, bool start = true) : m_folder("irqdemo") {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for several Demo objects in one run.
        m_pipe = "irqdemo-e2e-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
        Copy(0, "Irqdemo.exe");
        Copy(1, "QZVWDM.dll");
        Copy(2, "ORVEX32.dll");
        const std::string text = "[Simulation]\r\nControl=" + m_pipe + "\r\nJournal=journal.txt\r\n" + ini;
        (void)m_folder.Write("QZVWDM.ini", packer::Bytes(text.begin(), text.end()));
        if (start) Start();
    }

    // Tests that expect a box, or no window at all, call Launch and Attach themselves, because
    // Attach waits for the main window.
    void Start() {
        Launch();
        Attach();
    }
    // The methods that inspect, click or close work on m_form, so they need this call first.
    void Attach() { m_form = WaitForWindow(m_process, kCaption, kStartWait); }
    // The namespace must be written out, because inside the class the plain name Launch means this
    // method.
    void Launch() { m_process = autodrive::Launch(m_folder.Path() + "Irqdemo.exe", {}, m_folder.Path()); }
    // Has to come before the launch: a running program holds its libraries, and the settings are
    // meant to be missing from the start.
    void Remove(const char* name) { DeleteFileA((m_folder.Path() + name).c_str()); }

    Process& P() { return m_process; }
    HWND Form() const { return m_form; }
    std::string Call(const std::string& command) { return ControlCall(m_pipe, command); }
    const std::string& PipeName() const { return m_pipe; }

    // The window is inspected anew at each call. To compare several controls at the same moment, a
    // test keeps one returned list and searches that.
    std::vector<ControlInfo> Controls() { return Inspect(m_form); }
    ControlInfo Control(const std::string& name) { return Find(Controls(), name); }
    void ClickOn(const std::string& name) { Click(Controls(), name); }

    HWND Handle(const std::string& name) { return reinterpret_cast<HWND>(Control(name).hwnd); }
    std::string Log() { return GetText(Handle("LogMemo")); }
    // Searches for part of the text anywhere in the log now shown, so a line logged earlier ends
    // the wait at once. "IRQ request aborted." is also the end of the refusal for a busy card;
    // where the two must be told apart, compare whole entries from Lines.
    void WaitForLog(const std::string& text, Ms bound = kShort) {
        std::string last;
        try {
            WaitUntil([&] { return (last = Log()).find(text) != std::string::npos; }, bound, "log line " + text);
        } catch (const DriveError&) {
            ADD_FAILURE() << "log never showed \"" << text << "\"; it ends:\n" << Tail(last);
            // The failure is recorded with the end of the log, then thrown on, because the steps
            // after a missing line would only add misleading failures.
            throw;
        }
    }
    // The log after the intro text, one entry per line logged.
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        std::string log = Log();
        size_t at = 0;
        while (at < log.size()) {
            // Entries are separated by an empty line: "A\r\n\r\nB" gives "A" and "B".
            size_t end = log.find("\r\n\r\n", at);
            if (end == std::string::npos) end = log.size();
            out.push_back(log.substr(at, end - at));
            // Skips the four characters of the separator. After a last entry without one, `at`
            // lies past the end and the loop stops; a separator at the very end adds no empty
            // entry.
            at = end + 4;
        }
        return out;
    }

    // Picks an item as the user would; the window hears CBN_SELCHANGE.
    void Select(int index) {
        HWND combo = Handle("CardCombo");
        // CB_SETCURSEL changes the selection without notifying the parent window, so the
        // notification is sent by hand in the next line. SendMessage returns after the window has
        // handled it.
        SendMessageA(combo, CB_SETCURSEL, WPARAM(index), 0);
        SendMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE), LPARAM(combo));
    }
    void WaitPending(int card, const std::string& what) {
        WaitUntil([&] { return Call("pending " + std::to_string(card)) == "ok " + what; }, kShort,
                  "card " + std::to_string(card) + " pending " + what);
    }

    // A clean end with exit code 0 is part of what each caller tests. Most tests read the journal
    // after this, when the program can add nothing more.
    void Close() {
        CloseForm(m_form);
        EXPECT_EQ(m_process.RequireExit(kExitWait), 0u);
    }
    std::vector<std::string> JournalFile() {
        std::vector<std::string> lines;
        // The share mode allows for a program that still has the journal open for writing.
        HANDLE f = CreateFileA((m_folder.Path() + "journal.txt").c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        // No journal gives an empty list, which some tests expect; others see it as a missing
        // line.
        if (f == INVALID_HANDLE_VALUE) return lines;
        std::string text;
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(f, buffer, sizeof buffer, &got, nullptr) && got) text.append(buffer, got);
        CloseHandle(f);
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            // The file is read as raw bytes, so getline leaves the carriage return at the end of
            // the line. With it the comparison of whole lines would fail.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

private:
    void Copy(int argument, const char* name) {
        const std::string from = ProgramArgument(argument, name);
        // The programs come from the command line in a fixed order: Irqdemo.exe, QZVWDM.dll,
        // ORVEX32.dll. Without one of them no test makes sense, so a failed copy throws.
        if (!CopyFileA(from.c_str(), (m_folder.Path() + name).c_str(), FALSE))
            throw DriveError("cannot copy " + from + ": " + SystemErrorText(GetLastError()));
    }

    TempFolder m_folder;  // first: it goes last, after the process has ended
    std::string m_pipe;
    Process m_process;
    HWND m_form = nullptr;
};

// Whole lines are compared, not parts, so "IRQ request aborted." does not match the longer refusal
// that ends in the same words.
size_t Count(const std::vector<std::string>& lines, const std::string& line) {
    return size_t(std::count(lines.begin(), lines.end(), line));
}
bool Has(const std::vector<std::string>& lines, const std::string& line) { return Count(lines, line) > 0; }

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "  " + l + "\n";
    return out;
}

// The number in a section's name is the card's number in the list, in the control commands and in
// the journal. The tests rely on this order: card 0 has no change-of-state view, card 1 shows
// three bytes, card 2 six.
const std::string kGenericCards =
    "[Card0]\r\nKind=generic\r\nName=BX-DIO-P\r\nBase=0x2C0\r\n"
    "[Card1]\r\nKind=cos1\r\nName=BX-COS-1P\r\nBase=0xE000\r\n"
    "[Card2]\r\nKind=cos2\r\nName=BX-COS-2P\r\nBase=0x300\r\n";

// Compared as a whole entry in several tests, so it must match the program's text to the letter.
const std::string kDetect = "Detecting generic IRQs; generate IRQs to see this sample count them. Press "
                            "\"Abort IRQ Detect\" to cancel when done.";
const std::string kDetectCOS = "Detecting COS IRQs; change the input data to see the COS data update. Press "
                               "\"Abort IRQ Detect\" to cancel when done.";

}  // namespace

// ---- Start-up ----

TEST(IrqdemoStart, WithoutEitherLibraryTheProgramDoesNotStart) {
    for (const char* missing : {"QZVWDM.dll", "ORVEX32.dll"}) {
        Demo demo("", false);
        demo.Remove(missing);
        // Launch is called alone, because waiting for a window that cannot come would throw.
        demo.Launch();
        const std::optional<DWORD> code = demo.P().WaitForExit(kStartWait);
        ASSERT_TRUE(code.has_value()) << "still running without " << missing;
        // The loader's STATUS_DLL_NOT_FOUND, which a Unix shell sees as 53.
        EXPECT_EQ(*code, 0xC0000135u) << "without " << missing;
        EXPECT_TRUE(TopLevelWindows(demo.P()).empty());
        // The loader gives up before the program's own code runs, so there can be neither a window
        // nor a journal.
        EXPECT_TRUE(demo.JournalFile().empty()) << "nothing of the library ran without " << missing;
    }
}

TEST(IrqdemoStart, WithNoCardsTheWindowOffersOnlyTheLogTextAndWarnsOfAMissingPortDriver) {
    struct Case {
        const char* ini;
        bool warns;
    };
    const Case cases[] = {
        {"PortDriver=missing\r\n", true},
        {"[Ports]\r\n0x61=0x1255\r\n", false},  // low byte 0x55 is not the missing answer
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        Demo demo(c.ini, false);
        demo.Launch();
        if (c.warns) {
            // The box comes up before the main window, so it has to be found and answered before
            // Attach can succeed.
            MessageBoxInfo box = FindMessageBox(demo.P(), kStartWait);
            EXPECT_EQ(box.caption, "Warning");
            EXPECT_EQ(box.text, "ORVEXNT.SYS not detected. Please copy ORVEXNT.SYS into [NT]/system32/drivers and "
                                "re-run this sample.");
            EXPECT_EQ(box.buttons.size(), 2u) << "OK and Cancel";
            AnswerMessageBox(box, IDCANCEL);  // either answer goes on the same way
        }
        demo.Attach();
        const auto controls = demo.Controls();
        // For a combo box this field holds the items, one per line; an empty string means an empty
        // list.
        EXPECT_EQ(Find(controls, "CardCombo").extra, "");
        for (const char* group : {"GenGroup", "COSGroup", "WDGGroup"})
            EXPECT_FALSE(Find(controls, group).visible) << group;
        for (const char* control : {"GenIRQButton", "AbortButton", "COSIRQButton", "RebootButton", "SoftRestartRadio",
                                    "DisableWDGCheck", "TempLabel"})
            EXPECT_FALSE(Find(controls, control).enabled) << control;
        EXPECT_EQ(demo.Log(), "No cards found. The cards may not be installed, or they may be installed using a "
                              "driver other than QZVWDM.sys.");
        demo.Close();
    }
}

TEST(IrqdemoStart, AControlChannelThatCannotBeMadeIsLeftOutAndTheJournalSaysWhy) {
    Demo demo(kGenericCards, false);
    // Another program holds the channel's name.
    HANDLE taken = CreateNamedPipeA(("\\\\.\\pipe\\" + demo.PipeName()).c_str(),
                                    PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE, PIPE_TYPE_MESSAGE, 1, 512, 512, 0,
                                    nullptr);
    ASSERT_NE(taken, INVALID_HANDLE_VALUE);
    demo.Start();  // the window comes up, no box in the way
    EXPECT_EQ(demo.Control("CardCombo").extra, "BX-DIO-P[2C0]\nBX-COS-1P[E000]\nBX-COS-2P[300]");
    demo.Close();
    CloseHandle(taken);
    const auto journal = demo.JournalFile();
    // rfind with position 0 tests whether the line begins with the text. The middle part, which
    // holds the name and the system's error text, is left out of the comparison.
    const bool said = std::any_of(journal.begin(), journal.end(), [](const std::string& l) {
        return l.rfind("control channel not opened: cannot create", 0) == 0 &&
               l.find("with remote clients refused") != std::string::npos;
    });
    EXPECT_TRUE(said) << Joined(journal);
}

// ---- Card list ----

TEST(IrqdemoCards, TheListNamesEachCardWithItsBaseAndItsKindDecidesTheGroups) {
    Demo demo(kGenericCards +
              "[Card3]\r\nKind=watchdog\r\nName=BX-WATCH-P\r\nBase=0x2C0\r\n"
              "[Card4]\r\nKind=cos1\r\nName=Broken\r\nBase=0x400\r\nQuery=fail\r\n"
              "[Card5]\r\nDeviceID=0x1234\r\nName=" + std::string(300, 'L') + "\r\nBase=0x10000\r\n"
              "[Card6]\r\nKind=generic\r\nName=Nameless\r\nBase=0x500\r\nNameSize=0\r\n"
              "[Card7]\r\nDeviceID=0xACA8\r\nName=Oversize\r\nBase=0x600\r\nNameSize=5000\r\n");
    // Several odd cards are judged in this one string: a failed query shows the error text with
    // base 000, a name of 300 letters is cut to 255, a name size of 0 leaves just the base, and a
    // size of 5000 does no harm to a short name.
    EXPECT_EQ(demo.Control("CardCombo").extra,
              "BX-DIO-P[2C0]\nBX-COS-1P[E000]\nBX-COS-2P[300]\nBX-WATCH-P[2C0]\nError getting data: [000]\n" +
                  std::string(255, 'L') + "[10000]\n[500]\nOversize[600]");
    struct Case {
        int card;
        bool cos, wdg;
        const char* cosText;
        const char* introStart;
    };
    // Card 7 is recognised by its device id alone and gets the view of a card with three
    // change-of-state bytes, while the unknown id of card 5 gets the plain view. An empty
    // introStart marks the card whose query failed.
    const Case cases[] = {
        {0, false, false, "", "QZVWDM provides generic IRQ-handling functions for all cards.\r\n"},
        {1, true, false, "  00 00 00", "QZVWDM provides generic IRQ-handling functions for all cards and special IRQ"},
        {2, true, false, "  00 00 00  00 00 00", "QZVWDM provides generic IRQ-handling functions for all cards and "
                                                 "special IRQ"},
        {3, false, true, "", "QZVWDM provides generic IRQ-handling functions for all cards and special functions"},
        {4, false, false, "", ""},
        {5, false, false, "", "QZVWDM provides generic IRQ-handling functions for all cards.\r\n"},
        {7, true, false, "  00 00 00", "QZVWDM provides generic IRQ-handling functions for all cards and special IRQ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("card " + std::to_string(c.card));
        demo.Select(c.card);
        const auto controls = demo.Controls();
        EXPECT_TRUE(Find(controls, "GenGroup").visible);
        EXPECT_EQ(Find(controls, "COSGroup").visible, c.cos);
        EXPECT_EQ(Find(controls, "WDGGroup").visible, c.wdg);
        if (c.cos) {
            EXPECT_EQ(Find(controls, "COSDataLabel").caption, c.cosText);
        }
        EXPECT_EQ(Find(controls, "GenIRQLabel").caption, "");
        const std::string log = demo.Log();
        // For a failed query the log must be completely empty. Searching for an empty beginning
        // would succeed with any text, so this case needs its own comparison.
        if (*c.introStart) {
            EXPECT_EQ(log.rfind(c.introStart, 0), 0u) << Tail(log);
        } else {
            EXPECT_EQ(log, "") << "a card whose query failed starts with an empty log";
        }
    }
    // The watchdog card was prepared once; each showing of a change-of-state
    // card's view wrote 0 to its Base + 11.
    demo.Close();
    const auto journal = demo.JournalFile();
    EXPECT_EQ(Count(journal, "WDGInit(3) = 1"), 1u) << Joined(journal);
    // 0xE000 + 11 = 0xE00B, and 0x300 + 11 = 0x30B for the next line. Each of these cards was
    // selected once, so exactly one write is expected for each.
    EXPECT_EQ(Count(journal, "OutPortB(0xE00B, 0x0)"), 1u) << Joined(journal);
    EXPECT_EQ(Count(journal, "OutPortB(0x30B, 0x0)"), 1u) << Joined(journal);
}

TEST(IrqdemoCards, TheShippedSetHasOneCardOfEachKindWithoutAnyConfiguration) {
    Demo demo("", false);
    // Removed before the start, since the constructor has already written the file.
    demo.Remove("QZVWDM.ini");
    demo.Start();
    EXPECT_EQ(demo.Control("CardCombo").extra, "BX-DIO-P[E000]\nBX-COS-1P[E100]\nBX-COS-2P[E200]\nBX-WATCH-P[E300]");
    demo.Close();
    // The settings this test would have given are not there: no control
    // channel under the test's pipe name and no journal.
    EXPECT_THROW((void)demo.Call("ping"), std::runtime_error);
    EXPECT_TRUE(demo.JournalFile().empty());
}

TEST(IrqdemoCards, EveryRefreshShowsTheEndOfTheLog) {
    Demo demo(kGenericCards);
    // Enough lines for the memo to scroll, logged while card 0 is selected.
    const int kLines = 30;
    // With nothing pending, each click adds one line to the log, which makes this a quick way to
    // fill it.
    for (int i = 0; i < kLines; ++i) demo.ClickOn("AbortButton");
    WaitUntil([&] { return Count(demo.Lines(), "No IRQ request to abort.") == size_t(kLines); }, kShort,
              "the abort lines");
    const auto endShown = [&] {
        HWND memo = demo.Handle("LogMemo");
        const LRESULT length = SendMessageA(memo, WM_GETTEXTLENGTH, 0, 0);
        RECT client{};
        GetClientRect(memo, &client);
        // The last character of the log lies inside the memo's client area.
        const LRESULT pos = SendMessageA(memo, EM_POSFROMCHAR, WPARAM(length - 1), 0);
        // EM_POSFROMCHAR packs y into the high word. The cast to short keeps the sign, since a
        // character above the visible area has a negative y: 0xFFF0 becomes -16, not 65520.
        const int y = short(HIWORD(pos));
        // A first visible line above 0 proves that the memo has scrolled at all; without that the
        // end would be in view anyway.
        return SendMessageA(memo, EM_GETFIRSTVISIBLELINE, 0, 0) > 0 && y >= 0 && y < client.bottom;
    };
    EXPECT_TRUE(endShown()) << "after the last line logged";
    // Going to another card and back makes the window put the log in anew, which would leave a
    // memo at its top unless the program scrolls it down.
    demo.Select(1);
    demo.Select(0);
    EXPECT_TRUE(endShown()) << "after selecting the card again";
    demo.Close();
}

// ---- Interrupt detection ----

TEST(IrqdemoDetect, GenericInterruptsAreCountedUntilADriverErrorEndsTheWait) {
    Demo demo(kGenericCards);
    demo.ClickOn("GenIRQButton");
    demo.WaitForLog(kDetect);
    for (int i = 1; i <= 3; ++i) {
        // The next interrupt is raised after the count for this one has appeared, so no two can
        // merge and the expected number is exact.
        ASSERT_EQ(demo.Call("irq 0"), "ok") << "interrupt " << i;
        (void)WaitForCaption(demo.Form(), "GenIRQLabel", std::to_string(i) + " IRQ(s) detected", kShort);
    }
    ASSERT_EQ(demo.Call("error 0 31"), "ok");
    demo.WaitForLog("Some error occurred in the driver. IRQ request aborted.");
    // The error ends the wait, but the count reached so far stays in view.
    EXPECT_EQ(demo.Control("GenIRQLabel").caption, "3 IRQ(s) detected");
    demo.Close();
}

TEST(IrqdemoDetect, ChangeOfStateBytesAreShownAndTheCountIsLeftAlone) {
    Demo demo(kGenericCards);
    demo.Select(2);
    demo.ClickOn("COSIRQButton");
    demo.WaitForLog(kDetectCOS);
    // The bytes are sent in lower-case hex and shown in upper case, three to a group with two
    // spaces before each group.
    ASSERT_EQ(demo.Call("cos 2 01 02 03 a4 b5 c6"), "ok");
    (void)WaitForCaption(demo.Form(), "COSDataLabel", "  01 02 03  A4 B5 C6", kShort);
    ASSERT_EQ(demo.Call("cos 2 ff 00 7e 10 20 30"), "ok");
    (void)WaitForCaption(demo.Form(), "COSDataLabel", "  FF 00 7E  10 20 30", kShort);
    // Change-of-state detection must not touch the counter of the generic one, so its label is
    // still empty after two events.
    EXPECT_EQ(demo.Control("GenIRQLabel").caption, "");
    demo.ClickOn("AbortButton");
    demo.WaitForLog("IRQ request aborted.");

    // Generic detection on the same card counts and leaves the bytes alone.
    demo.ClickOn("GenIRQButton");
    ASSERT_EQ(demo.Call("cos 2 11 22 33 44 55 66"), "ok");
    (void)WaitForCaption(demo.Form(), "GenIRQLabel", "1 IRQ(s) detected", kShort);
    // The new bytes 11 to 66 were delivered to a generic wait, so the label still shows those of
    // the second change-of-state event.
    EXPECT_EQ(demo.Control("COSDataLabel").caption, "  FF 00 7E  10 20 30");
    demo.Close();
}

TEST(IrqdemoDetect, ASecondRequestOnABusyCardIsRefusedAndTheFirstGoesOnCounting) {
    Demo demo(kGenericCards);
    demo.ClickOn("GenIRQButton");
    // The first request must be pending in the library before the second click; otherwise the
    // second could get there first and the refusal would hit the wrong one.
    demo.WaitPending(0, "wait");
    demo.ClickOn("GenIRQButton");
    demo.WaitForLog("Error: this card already has a pending IRQ request. IRQ request aborted.");
    const auto lines = demo.Lines();
    // The announcement is logged before the library is asked, so the refused request has left one
    // too.
    EXPECT_EQ(Count(lines, kDetect), 2u) << Joined(lines);
    EXPECT_EQ(lines.back(), "Error: this card already has a pending IRQ request. IRQ request aborted.");
    ASSERT_EQ(demo.Call("irq 0"), "ok");
    (void)WaitForCaption(demo.Form(), "GenIRQLabel", "1 IRQ(s) detected", kShort);
    demo.Close();
}

TEST(IrqdemoDetect, AbortEndsAWaitAndWithNothingPendingSaysSo) {
    Demo demo(kGenericCards);
    demo.ClickOn("AbortButton");
    demo.WaitForLog("No IRQ request to abort.");
    demo.ClickOn("GenIRQButton");
    // The abort has to find a pending wait; the test after this one covers an abort that comes too
    // early.
    demo.WaitPending(0, "wait");
    demo.ClickOn("AbortButton");
    demo.WaitForLog("IRQ request aborted.");
    auto lines = demo.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{"No IRQ request to abort.", kDetect, "Aborting IRQ detection...",
                                        "IRQ request aborted."}))
        << Joined(lines);
    demo.Close();
}

TEST(IrqdemoDetect, AnAbortReachesAWorkerThatIsNotYetWaitingInTheLibrary) {
    // Each wait of card 0 takes 1.5 s to become pending: the abort comes
    // while the worker is inside the library but nothing is pending yet.
    Demo demo("[Card0]\r\nKind=generic\r\nName=Slow\r\nBase=0x2C0\r\nWaitDelay=1500\r\n");
    demo.ClickOn("GenIRQButton");
    demo.WaitForLog(kDetect);
    // There is deliberately no wait for the pending state here, because the abort has to arrive
    // during the 1.5 s delay.
    demo.ClickOn("AbortButton");
    demo.WaitForLog("IRQ request aborted.", Ms(8000));
    const auto lines = demo.Lines();
    // The library had nothing pending yet, and the log says so; the worker
    // was told all the same and its wait is aborted once it is pending.
    EXPECT_EQ(lines[lines.size() - 2], "No IRQ request to abort.") << Joined(lines);
    EXPECT_EQ(demo.Call("pending 0"), "ok none");
    demo.Close();
    const auto journal = demo.JournalFile();
    // 995 is the Windows code ERROR_OPERATION_ABORTED: the late wait was cancelled and did not end
    // through an interrupt.
    EXPECT_TRUE(Has(journal, "WaitForIRQ(0) = 0 error 995")) << Joined(journal);
}

TEST(IrqdemoDetect, TheRetriesOfAnAbortNeverCancelARequestMadeLater) {
    // Card 0 takes 1.5 s to make a wait pending: the abort finds the worker
    // inside the library, and the window retries it every 50 ms. A watchdog
    // action armed on that card meanwhile must stay armed.
    Demo demo("[Card0]\r\nKind=watchdog\r\nName=Slow\r\nBase=0x300\r\nWaitDelay=1500\r\n");
    demo.ClickOn("GenIRQButton");
    demo.WaitForLog(kDetect);
    demo.ClickOn("AbortButton");
    demo.WaitForLog("No IRQ request to abort.");
    demo.ClickOn("WDGIRQButton");
    // Action 2 belongs to the soft-restart button with the disable box off, which is what the
    // window starts with. Once it is pending, a retry that aborted blindly would hit this request
    // and not the worker's wait.
    demo.WaitPending(0, "watchdog 2");
    Sleep(400);  // eight retry periods
    EXPECT_EQ(demo.Call("pending 0"), "ok watchdog 2") << "the armed action was disarmed";
    // The told worker's wait meets the armed action and is refused; it ends.
    demo.WaitForLog("Error: this card already has a pending IRQ request. IRQ request aborted.", Ms(8000));
    EXPECT_EQ(demo.Call("pending 0"), "ok watchdog 2");
    demo.Close();
    const auto journal = demo.JournalFile();
    // The one successful abort comes from closing the window. A second one would mean that a retry
    // had cancelled the armed action and something was pending again afterwards.
    EXPECT_EQ(Count(journal, "AbortRequest(0) = 1"), 1u) << "only the close disarms it\n" << Joined(journal);
}

TEST(IrqdemoDetect, ADetectionStartedAfterAnAbortOnASlowCardRuns) {
    // Each wait of card 0 takes 2 s to become pending. The second detection
    // is asked for while the told worker is still inside the library and its
    // abort is being retried: the told worker's late wait must not take the
    // card from it. The delay leaves the three clicks time on a loaded
    // machine and stays well inside the program's 3-s hold.
    Demo demo("[Card0]\r\nKind=generic\r\nName=Slow\r\nBase=0x2C0\r\nWaitDelay=2000\r\n");
    const std::string refused = "Error: this card already has a pending IRQ request. IRQ request aborted.";
    demo.ClickOn("GenIRQButton");
    demo.WaitForLog(kDetect);
    demo.ClickOn("AbortButton");
    demo.WaitForLog("No IRQ request to abort.");
    demo.ClickOn("GenIRQButton");
    std::vector<std::string> lines;
    WaitUntil(
        [&] {
            // Waits for either outcome, so a wrong refusal fails at the next check with the log at
            // hand and not after 8 s as a timeout.
            lines = demo.Lines();
            return Has(lines, "IRQ request aborted.") || Has(lines, refused);
        },
        Ms(8000), "the told worker's end or the refusal");
    EXPECT_FALSE(Has(lines, refused)) << Joined(lines);
    // The told worker ended after the second request was made (else this
    // run did not meet the race), without counting anything.
    ASSERT_GE(lines.size(), 4u) << Joined(lines);
    // The order carries the proof: the second announcement stands before the first worker's end,
    // so the two overlapped.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{kDetect, "No IRQ request to abort.", kDetect, "IRQ request aborted."}))
        << Joined(lines);
    // The new detection waits, untouched by the retries, and counts.
    demo.WaitPending(0, "wait");
    // The retries come every 50 ms, so this gives a leftover one several chances to cancel the new
    // wait before the interrupt is raised.
    Sleep(400);
    ASSERT_EQ(demo.Call("irq 0"), "ok");
    (void)WaitForCaption(demo.Form(), "GenIRQLabel", "1 IRQ(s) detected", kShort);
    demo.WaitPending(0, "wait");  // and waits again
    lines = demo.Lines();
    EXPECT_EQ(Count(lines, "IRQ request aborted."), 1u) << Joined(lines);
    EXPECT_EQ(lines.back(), "IRQ request aborted.") << Joined(lines);
    demo.Close();
    const auto journal = demo.JournalFile();
    // The one interrupt was delivered once, to the new worker. Had the told worker taken it, the
    // count in the window would not have appeared.
    EXPECT_EQ(Count(journal, "WaitForIRQ(0) = 1"), 1u) << Joined(journal);
    EXPECT_EQ(Count(journal, "WaitForIRQ(0) = 0 error 1"), 0u) << Joined(journal);
    // The told worker's wait, and the new worker's second one at the close.
    EXPECT_EQ(Count(journal, "WaitForIRQ(0) = 0 error 995"), 2u) << Joined(journal);
}

TEST(IrqdemoDetect, ClosingDuringWaitsAbortsEveryCardAndEveryWaitEndsBeforeTheProgram) {
    Demo demo(kGenericCards);
    demo.ClickOn("GenIRQButton");
    demo.Select(2);
    demo.ClickOn("COSIRQButton");
    // Both waits must be pending before the close, so that the aborts for cards 0 and 2 report
    // success. Card 1 was left idle, and its abort has to report 0.
    demo.WaitPending(0, "wait");
    demo.WaitPending(2, "cos");
    demo.Close();
    const auto journal = demo.JournalFile();
    for (int card = 0; card < 3; ++card)
        EXPECT_TRUE(Has(journal, "AbortRequest(" + std::to_string(card) + ") = " + (card == 1 ? "0" : "1")))
            << "card " << card << "\n" << Joined(journal);
    EXPECT_TRUE(Has(journal, "WaitForIRQ(0) = 0 error 995")) << Joined(journal);
    EXPECT_TRUE(Has(journal, "COSWaitForIRQ(2, 2) = 0 error 995")) << Joined(journal);
    size_t waiting = 0, ended = 0;
    for (const std::string& l : journal) {
        // "IRQ(" matches both WaitForIRQ and COSWaitForIRQ. Each wait writes a line with "
        // waiting" when it begins and one with its result when it returns; equal numbers mean that
        // no worker was still inside the library when the program ended.
        if (l.find("IRQ(") == std::string::npos) continue;
        if (l.find(" waiting") != std::string::npos) ++waiting;
        else if (l.find(") = ") != std::string::npos) ++ended;
    }
    EXPECT_EQ(waiting, ended) << Joined(journal);
}

// ---- Watchdog ----

namespace {
// Two watchdog cards let a test run on one while the other is selected. The Temp and Status values
// of card 1 are the first readings that the temperature and status test expects.
const std::string kWatchdogCards =
    "[Card0]\r\nKind=generic\r\nName=BX-DIO-P\r\nBase=0x2C0\r\n"
    "[Card1]\r\nKind=watchdog\r\nName=Dog-A\r\nBase=0x300\r\nTemp=194.0\r\nStatus=5\r\n"
    "[Card2]\r\nKind=watchdog\r\nName=Dog-B\r\nBase=0x340\r\n";

// The log lines from "Watchdog timing started..." on.
std::vector<std::string> TestLines(Demo& demo) {
    // Works on the log of the card selected now, so the caller selects the card first. If no test
    // was started there, the result is empty.
    auto lines = demo.Lines();
    auto at = std::find(lines.begin(), lines.end(), "Watchdog timing started...");
    return std::vector<std::string>(at, lines.end());
}
}  // namespace

TEST(IrqdemoWatchdog, ATestPetsThreeTimesThenSeesTheTimeout) {
    Demo demo(kWatchdogCards);
    demo.Select(1);
    // Taken before the click, so the measured time includes the start of the test and cannot come
    // out too short.
    const DWORD start = GetTickCount();
    demo.ClickOn("GoWDGButton");
    demo.WaitForLog("Watchdog timed out.", kWatchdogRun);
    const DWORD took = GetTickCount() - start;
    EXPECT_EQ(TestLines(demo),
              (std::vector<std::string>{"Watchdog timing started...", "Petting watchdog, pet 1 of 3...",
                                        "Petting watchdog, pet 2 of 3...", "Petting watchdog, pet 3 of 3...",
                                        "Waiting for timeout...", "Watchdog timed out."}));
    // Three pets a second apart, then the 2 s timeout: about 5 s in all.
    EXPECT_GE(took, 4800u);
    // The lower bound catches a missing pet or a shortened timeout; the upper one has about 3 s to
    // spare for a slow machine.
    EXPECT_LE(took, 8000u);
    demo.Close();
    const auto journal = demo.JournalFile();
    // The card is asked for 2000 ms and grants exactly that, so the measured time above rests on
    // the intended timeout.
    EXPECT_TRUE(Has(journal, "WDGSetTimeout(1, 2000, 2.08333) = 2000")) << Joined(journal);
    EXPECT_EQ(Count(journal, "WDGPet(1) = 1"), 3u) << Joined(journal);
}

TEST(IrqdemoWatchdog, AnExpiryWhilePettingEndsTheTestEarly) {
    Demo demo(kWatchdogCards);
    demo.Select(1);
    demo.ClickOn("GoWDGButton");
    demo.WaitForLog("Petting watchdog, pet 1 of 3...", kWatchdogRun);
    // Forces the expiry between the first and the second pet, well before the card's own 2 s
    // timeout.
    ASSERT_EQ(demo.Call("expire 1"), "ok");
    demo.WaitForLog("Watchdog timed out early!", kShort);
    // Pets come one second apart, so a timer left running would add at least one more line within
    // 1.5 s.
    Sleep(1500);  // no tick after the end
    EXPECT_EQ(TestLines(demo), (std::vector<std::string>{"Watchdog timing started...",
                                                         "Petting watchdog, pet 1 of 3...",
                                                         "Watchdog timed out early!"}));
    demo.Close();
}

TEST(IrqdemoWatchdog, CancelStopsTheCardUnderTestWhicheverWatchdogCardIsSelected) {
    Demo demo(kWatchdogCards);
    demo.Select(1);
    demo.ClickOn("GoWDGButton");
    demo.WaitForLog("Petting watchdog, pet 1 of 3...", kWatchdogRun);
    demo.Select(2);
    // Pressed while card 2 is shown, although the test runs on card 1. The program must go by the
    // card under test and not by the selection.
    demo.ClickOn("CancelWDGButton");
    // Back to card 1, because the log shown is that of the selected card and the cancel line
    // belongs to the card that was tested.
    demo.Select(1);
    demo.WaitForLog("Watchdog timing cancelled.");
    Sleep(1500);
    EXPECT_EQ(TestLines(demo).back(), "Watchdog timing cancelled.") << "no tick after the cancel";
    demo.Select(2);
    // The line must not turn up in the log of the card that happened to be selected.
    EXPECT_EQ(demo.Log().find("Watchdog timing cancelled."), std::string::npos);
    demo.Close();
    const auto journal = demo.JournalFile();
    EXPECT_TRUE(Has(journal, "WDGStop(1) = 1")) << Joined(journal);
    EXPECT_FALSE(Has(journal, "WDGStop(2) = 0")) << Joined(journal);
}

TEST(IrqdemoWatchdog, StartingOnAnotherCardStopsTheFirstAndTestsTheSecond) {
    Demo demo(kWatchdogCards);
    demo.Select(1);
    demo.ClickOn("GoWDGButton");
    demo.WaitForLog("Petting watchdog, pet 1 of 3...", kWatchdogRun);
    demo.Select(2);
    demo.ClickOn("GoWDGButton");
    demo.WaitForLog("Watchdog timed out.", kWatchdogRun);
    // Six entries are a complete run: start, three pets, the wait for the timeout and the timeout.
    EXPECT_EQ(TestLines(demo).size(), 6u) << Joined(demo.Lines());
    demo.Select(1);
    EXPECT_EQ(TestLines(demo), (std::vector<std::string>{"Watchdog timing started...",
                                                         "Petting watchdog, pet 1 of 3...",
                                                         "Watchdog timing cancelled."}));
    demo.Close();
    const auto journal = demo.JournalFile();
    EXPECT_TRUE(Has(journal, "WDGStop(1) = 1")) << Joined(journal);
    // By now the second card's run of about 5 s has passed, longer than the first card's 2 s
    // timeout, so a first card left counting would have expired and be in the journal.
    EXPECT_FALSE(Has(journal, "watchdog 1 expired")) << "the first card was left counting\n" << Joined(journal);
}

TEST(IrqdemoWatchdog, ClosingDuringATestStopsThatCardsWatchdog) {
    Demo demo(kWatchdogCards);
    demo.Select(2);
    demo.ClickOn("GoWDGButton");
    demo.WaitForLog("Petting watchdog, pet 1 of 3...", kWatchdogRun);
    demo.Select(1);  // the test goes on for card 2 whichever card is shown
    demo.Close();
    const auto journal = demo.JournalFile();
    EXPECT_TRUE(Has(journal, "WDGStop(2) = 1")) << "card 2 was left counting\n" << Joined(journal);
}

TEST(IrqdemoWatchdog, TheGroupIsFullHeightAndFollowsTheWindowsHeight) {
    Demo demo(kWatchdogCards);
    demo.Select(1);
    // Both numbers come from the same inspection, so a resize under way cannot mix an old panel
    // height with a new group position.
    auto heights = [&] {
        const auto controls = demo.Controls();
        const ControlInfo panel = Find(controls, "ControlPanel"), group = Find(controls, "WDGGroup");
        return std::make_pair(panel.height, group.top + group.height);
    };
    const auto [panel, bottom] = heights();
    EXPECT_GE(bottom, panel - 4) << "the group ends near the panel's foot";
    RECT r{};
    GetWindowRect(demo.Form(), &r);
    SetWindowPos(demo.Form(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top + 120, SWP_NOMOVE | SWP_NOZORDER);
    // The panel is waited for first; once it has its new height, the group's lower edge must have
    // moved by the same 120 pixels.
    WaitUntil([&] { return heights().first == panel + 120; }, kShort, "the panel grows");
    EXPECT_EQ(heights().second, bottom + 120) << "the group follows the window's height";
    demo.Close();
}

TEST(IrqdemoWatchdog, TheRadioButtonsAndTheCheckBoxChooseTheArmedAction) {
    Demo demo(kWatchdogCards);
    demo.Select(1);
    struct Case {
        const char* radio;
        bool disable;
        int action;
    };
    // The button chooses an even number (0, 2 or 4) and the check box adds 1, so "mostly soft"
    // with the box checked is 4 + 1 = 5.
    const Case cases[] = {
        {"SoftRestartRadio", false, 2},       {"SoftRestartRadio", true, 3}, {"MostlySoftRestartRadio", false, 4},
        {"MostlySoftRestartRadio", true, 5}, {"NoRestartRadio", false, 0},  {"NoRestartRadio", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.radio) + (c.disable ? " + disable" : ""));
        demo.ClickOn(c.radio);
        // A click toggles the box, so it is clicked only when its state differs from the one the
        // case needs.
        if (demo.Control("DisableWDGCheck").checked != c.disable) demo.ClickOn("DisableWDGCheck");
        (void)WaitForControl(demo.Form(), c.radio, [](const ControlInfo& i) { return i.checked == true; }, kShort,
                             "radio checked");
        demo.ClickOn("WDGIRQButton");
        demo.WaitPending(1, "watchdog " + std::to_string(c.action));
        // "Abort IRQ Detect" disarms it again.
        demo.ClickOn("AbortButton");
        // The next case needs a free card: an action still armed would make its request be
        // refused.
        demo.WaitPending(1, "none");
    }
    const auto lines = demo.Lines();
    // One line for each of the six cases, and none from the changes of button or check box between
    // them.
    EXPECT_EQ(Count(lines, "Watchdog IRQ handler started, press \"Abort IRQ Detect\" to cancel."), 6u);
    EXPECT_EQ(Count(lines, "Aborting IRQ detection..."), 6u);
    demo.Close();
}

TEST(IrqdemoWatchdog, TemperatureAndStatusShowAsReadUntilTheNextRefresh) {
    Demo demo(kWatchdogCards);
    demo.Select(1);
    struct Case {
        const char* command;
        const char* button;
        const char* label;
        const char* text;
    };
    // Rows without a command show the value from the settings file. 194.0 appears as "194" without
    // a useless decimal part; the status is upper-case hex of at least two digits, so 5 becomes
    // "05" while 1a5 keeps its three digits.
    const Case cases[] = {
        {nullptr, "TempButton", "TempLabel", "194"},        {"temp 1 77.5", "TempButton", "TempLabel", "77.5"},
        {"temp 1 -40.25", "TempButton", "TempLabel", "-40.25"}, {nullptr, "StatusButton", "StatusLabel", "05"},
        {"status 1 ab", "StatusButton", "StatusLabel", "AB"},   {"status 1 1a5", "StatusButton", "StatusLabel", "1A5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.command) {
            ASSERT_EQ(demo.Call(c.command), "ok");
        }
        demo.ClickOn(c.button);
        (void)WaitForCaption(demo.Form(), c.label, c.text, kShort);
    }
    // A logged line refreshes the view: both labels empty again.
    demo.ClickOn("TempButton");
    (void)WaitForCaption(demo.Form(), "TempLabel", "-40.25", kShort);
    demo.ClickOn("RebootButton");
    demo.WaitForLog("Rebooting...");
    (void)WaitForCaption(demo.Form(), "TempLabel", "", kShort);
    (void)WaitForCaption(demo.Form(), "StatusLabel", "", kShort);
    demo.Close();
    EXPECT_TRUE(Has(demo.JournalFile(), "EmergencyReboot() = 1 (simulated: nothing restarts)"));
}

TEST(IrqdemoWatchdog, ARefusedRestartIsReported) {
    // The key must come before the first card section so that it falls under [Simulation].
    Demo demo("Reboot=refuse\r\n" + kWatchdogCards);
    demo.Select(1);
    demo.ClickOn("RebootButton");
    demo.WaitForLog("Reboot failed.");
    // The refusal must be the last word: nothing logged after it may suggest that the restart is
    // still under way.
    EXPECT_EQ(demo.Lines().back(), "Reboot failed.");
    demo.Close();
}
