// A hidden utility window whose window procedure is a method of an object:
// for whatever needs window messages of its own without being a control (a
// timer, the thread library's synchronised calls, posted notifications).
// Plain Win32, so the run-time part uses it as well as the user-interface
// part.
//
// The window is message-only: never shown, never in the list of top-level
// windows. Until the method is bound (during creation) and after the window
// starts to go, messages get the system's default answer. A C++ exception
// that leaves the method goes to UtilityWindowExceptionHandler and the
// message counts as handled with 0: it never unwinds through the system.
#pragma once

#include <windows.h>

#include <functional>

class TObject;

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

// Where an exception that leaves a utility window's method goes; called
// inside the catch handler. The run-time part knows no application: the
// user-interface part points this at its error handling
// (ApplicationHandleException) when the application is made. Unset, the
// exception is shown in a plain box (ShowExceptionBox), so no error vanishes.
using TExceptionHandler = void (*)(TObject* sender) noexcept;
extern TExceptionHandler UtilityWindowExceptionHandler;

// Shows the exception being handled in a plain error box, for a program
// with no application to show it; EAbort stays silent. Call it inside a
// catch handler.
void ShowExceptionBox() noexcept;
