// Win32 tests of the hot spots, their popup windows and menu entries, run
// under Wine on a virtual display: a form with the board picture, five hot
// spots (two of them linked) and two radio panels, driven with real pointer
// moves, clicks posted to the board's window and the menu's WM_COMMAND, as a
// person would. The looks are checked by their colours, painted off screen.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SetupCtrls.h"
#include "testsupport/Pump.h"
#include "ui/ComCtrls.h"
#include "ui/Forms.h"
#include "ui/Menus.h"
#include "ui/StdCtrls.h"

namespace {

// The form under test. Its constructor creates no components, and every pointer below starts null.
// SetUp uses the pointers right after AfterConstruction, so they must be filled by then through
// the names listed in Published.
class THotSpotForm : public TForm {
public:
    THotSpotForm() : TForm(nullptr) {}
    const char* ClassName() const noexcept override { return "THotSpotForm"; }
    const TPublished* Published() const noexcept override {
        // The table is a function-local static, so it is built on the first call and the returned
        // pointer stays valid afterwards. A new component or handler needs both a member and an
        // entry here under the same name.
        static const TPublished p = TPublished()
                                        .Field("MainMenu1", &THotSpotForm::MainMenu1)
                                        .Field("BoardImage1", &THotSpotForm::BoardImage1)
                                        .Field("ClockHighlight", &THotSpotForm::ClockHighlight)
                                        .Field("ModeHighlight0", &THotSpotForm::ModeHighlight0)
                                        .Field("ModeHighlight1", &THotSpotForm::ModeHighlight1)
                                        .Field("OffsetHighlight", &THotSpotForm::OffsetHighlight)
                                        .Field("ExtrasHighlight", &THotSpotForm::ExtrasHighlight)
                                        .Field("ClockPanel", &THotSpotForm::ClockPanel)
                                        .Field("ModePanel", &THotSpotForm::ModePanel)
                                        .Method("PanelActivate", &THotSpotForm::PanelActivate)
                                        .Method("PanelDeactivate", &THotSpotForm::PanelDeactivate);
        return &p;
    }
    TMainMenu* MainMenu1 = nullptr;
    TBoardImage* BoardImage1 = nullptr;
    TBoardHighlight* ClockHighlight = nullptr;
    TBoardHighlight* ModeHighlight0 = nullptr;
    TBoardHighlight* ModeHighlight1 = nullptr;
    TBoardHighlight* OffsetHighlight = nullptr;
    TBoardHighlight* ExtrasHighlight = nullptr;
    TRadioPanel* ClockPanel = nullptr;
    TRadioPanel* ModePanel = nullptr;

    // Log of the panels' activation handlers in call order. Tests compare the whole list or its
    // last entry, so a further call, or calls in another order, can fail them.
    std::vector<std::string> panelEvents;
    void PanelActivate(TObject* sender) { panelEvents.push_back("activate:" + Caption(sender)); }
    void PanelDeactivate(TObject* sender) { panelEvents.push_back("deactivate:" + Caption(sender)); }
    // The handlers receive a plain TObject, so the caption is reached by dynamic_cast. A null
    // sender or one that is not a control gives "?", which shows up in the log instead of stopping
    // the test.
    static std::string Caption(TObject* o) {
        auto* c = dynamic_cast<TControl*>(o);
        return c ? c->Caption() : "?";
    }
};

// Lets the program run a while with nothing to wait for.
void Settle(DWORD ms = 150) {
    Pump(ms);
}

// Turns a native menu into one line of text by calling itself for submenus. Items are joined by
// commas, a checked item gets a star and a submenu follows in brackets, as in "&Settings[&Baud
// Multiplier*,&Port Termination]". It reads the HMENU and not the TMenuItem objects, so it proves
// what Windows itself holds. A bad handle gives a count of -1 and so an empty string.
std::string Describe(HMENU menu) {
    std::string out;
    int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        if (i) out += ',';
        // The buffer is cleared for each item, so a failed query adds an empty text and not the
        // previous item's. Captions longer than 127 characters are cut.
        char text[128] = {};
        MENUITEMINFOA mii{};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_STATE | MIIM_SUBMENU | MIIM_STRING;
        mii.dwTypeData = text;
        // On return cch holds the length of the text instead of the buffer size. The structure is
        // therefore set up anew on each pass; moving it out of the loop would shrink the room for
        // later captions.
        mii.cch = sizeof text;
        GetMenuItemInfoA(menu, UINT(i), TRUE, &mii);
        out += text;
        if (mii.fState & MFS_CHECKED) out += '*';
        if (mii.hSubMenu) out += "[" + Describe(mii.hSubMenu) + "]";
    }
    return out;
}

// The hot spot's area painted off screen, as the board would paint it now.
class Snapshot {
public:
    // Captures the board's look at the moment of construction. Later changes of the hot spots
    // don't reach it, so a test takes a new snapshot after each state it wants to check.
    explicit Snapshot(TBoardImage* board) : m_w(board->Width()), m_h(board->Height()) {
        HDC screen = GetDC(nullptr);
        m_dc = CreateCompatibleDC(screen);
        // The bitmap is made compatible with the screen and not with m_dc. A fresh memory DC holds
        // a one-pixel monochrome bitmap, and a bitmap modelled on that would lose the colours the
        // tests count.
        m_bitmap = CreateCompatibleBitmap(screen, m_w, m_h);
        ReleaseDC(nullptr, screen);
        m_old = SelectObject(m_dc, m_bitmap);
        // Painting at 0,0 makes bitmap coordinates equal to the board's own, so the Left and Top
        // of a control on the board can be used directly as pixel positions.
        board->PaintTo(m_dc, 0, 0);
    }
    ~Snapshot() {
        // The old bitmap goes back in first, because GDI does not delete a bitmap that is still
        // selected into a device context.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    // Pixels of exactly this colour ($00BBGGRR) inside the control's bounds.
    int Count(const TControl* c, TColor color) const {
        int n = 0;
        // Scans the control's rectangle row by row; right and bottom edges are excluded, so a 40
        // by 40 control gives at most 1600. The match is exact, so a blended edge pixel does not
        // count. A position outside the bitmap reads as CLR_INVALID, which equals none of the
        // colours used here.
        for (int y = c->Top(); y < c->Top() + c->Height(); ++y)
            for (int x = c->Left(); x < c->Left() + c->Width(); ++x)
                if (GetPixel(m_dc, x, y) == COLORREF(color)) ++n;
        return n;
    }
    COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }

private:
    int m_w, m_h;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

// The lowest byte is red and the third one blue, the reverse of the usual web notation: 0x60C0E0
// has red E0, green C0 and blue 60.
constexpr TColor kGold = TColor(0x60C0E0), kYellow = TColor(0x00FFFF), kLightYellow = TColor(0xD0FFFF);
constexpr TColor kSoftRed = TColor(0x6060E0), kRed = TColor(0x0000FF), kBlue = TColor(0xFF0000);

// Fixture that gives each test its own shown form and the helpers to drive it. The helpers let
// messages run before they return, so a test can check the result straight after calling one. Any
// exception the application reports during a test makes that test fail in TearDown.
class HotSpotTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // GoogleTest runs this for each suite, and HotSpotMenuTest inherits it. The check keeps
        // the process at one TApplication and one registration of the classes.
        if (!Application) {
            new TApplication(nullptr);
            RegisterSetupClasses();
        }
    }
    void SetUp() override {
        // Exceptions that reach the application are collected as "class: message" and not shown in
        // a dialog, which would wait for a person. The lambda holds this fixture's pointer, so
        // TearDown has to remove it before the fixture goes.
        Application->OnShowException = [this](const char* cls, std::string_view msg) {
            shown.push_back(std::string(cls) + ": " + std::string(msg));
        };
        // The pointer starts far from every window of the test.
        SetCursorPos(Screen->Width() - 2, Screen->Height() - 2);
        form.reset(new THotSpotForm());
        // Called by hand as the second step after the constructor. The form's component pointers
        // are used from here on.
        form->AfterConstruction();
        form->Show();
        // The menu groups and entries come into being when the hot spots first paint, so no test
        // may start earlier. The assertion stops SetUp if that does not happen within the waiting
        // time.
        ASSERT_TRUE(PumpUntil([&] {
            return form->ClockHighlight->FirstPaintDone() && form->ExtrasHighlight->FirstPaintDone();
        })) << "the hot spots never painted";
        Settle();
    }
    void TearDown() override {
        // The form is freed while the exception hook is still in place, so an error raised during
        // destruction is recorded too and the check below sees it. If a test has already freed or
        // released the form, or never made one, the reset does nothing.
        form.reset();
        Application->OnShowException = nullptr;
        EXPECT_EQ(shown, std::vector<std::string>{});
    }

    // Left and Top count from the parent's client area, so the parent's handle does the conversion
    // to screen coordinates. A control at Left 10 with Width 40 gives 30 before conversion. The
    // control needs a parent with a window.
    POINT ScreenCentre(const TControl* c, int dx = 0, int dy = 0) {
        POINT p{c->Left() + c->Width() / 2 + dx, c->Top() + c->Height() / 2 + dy};
        ClientToScreen(c->Parent()->Handle(), &p);
        return p;
    }
    void PointAt(POINT p) {
        // Moves the real pointer; the wait then lets the resulting mouse messages, and any popup
        // they open or close, be handled before the caller looks.
        SetCursorPos(p.x, p.y);
        Settle(120);
    }
    void Hover(const TControl* c) { PointAt(ScreenCentre(c)); }
    // A place on the main window away from every hot spot and popup.
    void PointAway() {
        POINT p{10, 10};
        ClientToScreen(form->Handle(), &p);
        PointAt(p);
    }
    // A click of the left button on the hot spot, posted to the board window.
    void ClickOn(const TControl* c) {
        // The messages go to the board's window, with the position in its client coordinates: a
        // hot spot at 50,0 sized 40 by 40 is clicked at 70,20. They are posted, so nothing happens
        // until Settle runs the message loop. The real pointer stays where it is.
        HWND h = form->BoardImage1->Handle();
        LPARAM at = MAKELPARAM(c->Left() + c->Width() / 2, c->Top() + c->Height() / 2);
        PostMessageA(h, WM_MOUSEMOVE, 0, at);
        PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(h, WM_LBUTTONUP, 0, at);
        Settle();
    }
    void Choose(TMenuItem* item) {
        // The command number goes in the low word; a zero high word and a zero lParam mark it as
        // coming from a menu. Choosing an entry toggles its popup, so a second call with the same
        // item closes what the first one opened.
        SendMessageA(form->Handle(), WM_COMMAND, MAKEWPARAM(item->Command(), 0), 0);
        Settle();
    }
    // Looks the entry up by component name, such as "BaudMultiplier1", not by caption. It gives
    // null when there is no such component or it is not a menu item.
    TMenuItem* Entry(const char* name) { return dynamic_cast<TMenuItem*>(form->FindComponent(name)); }
    // Collects popups by type from the application's list of forms, without asking whether they
    // are visible. It does not use the form member, so it still works after the form has been
    // freed.
    std::vector<TPopupForm*> Popups() {
        std::vector<TPopupForm*> list;
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (auto* p = dynamic_cast<TPopupForm*>(Screen->Forms(i))) list.push_back(p);
        return list;
    }
    TControl* Child(TWinControl* w, const char* name) { return dynamic_cast<TControl*>(w->FindComponent(name)); }

    // Owns the form. A test may reset it early, or release it and free the form itself.
    TOwnedObject<THotSpotForm> form;
    std::vector<std::string> shown;
};

TEST_F(HotSpotTest, FirstPaintMakesTheMenuGroupsInOrderWithOneEntryPerTitle) {
    // Five hot spots give four entries because the two linked ones share "&Port Termination". File
    // and Help are the form's own; the groups made for the hot spots stand between them.
    EXPECT_EQ(Describe(GetMenu(form->Handle())),
              "&File[&Exit],&Settings[&Baud Multiplier,&Port Termination],&Calibration[&Offset],&Options[&Extras],"
              "&Help[&About]");
    const char* kNames[] = {"Settings1", "BaudMultiplier1", "PortTermination1", "Calibration1", "Offset1",
                            "Options1", "Extras1"};
    for (const char* n : kNames) EXPECT_TRUE(Entry(n)) << n;
    EXPECT_EQ(form->ClockHighlight->HostMenu(), form->MainMenu1);
    // The ampersand marks the access key. The plain title drops it, and the identifier drops the
    // space as well; the entry's component name is that identifier with a number added, here
    // PortTermination1.
    EXPECT_EQ(form->ModeHighlight0->PlainTitle(), "Port Termination");
    EXPECT_EQ(form->ModeHighlight0->TitleIdent(), "PortTermination");
    EXPECT_TRUE(form->ModeHighlight0->IsLinkedWith(form->ModeHighlight1));
    EXPECT_FALSE(form->ModeHighlight0->IsLinkedWith(form->ClockHighlight));
    EXPECT_TRUE(Popups().empty());
}

TEST_F(HotSpotTest, IdleLooksShowTheTypesColoursAndOptionsShowNothing) {
    Snapshot s(form->BoardImage1);
    // The counts are compared with 10 and not with an exact figure, so the test proves that the
    // colour is clearly there without fixing the size or line width of the shape.
    EXPECT_GT(s.Count(form->ClockHighlight, kGold), 10);
    EXPECT_EQ(s.Count(form->ClockHighlight, kYellow), 0);
    EXPECT_GT(s.Count(form->OffsetHighlight, kSoftRed), 10);
    EXPECT_EQ(s.Count(form->ExtrasHighlight, kBlue), 0);
    // An options hot spot shows only the picture beneath it until the pointer enters.
    EXPECT_EQ(s.Count(form->ExtrasHighlight, TColor(0xFFD0D0)), 0);
}

TEST_F(HotSpotTest, HoveringALinkedHotSpotShowsTheGroupsOnePopupAndLeavingClosesIt) {
    Hover(form->ModeHighlight1);
    // The popup belongs to the linked group: pointing at one member makes one window, and both
    // members take the hovered look. It is not pinned, which is why moving away closes it further
    // down.
    ASSERT_EQ(Popups().size(), 1u);
    TPopupForm* popup = Popups()[0];
    EXPECT_TRUE(popup->Visible());
    EXPECT_EQ(popup->Caption(), "Port Termination");
    EXPECT_EQ(popup->Tag(), 1);
    EXPECT_EQ(popup->Highlight, form->ModeHighlight1);
    EXPECT_TRUE(form->ModeHighlight0->Hovered());
    EXPECT_TRUE(form->ModeHighlight1->Hovered());
    EXPECT_FALSE(form->ModeHighlight1->Pinned());
    {
        Snapshot s(form->BoardImage1);
        // The popup is the active window: the whole group shows the active rectangle.
        EXPECT_GT(s.Count(form->ModeHighlight0, kLightYellow), 10);
        EXPECT_GT(s.Count(form->ModeHighlight1, kLightYellow), 10);
    }
    PointAway();
    EXPECT_FALSE(popup->Visible());
    EXPECT_FALSE(form->ModeHighlight0->Hovered());
    EXPECT_FALSE(form->ModeHighlight1->Hovered());
    // The other member shows the same window again; no second one is built.
    Hover(form->ModeHighlight0);
    EXPECT_TRUE(popup->Visible());
    EXPECT_EQ(Popups().size(), 1u);
    // Popup() gives the window a hot spot built itself. ModeHighlight1 was pointed at first and
    // built it, so ModeHighlight0 still has none although it has just shown the shared one. Code
    // that needs the group's popup can't rely on one member's pointer.
    EXPECT_EQ(form->ModeHighlight0->Popup(), nullptr);
    PointAway();
    EXPECT_FALSE(popup->Visible());
}

TEST_F(HotSpotTest, ThePopupIsBuiltFromThePanelAtItsPlace) {
    const int boardLeft = form->BoardImage1->Left(), boardTop = form->BoardImage1->Top();
    Hover(form->ClockHighlight);
    ASSERT_TRUE(form->ClockHighlight->Popup());
    TPopupForm* popup = form->ClockHighlight->Popup();
    RECT wr;
    GetWindowRect(popup->Handle(), &wr);
    EXPECT_EQ(wr.right - wr.left, 228);
    EXPECT_EQ(wr.bottom - wr.top, 187);
    // The expected place adds an offset to the board's Left and Top as they are and compares it
    // with screen coordinates. The form's own position on the screen does not enter the sum.
    EXPECT_EQ(wr.left, boardLeft + 191);
    EXPECT_EQ(wr.top, boardTop + 172);
    EXPECT_EQ(popup->Caption(), "Baud Multiplier");
    EXPECT_TRUE(GetWindowLongA(popup->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(GetWindowLongA(popup->Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    // The smallest size equals the opening size, so the popup can be made larger but not smaller
    // than its contents were laid out for.
    EXPECT_EQ(popup->Constraints().MinWidth, 228);
    EXPECT_EQ(popup->Constraints().MinHeight, 187);
    // The panel itself moves into the popup; it is not copied. From now on its parent is the popup
    // and its position counts from there, hence a Left of 0.
    EXPECT_EQ(form->ClockPanel->Parent(), popup);
    EXPECT_TRUE(form->ClockPanel->Docked());
    EXPECT_TRUE(form->ClockPanel->Visible());
    EXPECT_EQ(form->ClockPanel->Left(), 0);
    EXPECT_EQ(Child(popup, "NextButton")->Left(), 80);
    EXPECT_EQ(Child(popup, "DoneButton")->Left(), 153);
    EXPECT_EQ(Child(popup, "PreviousButton")->Left(), 6);
    auto* memo = dynamic_cast<TMemo*>(Child(popup, "StatusMemo"));
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->Width(), 210);
    EXPECT_EQ(memo->Top(), 59);
    EXPECT_EQ(memo->Lines().Text(), form->ClockPanel->Lines().Text());
    EXPECT_EQ(popup->PopupStatus, Child(popup, "PopupStatus"));
    // The panel's activation handlers run with the popup as Sender.
    EXPECT_EQ(form->panelEvents, std::vector<std::string>{"activate:Baud Multiplier"});
    // The focus may be on the panel or on a button within it. IsChild is false for the window
    // itself, so both cases need their own test.
    EXPECT_TRUE(IsChild(form->ClockPanel->Handle(), GetFocus()) || GetFocus() == form->ClockPanel->Handle());
}

TEST_F(HotSpotTest, WithoutAPanelThePopupGoesBelowThePicture) {
    const TControl* board = form->BoardImage1;
    Hover(form->OffsetHighlight);
    TPopupForm* popup = form->OffsetHighlight->Popup();
    ASSERT_TRUE(popup);
    RECT wr;
    GetWindowRect(popup->Handle(), &wr);
    EXPECT_EQ(wr.right - wr.left, 194);
    EXPECT_EQ(wr.left, board->Left());
    // Below the picture, or moved back onto the screen.
    EXPECT_EQ(wr.top, std::min(board->Top() + board->Height() + 38, int(Screen->Height() - (wr.bottom - wr.top))));
    EXPECT_EQ(Child(popup, "NextButton")->Left(), 63);
    EXPECT_EQ(Child(popup, "DoneButton")->Left(), 119);
    HWND done = static_cast<TWinControl*>(Child(popup, "DoneButton"))->Handle();
    // With no panel to take the focus, it goes to the Done button.
    EXPECT_EQ(GetFocus(), done);
    // Tab goes through the controls in the order they were made.
    auto handle = [&](const char* name) { return static_cast<TWinControl*>(Child(popup, name))->Handle(); };
    EXPECT_EQ(GetNextDlgTabItem(popup->Handle(), handle("PreviousButton"), FALSE), handle("NextButton"));
    EXPECT_EQ(GetNextDlgTabItem(popup->Handle(), handle("NextButton"), FALSE), done);
    EXPECT_EQ(GetNextDlgTabItem(popup->Handle(), done, FALSE), handle("StatusMemo"));
    PointAway();
}

// The buttons stand over the status bar's upper edge; each shows whole on
// the window, pixel for pixel as it paints itself, not cut off by the bar.
TEST_F(HotSpotTest, ThePopupsButtonsShowWholeOverTheStatusBar) {
    // Each row pairs a menu entry with the hot spot that builds its popup. The pointer to member
    // is applied to the current form inside the loop, so the table itself needs no form.
    const struct {
        const char* entry;
        TBoardHighlight* THotSpotForm::*spot;
    } kPopups[] = {
        {"BaudMultiplier1", &THotSpotForm::ClockHighlight},
        {"PortTermination1", &THotSpotForm::ModeHighlight0},
    };
    for (const auto& p : kPopups) {
        SCOPED_TRACE(p.entry);
        Choose(Entry(p.entry));
        TPopupForm* popup = (form.get()->*p.spot)->Popup();
        ASSERT_TRUE(popup && popup->Visible());
        // Forces outstanding painting of the popup and its children to finish now. Otherwise the
        // pixels read below could be from before the buttons were drawn.
        RedrawWindow(popup->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        const TControl* bar = Child(popup, "PopupStatus");
        // Within this loop the name shown means the popup's device context and hides the fixture's
        // list of exceptions.
        HDC shown = GetDC(popup->Handle());
        for (const char* name : {"PreviousButton", "NextButton", "DoneButton"}) {
            auto* button = static_cast<TWinControl*>(Child(popup, name));
            // Checks the overlap first. If the buttons ended above the bar, nothing could cut them
            // off and the comparison below would prove nothing.
            ASSERT_EQ(button->Top() + button->Height() - bar->Top(), 8) << name << " reaches 8 pixels into the bar";
            HDC own = CreateCompatibleDC(shown);
            HBITMAP bits = CreateCompatibleBitmap(shown, button->Width(), button->Height());
            HGDIOBJ old = SelectObject(own, bits);
            // Asks the button to draw itself, background included, into the memory bitmap. No
            // sibling can cover it there, so this is the picture the window has to match.
            SendMessageA(button->Handle(), WM_PRINTCLIENT, WPARAM(own), PRF_CLIENT | PRF_ERASEBKGND);
            // firstRow tells a maintainer where the damage starts, and -1 means no difference. If
            // the bar covered the last 8 rows of a button 25 pixels high, rows 17 to 24 would
            // differ and firstRow would be 17.
            int differing = 0, firstRow = -1;
            for (int y = 0; y < button->Height(); ++y)
                for (int x = 0; x < button->Width(); ++x)
                    if (GetPixel(shown, button->Left() + x, button->Top() + y) != GetPixel(own, x, y)) {
                        ++differing;
                        if (firstRow < 0) firstRow = y;
                    }
            EXPECT_EQ(differing, 0) << name << " differs from its own painting from row " << firstRow << " down";
            SelectObject(own, old);
            DeleteObject(bits);
            DeleteDC(own);
        }
        ReleaseDC(popup->Handle(), shown);
        Choose(Entry(p.entry));  // closed, so the next popup stands alone
        EXPECT_FALSE(popup->Visible());
    }
}

TEST_F(HotSpotTest, ThePointerMovingIntoThePopupPinsItAndLeavingThePopupClosesIt) {
    Hover(form->ClockHighlight);
    TPopupForm* popup = form->ClockHighlight->Popup();
    ASSERT_TRUE(popup && popup->Visible());
    // Into the popup's background (above the memo), then onto its Done button.
    POINT inside{popup->Left() + popup->Width() / 2, popup->Top() + popup->Height() - 8};
    // The point lies half the width across and 8 pixels above the lower edge, which is 114,179
    // within a popup of 228 by 187. The popup is a top-level window, so its Left and Top are
    // already screen coordinates.
    PointAt(inside);
    EXPECT_TRUE(popup->Visible());
    // Entering the popup pins it and checks the entry, just as a click does, but CloseOnLeave
    // marks the difference: this kind of pin ends when the pointer leaves the window.
    EXPECT_TRUE(popup->CloseOnLeave);
    EXPECT_TRUE(form->ClockHighlight->Pinned());
    EXPECT_TRUE(Entry("BaudMultiplier1")->Checked());
    PointAt(ScreenCentre(Child(popup, "DoneButton")));
    EXPECT_TRUE(popup->Visible()) << "leaving the background for a button closed the popup";
    // From the button straight out onto the main window.
    PointAway();
    EXPECT_FALSE(popup->Visible());
    // The flag must be cleared on closing, because the same window is shown again later. Left set,
    // it would make a popup pinned by a click close as soon as the pointer left it.
    EXPECT_FALSE(popup->CloseOnLeave);
    EXPECT_FALSE(Entry("BaudMultiplier1")->Checked());
    EXPECT_FALSE(form->ClockHighlight->Hovered());
}

TEST_F(HotSpotTest, AClickPinsThePopupAndTheEntryIsCheckedWhilePinned) {
    Hover(form->ClockHighlight);
    // The popup is already open from hovering, so the click has to turn it into a pinned one and
    // must not close it.
    ClickOn(form->ClockHighlight);
    TPopupForm* popup = form->ClockHighlight->Popup();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(form->ClockHighlight->Pinned());
    EXPECT_TRUE(Entry("BaudMultiplier1")->Checked());
    // Looks for the star in the native menu's text as well; the line above asks only the
    // component.
    EXPECT_EQ(Describe(GetMenu(form->Handle())).find("&Baud Multiplier*") != std::string::npos, true);
    PointAway();
    EXPECT_TRUE(popup->Visible()) << "a pinned popup closed when the pointer left the hot spot";
    // Done closes it; the entry is unchecked and the hover look cleared.
    static_cast<TButton*>(Child(popup, "DoneButton"))->Click();
    Settle();
    EXPECT_FALSE(popup->Visible());
    EXPECT_FALSE(Entry("BaudMultiplier1")->Checked());
    EXPECT_FALSE(form->ClockHighlight->Hovered());
}

TEST_F(HotSpotTest, ChoosingAnEntryOpensAndPinsChoosingItAgainCloses) {
    Choose(Entry("PortTermination1"));  // bound to ModeHighlight0, which builds the window
    TPopupForm* popup = form->ModeHighlight0->Popup();
    ASSERT_TRUE(popup && popup->Visible());
    EXPECT_TRUE(form->ModeHighlight0->Pinned());
    EXPECT_TRUE(Entry("PortTermination1")->Checked());
    EXPECT_EQ(form->ModePanel->Parent(), popup);
    Choose(Entry("PortTermination1"));
    EXPECT_FALSE(popup->Visible());
    EXPECT_FALSE(Entry("PortTermination1")->Checked());
}

// The entry is bound to ModeHighlight0, which has built no popup here. Closing works only if the
// entry finds the window through the linked partner; looking at its own Popup() alone would leave
// it open.
TEST_F(HotSpotTest, TheEntryClosesTheSharedPopupBuiltByTheOtherLinkedHotSpot) {
    Hover(form->ModeHighlight1);  // ModeHighlight1 builds the group's window
    ClickOn(form->ModeHighlight1);
    TPopupForm* popup = form->ModeHighlight1->Popup();
    ASSERT_TRUE(popup && popup->Visible());
    EXPECT_TRUE(Entry("PortTermination1")->Checked());
    Choose(Entry("PortTermination1"));  // bound to ModeHighlight0
    EXPECT_FALSE(popup->Visible());
}

TEST_F(HotSpotTest, PreviousAndNextStepThroughTheGroupAndWrap) {
    Choose(Entry("BaudMultiplier1"));
    TPopupForm* baud = form->ClockHighlight->Popup();
    ASSERT_TRUE(baud && baud->Visible());
    static_cast<TButton*>(Child(baud, "NextButton"))->Click();
    Settle();
    EXPECT_FALSE(baud->Visible());
    // Read after the step, not before: stepping is what builds this window, and until then Popup()
    // is null. The two settings entries form the circle Baud, Port, Baud.
    TPopupForm* port = form->ModeHighlight0->Popup();
    ASSERT_TRUE(port && port->Visible());
    EXPECT_TRUE(Entry("PortTermination1")->Checked());
    EXPECT_FALSE(Entry("BaudMultiplier1")->Checked());
    static_cast<TButton*>(Child(port, "NextButton"))->Click();  // wraps to the first entry
    Settle();
    EXPECT_FALSE(port->Visible());
    EXPECT_TRUE(baud->Visible());
    EXPECT_TRUE(form->ClockHighlight->Pinned());
    static_cast<TButton*>(Child(baud, "PreviousButton"))->Click();  // wraps to the last
    Settle();
    EXPECT_TRUE(port->Visible());
    EXPECT_FALSE(baud->Visible());
}

TEST_F(HotSpotTest, InAGroupOfOnePreviousReopensThePopupPinnedWhereItWas) {
    Choose(Entry("Offset1"));
    TPopupForm* popup = form->OffsetHighlight->Popup();
    ASSERT_TRUE(popup);
    // Moves the popup 30 right and 20 up and widens it by 40, so its bounds differ from the
    // computed opening place. If reopening placed it afresh, the rectangles compared at the end
    // would differ.
    popup->SetBounds(popup->Left() + 30, popup->Top() - 20, popup->Width() + 40, popup->Height());
    RECT before;
    GetWindowRect(popup->Handle(), &before);
    static_cast<TButton*>(Child(popup, "PreviousButton"))->Click();
    Settle();
    RECT after;
    GetWindowRect(popup->Handle(), &after);
    EXPECT_TRUE(popup->Visible());
    EXPECT_TRUE(form->OffsetHighlight->Pinned());
    EXPECT_TRUE(Entry("Offset1")->Checked());
    EXPECT_TRUE(EqualRect(&before, &after));
}

TEST_F(HotSpotTest, DeactivatingThePopupClearsTheActiveLookButKeepsItOpenAndPinned) {
    Choose(Entry("PortTermination1"));
    TPopupForm* popup = form->ModeHighlight0->Popup();
    // Activation arrives through messages, so the test waits for it. It waits on the linked
    // partner, which shows that the active state has spread across the group.
    ASSERT_TRUE(PumpUntil([&] { return form->ModeHighlight1->Active(); }));
    EXPECT_TRUE(form->ModeHighlight0->Active());
    // The linked hot spots end above the one that was told.
    SetActiveWindow(form->Handle());
    // Activating the main form takes the activation from the popup. Losing it clears the active
    // look of the whole group but must not unpin or close anything.
    ASSERT_TRUE(PumpUntil([&] { return !form->ModeHighlight0->Active(); }));
    EXPECT_FALSE(form->ModeHighlight1->Active());
    EXPECT_TRUE(popup->Visible());
    EXPECT_TRUE(form->ModeHighlight0->Pinned());
    {
        Snapshot s(form->BoardImage1);
        // The two looks have separate colours: light yellow for active, yellow for hovered. The
        // pin keeps the group hovered, so the yellow rectangle comes back once the active one is
        // gone.
        EXPECT_EQ(s.Count(form->ModeHighlight0, kLightYellow), 0);
        EXPECT_GT(s.Count(form->ModeHighlight0, kYellow), 10);  // still hovered
    }
    // back() on an empty vector is undefined, so this has to stop the test before the next line.
    ASSERT_FALSE(form->panelEvents.empty());
    EXPECT_EQ(form->panelEvents.back(), "deactivate:Port Termination");
    // Activated again: the active look comes back and the focus returns inside.
    SetActiveWindow(popup->Handle());
    ASSERT_TRUE(PumpUntil([&] { return form->ModeHighlight0->Active(); }));
    EXPECT_TRUE(IsChild(popup->Handle(), GetFocus()));
}

TEST_F(HotSpotTest, SetActiveOnOneMemberHandlesEachLinkedOneOnceAndRaisesThem) {
    TBoardImage* board = form->BoardImage1;
    // Called directly, with no popup open, so the effect on the linked group is tested apart from
    // window activation.
    form->ModeHighlight1->SetActive(true);
    EXPECT_TRUE(form->ModeHighlight0->Active());
    EXPECT_TRUE(form->ModeHighlight1->Active());
    EXPECT_FALSE(form->ClockHighlight->Active());
    // ModeHighlight1 came to the front first, then its linked partner above it.
    const int n = board->ControlCount();
    // The board lists its controls from back to front, so the last index is the topmost one.
    EXPECT_EQ(board->Controls(n - 1), form->ModeHighlight0);
    EXPECT_EQ(board->Controls(n - 2), form->ModeHighlight1);
    form->ModeHighlight1->SetActive(false);
    EXPECT_FALSE(form->ModeHighlight0->Active());
}

TEST_F(HotSpotTest, AClickAfterTheKeyboardClosedThePopupOpensItAgain) {
    Hover(form->ClockHighlight);
    TPopupForm* popup = form->ClockHighlight->Popup();
    ASSERT_TRUE(popup && popup->Visible());
    // Closed from the keyboard (as Alt+F4 does) while the pointer stays on the hot spot.
    SendMessageA(popup->Handle(), WM_CLOSE, 0, 0);
    Settle();
    ASSERT_FALSE(popup->Visible());
    // Closing left the popup hidden but not freed, so the old pointer is still good. The pointer
    // has not left the hot spot, so no new entry comes first; the click by itself must open and
    // pin.
    ClickOn(form->ClockHighlight);
    EXPECT_TRUE(popup->Visible());
    EXPECT_TRUE(form->ClockHighlight->Pinned());
    EXPECT_TRUE(Entry("BaudMultiplier1")->Checked());
}

TEST_F(HotSpotTest, WithoutPopupsTheHoverLookFollowsThePointer) {
    form->ExtrasHighlight->SetCreatePopup(false);
    Hover(form->ExtrasHighlight);
    EXPECT_TRUE(form->ExtrasHighlight->Hovered());
    EXPECT_TRUE(Popups().empty());
    {
        Snapshot s(form->BoardImage1);
        // The idle test finds no blue at all on this hot spot, so the blue here comes from the
        // hover look.
        EXPECT_GT(s.Count(form->ExtrasHighlight, kBlue), 10);
    }
    PointAway();
    EXPECT_FALSE(form->ExtrasHighlight->Hovered());
}

TEST_F(HotSpotTest, AnotherFormWithTheSameCaptionAndTagDoesNotBlockThePopup) {
    TForm other(nullptr, TForm::CreateNewTag{});
    // Caption and Tag are set to what the popup of OffsetHighlight would carry. An existing form
    // must not be taken for that popup merely because these two agree.
    other.SetCaption("Offset");
    other.SetTag(2);
    Hover(form->OffsetHighlight);
    ASSERT_TRUE(form->OffsetHighlight->Popup());
    EXPECT_TRUE(form->OffsetHighlight->Popup()->Visible());
    PointAway();
}

TEST_F(HotSpotTest, TheTourOpensTheFirstHotSpotsPopupPinned) {
    // Sent to the board, not to a hot spot, and with no pointer movement; the board itself has to
    // pick the first hot spot.
    SendMessageA(form->BoardImage1->Handle(), WM_STARTTOUR, 0, 0);
    Settle();
    TPopupForm* popup = form->ClockHighlight->Popup();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->Visible());
    EXPECT_TRUE(form->ClockHighlight->Pinned());
    EXPECT_TRUE(Entry("BaudMultiplier1")->Checked());
}

TEST_F(HotSpotTest, FreeingTheFormWithOpenActivePopupsLeavesNothingBehind) {
    Choose(Entry("PortTermination1"));
    Choose(Entry("BaudMultiplier1"));
    ASSERT_EQ(Popups().size(), 2u);
    // Frees the form while both popups exist and one was just activated. The popups must go with
    // their hot spots, and the messages handled afterwards must not reach freed objects.
    form.reset();
    Settle();
    EXPECT_TRUE(Popups().empty());
}

TEST_F(HotSpotTest, AHotSpotFreesItsPopupThroughTheFreePathSoItsOnDestroyRuns) {
    Choose(Entry("PortTermination1"));
    TPopupForm* popup = form->ModeHighlight0->Popup();
    ASSERT_TRUE(popup);
    int destroyed = 0;
    popup->OnDestroy = [&](TObject*) { ++destroyed; };
    // release() hands the form over, so TearDown does not free it a second time. The handler above
    // counts into a local variable by reference, so the popup has to be destroyed before this test
    // returns.
    FreeObject(form.release());
    EXPECT_EQ(destroyed, 1);
}

TEST_F(HotSpotTest, ScreenshotOfAnOpenPopupOverTheBoard) {
    Hover(form->ModeHighlight1);
    ClickOn(form->ModeHighlight1);
    Settle(300);
    // Saved for a person to look at when asked (KIT_HOTSPOT_SCREENSHOT names
    // the file).
    EXPECT_TRUE(form->ModeHighlight1->Popup()->Visible());
    // Without the variable the test ends here, having checked only that the popup is visible.
    const char* path = std::getenv("KIT_HOTSPOT_SCREENSHOT");
    if (!path) return;
    HDC screen = GetDC(nullptr);
    const int w = Screen->Width(), h = Screen->Height();
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    // The negative height makes the rows run from top to bottom, in the order they are copied from
    // the screen. The pixels are 24 bits without compression.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    // GDI may hold drawing calls back in a batch. The pixels are read straight from memory below,
    // so the copy has to be finished first.
    GdiFlush();
    // Bitmap rows are padded to a multiple of 4 bytes. A width of 1022 needs 3066 bytes, and (3066
    // + 3) & ~3 gives 3068.
    const DWORD rowBytes = DWORD((w * 3 + 3) & ~3), size = rowBytes * DWORD(h);
    // The first value is the letters "BM" in little-endian order. The last one is where the pixels
    // start: 14 bytes of file header and 40 of info header give 54.
    BITMAPFILEHEADER fh{0x4D42, DWORD(sizeof fh + sizeof bi.bmiHeader + size), 0, 0,
                        DWORD(sizeof fh + sizeof bi.bmiHeader)};
    if (FILE* f = std::fopen(path, "wb")) {
        std::fwrite(&fh, sizeof fh, 1, f);
        std::fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f);
        std::fwrite(bits, size, 1, f);
        std::fclose(f);
    }
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
}

}  // namespace

namespace {

// A form made by code: a menu with the given top-level captions, a board
// picture using it, and hot spots (type, title) in that order.
struct Spot {
    THighlightType type;
    const char* title;
};
// One row of the table test. The rows are filled by position, so the order of the fields matters.
// The field menu is in the form Describe writes, names in the form MadeNames writes.
struct MenuCase {
    const char* what;
    std::vector<const char*> bar;        // top-level items before the hot spots paint
    std::vector<const char*> taken;      // component names the form already has
    std::vector<Spot> spots;
    const char* menu;                    // the menu bar afterwards (Describe)
    const char* names;                   // the names of the items made, in menu order
};

// The names of the named items, in menu order.
std::string MadeNames(TMenuItem* root) {
    std::string out;
    // A std::function and not auto, because the lambda has to call itself. An item comes before
    // its children, giving "Settings1,Baud1,Options1,Extras1"; items without a name are left out
    // but still searched.
    std::function<void(TMenuItem*)> walk = [&](TMenuItem* item) {
        for (int i = 0; i < item->Count(); ++i) {
            TMenuItem* c = item->Items(i);
            if (!c->Name().empty()) out += (out.empty() ? "" : ",") + c->Name();
            walk(c);
        }
    };
    walk(root);
    return out;
}

}  // namespace

// Reuses the application and the closing checks of HotSpotTest but makes no form, since SetUp here
// does not call the base one. The form member stays empty, so ClickOn, Choose, Entry and PointAway
// can't be used in these tests; each builds its own host.
class HotSpotMenuTest : public HotSpotTest {
protected:
    void SetUp() override {
        Application->OnShowException = [this](const char* cls, std::string_view msg) {
            shown.push_back(std::string(cls) + ": " + std::string(msg));
        };
    }
};

TEST_F(HotSpotMenuTest, GroupsAndEntriesAreNamedAndPlacedByTheirRules) {
    // A name is the title's identifier with the first free number. "Port" takes Port1; names
    // ignore case, so "port" gets port2. Group names follow the same rule, and a taken Settings1
    // leads to Settings2. A title that yields no identifier, like "1-2", uses N.
    const MenuCase kCases[] = {
        {"options before settings: the groups still stand in order", {"&File", "&Help"}, {},
         {{htOptions, "&Extras"}, {htSettings, "&Baud"}}, "&File,&Settings[&Baud],&Options[&Extras],&Help",
         "Settings1,Baud1,Options1,Extras1"},
        {"no Help: the first group goes to the end", {"&File"}, {},
         {{htCalibration, "&Zero"}, {htSettings, "&Clock"}, {htOptions, "&More"}},
         "&File,&Settings[&Clock],&Calibration[&Zero],&Options[&More]",
         "Settings1,Clock1,Calibration1,Zero1,Options1,More1"},
        {"titles differing in case get two entries with the next free number", {"&Help"}, {},
         {{htSettings, "Port"}, {htSettings, "port"}}, "&Settings[Port,port],&Help", "Settings1,Port1,port2"},
        {"a taken name moves the number on", {"&Help"}, {"Settings1", "Baud1"}, {{htSettings, "&Baud"}},
         "&Settings[&Baud],&Help", "Settings2,Baud2"},
        {"an empty title makes the group but no entry", {"&Help"}, {}, {{htCalibration, ""}},
         "&Calibration,&Help", "Calibration1"},
        {"a title without letters gets a valid name", {"&Help"}, {}, {{htSettings, "1-2"}},
         "&Settings[1-2],&Help", "Settings1,N1"},
        {"the same caption in a group adds nothing", {"&Help"}, {}, {{htSettings, "&Baud"}, {htSettings, "&Baud"}},
         "&Settings[&Baud],&Help", "Settings1,Baud1"},
    };
    for (const MenuCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // The host owns everything created with its address below and frees it at the end of the
        // pass. Each case so starts with all names free again.
        TForm host(nullptr, TForm::CreateNewTag{});
        host.SetBounds(0, 0, 500, 400);
        auto* menu = new TMainMenu(&host);
        menu->SetName("MainMenu1");
        for (const char* caption : c.bar) {
            auto* item = new TMenuItem(&host);
            item->SetCaption(caption);
            menu->Items()->Add(item);
        }
        for (const char* name : c.taken) {
            // Any component can occupy a name; a timer serves because it has no looks and no place
            // in the menu. It is switched off so that it does not fire during the test.
            auto* other = new TTimer(&host);
            other->SetEnabled(false);
            other->SetName(name);
        }
        host.SetMenu(menu);
        auto* board = new TBoardImage(&host);
        board->SetBounds(10, 10, 400, 300);
        board->SetParent(&host);
        board->SetMenu(menu);
        std::vector<TBoardHighlight*> spots;
        int x = 0;
        for (const Spot& s : c.spots) {
            auto* h = new TBoardHighlight(&host);
            h->SetHighlightType(s.type);
            h->SetTitle(s.title);
            // The hot spots stand side by side at 0, 50 and 100 with gaps of 10 pixels. None
            // covers another, so all of them get painted, which the wait below depends on.
            h->SetBounds(x, 0, 40, 40);
            x += 50;
            h->SetParent(board);
            spots.push_back(h);
        }
        host.Show();
        ASSERT_TRUE(PumpUntil([&] {
            return std::all_of(spots.begin(), spots.end(), [](TBoardHighlight* h) { return h->FirstPaintDone(); });
        }));
        EXPECT_EQ(Describe(GetMenu(host.Handle())), c.menu);
        EXPECT_EQ(MadeNames(menu->Items()), c.names);
    }
}

TEST_F(HotSpotMenuTest, APanelBelongsToOneLinkedGroupAtMost) {
    TForm host(nullptr, TForm::CreateNewTag{});
    auto* board = new TBoardImage(&host);
    board->SetParent(&host);
    auto* panel = new TRadioPanel(&host);
    auto spot = [&](const char* title, THighlightType type) {
        auto* h = new TBoardHighlight(&host);
        h->SetTitle(title);
        h->SetHighlightType(type);
        h->SetParent(board);
        return h;
    };
    // Linking needs the same type and exactly the same title, including case. The second hot spot
    // is therefore linked with the first, while the third differs in case and the fourth in type.
    TBoardHighlight* a = spot("&Port", htSettings);
    TBoardHighlight* linked = spot("&Port", htSettings);
    TBoardHighlight* otherTitle = spot("&port", htSettings);
    TBoardHighlight* otherType = spot("&Port", htCalibration);
    a->SetRadioPanel(panel);
    EXPECT_EQ(a->RadioPanel(), panel);
    linked->SetRadioPanel(panel);
    EXPECT_EQ(linked->RadioPanel(), panel);
    otherTitle->SetRadioPanel(panel);
    // A refused panel leaves the property null and raises no error; an exception shown by the
    // application would fail in TearDown.
    EXPECT_EQ(otherTitle->RadioPanel(), nullptr);
    otherType->SetRadioPanel(panel);
    EXPECT_EQ(otherType->RadioPanel(), nullptr);
    // Letting go affects this hot spot alone. The linked one keeps the panel, which is what makes
    // the check after freeing it meaningful.
    a->SetRadioPanel(nullptr);
    EXPECT_EQ(a->RadioPanel(), nullptr);
    // A freed panel is let go.
    FreeObject(panel);
    EXPECT_EQ(linked->RadioPanel(), nullptr);
}

TEST_F(HotSpotMenuTest, OffTheBoardPictureAHotSpotHasNoMenuButStillShowsAndPinsItsPopup) {
    TForm host(nullptr, TForm::CreateNewTag{});
    host.SetBounds(0, 0, 500, 400);
    auto* menu = new TMainMenu(&host);
    host.SetMenu(menu);
    auto* plain = new TPanel(&host);
    plain->SetBounds(20, 20, 300, 200);
    plain->SetParent(&host);
    auto spot = [&](int left) {
        auto* h = new TBoardHighlight(&host);
        h->SetTitle("&Loose");
        h->SetBounds(left, 10, 40, 40);
        h->SetParent(plain);
        return h;
    };
    TBoardHighlight* a = spot(10);
    TBoardHighlight* b = spot(100);  // same title and type, but not on a board picture
    host.Show();
    ASSERT_TRUE(PumpUntil([&] { return a->FirstPaintDone() && b->FirstPaintDone(); }));
    EXPECT_EQ(a->HostMenu(), nullptr);
    // The host does have a menu, but only a board picture leads a hot spot to it, so nothing is
    // added.
    EXPECT_EQ(menu->Items()->Count(), 0);
    EXPECT_FALSE(a->IsLinkedWith(b));
    // Click() is called directly, because ClickOn posts to the board of the fixture's form, which
    // does not exist here. There was no hovering before, so the click both opens and pins the
    // popup.
    a->Click();
    Settle();
    TPopupForm* popup = a->Popup();
    ASSERT_TRUE(popup && popup->Visible());
    EXPECT_TRUE(a->Pinned());
    EXPECT_FALSE(b->Hovered());
    // Without a panel: the parent's left edge, 38 pixels below its bottom (or kept on the screen).
    EXPECT_EQ(popup->Left(), plain->Left());
    // No entry to step to: Previous and Next leave the window open.
    static_cast<TButton*>(popup->FindComponent("NextButton"))->Click();
    // Stepping follows the menu entries. This hot spot has none, so both buttons must do nothing
    // rather than close the window; Done does not depend on an entry and still closes it.
    static_cast<TButton*>(popup->FindComponent("PreviousButton"))->Click();
    Settle();
    EXPECT_TRUE(popup->Visible());
    static_cast<TButton*>(popup->FindComponent("DoneButton"))->Click();
    Settle();
    EXPECT_FALSE(popup->Visible());
    EXPECT_FALSE(a->Hovered());
}
