// The rich edit control in a real window: lines, the colour of the selection
// and of what is added at the caret, positions past the end.
#include "ui/RichEdit.h"

#include <gtest/gtest.h>
#include <richedit.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/Forms.h"

namespace {

class RichEditTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!Application) {
            new TApplication(nullptr);
            RegisterStandardClasses();
            RegisterRichEdit();
        }
    }
    void SetUp() override {
        form.reset(new TForm(nullptr, TCustomForm::CreateNewTag{}));
        edit = new TRichEdit(form.get());
        edit->SetParent(form.get());
        edit->SetBounds(0, 0, 300, 200);
        form->HandleNeeded();
    }
    // The colour of the character at pos, read without moving the caret of
    // the test's own selection for good.
    COLORREF ColorAt(int pos) {
        HWND h = edit->Handle();
        CHARRANGE keep{};
        SendMessageA(h, EM_EXGETSEL, 0, LPARAM(&keep));
        CHARRANGE one{pos, pos + 1};
        SendMessageA(h, EM_EXSETSEL, 0, LPARAM(&one));
        CHARFORMATA cf{};
        cf.cbSize = sizeof cf;
        SendMessageA(h, EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&cf));
        SendMessageA(h, EM_EXSETSEL, 0, LPARAM(&keep));
        return cf.crTextColor;
    }
    TOwnedObject<TForm> form;
    TRichEdit* edit = nullptr;
};

TEST_F(RichEditTest, LinesAddedAtTheEndComeBackInOrderEachFollowedByABreak) {
    const std::vector<std::string> lines = {"first", "", "third line", "\xE9t\xE9"};
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(edit->Lines().Add(lines[i]), int(i)) << lines[i];
    }
    EXPECT_EQ(edit->Lines().Count(), int(lines.size()));
    EXPECT_EQ(edit->Lines().ToVector(), lines);
    EXPECT_EQ(edit->WholeText(), "first\r\n\r\nthird line\r\n\xE9t\xE9\r\n");
}

TEST_F(RichEditTest, InsertAndDeleteWorkOnWholeLines) {
    edit->Lines().Add("a");
    edit->Lines().Add("c");
    edit->Lines().Insert(1, "b");
    edit->Lines().Insert(0, "zero");
    EXPECT_EQ(edit->Lines().ToVector(), (std::vector<std::string>{"zero", "a", "b", "c"}));
    edit->Lines().Delete(2);
    EXPECT_EQ(edit->Lines().ToVector(), (std::vector<std::string>{"zero", "a", "c"}));
    EXPECT_THROW(edit->Lines().Delete(3), EListError);
    edit->Lines().Clear();
    EXPECT_EQ(edit->Lines().Count(), 0);
}

TEST_F(RichEditTest, TextTypedWithoutAFinalBreakGetsOneBeforeTheNextAddedLine) {
    edit->SetText("typed");
    EXPECT_EQ(edit->Lines().Count(), 1);
    edit->Lines().Add("added");
    EXPECT_EQ(edit->Lines().ToVector(), (std::vector<std::string>{"typed", "added"}));
}

TEST_F(RichEditTest, ASelectionStartAtOrPastTheEndPutsTheCaretAtTheEnd) {
    edit->Lines().Add("one");
    edit->Lines().Add("two");
    const int end = edit->TextLength();  // 8: each break counts once here
    ASSERT_EQ(end, 8);
    // The length counted with CR LF per break is past the end.
    for (int start : {end, end + 2, 1 << 20}) {
        edit->SetSelStart(0);
        edit->SetSelStart(start);
        EXPECT_EQ(edit->SelStart(), end) << "SelStart " << start;
        EXPECT_EQ(edit->SelLength(), 0) << "SelStart " << start;
    }
}

TEST_F(RichEditTest, EachLineTakesTheColourSetForTheCaretJustBeforeItWasAdded) {
    struct Case {
        const char* line;
        TColor color;
    };
    const Case cases[] = {{"blue one", clBlue}, {"black one", clBlack}, {"red one", clRed}, {"blue again", clBlue}};
    std::vector<int> starts;
    for (const Case& c : cases) {
        // What the terminal window does for each line it shows.
        edit->SetSelStart(edit->TextLength() + edit->Lines().Count());
        edit->SelAttributes().SetColor(c.color);
        EXPECT_EQ(edit->SelAttributes().Color(), c.color) << c.line;
        starts.push_back(edit->TextLength());
        edit->Lines().Add(c.line);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        const int len = int(std::string(cases[i].line).size());
        for (int pos : {starts[i], starts[i] + len - 1}) {
            EXPECT_EQ(ColorAt(pos), COLORREF(cases[i].color)) << cases[i].line << " at " << pos;
        }
    }
}

TEST_F(RichEditTest, AddLinesGivesTheTextAndColoursOfAddOneByOne) {
    // Empty lines, a line feed where a line begins (the control would take a
    // carriage return and line feed for one break), in the middle and at the
    // end of a line, and typed text without its break before them.
    const std::vector<std::string> lines = {"one", "", "\ntwo", "\n", "th\nree", "four\n", "\n\nfive", ""};
    TRichEdit* single = new TRichEdit(form.get());
    single->SetParent(form.get());
    single->SetBounds(0, 200, 300, 200);
    for (TRichEdit* e : {edit, single}) {
        e->SetText("typed");
        e->SetSelStart(e->TextLength() + e->Lines().Count());
        e->SelAttributes().SetColor(clBlue);
    }
    edit->Lines().AddLines(lines);
    for (const std::string& line : lines) {
        single->SetSelStart(single->TextLength() + single->Lines().Count());
        single->SelAttributes().SetColor(clBlue);
        single->Lines().Add(line);
    }
    EXPECT_EQ(edit->WholeText(), single->WholeText());
    EXPECT_EQ(edit->Lines().ToVector(), single->Lines().ToVector());
    EXPECT_EQ(edit->Lines().Get(0), "typed");
    EXPECT_EQ(edit->Lines().Get(1), "one");
    // Every visible character of the lines is blue ("typed" keeps its own).
    const std::string raw = edit->WholeText();
    int pos = 0;  // the control counts one character per break
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\n') continue;
        if (raw[i] == '\r') {
        } else if (i < 5) {
            EXPECT_NE(ColorAt(pos), COLORREF(clBlue)) << "at " << pos;
        } else {
            EXPECT_EQ(ColorAt(pos), COLORREF(clBlue)) << "at " << pos;
        }
        ++pos;
    }
    CHARRANGE sel{};
    SendMessageA(edit->Handle(), EM_EXGETSEL, 0, LPARAM(&sel));
    EXPECT_EQ(sel.cpMin, edit->TextLength()) << "the caret ends after the lines";
    EXPECT_EQ(sel.cpMax, edit->TextLength());
}

TEST_F(RichEditTest, AddLinesEndsALineAtANulAndAddsNothingForNoLines) {
    edit->Lines().AddLines({});
    EXPECT_EQ(edit->TextLength(), 0);
    edit->Lines().AddLines({std::string("cut\0off", 7), "next"});
    EXPECT_EQ(edit->Lines().ToVector(), (std::vector<std::string>{"cut", "next"}));
    EXPECT_EQ(edit->Lines().Add(std::string("\0gone", 5)), 2);
    EXPECT_EQ(edit->Lines().ToVector(), (std::vector<std::string>{"cut", "next", ""}));
}

TEST_F(RichEditTest, BackgroundColourAndFontReachTheWindow) {
    edit->SetColor(clWhite);
    edit->Font().SetName("Terminal");
    edit->Font().SetCharset(OEM_CHARSET);
    edit->Font().SetHeight(-12);
    // EM_SETBKGNDCOLOR answers the colour it replaces.
    LRESULT previous = SendMessageA(edit->Handle(), EM_SETBKGNDCOLOR, 0, LPARAM(RGB(1, 2, 3)));
    EXPECT_EQ(COLORREF(previous), RGB(255, 255, 255));
    edit->Lines().Add("x");
    CHARFORMATA cf{};
    cf.cbSize = sizeof cf;
    SendMessageA(edit->Handle(), EM_GETCHARFORMAT, SCF_DEFAULT, LPARAM(&cf));
    EXPECT_STREQ(cf.szFaceName, "Terminal");
    EXPECT_EQ(cf.bCharSet, OEM_CHARSET);
}

TEST_F(RichEditTest, TheFormReaderKnowsTheClassAndAVerticalBarComesWithLongText) {
    ASSERT_NE(FindComponentClass("TRichEdit"), nullptr);
    edit->SetScrollBars(ssVertical);
    // The control shows its bar only once the text is taller than the window.
    for (int i = 0; i < 100; ++i) edit->Lines().Add("line " + std::to_string(i));
    LONG style = GetWindowLongA(edit->Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_VSCROLL);
    EXPECT_FALSE(style & WS_HSCROLL);
    char cls[64] = {};
    GetClassNameA(edit->Handle(), cls, sizeof cls);
    EXPECT_STREQ(cls, RICHEDIT_CLASSA);
}

}  // namespace
