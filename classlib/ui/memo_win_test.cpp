// Win32 tests of the memo's lines, run under Wine: Lines reads and writes
// the window's text with CR LF breaks, and a line added at the end goes into
// the window as that line, not as the whole text again; OnChange tells of
// the program's changes of the text as of the user's.
#include <windows.h>

#include <gtest/gtest.h>

#include "ui/testdata/ApplicationTest.h"

#include <string>
#include <vector>

#include "rtl/Exception.h"
#include "testsupport/Pump.h"
#include "ui/testdata/ControlsForm.h"

namespace {

using ControlsTest = ApplicationTest;

TEST_F(ControlsTest, MemoLinesReadAndWriteTheWindowsTextWithCrLf) {
    auto form = LoadForm();
    form->Show();
    Application->ProcessMessages();
    TMemo* memo = form->LogMemo;
    HWND h = memo->WindowHandle();
    struct Case {
        const char* set;       // Text given to the memo
        int count;             // Lines().Count()
        const char* lines;     // Lines().Text()
    } cases[] = {
        {"", 0, ""},
        {"one", 1, "one\r\n"},
        {"one\r\ntwo", 2, "one\r\ntwo\r\n"},
        {"one\r\ntwo\r\n", 2, "one\r\ntwo\r\n"},
        {"a\r\n\r\nb", 3, "a\r\n\r\nb\r\n"},
    };
    for (const Case& c : cases) {
        memo->SetText(c.set);
        EXPECT_EQ(WindowText(h), c.set) << "set \"" << c.set << "\"";
        EXPECT_EQ(memo->Lines().Count(), c.count) << "set \"" << c.set << "\"";
        EXPECT_EQ(memo->Lines().Text(), c.lines) << "set \"" << c.set << "\"";
    }
    memo->Lines().Clear();
    memo->Lines().Add("x");
    memo->Lines().Add("y");
    memo->Lines().Insert(1, "between");
    memo->Lines().Put(0, "X");
    EXPECT_EQ(WindowText(h), "X\r\nbetween\r\ny");
    // What the user typed is what Lines reads.
    SendMessageA(h, EM_SETSEL, 0, -1);
    SendMessageA(h, EM_REPLACESEL, FALSE, LPARAM("typed\r\nby hand"));
    EXPECT_EQ(memo->Lines().Count(), 2);
    EXPECT_EQ(memo->Lines()[1], "by hand");
    EXPECT_EQ(memo->Text(), "typed\r\nby hand");
    // Assigning a list replaces the text in one go.
    TStringList list;
    list.SetText("l1\nl2\rl3");
    memo->Lines().Assign(list);
    EXPECT_EQ(WindowText(h), "l1\r\nl2\r\nl3");
    EXPECT_THROW((void)memo->Lines()[3], EListError);
}

// A memo that counts the times its whole text is set and the times it paints.
class TCountingMemo : public TMemo {
public:
    using TMemo::TMemo;
    int wholeTextSets = 0;
    int paints = 0;

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_SETTEXT) ++wholeTextSets;
        if (msg == WM_PAINT) ++paints;
        return TMemo::WndProc(msg, wp, lp);
    }
};

std::string WholeText(HWND h) {
    std::string s(size_t(GetWindowTextLengthA(h)) + 1, '\0');
    s.resize(size_t(GetWindowTextA(h, s.data(), int(s.size()))));
    return s;
}

TEST_F(ControlsTest, AddingAMemoLineTakesTheLineNotTheWholeTextAgain) {
    TForm form(nullptr, TCustomForm::CreateNewTag{});
    form.SetBounds(50, 50, 400, 300);
    auto* memo = new TCountingMemo(&form);
    memo->SetBounds(8, 8, 360, 240);
    memo->SetScrollBars(ssVertical);
    memo->SetParent(&form);
    form.Show();
    Pump(100);
    const HWND h = memo->Handle();
    TStrings& lines = memo->Lines();
    constexpr int kLines = 4000;
    std::string expected;
    lines.BeginUpdate();
    lines.Clear();
    memo->wholeTextSets = 0;
    memo->paints = 0;
    for (int i = 0; i < kLines; ++i) {
        const std::string line = "Board " + std::to_string(i) + "   COM-A: E000   IRQ: 05";
        ASSERT_EQ(lines.Add(line), i);
        expected += (i ? "\r\n" : "") + line;
        if (i == kLines / 2) Pump(50);
    }
    EXPECT_EQ(memo->paints, 0) << "the memo was drawn while its lines were updated";
    lines.EndUpdate();
    EXPECT_LE(memo->wholeTextSets, 1);
    EXPECT_EQ(WholeText(h), expected);
    EXPECT_EQ(memo->Text(), expected);
    EXPECT_EQ(lines.Count(), kLines);
    EXPECT_EQ(lines[kLines - 1], "Board " + std::to_string(kLines - 1) + "   COM-A: E000   IRQ: 05");
    // What was shown is still shown: the first lines.
    EXPECT_EQ(SendMessageA(h, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    EXPECT_TRUE(PumpUntil([&] { return memo->paints > 0; }, 2000)) << "not drawn after the update";
}

// A memo with its window, on a form that is not shown.
struct WindowedMemo {
    WindowedMemo() {
        memo->SetParent(&form);
        form.HandleNeeded();
    }
    TForm form{nullptr, TCustomForm::CreateNewTag{}};
    TMemo* memo = new TMemo(&form);  // owned by the form
};

TEST_F(ControlsTest, AMemoLineAddedAtTheEndFollowsTheTextItFinds) {
    WindowedMemo m;
    TMemo* memo = m.memo;
    const HWND h = memo->Handle();
    struct Case {
        const char* text;   // the memo's text before
        const char* added;  // Lines().Add
        const char* after;  // the window's text after
        int count;          // Lines().Count() after
    };
    const Case cases[] = {
        {"", "x", "x", 1},
        {"", "", "\r\n", 1},   // an empty line is a line: its break marks it
        {"a", "b", "a\r\nb", 2},
        {"a\r\n", "b", "a\r\nb", 2},
        {"a", "", "a\r\n\r\n", 2},
        {"a\r\n", "", "a\r\n\r\n", 2},
        {"a\r\n\r\n", "", "a\r\n\r\n\r\n", 3},
        {"a", "\r\nb", "a\r\n\r\nb", 3},
        {"a", "b\r\n", "a\r\nb\r\n", 2},
        {"a\n", "b", "a\r\nb", 2},   // a lone break is written out as CR LF
        {"a\r", "\nb", "a\r\n\nb", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text) + " + " + testing::PrintToString(c.added));
        memo->SetText(c.text);
        const int before = memo->Lines().Count();
        EXPECT_EQ(memo->Lines().Add(c.added), before);
        EXPECT_EQ(WholeText(h), c.after);
        EXPECT_EQ(memo->Text(), c.after);
        EXPECT_EQ(memo->Lines().Count(), c.count);
        TStringList split;
        split.SetText(c.after);
        EXPECT_EQ(memo->Lines().Count(), split.Count());
    }
    // Text the user typed is counted afresh.
    memo->SetText("one");
    (void)memo->Lines().Add("two");
    SendMessageA(h, EM_SETSEL, 0, -1);
    SendMessageA(h, EM_REPLACESEL, FALSE, LPARAM("typed\r\nby\r\nhand"));
    EXPECT_EQ(memo->Lines().Count(), 3);
    (void)memo->Lines().Add("four");
    EXPECT_EQ(WholeText(h), "typed\r\nby\r\nhand\r\nfour");
}

// Whichever change puts an empty line last, the text keeps it: it ends in a
// break of its own, so that the lines read back, split as any TStrings text
// is, are the lines written.
TEST_F(ControlsTest, AnEmptyMemoLineIsALineWhereverItGoes) {
    WindowedMemo m;
    TMemo* memo = m.memo;
    const HWND h = memo->Handle();
    struct Case {
        const char* what;
        const char* text;                // the memo's text before
        void (*change)(TStrings& lines);
        std::vector<std::string> lines;  // Lines() after
        const char* after;               // the window's text after
    };
    const Case cases[] = {
        {"add an empty line, then another",
         "a", [](TStrings& l) { l.Add(""); l.Add("b"); }, {"a", "", "b"}, "a\r\n\r\nb"},
        {"add to nothing", "", [](TStrings& l) { l.Add(""); }, {""}, "\r\n"},
        {"insert at the end", "a", [](TStrings& l) { l.Insert(1, ""); }, {"a", ""}, "a\r\n\r\n"},
        {"insert first", "a", [](TStrings& l) { l.Insert(0, ""); }, {"", "a"}, "\r\na"},
        {"put the last", "a\r\nb", [](TStrings& l) { l.Put(1, ""); }, {"a", ""}, "a\r\n\r\n"},
        {"delete before it", "a\r\nb\r\n\r\n", [](TStrings& l) { l.Delete(1); }, {"a", ""}, "a\r\n\r\n"},
        {"assign", "",
         [](TStrings& l) {
             TStringList list;
             list.Add("x");
             list.Add("");
             l.Assign(list);
         },
         {"x", ""}, "x\r\n\r\n"},
        {"updated together", "a",
         [](TStrings& l) {
             l.BeginUpdate();
             l.Add("");
             l.Add("");
             l.EndUpdate();
         },
         {"a", "", ""}, "a\r\n\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        memo->SetText(c.text);
        c.change(memo->Lines());
        EXPECT_EQ(WholeText(h), c.after);
        EXPECT_EQ(memo->Lines().Count(), int(c.lines.size()));
        EXPECT_EQ(memo->Lines().ToVector(), c.lines);
        TStringList same;
        same.AddStrings(c.lines);
        EXPECT_EQ(memo->Lines().Text(), same.Text());
    }
}

// OnChange tells of every change of the text, the program's as the user's:
// once per change, with or without a window, for a memo and an edit alike.
TEST_F(ControlsTest, OnChangeFiresOnceForEachChangeTheProgramMakes) {
    struct Case {
        const char* what;
        void (*change)(TCustomEdit& edit);
        int changes;
    };
    const Case memoCases[] = {
        {"text set", [](TCustomEdit& e) { e.SetText("x"); }, 1},
        {"the same text set again", [](TCustomEdit& e) { e.SetText("start"); }, 0},
        {"cleared", [](TCustomEdit& e) { e.Clear(); }, 1},
        {"line added", [](TCustomEdit& e) { static_cast<TMemo&>(e).Lines().Add("y"); }, 1},
        {"empty line added", [](TCustomEdit& e) { static_cast<TMemo&>(e).Lines().Add(""); }, 1},
        {"line put", [](TCustomEdit& e) { static_cast<TMemo&>(e).Lines().Put(0, "z"); }, 1},
        {"line deleted", [](TCustomEdit& e) { static_cast<TMemo&>(e).Lines().Delete(0); }, 1},
        {"lines cleared", [](TCustomEdit& e) { static_cast<TMemo&>(e).Lines().Clear(); }, 1},
        {"two lines added in an update",
         [](TCustomEdit& e) {
             TStrings& lines = static_cast<TMemo&>(e).Lines();
             lines.BeginUpdate();
             lines.Add("1");
             lines.Add("2");
             lines.EndUpdate();
         },
         2},
    };
    const Case editCases[] = {
        {"text set", [](TCustomEdit& e) { e.SetText("x"); }, 1},
        {"the same text set again", [](TCustomEdit& e) { e.SetText("start"); }, 0},
        {"cleared", [](TCustomEdit& e) { e.Clear(); }, 1},
    };
    for (const bool windowed : {false, true}) {
        TForm form(nullptr, TCustomForm::CreateNewTag{});
        auto* memo = new TMemo(&form);
        auto* edit = new TEdit(&form);
        memo->SetParent(&form);
        edit->SetParent(&form);
        if (windowed) form.HandleNeeded();
        ASSERT_EQ(memo->HandleAllocated(), windowed);
        int changes = 0;
        auto count = [&](TObject* sender) {
            EXPECT_TRUE(sender == memo || sender == edit);
            ++changes;
        };
        memo->OnChange = count;
        edit->OnChange = count;
        auto run = [&](TCustomEdit& control, const Case& c) {
            SCOPED_TRACE(std::string(control.ClassName()) + ", " + c.what + (windowed ? ", with a window" : ""));
            control.SetText("start");
            changes = 0;
            c.change(control);
            Application->ProcessMessages();
            EXPECT_EQ(changes, c.changes);
        };
        for (const Case& c : memoCases) run(*memo, c);
        for (const Case& c : editCases) run(*edit, c);
    }
}

}  // namespace
