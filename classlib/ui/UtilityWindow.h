// A hidden utility window whose window procedure is a method of an object:
// for a non-visual component that needs window messages of its own (timers,
// posted notifications) without being a control.
//
// The window is message-only: never shown, never in the list of top-level
// windows. Until the method is bound (during creation) and after the window
// starts to go, messages get the system's default answer. A C++ exception
// that leaves the method goes to ApplicationHandleException (the standard
// error box) and the message counts as handled with 0: it never unwinds
// through the system.
#pragma once

#include <windows.h>

#include <functional>

// The method: message, WPARAM, LPARAM in; the message result out. It gives the
// messages it does not handle to DefWindowProcA itself.
using TWndMethod = std::function<LRESULT(UINT msg, WPARAM wp, LPARAM lp)>;

class TUtilityWindow {
public:
    // Makes the window; EOSError when the system refuses.
    explicit TUtilityWindow(TWndMethod method);
    // Unbinds the method first, so that nothing reaches it while the window goes.
    ~TUtilityWindow();
    TUtilityWindow(const TUtilityWindow&) = delete;
    TUtilityWindow& operator=(const TUtilityWindow&) = delete;

    HWND Handle() const noexcept { return m_handle; }

private:
    static LRESULT CALLBACK WndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) noexcept;

    HWND m_handle = nullptr;
    TWndMethod m_method;
};
