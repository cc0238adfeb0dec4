// Win32 tests of forms and controls, run under Wine: forms read from this
// program's own form resources (testdata/), alignment and anchors, the client
// size and size constraints of a real window, the windowless label, button
// clicks and exceptions thrown by handlers, and the inspection message.
#include <windows.h>

#include <gtest/gtest.h>

#include "ui/testdata/ApplicationTest.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "rtl/Exception.h"
#include "testsupport/Pump.h"
#include "ui/ComCtrls.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"
#include "ui/InspectProtocol.h"
#include "ui/StdCtrls.h"

namespace {

// One form class for every test resource: it answers the class name the
// resource is stored under, and offers the same two handlers to all of them.
class TTestForm : public TForm {
public:
    explicit TTestForm(const char* className) : TForm(nullptr), m_className(className) {}
    const char* ClassName() const noexcept override { return m_className; }
    const TPublished* Published() const noexcept override {
        static const TPublished p = TPublished()
                                        .Field("GoButton", &TTestForm::GoButton)
                                        .Method("ButtonClick", &TTestForm::ButtonClick)
                                        .Method("ThrowClick", &TTestForm::ThrowClick);
        return &p;
    }

    TButton* GoButton = nullptr;
    int clicks = 0;
    void ButtonClick(TObject*) { ++clicks; }
    void ThrowClick(TObject*) { throw EInvalidOperation("Cannot change the path now"); }

private:
    const char* m_className;
};

TOwnedObject<TTestForm> LoadForm(const char* className) {
    TOwnedObject<TTestForm> form(new TTestForm(className));
    form->AfterConstruction();
    return form;
}

template <class T>
T* Child(TComponent* form, const char* name) {
    T* c = dynamic_cast<T*>(form->FindComponent(name));
    if (!c) ADD_FAILURE() << "no " << name << " of the expected class";
    return c;
}

std::string Bounds(const TControl* c) {
    std::ostringstream s;
    s << c->Left() << "," << c->Top() << " " << c->Width() << "x" << c->Height();
    return s.str();
}

std::string Bounds(int l, int t, int w, int h) {
    std::ostringstream s;
    s << l << "," << t << " " << w << "x" << h;
    return s.str();
}

SIZE ClientSize(HWND h) {
    RECT r;
    GetClientRect(h, &r);
    return {r.right - r.left, r.bottom - r.top};
}

RECT WindowRect(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return r;
}

// Resizes the form's window from outside, as a person or another program
// would, and lets the form catch up.
void ResizeWindow(TCustomForm* form, int width, int height) {
    RECT r = WindowRect(form->Handle());
    SetWindowPos(form->Handle(), nullptr, r.left, r.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    Application->ProcessMessages();
}

using UiTest = ApplicationTest;

// ---------------------------------------------------------------------------
// Reading and layout

TEST_F(UiTest, AFormIsReadFromTheResourceNamedAfterItsClass) {
    auto form = LoadForm("TStackForm");
    EXPECT_EQ(form->Name(), "StackForm");
    EXPECT_EQ(form->Caption(), "Stack");
    EXPECT_EQ(form->ComponentCount(), 6);
    ASSERT_NE(form->GoButton, nullptr);
    EXPECT_EQ(form->GoButton, form->FindComponent("GoButton"));
    auto* goPanel = Child<TPanel>(form.get(), "GoPanel");
    EXPECT_EQ(form->GoButton->Parent(), goPanel);
    EXPECT_EQ(goPanel->Parent(), form.get());
    EXPECT_EQ(form->GoButton->Caption(), "Go");
}

TEST_F(UiTest, AFormWithoutAResourceIsALoadErrorNotACrash) {
    EXPECT_THROW(LoadForm("TNoSuchForm"), Exception);
}

TEST_F(UiTest, AlignedControlsStackTopThenBottomAndClientTakesTheRest) {
    auto form = LoadForm("TAlignForm");
    form->HandleNeeded();
    ASSERT_EQ(ClientSize(form->Handle()).cx, 300);
    ASSERT_EQ(ClientSize(form->Handle()).cy, 200);
    struct Case {
        const char* name;
        int l, t, w, h;           // at 300 x 200
        int l2, t2, w2, h2;       // after the window grows by 60 x 40
    } cases[] = {
        {"First", 0, 0, 300, 30, 0, 0, 360, 30},
        {"Second", 0, 30, 300, 20, 0, 30, 360, 20},
        {"Foot", 0, 160, 300, 40, 0, 200, 360, 40},
        {"Middle", 0, 50, 300, 110, 0, 50, 360, 150},
    };
    for (const Case& k : cases) {
        auto* c = Child<TControl>(form.get(), k.name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(Bounds(c), Bounds(k.l, k.t, k.w, k.h)) << k.name;
    }
    RECT r = WindowRect(form->Handle());
    ResizeWindow(form.get(), r.right - r.left + 60, r.bottom - r.top + 40);
    ASSERT_EQ(ClientSize(form->Handle()).cx, 360);
    for (const Case& k : cases) {
        auto* c = Child<TControl>(form.get(), k.name);
        EXPECT_EQ(Bounds(c), Bounds(k.l2, k.t2, k.w2, k.h2)) << k.name << " after resize";
        // The real window agrees with the object.
        auto* w = dynamic_cast<TWinControl*>(c);
        RECT wr = WindowRect(w->Handle());
        MapWindowPoints(nullptr, form->Handle(), reinterpret_cast<POINT*>(&wr), 2);
        EXPECT_EQ(Bounds(wr.left, wr.top, wr.right - wr.left, wr.bottom - wr.top), Bounds(k.l2, k.t2, k.w2, k.h2))
            << k.name << " window";
    }
}

TEST_F(UiTest, TopAndBottomPanelsKeepTheirGapAsTheFormGrowsTaller) {
    auto form = LoadForm("TStackForm");
    form->HandleNeeded();
    auto* head = Child<TControl>(form.get(), "HeadLabel");
    auto* path = Child<TControl>(form.get(), "PathPanel");
    auto* go = Child<TControl>(form.get(), "GoPanel");
    EXPECT_EQ(Bounds(head), Bounds(0, 0, 392, 57));
    EXPECT_EQ(Bounds(path), Bounds(0, 57, 392, 25));
    EXPECT_EQ(Bounds(go), Bounds(0, 90, 392, 25));
    EXPECT_EQ(go->Top() - (path->Top() + path->Height()), 8);
    RECT r = WindowRect(form->Handle());
    ResizeWindow(form.get(), r.right - r.left, r.bottom - r.top + 30);
    EXPECT_EQ(Bounds(path), Bounds(0, 57, 392, 25));
    EXPECT_EQ(Bounds(go), Bounds(0, 120, 392, 25));
}

TEST_F(UiTest, AnchorsDecideHowAControlFollowsItsParentsRightEdge) {
    auto form = LoadForm("TStackForm");
    form->HandleNeeded();
    struct Case {
        const char* name;
        const char* rule;
        int l, t, w, h;      // as read
        int l2, t2, w2, h2;  // after the form grows 100 wider and 30 taller
    } cases[] = {
        // [akTop, akRight, akBottom]: keeps its distance to the right edge.
        {"ChangeButton", "akRight follows the right edge", 316, 1, 75, 23, 416, 1, 75, 23},
        // [akLeft, akTop, akRight]: stretches.
        {"PathButton", "akLeft+akRight stretches", 1, 1, 310, 23, 1, 1, 410, 23},
        // [akBottom] alone: stays centred left to right.
        {"GoButton", "akBottom alone keeps the centre", 159, 0, 75, 25, 209, 0, 75, 25},
    };
    for (const Case& k : cases) {
        auto* c = Child<TControl>(form.get(), k.name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(Bounds(c), Bounds(k.l, k.t, k.w, k.h)) << k.rule;
    }
    RECT r = WindowRect(form->Handle());
    ResizeWindow(form.get(), r.right - r.left + 100, r.bottom - r.top + 30);
    ASSERT_EQ(ClientSize(form->Handle()).cx, 492);
    for (const Case& k : cases) {
        auto* c = Child<TWinControl>(form.get(), k.name);
        EXPECT_EQ(Bounds(c), Bounds(k.l2, k.t2, k.w2, k.h2)) << k.rule;
        RECT wr = WindowRect(c->Handle());
        MapWindowPoints(nullptr, c->Parent()->Handle(), reinterpret_cast<POINT*>(&wr), 2);
        EXPECT_EQ(Bounds(wr.left, wr.top, wr.right - wr.left, wr.bottom - wr.top), Bounds(k.l2, k.t2, k.w2, k.h2))
            << k.rule << " (window)";
    }
    // Back to the original size: everything returns to where it was read.
    ResizeWindow(form.get(), r.right - r.left, r.bottom - r.top);
    for (const Case& k : cases)
        EXPECT_EQ(Bounds(Child<TControl>(form.get(), k.name)), Bounds(k.l, k.t, k.w, k.h)) << k.rule << " back";
}

TEST_F(UiTest, ClientSizeFromTheFormIsTheRealClientAreaWhateverTheBorder) {
    for (const char* cls : {"TClientSizeableForm", "TClientDialogForm", "TClientToolForm", "TClientLateStyleForm"}) {
        auto form = LoadForm(cls);
        form->Show();
        Application->ProcessMessages();
        SIZE s = ClientSize(form->Handle());
        EXPECT_EQ(s.cx, 250) << cls;
        EXPECT_EQ(s.cy, 115) << cls;
        EXPECT_EQ(form->ClientWidth(), 250) << cls;
        EXPECT_EQ(form->ClientHeight(), 115) << cls;
        // The object's outer size is the real window's.
        RECT r = WindowRect(form->Handle());
        EXPECT_EQ(form->Height(), r.bottom - r.top) << cls;
        // Set again once the window exists.
        form->SetClientHeight(150);
        form->SetClientWidth(200);
        s = ClientSize(form->Handle());
        EXPECT_EQ(s.cx, 200) << cls << " at run time";
        EXPECT_EQ(s.cy, 150) << cls << " at run time";
    }
}

TEST_F(UiTest, HeightConstraintsHoldAgainstAnyResizeButTheWidthMayChange) {
    auto form = LoadForm("TConstrainedForm");
    form->Show();
    Application->ProcessMessages();
    HWND h = form->Handle();
    RECT r0 = WindowRect(h);
    ASSERT_EQ(r0.bottom - r0.top, 150);
    struct Case {
        const char* how;
        int width, height;
    } cases[] = {{"SetWindowPos taller", 400, 300}, {"SetWindowPos shorter", 250, 80},
                 {"MoveWindow taller", 420, 500}, {"MoveWindow shorter", 330, 20},
                 {"SetBounds taller", 380, 260}};
    for (const Case& k : cases) {
        std::string how = k.how;
        if (how.rfind("SetWindowPos", 0) == 0)
            SetWindowPos(h, nullptr, r0.left, r0.top, k.width, k.height, SWP_NOZORDER | SWP_NOACTIVATE);
        else if (how.rfind("MoveWindow", 0) == 0)
            MoveWindow(h, r0.left, r0.top, k.width, k.height, TRUE);
        else
            form->SetBounds(r0.left, r0.top, k.width, k.height);
        Application->ProcessMessages();
        RECT r = WindowRect(h);
        EXPECT_EQ(r.bottom - r.top, 150) << k.how;
        EXPECT_EQ(r.right - r.left, k.width) << k.how;
        EXPECT_EQ(form->Height(), 150) << k.how;
        EXPECT_EQ(form->Width(), k.width) << k.how;
    }
}

// ---------------------------------------------------------------------------
// The windowless label

BOOL CALLBACK CountChild(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

TEST_F(UiTest, DefaultPositionIsWhereWindowsPutsTheWindowAndSizeIsKept) {
    TOwnedObject<TForm> form(new TForm(nullptr, TCustomForm::CreateNewTag{}));
    form->SetBounds(-7000, -7000, 300, 200);
    form->SetPosition(poDefaultPosOnly);
    form->Show();
    const RECT r = WindowRect(form->Handle());
    EXPECT_EQ(Bounds(form.get()), Bounds(r.left, r.top, 300, 200));
    EXPECT_GT(r.left, -7000) << "the stored position was not used";
}

TEST_F(UiTest, AMaximizedFormShowsMaximizedAndKnowsItsSize) {
    TOwnedObject<TForm> form(new TForm(nullptr, TCustomForm::CreateNewTag{}));
    form->SetWindowState(wsMaximized);
    form->Show();
    Application->ProcessMessages();
    EXPECT_TRUE(IsZoomed(form->Handle()));
    const RECT r = WindowRect(form->Handle());
    EXPECT_EQ(Bounds(form.get()), Bounds(r.left, r.top, r.right - r.left, r.bottom - r.top));
    EXPECT_GT(form->Width(), 320);
}

TEST_F(UiTest, ALabelHasNoWindowButPaintsItsCaptionOnTheParent) {
    auto form = LoadForm("TStackForm");
    auto* label = Child<TLabel>(form.get(), "HeadLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->IsWindowed());
    EXPECT_EQ(dynamic_cast<TWinControl*>(static_cast<TControl*>(label)), nullptr);
    form->Show();
    Application->ProcessMessages();
    // Windows: two panels and three buttons; none for the label.
    int windows = 0;
    EnumChildWindows(form->Handle(), CountChild, LPARAM(&windows));
    EXPECT_EQ(windows, 5);

    HWND h = form->Handle();
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HDC dc = GetDC(h);
    ASSERT_NE(dc, nullptr);
    COLORREF background = GetPixel(dc, 2, 84);  // in the 8-pixel gap
    EXPECT_EQ(background, ColorToRGB(clBtnFace));
    auto differing = [&](int left, int top, int right, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (GetPixel(dc, x, y) != background) ++n;
        return n;
    };
    int inLabel = differing(0, 0, 392, 57);
    int leftMargin = differing(0, 0, 40, 57);  // centred text leaves the sides empty
    int gap = differing(0, 82, 392, 90);       // nothing is drawn between the panels
    ReleaseDC(h, dc);
    EXPECT_GT(inLabel, 50) << "the caption should leave ink inside the label";
    EXPECT_EQ(leftMargin, 0);
    EXPECT_EQ(gap, 0);
}

// A control hidden when its form's window is made has no window, nor have
// the controls on it, until it is shown; then it comes shown, in its place
// in the tab order (the order of the sibling windows).
TEST_F(UiTest, AHiddenControlGetsItsWindowsWhenFirstShownInItsTabPlace) {
    TOwnedObject<TForm> form(new TForm(nullptr, TCustomForm::CreateNewTag{}));
    auto make = [&](TWinControl* c, TWinControl* parent, int tabOrder) {
        c->SetParent(parent);
        c->SetTabOrder(tabOrder);
        return c;
    };
    TWinControl* first = make(new TEdit(form.get()), form.get(), 0);
    auto* panel = new TPanel(form.get());
    panel->SetVisible(false);
    make(panel, form.get(), 1);
    TWinControl* inner = make(new TEdit(form.get()), panel, 0);
    TWinControl* last = make(new TEdit(form.get()), form.get(), 2);
    form->Show();
    Application->ProcessMessages();
    EXPECT_TRUE(first->HandleAllocated());
    EXPECT_TRUE(last->HandleAllocated());
    EXPECT_FALSE(panel->HandleAllocated());
    EXPECT_FALSE(inner->HandleAllocated());

    panel->SetVisible(true);
    ASSERT_TRUE(panel->HandleAllocated());
    ASSERT_TRUE(inner->HandleAllocated());
    EXPECT_TRUE(IsWindowVisible(panel->WindowHandle()));
    EXPECT_TRUE(IsWindowVisible(inner->WindowHandle()));
    EXPECT_EQ(GetParent(inner->WindowHandle()), panel->WindowHandle());
    EXPECT_EQ(GetWindow(form->WindowHandle(), GW_CHILD), first->WindowHandle());
    EXPECT_EQ(GetWindow(first->WindowHandle(), GW_HWNDNEXT), panel->WindowHandle());
    EXPECT_EQ(GetWindow(panel->WindowHandle(), GW_HWNDNEXT), last->WindowHandle());

    // Hidden again, it keeps its window.
    panel->SetVisible(false);
    EXPECT_TRUE(panel->HandleAllocated());
    EXPECT_FALSE(IsWindowVisible(panel->WindowHandle()));
}

// Sibling windows stack the way tab walks them: those tab stops at or steps
// into (a panel) in TabOrder on top; beneath them the ones tab never sees, a
// later-made one above an earlier one, so a status bar cannot cover buttons
// set over its edge. Each case makes its controls, in order, on a shown form.
struct StackCase {
    const char* what;
    std::vector<std::pair<char, int>> made;  // kind and TabOrder (-1: none), named A, B, ... in order
    int untabbed;                            // the control whose TabStop goes off afterwards, or -1
    const char* stack;                       // the windows, top first
    const char* tab;                         // tab's round from the first stop
};

TEST_F(UiTest, SiblingWindowsStackAsTabWalksThemAndTheRestLieBeneath) {
    // e: edit, b: button, n: button that is no tab stop, s: status bar,
    // g: progress bar, P: panel holding an edit.
    const StackCase kCases[] = {
        {"a status bar made first lies beneath the buttons made after it", {{'s', 0}, {'b', 1}, {'b', 2}}, -1, "BCA", "BC"},
        {"tab stops stack by TabOrder, not in the order made", {{'e', 2}, {'e', 0}, {'e', 1}}, -1, "BCA", "BCA"},
        {"windows tab never sees stack later-made on top, whatever their TabOrder",
         {{'s', 1}, {'g', 0}, {'e', 2}}, -1, "CBA", "C"},
        {"a panel keeps its tab place; a status bar made after it lies beneath", {{'e', 0}, {'P', 1}, {'s', 2}, {'e', 3}},
         -1, "ABDC", "ABD"},
        {"a button that is no tab stop lies beneath", {{'b', 0}, {'n', 1}, {'b', 2}}, -1, "ACB", "AC"},
        {"controls without a TabOrder follow those with one, in the order made", {{'e', -1}, {'e', 0}, {'s', -1}, {'e', -1}},
         -1, "BADC", "BAD"},
        {"a control whose tab stop goes off moves beneath", {{'b', 0}, {'b', 1}, {'b', 2}}, 1, "ACB", "AC"},
    };
    for (const StackCase& k : kCases) {
        SCOPED_TRACE(k.what);
        TOwnedObject<TForm> form(new TForm(nullptr, TCustomForm::CreateNewTag{}));
        form->Show();
        std::vector<TWinControl*> made;
        for (auto [kind, tabOrder] : k.made) {
            TWinControl* c = nullptr;
            switch (kind) {
                case 'e': c = new TEdit(form.get()); break;
                case 'b': c = new TButton(form.get()); break;
                case 'n': c = new TButton(form.get()); c->SetTabStop(false); break;
                case 's': c = new TStatusBar(form.get()); break;
                case 'g': c = new TProgressBar(form.get()); break;
                case 'P': c = new TPanel(form.get()); (new TEdit(form.get()))->SetParent(c); break;
            }
            c->SetParent(form.get());
            if (tabOrder >= 0) c->SetTabOrder(tabOrder);
            made.push_back(c);
        }
        if (k.untabbed >= 0) made[size_t(k.untabbed)]->SetTabStop(false);
        // The letter of the form's child that is, or holds, the window.
        auto name = [&](HWND h) {
            while (h && GetParent(h) != form->WindowHandle()) h = GetParent(h);
            for (size_t i = 0; i < made.size(); ++i)
                if (made[i]->WindowHandle() == h) return std::string(1, char('A' + i));
            return std::string("?");
        };
        std::string stack;
        for (HWND h = GetWindow(form->WindowHandle(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) stack += name(h);
        EXPECT_EQ(stack, k.stack);
        std::string tab;
        HWND first = GetNextDlgTabItem(form->WindowHandle(), nullptr, FALSE);
        HWND h = first;
        do {
            tab += name(h);
            h = GetNextDlgTabItem(form->WindowHandle(), h, FALSE);
        } while (h && h != first && tab.size() <= made.size());
        EXPECT_EQ(tab, k.tab);
    }
}

// Asking a control for its handle before its form has a window makes the
// form's window and that control's once; a hidden control asked for its
// handle gets a hidden window.
TEST_F(UiTest, AskingForAHandleMakesEachWindowOnce) {
    TOwnedObject<TForm> form(new TForm(nullptr, TCustomForm::CreateNewTag{}));
    auto* shown = new TEdit(form.get());
    shown->SetParent(form.get());
    auto* hidden = new TEdit(form.get());
    hidden->SetVisible(false);
    hidden->SetParent(form.get());
    const HWND h = shown->Handle();
    ASSERT_TRUE(form->HandleAllocated());
    EXPECT_EQ(GetParent(h), form->WindowHandle());
    int windows = 0;
    EnumChildWindows(form->WindowHandle(), CountChild, LPARAM(&windows));
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(shown->Handle(), h);

    const HWND asked = hidden->Handle();
    EXPECT_FALSE(IsWindowVisible(asked));
    windows = 0;
    EnumChildWindows(form->WindowHandle(), CountChild, LPARAM(&windows));
    EXPECT_EQ(windows, 2);
}

// A hidden control asked for its handle gets its window in its tab place
// among its siblings' windows, whether its form's window was made before or
// by the same call.
TEST_F(UiTest, AHiddenControlAskedForItsHandleGetsItsWindowInItsTabPlace) {
    for (const bool formMadeFirst : {true, false}) {
        SCOPED_TRACE(formMadeFirst ? "the form's window made before" : "the form's window made by the call");
        TOwnedObject<TForm> form(new TForm(nullptr, TCustomForm::CreateNewTag{}));
        std::vector<TWinControl*> edits;
        for (int i = 0; i < 3; ++i) {
            auto* e = new TEdit(form.get());
            if (i == 1) e->SetVisible(false);
            e->SetParent(form.get());
            e->SetTabOrder(i);
            edits.push_back(e);
        }
        if (formMadeFirst) (void)form->Handle();
        const HWND asked = edits[1]->Handle();
        EXPECT_FALSE(IsWindowVisible(asked));
        EXPECT_EQ(GetWindow(form->WindowHandle(), GW_CHILD), edits[0]->WindowHandle());
        EXPECT_EQ(GetWindow(edits[0]->WindowHandle(), GW_HWNDNEXT), asked);
        EXPECT_EQ(GetWindow(asked, GW_HWNDNEXT), edits[2]->WindowHandle());
    }
}

// ---------------------------------------------------------------------------
// Buttons and handler exceptions

TEST_F(UiTest, ClickingAButtonRunsItsOnClick) {
    auto form = LoadForm("TStackForm");
    form->Show();
    Application->ProcessMessages();
    SendMessageA(form->GoButton->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(form->clicks, 1);
    SendMessageA(form->GoButton->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(form->clicks, 2);
    EXPECT_TRUE(shown.empty());
}

TEST_F(UiTest, AnExceptionFromAHandlerReachesTheErrorBoxAndTheProgramGoesOn) {
    auto form = LoadForm("TStackForm");
    form->Show();
    Application->ProcessMessages();
    auto* change = Child<TButton>(form.get(), "ChangeButton");
    SendMessageA(change->Handle(), BM_CLICK, 0, 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "EInvalidOperation: Cannot change the path now");
    // Still alive: the form answers, another button works, the loop runs.
    EXPECT_TRUE(IsWindow(form->Handle()));
    SendMessageA(form->GoButton->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(form->clicks, 1);
    PostMessageA(change->Handle(), BM_CLICK, 0, 0);
    Application->ProcessMessages();
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(UiTest, EAbortFromAHandlerIsSilent) {
    auto form = LoadForm("TStackForm");
    form->HandleNeeded();
    form->GoButton->OnClick = [](TObject*) { throw EAbort("quiet"); };
    SendMessageA(form->GoButton->Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(shown.empty());
}

// Set when the probe a handler captured is destroyed. Globals, not captures,
// so that reading them stays sound after the handler's captures are gone.
bool g_probeGone = false;
bool g_goneWhileRunning = true;
struct GoneProbe {
    ~GoneProbe() { g_probeGone = true; }
};

TEST_F(UiTest, AClickHandlerThatReplacesItselfRunsToItsEnd) {
    auto form = LoadForm("TStackForm");
    form->HandleNeeded();
    g_probeGone = false;
    std::string second;
    auto probe = std::make_shared<GoneProbe>();
    form->GoButton->OnClick = [probe, &second](TObject* sender) {
        static_cast<TButton*>(sender)->OnClick = [&second](TObject*) { second = "second handler"; };
        g_goneWhileRunning = g_probeGone;
    };
    probe.reset();
    SendMessageA(form->GoButton->Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(g_goneWhileRunning) << "the running handler was destroyed under itself";
    EXPECT_TRUE(g_probeGone) << "the replaced handler should be gone once it returned";
    SendMessageA(form->GoButton->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(second, "second handler");
    EXPECT_TRUE(shown.empty());
}

// A windowless control whose painting fails.
class TFailingPaint : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    int paints = 0;
    HDC paintedOn = nullptr;
    void PaintOn(HDC dc) override {
        paintedOn = dc;
        TGraphicControl::PaintOn(dc);
    }
    void Paint() override {
        ++paints;
        throw EInvalidOperation("Cannot draw the gauge");
    }
};

TEST_F(UiTest, APaintThatThrowsShowsItsErrorOnceAndGivesThePaintDcBack) {
    auto form = LoadForm("TStackForm");
    auto* gauge = new TFailingPaint(form.get());
    gauge->SetBounds(10, 83, 50, 6);  // in the gap between the panels
    gauge->SetParent(form.get());
    form->Show();
    // Pumped by hand and bounded: a region left invalid would bring WM_PAINT
    // back at every turn.
    DispatchWaiting(200);
    EXPECT_EQ(gauge->paints, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "EInvalidOperation: Cannot draw the gauge");
    EXPECT_FALSE(GetUpdateRect(form->Handle(), nullptr, FALSE));
    // The DC BeginPaint lent is given back: it belongs to no window now.
    ASSERT_NE(gauge->paintedOn, nullptr);
    EXPECT_EQ(WindowFromDC(gauge->paintedOn), nullptr) << "the paint DC was never given back";
    EXPECT_EQ(gauge->Canvas().Handle(), nullptr) << "the canvas still holds the DC it gave back";
}

// ---------------------------------------------------------------------------
// The inspection message

std::string g_received;
HWND g_receivedFrom = nullptr;

LRESULT CALLBACK ReceiverProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COPYDATA) {
        auto* cds = reinterpret_cast<COPYDATASTRUCT*>(lp);
        if (cds->dwData == kInspectCopyDataTag) {
            g_received.assign(static_cast<const char*>(cds->lpData), cds->cbData);
            g_receivedFrom = HWND(wp);
        }
        return TRUE;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == sep) {
            out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

TEST_F(UiTest, TheInspectionMessageAnswersWithTheWholeTreeLabelIncluded) {
    auto form = LoadForm("TStackForm");
    form->Show();
    Application->ProcessMessages();
    WNDCLASSA wc{};
    wc.lpfnWndProc = ReceiverProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "UiTestReceiver";
    RegisterClassA(&wc);
    HWND receiver = CreateWindowExA(0, "UiTestReceiver", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(receiver, nullptr);
    UINT msg = RegisterWindowMessageA(kInspectMessageName);
    g_received.clear();
    LRESULT answer = SendMessageA(form->Handle(), msg, WPARAM(receiver), 0);
    EXPECT_EQ(answer, kInspectAnswered);
    EXPECT_EQ(g_receivedFrom, form->Handle());
    std::string first = g_received;
    // Asking again gives the same answer: inspecting changes nothing.
    SendMessageA(form->Handle(), msg, WPARAM(receiver), 0);
    EXPECT_EQ(g_received, first);
    DestroyWindow(receiver);

    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.back(), '\n');
    std::vector<std::string> lines = Split(first.substr(0, first.size() - 1), '\n');
    char formHwnd[16];
    std::snprintf(formHwnd, sizeof formHwnd, "%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(form->Handle())));
    char goHwnd[16];
    std::snprintf(goHwnd, sizeof goHwnd, "%lx",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(form->GoButton->Handle())));
    // depth name class caption visible enabled checked left top width height hwnd
    const std::vector<std::vector<std::string>> expected = {
        {"0", "StackForm", "TStackForm", "Stack", "1", "1", "-"},
        {"1", "HeadLabel", "TLabel", "Line one\\r\\nLine two", "1", "1", "-", "0", "0", "392", "57", "0"},
        {"1", "PathPanel", "TPanel", "", "1", "1", "-", "0", "57", "392", "25"},
        {"2", "PathButton", "TButton", "Path", "1", "1", "-", "1", "1", "310", "23"},
        {"2", "ChangeButton", "TButton", "&Change...", "1", "1", "-", "316", "1", "75", "23"},
        {"1", "GoPanel", "TPanel", "", "1", "1", "-", "0", "90", "392", "25"},
        {"2", "GoButton", "TButton", "Go", "1", "1", "-", "159", "0", "75", "25", goHwnd},
    };
    ASSERT_EQ(lines.size(), expected.size()) << first;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> fields = Split(lines[i], '\t');
        ASSERT_GE(fields.size(), 12u) << lines[i];
        for (size_t f = 0; f < expected[i].size(); ++f)
            EXPECT_EQ(fields[f], expected[i][f]) << "line " << i << " field " << f << ": " << lines[i];
        if (i == 0) {
            RECT r = WindowRect(form->Handle());
            EXPECT_EQ(fields[7], std::to_string(r.left)) << lines[i];
            EXPECT_EQ(fields[8], std::to_string(r.top)) << lines[i];
            EXPECT_EQ(fields[11], formHwnd) << lines[i];
        } else if (i != 1) {
            EXPECT_NE(fields[11], "0") << "a windowed control shows its handle: " << lines[i];
        }
    }
}

}  // namespace
