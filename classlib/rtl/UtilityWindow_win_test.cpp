// The hidden utility window: messages reach the bound method, its answers are
// the results, exceptions go to the handler the application installs, and
// nothing arrives after it.
#include "rtl/UtilityWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "rtl/Exception.h"
#include "testsupport/Pump.h"

namespace {

// Drives real utility windows by sent messages and a timer, and checks what comes back. Receiver
// logs each message and answers by number: WM_USER + 1 gives the sum of its parameters, WM_USER +
// 2 throws, the rest get the default answer. It takes the handle by address, because the lambda
// that calls it is made before the window exists; each test fills the handle in once the
// constructor has returned.
struct Receiver {
    std::vector<UINT> seen;
    LRESULT Method(HWND* h, UINT msg, WPARAM wp, LPARAM lp) {
        seen.push_back(msg);
        if (msg == WM_USER + 1) return LRESULT(wp + lp);
        if (msg == WM_USER + 2) throw EOutOfResources("Not enough timers available");
        return DefWindowProcA(*h, msg, wp, lp);
    }
};

TEST(TUtilityWindow, MessagesReachTheMethodAndItsResultIsTheAnswer) {
    Receiver r;
    HWND h = nullptr;
    TUtilityWindow w([&](UINT m, WPARAM wp, LPARAM lp) { return r.Method(&h, m, wp, lp); });
    h = w.Handle();
    ASSERT_TRUE(IsWindow(h));
    EXPECT_FALSE(IsWindowVisible(h));
    // Sent from the window's own thread, so the method runs inside this call: 40 + 2 comes back as
    // 42.
    EXPECT_EQ(SendMessageA(h, WM_USER + 1, 40, 2), 42);
    // Unhandled messages get the default answer through the method.
    EXPECT_EQ(SendMessageA(h, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_EQ(r.seen.back(), UINT(WM_GETTEXTLENGTH));
}

TEST(TUtilityWindow, TimersArriveAsMessages) {
    int ticks = 0;
    HWND h = nullptr;
    TUtilityWindow w([&](UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_TIMER) {
            ++ticks;
            // A timer repeats until killed; without this the later 50 ms pump could count further
            // ticks.
            KillTimer(h, 1);
            return 0;
        }
        return DefWindowProcA(h, m, wp, lp);
    });
    h = w.Handle();
    ASSERT_NE(SetTimer(h, 1, 10, nullptr), 0u);
    EXPECT_TRUE(PumpUntil([&] { return ticks > 0; }));
    Pump(50);
    EXPECT_EQ(ticks, 1);
}

// What the installed handler was given: the exception's class and message.
std::vector<std::string> g_handled;

// Runs inside WndProc's catch handler, so the exception is still current for SortCurrentException
// to sort.
void Collect(TObject*) noexcept {
    SortCurrentException([](const char* className, std::string_view message) {
        g_handled.push_back(std::string(className) + ": " + std::string(message));
    });
}

TEST(TUtilityWindow, AnExceptionGoesToTheInstalledHandlerAndCountsAsHandled) {
    const TExceptionHandler saved = std::exchange(UtilityWindowExceptionHandler, Collect);
    g_handled.clear();
    Receiver r;
    HWND h = nullptr;
    TUtilityWindow w([&](UINT m, WPARAM wp, LPARAM lp) { return r.Method(&h, m, wp, lp); });
    h = w.Handle();
    EXPECT_EQ(SendMessageA(h, WM_USER + 2, 0, 0), 0);
    // Put back before the ASSERT below, which leaves the test on failure and would otherwise keep
    // Collect installed for later tests.
    UtilityWindowExceptionHandler = saved;
    ASSERT_EQ(g_handled.size(), 1u);
    EXPECT_EQ(g_handled[0], "EOutOfResources: Not enough timers available");
    // The window goes on answering.
    EXPECT_EQ(SendMessageA(h, WM_USER + 1, 1, 1), 2);
}

TEST(TUtilityWindow, NothingReachesTheMethodOnceTheWindowGoes) {
    Receiver r;
    HWND h = nullptr;
    {
        TUtilityWindow w([&](UINT m, WPARAM wp, LPARAM lp) { return r.Method(&h, m, wp, lp); });
        h = w.Handle();
        // Empties the log, so that whatever it holds after the block came while the window was
        // being destroyed.
        r.seen.clear();
    }
    EXPECT_TRUE(r.seen.empty());
    EXPECT_FALSE(IsWindow(h));
}

}  // namespace
