// Win32 tests of menus and of the form features around them, run under Wine:
// a main menu read from a form resource and changed at run time, checked
// against the real Win32 menu bar of the window; WM_COMMAND reaching the
// item; stay-on-top and tool-window frames; activation events and the focus
// coming back; the idle event changed from inside its own handler.
#include <windows.h>

#include <gtest/gtest.h>

#include "ui/testdata/ApplicationTest.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/Pump.h"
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

TOwnedObject<TMenuForm> LoadMenuForm() {
    TOwnedObject<TMenuForm> form(new TMenuForm());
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
    FreeObject(port);
    EXPECT_EQ(settings->Count(), 1);
    EXPECT_EQ(Describe(GetMenu(form->Handle())), "&File[&Open,-,&Exit],&Settings[&Baud Multiplier*],&Help[&About]");
    // An item with entries frees them with it.
    FreeObject(settings);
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
    FreeObject(form->MainMenu1);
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
    TOwnedObject<TForm> form(new TForm(nullptr, TForm::CreateNewTag{}));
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
    TOwnedObject<TForm> other(new TForm(nullptr, TForm::CreateNewTag{}));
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
