// The hidden utility window: messages reach the bound method, its answers are
// the results, exceptions go to the error box, and nothing arrives after it.
#include "ui/UtilityWindow.h"

#include <gtest/gtest.h>

#include <vector>

#include "rtl/Exception.h"
#include "ui/testdata/ApplicationTest.h"

namespace {

class UtilityWindowTest : public ApplicationTest {};

struct Receiver {
    std::vector<UINT> seen;
    // The handle comes by pointer because the callback is built before its window exists; it is
    // read anew at each call.
    LRESULT Method(HWND* h, UINT msg, WPARAM wp, LPARAM lp) {
        seen.push_back(msg);
        if (msg == WM_USER + 1) return LRESULT(wp + lp);
        if (msg == WM_USER + 2) throw EOutOfResources("Not enough timers available");
        // The bound method must pass on what it does not handle, since the window adds no default
        // answer after it.
        return DefWindowProcA(*h, msg, wp, lp);
    }
};

TEST_F(UtilityWindowTest, MessagesReachTheMethodAndItsResultIsTheAnswer) {
    Receiver r;
    HWND h = nullptr;
    TUtilityWindow w([&](UINT m, WPARAM wp, LPARAM lp) { return r.Method(&h, m, wp, lp); });
    h = w.Handle();
    ASSERT_TRUE(IsWindow(h));
    EXPECT_FALSE(IsWindowVisible(h));
    EXPECT_EQ(SendMessageA(h, WM_USER + 1, 40, 2), 42);
    // Unhandled messages get the default answer through the method.
    EXPECT_EQ(SendMessageA(h, WM_GETTEXTLENGTH, 0, 0), 0);
    // Only the last entry is checked, so messages that came earlier do not matter.
    EXPECT_EQ(r.seen.back(), UINT(WM_GETTEXTLENGTH));
}

TEST_F(UtilityWindowTest, TimersArriveAsMessages) {
    int ticks = 0;
    HWND h = nullptr;
    TUtilityWindow w([&](UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_TIMER) {
            ++ticks;
            // Stopping the timer on its first tick keeps the count at exactly 1.
            KillTimer(h, 1);
            return 0;
        }
        return DefWindowProcA(h, m, wp, lp);
    });
    h = w.Handle();
    ASSERT_NE(SetTimer(h, 1, 10, nullptr), 0u);
    // The wait is limited to 5 seconds, and the unsigned subtraction stays right if the tick count
    // wraps.
    const DWORD start = GetTickCount();
    while (ticks == 0 && GetTickCount() - start < 5000) Application->HandleMessage();
    EXPECT_EQ(ticks, 1);
}

TEST_F(UtilityWindowTest, AnExceptionGoesToTheErrorBoxAndCountsAsHandled) {
    Receiver r;
    HWND h = nullptr;
    TUtilityWindow w([&](UINT m, WPARAM wp, LPARAM lp) { return r.Method(&h, m, wp, lp); });
    h = w.Handle();
    // The throw must not come out of SendMessageA: the sender sees 0 and the fixture's list gets
    // one entry.
    EXPECT_EQ(SendMessageA(h, WM_USER + 2, 0, 0), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "EOutOfResources: Not enough timers available");
    // The window goes on answering.
    EXPECT_EQ(SendMessageA(h, WM_USER + 1, 1, 1), 2);
}

TEST_F(UtilityWindowTest, NothingReachesTheMethodOnceTheWindowGoes) {
    Receiver r;
    // The handle and the receiver live outside the block so that both can be examined after the
    // window's destructor has run.
    HWND h = nullptr;
    {
        TUtilityWindow w([&](UINT m, WPARAM wp, LPARAM lp) { return r.Method(&h, m, wp, lp); });
        h = w.Handle();
        // Drops what arrived so far, so any entry left afterwards would have come during
        // destruction, when a window normally gets WM_DESTROY and WM_NCDESTROY.
        r.seen.clear();
    }
    EXPECT_TRUE(r.seen.empty());
    EXPECT_FALSE(IsWindow(h));
}

}  // namespace
