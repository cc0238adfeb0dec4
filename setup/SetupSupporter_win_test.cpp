// The support component under Wine: its timer on the hidden utility window,
// the windows it builds by code with their texts and layout, the File menu
// entry, the PCI list read from the registry, and its failures.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "BoardSettings.h"
#include "SetupCtrls.h"
#include "testsupport/Pump.h"
#include "ui/testdata/ApplicationTest.h"

namespace {

// The application's main window for one test, made by code.
class THostForm : public TForm {
public:
    explicit THostForm(TComponent* owner) : TForm(owner, CreateNewTag{}) {}
    const char* ClassName() const noexcept override { return "THostForm"; }
};

// Gives each test a shown main window with a File menu and a supporter that is configured but not
// built. Tests set the registry values and the card handler they need first and then call
// BuildSupportWindows themselves, because the build reads both at that moment.
class SupporterTest : public ApplicationTest {
protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        // Clears the list before the test as well as after it, so values left by an interrupted
        // run cannot count as boards.
        ClearList();
        // Created through Application so that it becomes the main form, which BuildSupportWindows
        // looks up and without which it throws.
        Application->CreateForm(host);
        host->SetCaption("Host");
        menu = new TMainMenu(host);
        file = new TMenuItem(host);
        file->SetCaption("&File");
        menu->Items()->Add(file);
        // A second item under File lets a test see that the new entry goes in above what is
        // already there.
        exitItem = new TMenuItem(host);
        exitItem->SetCaption("&Exit");
        file->Add(exitItem);
        host->SetMenu(menu);
        host->Show();
        // Owned by the host, so freeing the host frees it too.
        sup = new TSetupSupporter(host);
        sup->CompanyName = "ORVEX";
        sup->CardNameA = "BX-A";
        sup->CardNameB = "BX-B";
        sup->CallHow = "at (800) 555-0199";
        sup->MultiPort = true;
    }
    void TearDown() override {
        FreeObject(host);  // frees the supporter and everything the build made (nullptr: freed already)
        ClearList();
        ApplicationTest::TearDown();
    }

    // The result is ignored on purpose of use: a key that does not exist is already the wanted
    // state.
    static void ClearList() { RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\SLOTSCAN\\Zelbus\\Parameters"); }
    static void SetValue(const char* name, DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        // A failed assertion leaves only this helper; the calling test goes on and is reported as
        // failed.
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\SLOTSCAN\\Zelbus\\Parameters", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
    }
    // Four bytes of REG_DWORD, the one form in which the supporter reads the count.
    static void SetCount(DWORD n) { SetValue("NumDevices", REG_DWORD, &n, 4); }
    // n quad boards at $E000, $E100, ...
    static void SetBoards(int n, DWORD bytes) {
        // Each record takes 64 bytes. The size stored is a separate argument so that it can
        // disagree with the count, but it must not exceed n * 64, the length of the buffer.
        std::string data(size_t(n) * 64, '\0');
        for (int i = 0; i < n; ++i) {
            char* r = data.data() + 64 * i;
            r[0] = char(0xFE); r[1] = 0x5A; r[2] = char(0xD8); r[3] = 0x10;
            // The low byte comes first, so board 0 is described with 0xE001 and board 1 with
            // 0xE101. The high byte wraps after board 31, where 0xE0 + 32 becomes 0x00.
            r[24] = 1; r[25] = char(0xE0 + i);
            r[60] = 5;
        }
        SetValue("PCICommonConfig", REG_BINARY, data.data(), bytes);
    }
    void Describe() {
        // Uses the program's own description routine as the handler, so expected lines can be made
        // with the same routine from plain numbers.
        sup->OnGetCardString = [](TObject*, PPCI_COMMON_CONFIG pcc) {
            return board::CardDescription(reinterpret_cast<const uint8_t*>(pcc));
        };
    }
    // KillTimer succeeds only if the timer existed. A second probe in a row therefore answers
    // false, and a test that needs the timer afterwards has to start it again.
    bool TimerRunning() { return KillTimer(sup->TimerWindow(), 1) != 0; }  // the probe stops it

    THostForm* host = nullptr;
    TMainMenu* menu = nullptr;
    TMenuItem* file = nullptr;
    TMenuItem* exitItem = nullptr;
    TSetupSupporter* sup = nullptr;
};

TEST_F(SupporterTest, TheTimerRunsOnlyWhileAFlagAsksAndRestartsOnEveryCall) {
    ASSERT_TRUE(IsWindow(sup->TimerWindow()));
    EXPECT_FALSE(IsWindowVisible(sup->TimerWindow()));
    EXPECT_FALSE(TimerRunning());
    sup->SetOnBeginCalib([](TObject*) {});
    EXPECT_FALSE(TimerRunning()) << "writing OnBeginCalib with both flags off leaves it stopped";
    sup->SetCalibrating(true);
    EXPECT_TRUE(TimerRunning());
    // The probe above has just stopped the timer, so if this call restarted it, the next probe
    // would find it.
    sup->SetCalibrating(true);
    EXPECT_FALSE(TimerRunning()) << "an equal value changes nothing";
    sup->SetOnBeginCalib(nullptr);
    EXPECT_TRUE(TimerRunning()) << "writing OnBeginCalib restarts, changed or not";
    // Starts the timer again after the probe, so that the next line has a running timer to stop.
    sup->RestartTimer();
    sup->SetCalibrating(false);
    EXPECT_FALSE(TimerRunning());
    // A tick with only Calibrating set runs no pass and raises nothing.
    sup->SetCalibrating(true);
    // Long enough for several 100 ms ticks.
    Pump(300);
    EXPECT_TRUE(shown.empty());
}

TEST_F(SupporterTest, OtherMessagesGetTheDefaultAnswer) {
    const HWND h = sup->TimerWindow();
    // The default window procedure stores the text, and the length of 3 asked for next shows that
    // it really handled the message.
    EXPECT_TRUE(SendMessageA(h, WM_SETTEXT, 0, LPARAM("abc")));
    EXPECT_EQ(SendMessageA(h, WM_GETTEXTLENGTH, 0, 0), 3);
}

TEST_F(SupporterTest, DestroyedWhileItsTimerRunsLeavesNoWindowAndNoTick) {
    // Kept beforehand, because the supporter can no longer be asked once it is freed.
    const HWND h = sup->TimerWindow();
    sup->SetCalibrating(true);
    FreeObject(sup);
    sup = nullptr;
    EXPECT_FALSE(IsWindow(h));
    // Gives a tick left over from the freed supporter the time to arrive and do harm.
    Pump(300);
    EXPECT_TRUE(shown.empty());
}

TEST_F(SupporterTest, WithoutACardHandlerNoListNoEntryNoRegistryAndHelpOpensOnceByItself) {
    // No card handler is set, so the build skips the menu entry, the PCI window and the registry,
    // and the header takes the normal title.
    sup->BuildSupportWindows();
    EXPECT_EQ(sup->PCIForm, nullptr);
    EXPECT_EQ(file->Count(), 1) << "no File menu entry";
    EXPECT_EQ(sup->HeaderLabel->Caption(), "BX-A Setup Program");
    EXPECT_EQ(sup->HeaderLabel->Parent(), host);
    EXPECT_EQ(sup->HeaderLabel->Align(), alTop);
    HKEY key = nullptr;
    // The list was cleared in SetUp and a lookup would have created the key, so a failing open
    // proves that none took place.
    EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\SLOTSCAN\\Zelbus\\Parameters", 0, KEY_READ, &key),
              ERROR_SUCCESS)
        << "the registry is not touched";
    const std::string help = sup->HelpForm->HelpMemo->Text();
    EXPECT_TRUE(help.ends_with("then perform the calibration circles.\r\n\r\nMake sure to set the jumpers for each port."))
        << help;
    EXPECT_FALSE(sup->HelpForm->Visible());
    EXPECT_TRUE(sup->ShowHelpPending());
    // The build only schedules the Help window; it takes message handling for the timer to fire.
    Pump(400);
    EXPECT_TRUE(sup->HelpForm->Visible());
    EXPECT_FALSE(sup->ShowHelpPending());
    EXPECT_FALSE(TimerRunning()) << "the tick stopped the timer";
    sup->HelpForm->Hide();
    // Several intervals pass after hiding, enough for a timer still running to show the window
    // again.
    Pump(300);
    EXPECT_FALSE(sup->HelpForm->Visible()) << "closing it does not make it come back";
}

TEST_F(SupporterTest, WindowsAreFittedToTheirControlsAndTheHelpWindowScaled) {
    Describe();
    sup->BuildSupportWindows();
    TTechForm* tech = sup->TechForm;
    EXPECT_EQ(tech->Caption(), "Technical Support");
    // The memo runs from 8 to 313 and the button ends at 130, so the fitted client area is 305 by
    // 122 and the controls shift by 8 to the corner.
    EXPECT_EQ(tech->ClientWidth(), 305);
    EXPECT_EQ(tech->ClientHeight(), 122);
    EXPECT_EQ(tech->TechMemo->Left(), 0);
    EXPECT_EQ(tech->TechMemo->Top(), 0);
    EXPECT_EQ(tech->CloseButton->Left(), 116);
    EXPECT_EQ(tech->CloseButton->Top(), 97);
    EXPECT_EQ(tech->TechMemo->Text(),
              "There are several ways to get technical support. First and fastest is to skim the relevant sections "
              "of the manual. However, some questions require personal assistance, and ORVEX stands ready to provide "
              "that help. You can call us at (800) 555-0199 for any of your product questions.\r\n\r\nIn order to "
              "provide the best and fastest support possible, we ask that you be at your computer when you call, and "
              "have the ORVEX product manual and Software Master CD at hand.");
    TPCIForm* pci = sup->PCIForm;
    ASSERT_NE(pci, nullptr);
    EXPECT_TRUE(pci->Visible());
    EXPECT_EQ(pci->Caption(), "BX-A Cards installed");
    EXPECT_EQ(pci->ClientWidth(), 305);
    EXPECT_EQ(pci->ClientHeight(), 122);
    // One less than in the Technical Support window: this button is centred by the outer width
    // before the fit and then shifted 8 to the left, from 123 to 115, while the other is centred
    // anew at (305 - 73) / 2 = 116.
    EXPECT_EQ(pci->CloseButton->Left(), 115);
    EXPECT_EQ(pci->CloseButton->Top(), 97);

    THelpForm* help = sup->HelpForm;
    EXPECT_EQ(help->Caption(), "Help");
    // The client size before scaling: 305 from the memo, and 130 from buttons that start at 105
    // and are 25 high. Adding the frame gives the outer size, which is what the build scales.
    RECT frame{0, 0, 305, 130};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CONTROLPARENT);
    const double scale = std::max(1.0, GetSystemMetrics(SM_CXSCREEN) / 640.0);
    // In its default mode nearbyint rounds halves to the even number, the same rule the build
    // uses.
    EXPECT_EQ(help->Width(), int(std::nearbyint((frame.right - frame.left) * scale)));
    EXPECT_EQ(help->Height(), int(std::nearbyint((frame.bottom - frame.top) * scale)));
    // The buttons stay centred at a third and two thirds of the width.
    const int cw = help->ClientWidth();
    // The tolerance covers whole-pixel divisions and the resize. Before scaling, Close at 65 has
    // its centre at 101.5 against an exact third of 101.67.
    EXPECT_NEAR(help->CloseButton->Left() + 73 / 2.0, cw / 3.0, 2.0);
    EXPECT_NEAR(help->StartButton->Left() + 73 / 2.0, 2 * cw / 3.0, 2.0);
    // The button touches the bottom edge after the fit, and its bottom anchor keeps it there, so
    // the distance from its top is its own height.
    EXPECT_EQ(help->ClientHeight() - help->CloseButton->Top(), 25);
}

TEST_F(SupporterTest, TheListTheHeaderAndTheMenuEntryFromTheRegistry) {
    SetCount(3);
    // Two records of 64 bytes make 128, less than the count promises. A short list is accepted and
    // gives the lines that are there.
    SetBoards(2, 128);  // the third record counted but not stored
    Describe();
    sup->BuildSupportWindows();
    EXPECT_EQ(sup->PCIForm->PCIMemo->Text(), board::CardDescription(0x10D8, 0xE001, 5) + "\r\n" +
                                                 board::CardDescription(0x10D8, 0xE101, 5));
    EXPECT_EQ(sup->HeaderLabel->Caption(), "BX-A Setup Program");
    ASSERT_EQ(file->Count(), 2);
    TMenuItem* entry = file->Items(0);
    EXPECT_EQ(entry->Name(), "DisplayPCI");
    EXPECT_EQ(entry->Caption(), "Display BX-A Cards Installed");
    EXPECT_EQ(entry->Owner(), file);
    EXPECT_EQ(file->Items(1), exitItem);
    EXPECT_TRUE(sup->HelpForm->HelpMemo->Text().ends_with(
        "\r\n\r\nFor a list of BX-A cards installed, click \"Display BX-A Cards Installed\" under the File menu."));
    // The build has already shown the window, so it must be hidden first for the click to prove
    // anything.
    sup->PCIForm->Hide();
    entry->Click();
    EXPECT_TRUE(sup->PCIForm->Visible());
    sup->PCIForm->CloseButton->Click();
    EXPECT_FALSE(sup->PCIForm->Visible());
}

// The windows whose text was set or added to while the hook below listens.
std::vector<HWND> g_textChanges;

// Sees messages sent to windows of this thread before they are handled. The structure is read only
// for HC_ACTION, and each call is passed on so that other hooks still get it.
LRESULT CALLBACK NoteTextChange(int code, WPARAM wp, LPARAM lp) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
    if (code == HC_ACTION && (m->message == EM_REPLACESEL || m->message == WM_SETTEXT)) g_textChanges.push_back(m->hwnd);
    return CallNextHookEx(nullptr, code, wp, lp);
}

// However many boards the registry lists, their lines go into the list's
// window in one change of its text, not one change per board.
TEST_F(SupporterTest, AListOfManyBoardsGoesIntoItsWindowInOneChange) {
    constexpr int kBoards = 300;
    SetCount(kBoards);
    SetBoards(kBoards, kBoards * 64);
    Describe();
    g_textChanges.clear();
    // The deleter removes the hook on every way out, including a failed assertion. The hook covers
    // the current thread only, where the windows live, so no module handle is needed.
    const std::unique_ptr<std::remove_pointer_t<HHOOK>, decltype(&UnhookWindowsHookEx)> hook(
        SetWindowsHookExA(WH_CALLWNDPROC, NoteTextChange, nullptr, GetCurrentThreadId()), &UnhookWindowsHookEx);
    ASSERT_TRUE(hook);
    sup->BuildSupportWindows();
    const HWND memo = sup->PCIForm->PCIMemo->WindowHandle();
    ASSERT_TRUE(memo);
    // Two leaves room for emptying the memo and filling it once, while a change for each board
    // would give about 300.
    EXPECT_LE(std::count(g_textChanges.begin(), g_textChanges.end(), memo), 2)
        << "the list's window was changed once per board";
    const std::string& text = sup->PCIForm->PCIMemo->Text();
    // The last board has index 299: 0xE0 + 299 is 523, or 0x20B, of which one byte keeps 0x0B, so
    // the description is made from 0x0B01, matching the wrap in SetBoards.
    const std::string last = board::CardDescription(0x10D8, 0x0001 | (uint32_t(uint8_t(0xE0 + kBoards - 1)) << 8), 5);
    EXPECT_TRUE(text.ends_with(last)) << text.substr(text.size() > 200 ? text.size() - 200 : 0);
}

TEST_F(SupporterTest, CardNameBIsUsedEverywhereWhenChosenAndAFileItemWithoutAmpersandGetsNoEntry) {
    sup->UseCardNameB = true;
    // One missing character is enough, since the build compares the whole caption; the help
    // sentence about the entry is added all the same.
    file->SetCaption("File");
    Describe();
    sup->BuildSupportWindows();
    EXPECT_EQ(file->Count(), 1);
    EXPECT_EQ(sup->PCIForm->Caption(), "BX-B Cards installed");
    // The registry is empty here, so the lookup finds no count and the header and the memo both
    // take their texts for no board.
    EXPECT_EQ(sup->HeaderLabel->Caption(), "No BX-B Found");
    EXPECT_EQ(sup->PCIForm->PCIMemo->Text(), "No Card Found In Registry");
    EXPECT_NE(sup->HelpForm->HelpMemo->Text().find("\"Display BX-B Cards Installed\""), std::string::npos);
    HKEY key = nullptr;
    // The lookup opens the key with creation allowed, so it exists afterwards even though it holds
    // no values.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\SLOTSCAN\\Zelbus\\Parameters", 0, KEY_READ, &key),
              ERROR_SUCCESS)
        << "the missing key is created";
    RegCloseKey(key);
}

TEST_F(SupporterTest, AListLongerThanItsCountEndsTheBuildWithTheRegistryError) {
    // A count of 2 allows 128 bytes, but 192 are stored. Unlike a list that is too short, this is
    // an error.
    SetCount(2);
    SetBoards(3, 192);
    Describe();
    try {
        sup->BuildSupportWindows();
        // Reached only when the build returns normally; without it the test would pass although
        // nothing was thrown.
        ADD_FAILURE() << "no error";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), "Invalid data type for 'PCICommonConfig'");
    }
    // What was made stays; the Help window is not scheduled.
    ASSERT_NE(sup->PCIForm, nullptr);
    EXPECT_EQ(sup->PCIForm->PCIMemo->Text(), "");
    // The header text is chosen after the list is read, so the label exists but is still empty,
    // while the menu entry was added before.
    EXPECT_EQ(sup->HeaderLabel->Caption(), "");
    EXPECT_EQ(file->Count(), 2);
    EXPECT_FALSE(sup->ShowHelpPending());
    Pump(300);
    EXPECT_FALSE(sup->HelpForm->Visible());
}

TEST_F(SupporterTest, StartWithoutABoardPictureOnlyHidesTheHelpWindow) {
    sup->BuildSupportWindows();
    // Shown by hand instead of waiting for the timer, so that the click has a visible window to
    // hide.
    sup->HelpForm->Show();
    sup->HelpForm->StartButton->Click();
    EXPECT_FALSE(sup->HelpForm->Visible());
    EXPECT_TRUE(shown.empty());
}

TEST_F(SupporterTest, DestroyedBeforeTheFirstTickTheHelpWindowNeverOpens) {
    sup->BuildSupportWindows();
    const HWND timer = sup->TimerWindow();
    // Frees the supporter with its owner while the Help window is still pending and the timer is
    // running.
    FreeObject(host);
    // Keeps TearDown from freeing the host a second time.
    host = nullptr;
    EXPECT_FALSE(IsWindow(timer));
    Pump(300);
    EXPECT_TRUE(shown.empty());
}

}  // namespace
