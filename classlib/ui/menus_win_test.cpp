// Win32 tests of menus and of the form features around them, run under Wine:
// a main menu read from a form resource and changed at run time, checked
// against the real Win32 menu bar of the window; WM_COMMAND reaching the
// item; stay-on-top and tool-window frames; activation events and the focus
// coming back; the pointer entering and leaving windowed controls, moved for
// real; the idle event changed from inside its own handler.
#include <windows.h>

#include <gtest/gtest.h>

#include "ui/testdata/ApplicationTest.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/Pump.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"
#include "ui/Menus.h"
#include "ui/StdCtrls.h"

namespace {

class TMenuForm : public TForm {
public:
    TMenuForm() : TForm(nullptr) {}
    const char* ClassName() const noexcept override { return "TMenuForm"; }
    const TPublished* Published() const noexcept override {
        static const TPublished p = TPublished()
                                        .Field("MainMenu1", &TMenuForm::MainMenu1)
                                        .Field("File1", &TMenuForm::File1)
                                        .Field("Open1", &TMenuForm::Open1)
                                        .Field("Exit2", &TMenuForm::Exit2)
                                        .Field("Help1", &TMenuForm::Help1)
                                        .Field("NameEdit", &TMenuForm::NameEdit)
                                        .Field("PortEdit", &TMenuForm::PortEdit)
                                        .Method("ItemClick", &TMenuForm::ItemClick)
                                        .Method("FormActivate", &TMenuForm::FormActivate)
                                        .Method("FormDeactivate", &TMenuForm::FormDeactivate);
        return &p;
    }
    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* File1 = nullptr;
    TMenuItem* Open1 = nullptr;
    TMenuItem* Exit2 = nullptr;
    TMenuItem* Help1 = nullptr;
    TEdit* NameEdit = nullptr;
    TEdit* PortEdit = nullptr;

    std::vector<std::string> events;
    void ItemClick(TObject* sender) { events.push_back("click:" + static_cast<TComponent*>(sender)->Name()); }
    void FormActivate(TObject*) { events.push_back("activate"); }
    void FormDeactivate(TObject*) { events.push_back("deactivate"); }
};

std::unique_ptr<TMenuForm> LoadMenuForm() {
    auto form = std::make_unique<TMenuForm>();
    form->AfterConstruction();
    return form;
}

// The Win32 menu as text: "&File[&Open*,-,&Exit~]" - entries in brackets,
// * checked, ~ grayed.
std::string Describe(HMENU menu) {
    std::string out;
    int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        if (i) out += ',';
        char text[128] = {};
        MENUITEMINFOA mii{};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_STATE | MIIM_SUBMENU | MIIM_FTYPE | MIIM_STRING;
        mii.dwTypeData = text;
        mii.cch = sizeof text;
        GetMenuItemInfoA(menu, UINT(i), TRUE, &mii);
        if (mii.fType & MFT_SEPARATOR) {
            out += '-';
            continue;
        }
        out += text;
        if (mii.fState & MFS_CHECKED) out += '*';
        if (mii.fState & MFS_GRAYED) out += '~';
        if (mii.hSubMenu) out += "[" + Describe(mii.hSubMenu) + "]";
    }
    return out;
}

class MenusTest : public ApplicationTest {};

TEST_F(MenusTest, MenuFromResourceBecomesTheWindowsMenuBar) {
    auto form = LoadMenuForm();
    ASSERT_TRUE(form->MainMenu1);
    EXPECT_EQ(form->Menu(), form->MainMenu1);
    EXPECT_EQ(form->MainMenu1->Items()->Count(), 2);
    EXPECT_EQ(form->File1->Count(), 3);
    EXPECT_EQ(form->Open1->Parent(), form->File1);
    EXPECT_EQ(form->Exit2->MenuIndex(), 2);
    EXPECT_TRUE(form->Open1->Checked());
    EXPECT_FALSE(form->Exit2->Enabled());
    form->Show();
    HMENU bar = GetMenu(form->Handle());
    ASSERT_TRUE(bar);
    EXPECT_EQ(Describe(bar), "&File[&Open*,-,&Exit~],&Help[&About]");
}

TEST_F(MenusTest, ChangesAtRunTimeReachTheMenuBar) {
    auto form = LoadMenuForm();
    form->Show();
    // A top-level item without entries is a command of the bar; with its
    // first entry it becomes a drop-down. Inserting puts it before Help.
    auto* settings = new TMenuItem(form.get());
    settings->SetName("Settings1");
    settings->SetCaption("&Settings");
    form->MainMenu1->Items()->Insert(form->Help1->MenuIndex(), settings);
    EXPECT_EQ(Describe(GetMenu(form->Handle())), "&File[&Open*,-,&Exit~],&Settings,&Help[&About]");
    auto* baud = new TMenuItem(form.get());
    baud->SetCaption("&Baud Multiplier");
    settings->Add(baud);
    auto* port = new TMenuItem(form.get());
    port->SetCaption("&Port Termination");
    settings->Insert(0, port);
    baud->SetChecked(true);
    form->Open1->SetChecked(false);
    form->Exit2->SetEnabled(true);
    EXPECT_EQ(Describe(GetMenu(form->Handle())),
              "&File[&Open,-,&Exit],&Settings[&Port Termination,&Baud Multiplier*],&Help[&About]");
    EXPECT_EQ(form->MainMenu1->Items()->Find("settings"), settings);
    // A freed item leaves its parent and the bar.
    delete port;
    EXPECT_EQ(settings->Count(), 1);
    EXPECT_EQ(Describe(GetMenu(form->Handle())), "&File[&Open,-,&Exit],&Settings[&Baud Multiplier*],&Help[&About]");
    // An item with entries frees them with it.
    delete settings;
    EXPECT_EQ(form->FindComponent("Settings1"), nullptr);
    EXPECT_EQ(Describe(GetMenu(form->Handle())), "&File[&Open,-,&Exit],&Help[&About]");
}

TEST_F(MenusTest, ChangesBetweenBeginAndEndUpdateReachTheBarOnceAtTheEnd) {
    auto form = LoadMenuForm();
    form->Show();
    const HMENU before = GetMenu(form->Handle());
    form->MainMenu1->BeginUpdate();
    form->MainMenu1->BeginUpdate();  // nested: only the outer end counts
    auto* settings = new TMenuItem(form.get());
    settings->SetCaption("&Settings");
    auto* baud = new TMenuItem(form.get());
    baud->SetCaption("&Baud Multiplier");
    settings->Add(baud);
    form->MainMenu1->Items()->Insert(1, settings);
    form->Open1->SetChecked(false);
    form->MainMenu1->EndUpdate();
    // Still the bar from before, unchanged: no remake has happened yet.
    EXPECT_EQ(GetMenu(form->Handle()), before);
    EXPECT_EQ(Describe(before), "&File[&Open*,-,&Exit~],&Help[&About]");
    form->MainMenu1->EndUpdate();
    EXPECT_NE(GetMenu(form->Handle()), before);
    EXPECT_EQ(Describe(GetMenu(form->Handle())), "&File[&Open,-,&Exit~],&Settings[&Baud Multiplier],&Help[&About]");
    // Without a change in between, the end leaves the bar as it is.
    const HMENU after = GetMenu(form->Handle());
    form->MainMenu1->BeginUpdate();
    form->MainMenu1->EndUpdate();
    EXPECT_EQ(GetMenu(form->Handle()), after);
}

TEST_F(MenusTest, InsertingRefusesWhatCannotStand) {
    auto form = LoadMenuForm();
    TMenuItem* root = form->MainMenu1->Items();
    EXPECT_THROW(root->Insert(0, form->Open1), EMenuError);  // already in File1
    auto* loose = new TMenuItem(form.get());
    EXPECT_THROW(root->Insert(5, loose), EMenuError);
    EXPECT_THROW(root->Insert(-1, loose), EMenuError);
    EXPECT_THROW(form->Open1->Add(form->File1), EMenuError);  // would hold itself
    root->Insert(2, loose);
    EXPECT_EQ(loose->MenuIndex(), 2);
}

TEST_F(MenusTest, WmCommandClicksTheChosenItemOnly) {
    auto form = LoadMenuForm();
    form->Show();
    form->events.clear();
    HWND h = form->Handle();
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(form->Open1->Command(), 0), 0);
    EXPECT_EQ(form->events, std::vector<std::string>{"click:Open1"});
    // A button's id with a control window is no menu command.
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(form->Open1->Command(), BN_CLICKED), LPARAM(form->NameEdit->Handle()));
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(0xFFFF, 0), 0);
    EXPECT_EQ(form->events.size(), 1u);
    // Each item has a command of its own.
    EXPECT_NE(form->Open1->Command(), form->Exit2->Command());
}

TEST_F(MenusTest, AHandlerMayReplaceItselfWhileItRuns) {
    auto form = LoadMenuForm();
    form->Show();
    int first = 0, second = 0;
    TMenuItem* item = form->Open1;
    item->OnClick = [&, item](TObject*) {
        ++first;
        item->OnClick = [&](TObject*) { ++second; };
    };
    for (int i = 0; i < 2; ++i) SendMessageA(form->Handle(), WM_COMMAND, MAKEWPARAM(item->Command(), 0), 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(MenusTest, TheMenuBarTakesItsHeightFromTheClientArea) {
    auto form = LoadMenuForm();
    RECT before = form->ClientRect();
    form->Show();
    RECT client;
    GetClientRect(form->Handle(), &client);
    EXPECT_EQ(before.bottom, client.bottom);
    EXPECT_EQ(form->Height(), 300);
    // Without the menu the client area grows back by the bar.
    TMainMenu* menu = form->MainMenu1;
    form->SetMenu(nullptr);
    EXPECT_EQ(GetMenu(form->Handle()), nullptr);
    GetClientRect(form->Handle(), &client);
    EXPECT_GT(client.bottom, before.bottom);
    form->SetMenu(menu);
    EXPECT_EQ(Describe(GetMenu(form->Handle())), "&File[&Open*,-,&Exit~],&Help[&About]");
}

TEST_F(MenusTest, FreeingTheMenuOrTheFormLeavesNothingBehind) {
    auto form = LoadMenuForm();
    form->Show();
    delete form->MainMenu1;
    EXPECT_EQ(form->Menu(), nullptr);
    EXPECT_EQ(GetMenu(form->Handle()), nullptr);
    EXPECT_EQ(form->FindComponent("Open1"), nullptr);  // the items went with it
    auto again = LoadMenuForm();
    again->Show();
    again->Hide();
    again->DestroyHandle();
    again->Show();  // a new window shows the same menu
    EXPECT_EQ(Describe(GetMenu(again->Handle())), "&File[&Open*,-,&Exit~],&Help[&About]");
}

TEST_F(MenusTest, InspectionListsTheMenuItemsWithTheirCommands) {
    auto form = LoadMenuForm();
    form->Show();
    std::string dump = form->InspectionDump();
    std::string open = "2\tOpen1\tTMenuItem\t&Open\t1\t1\t1\t0\t0\t0\t0\t0\t" + std::to_string(form->Open1->Command()) + "\n";
    std::string exit = "2\tExit2\tTMenuItem\t&Exit\t1\t0\t0\t0\t0\t0\t0\t0\t" + std::to_string(form->Exit2->Command()) + "\n";
    EXPECT_NE(dump.find("1\tFile1\tTMenuItem\t&File\t1\t1\t0\t"), std::string::npos) << dump;
    EXPECT_NE(dump.find(open), std::string::npos) << dump;
    EXPECT_NE(dump.find(exit), std::string::npos) << dump;
    // After the controls.
    EXPECT_LT(dump.find("PortEdit"), dump.find("File1"));
}

TEST_F(MenusTest, FormStyleAndToolWindowBorderShowInTheWindow) {
    auto form = std::make_unique<TForm>(nullptr, TForm::CreateNewTag{});
    form->SetBorderStyle(bsSizeToolWin);
    form->SetFormStyle(fsStayOnTop);
    form->Show();
    LONG ex = GetWindowLongA(form->Handle(), GWL_EXSTYLE);
    EXPECT_TRUE(ex & WS_EX_TOPMOST);
    EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(GetWindowLongA(form->Handle(), GWL_STYLE) & WS_THICKFRAME);
    form->SetFormStyle(fsNormal);
    EXPECT_FALSE(GetWindowLongA(form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    form->SetFormStyle(fsStayOnTop);
    EXPECT_TRUE(GetWindowLongA(form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(MenusTest, ActivationRunsTheEventsAndGivesTheFocusBack) {
    auto form = LoadMenuForm();
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == form->Handle(); }));
    form->PortEdit->SetFocus();
    auto other = std::make_unique<TForm>(nullptr, TForm::CreateNewTag{});
    other->SetBounds(500, 40, 200, 150);
    form->events.clear();
    other->Show();
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == other->Handle(); }));
    EXPECT_EQ(form->events, std::vector<std::string>{"deactivate"});
    SetActiveWindow(form->Handle());
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == form->Handle(); }));
    EXPECT_EQ(form->events, (std::vector<std::string>{"deactivate", "activate"}));
    // Back to the control that had the keyboard, not the first one.
    EXPECT_EQ(GetFocus(), form->PortEdit->Handle());
}

// A panel that records the pointer notifications it sees, its children's too.
class TRecordingPanel : public TPanel {
public:
    using TPanel::TPanel;
    std::vector<std::string> seen;
protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == CM_MOUSEENTER || msg == CM_MOUSELEAVE) {
            auto* c = reinterpret_cast<TControl*>(lp);
            seen.push_back(std::string(msg == CM_MOUSEENTER ? "enter:" : "leave:") + (c ? c->Name() : "?"));
        }
        return TPanel::WndProc(msg, wp, lp);
    }
};

class TRecordingForm : public TForm {
public:
    TRecordingForm() : TForm(nullptr, CreateNewTag{}) {}
    std::vector<std::string> seen;
protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == CM_MOUSEENTER || msg == CM_MOUSELEAVE) {
            auto* c = reinterpret_cast<TControl*>(lp);
            seen.push_back(std::string(msg == CM_MOUSEENTER ? "enter:" : "leave:") + (c ? c->Name() : "?"));
        }
        return TForm::WndProc(msg, wp, lp);
    }
};

std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

POINT ScreenPoint(TWinControl* c, int x, int y) {
    POINT p{x, y};
    ClientToScreen(c->Handle(), &p);
    return p;
}

TEST_F(MenusTest, ThePointerEnteringAndLeavingWindowsIsToldToThemAndTheirParents) {
    TRecordingForm form;
    form.SetName("PointerForm");
    form.SetBounds(100, 100, 300, 200);
    auto* panel = new TRecordingPanel(&form);
    panel->SetName("Pad");
    panel->SetBounds(20, 20, 100, 80);
    panel->SetParent(&form);
    auto* button = new TButton(&form);
    button->SetName("Go");
    button->SetBounds(10, 10, 60, 25);
    button->SetParent(panel);
    form.Show();
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(form.Handle()); }));
    POINT background = ScreenPoint(&form, 200, 150), onPad = ScreenPoint(panel, 80, 60),
          onButton = ScreenPoint(button, 30, 12);
    SetCursorPos(background.x, background.y);
    ASSERT_TRUE(PumpUntil([&] { return !form.seen.empty(); })) << "no enter on the form";
    EXPECT_EQ(form.seen, std::vector<std::string>{"enter:PointerForm"});
    SetCursorPos(onPad.x, onPad.y);
    ASSERT_TRUE(PumpUntil([&] { return panel->seen.size() >= 1 && form.seen.size() >= 3; }));
    EXPECT_EQ(panel->seen, std::vector<std::string>{"enter:Pad"});
    // The form heard that it was left (for the panel) and that its panel was
    // entered; Windows reports the leave a little later than the enter.
    EXPECT_EQ(Sorted(form.seen), (std::vector<std::string>{"enter:Pad", "enter:PointerForm", "leave:PointerForm"}));
    SetCursorPos(onButton.x, onButton.y);
    ASSERT_TRUE(PumpUntil([&] { return panel->seen.size() >= 3; }));
    EXPECT_EQ(Sorted(panel->seen), (std::vector<std::string>{"enter:Go", "enter:Pad", "leave:Pad"}));
    // Straight from the button to a place outside every window of ours.
    panel->seen.clear();
    form.seen.clear();
    SetCursorPos(5, GetSystemMetrics(SM_CYSCREEN) - 5);
    ASSERT_TRUE(PumpUntil([&] { return !panel->seen.empty(); }));
    EXPECT_EQ(panel->seen, std::vector<std::string>{"leave:Go"});
    EXPECT_EQ(form.seen, std::vector<std::string>{"leave:Go"});
}

TEST_F(MenusTest, AMoveHandledAfterThePointerHasGoneStillEndsInALeave) {
    // A busy program handles a move late: the pointer is elsewhere by then.
    TRecordingForm form;
    form.SetName("LateForm");
    form.SetBounds(100, 100, 300, 200);
    form.Show();
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(form.Handle()); }));
    SetCursorPos(5, GetSystemMetrics(SM_CYSCREEN) - 5);
    Pump(200);
    form.seen.clear();
    SendMessageA(form.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(150, 100));
    ASSERT_TRUE(PumpUntil([&] { return form.seen.size() >= 2; })) << "entered and never left";
    EXPECT_EQ(form.seen, (std::vector<std::string>{"enter:LateForm", "leave:LateForm"}));
}

TEST_F(MenusTest, ALateMoveOfAnotherWindowDoesNotEndTheLeaveOfTheWindowUnderThePointer) {
    // Two windows of one thread; the pointer rests on the second when a move
    // for the first, queued earlier, is handled.
    TRecordingForm first, second;
    first.SetName("First");
    second.SetName("Second");
    first.SetBounds(20, 20, 200, 150);
    second.SetBounds(400, 300, 200, 150);
    first.Show();
    second.Show();
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(first.Handle()) && IsWindowVisible(second.Handle()); }));
    const POINT on = ScreenPoint(&second, 100, 60);
    SetCursorPos(on.x, on.y);
    ASSERT_TRUE(PumpUntil([&] { return !second.seen.empty(); })) << "no enter on the second window";
    SendMessageA(first.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(50, 50));
    Pump(300);
    EXPECT_EQ(second.seen, std::vector<std::string>{"enter:Second"}) << "a leave while the pointer is still there";
    EXPECT_EQ(first.seen, (std::vector<std::string>{"enter:First", "leave:First"}));
    // The second window still hears when the pointer really goes.
    SetCursorPos(5, GetSystemMetrics(SM_CYSCREEN) - 5);
    ASSERT_TRUE(PumpUntil([&] { return second.seen.size() >= 2; })) << "the real leave went unheard";
    EXPECT_EQ(second.seen, (std::vector<std::string>{"enter:Second", "leave:Second"}));
}

// Walks the real pointer from where it is to the screen point a few pixels a
// step, as a hand moves, letting the program see each step.
void WalkPointer(POINT to) {
    POINT at;
    ASSERT_TRUE(GetCursorPos(&at));
    const int steps = std::max(1, int(std::max(std::abs(to.x - at.x), std::abs(to.y - at.y))) / 3);
    for (int i = 1; i <= steps; ++i) {
        SetCursorPos(int(at.x + (to.x - at.x) * i / steps), int(at.y + (to.y - at.y) * i / steps));
        Sleep(5);
        Application->ProcessMessages();
    }
}

TEST_F(MenusTest, TheCaptionAndFrameAreTheWindowsAndLeavingAcrossThemIsALeave) {
    // A panel fills the client area, as controls fill a dialog: inside, the
    // pointer is always over a child, and only the caption and the frame are
    // the window's own.
    TRecordingForm form;
    form.SetName("Framed");
    form.SetBounds(200, 150, 300, 200);
    auto* pad = new TPanel(&form);
    pad->SetName("Pad");
    pad->SetAlign(alClient);
    pad->SetParent(&form);
    form.Show();
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(form.Handle()); }));
    RECT outer, client;
    GetWindowRect(form.Handle(), &outer);
    GetClientRect(form.Handle(), &client);
    MapWindowPoints(form.Handle(), nullptr, reinterpret_cast<POINT*>(&client), 2);
    ASSERT_GT(client.left - outer.left, 1) << "no side frame to cross";
    ASSERT_GT(outer.bottom - client.bottom, 1) << "no bottom frame to cross";
    const int midX = (client.left + client.right) / 2, midY = (client.top + client.bottom) / 2;
    struct Route {
        const char* across;
        POINT inside;   // over the panel, near the edge
        POINT on;       // a point of the caption or frame
        POINT outside;  // beyond it, over no window of the program
    };
    const Route routes[] = {
        {"caption", {midX, client.top + 12}, {midX, (outer.top + client.top) / 2}, {midX, outer.top - 20}},
        {"left frame", {client.left + 12, midY}, {(outer.left + client.left) / 2, midY}, {outer.left - 20, midY}},
        {"bottom frame", {midX, client.bottom - 12}, {midX, (client.bottom + outer.bottom) / 2}, {midX, outer.bottom + 20}},
    };
    auto last = [&] { return form.seen.empty() ? std::string() : form.seen.back(); };
    SetCursorPos(outer.left - 20, midY);
    for (const Route& r : routes) {
        SCOPED_TRACE(r.across);
        WalkPointer(r.inside);
        ASSERT_TRUE(PumpUntil([&] { return last() == "enter:Pad"; })) << "the panel was never entered";
        // Onto the caption or frame: the window itself is under the pointer.
        WalkPointer(r.on);
        EXPECT_TRUE(PumpUntil([&] { return last() == "enter:Framed"; }, 1000)) << "last heard: " << last();
        WalkPointer(r.inside);
        EXPECT_TRUE(PumpUntil([&] { return last() == "enter:Pad"; }, 1000)) << "last heard: " << last();
        // Out across it: the window hears that it was left, once.
        WalkPointer(r.on);
        Pump(150);
        form.seen.clear();
        WalkPointer(r.outside);
        EXPECT_TRUE(PumpUntil([&] { return !form.seen.empty(); })) << "left across the " << r.across << ", never heard";
        Pump(100);
        EXPECT_EQ(form.seen, std::vector<std::string>{"leave:Framed"});
    }
}

TEST_F(MenusTest, AnIdleHandlerMaySetOrClearTheIdleEventFromInside) {
    int first = 0, second = 0;
    Application->OnIdle = [&](TObject*) {
        ++first;
        Application->OnIdle = [&](TObject*) {
            ++second;
            Application->OnIdle = nullptr;
        };
    };
    // A timer keeps messages coming, so the loop goes idle between them and
    // never waits for ever.
    UINT_PTR timer = SetTimer(nullptr, 0, 10, nullptr);
    for (int i = 0; i < 20; ++i) Application->HandleMessage();
    KillTimer(nullptr, timer);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(Application->OnIdle);
}

}  // namespace
