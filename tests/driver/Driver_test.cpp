// Tests of the automation driver against fake_app.exe, under Wine. The
// program's Unix path is the first argument (CTest passes it); each test
// starts its own copy, and the Process object ends it if the test fails.
#include "Driver.h"

#include <gtest/gtest.h>

#include <string>

#include "FakeAppPath.h"

using namespace autodrive;

namespace {

// Each test starts a separate copy of fake_app.exe, acts on it through the driver and reads the
// outcome back from the program's own window. The usual path is to launch, wait for the form,
// inspect it into a list of controls, act on one of them, then wait for StatusLabel or
// PointerLabel to show the expected text. Those waits are bounded by kWait, so a missing reaction
// ends as a DriveError rather than a hang. Tests of failures catch DriveError and look for the
// part of its message that tells the reader what went wrong.
constexpr Ms kWait(10000);
constexpr const char* kTest = "driver_test";  // named when fake_app.exe is missing

// form is a bare handle into the program that process runs, so keep the whole object alive for as
// long as the handle is used.
struct Fake {
    Process process;
    HWND form = nullptr;
};

// The form is found by the title "Fake App", so a program started with another caption has to be
// launched directly, as the argument test below does.
Fake StartFake(const std::vector<std::string>& args = {}) {
    Fake f{Launch(FakeAppPath(kTest), args)};
    f.form = WaitForWindow(f.process, "Fake App", kWait);
    return f;
}

TEST(Inspect, ReturnsTheFormFirstAndEveryControlWithItsFields) {
    Fake f = StartFake();
    std::vector<ControlInfo> c = Inspect(f.form);
    ASSERT_EQ(c.size(), 14u);  // ten controls, the pointer label, three menu items
    EXPECT_EQ(c[0].depth, 0);
    EXPECT_EQ(c[0].name, "FakeForm");
    EXPECT_EQ(c[0].caption, "Fake App");
    // The parsed dump keeps handles as plain integers, hence the cast before comparing.
    EXPECT_EQ(reinterpret_cast<HWND>(c[0].hwnd), f.form);

    const ControlInfo& ask = Find(c, "AskButton");
    EXPECT_EQ(ask.className, "TButton");
    EXPECT_EQ(ask.caption, "&Ask");
    EXPECT_EQ(GetParent(reinterpret_cast<HWND>(ask.hwnd)), f.form);
    EXPECT_EQ(ask.left, 10);
    EXPECT_EQ(ask.width, 100);
    // An empty optional means the control has no check at all, which differs from the unticked
    // check box on the next line. Comparing that one with optional(false) fails for an empty value
    // too.
    EXPECT_FALSE(ask.checked.has_value());
    EXPECT_EQ(Find(c, "AgreeCheck").checked, std::optional<bool>(false));

    const ControlInfo& inner = Find(c, "innerbox");  // names compare without case
    // Depth 2 with handle 0 makes this a windowless control inside another child, the case where a
    // click has to be aimed through its ancestors.
    EXPECT_EQ(inner.depth, 2);
    EXPECT_EQ(inner.hwnd, 0u);
    const ControlInfo& hidden = Find(c, "HiddenButton");
    EXPECT_FALSE(hidden.visible);
    EXPECT_FALSE(hidden.enabled);
}

TEST(Inspect, UnescapesCaptionsAndExtraTextWithTabsAndLineBreaks) {
    Fake f = StartFake();
    std::vector<ControlInfo> c = Inspect(f.form);
    // Tabs and line breaks separate fields and lines in the dump, so a caption holding them must
    // travel escaped and come back as the real characters, with a single backslash.
    EXPECT_EQ(Find(c, "NoteLabel").caption, "Tab\there\r\nback\\slash");
    EXPECT_EQ(Find(c, "NoteLabel").extra, "");
    EXPECT_EQ(Find(c, "ItemsList").extra, "one\ntwo\tthree");
    // The raw text is what autodrive prints: one line per control.
    std::string raw = InspectText(f.form);
    // The C++ literal doubles each backslash: the text searched for is Tab\there\r\nback\\slash,
    // still in its escaped form.
    EXPECT_NE(raw.find("Tab\\there\\r\\nback\\\\slash"), std::string::npos) << raw;
}

TEST(Inspect, FailsCleanlyOnAWindowThatDoesNotAnswer) {
    // The message box is a plain dialog: it knows nothing of the protocol.
    Fake f = StartFake();
    Click(Inspect(f.form), "AskButton");
    MessageBoxInfo box = FindMessageBox(f.process, kWait);
    try {
        (void)Inspect(box.hwnd, Ms(2000));
        // ADD_FAILURE records the failure without leaving the test, so the message box is still
        // answered at the end.
        ADD_FAILURE() << "Inspect of a message box succeeded";
    } catch (const DriveError& e) {
        EXPECT_NE(std::string(e.what()).find("does not answer the inspection message"), std::string::npos)
            << e.what();
    }
    AnswerMessageBox(box, IDNO);
}

TEST(Find, NamesTheControlsThereAreWhenTheNameIsUnknown) {
    Fake f = StartFake();
    std::vector<ControlInfo> c = Inspect(f.form);
    try {
        (void)Find(c, "NoSuchControl");
        ADD_FAILURE() << "Find returned a control";
    } catch (const DriveError& e) {
        std::string m = e.what();
        // The message must hold both the name asked for and names that exist, so a mistyped name
        // can be corrected from the test log alone.
        EXPECT_NE(m.find("NoSuchControl"), std::string::npos) << m;
        EXPECT_NE(m.find("AskButton"), std::string::npos) << m;
    }
}

TEST(Click, ReachesWindowedAndWindowlessControls) {
    struct Case {
        const char* control;
        const char* status;    // StatusLabel's caption afterwards ("" = unchanged)
        std::optional<bool> agreeChecked;
    };
    const Case kCases[] = {
        {"InnerBox", "inner clicks=1", std::nullopt},   // windowless in a windowless panel: centre (60,155)
        {"PathPanel", "click at 110,150", std::nullopt},  // windowless, on the form
        {"AgreeCheck", "", true},                        // a real check box window
    };
    // Every case gets a fresh program; with a shared one, the click count in "inner clicks=1"
    // could depend on the order of the cases.
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.control);
        Fake f = StartFake();
        Click(Inspect(f.form), k.control);
        // An empty status skips the caption check, and the case is then judged by its check box
        // alone.
        if (*k.status) {
            EXPECT_NO_THROW(WaitForCaption(f.form, "StatusLabel", k.status, kWait));
        }
        // This asks whether the optional holds a value, not whether that value is true, so a case
        // expecting false would be checked as well.
        if (k.agreeChecked) {
            EXPECT_NO_THROW(WaitForControl(
                f.form, "AgreeCheck", [&](const ControlInfo& c) { return c.checked == k.agreeChecked; }, kWait,
                "to be ticked"));
        }
    }
}

TEST(Click, RefusesHiddenControls) {
    Fake f = StartFake();
    std::vector<ControlInfo> c = Inspect(f.form);
    // The name is in the inspected list, so the refusal comes from the control's state and not
    // from a failed lookup.
    EXPECT_THROW(Click(c, "HiddenButton"), DriveError);
}

TEST(Typing, SetTextTypeCharsAndPressKeyReachTheEdit) {
    Fake f = StartFake();
    HWND edit = reinterpret_cast<HWND>(Find(Inspect(f.form), "NameEdit").hwnd);
    TypeChars(edit, "ab c");
    EXPECT_NO_THROW(WaitForCaption(f.form, "NameEdit", "ab c", kWait));
    // SetText must replace the typed "ab c", not add to it: the next line expects the new text
    // alone.
    SetText(edit, "path\\with spaces");
    EXPECT_EQ(GetText(edit), "path\\with spaces");
    // One key press is one WM_KEYDOWN and, through the program's own
    // TranslateMessage, exactly one character.
    PressKey(edit, VK_RETURN);
    // The expected char=1 leaves out the four characters typed earlier.
    EXPECT_NO_THROW(WaitForCaption(f.form, "StatusLabel", "enter:path\\with spaces keydown=1 char=1", kWait));
}

TEST(MessageBoxDialog, IsReadAndAnsweredByCaptionOrId) {
    struct Case {
        const char* button;   // nullptr: answer by id
        int id;
        const char* status;
    };
    // "Yes" lacks the '&' of the real caption "&Yes", and "&no" differs in case from "&No", so
    // both rows need a match that ignores hotkey marks and letter case. The id is read only where
    // button is null.
    const Case kCases[] = {{"Yes", 0, "answer=Yes"}, {"&no", 0, "answer=No"}, {nullptr, IDYES, "answer=Yes"}};
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.button ? k.button : "by id");
        Fake f = StartFake();
        Click(Inspect(f.form), "AskButton");
        MessageBoxInfo box = FindMessageBox(f.process, kWait);
        EXPECT_EQ(box.caption, "Fake question");
        EXPECT_EQ(box.text, "Proceed with\nthe test?");
        EXPECT_EQ(box.buttons, (std::vector<std::string>{"&Yes", "&No"}));
        if (k.button) AnswerMessageBox(box, k.button);
        else AnswerMessageBox(box, k.id);
        EXPECT_NO_THROW(WaitForCaption(f.form, "StatusLabel", k.status, kWait));
    }
}

TEST(MessageBoxDialog, UnknownButtonNamesTheButtonsThereAre) {
    Fake f = StartFake();
    Click(Inspect(f.form), "AskButton");
    MessageBoxInfo box = FindMessageBox(f.process, kWait);
    try {
        AnswerMessageBox(box, "Maybe");
        ADD_FAILURE() << "answered with a button that does not exist";
    } catch (const DriveError& e) {
        EXPECT_NE(std::string(e.what()).find("&Yes, &No"), std::string::npos) << e.what();
    }
    // The failed answer must leave the box open, so that it can still be answered here.
    AnswerMessageBox(box, "No");
}

TEST(Process, ReportsTheExitCodeAfterTheWindowCloses) {
    for (int code : {0, 7, 255}) {
        SCOPED_TRACE(code);
        Fake f = StartFake({"--exit-code", std::to_string(code)});
        EXPECT_TRUE(f.process.Running());
        // While the program runs the code is empty rather than 0, which keeps "still running"
        // apart from a successful exit.
        EXPECT_FALSE(f.process.ExitCode().has_value());
        CloseForm(f.form);
        EXPECT_EQ(f.process.RequireExit(kWait), static_cast<DWORD>(code));
        EXPECT_EQ(f.process.ExitCode(), std::optional<DWORD>(code));
    }
}

// The final backslash is the hard part: an argument with spaces is quoted on the command line, and
// a backslash right before the closing quote would escape that quote unless it is doubled.
TEST(Process, PassesArgumentsWithSpacesQuotesAndBackslashesUnchanged) {
    // The C runtime of the started program splits the command line again.
    const std::string caption = "He said \"hi\" in C:\\my dir\\";
    Process p = Launch(FakeAppPath(kTest), {"--caption", caption});
    HWND form = WaitForWindow(p, caption, kWait);
    EXPECT_EQ(GetText(form), caption);
}

TEST(Process, KillEndsARunningProgramWithTheKilledCode) {
    Process p = Launch(FakeAppPath(kTest), {"--no-window", "60000"});
    // An empty result after 100 ms shows the program is still running, so the exit code checked
    // below comes from Kill and not from a normal end.
    EXPECT_FALSE(p.WaitForExit(Ms(100)).has_value());
    p.Kill();
    // There is no wait in between: the code must be available as soon as Kill returns.
    EXPECT_EQ(p.ExitCode(), std::optional<DWORD>(Process::kKilledExitCode));
}

TEST(Process, LaunchOfAMissingProgramNamesIt) {
    try {
        Process p = Launch("Z:\\no\\such\\program.exe");
        ADD_FAILURE() << "started a program that does not exist";
    } catch (const DriveError& e) {
        EXPECT_NE(std::string(e.what()).find("Z:\\no\\such\\program.exe"), std::string::npos) << e.what();
    }
}

TEST(WaitForWindow, TimesOutWithinItsBoundNamingWhatItWaitedFor) {
    Process p = Launch(FakeAppPath(kTest), {"--no-window", "60000"});
    const auto start = std::chrono::steady_clock::now();
    try {
        (void)WaitForWindow(p, "Fake App", Ms(700));
        ADD_FAILURE() << "found a window that never comes";
    } catch (const DriveError& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("timed out after 700 ms"), std::string::npos) << m;
        EXPECT_NE(m.find("\"Fake App\""), std::string::npos) << m;
    }
    const auto took = std::chrono::steady_clock::now() - start;
    // The lower bound catches a wait that gives up early; the upper one allows 2300 ms of slack
    // for a slow machine.
    EXPECT_GE(took, Ms(700));
    EXPECT_LT(took, Ms(3000));
}

TEST(WaitForWindow, FailsAtOnceWhenTheProgramEndsWithoutAWindow) {
    Process p = Launch(FakeAppPath(kTest), {"--no-window", "0", "--exit-code", "3"});
    const auto start = std::chrono::steady_clock::now();
    try {
        (void)WaitForWindow(p, "Fake App", kWait);
        ADD_FAILURE() << "found a window of a program that exited";
    } catch (const DriveError& e) {
        EXPECT_NE(std::string(e.what()).find("exited with code 3"), std::string::npos) << e.what();
    }
    // The wait was allowed 10 s, so ending in under 5 s shows that the exit was noticed and the
    // timeout did not run out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, Ms(5000));
}

TEST(WaitForControl, TimesOutShowingTheControlAsLastSeen) {
    Fake f = StartFake();
    try {
        (void)WaitForCaption(f.form, "StatusLabel", "never", Ms(300));
        ADD_FAILURE() << "caption matched";
    } catch (const DriveError& e) {
        // "ready" is the caption StatusLabel has before anything is done to the form.
        EXPECT_NE(std::string(e.what()).find("last seen: caption \"ready\""), std::string::npos) << e.what();
    }
}

}  // namespace

TEST(Menu, ListsTheItemsAndChoosesOneByNameOrPath) {
    Fake f = StartFake();
    std::vector<MenuEntry> m = Menu(f.form);
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[1].path, "File/Say");
    EXPECT_TRUE(m[2].checked);
    ChooseMenu(f.form, "file/say");
    EXPECT_NO_THROW(WaitForCaption(f.form, "StatusLabel", "menu:Say", kWait));
    // This click moves StatusLabel away from "menu:Say". Without it the last wait would match the
    // caption left by the first choice and pass even if the second did nothing.
    Click(Inspect(f.form), "PathPanel");
    EXPECT_NO_THROW(WaitForCaption(f.form, "StatusLabel", "click at 110,150", kWait));
    ChooseMenu(f.form, "Say1");
    EXPECT_NO_THROW(WaitForCaption(f.form, "StatusLabel", "menu:Say", kWait));
}

TEST(Menu, RefusesDropDownsDisabledAndUnknownItems) {
    Fake f = StartFake();
    // In order: an item that only opens a drop-down, a disabled item, and a path that does not
    // exist.
    const char* kRefused[] = {"File", "File/Quiet", "File/Nothing"};
    for (const char* item : kRefused) EXPECT_THROW(ChooseMenu(f.form, item), DriveError) << item;
}

// When the pointer rests over a new form, waits (bounded) until the form has
// shown that place: under Wine the report of where the pointer was when a
// window appeared can reach a busy program after a jump made meanwhile from
// another process, and setting that old place again undoes the jump. Once the
// program has shown the place, no such report is left to arrive.
void LetItSeeWhereThePointerRests(const Fake& f) {
    POINT at;
    // A pointer resting on a child control with its own window also returns here, since
    // WindowFromPoint then gives the child and not the form.
    if (!GetCursorPos(&at) || WindowFromPoint(at) != f.form) return;
    POINT client = at;
    // ScreenToClient converts in place. The text built from the result has the form PointerLabel
    // shows, such as "20,150".
    ScreenToClient(f.form, &client);
    const std::string place = std::to_string(client.x) + "," + std::to_string(client.y);
    try {
        WaitForCaption(f.form, "PointerLabel", place, kWait);
    } catch (const DriveError&) {
        // Only a precondition: the moves below are what the tests check.
    }
}

TEST(MovePointer, WalkingThePointerEndsWhereAsked) {
    Fake f = StartFake();
    LetItSeeWhereThePointerRests(f);
    POINT from{20, 150}, to{200, 150};
    ClientToScreen(f.form, &from);
    ClientToScreen(f.form, &to);
    MovePointerToScreen(from.x, from.y);
    // The start must have been seen before the walk begins, so the final wait can only be met by
    // the walk.
    EXPECT_NO_THROW(WaitForCaption(f.form, "PointerLabel", "20,150", kWait));
    WalkPointerToScreen(to.x, to.y, 10, Ms(5));
    POINT at;
    // ASSERT stops the test here because at is left unset if the call fails. The comparisons check
    // the system's pointer, the wait after them what the program saw.
    ASSERT_TRUE(GetCursorPos(&at));
    EXPECT_EQ(at.x, to.x);
    EXPECT_EQ(at.y, to.y);
    EXPECT_NO_THROW(WaitForCaption(f.form, "PointerLabel", "200,150", kWait));
}

TEST(MovePointer, MovesTheRealPointerOverAWindowlessControl) {
    Fake f = StartFake();
    LetItSeeWhereThePointerRests(f);
    MovePointer(Inspect(f.form), "PathPanel");  // centre (110, 150) of the form's client area
    EXPECT_NO_THROW(WaitForCaption(f.form, "PointerLabel", "110,150", kWait));
    // The offsets count from the control's centre: (60,155) plus (5,-3) gives (65,152).
    MovePointer(Inspect(f.form), "InnerBox", 5, -3);
    EXPECT_NO_THROW(WaitForCaption(f.form, "PointerLabel", "65,152", kWait));
}
