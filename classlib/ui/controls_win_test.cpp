// Win32 tests of the standard controls, run under Wine: each control read
// from a form resource and checked through its real window (the messages a
// person's actions would send) and through the inspection dump; items and
// lines set before the window exists, windows made again for a style,
// OnChange only for what the user did, key previews, radio groups,
// check-list toggling, the timer, the bitmap button's kinds and the form
// letting go of a freed default or cancel button.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "ui/testdata/ApplicationTest.h"

#include <algorithm>
#include <string>
#include <vector>

#include "rtl/Exception.h"
#include "testsupport/Pump.h"
#include "ui/FileCtrl.h"
#include "ui/RichEdit.h"
#include "ui/testdata/ControlsForm.h"

namespace {

// Reads the class the system registered the window under. The buffer takes names of up to 63
// characters; a longer one would come back cut short.
std::string WindowClass(HWND h) {
    char buf[64] = {};
    GetClassNameA(h, buf, sizeof buf);
    return buf;
}

// Serves list boxes and combo boxes alike: LB_GETTEXT and CB_GETLBTEXT both take the row in wParam
// and the buffer in lParam. Neither is told the size of the buffer, so a row read here must be
// shorter than 256 bytes. For a row that does not exist nothing is written and the result is
// empty.
std::string ListText(HWND h, UINT getText, int i) {
    char buf[256] = {};
    SendMessageA(h, getText, WPARAM(i), LPARAM(buf));
    return buf;
}

// The line of the inspection dump that describes the named control, split
// into its fields.
std::vector<std::string> DumpLine(TCustomForm* form, const std::string& name) {
    // The dump is taken anew at each call, so a test that changes a control and calls again sees
    // the new state.
    std::string dump = form->InspectionDump();
    size_t start = 0;
    while (start < dump.size()) {
        size_t end = dump.find('\n', start);
        std::string line = dump.substr(start, end - start);
        std::vector<std::string> fields;
        size_t f = 0;
        // The loop goes one step past the last character so that the end of the line closes the
        // last field as a tab would. For "a<tab>b" the tab at 1 gives "a" and sets f to 2, and the
        // end at 3 gives "b". Two tabs in a row give an empty field, which keeps the later field
        // numbers right.
        for (size_t i = 0; i <= line.size(); ++i)
            if (i == line.size() || line[i] == '\t') {
                fields.push_back(line.substr(f, i - f));
                f = i + 1;
            }
        // The name is the second field. A line with a single field has none and is passed over;
        // the first line that matches is the one returned.
        if (fields.size() > 1 && fields[1] == name) return fields;
        start = end + 1;
    }
    // The whole dump goes into the failure message, as a missing name is most easily explained by
    // what is there instead. The empty result makes the size check in the dump test stop before a
    // field is read.
    ADD_FAILURE() << "no dump line for " << name << ":\n" << dump;
    return {};
}

using ControlsTest = ApplicationTest;

// ---------------------------------------------------------------------------
// What the form file said reaches the real windows

TEST_F(ControlsTest, EveryControlIsARealWindowShowingWhatTheFormFileSaid) {
    auto form = LoadForm();
    form->Show();
    Application->ProcessMessages();
    // An assertion rather than an expectation: the table below dereferences these pointers, so a
    // control the form file failed to fill in has to end the test here.
    ASSERT_TRUE(form->PortEdit && form->LogMemo && form->BaudCombo && form->NameCombo && form->CardList &&
                form->LoadCheck && form->SoftRadio && form->Bar && form->OkBtn && form->InstallList);
    // Each row is checked twice, through the real window and through the object, since the two
    // keep their text separately and could drift apart.
    struct Case {
        const char* what;
        TWinControl* control;
        const char* windowClass;
        const char* text;
    } cases[] = {
        {"edit", form->PortEdit, "Edit", "COM1"},
        {"memo", form->LogMemo, "Edit", "first line\r\nsecond line"},
        {"list-only combo shows its selected item", form->BaudCombo, "ComboBox", "19200"},
        {"drop-down combo keeps typed text", form->NameCombo, "ComboBox", "typed"},
        {"list box", form->CardList, "ListBox", ""},
        {"check box", form->LoadCheck, "Button", "Terminate"},
        {"radio button", form->SoftRadio, "Button", "\"Soft\" Restart"},
        {"progress bar", form->Bar, PROGRESS_CLASSA, ""},
        {"bitmap button keeps the form's caption", form->OkBtn, "Button", "&OK"},
        {"bitmap button takes its kind's caption", form->CloseBtn, "Button", "&Close"},
        {"check list", form->InstallList, "ListBox", ""},
    };
    for (const Case& c : cases) {
        HWND h = c.control->WindowHandle();
        ASSERT_NE(h, nullptr) << c.what;
        // Window class names are not case sensitive, so they are compared without regard to case.
        EXPECT_TRUE(lstrcmpiA(WindowClass(h).c_str(), c.windowClass) == 0) << c.what << ": " << WindowClass(h);
        EXPECT_EQ(WindowText(h), c.text) << c.what;
        EXPECT_EQ(c.control->Text(), c.text) << c.what << " (object)";
    }
    HWND combo = form->BaudCombo->WindowHandle();
    // The three rows and the selected index 1 agree with the "19200" expected as the combo's text
    // above; the row at 2 is "38400".
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(ListText(combo, CB_GETLBTEXT, 2), "38400");
    HWND list = form->CardList->WindowHandle();
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(ListText(list, LB_GETTEXT, 1), "PCI-2");
    // LB_ERR is the list box's answer when no row is selected: a list filled from the form file
    // starts without a selection.
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(form->InstallList->WindowHandle(), LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(form->LoadCheck->WindowHandle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(form->SoftRadio->WindowHandle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(form->HardRadio->WindowHandle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // The limit is asked of the window itself, which is what stops the typing; the object's own
    // value would not show that it had been passed on.
    EXPECT_EQ(SendMessageA(form->PortEdit->WindowHandle(), EM_GETLIMITTEXT, 0, 0), 12);
    EXPECT_TRUE(GetWindowLongA(form->LogMemo->WindowHandle(), GWL_STYLE) & ES_READONLY);
    EXPECT_TRUE(GetWindowLongA(form->LogMemo->WindowHandle(), GWL_STYLE) & WS_VSCROLL);
    EXPECT_FALSE(GetWindowLongA(form->LogMemo->WindowHandle(), GWL_STYLE) & WS_HSCROLL);
    // With FALSE in wParam the message returns the upper limit, with TRUE the lower one. The lower
    // limit is read from the object on the next line.
    EXPECT_EQ(SendMessageA(form->Bar->WindowHandle(), PBM_GETRANGE, FALSE, 0), 20);
    EXPECT_EQ(form->Bar->Min(), 0);
    // The radio buttons live inside the group box's window.
    EXPECT_EQ(GetParent(form->SoftRadio->WindowHandle()), form->FindComponent("RestartGroup") ? static_cast<TWinControl*>(form->FindComponent("RestartGroup"))->WindowHandle() : nullptr);
    // Reading the form ran no handler.
    EXPECT_TRUE(form->events.empty()) << form->events[0];
    // shown collects what the error box was given, so an exception swallowed while loading or
    // showing the form would turn up here.
    EXPECT_TRUE(shown.empty());
}

TEST_F(ControlsTest, TheInspectionDumpShowsChecksItemsLinesAndCheckMarks) {
    auto form = LoadForm();
    form->Show();
    Application->ProcessMessages();
    // Only the middle row is checked, so the dump has to show both kinds of mark and put the
    // checked one on the right row.
    form->InstallList->SetChecked(1, true);
    // The numbers index the fields DumpLine returns: 3 holds the text, 6 the check state, with "-"
    // for an edit, which has none, and 12 the items. Items are joined by a backslash and the
    // letter n, not by a real line break, so a control stays on one line of the dump. Backslashes
    // are doubled there, and doubled once more in this source: four here are two in the dump.
    struct Case {
        const char* name;
        size_t field;
        const char* value;
    } cases[] = {
        {"LoadCheck", 6, "1"},
        {"SoftRadio", 6, "1"},
        {"HardRadio", 6, "0"},
        {"PortEdit", 6, "-"},
        {"PortEdit", 3, "COM1"},
        {"BaudCombo", 3, "19200"},
        {"BaudCombo", 12, "9600\\n19200\\n38400"},
        {"CardList", 12, "PCI-1\\nPCI-2"},
        {"LogMemo", 12, "first line\\nsecond line"},
        {"InstallList", 12, "[ ] C:\\\\ORVEX\\n[x] D:\\\\Tools\\\\ORVEX\\n[ ] E:\\\\Old"},
        {"Status", 12, "Ready"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> fields = DumpLine(form.get(), c.name);
        // Guards the index on the next line, both against a control that was not found and against
        // a line with fewer fields than expected.
        ASSERT_GT(fields.size(), c.field) << c.name;
        EXPECT_EQ(fields[c.field], c.value) << c.name << " field " << c.field;
    }
    // A user's click shows in the dump at once.
    SendMessageA(form->LoadCheck->WindowHandle(), BM_CLICK, 0, 0);
    // BM_CLICK is sent, not posted, so the click has been dealt with when the call returns and no
    // messages need pumping first. The form file checks the box, hence "0" after one click.
    EXPECT_EQ(DumpLine(form.get(), "LoadCheck")[6], "0");
}

// ---------------------------------------------------------------------------
// Items and lines exist before the window and outlive it

TEST_F(ControlsTest, ItemsAndLinesSetBeforeTheWindowExistsAreShownWhenItIsMade) {
    // The form is not shown yet, so everything set on its children down to HandleNeeded has to be
    // remembered by the objects alone.
    TForm form(nullptr, TCustomForm::CreateNewTag{});
    auto* combo = new TComboBox(&form);
    auto* list = new TListBox(&form);
    auto* memo = new TMemo(&form);
    auto* checks = new TCheckListBox(&form);
    combo->SetParent(&form);
    list->SetParent(&form);
    memo->SetParent(&form);
    checks->SetParent(&form);
    combo->Items().Add("one");
    combo->Items().Add("two");
    combo->SetItemIndex(1);
    list->Items().SetText("a\r\nb\r\nc");
    list->SetItemIndex(2);
    memo->Lines().Add("alpha");
    memo->Lines().Add("beta");
    checks->Items().Add("x");
    checks->Items().Add("y");
    checks->SetChecked(1, true);
    // Makes sure that none of the calls above created the combo's window by the way; otherwise the
    // test would not cover items held without one.
    ASSERT_FALSE(combo->HandleAllocated());
    // The text follows the item at index 1 even though there is no window to ask.
    EXPECT_EQ(combo->Text(), "two");
    EXPECT_EQ(memo->Text(), "alpha\r\nbeta");

    // Makes the windows without showing the form. What the objects held has to arrive in them, as
    // the messages below check.
    form.HandleNeeded();
    struct Case {
        const char* what;
        LRESULT got, want;
    } cases[] = {
        {"combo count", SendMessageA(combo->WindowHandle(), CB_GETCOUNT, 0, 0), 2},
        {"combo selection", SendMessageA(combo->WindowHandle(), CB_GETCURSEL, 0, 0), 1},
        {"list count", SendMessageA(list->WindowHandle(), LB_GETCOUNT, 0, 0), 3},
        {"list selection", SendMessageA(list->WindowHandle(), LB_GETCURSEL, 0, 0), 2},
        {"check list count", SendMessageA(checks->WindowHandle(), LB_GETCOUNT, 0, 0), 2},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_EQ(WindowText(memo->WindowHandle()), "alpha\r\nbeta");
    EXPECT_EQ(WindowText(combo->WindowHandle()), "two");
    EXPECT_TRUE(checks->Checked(1));

    // Once the window exists, changes go straight to it.
    combo->Items().Insert(0, "zero");
    list->Items().Delete(0);
    EXPECT_EQ(SendMessageA(combo->WindowHandle(), CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(ListText(combo->WindowHandle(), CB_GETLBTEXT, 0), "zero");
    EXPECT_EQ(combo->ItemIndex(), 2) << "the selection moves with its item";
    EXPECT_EQ(ListText(list->WindowHandle(), LB_GETTEXT, 0), "b");
    // Row 1 was checked. The row inserted before it starts unchecked and pushes the mark to row 2,
    // so marks have to move with their rows and not stay at their index.
    checks->Items().Insert(0, "w");
    EXPECT_FALSE(checks->Checked(0));
    EXPECT_TRUE(checks->Checked(2)) << "a check mark stays with its row";

    // A style that only creation can give rebuilds the window and keeps
    // items, selection and text.
    HWND before = combo->WindowHandle();
    combo->SetStyle(csDropDownList);
    // A different handle shows that the window really was made again. Without that the checks
    // after it would say nothing about what survives.
    EXPECT_NE(combo->WindowHandle(), before);
    EXPECT_EQ(SendMessageA(combo->WindowHandle(), CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->Text(), "two");
    memo->SetWordWrap(false);
    EXPECT_EQ(WindowText(memo->WindowHandle()), "alpha\r\nbeta");
}

// The windows told to draw again (WM_SETREDRAW TRUE) while it is installed.
// The default answer to that message sets WS_VISIBLE, which shows a hidden
// window (the rich edit shows it here); a class that answers it itself may
// not, so what the windows are told is watched too.
class RedrawWatch {
public:
    // The hook runs before the window procedure for each message sent to a window of this thread,
    // so it sees the message whatever the class then does with it. The address of told is
    // published in the body; until then Note records nothing.
    RedrawWatch() : m_hook(SetWindowsHookExA(WH_CALLWNDPROC, Note, nullptr, GetCurrentThreadId())) {
        s_told = &told;
    }
    // Unhooks before the pointer is cleared. As s_told is shared by the whole class, watches must
    // not overlap: the end of one would silence the other. The test that uses them gives each its
    // own scope for this reason.
    ~RedrawWatch() {
        UnhookWindowsHookEx(m_hook);
        s_told = nullptr;
    }
    // A copy would remove the same hook a second time, and s_told would still point into the first
    // object.
    RedrawWatch(const RedrawWatch&) = delete;
    RedrawWatch& operator=(const RedrawWatch&) = delete;
    // Has to be asserted before a test relies on told: with no hook it stays empty, and an
    // expectation that nothing was told would pass for the wrong reason.
    bool Installed() const noexcept { return m_hook != nullptr; }

    std::vector<HWND> told;

private:
    // The system takes a plain function with no room for an object, hence the static function and
    // s_told. It is noexcept because its callers are system code, through which no exception may
    // pass.
    static LRESULT CALLBACK Note(int code, WPARAM wp, LPARAM lp) noexcept {
        const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
        // The code is tested first, since lp points to a message only when it is HC_ACTION. A
        // wParam of zero turns drawing off and is not recorded.
        if (code == HC_ACTION && s_told && m->message == WM_SETREDRAW && m->wParam) s_told->push_back(m->hwnd);
        // The message is passed on in every case so that other hooks see it too. The first
        // argument is ignored by the system, so null will do.
        return CallNextHookEx(nullptr, code, wp, lp);
    }
    static inline std::vector<HWND>* s_told = nullptr;
    HHOOK m_hook;
};

bool Told(const RedrawWatch& watch, HWND h) {
    return std::find(watch.told.begin(), watch.told.end(), h) != watch.told.end();
}

// Drawing is turned off while many lines or items go in and on again after.
// Turning it on shows no control that is hidden, before or meanwhile; a
// control that is shown is shown after, and drawn again.
TEST_F(ControlsTest, UpdatingItsLinesOrItemsShowsNoHiddenControl) {
    // The controls share no accessor for their lines, so each row brings a function that casts to
    // its own type. The casts are sound only because make and lines stand in the same row.
    struct Case {
        const char* what;
        TWinControl* (*make)(TForm& form);
        TStrings& (*lines)(TWinControl& control);
    } cases[] = {
        {"memo", [](TForm& f) -> TWinControl* { return new TMemo(&f); },
         [](TWinControl& c) -> TStrings& { return static_cast<TMemo&>(c).Lines(); }},
        {"rich edit", [](TForm& f) -> TWinControl* { return new TRichEdit(&f); },
         [](TWinControl& c) -> TStrings& { return static_cast<TRichEdit&>(c).Lines(); }},
        {"list box", [](TForm& f) -> TWinControl* { return new TListBox(&f); },
         [](TWinControl& c) -> TStrings& { return static_cast<TListBox&>(c).Items(); }},
        {"check list box", [](TForm& f) -> TWinControl* { return new TCheckListBox(&f); },
         [](TWinControl& c) -> TStrings& { return static_cast<TCheckListBox&>(c).Items(); }},
        {"combo box", [](TForm& f) -> TWinControl* { return new TComboBox(&f); },
         [](TWinControl& c) -> TStrings& { return static_cast<TComboBox&>(c).Items(); }},
    };
    TForm form(nullptr, TCustomForm::CreateNewTag{});
    form.Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The form owns the control, and all five pile up on the one form; each control is looked
        // at only through its own handle.
        TWinControl* control = c.make(form);
        control->SetParent(&form);
        // The window is made before the first update, so that turning drawing off and on has a
        // window to act on.
        const HWND h = control->Handle();
        TStrings& lines = c.lines(*control);
        // Adds one line between the two halves of an update. With hideMeanwhile the control is
        // shown when drawing is turned off and hidden when it is turned on again, so a state
        // remembered at the start would be out of date by the end.
        auto update = [&](bool hideMeanwhile) {
            lines.BeginUpdate();
            lines.Add("line");
            if (hideMeanwhile) control->SetVisible(false);
            lines.EndUpdate();
        };
        {
            // The inner block ends this watch before the next one starts; its record covers only
            // the two updates that end with the control hidden.
            RedrawWatch watch;
            ASSERT_TRUE(watch.Installed());
            control->SetVisible(false);
            update(false);
            EXPECT_FALSE(IsWindowVisible(h)) << "hidden before the update";
            // Shown again so that the second update starts from a visible control and only the
            // hiding in the middle makes the difference.
            control->SetVisible(true);
            update(true);
            EXPECT_FALSE(IsWindowVisible(h)) << "hidden during the update";
            // IsWindowVisible alone would miss a class that answers the message without becoming
            // visible, so the message itself must not have been sent.
            EXPECT_FALSE(Told(watch, h)) << "a hidden control was told to draw again";
        }
        RedrawWatch watch;
        control->SetVisible(true);
        EXPECT_TRUE(IsWindowVisible(h));
        update(false);
        EXPECT_TRUE(IsWindowVisible(h)) << "shown";
        // The opposite case: without the message a shown control would stay frozen after its
        // update, so never sending it is no way to pass this test.
        EXPECT_TRUE(Told(watch, h)) << "a shown control draws again";
        // One line for each of the three updates, which shows that the lines went in while the
        // control was hidden too.
        EXPECT_EQ(lines.Count(), 3);
    }
    // The directory list box fills its window in one go too.
    auto* folders = new TDirectoryListBox(&form);
    folders->SetParent(&form);
    const HWND h = folders->Handle();
    char temp[MAX_PATH + 1] = {};
    // GetTempPathA returns 0 on failure. The directory only has to exist; what is in it does not
    // matter to the checks.
    ASSERT_NE(GetTempPathA(sizeof temp, temp), 0u);
    RedrawWatch watch;
    // Hidden before SetDirectory fills it, with a window already made, so the filling has a hidden
    // window to redraw.
    folders->SetVisible(false);
    folders->SetDirectory(temp);
    EXPECT_FALSE(IsWindowVisible(h)) << "directory list";
    EXPECT_FALSE(Told(watch, h)) << "directory list";
}

// A style that only a new window can take makes the window again; the
// control keeps its place among its siblings (the tab order), its text, what
// it shows (items, selection, position, panels) and the focus if it had it.
TEST_F(ControlsTest, AStyleThatRemakesTheWindowKeepsItsPlaceTextItemsAndFocus) {
    // Gives the selection as text, so that it can be compared like the other states: the 2 and 9
    // set below read "2..9". The two pointers receive full 32-bit positions, where the message's
    // return value has only 16 bits for each.
    auto selection = [](HWND h) {
        DWORD start = 0, end = 0;
        SendMessageA(h, EM_GETSEL, WPARAM(&start), LPARAM(&end));
        return std::to_string(start) + ".." + std::to_string(end);
    };
    // std::function rather than plain pointers: the lambdas return their own control types, which
    // it converts to TWinControl*. A function pointer would need that return type spelled out in
    // each row, as in the table of the test before.
    struct Case {
        const char* what;
        std::function<TWinControl*(TForm&)> make;     // made, on the form, filled once it has its window
        std::function<void(TWinControl*)> restyle;
        std::function<std::string(HWND)> shows;       // what the window shows besides its text
    } cases[] = {
        {"memo scroll bars",
         [](TForm& f) { return new TMemo(&f); },
         [](TWinControl* c) { static_cast<TMemo*>(c)->SetScrollBars(ssBoth); }, selection},
        {"memo word wrap",
         [](TForm& f) { return new TMemo(&f); },
         [](TWinControl* c) { static_cast<TMemo*>(c)->SetWordWrap(false); }, selection},
        {"rich edit scroll bars",
         [](TForm& f) { return new TRichEdit(&f); },
         [](TWinControl* c) { static_cast<TRichEdit*>(c)->SetScrollBars(ssVertical); }, selection},
        {"rich edit word wrap",
         [](TForm& f) { return new TRichEdit(&f); },
         [](TWinControl* c) { static_cast<TRichEdit*>(c)->SetWordWrap(false); }, selection},
        {"combo style",
         [](TForm& f) {
             // Items and index are set while the combo has no parent. They pass from the object to
             // the first window and must then outlast its replacement: "3 items, 1 selected"
             // before and after.
             auto* combo = new TComboBox(&f);
             combo->Items().SetText("9600\r\n19200\r\n38400");
             combo->SetItemIndex(1);
             return combo;
         },
         [](TWinControl* c) { static_cast<TComboBox*>(c)->SetStyle(csDropDownList); },
         [](HWND h) {
             return std::to_string(SendMessageA(h, CB_GETCOUNT, 0, 0)) + " items, " +
                    std::to_string(SendMessageA(h, CB_GETCURSEL, 0, 0)) + " selected";
         }},
        {"progress bar smooth",
         [](TForm& f) {
             // The maximum is raised before the position so that 7 is judged against the range it
             // belongs to. The window should read "7 of 20" both times; a remade bar that lost its
             // range would show another limit.
             auto* bar = new TProgressBar(&f);
             bar->SetMax(20);
             bar->SetPosition(7);
             return bar;
         },
         [](TWinControl* c) { static_cast<TProgressBar*>(c)->SetSmooth(true); },
         [](HWND h) {
             // PBM_GETRANGE with FALSE gives the upper limit.
             return std::to_string(SendMessageA(h, PBM_GETPOS, 0, 0)) + " of " +
                    std::to_string(SendMessageA(h, PBM_GETRANGE, FALSE, 0));
         }},
        {"progress bar orientation",
         [](TForm& f) {
             auto* bar = new TProgressBar(&f);
             // The position is the only state compared here. The bounds stay as set by the loop,
             // so the vertical bar is simply a wide one.
             bar->SetPosition(30);
             return bar;
         },
         [](TWinControl* c) { static_cast<TProgressBar*>(c)->SetOrientation(pbVertical); },
         [](HWND h) { return std::to_string(SendMessageA(h, PBM_GETPOS, 0, 0)); }},
        {"status bar size grip",
         [](TForm& f) {
             auto* bar = new TStatusBar(&f);
             // An aligned bar would be placed by its parent's Realign, not by the SetBounds that
             // the loop gives every control.
             bar->SetAlign(alNone);
             bar->AddPanel().SetText("Port");
             bar->AddPanel().SetText("Ready");
             return bar;
         },
         [](TWinControl* c) { static_cast<TStatusBar*>(c)->SetSizeGrip(false); },
         [](HWND h) {
             char text[32] = {};
             // Part 1 is the second panel, so the result is "2 panels, Ready". Reading the last
             // one shows that the texts came back in their places and not only the number of
             // panels.
             SendMessageA(h, SB_GETTEXTA, 1, LPARAM(text));
             return std::to_string(SendMessageA(h, SB_GETPARTS, 0, 0)) + " panels, " + text;
         }},
        {"directory list integral height",
         [](TForm& f) { return new TDirectoryListBox(&f); },
         [](TWinControl* c) { static_cast<TDirectoryListBox*>(c)->SetIntegralHeight(true); },
         [](HWND h) {
             return std::to_string(SendMessageA(h, LB_GETCOUNT, 0, 0)) + " rows, " +
                    std::to_string(SendMessageA(h, LB_GETCURSEL, 0, 0)) + " selected";
         }},
    };
    // The controls of a form in the order of their windows.
    auto siblings = [](TForm& form) {
        // GW_CHILD gives the topmost child and GW_HWNDNEXT the one beneath it, so the list runs
        // down the z-order, which is also the order in which Tab walks the windows.
        std::vector<TWinControl*> order;
        for (HWND h = GetWindow(form.WindowHandle(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
            order.push_back(TWinControl::FromHandle(h));
        return order;
    };
    // The control that has the keyboard (a combo box's edit is the combo's).
    auto focused = [] {
        // Climbs from the focused window until one belongs to a control. In a drop-down combo the
        // focus is in the inner edit, which is no control of its own, and its parent is the combo.
        for (HWND h = GetFocus(); h; h = GetParent(h))
            if (TWinControl* c = TWinControl::FromHandle(h)) return c;
        return static_cast<TWinControl*>(nullptr);
    };
    for (const Case& c : cases) {
        // A new form for each row, so that exactly three windows are siblings and nothing is left
        // over from the row before.
        TForm form(nullptr, TCustomForm::CreateNewTag{});
        form.SetBounds(60, 60, 400, 300);
        // The control gets an edit on either side. Alone, or at one end, it could be remade at the
        // top or bottom of the z-order without the comparison noticing.
        TWinControl* before = new TEdit(&form);
        TWinControl* control = c.make(form);
        TWinControl* after = new TEdit(&form);
        int tab = 0;
        for (TWinControl* w : {before, control, after}) {
            w->SetParent(&form);
            // tab is still the control's own number here and goes up only in the next line: the
            // tops are 8, 68 and 128, so the controls, 50 high, do not overlap.
            w->SetBounds(8, 8 + 60 * tab, 200, 50);
            w->SetTabOrder(tab++);
        }
        form.Show();
        // The keyboard focus belongs to the active window, and activation may come some time after
        // Show. The wait is bounded, so a form that is never activated fails the test instead of
        // hanging it.
        ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == form.WindowHandle(); }, 3000)) << c.what;
        HWND old = control->WindowHandle();
        if (auto* e = dynamic_cast<TCustomEdit*>(control)) {
            // Typed, not set: the text lives in the window.
            SendMessageA(old, WM_SETTEXT, 0, LPARAM("typed\r\nby hand"));
            // From 2 to 9 is seven characters, which the object must report too. Neither end is at
            // the start or end of the text, so a selection reset to nothing or to everything would
            // show.
            SendMessageA(old, EM_SETSEL, 2, 9);
            EXPECT_EQ(e->SelLength(), 7) << c.what;
        }
        // A control that is no tab stop should not be given the keyboard. For it the edit after it
        // has the focus, and the remake must not take it away.
        TWinControl* keyboard = control->TabStop() ? control : after;
        keyboard->SetFocus();
        ASSERT_EQ(focused(), keyboard) << c.what;
        const std::vector<TWinControl*> order = siblings(form);
        // Asserted before the remake, so that a stray or missing window is not taken for a place
        // lost by it.
        ASSERT_EQ(order.size(), 3u) << c.what;
        // Everything is copied while the old window still exists; its handle is not used again
        // except to be compared.
        const std::string text = WindowText(old), caption = control->Text(), shows = c.shows(old);

        c.restyle(control);
        HWND now = control->WindowHandle();
        ASSERT_NE(now, nullptr) << c.what;
        // A style applied to the living window would keep all the rest without effort, so the row
        // counts only if the handle changed.
        EXPECT_NE(now, old) << c.what << ": the window was not made again";
        EXPECT_EQ(siblings(form), order) << c.what << ": its place among its siblings";
        EXPECT_EQ(WindowText(now), text) << c.what;
        EXPECT_EQ(control->Text(), caption) << c.what << " (object)";
        EXPECT_EQ(c.shows(now), shows) << c.what;
        // Destroying a focused window drops the focus, so for a tab stop this passes only if the
        // new window was given it back.
        EXPECT_EQ(focused(), keyboard) << c.what << ": the keyboard";
    }
}

TEST_F(ControlsTest, ABadItemIndexIsAnEListError) {
    // The combo has no owner, parent or window, so the errors have to come from the list of items
    // and not from a failed message.
    TComboBox combo(nullptr);
    combo.Items().Add("only");
    // With a single item, index 1 is the first one past the end for reading, -1 lies before the
    // start, and Insert is tried at 2, beyond the position after the last item. The message must
    // name the index that was asked for.
    struct Case {
        const char* op;
        std::function<void()> run;
        const char* message;
    } cases[] = {
        {"Items[1]", [&] { (void)combo.Items()[1]; }, "List index out of bounds (1)"},
        {"Delete(-1)", [&] { combo.Items().Delete(-1); }, "List index out of bounds (-1)"},
        {"Insert(2)", [&] { combo.Items().Insert(2, "x"); }, "List index out of bounds (2)"},
    };
    for (const Case& c : cases) {
        try {
            c.run();
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test by leaving it.
            ADD_FAILURE() << c.op << " did not throw";
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), c.message) << c.op;
        }
    }
}

// ---------------------------------------------------------------------------
// Events: only for what the user did

TEST_F(ControlsTest, ComboOnChangeFiresForAPickOrTypingButNotForTheProgramsItemIndex) {
    auto form = LoadForm();
    form->Show();
    Application->ProcessMessages();
    HWND combo = form->BaudCombo->WindowHandle();
    form->BaudCombo->SetItemIndex(2);
    EXPECT_EQ(form->BaudCombo->Text(), "38400");
    // The text after << is evaluated only when the expectation fails, so events[0] is not read
    // while the list is empty.
    EXPECT_TRUE(form->events.empty()) << "setting ItemIndex fired " << form->events[0];

    // The user picks "9600": the list selects it and tells the parent.
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    // CB_SETCURSEL changes the selection without notifying anyone, so the notice a real pick would
    // bring is sent by hand to the form, the combo's parent.
    SendMessageA(form->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE), LPARAM(combo));
    ASSERT_EQ(form->events.size(), 1u);
    EXPECT_EQ(form->events[0], "ComboChange:BaudCombo");
    // The combo has to take index and text from its window here, as the pick never went through
    // SetItemIndex.
    EXPECT_EQ(form->BaudCombo->ItemIndex(), 0);
    EXPECT_EQ(form->BaudCombo->Text(), "9600") << "OnChange sees the picked text";

    // Typing into the edit part of a drop-down combo.
    HWND edit = FindWindowExA(form->NameCombo->WindowHandle(), nullptr, "Edit", nullptr);
    ASSERT_NE(edit, nullptr);
    // Puts the caret after the five letters of "typed", so that the X is added at the end and
    // replaces nothing.
    SendMessageA(edit, EM_SETSEL, 5, 5);
    SendMessageA(edit, WM_CHAR, 'X', 0);
    Application->ProcessMessages();
    ASSERT_EQ(form->events.size(), 2u);
    EXPECT_EQ(form->events[1], "ComboChange:NameCombo");
    EXPECT_EQ(form->NameCombo->Text(), "typedX");
    form->NameCombo->SetText("set by program");
    EXPECT_EQ(WindowText(form->NameCombo->WindowHandle()), "set by program");
    // Still the two events from the pick and the typing: the text set by the program reached the
    // window but raised no change.
    EXPECT_EQ(form->events.size(), 2u);
}

TEST_F(ControlsTest, EditOnKeyPressCanSwallowEnterAndTheFormPreviewsKeysFirst) {
    auto form = LoadForm();
    form->Show();
    Application->ProcessMessages();
    // Without a default button the Enter key reaches the edit.
    form->SetDefaultButton(nullptr);
    HWND edit = form->PortEdit->WindowHandle();
    // Puts the caret behind "COM1", so the 2 makes it "COM12".
    SendMessageA(edit, EM_SETSEL, 4, 4);
    // Posted, so that both keys pass through the message loop, where a form with a default button
    // would take Enter for it.
    PostMessageA(edit, WM_CHAR, '\r', 0);
    PostMessageA(edit, WM_CHAR, '2', 0);
    Application->ProcessMessages();
    // The edit's handler heard both keys. Only the 2 changed the text, hence the single change
    // event below.
    EXPECT_EQ(form->keys, (std::vector<char>{'\r', '2'}));
    EXPECT_EQ(WindowText(edit), "COM12") << "Enter swallowed, 2 typed";
    EXPECT_EQ(form->PortEdit->Text(), "COM12");
    ASSERT_EQ(form->events.size(), 1u);
    EXPECT_EQ(form->events[0], "EditChange:PortEdit");

    // With KeyPreview the form sees the key first and may change it.
    std::vector<char> formKeys;
    form->SetKeyPreview(true);
    // The key comes by reference, so the form can change it on its way: 'a' goes on as 'A', and
    // 'q' set to 0 goes no further. The sender is the edit that has the key, not the form.
    form->OnKeyPress = [&](TObject* sender, char& key) {
        EXPECT_EQ(sender, form->PortEdit);
        formKeys.push_back(key);
        if (key == 'a') key = 'A';
        if (key == 'q') key = 0;
    };
    // Drops the two keys of the first half, so the list compared below holds only what came
    // through the preview.
    form->keys.clear();
    SendMessageA(edit, WM_CHAR, 'a', 0);
    SendMessageA(edit, WM_CHAR, 'q', 0);
    EXPECT_EQ(formKeys, (std::vector<char>{'a', 'q'}));
    EXPECT_EQ(form->keys, (std::vector<char>{'A'})) << "a key the form swallowed never reaches the edit";
    EXPECT_EQ(WindowText(edit), "COM12A");
}

TEST_F(ControlsTest, CheckingOneRadioButtonUnchecksItsSiblingsOnly) {
    auto form = LoadForm();
    form->Show();
    Application->ProcessMessages();
    // The order fixes what the strings from state mean: "010" is the second button, HardRadio,
    // checked alone.
    TRadioButton* radios[] = {form->SoftRadio, form->HardRadio, form->NoRadio};
    // Reads the three buttons as one string and compares window and object for each on the way, so
    // every call also checks that the two agree.
    auto state = [&] {
        std::string s;
        for (TRadioButton* r : radios) {
            bool window = SendMessageA(r->WindowHandle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
            EXPECT_EQ(window, r->Checked()) << r->Name() << ": window and object disagree";
            s += window ? '1' : '0';
        }
        return s;
    };
    EXPECT_EQ(state(), "100");
    SendMessageA(form->HardRadio->WindowHandle(), BM_CLICK, 0, 0);  // the user's click
    EXPECT_EQ(state(), "010");
    // A program's change behaves like the user's: the siblings are unchecked and the button that
    // became checked runs its click handler.
    form->NoRadio->SetChecked(true);  // the program's
    EXPECT_EQ(state(), "001");
    EXPECT_TRUE(form->LoadCheck->Checked()) << "a check box beside the group is not a sibling radio";
    // Only the radio button that became checked clicks.
    EXPECT_EQ(form->events, (std::vector<std::string>{"RadioClick:HardRadio", "RadioClick:NoRadio"}));
    // Unchecking the checked button selects no other, so the group may stand at "000", and no
    // click is reported for it.
    form->NoRadio->SetChecked(false);
    EXPECT_EQ(state(), "000");
    EXPECT_EQ(form->events.size(), 2u);
}

TEST_F(ControlsTest, CheckBoxClickTogglesAndRunsOnClickOnce) {
    auto form = LoadForm();
    form->Show();
    Application->ProcessMessages();
    // The form file has the box checked, so one click must leave it unchecked and be reported
    // once.
    SendMessageA(form->LoadCheck->WindowHandle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(form->LoadCheck->Checked());
    EXPECT_EQ(form->events, (std::vector<std::string>{"CheckClick:LoadCheck"}));
    form->LoadCheck->SetChecked(true);  // as the class library: a program's change clicks too
    EXPECT_EQ(SendMessageA(form->LoadCheck->WindowHandle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(form->events.size(), 2u);
    // Sets the value it already has: the count stays at the two events of the user's click and the
    // program's real change.
    form->LoadCheck->SetChecked(true);  // no change, no click
    EXPECT_EQ(form->events.size(), 2u);
}

TEST_F(ControlsTest, ListBoxSelectionByTheUserRunsOnClick) {
    auto form = LoadForm();
    form->Show();
    Application->ProcessMessages();
    HWND list = form->CardList->WindowHandle();
    RECT r{};
    // The row's rectangle comes in client coordinates, the same that the mouse messages carry, so
    // the point needs no conversion and does not depend on the height of a row.
    SendMessageA(list, LB_GETITEMRECT, 1, LPARAM(&r));
    LPARAM at = MAKELPARAM(r.left + 20, (r.top + r.bottom) / 2);
    // Down and up are sent as a pair, since the list box follows the mouse from the press until
    // the release.
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(list, WM_LBUTTONUP, 0, at);
    Application->ProcessMessages();
    EXPECT_EQ(form->CardList->ItemIndex(), 1);
    EXPECT_EQ(form->events, (std::vector<std::string>{"ListClick:CardList"}));
    form->CardList->SetItemIndex(0);
    // ItemIndex went from 1 to 0, a real change, and still only the user's click is counted.
    EXPECT_EQ(form->events.size(), 1u) << "the program's selection is no click";
}

TEST_F(ControlsTest, ACheckListRowTogglesByAClickOnItsBoxOrBySpaceNotByAClickOnItsText) {
    auto form = LoadForm();
    form->Show();
    Application->ProcessMessages();
    TCheckListBox* checks = form->InstallList;
    HWND h = checks->WindowHandle();
    // Gives a point in the middle of the row's height, x pixels from its left edge: 8 falls on the
    // box and 60 on the text. Rows count from 0, so row 1 is the second.
    auto rowAt = [&](int row, int x) {
        RECT r{};
        SendMessageA(h, LB_GETITEMRECT, WPARAM(row), LPARAM(&r));
        return MAKELPARAM(r.left + x, (r.top + r.bottom) / 2);
    };
    // One character for each row, x for a checked one: "-x-" means that only the middle row is
    // checked.
    auto marks = [&] {
        std::string s;
        for (int i = 0; i < checks->Items().Count(); ++i) s += checks->Checked(i) ? 'x' : '-';
        return s;
    };
    // The steps build on one another, so marks and clickChecks give the state after all steps so
    // far. From "---", the box click gives "-x-", the text click changes only the selection, space
    // then checks row 2 for "-xx", the second box click clears row 1 for "--x", and the program's
    // call gives "x-x". Moving or removing a step changes what the later ones must expect.
    struct Step {
        const char* action;
        std::function<void()> run;
        const char* marks;
        size_t clickChecks;
    } steps[] = {
        {"click on row 1's box",
         [&] {
             PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, rowAt(1, 8));
             PostMessageA(h, WM_LBUTTONUP, 0, rowAt(1, 8));
         },
         "-x-", 1},
        {"click on row 2's text",
         [&] {
             // This click checks nothing but selects row 2, which the step with the space key
             // needs: that key acts on the selected row.
             PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, rowAt(2, 60));
             PostMessageA(h, WM_LBUTTONUP, 0, rowAt(2, 60));
         },
         "-x-", 1},
        {"space on the selected row 2", [&] { PostMessageA(h, WM_CHAR, ' ', 0); }, "-xx", 2},
        {"click on row 1's box again",
         [&] {
             PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, rowAt(1, 8));
             PostMessageA(h, WM_LBUTTONUP, 0, rowAt(1, 8));
         },
         "--x", 3},
        {"the program's SetChecked", [&] { checks->SetChecked(0, true); }, "x-x", 3},
    };
    for (const Step& s : steps) {
        s.run();
        // The mouse and key steps only post their messages, so the marks may be read only after
        // the queue has been worked off.
        Application->ProcessMessages();
        EXPECT_EQ(marks(), s.marks) << s.action;
        // The last step leaves the count at 3: a mark set by the program is not reported, unlike
        // the check box, whose handler does run for a program's change.
        EXPECT_EQ(form->events.size(), s.clickChecks) << s.action;
    }
    for (const std::string& e : form->events) EXPECT_EQ(e, "ClickCheck:InstallList");
    // Row 1 was selected by the second click on its box, after row 2 had been; the program's
    // SetChecked on row 0 did not move the selection.
    EXPECT_EQ(checks->ItemIndex(), 1) << "a click on the box selects the row too";
    EXPECT_EQ(DumpLine(form.get(), "InstallList")[12], "[x] C:\\\\ORVEX\\n[ ] D:\\\\Tools\\\\ORVEX\\n[x] E:\\\\Old");
}

// ---------------------------------------------------------------------------
// Timer

TEST_F(ControlsTest, ATimerTicksWhileEnabledAndStopsWhenDisabled) {
    auto form = LoadForm();
    // The timer has no window of its own to look at, so the test goes by Running and by the ticks
    // the form counts.
    TTimer* timer = form->PetTimer;
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->Interval(), 500u);
    EXPECT_FALSE(timer->Enabled());
    EXPECT_FALSE(timer->Running());
    // The position from the form file is only remembered, as the timer shows nothing at run time.
    EXPECT_EQ(timer->DesignLeft, 440);
    timer->SetInterval(20);
    // Five intervals of 20 ms go by, time enough for a timer that was running in spite of Enabled
    // to be noticed.
    Pump(100);
    EXPECT_EQ(form->ticks, 0) << "a disabled timer never ticks";
    timer->SetEnabled(true);
    EXPECT_TRUE(timer->Running());
    // Three ticks show that it repeats. The time allowed is far more than 60 ms because a busy
    // machine may deliver them late.
    EXPECT_TRUE(PumpUntil([&] { return form->ticks >= 3; }, 3000)) << "ticks: " << form->ticks;
    timer->SetEnabled(false);
    // No messages are handled between stopping and reading the count, so a tick that arrives after
    // this line came from a timer that was not stopped.
    int stoppedAt = form->ticks;
    Pump(150);
    EXPECT_EQ(form->ticks, stoppedAt) << "ticks after Enabled went false";
    // No handler: nothing runs even when enabled.
    timer->SetOnTimer(nullptr);
    timer->SetEnabled(true);
    EXPECT_FALSE(timer->Running());
}

TEST_F(ControlsTest, AnExceptionFromOnTimerReachesTheErrorBox) {
    // The test never enables the timer and still waits for ticks, so it counts on a new one being
    // enabled already.
    TTimer timer(nullptr);
    int calls = 0;
    timer.SetInterval(15);
    timer.SetOnTimer([&](TObject* sender) {
        EXPECT_EQ(sender, &timer);
        // Only the first tick throws. The wait for a second call then shows that the timer
        // survived the error, and the later ticks add nothing to shown.
        if (++calls == 1) throw EInvalidOperation("Card not answering");
    });
    // Returning at all shows that the exception did not escape through the message loop into the
    // test.
    EXPECT_TRUE(PumpUntil([&] { return calls >= 2; }, 3000));
    timer.SetEnabled(false);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], "EInvalidOperation: Card not answering");
    EXPECT_EQ(shown.size(), 1u) << "the timer goes on after the error";
}

// ---------------------------------------------------------------------------
// Progress bar and bitmap buttons

TEST_F(ControlsTest, ProgressBarStepsWithinItsRange) {
    auto form = LoadForm();
    // The window is needed for the messages below, but nothing has to be visible, so the form is
    // not shown.
    form->HandleNeeded();
    TProgressBar* bar = form->Bar;
    HWND h = bar->WindowHandle();
    bar->SetPosition(5);
    EXPECT_EQ(SendMessageA(h, PBM_GETPOS, 0, 0), 5);
    bar->StepIt();
    // One step from 5 gives 6, so the bar's step is 1 here.
    EXPECT_EQ(bar->Position(), 6);
    bar->SetPosition(99);
    // 99 and -3 lie outside the range of 0 to 20 that the form file gives. They are accepted
    // without an error and end at the nearer limit.
    EXPECT_EQ(bar->Position(), 20) << "clamped to Max";
    bar->SetPosition(-3);
    EXPECT_EQ(bar->Position(), 0) << "clamped to Min";
}

TEST_F(ControlsTest, BitBtnKindGivesCaptionModalResultAndRole) {
    // Default and cancel exclude each other: bkOK and bkYes answer Enter, bkCancel and bkNo answer
    // Escape, and the others have neither role. bkClose and bkHelp also give no modal result. The
    // captions differ in their ampersands: OK, Cancel and Abort have none.
    struct Case {
        TBitBtnKind kind;
        const char* caption;
        int modalResult;
        bool isDefault, isCancel;
    } cases[] = {
        {bkOK, "OK", mrOk, true, false},          {bkCancel, "Cancel", mrCancel, false, true},
        {bkYes, "&Yes", mrYes, true, false},      {bkNo, "&No", mrNo, false, true},
        {bkClose, "&Close", mrNone, false, false}, {bkAbort, "Abort", mrAbort, false, false},
        {bkRetry, "&Retry", mrRetry, false, false}, {bkIgnore, "&Ignore", mrIgnore, false, false},
        {bkAll, "&All", mrAll, false, false},      {bkHelp, "&Help", mrNone, false, false},
    };
    for (const Case& c : cases) {
        // A new form for each kind, because a form keeps its default and cancel button, and one
        // left from the row before would confuse the last two checks.
        TForm form(nullptr, TCustomForm::CreateNewTag{});
        auto* b = new TBitBtn(&form);
        b->SetParent(&form);
        // The kind has to replace a caption that is already there. In a form file the caption may
        // come after the kind, which is how OkBtn keeps its own in the first test.
        b->SetCaption("Before");
        b->SetKind(c.kind);
        EXPECT_EQ(b->Caption(), c.caption) << c.caption;
        EXPECT_EQ(b->ModalResult(), c.modalResult) << c.caption;
        EXPECT_EQ(b->Default(), c.isDefault) << c.caption;
        EXPECT_EQ(b->Cancel(), c.isCancel) << c.caption;
        // The button's property and the form's pointer are separate, so both must agree about the
        // role.
        EXPECT_EQ(form.DefaultButton() == b, c.isDefault) << c.caption;
        EXPECT_EQ(form.CancelButton() == b, c.isCancel) << c.caption;
    }
}

// The form lets go of its default and cancel buttons when they are freed,
// whoever owns them and wherever they sit by then.
TEST_F(ControlsTest, AFreedDefaultOrCancelButtonLeavesItsForm) {
    struct Case {
        const char* what;
        bool ownedByForm;
        bool takenOffFirst;  // off the form before it is freed
    } cases[] = {
        {"owned by the form", true, false},
        {"owned by nobody", false, false},
        {"taken off the form", false, true},
    };
    for (const Case& c : cases) {
        TForm form(nullptr, TCustomForm::CreateNewTag{});
        // Both roles use the same form, so the second round also shows that it takes a new button
        // after the first was freed.
        for (bool cancel : {false, true}) {
            // With the form as owner the button is freed before the form. Without one nobody else
            // would free it, so FreeObject below is needed in both cases.
            auto* b = new TButton(c.ownedByForm ? &form : nullptr);
            b->SetParent(&form);
            if (cancel) b->SetCancel(true);
            else b->SetDefault(true);
            ASSERT_EQ(cancel ? form.CancelButton() : form.DefaultButton(), b) << c.what;
            // By the time it is freed this button has no parent left that could lead it back to
            // the form, which must not be left with a pointer to it all the same.
            if (c.takenOffFirst) b->SetParent(nullptr);
            FreeObject(b);
            // Both pointers are checked in each round, so neither the role just tried nor the
            // other may keep an address after the button is gone.
            EXPECT_EQ(form.DefaultButton(), nullptr) << c.what << (cancel ? ", cancel" : ", default");
            EXPECT_EQ(form.CancelButton(), nullptr) << c.what << (cancel ? ", cancel" : ", default");
        }
    }
}

TEST_F(ControlsTest, ACloseKindButtonClosesItsFormInsteadOfRunningOnClick) {
    auto form = LoadForm();
    form->Show();
    Application->ProcessMessages();
    // Makes sure the form was visible before the click; otherwise its being hidden afterwards
    // would prove nothing.
    ASSERT_TRUE(IsWindowVisible(form->Handle()));
    // The click is handled before the call returns, so the form has already closed at the next
    // line. The form object itself lives on, as form still holds it.
    SendMessageA(form->CloseBtn->WindowHandle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    EXPECT_TRUE(form->events.empty()) << form->events[0];
    EXPECT_EQ(form->OkBtn->ModalResult(), mrOk);
    // The roles read from the form file are untouched by the closing: OkBtn is still the default
    // button.
    EXPECT_EQ(form->DefaultButton(), form->OkBtn);
}

// ---------------------------------------------------------------------------
// Form files: what the reader accepts and refuses

TEST_F(ControlsTest, AFormFileMaySetEveryControlPropertyButGlyphDataIsRefused) {
    // Most rows must load and the last four must fail, each with a text that names the cause. The
    // limits are close together on purpose: an interval of 0 is accepted and -1 refused, and a
    // bitmap button is fine until it brings glyph data. The group box row also has an object
    // within an object.
    struct Case {
        const char* what;
        const char* body;   // one object inside the form
        const char* error;  // "" when it loads
    } cases[] = {
        {"edit", "object E: TEdit\n Text = 'x'\n MaxLength = 3\n ReadOnly = True\nend", ""},
        {"memo", "object M: TMemo\n WordWrap = False\n ScrollBars = ssBoth\n Lines.Strings = ('a' 'b')\nend", ""},
        {"combo", "object C: TComboBox\n Style = csDropDown\n DropDownCount = 4\n Items.Strings = ('a')\nend", ""},
        {"list", "object L: TListBox\n ItemIndex = 0\n Items.Strings = ('a')\nend", ""},
        {"check", "object K: TCheckBox\n Checked = True\n Alignment = taLeftJustify\nend", ""},
        {"group", "object G: TGroupBox\n Caption = 'g'\n object R: TRadioButton\n  Checked = True\n end\nend", ""},
        {"timer", "object T: TTimer\n Interval = 0\n Enabled = False\n Left = 1\n Top = 2\nend", ""},
        {"bar", "object P: TProgressBar\n Min = 1\n Max = 5\n Position = 2\n Step = 2\n Smooth = True\nend", ""},
        {"status", "object S: TStatusBar\n SimplePanel = True\n SimpleText = 's'\nend", ""},
        {"checklist", "object X: TCheckListBox\n Items.Strings = ('a')\nend", ""},
        {"bitbtn glyph", "object B: TBitBtn\n Kind = bkOK\n Glyph.Data = {00}\nend", "Glyph.Data does not exist"},
        {"bad kind", "object B: TBitBtn\n Kind = bkMaybe\nend", "Invalid property value: bkMaybe"},
        {"bad scroll bars", "object M: TMemo\n ScrollBars = ssSome\nend", "Invalid property value: ssSome"},
        {"negative interval", "object T: TTimer\n Interval = -1\nend", "Interval cannot be negative"},
    };
    for (const Case& c : cases) {
        // A new form for each row, so components read for one, or left by a failed load, do not
        // meet those of the next.
        TControlsForm form("TInlineForm");
        // Wraps the row's object in a form whose class is the name given to the constructor above.
        // The line breaks matter: body begins with its own object line and ends without a break
        // after its last end.
        std::string text = std::string("object InlineForm: TInlineForm\n") + c.body + "\nend\n";
        try {
            ReadComponentText(&form, text, "TINLINEFORM");
            // Reached only when the reader threw nothing, so a row that expects an error fails
            // here.
            EXPECT_STREQ(c.error, "") << c.what << " loaded";
        } catch (const EReadError& e) {
            // Looks for the cause anywhere in the message, as the reader may add more around it.
            // An empty error is found in any text, so this line alone would let through a row that
            // should have loaded; the next one catches it.
            EXPECT_NE(e.Message().find(c.error), std::string::npos) << c.what << ": " << e.Message();
            EXPECT_STRNE(c.error, "") << c.what << ": " << e.Message();
        }
    }
}

}  // namespace
