// The automation driver: starts a program under test, waits for its windows,
// reads its forms through the inspection protocol (classlib/ui/InspectProtocol.h),
// clicks, types, answers message boxes and collects the exit code. Used by the
// end-to-end tests and by autodrive.exe; runs inside Wine next to the program.
//
// Every wait polls with a short sleep and ends at its bound with a DriveError
// that names what it waited for, so a hanging program fails one test with a
// readable message instead of hanging the run. Input is posted, not sent:
// a click that opens a modal box must not block the driver.
#pragma once

#include "DriverText.h"
#include "InspectDump.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace autodrive {

using Ms = std::chrono::milliseconds;

// Any failure of the driver: a wait that ran out, a missing control, an API
// call that failed (with the system's error text).
class DriveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Process;
// Starts exe (a Windows path) with args, in workDir when it is not empty.
[[nodiscard]] Process Launch(std::string_view exe, const std::vector<std::string>& args = {},
                             std::string_view workDir = {});
// Starts one of the kit's programs: its arguments are quoted for the class
// library's command-line rules (see QuoteKitArgument), so "D:\dir\" arrives
// as D:\dir\.
[[nodiscard]] Process LaunchKit(std::string_view exe, const std::vector<std::string>& args = {},
                                std::string_view workDir = {});
// Starts exe with a command line written out whole.
[[nodiscard]] Process LaunchCommandLine(std::string_view exe, std::string commandLine, std::string_view workDir = {});

// A process started by Launch. Move-only; its destructor ends the process if
// it still runs (a test that failed half-way leaves nothing behind) and
// closes the handles.
class Process {
public:
    // Exit code given to a process the driver had to end.
    static constexpr DWORD kKilledExitCode = 0xDEAD;

    Process() = default;
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    [[nodiscard]] DWORD Id() const noexcept { return m_id; }
    [[nodiscard]] HANDLE Handle() const noexcept { return m_process; }
    [[nodiscard]] const std::string& CommandLine() const noexcept { return m_commandLine; }
    [[nodiscard]] bool Running() const;
    // The exit code, or nothing while it still runs.
    [[nodiscard]] std::optional<DWORD> ExitCode() const;
    // Waits up to the bound; the exit code, or nothing when it still runs.
    [[nodiscard]] std::optional<DWORD> WaitForExit(Ms timeout) const;
    // As WaitForExit, but running past the bound is a DriveError.
    [[nodiscard]] DWORD RequireExit(Ms timeout) const;
    // Ends the process now (TerminateProcess) and waits briefly for it.
    void Kill() noexcept;

private:
    friend Process LaunchCommandLine(std::string_view, std::string, std::string_view);
    void Close() noexcept;

    HANDLE m_process = nullptr;
    HANDLE m_thread = nullptr;
    DWORD m_id = 0;
    std::string m_commandLine;
};

// Polls condition every few milliseconds until it holds; DriveError naming
// `what` when the bound passes first.
void WaitUntil(const std::function<bool()>& condition, Ms timeout, std::string_view what);

struct WindowInfo {
    HWND hwnd = nullptr;
    std::string caption;
    std::string className;
};

// The visible top-level windows of the process, in z-order.
[[nodiscard]] std::vector<WindowInfo> TopLevelWindows(const Process& process);

// The first visible top-level window of the process the predicate accepts.
// Fails early, naming the exit code, when the process ends while waited for.
[[nodiscard]] HWND WaitForWindow(const Process& process, const std::function<bool(const WindowInfo&)>& match,
                                 Ms timeout, std::string_view what);
// Exact caption and/or Win32 class name; an empty string matches any.
[[nodiscard]] HWND WaitForWindow(const Process& process, std::string_view caption, Ms timeout,
                                 std::string_view className = {});

struct MessageBoxInfo {
    HWND hwnd = nullptr;
    std::string caption;
    std::string text;
    std::vector<std::string> buttons;   // captions as shown, '&' included
    std::vector<int> buttonIds;         // same order as buttons
};

// The message box (a visible "#32770" dialog) of the process.
[[nodiscard]] MessageBoxInfo FindMessageBox(const Process& process, Ms timeout);
// Presses the button whose caption matches (ignoring '&' and case).
void AnswerMessageBox(const MessageBoxInfo& box, std::string_view buttonCaption);
// Presses the button with this command id (IDOK, IDYES, ...).
void AnswerMessageBox(const MessageBoxInfo& box, int buttonId);

// How long a program may take to answer one message. Generous: a program
// that is just starting under Wine, with other tests running beside it, can
// be slow to answer while a real hang still fails the test.
inline constexpr Ms kAnswerTimeout{15000};

// Asks the form for its control tree and parses the answer. The first entry
// is the form itself.
[[nodiscard]] std::vector<ControlInfo> Inspect(HWND form, Ms timeout = kAnswerTimeout);
// The raw dump text, for printing.
[[nodiscard]] std::string InspectText(HWND form, Ms timeout = kAnswerTimeout);

// The control with this name; DriveError listing the names there are if none.
[[nodiscard]] const ControlInfo& Find(const std::vector<ControlInfo>& controls, std::string_view name);

// Inspects the form again and again until the named control satisfies the
// condition; returns it then. On timeout the DriveError shows the control as
// last seen (or that it was missing), which is what a failing test needs.
ControlInfo WaitForControl(HWND form, std::string_view name, const std::function<bool(const ControlInfo&)>& condition,
                           Ms timeout, std::string_view what);
// The common case: until the control's caption reads `caption`.
ControlInfo WaitForCaption(HWND form, std::string_view name, std::string_view caption, Ms timeout);

// Clicks a control of the dump: BM_CLICK for a button window, the left
// button pressed and released at the centre otherwise (for a windowless
// control: on its nearest windowed ancestor).
void Click(const std::vector<ControlInfo>& controls, std::string_view name);
void Click(const std::vector<ControlInfo>& controls, const ControlInfo& control);

// The form's menu items, from its inspection dump.
[[nodiscard]] std::vector<MenuEntry> Menu(HWND form, Ms timeout = kAnswerTimeout);
// Chooses a menu item by component name or caption path ("Settings/Baud
// Multiplier"): posts the WM_COMMAND the menu would send. A drop-down or a
// disabled item cannot be chosen (DriveError).
void ChooseMenu(HWND form, std::string_view nameOrPath);

// Moves the real mouse pointer, as a person would, so the program sees the
// pointer enter and leave its windows. The point is in the window's client
// coordinates.
void MovePointer(HWND window, int x, int y);
// Over the centre of a control of the dump (windowless ones too), shifted by dx, dy.
void MovePointer(const std::vector<ControlInfo>& controls, std::string_view name, int dx = 0, int dy = 0);
// To a point of the screen.
void MovePointerToScreen(int x, int y);
// Walks the pointer from where it is to a point of the screen a few pixels a
// step, pausing after each, as a hand moves: the program sees the pointer
// over every window, caption and frame on the way.
void WalkPointerToScreen(int x, int y, int stepPixels = 3, Ms pause = Ms(10));

// Replaces the text at once (WM_SETTEXT), as a paste would.
void SetText(HWND window, std::string_view text, Ms timeout = kAnswerTimeout);
// Types character by character (posted WM_CHAR), as a person would.
void TypeChars(HWND window, std::string_view text);
// One key press, WM_KEYDOWN then WM_KEYUP. The character (WM_CHAR) comes
// from the program's own TranslateMessage, as with a real keyboard; posting
// it as well would deliver it twice. KeyChar::Post adds it, for a program
// whose loop does not translate.
enum class KeyChar { FromProgram, Post };
void PressKey(HWND window, UINT virtualKey, KeyChar keyChar = KeyChar::FromProgram);
// The window's text (WM_GETTEXT), bounded.
[[nodiscard]] std::string GetText(HWND window, Ms timeout = kAnswerTimeout);
// Asks a window to close (posts WM_CLOSE), as its close box would.
void CloseForm(HWND window);

// The system's text for an error code, for messages.
[[nodiscard]] std::string SystemErrorText(DWORD code);

}  // namespace autodrive
