// Win32 tests of the setup assistant's component set under Wine: a test form
// read from its resource (board picture included), painted into bitmaps and
// checked pixel by pixel where the drawing is fixed; clicks through Perform
// and through real mouse messages; the JPEG decoder on the board picture, on
// an 8-bit display and on corrupt and cut pictures.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SetupCtrls.h"
#include "testsupport/Pump.h"
#include "ui/Jpeg.h"
#include "ui/testdata/ApplicationTest.h"

namespace {

// Runs the setup components on a test form read from its resource. The fixture makes a new form
// for each test; the form's handlers write what they see into log, and Render paints a control
// into a bitmap whose pixels are then compared. Events come by direct calls, through Perform, as
// messages sent to a window, or as real input that needs a message pump. The tests go from jumpers
// through clicks and radio panels to the board picture with its JPEG decoder, tour and palette.
class TSetupTestForm : public TForm {
public:
    TSetupTestForm() : TForm(nullptr) {}
    const char* ClassName() const noexcept override { return "TSetupTestForm"; }
    const TPublished* Published() const noexcept override {
        // Static, so the table is built once and the returned pointer stays valid. The quoted
        // names are what ties components and handlers in the form to these members.
        static const TPublished p = TPublished()
                                        .Field("BoardImage1", &TSetupTestForm::BoardImage1)
                                        .Field("BoardJumper", &TSetupTestForm::BoardJumper)
                                        .Field("ClockPanel", &TSetupTestForm::ClockPanel)
                                        .Field("ClockJumper", &TSetupTestForm::ClockJumper)
                                        .Field("RadioPanel1", &TSetupTestForm::RadioPanel1)
                                        .Field("Jumper1", &TSetupTestForm::Jumper1)
                                        .Field("Jumper2", &TSetupTestForm::Jumper2)
                                        .Field("Jumper3", &TSetupTestForm::Jumper3)
                                        .Field("RaisedPanel", &TSetupTestForm::RaisedPanel)
                                        .Method("JumperClick", &TSetupTestForm::JumperClick)
                                        .Method("RadioChange", &TSetupTestForm::RadioChange);
        return &p;
    }
    // Null until the form has been read; the tests use these right after SetUp without checking
    // them.
    TBoardImage* BoardImage1 = nullptr;
    TTwoJumper* BoardJumper = nullptr;
    TRadioPanel* ClockPanel = nullptr;
    TTwoJumper* ClockJumper = nullptr;
    TRadioPanel* RadioPanel1 = nullptr;
    TTwoJumper* Jumper1 = nullptr;
    TTwoJumper* Jumper2 = nullptr;
    TTwoJumper* Jumper3 = nullptr;
    TRadioPanel* RaisedPanel = nullptr;

    // What the handlers saw: "click Jumper1 closed", "change Jumper1".
    std::vector<std::string> log;
    void JumperClick(TObject* Sender) {
        // An unchecked cast, so this handler may be attached to jumpers only. Closed is read at
        // the moment of the call, so the log shows whether the jumper changed before its handler
        // ran.
        auto* j = static_cast<TTwoJumper*>(Sender);
        log.push_back("click " + j->Name() + (j->Closed() ? " closed" : " open"));
    }
    void RadioChange(TObject* Sender) {
        // SelectJumper(nullptr) passes its null on as Sender, hence the word for it.
        log.push_back("change " + (Sender ? static_cast<TComponent*>(Sender)->Name() : std::string("nil")));
    }
};

std::string ResourceBytes(const char* name) {
    HRSRC r = FindResourceA(nullptr, name, MAKEINTRESOURCEA(10));  // RT_RCDATA
    // A missing resource gives an empty string and no error, so a test that cuts or patches the
    // bytes should check the size first.
    if (!r) return {};
    HGLOBAL g = LoadResource(nullptr, r);
    // The length is passed explicitly because JPEG data contains zero bytes, which would end a C
    // string early.
    return std::string(static_cast<const char*>(LockResource(g)), SizeofResource(nullptr, r));
}

// Picture.Data of a JPEG file: class name, 32-bit length, bytes.
std::string PictureData(const std::string& jpeg, uint32_t storedLength) {
    // \x0A is the length byte of the class name, 10 characters. The escape ends there because T is
    // no hex digit.
    std::string d = "\x0ATJPEGImage";
    // Writes the length the caller claims and not jpeg.size(), so a test can make the two
    // disagree. The bytes go out in memory order, low byte first on Windows.
    d.append(reinterpret_cast<const char*>(&storedLength), 4);
    return d + jpeg;
}

// The whole control painted into a 32-bit bitmap.
std::unique_ptr<TBitmap> Render(TWinControl& c) {
    auto bmp = std::make_unique<TBitmap>();
    // The bitmap has the control's own size, so pixel coordinates equal the control's coordinates;
    // a child's pixels are found by adding its Left and Top.
    bmp->SetSize(c.Width(), c.Height());
    c.PaintTo(bmp->Canvas().Handle(), 0, 0);
    return bmp;
}

TColor At(TBitmap& b, int x, int y) { return b.Canvas().Pixel(x, y); }

constexpr TColor kPanel = 0x00C0FFC0;  // RadioPanel1's colour
// Colours are stored as 0x00BBGGRR: 0x80 is a dark red and 0xFFFF, red plus green, is yellow.
constexpr TColor kBase = 0x808080, kShunt = 0x80, kPin = 0xFFFF;

class SetupCtrlsTest : public ApplicationTest {
protected:
    static void SetUpTestSuite() {
        ApplicationTest::SetUpTestSuite();
        // Must run before the first form is made, since reading the form looks its classes up by
        // name.
        RegisterSetupClasses();
    }
    void SetUp() override {
        ApplicationTest::SetUp();
        form.reset(new TSetupTestForm());
        // Called by hand, because new runs only the constructor.
        form->AfterConstruction();
    }
    // Replaced before each test, so jumpers moved, turned or closed in one test do not show in the
    // next.
    TOwnedObject<TSetupTestForm> form;
};

// ---------------------------------------------------------------------------
// Jumpers

TEST_F(SetupCtrlsTest, JumperDefaultsAndStreamedValues) {
    // Made without owner or parent, so these are the constructor's values, untouched by a form.
    TTwoJumper j(nullptr);
    EXPECT_EQ(j.Width(), 34);
    EXPECT_EQ(j.Height(), 18);
    EXPECT_FALSE(j.Closed());
    EXPECT_EQ(j.Orientation(), otUp);
    EXPECT_EQ(j.BaseColor(), kBase);
    EXPECT_EQ(j.PinColor(), kPin);
    EXPECT_EQ(j.JumperColor(), kShunt);
    EXPECT_EQ(j.BorderStyle(), bsSingle);
    EXPECT_TRUE(j.ControlStyle() & csReplicatable);
    EXPECT_FALSE(j.SwapPending());
    EXPECT_FALSE(j.Painted());
    // These values differ from the defaults above and therefore must come from the form resource.
    EXPECT_TRUE(form->Jumper2->Closed());
    EXPECT_EQ(form->Jumper3->Orientation(), otLeft);
    EXPECT_EQ(form->Jumper3->BorderStyle(), bsNone);
}

TEST_F(SetupCtrlsTest, JumperPixelsWhereTheDrawingFixesThem) {
    // RadioPanel1 (colour kPanel) holds Jumper1 at (8, 8), 34 x 18, otUp.
    struct Point {
        int x, y;
        TColor color;
    };
    struct Case {
        const char* what;
        bool closed;
        TBorderStyle border;
        std::vector<Point> points;
    };
    // An open jumper leaves a margin, so its corner and even (1, 1) show the panel; a closed one
    // fills its rectangle to the corners. The pins at (11, 9) and (23, 9) are visible in all four
    // cases, so the shunt is drawn beneath them.
    const Case cases[] = {
        {"open, outlined", false, bsSingle,
         {{0, 0, kPanel}, {33, 17, kPanel}, {1, 1, kPanel}, {1, 9, clBlack}, {4, 9, kBase}, {17, 9, kBase},
          {11, 9, kPin}, {23, 9, kPin}, {11, 4, kBase}}},
        {"open, no outline", false, bsNone, {{0, 0, kPanel}, {1, 9, kBase}, {11, 9, kPin}}},
        {"closed, outlined", true, bsSingle,
         {{0, 0, clBlack}, {33, 17, clBlack}, {0, 9, clBlack}, {1, 1, kShunt}, {17, 9, kShunt}, {11, 9, kPin}, {23, 9, kPin}}},
        {"closed, no outline", true, bsNone, {{0, 0, kShunt}, {33, 17, kShunt}, {11, 9, kPin}}},
    };
    TTwoJumper& j = *form->Jumper1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets both properties, so the cases can share one jumper in whatever order they
        // stand.
        j.SetClosed(c.closed);
        j.SetBorderStyle(c.border);
        auto bmp = Render(*form->RadioPanel1);
        for (const Point& p : c.points)
            EXPECT_EQ(At(*bmp, j.Left() + p.x, j.Top() + p.y), p.color) << "(" << p.x << "," << p.y << ")";
    }
}

TEST_F(SetupCtrlsTest, TurnedJumpersStandAlongTheHeight) {
    // The points follow from the flat jumper by turning. (11, 9) becomes (33 - 11, 17 - 9) = (22,
    // 8) for otDown, (9, 33 - 11) = (9, 22) for otLeft and (17 - 9, 11) = (8, 11) for otRight.
    struct Case {
        TOrientationType o;
        int w, h;
        std::vector<std::pair<int, int>> pins, body, margin;
    };
    // Flat 34 x 18: pins centred at (11, 9) and (23, 9).
    const Case cases[] = {
        {otUp, 34, 18, {{11, 9}, {23, 9}}, {{17, 9}, {4, 9}}, {{0, 0}, {33, 0}, {0, 17}, {33, 17}}},
        {otDown, 34, 18, {{22, 8}, {10, 8}}, {{16, 8}, {29, 8}}, {{0, 0}, {33, 0}, {0, 17}, {33, 17}}},
        {otLeft, 18, 34, {{9, 22}, {9, 10}}, {{9, 16}, {9, 29}}, {{0, 0}, {17, 0}, {0, 33}, {17, 33}}},
        {otRight, 18, 34, {{8, 11}, {8, 23}}, {{8, 17}, {8, 4}}, {{0, 0}, {17, 0}, {0, 33}, {17, 33}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.o));
        // As a form stores it: the turned size with the turned orientation.
        TTwoJumper j(nullptr);
        // Set before the first paint, together with a size that is already turned, so the paint
        // must not exchange width and height again; the last two checks of the loop hold it to
        // that.
        j.SetOrientation(c.o);
        j.SetBounds(120, 40, c.w, c.h);
        j.SetParent(form->RadioPanel1);
        auto bmp = Render(*form->RadioPanel1);
        // The bitmap is finished, so the jumper can leave the panel before its pixels are read.
        // The next case then has the same spot to itself.
        j.SetParent(nullptr);
        for (auto [x, y] : c.pins) EXPECT_EQ(At(*bmp, j.Left() + x, j.Top() + y), kPin) << x << "," << y;
        for (auto [x, y] : c.body) EXPECT_EQ(At(*bmp, j.Left() + x, j.Top() + y), kBase) << x << "," << y;
        for (auto [x, y] : c.margin) EXPECT_EQ(At(*bmp, j.Left() + x, j.Top() + y), kPanel) << x << "," << y;
        EXPECT_EQ(j.Width(), c.w);
        EXPECT_EQ(j.Height(), c.h);
    }
}

TEST_F(SetupCtrlsTest, HalfTurnIsThePointMirrorOfTheUprightJumper) {
    TTwoJumper& j = *form->Jumper1;
    auto up = Render(*form->RadioPanel1);
    j.SetOrientation(otDown);
    auto down = Render(*form->RadioPanel1);
    // Compares all 34 x 18 = 612 pixels. The assertion ends the test at the first difference,
    // which avoids hundreds of messages about one shifted line.
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 34; ++x)
            ASSERT_EQ(At(*up, j.Left() + x, j.Top() + y), At(*down, j.Left() + 33 - x, j.Top() + 17 - y)) << x << "," << y;
}

TEST_F(SetupCtrlsTest, JumperBackgroundIsThePanelColourOnlyInARadioPanel) {
    // Inherits everything but reports another class name. The jumper judges its parent by the
    // exact name, so this parent must count as a plain panel.
    class TDerivedRadioPanel : public TRadioPanel {
    public:
        using TRadioPanel::TRadioPanel;
        const char* ClassName() const noexcept override { return "TDerivedRadioPanel"; }
    };
    TPanel plain(nullptr);
    // A strong red, so a jumper that wrongly took its parent's colour would show at once.
    plain.SetColor(0x0000C0);
    TDerivedRadioPanel derived(nullptr);
    derived.SetColor(0x0000C0);
    for (TCustomPanel* parent : std::initializer_list<TCustomPanel*>{&plain, &derived}) {
        TTwoJumper j(nullptr);
        j.SetParent(parent);
        EXPECT_EQ(j.BackgroundColor(), clBtnFace) << parent->ClassName();
        auto bmp = Render(*parent);
        // clBtnFace is a system colour number and a pixel holds a real colour, so it has to be
        // resolved before the two can be compared.
        EXPECT_EQ(At(*bmp, 0, 0), TColor(ColorToRGB(clBtnFace))) << parent->ClassName();
        j.SetParent(nullptr);
    }
    EXPECT_EQ(form->Jumper1->BackgroundColor(), kPanel);
    EXPECT_EQ(form->ClockJumper->BackgroundColor(), clWhite);
    // A new panel colour reaches a jumper that was painted before.
    TTwoJumper& j = *form->Jumper1;
    // This first painting matters: it gives the jumper a chance to keep the old colour, which the
    // painting after SetColor must not show.
    EXPECT_EQ(At(*Render(*form->RadioPanel1), j.Left(), j.Top()), kPanel);
    form->RadioPanel1->SetColor(0x00FF8000);
    EXPECT_EQ(At(*Render(*form->RadioPanel1), j.Left(), j.Top()), 0x00FF8000);
}

TEST_F(SetupCtrlsTest, OrientationGroupChangesExchangeTheSizeAtTheNextPaint) {
    struct Case {
        const char* what;
        std::vector<TOrientationType> before, after;  // set before and after the first paint
        int w, h;                                     // after the next paint
    };
    // Up and down form one group, left and right the other. Only a change of group asks for an
    // exchange, and a second one takes it back: up, right, left crosses once and ends at 18 x 34,
    // while up, left, up crosses twice and stays 34 x 18.
    const Case cases[] = {
        {"a stored turned size is kept", {otLeft}, {}, 18, 34},
        {"up to down keeps the size", {}, {otDown}, 34, 18},
        {"up to left turns the size", {}, {otLeft}, 18, 34},
        {"up to right to left turns it once", {}, {otRight, otLeft}, 18, 34},
        {"two group changes cancel", {}, {otLeft, otUp}, 34, 18},
        {"three group changes turn it", {}, {otLeft, otDown, otRight}, 18, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTwoJumper j(nullptr);
        j.SetParent(form->RadioPanel1);
        // Stands for a form file that stores the turned size along with the orientation.
        if (!c.before.empty()) j.SetBounds(0, 0, 18, 34);  // stored with a turned size
        for (auto o : c.before) j.SetOrientation(o);
        (void)Render(*form->RadioPanel1);
        EXPECT_TRUE(j.Painted());
        // Nothing may be pending after the first paint, even where the orientation was set before
        // it.
        EXPECT_FALSE(j.SwapPending());
        // The setter leaves the size alone until the next paint, so Width and Height are
        // meaningful only after the Render that follows.
        for (auto o : c.after) j.SetOrientation(o);
        (void)Render(*form->RadioPanel1);
        EXPECT_EQ(j.Width(), c.w);
        EXPECT_EQ(j.Height(), c.h);
        EXPECT_FALSE(j.SwapPending());
    }
}

// ---------------------------------------------------------------------------
// Clicks and radio panels

TEST_F(SetupCtrlsTest, ClickTogglesFirstThenTheHandlerSeesIt) {
    TTwoJumper& j = *form->ClockJumper;  // ClockPanel: RadioEnabled off
    // Perform hands the message straight to the control, so the coordinates are the jumper's own;
    // (5, 5) lies inside its 34 x 18.
    j.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    j.Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(j.Closed());
    j.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    j.Perform(WM_LBUTTONUP, 0, MAKELPARAM(40, 5));  // released outside: no click
    EXPECT_TRUE(j.Closed());
    // A direct call toggles as well, from closed to open. The log then holds two entries, which
    // proves that the release outside added none.
    j.Click();
    EXPECT_EQ(form->log, (std::vector<std::string>{"click ClockJumper closed", "click ClockJumper open"}));
}

TEST_F(SetupCtrlsTest, ClicksInARadioPanelSelectTheClickedJumper) {
    struct Case {
        const char* what;
        bool j1, j2, j3;  // before
        // A pointer to member, so the table names a jumper without fixing an object; the form
        // supplies it at the call.
        TTwoJumper* TSetupTestForm::*clicked;
        bool a1, a2, a3;  // after
        std::vector<std::string> log;
    };
    // The jumper toggles before the radio rule looks at the panel. With all open, Jumper1 is
    // closed by then, SelectJumper finds no difference and no change is logged. A closed Jumper2
    // has just been opened, so closing it again counts as a change although it ends as it began.
    const Case cases[] = {
        {"open jumper, another closed", false, true, false, &TSetupTestForm::Jumper1, true, false, false,
         {"change Jumper1", "click Jumper1 closed"}},
        {"open jumper, all open", false, false, false, &TSetupTestForm::Jumper1, true, false, false, {"click Jumper1 closed"}},
        {"closed jumper", false, true, false, &TSetupTestForm::Jumper2, false, true, false,
         {"change Jumper2", "click Jumper2 closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form->Jumper1->SetClosed(c.j1);
        form->Jumper2->SetClosed(c.j2);
        form->Jumper3->SetClosed(c.j3);
        // Drops what earlier cases logged, so each case compares its own events.
        form->log.clear();
        (form.get()->*c.clicked)->Click();
        EXPECT_EQ(form->Jumper1->Closed(), c.a1);
        EXPECT_EQ(form->Jumper2->Closed(), c.a2);
        EXPECT_EQ(form->Jumper3->Closed(), c.a3);
        EXPECT_EQ(form->log, c.log);
    }
}

TEST_F(SetupCtrlsTest, RealMouseMessagesReachTheJumperAndSkipADisabledOne) {
    form->Show();
    // The jumper has no window of its own: mouse messages go to the panel's window, which passes
    // them on by position.
    HWND panel = form->RadioPanel1->Handle();
    form->RadioPanel1->Show();
    TTwoJumper& j = *form->Jumper1;
    // In the panel's coordinates, so the jumper's place is added to the point (5, 5) within it.
    const LPARAM at = MAKELPARAM(j.Left() + 5, j.Top() + 5);
    SendMessageA(panel, WM_MOUSEMOVE, 0, at);
    SendMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(panel, WM_LBUTTONUP, 0, at);
    EXPECT_TRUE(j.Closed());
    EXPECT_FALSE(form->Jumper2->Closed());  // the radio rule ran
    // The second press and release must change neither the state nor the log, so the final list
    // still has the two entries of the first click.
    j.SetEnabled(false);
    SendMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(panel, WM_LBUTTONUP, 0, at);
    EXPECT_TRUE(j.Closed());
    EXPECT_EQ(form->log, (std::vector<std::string>{"change Jumper1", "click Jumper1 closed"}));
}

// A real double-click of the left button at the centre of the control: two
// presses and releases well inside the double-click time.
void DoubleClickOn(const TControl* c) {
    // Left and Top are relative to the parent, so its window, not the control, converts the point
    // to screen coordinates.
    POINT p{c->Left() + c->Width() / 2, c->Top() + c->Height() / 2};
    ClientToScreen(c->Parent()->WindowHandle(), &p);
    SetCursorPos(p.x, p.y);
    // Lets the messages of the cursor's move be handled before the buttons are pressed.
    Pump(150);
    // Zeroed, so the events carry no movement and the clicks land where the cursor was put.
    INPUT in[4] = {};
    const DWORD flags[4] = {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
    for (int i = 0; i < 4; ++i) {
        in[i].type = INPUT_MOUSE;
        in[i].mi.dwFlags = flags[i];
    }
    // All four events go in one call, so no other input comes between them. A failed assertion
    // leaves only this helper; the calling test runs on and then misses its clicks.
    ASSERT_EQ(SendInput(4, in, sizeof(INPUT)), 4u);
}

TEST_F(SetupCtrlsTest, ADoubleClickIsOneClickAndOneDoubleClick) {
    // A hot spot beside the jumper on the board picture (it opens its popup
    // below the picture, away from the jumpers), and a push button, which
    // keeps the system's own behaviour: two clicks.
    auto* spot = new TBoardHighlight(form.get());
    spot->SetName("Spot");
    spot->SetTitle("&Spot");
    spot->SetBounds(300, 40, 65, 65);
    spot->SetParent(form->BoardImage1);
    auto* button = new TButton(form.get());
    button->SetName("PushButton");
    button->SetBounds(600, 400, 75, 25);
    button->SetParent(form.get());
    form->RadioPanel1->Show();
    form->Show();
    // Real input reaches only what is on the screen, so the test waits until the form is visible
    // and the hot spot has painted once.
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(form->Handle()) && spot->FirstPaintDone(); }));
    // One digit per jumper, 1 for closed: "010" means that only Jumper2 is closed.
    auto jumpers = [&] {
        std::string s;
        for (TTwoJumper* j : {form->Jumper1, form->Jumper2, form->Jumper3}) s += j->Closed() ? '1' : '0';
        return s;
    };
    struct Case {
        const char* what;
        TControl* control;
        std::function<std::string()> state;
        std::string before, after;
        std::vector<std::string> log;  // the radio panel's changes
        int clicks, doubles;
    };
    // The state tells the two behaviours apart. If the second press counted as a click, the jumper
    // would be open again at the end; it must stay closed after one click and one double-click.
    // The push button has no state, so only its counts matter.
    const Case cases[] = {
        {"jumper", form->BoardJumper, [&] { return std::string(form->BoardJumper->Closed() ? "closed" : "open"); },
         "open", "closed", {}, 1, 1},
        {"jumper in a radio panel", form->Jumper1, jumpers, "010", "100", {"change Jumper1"}, 1, 1},
        {"hot spot", spot, [&] { return std::string(spot->Pinned() ? "pinned" : "loose"); }, "loose", "pinned", {}, 1, 1},
        {"push button", button, [] { return std::string(); }, "", "", {}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int clicks = 0, doubles = 0;
        // Replaces the handler from the form, so the log holds no click entries here, only the
        // radio panel's changes.
        c.control->OnClick = [&](TObject*) { ++clicks; };
        c.control->OnDblClick = [&](TObject*) { ++doubles; };
        form->log.clear();
        EXPECT_EQ(c.state(), c.before);
        DoubleClickOn(c.control);
        // Two events are due either way, one of each kind or two clicks. Waiting for the sum lets
        // a wrong mixture reach the checks below with its counts.
        EXPECT_TRUE(PumpUntil([&] { return clicks + doubles >= 2; })) << "clicks: " << clicks;
        Pump(300);  // anything more would have come by now
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(doubles, c.doubles);
        EXPECT_EQ(c.state(), c.after);
        EXPECT_EQ(form->log, c.log);
    }
}

TEST_F(SetupCtrlsTest, SelectJumperEdgeCases) {
    class TDerivedJumper : public TTwoJumper {
    public:
        using TTwoJumper::TTwoJumper;
        const char* ClassName() const noexcept override { return "TDerivedJumper"; }
    };
    TDerivedJumper derived(nullptr);
    // Closed from the start and never chosen, so it stays closed only if SelectJumper passes over
    // it in each call.
    derived.SetClosed(true);
    derived.SetParent(form->RadioPanel1);
    TRadioPanel& p = *form->RadioPanel1;

    // No jumper differs from its wanted state, so the change event must not fire.
    p.SelectJumper(form->Jumper2);  // already the only closed one
    EXPECT_TRUE(form->log.empty());
    // Null equals no child, so each jumper's wanted state is open. Jumper2 was closed, which makes
    // this a change.
    p.SelectJumper(nullptr);  // opens every jumper
    EXPECT_FALSE(form->Jumper2->Closed());
    EXPECT_EQ(form->log, (std::vector<std::string>{"change nil"}));
    form->log.clear();
    form->Jumper3->SetClosed(true);
    // The argument is no child of this panel, so it is not closed itself; it only reaches the
    // handler as Sender while Jumper3 is opened.
    p.SelectJumper(form->ClockJumper);  // a jumper of another panel
    EXPECT_FALSE(form->Jumper3->Closed());
    EXPECT_FALSE(form->ClockJumper->Closed());
    EXPECT_EQ(form->log, (std::vector<std::string>{"change ClockJumper"}));
    EXPECT_TRUE(derived.Closed());  // a derived class is not a jumper here

    TRadioPanel empty(nullptr);
    bool fired = false;
    empty.OnRadioChange = [&](TObject*) { fired = true; };
    // Without children the loop finds no change, so a handler that is set must still stay silent.
    empty.SelectJumper(nullptr);
    EXPECT_FALSE(fired);
    // The jumper is a local object and the panel belongs to the form, which lives longer, so it is
    // taken off before it goes.
    derived.SetParent(nullptr);
}

TEST_F(SetupCtrlsTest, RadioPanelDefaultsAndStreamedValues) {
    // Made in code, so it shows the constructor's values; the panels from the form follow below
    // for comparison.
    TRadioPanel made(nullptr);
    EXPECT_EQ(made.Width(), 194);
    EXPECT_EQ(made.Height(), 100);
    EXPECT_FALSE(made.Visible());
    EXPECT_EQ(made.BevelOuter(), bvNone);
    EXPECT_EQ(made.Lines().Count(), 0);
    EXPECT_EQ(made.MemoHeight(), 58);
    EXPECT_EQ(made.FinalAnchors(), kDefaultAnchors);
    EXPECT_EQ(made.Anchors(), kDefaultAnchors);
    EXPECT_TRUE(made.Caption().empty());
    EXPECT_FALSE(made.ControlStyle() & csSetCaption);
    EXPECT_FALSE(made.RadioEnabled());
    EXPECT_FALSE(made.Docked());

    // A stream that names no Visible and no BevelOuter keeps both off.
    TRadioPanel& clock = *form->ClockPanel;
    EXPECT_FALSE(clock.Visible());
    EXPECT_EQ(clock.BevelOuter(), bvNone);
    EXPECT_EQ(clock.Lines().Count(), 1);
    EXPECT_EQ(clock.MemoHeight(), 58);
    // 40 comes from the form, against the 58 of a panel that names no memo height.
    EXPECT_EQ(form->RadioPanel1->MemoHeight(), 40);
    EXPECT_EQ(form->RadioPanel1->BevelOuter(), bvNone);
    EXPECT_EQ(form->RaisedPanel->BevelOuter(), bvRaised);
    EXPECT_TRUE(form->RaisedPanel->Visible());

    // FinalAnchors reach Anchors only once the panel is docked.
    TRadioPanel& p = *form->RadioPanel1;
    // A set is a bit mask and the ak values are bit numbers, hence the shifts.
    const TAnchors all = (1u << akLeft) | (1u << akTop) | (1u << akRight) | (1u << akBottom);
    EXPECT_EQ(p.FinalAnchors(), (1u << akLeft) | (1u << akTop) | (1u << akRight));
    EXPECT_EQ(p.Anchors(), kDefaultAnchors);
    // Not docked yet: the value is stored and Anchors keep their default. The same call after
    // SetDocked reaches both.
    p.SetFinalAnchors(all);
    EXPECT_EQ(p.Anchors(), kDefaultAnchors);
    p.SetDocked(true);
    p.SetFinalAnchors(all);
    EXPECT_EQ(p.Anchors(), all);
}

// ---------------------------------------------------------------------------
// Board picture

// A windowless child that records every message Perform brings it and what
// lies beneath it when it paints.
class TProbe : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    const char* ClassName() const noexcept override { return "TProbe"; }
    std::vector<std::string> seen;
    // Outside the range of 0x00BBGGRR colours, so a probe that never painted cannot match a pixel
    // by chance.
    TColor under = -2;
    void Click() override {
        // Recorded before the inherited call, which fires OnClick; a test can thus check both the
        // order of events and the handler.
        seen.push_back("click");
        TGraphicControl::Click();
    }
    // Reads its canvas and draws nothing, so the value is what the parent painted under the
    // probe's point (1, 1).
    void Paint() override { under = m_canvas.Pixel(1, 1); }

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
        // Enter and leave are recorded with wParam, which lets a test check the argument as well
        // as the order.
        if (msg == CM_MOUSEENTER) seen.push_back("enter " + std::to_string(wp));
        if (msg == CM_MOUSELEAVE) seen.push_back("leave " + std::to_string(wp));
        return TGraphicControl::WndProc(msg, wp, lp);
    }
};

TEST_F(SetupCtrlsTest, BoardPictureDecodesFullSizeInTrueColour) {
    TBoardImage& b = *form->BoardImage1;
    // The cast gives null for another graphic class, so it also proves that the stream chose the
    // JPEG reader.
    auto* jpeg = dynamic_cast<TJPEGImage*>(b.Picture().Graphic());
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->Width(), 600);
    EXPECT_EQ(jpeg->Height(), 264);
    EXPECT_EQ(jpeg->Bitmap()->PixelFormat(), pf24bit);
    EXPECT_EQ(jpeg->Palette(), nullptr);
    // Aspect is height divided by width.
    EXPECT_DOUBLE_EQ(b.Aspect(), 264.0 / 600.0);
    // Stretched over a control of the picture's size: drawn one to one.
    auto bmp = Render(b);
    // Two opposite corners, the middle and a point in each half; a scaled or shifted drawing would
    // miss some of them.
    for (auto [x, y] : {std::pair{0, 0}, {300, 132}, {599, 263}, {50, 100}, {500, 100}})
        EXPECT_EQ(At(*bmp, x, y), jpeg->Bitmap()->Canvas().Pixel(x, y)) << x << "," << y;
}

TEST_F(SetupCtrlsTest, APictureDrawnAgainAndAgainShowsEveryPixelAndWhatWasDrawnIntoIt) {
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(ResourceBytes("BOARDJPEG"), 32);
    TBitmap out;
    out.SetSize(600, 264);
    auto drawnEqualsDecoded = [&] {
        out.Canvas().Draw(0, 0, jpeg);
        TBitmap& decoded = *jpeg.Bitmap();
        for (int y = 0; y < 264; ++y) {
            // The decoded rows have 3 bytes per pixel and the target's 4, so column x starts at 3
            // * x in one and at 4 * x in the other. The fourth byte carries no colour and is not
            // compared.
            const unsigned char* a = decoded.ScanLine(y);
            const unsigned char* b = out.ScanLine(y);
            for (int x = 0; x < 600; ++x)
                if (a[3 * x] != b[4 * x] || a[3 * x + 1] != b[4 * x + 1] || a[3 * x + 2] != b[4 * x + 2])
                    return ::testing::AssertionFailure() << "pixel " << x << "," << y;
        }
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(drawnEqualsDecoded());
    EXPECT_TRUE(drawnEqualsDecoded());  // the second draw, from what the first one kept
    // Changes the decoded bitmap after it has been drawn twice. Whatever the picture keeps for
    // faster drawing must notice this, or the old pixel would come back.
    jpeg.Bitmap()->Canvas().SetPixel(10, 20, clRed);
    EXPECT_TRUE(drawnEqualsDecoded());
    EXPECT_EQ(out.Canvas().Pixel(10, 20), clRed);
    // Stretched to half size: each pixel is one of the four it stands for.
    out.Canvas().FillRect(RECT{0, 0, 600, 264});
    out.Canvas().StretchDraw(RECT{0, 0, 300, 132}, jpeg);
    // (299, 131) stands for columns 598 and 599 and rows 262 and 263, the last ones of the
    // picture, so it checks the far edge of the scaling.
    for (auto [x, y] : {std::pair{5, 10}, {150, 66}, {299, 131}}) {
        std::vector<TColor> four;
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) four.push_back(jpeg.Bitmap()->Canvas().Pixel(2 * x + dx, 2 * y + dy));
        EXPECT_NE(std::find(four.begin(), four.end(), out.Canvas().Pixel(x, y)), four.end()) << x << "," << y;
    }
}

TEST_F(SetupCtrlsTest, BoardPictureOnAnEightBitDisplayGetsAPalette) {
    TJPEGImage jpeg;
    // The second argument is the display's colour depth. 8 makes the decoder reduce the colours
    // and build a palette.
    jpeg.LoadFromBytes(ResourceBytes("BOARDJPEG"), 8);
    EXPECT_EQ(jpeg.Width(), 600);
    EXPECT_EQ(jpeg.Height(), 264);
    ASSERT_EQ(jpeg.Bitmap()->PixelFormat(), pf8bit);
    ASSERT_NE(jpeg.Palette(), nullptr);
    // Asked for zero entries without a buffer, GetPaletteEntries returns the number of entries in
    // the palette.
    const UINT colors = GetPaletteEntries(jpeg.Palette(), 0, 0, nullptr);
    EXPECT_GT(colors, 16u);
    EXPECT_LE(colors, 236u);
    EXPECT_TRUE(jpeg.PaletteModified());
    // Every pixel is an index into the palette.
    for (int y = 0; y < 264; y += 11)
        for (int x = 0; x < 600; x += 7) ASSERT_LT(jpeg.Bitmap()->ScanLine(y)[x], colors);
    // The quantized picture stays close to the true-colour one.
    TJPEGImage full;
    // The same bytes at 24 bits serve as the reference for the reduced picture.
    full.LoadFromBytes(ResourceBytes("BOARDJPEG"), 24);
    int distant = 0;
    for (int y = 0; y < 264; y += 8)
        for (int x = 0; x < 600; x += 8) {
            COLORREF a = jpeg.Bitmap()->Canvas().Pixel(x, y), b = full.Bitmap()->Canvas().Pixel(x, y);
            // Sums the differences of the three channels, so the result runs from 0 to 765; a
            // sample counts as distant above 96.
            int d = std::abs(int(GetRValue(a)) - GetRValue(b)) + std::abs(int(GetGValue(a)) - GetGValue(b)) +
                    std::abs(int(GetBValue(a)) - GetBValue(b));
            if (d > 96) ++distant;
        }
    // Steps of 8 give 75 columns and 33 rows, 2475 samples; 2475 / 20 = 123 is the limit.
    EXPECT_LT(distant, 75 * 33 / 20);  // under 5 % of the samples
}

TEST_F(SetupCtrlsTest, CorruptAndCutPicturesAreGraphicErrors) {
    const std::string jpeg = ResourceBytes("BOARDJPEG");
    // Guards the substr calls and patches below: a missing resource would give an empty string.
    ASSERT_GT(jpeg.size(), 1000u);
    std::string noMarker = jpeg;
    // A JPEG file starts with the bytes FF D8, so changing the first one is enough to make it no
    // JPEG.
    noMarker[0] = 'X';
    std::string badFrame = jpeg;
    // Zero the frame header's height and width (SOF2, a progressive frame).
    size_t sof = badFrame.find("\xFF\xC2");
    ASSERT_NE(sof, std::string::npos);
    // The two marker bytes are followed by a two-byte length and one byte of precision, so height
    // and width start at offset 5 and take 4 bytes.
    std::memset(&badFrame[sof + 5], 0, 4);
    // The frame claims 12000 x 12000 pixels: more than the decoder allows itself.
    std::string hugeFrame = jpeg;
    // JPEG stores numbers high byte first: 2E E0 is 0x2EE0 = 12000, once for the height and once
    // for the width.
    std::memcpy(&hugeFrame[sof + 5], "\x2E\xE0\x2E\xE0", 4);
    struct Case {
        const char* what;
        std::string data;
        const char* message;  // part of the message
    };
    // The first two cases make the stored length disagree with the bytes in either direction; the
    // cut JPEG has an agreeing length, so there the decoder itself must object. Strings with zero
    // bytes, or with a length cut short, carry an explicit count: 13 is the length byte, 10
    // letters and 2 of the 4 length bytes.
    const Case cases[] = {
        {"stored length beyond the bytes", PictureData(jpeg.substr(0, 5000), uint32_t(jpeg.size())), "truncated"},
        {"bytes beyond the stored length", PictureData(jpeg, uint32_t(jpeg.size() - 10)), "longer"},
        {"no length", std::string("\x0ATJPEGImage\x01\x02", 13), "truncated"},
        {"cut JPEG, length agreeing", PictureData(jpeg.substr(0, jpeg.size() / 2), uint32_t(jpeg.size() / 2)), "Premature end"},
        {"not a JPEG file", PictureData(noMarker, uint32_t(noMarker.size())), "Not a JPEG file"},
        {"empty frame", PictureData(badFrame, uint32_t(badFrame.size())), "Empty JPEG image"},
        {"a frame of gigapixels", PictureData(hugeFrame, uint32_t(hugeFrame.size())), "Backing store not supported"},
        {"unknown class", std::string("\x05TIcon\0\0\0\0", 10), "Unknown picture format TIcon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new picture for each case, so the last check shows that a failed load leaves no
        // graphic behind.
        TPicture picture;
        try {
            picture.LoadFromData(c.data);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidGraphic& e) {
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
        }
        EXPECT_EQ(picture.Graphic(), nullptr);
    }
}

TEST_F(SetupCtrlsTest, ACorruptPictureInAFormIsAReadErrorNotACrash) {
    const std::string jpeg = ResourceBytes("BOARDJPEG");
    std::string hex;
    char buf[3];
    // unsigned char keeps bytes from 128 up positive, so %02X writes exactly two digits and they
    // fit into buf with the closing zero. The length of 4000 agrees with the cut data, which leads
    // to the decoder's error and not to the length check's.
    for (unsigned char ch : PictureData(jpeg.substr(0, 4000), 4000)) {
        std::snprintf(buf, sizeof buf, "%02X", ch);
        hex += buf;
    }
    TForm f(nullptr);
    // The same form text a resource would hold, with the binary property as hex digits in braces.
    std::string text = "object F: TForm\n object B: TBoardImage\n  Picture.Data = {" + hex + "}\n end\nend\n";
    try {
        ReadComponentText(&f, text, "TEST");
        ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
        EXPECT_NE(e.Message().find("Premature end"), std::string::npos) << e.Message();
        // The message must name the property as well as the decoder's complaint, so that a bad
        // form can be traced.
        EXPECT_NE(e.Message().find("Picture.Data"), std::string::npos) << e.Message();
    }
}

TEST_F(SetupCtrlsTest, PictureIsDrawnIntoPictureRect) {
    TBoardImage b(nullptr);
    b.SetParent(form.get());
    // Centring and automatic size are turned off, since they would move the control or shrink it
    // to the 10 x 8 picture.
    b.SetCenterOnForm(false);
    b.SetAutoSize(false);
    b.SetBounds(0, 0, 50, 40);
    auto red = std::make_unique<TBitmap>();
    red->SetSize(10, 8);
    red->Canvas().SetBrushColor(0x0000FF);
    red->Canvas().FillRect(RECT{0, 0, 10, 8});
    TPicture p;
    p.SetGraphic(std::move(red));
    b.SetPicture(p);
    EXPECT_NE(b.Picture().Graphic(), p.Graphic());  // a copy
    struct Case {
        bool stretch, center;
        RECT rect;
    };
    // Centred: (50 - 10) / 2 = 20 and (40 - 8) / 2 = 16. With stretch on, the picture fills the
    // control and centring has no effect.
    const Case cases[] = {{false, false, {0, 0, 10, 8}}, {false, true, {20, 16, 30, 24}}, {true, true, {0, 0, 50, 40}}};
    for (const Case& c : cases) {
        b.SetStretch(c.stretch);
        b.SetCenter(c.center);
        RECT r = b.PictureRect();
        EXPECT_TRUE(EqualRect(&r, &c.rect)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        auto bmp = Render(b);
        EXPECT_EQ(At(*bmp, c.rect.left, c.rect.top), 0x0000FF);
        EXPECT_EQ(At(*bmp, c.rect.right - 1, c.rect.bottom - 1), 0x0000FF);
        // Only the centred picture leaves room at its left, where the control's own colour must
        // show.
        if (c.rect.left > 0) {
            EXPECT_EQ(At(*bmp, c.rect.left - 1, c.rect.top), TColor(ColorToRGB(b.Color())));
        }
        // Opaque exactly when the picture covers the control.
        EXPECT_EQ((b.ControlStyle() & csOpaque) != 0, c.stretch);
    }
    b.SetParent(nullptr);
}

TEST_F(SetupCtrlsTest, AutoSizeFollowsThePictureAndAnEmptyOneChangesNothing) {
    TBoardImage b(nullptr);
    EXPECT_EQ(b.Width(), 105);
    EXPECT_EQ(b.Height(), 105);
    EXPECT_TRUE(b.AutoSize());
    EXPECT_TRUE(b.Scale());
    EXPECT_TRUE(b.CenterOnForm());
    EXPECT_DOUBLE_EQ(b.Aspect(), 1.0);
    // An empty picture has no size to follow, so width and aspect keep their defaults.
    b.SetPicture(TPicture());
    EXPECT_EQ(b.Width(), 105);
    EXPECT_DOUBLE_EQ(b.Aspect(), 1.0);
    EXPECT_FALSE(b.ControlStyle() & csOpaque);
    b.SetPicture(TPicture());
    TPicture p;
    // The stored length has to equal the number of bytes exactly; a larger or smaller one is an
    // error.
    p.LoadFromData(PictureData(ResourceBytes("BOARDJPEG"), uint32_t(ResourceBytes("BOARDJPEG").size())));
    b.SetPicture(p);
    EXPECT_EQ(b.Width(), 600);
    EXPECT_EQ(b.Height(), 264);
    EXPECT_TRUE(b.ControlStyle() & csOpaque);  // the picture covers it
    int w = 1, h = 1;
    b.SetAlign(alTop);
    // With alTop the width belongs to the alignment, so w comes back as it went in and only the
    // height follows the picture.
    EXPECT_TRUE(b.CanAutoSize(w, h));
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 264);
}

TEST_F(SetupCtrlsTest, FirstPaintRecordsThePlaceThenCentresOnTheParentsOuterSize) {
    struct Case {
        int parentWidth, parentHeight, left, top;
    };
    // Left is (831 - 600) / 2 = 115 and top (645 - 264) / 2 = 190. The last case fixes the
    // rounding: -101 / 2 gives -50 and -63 / 2 gives -31, toward zero, and a picture larger than
    // its parent may start at a negative place.
    const Case cases[] = {{831, 645, 115, 190}, {500, 300, -50, 18}, {499, 201, -50, -31}};
    for (const Case& c : cases) {
        TForm parent(nullptr);
        parent.SetBounds(0, 0, c.parentWidth, c.parentHeight);
        TBoardImage b(nullptr);
        b.SetAutoSize(false);
        b.SetBounds(166, 130, 600, 264);
        b.SetParent(&parent);
        b.Paint();
        EXPECT_TRUE(b.PositionSaved());
        EXPECT_EQ(b.OrigLeft(), 166);
        EXPECT_EQ(b.OrigTop(), 130);
        EXPECT_EQ(b.Left(), c.left);
        EXPECT_EQ(b.Top(), c.top);
        // Moves the control away after its first paint. The next paint centres it again but keeps
        // the recorded place, on which the popup placement relies.
        b.SetBounds(3, 4, 600, 264);
        b.Paint();
        EXPECT_EQ(b.OrigLeft(), 166);  // never again
        EXPECT_EQ(b.Left(), c.left);
        b.SetParent(nullptr);
    }
}

TEST_F(SetupCtrlsTest, StartTourEntersClicksAndLeavesTheFirstHotSpot) {
    TBoardImage& b = *form->BoardImage1;
    // Both references are read from the form.
    EXPECT_EQ(b.First(), form->BoardJumper);
    ASSERT_NE(b.Menu(), nullptr);
    EXPECT_EQ(b.Menu()->Name(), "MainMenu1");
    b.SetFirst(nullptr);
    EXPECT_EQ(b.Perform(WM_STARTTOUR, 0, 0), 0);  // no First: nothing
    // Takes the place of the first hot spot and records what the tour sends to it.
    TProbe probe(nullptr);
    probe.SetParent(&b);
    int clicks = 0;
    probe.OnClick = [&](TObject*) { ++clicks; };
    b.SetFirst(&probe);
    b.Perform(WM_STARTTOUR, 0, 0);
    // The order matters: the hot spot is entered, then clicked, then left, as if the mouse had
    // done it.
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"enter 0", "click", "leave 0"}));
    EXPECT_EQ(clicks, 1);
    // Through the window as well, as the Help window's Start button sends it.
    probe.seen.clear();
    SendMessageA(b.Handle(), WM_STARTTOUR, 0, 0);
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"enter 0", "click", "leave 0"}));
    // The board picture outlives the probe, so its reference is cleared before the local object
    // goes.
    b.SetFirst(nullptr);
    probe.SetParent(nullptr);
}

TEST_F(SetupCtrlsTest, BringToFrontAndSendToBackReorderWindowlessSiblings) {
    TPanel parent(nullptr);
    TProbe a(nullptr), b(nullptr), c(nullptr);
    for (TProbe* p : {&a, &b, &c}) p->SetParent(&parent);
    auto order = [&] {
        std::string s;
        // Lists the children in the parent's order, from the back to the front: BringToFront moves
        // one to the end and SendToBack to the start.
        for (int i = 0; i < parent.ControlCount(); ++i) s += parent.Controls(i) == &a ? 'a' : parent.Controls(i) == &b ? 'b' : 'c';
        return s;
    };
    a.BringToFront();
    EXPECT_EQ(order(), "bca");
    c.SendToBack();
    EXPECT_EQ(order(), "cba");
    c.BringToFront();
    EXPECT_EQ(order(), "bac");
    // The topmost gets the mouse.
    for (TProbe* p : {&a, &b, &c}) p->SetBounds(0, 0, 10, 10);
    // All three cover the same area and the order is "bac", so the last one, c, must be found.
    EXPECT_EQ(parent.ControlAtPos(POINT{5, 5}), &c);
    for (TProbe* p : {&a, &b, &c}) p->SetParent(nullptr);
}

TEST_F(SetupCtrlsTest, DoubleBufferedPaintLetsAChildReadThePictureBeneathIt) {
    TBoardImage& b = *form->BoardImage1;
    EXPECT_TRUE(b.DoubleBuffered());
    TProbe probe(nullptr);
    probe.SetBounds(200, 50, 20, 20);  // over the big chip's frame
    probe.SetParent(&b);
    form->Show();
    // RDW_UPDATENOW paints before the call returns, so the probe has its pixel by the next line
    // without a message pump.
    RedrawWindow(b.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    auto* jpeg = static_cast<TJPEGImage*>(b.Picture().Graphic());
    // The probe stands at (200, 50) and reads its own (1, 1), which is (201, 51) of the picture;
    // this holds because the picture is drawn one to one.
    EXPECT_EQ(probe.under, jpeg->Bitmap()->Canvas().Pixel(201, 51));
    probe.SetParent(nullptr);
}

TEST_F(SetupCtrlsTest, FormRealisesThePaletteOfItsPicture) {
    form->Show();
    EXPECT_EQ(SendMessageA(form->Handle(), WM_QUERYNEWPALETTE, 0, 0), FALSE);  // true colour: none
    auto jpeg = std::make_unique<TJPEGImage>();
    // Decoded for 8 bits, so this picture brings a palette, which the form must now find through
    // its child control.
    jpeg->LoadFromBytes(ResourceBytes("BOARDJPEG"), 8);
    TPicture p;
    p.SetGraphic(std::move(jpeg));
    form->BoardImage1->SetPicture(p);
    EXPECT_NE(form->BoardImage1->GetPalette(), nullptr);
    EXPECT_EQ(form->FindPalette(), form->BoardImage1->GetPalette());
    EXPECT_EQ(SendMessageA(form->Handle(), WM_QUERYNEWPALETTE, 0, 0), TRUE);
    // wParam names the window that changed the palette. The desktop's handle makes it a change by
    // another window, the case in which a form has to respond.
    EXPECT_EQ(SendMessageA(form->Handle(), WM_PALETTECHANGED, WPARAM(GetDesktopWindow()), 0), 0);
}

}  // namespace
