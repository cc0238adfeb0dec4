// Win32 tests of the pointer and the mouse over our controls, run under Wine
// with the real pointer moved a few pixels a step and real button presses:
// windows and their parents told when the pointer enters and leaves them,
// caption and frame included; the timer that looks for the pointer while it
// is over a window of the program; the double-click rule of windowless
// controls; a mouse capture lost to a box or another window; handlers that
// free their own window or control while the mouse is being dispatched.
#include <windows.h>

#include <gtest/gtest.h>

#include "ui/testdata/ApplicationTest.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "testsupport/Pump.h"
#include "ui/CheckLst.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"
#include "ui/GraphicControl.h"
#include "ui/StdCtrls.h"

namespace {

class PointerTest : public ApplicationTest {};

// A window that records the pointer notifications it sees, its children's too.
template <class Base>
class TRecording : public Base {
public:
    using Base::Base;
    std::vector<std::string> seen;
protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == CM_MOUSEENTER || msg == CM_MOUSELEAVE) {
            auto* c = reinterpret_cast<TControl*>(lp);
            seen.push_back(std::string(msg == CM_MOUSEENTER ? "enter:" : "leave:") + (c ? c->Name() : "?"));
        }
        return Base::WndProc(msg, wp, lp);
    }
};

using TRecordingPanel = TRecording<TPanel>;

class TRecordingForm : public TRecording<TForm> {
public:
    TRecordingForm() : TRecording<TForm>(nullptr, CreateNewTag{}) {}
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

TEST_F(PointerTest, ThePointerEnteringAndLeavingWindowsIsToldToThemAndTheirParents) {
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

TEST_F(PointerTest, AMoveHandledAfterThePointerHasGoneStillEndsInALeave) {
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

TEST_F(PointerTest, ALateMoveOfAnotherWindowDoesNotEndTheLeaveOfTheWindowUnderThePointer) {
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

TEST_F(PointerTest, TheCaptionAndFrameAreTheWindowsAndLeavingAcrossThemIsALeave) {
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

// Presses or lets go of mouse buttons where the pointer is, as the mouse does.
void Buttons(std::initializer_list<DWORD> flags) {
    std::vector<INPUT> in;
    for (DWORD f : flags) {
        INPUT i{};
        i.type = INPUT_MOUSE;
        i.mi.dwFlags = f;
        in.push_back(i);
    }
    ASSERT_EQ(SendInput(UINT(in.size()), in.data(), sizeof(INPUT)), UINT(in.size()));
}

void ClickHere() { Buttons({MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}); }

// Walks the pointer onto the middle of a windowless control and waits until
// its parent has shown that the pointer rests there.
void RestOn(TWinControl* parent, TControl* c) {
    WalkPointer(ScreenPoint(parent, c->Left() + c->Width() / 2, c->Top() + c->Height() / 2));
    ASSERT_TRUE(PumpUntil([&] { return parent->MouseControl() == c; })) << "the pointer never rested on " << c->Name();
}

// Shows a form with the given screen bounds and waits until it is on the screen.
void ShowAt(TForm& form, int left, int top, int width, int height) {
    form.SetBounds(left, top, width, height);
    form.Show();
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(form.Handle()); }));
}

TGraphicControl* AddSpot(TWinControl* parent, const char* name, int left, int top, int width, int height) {
    auto* spot = new TGraphicControl(parent);
    spot->SetName(name);
    spot->SetBounds(left, top, width, height);
    spot->SetParent(parent);
    return spot;
}

// Dispatches this thread's messages for about ms milliseconds and counts the
// ticks of thread timers (WM_TIMER without a window): the pointer's timer is
// the only one in these tests.
int ThreadTimerTicks(DWORD ms) {
    int ticks = 0;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_TIMER && !m.hwnd) ++ticks;
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        Sleep(5);
    }
    return ticks;
}

TEST_F(PointerTest, ThePointerTimerRunsWhileThePointerIsOverAWindowOfTheProgramAndStopsOffThemAll) {
    // Two windows side by side: from one to the other the pointer stays over
    // the program.
    TRecordingForm pair[2];
    TRecordingForm &first = pair[0], &second = pair[1];
    for (int i = 0; i < 2; ++i) {
        pair[i].SetName(i ? "Second" : "First");
        pair[i].SetBounds(80 + 220 * i, 80, 220, 160);
        pair[i].Show();
    }
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(first.Handle()) && IsWindowVisible(second.Handle()); }));
    const POINT outside{5, GetSystemMetrics(SM_CYSCREEN) - 5};
    SetCursorPos(outside.x, outside.y);
    Pump(200);
    EXPECT_EQ(ThreadTimerTicks(300), 0) << "ticking before the pointer came";
    WalkPointer(ScreenPoint(&first, 110, 60));
    ASSERT_TRUE(PumpUntil([&] { return !first.seen.empty(); })) << "no enter on the first window";
    EXPECT_GE(ThreadTimerTicks(400), 4);
    WalkPointer(ScreenPoint(&second, 110, 60));
    ASSERT_TRUE(PumpUntil([&] { return !second.seen.empty(); })) << "no enter on the second window";
    EXPECT_GE(ThreadTimerTicks(400), 4);
    WalkPointer(outside);
    ASSERT_TRUE(PumpUntil([&] { return second.seen.back() == "leave:Second"; })) << "the leave went unheard";
    Pump(100);  // a tick already queued
    EXPECT_EQ(ThreadTimerTicks(400), 0) << "still ticking with the pointer off every window";
    EXPECT_EQ(first.seen, (std::vector<std::string>{"enter:First", "leave:First"}));
}

TEST_F(PointerTest, WithCsDoubleClicksADoubleClickIsOneClickThenDblClickAndWithoutItTwoClicks) {
    TForm form(nullptr, TForm::CreateNewTag{});
    ShowAt(form, 120, 100, 320, 220);
    TGraphicControl* spot = AddSpot(&form, "Spot", 60, 50, 120, 80);
    RestOn(&form, spot);
    struct Case {
        const char* what;
        TControlStyle style;
        int clicks, doubles;
    };
    const Case cases[] = {
        {"with csDoubleClicks", csSetCaption | csDoubleClicks, 1, 1},
        {"without", csSetCaption, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int clicks = 0, doubles = 0;
        spot->SetControlStyle(c.style);
        spot->OnClick = [&](TObject*) { ++clicks; };
        spot->OnDblClick = [&](TObject*) { ++doubles; };
        Buttons({MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
        EXPECT_TRUE(PumpUntil([&] { return clicks + doubles >= 2; })) << "clicks: " << clicks;
        Pump(GetDoubleClickTime() + 100);  // anything more would have come; the next press starts afresh
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(doubles, c.doubles);
    }
}

// This thread's message box, answered as a person would: the button pressed
// before it came up is let go while it is up, then OK is pressed.
bool g_buttonLetGo = false;

BOOL CALLBACK FindBox(HWND h, LPARAM found) {
    char cls[16] = {};
    GetClassNameA(h, cls, sizeof cls);
    if (lstrcmpA(cls, "#32770") != 0 || !IsWindowVisible(h)) return TRUE;
    *reinterpret_cast<HWND*>(found) = h;
    return FALSE;
}

void CALLBACK AnswerBox(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindBox, LPARAM(&box));
    if (!box) return;
    if (!g_buttonLetGo) {
        g_buttonLetGo = true;
        Buttons({MOUSEEVENTF_LEFTUP});
    } else {
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
}

TEST_F(PointerTest, AMouseCaptureLostWhileTheButtonIsDownIsForgottenAndTheNextClickGoesWhereItLands) {
    Application->OnShowException = nullptr;  // the real error box, as the user meets it
    TForm form(nullptr, TForm::CreateNewTag{});
    form.SetBounds(120, 100, 380, 220);
    TGraphicControl* pressed = AddSpot(&form, "Pressed", 30, 50, 100, 80);
    TGraphicControl* beside = AddSpot(&form, "Beside", 210, 50, 100, 80);
    // A window that takes the capture for a press, as one that drags
    // something would, and lets go of it at the release.
    TForm other(nullptr, TForm::CreateNewTag{});
    other.SetBounds(560, 100, 160, 120);
    other.OnMouseUp = [](TObject*, TMouseButton, unsigned, int, int) { ReleaseCapture(); };
    other.Show();
    form.Show();
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == form.Handle(); }));
    struct Case {
        const char* what;
        std::function<void()> onMouseDown;
    };
    const Case cases[] = {
        {"shows a box", [] { Application->MessageBox("Shown while the button is down", "Box", MB_OK); }},
        {"throws", [] { throw Exception("Thrown while the button is down"); }},
        {"lets another window take the capture", [&] { SetCapture(other.Handle()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int downs = 0, besideClicks = 0;
        pressed->OnMouseDown = [&](TObject*, TMouseButton, unsigned, int, int) {
            if (++downs == 1) c.onMouseDown();
        };
        beside->OnClick = [&](TObject*) { ++besideClicks; };
        RestOn(&form, pressed);
        g_buttonLetGo = false;
        const UINT_PTR answer = SetTimer(nullptr, 0, 50, AnswerBox);
        Buttons({MOUSEEVENTF_LEFTDOWN});
        EXPECT_TRUE(PumpUntil([&] { return downs == 1; }));
        if (!g_buttonLetGo) Buttons({MOUSEEVENTF_LEFTUP});
        Pump(200);
        KillTimer(nullptr, answer);
        ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == form.Handle(); }));
        RestOn(&form, beside);
        ClickHere();
        EXPECT_TRUE(PumpUntil([&] { return besideClicks == 1; }, 2000)) << "the click on the sibling was lost";
        Pump(GetDoubleClickTime() + 100);
        EXPECT_EQ(downs, 1) << "the press on the sibling went to the control that had the capture";
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

// Controls whose memory is kept when they are freed, filled with a pattern:
// a write to a freed one shows when the pattern is checked, and a call
// through one fails at once instead of landing in whatever took its place.
// (There is no address sanitizer under Wine.)
struct TFreedBlock {
    unsigned char* at;
    size_t size;
};
constexpr unsigned char kFreedFill = 0x5A;
std::vector<TFreedBlock> g_freed;

template <class Base>
class TKeptWhenFreed : public Base {
public:
    using Base::Base;
    // Not inlined: the compiler would pair the global new inside with this delete.
    [[gnu::noinline]] static void* operator new(size_t size) { return ::operator new(size); }
    static void operator delete(void* p, size_t size) {
        std::memset(p, kFreedFill, size);
        g_freed.push_back({static_cast<unsigned char*>(p), size});
    }
};

using TKeptSpot = TKeptWhenFreed<TGraphicControl>;
using TKeptPanel = TKeptWhenFreed<TRecordingPanel>;

// Whether every control freed so far still holds only the pattern; gives
// their memory back.
bool NothingTouchedTheFreed() {
    bool untouched = true;
    for (const TFreedBlock& b : g_freed) {
        untouched = untouched && std::all_of(b.at, b.at + b.size, [](unsigned char x) { return x == kFreedFill; });
        ::operator delete(b.at);
    }
    g_freed.clear();
    return untouched;
}

// A borderless popup that frees itself, its controls with it, when the
// pointer leaves it or one of them, where a careful program would hide it.
class TFreedOnLeave : public TKeptWhenFreed<TForm> {
public:
    TFreedOnLeave() : TKeptWhenFreed<TForm>(nullptr, CreateNewTag{}) {}

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == CM_MOUSELEAVE) {
            FreeObject(this);
            return 0;
        }
        return TKeptWhenFreed<TForm>::WndProc(msg, wp, lp);
    }
};

TEST_F(PointerTest, ALeaveHandlerMayFreeItsPopupAndNothingTouchesItAfterwards) {
    TForm main(nullptr, TForm::CreateNewTag{});
    ShowAt(main, 100, 100, 520, 340);
    TGraphicControl* mark = AddSpot(&main, "Mark", 20, 200, 80, 60);
    struct Route {
        const char* what;
        bool toSibling;  // else off the popup's edge, onto the window beneath
    };
    const Route routes[] = {{"to the control beside it", true}, {"off the popup's edge", false}};
    for (const Route& r : routes) {
        SCOPED_TRACE(r.what);
        WalkPointer(ScreenPoint(&main, 30, 30));
        // Two controls side by side, the first on the popup's left edge.
        auto* popup = new TFreedOnLeave;
        popup->SetBorderStyle(bsNone);
        popup->SetBounds(250, 200, 240, 100);
        auto* first = new TKeptSpot(popup);
        first->SetName("First");
        first->SetBounds(0, 0, 120, 100);
        first->SetParent(popup);
        auto* second = new TKeptSpot(popup);
        second->SetName("Second");
        second->SetBounds(120, 0, 120, 100);
        second->SetParent(popup);
        popup->Show();
        ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(popup->Handle()); }));
        RestOn(popup, first);
        const TComponent::TAlive alive(*popup);
        WalkPointer(r.toSibling ? ScreenPoint(popup, 180, 50) : ScreenPoint(popup, -20, 50));
        EXPECT_TRUE(PumpUntil([&] { return !alive; })) << "the popup was never left";
        // The program goes on, and the pointer is followed as before.
        RestOn(&main, mark);
        EXPECT_TRUE(NothingTouchedTheFreed());
    }
}

TEST_F(PointerTest, AMouseHandlerMayFreeItsControlAndNothingTouchesItAfterwards) {
    TForm form(nullptr, TForm::CreateNewTag{});
    ShowAt(form, 120, 100, 420, 220);
    TGraphicControl* beside = AddSpot(&form, "Beside", 240, 50, 120, 80);
    // Each case arms one handler of a fresh control to free the control.
    enum Kind { kPanel, kSpot, kCheckList };  // a window, a windowless control, a predefined list
    struct Case {
        const char* what;
        Kind kind;
        void (*arm)(TControl* c);
        bool doubleClick;
    };
    const Case cases[] = {
        {"a window's OnClick", kPanel, [](TControl* c) { c->OnClick = FreeObject; }, false},
        {"a windowless control's OnMouseDown, which holds the capture", kSpot,
         [](TControl* c) { c->OnMouseDown = [](TObject* s, TMouseButton, unsigned, int, int) { FreeObject(s); }; },
         false},
        {"a windowless control's OnMouseUp", kSpot,
         [](TControl* c) { c->OnMouseUp = [](TObject* s, TMouseButton, unsigned, int, int) { FreeObject(s); }; },
         false},
        {"a windowless control's OnDblClick", kSpot, [](TControl* c) { c->OnDblClick = FreeObject; }, true},
        {"a check list's OnClick, a row's box pressed", kCheckList, [](TControl* c) { c->OnClick = FreeObject; },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TControl* victim = nullptr;
        switch (c.kind) {
        case kPanel: victim = new TKeptPanel(&form); break;
        case kSpot: victim = new TKeptSpot(&form); break;
        case kCheckList: {
            auto* list = new TKeptWhenFreed<TCheckListBox>(&form);
            list->Items().Add("First");
            list->Items().Add("Second");
            victim = list;
            break;
        }
        }
        c.arm(victim);
        victim->SetName("Victim");
        victim->SetBounds(40, 50, 120, 80);
        victim->SetParent(&form);
        const TComponent::TAlive alive(*victim);
        if (auto* panel = dynamic_cast<TRecordingPanel*>(victim)) {
            WalkPointer(ScreenPoint(panel, 60, 40));
            ASSERT_TRUE(PumpUntil([&] { return !panel->seen.empty() && panel->seen.back() == "enter:Victim"; }));
        } else if (auto* list = dynamic_cast<TCheckListBox*>(victim)) {
            // The second row's box: pressing it selects the row and ticks it.
            const int row = SendMessageA(list->Handle(), LB_GETITEMHEIGHT, 0, 0);
            WalkPointer(ScreenPoint(list, TCheckListBox::kCheckColumn / 2, row + row / 2));
            Pump(100);
        } else {
            RestOn(&form, victim);
        }
        if (c.doubleClick)
            Buttons({MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
        else
            ClickHere();
        EXPECT_TRUE(PumpUntil([&] { return !alive; })) << "the handler never ran";
        Pump(GetDoubleClickTime() + 100);
        // The program goes on: the next click lands on the sibling.
        int besideClicks = 0;
        beside->OnClick = [&](TObject*) { ++besideClicks; };
        RestOn(&form, beside);
        ClickHere();
        EXPECT_TRUE(PumpUntil([&] { return besideClicks == 1; }, 2000)) << "the click on the sibling was lost";
        Pump(GetDoubleClickTime() + 100);
        EXPECT_TRUE(NothingTouchedTheFreed());
    }
}

}  // namespace
