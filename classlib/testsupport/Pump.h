// Message pumping for the Win32 tests: this thread's messages dispatched until
// a condition holds or a bound passes, as the test's own message loop. Needs
// only user32, so tests of the run-time part use it as well as those of the
// forms and the programs.
//
// The application's dialog keys (Enter, Esc and Tab on a form) are not seen
// here: a test that types them runs Application->ProcessMessages itself.
#pragma once

#include <windows.h>

#include <functional>

// Dispatches at most `most` of the messages waiting on this thread's queue,
// and returns at once when there are none. The count bounds a round that
// would never end, such as a WM_PAINT that comes back while a region stays
// invalid. A WM_QUIT ends the round and is posted again for the loop that
// waits for it.
inline void DispatchWaiting(int most = 1000) {
    MSG m;
    for (int i = 0; i < most && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (m.message == WM_QUIT) {
            PostQuitMessage(int(m.wParam));
            return;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// Dispatches this thread's messages until condition() holds, checking it after
// every round; false when boundMs passed first. The default bound is the
// longest any test waits for something that is sure to come.
inline bool PumpUntil(const std::function<bool()>& condition, DWORD boundMs = 5000) {
    const DWORD start = GetTickCount();
    for (;;) {
        DispatchWaiting();
        if (condition()) return true;
        if (GetTickCount() - start > boundMs) return false;
        Sleep(5);
    }
}

// Dispatches this thread's messages for about ms milliseconds, for what may
// come and is not waited for by name.
inline void Pump(DWORD ms) {
    PumpUntil([] { return false; }, ms);
}
