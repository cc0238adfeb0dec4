// The automation driver (see Driver.h): process control, window search,
// message boxes, inspection and input, all over plain Win32 calls so that it
// works against any program, ours or not, inside the same Wine prefix.
#include "Driver.h"

#include "ui/InspectProtocol.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <thread>
#include <utility>

namespace autodrive {
namespace {

// Short enough that a wait ends soon after its condition holds, long enough
// not to compete with the program under test for the CPU.
constexpr Ms kPollInterval(15);

using Clock = std::chrono::steady_clock;

std::string HexHandle(HWND h) {
    char buf[32];
    wsprintfA(buf, "%p", static_cast<void*>(h));
    return buf;
}

[[noreturn]] void RaiseLastError(const std::string& what) {
    DWORD code = GetLastError();  // first, before anything can change it
    throw DriveError(what + ": " + SystemErrorText(code));
}

std::string WindowTextDirect(HWND h) {
    // GetWindowTextA answers from the window's own store for a window of
    // another process, so it cannot block on a hung program.
    char buf[1024];
    // At most 1023 characters arrive. A window without a title and a failed call both give an
    // empty string.
    int n = GetWindowTextA(h, buf, sizeof buf);
    return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}

std::string ClassNameOf(HWND h) {
    char buf[256];
    int n = GetClassNameA(h, buf, sizeof buf);
    return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// "&Yes" and "yes" count as the same. Each '&' is dropped on both sides, a doubled one included.
bool SameCaption(std::string_view shown, std::string_view wanted) {
    // Button captions carry '&' for the access key; people name them without.
    std::string a;
    for (char c : shown)
        if (c != '&') a += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string b;
    for (char c : wanted)
        if (c != '&') b += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return a == b;
}

std::string DescribeProcess(const Process& p) {
    return "process " + std::to_string(p.Id()) + " (" + p.CommandLine() + ")";
}

// --- the window that receives the inspection answer ----------------------

struct InspectReply {
    // The form that was asked; ReceiverProc accepts a reply only from this window.
    HWND from = nullptr;
    // Set after the text is stored in full, so a reader who sees it true can use `text`.
    bool received = false;
    std::string text;
    std::string error;   // set when the reply could not be stored
};

LRESULT CALLBACK ReceiverProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    if (msg != WM_COPYDATA) return DefWindowProcA(h, msg, wp, lp);
    // Null until the Receiver constructor has stored the pointer; a message before that is turned
    // away below.
    auto* reply = reinterpret_cast<InspectReply*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    // A message with another tag or from another sender leaves the reply untouched and is answered
    // as not handled.
    if (!reply || !cds || cds->dwData != kInspectCopyDataTag || reinterpret_cast<HWND>(wp) != reply->from)
        return FALSE;
    // Nothing may escape into user32's frames (see the style guide).
    try {
        // Copied now, because the data of WM_COPYDATA is valid only while the message is being
        // handled.
        reply->text.assign(static_cast<const char*>(cds->lpData), cds->cbData);
        // A sender may include the terminating zero; it is not part of the dump.
        while (!reply->text.empty() && reply->text.back() == '\0') reply->text.pop_back();
        reply->received = true;
    } catch (const std::exception& e) {
        // The failure is kept as text, and InspectText raises it later on its own stack.
        reply->error = e.what();
    }
    return TRUE;
}

const char* ReceiverClass() {
    // The class is registered once, on first use. If that throws, the static stays uninitialised
    // and the next call tries again.
    static const char* const name = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ReceiverProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "AutodriveInspectReceiver";
        if (!RegisterClassA(&wc)) RaiseLastError("Registering the inspection receiver class");
        return wc.lpszClassName;
    }();
    return name;
}

// Owns the message-only receiver window for the length of one request.
class Receiver {
public:
    explicit Receiver(InspectReply& reply) {
        m_hwnd = CreateWindowExA(0, ReceiverClass(), "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        if (!m_hwnd) RaiseLastError("Creating the inspection receiver window");
        // The window keeps a plain pointer to the reply, so the reply must live longer than the
        // Receiver.
        SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&reply));
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    // Windows lets only the creating thread destroy a window, so a Receiver has to end on the
    // thread that made it.
    ~Receiver() { DestroyWindow(m_hwnd); }
    HWND Get() const { return m_hwnd; }

private:
    HWND m_hwnd = nullptr;
};

void PumpMessages() {
    MSG m;
    // The null window means every message of this thread, not just the receiver's. Peeking also
    // lets messages sent by other threads be delivered.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// Packs each coordinate into 16 bits by way of short, so a negative one keeps its sign: -1 becomes
// 0xFFFF, which the receiving side reads back as -1.
LPARAM PointParam(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y)));
}

// Success means only that the message was queued. The window handles it later, so callers have to
// wait for the effect they want.
void PostOrThrow(HWND h, UINT msg, WPARAM wp, LPARAM lp, std::string_view what) {
    if (!PostMessageA(h, msg, wp, lp)) RaiseLastError(std::string(what) + " (window " + HexHandle(h) + ")");
}

}  // namespace

std::string SystemErrorText(DWORD code) {
    char buf[512] = {};
    // Inserts are ignored because no arguments are passed for placeholders such as %1. An unknown
    // code gives a length of 0 and ends up as "system error" with the number.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buf,
                             sizeof buf, nullptr);
    std::string text(buf, n);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (text.empty()) text = "system error";
    // Code 5 reads "Access is denied. (5)" on an English system: the line break is cut off, the
    // full stop stays.
    return text + " (" + std::to_string(code) + ")";
}

// --- Process ---------------------------------------------------------------

Process::Process(Process&& other) noexcept
    : m_process(std::exchange(other.m_process, nullptr)),
      m_thread(std::exchange(other.m_thread, nullptr)),
      m_id(std::exchange(other.m_id, 0)),
      m_commandLine(std::move(other.m_commandLine)) {}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        // Ends the program this object held until now. The test for self-assignment above keeps an
        // object from killing its own process.
        Close();
        m_process = std::exchange(other.m_process, nullptr);
        m_thread = std::exchange(other.m_thread, nullptr);
        m_id = std::exchange(other.m_id, 0);
        m_commandLine = std::move(other.m_commandLine);
    }
    return *this;
}

Process::~Process() { Close(); }

// Closing also ends the program, so one that is still running does not outlive its Process object.
// Kill comes first because it needs the handle; clearing the handles makes a second call do
// nothing.
void Process::Close() noexcept {
    if (!m_process) return;
    Kill();
    CloseHandle(m_thread);
    CloseHandle(m_process);
    m_process = m_thread = nullptr;
}

// A process handle is signalled once the process has ended, so a zero wait that times out means it
// still runs.
bool Process::Running() const { return m_process && WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT; }

std::optional<DWORD> Process::ExitCode() const { return WaitForExit(Ms(0)); }

// Gives no value when the time runs out, which is a normal answer here; RequireExit turns it into
// an error.
std::optional<DWORD> Process::WaitForExit(Ms timeout) const {
    if (!m_process) throw DriveError("waiting for a process that was never started");
    DWORD r = WaitForSingleObject(m_process, static_cast<DWORD>(timeout.count()));
    if (r == WAIT_TIMEOUT) return std::nullopt;
    if (r != WAIT_OBJECT_0) RaiseLastError("Waiting for " + DescribeProcess(*this));
    DWORD code = 0;
    // Asked only after the wait has succeeded: for a running process the call would report 259
    // (STILL_ACTIVE), which a program may also use as its real exit code.
    if (!GetExitCodeProcess(m_process, &code)) RaiseLastError("Reading the exit code of " + DescribeProcess(*this));
    return code;
}

DWORD Process::RequireExit(Ms timeout) const {
    std::optional<DWORD> code = WaitForExit(timeout);
    if (!code)
        throw DriveError("timed out after " + std::to_string(timeout.count()) + " ms waiting for " +
                         DescribeProcess(*this) + " to exit");
    return *code;
}

void Process::Kill() noexcept {
    // A process that has already ended is left alone and keeps its own exit code.
    if (!m_process || WaitForSingleObject(m_process, 0) != WAIT_TIMEOUT) return;
    // TerminateProcess only starts the ending, so the wait after it lets the process really be
    // gone when Kill returns.
    TerminateProcess(m_process, kKilledExitCode);
    // Bounded: a process that cannot even be ended must not hang the test.
    WaitForSingleObject(m_process, 5000);
}

Process Launch(std::string_view exe, const std::vector<std::string>& args, std::string_view workDir) {
    return LaunchCommandLine(exe, BuildCommandLine(exe, args), workDir);
}

Process LaunchKit(std::string_view exe, const std::vector<std::string>& args, std::string_view workDir) {
    return LaunchCommandLine(exe, BuildKitCommandLine(exe, args), workDir);
}

Process LaunchCommandLine(std::string_view exe, std::string commandLine, std::string_view workDir) {
    // Still empty if the start fails, so its destructor has nothing to end or close.
    Process p;
    p.m_commandLine = std::move(commandLine);
    std::string mutableLine = p.m_commandLine;  // CreateProcessA may write into it
    std::string exePath(exe);
    std::string dir(workDir);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // The program is named separately from the command line, so quoting in the line cannot change
    // which file is started. Handles are not inherited, and an empty directory means the caller's
    // current one.
    if (!CreateProcessA(exePath.c_str(), mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        dir.empty() ? nullptr : dir.c_str(), &si, &pi))
        RaiseLastError("Starting " + p.m_commandLine + (dir.empty() ? "" : " in " + dir));
    // From here on `p` owns both handles, and its destructor ends the program.
    p.m_process = pi.hProcess;
    p.m_thread = pi.hThread;
    p.m_id = pi.dwProcessId;
    return p;
}

// --- waiting and windows ---------------------------------------------------

void WaitUntil(const std::function<bool()>& condition, Ms timeout, std::string_view what) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Tested before the deadline, so a timeout of zero still checks once. The deadline does
        // not interrupt a slow condition, and an exception from it ends the wait and reaches the
        // caller.
        if (condition()) return;
        if (Clock::now() >= deadline)
            throw DriveError("timed out after " + std::to_string(timeout.count()) + " ms waiting for " +
                             std::string(what));
        std::this_thread::sleep_for(kPollInterval);
    }
}

namespace {

struct WindowSearch {
    DWORD pid = 0;
    std::vector<HWND> found;
    bool failed = false;
};

BOOL CALLBACK CollectWindow(HWND h, LPARAM lp) noexcept {
    auto* s = reinterpret_cast<WindowSearch*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    // TRUE asks for the next window; windows of other processes and hidden ones are passed over.
    if (pid != s->pid || !IsWindowVisible(h)) return TRUE;
    try {
        s->found.push_back(h);
    } catch (...) {
        s->failed = true;  // reported by the caller: nothing may unwind into user32
        return FALSE;
    }
    return TRUE;
}

}  // namespace

std::vector<WindowInfo> TopLevelWindows(const Process& process) {
    WindowSearch search;
    search.pid = process.Id();
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
    if (search.failed) throw DriveError("out of memory listing the windows of " + DescribeProcess(process));
    std::vector<WindowInfo> windows;
    // Read after the enumeration, so a window that closed in between appears with an empty caption
    // and class.
    for (HWND h : search.found) windows.push_back({h, WindowTextDirect(h), ClassNameOf(h)});
    return windows;
}

HWND WaitForWindow(const Process& process, const std::function<bool(const WindowInfo&)>& match, Ms timeout,
                   std::string_view what) {
    HWND found = nullptr;
    std::string ended;
    WaitUntil(
        [&] {
            // Windows are looked at before the exit code, so a match wins, and an early exit is
            // reported at once instead of after the whole timeout.
            for (const WindowInfo& w : TopLevelWindows(process))
                if (match(w)) {
                    found = w.hwnd;
                    return true;
                }
            if (std::optional<DWORD> code = process.ExitCode()) {
                throw DriveError(DescribeProcess(process) + " exited with code " + std::to_string(*code) +
                                 " while waiting for " + std::string(what));
            }
            return false;
        },
        timeout, std::string(what) + " of " + DescribeProcess(process));
    return found;
}

// An empty caption or class name accepts anything; with both empty, the first visible window
// listed is taken.
HWND WaitForWindow(const Process& process, std::string_view caption, Ms timeout, std::string_view className) {
    std::string what = "a visible window";
    if (!caption.empty()) what += " captioned \"" + std::string(caption) + "\"";
    if (!className.empty()) what += " of class " + std::string(className);
    return WaitForWindow(
        process,
        [&](const WindowInfo& w) {
            return (caption.empty() || w.caption == caption) && (className.empty() || w.className == className);
        },
        timeout, what);
}

// --- message boxes -----------------------------------------------------------

namespace {

// What a message box shows now: caption, text and its visible buttons.
MessageBoxInfo ReadMessageBox(HWND hwnd) {
    MessageBoxInfo box;
    box.hwnd = hwnd;
    box.caption = WindowTextDirect(box.hwnd);
    std::string firstStatic;
    for (HWND c = GetWindow(box.hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        std::string cls = ClassNameOf(c);
        if (!IsWindowVisible(c)) continue;
        // The id can come back as -1 or as 65535; the mask below turns both into 0xFFFF.
        int id = GetDlgCtrlID(c);
        if (lstrcmpiA(cls.c_str(), "Static") == 0) {
            std::string text = WindowTextDirect(c);
            // The message text is the static with id 0xFFFF; the icon is a
            // static too, without text.
            if ((id & 0xFFFF) == 0xFFFF) box.text = text;
            else if (firstStatic.empty()) firstStatic = text;
        } else if (lstrcmpiA(cls.c_str(), "Button") == 0) {
            // Captions and ids are added in pairs, so the same index names one button in both
            // lists; AnswerMessageBox depends on that.
            box.buttons.push_back(WindowTextDirect(c));
            box.buttonIds.push_back(id);
        }
    }
    // When no static with the special id had text, the first one that shows text stands in for the
    // message.
    if (box.text.empty()) box.text = firstStatic;
    return box;
}

// A box shows before all its buttons are in place; on a slow machine the
// gap can be seen. How long a reader waits for a button to appear.
const Ms kBoxSettle(5000);

}  // namespace

MessageBoxInfo FindMessageBox(const Process& process, Ms timeout) {
    // #32770 is the class of standard dialogs in general, so another dialog of the process matches
    // as well.
    const HWND hwnd = WaitForWindow(process, "", timeout, "#32770");
    const auto deadline = std::chrono::steady_clock::now() + kBoxSettle;
    for (;;) {
        MessageBoxInfo box = ReadMessageBox(hwnd);
        // The box can come back without buttons, when it closed meanwhile or the settling time ran
        // out.
        if (!box.buttons.empty() || !IsWindow(hwnd) || std::chrono::steady_clock::now() >= deadline) return box;
        Sleep(10);
    }
}

void AnswerMessageBox(const MessageBoxInfo& found, std::string_view buttonCaption) {
    const auto deadline = std::chrono::steady_clock::now() + kBoxSettle;
    // The first round uses what the caller already read; only when the caption is missing is the
    // box read again, until it closes or the time is up.
    MessageBoxInfo box = found;
    for (;;) {
        // The caption only serves to find the id; the overload below does the answering.
        for (std::size_t i = 0; i < box.buttons.size(); ++i)
            if (SameCaption(box.buttons[i], buttonCaption)) return AnswerMessageBox(box, box.buttonIds[i]);
        if (!IsWindow(box.hwnd) || std::chrono::steady_clock::now() >= deadline) break;
        Sleep(10);
        box = ReadMessageBox(box.hwnd);
    }
    std::string shown;
    for (const std::string& b : box.buttons) shown += (shown.empty() ? "" : ", ") + b;
    throw DriveError("message box \"" + box.caption + "\" has no button \"" + std::string(buttonCaption) +
                     "\" (it has: " + shown + ")");
}

void AnswerMessageBox(const MessageBoxInfo& box, int buttonId) {
    // WM_COMMAND with the id is what the button itself would send; posting it
    // avoids depending on mouse capture across processes.
    HWND button = GetDlgItem(box.hwnd, buttonId);
    PostOrThrow(box.hwnd, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), reinterpret_cast<LPARAM>(button),
                "Answering message box \"" + box.caption + "\"");
}

// --- inspection ---------------------------------------------------------------

std::string InspectText(HWND form, Ms timeout) {
    // Windows gives the same number to every program that registers this name, so the form
    // recognises the message without sharing any constant beyond the string.
    static const UINT message = RegisterWindowMessageA(kInspectMessageName);
    if (!message) RaiseLastError("Registering the inspection message");
    InspectReply reply;
    // Must be set before the message goes out, since the reply arrives during the send and is
    // checked against it.
    reply.from = form;
    // Declared after the reply, so the window with its pointer is destroyed first.
    Receiver receiver(reply);
    DWORD_PTR result = 0;
    // Not SMTO_BLOCK: the form's WM_COPYDATA must reach our receiver while
    // we wait, or both sides would wait on each other until the bound.
    LRESULT ok = SendMessageTimeoutA(form, message, reinterpret_cast<WPARAM>(receiver.Get()), 0,
                                     SMTO_NORMAL, static_cast<UINT>(timeout.count()), &result);
    const std::string who = "window " + HexHandle(form) + " (\"" + WindowTextDirect(form) + "\")";
    if (!ok) {
        DWORD code = GetLastError();
        throw DriveError("no answer to the inspection message within " + std::to_string(timeout.count()) +
                         " ms from " + who + ": " + SystemErrorText(code));
    }
    // A successful send only shows that the window returned; this value tells whether it
    // understood the message.
    if (static_cast<long>(result) != kInspectAnswered)
        throw DriveError(who + " does not answer the inspection message (it returned " +
                         std::to_string(static_cast<long>(result)) + ")");
    // The form sends its reply before it returns, so it is normally here
    // already; pump briefly in case it came the long way round.
    WaitUntil(
        [&] {
            PumpMessages();
            return reply.received || !reply.error.empty();
        },
        Ms(1000), "the inspection reply of " + who);
    if (!reply.error.empty()) throw DriveError("storing the inspection reply of " + who + ": " + reply.error);
    return reply.text;
}

std::vector<ControlInfo> Inspect(HWND form, Ms timeout) {
    std::string text = InspectText(form, timeout);
    try {
        return ParseInspectDump(text);
    } catch (const DumpError& e) {
        // Adds the window and changes the type, so callers have one kind of exception to catch.
        throw DriveError(std::string(e.what()) + " (from window " + HexHandle(form) + ")");
    }
}

// The reference points into `controls`, so that vector must stay alive and unchanged. Click and
// MovePointer work out the entry's index from its address.
const ControlInfo& Find(const std::vector<ControlInfo>& controls, std::string_view name) {
    if (const ControlInfo* c = FindControl(controls, name)) return *c;
    std::string names;
    for (const ControlInfo& c : controls) names += (names.empty() ? "" : ", ") + c.name;
    throw DriveError("no control named \"" + std::string(name) + "\" (there are: " + names + ")");
}

ControlInfo WaitForControl(HWND form, std::string_view name, const std::function<bool(const ControlInfo&)>& condition,
                           Ms timeout, std::string_view what) {
    std::optional<ControlInfo> last;
    try {
        ControlInfo result;
        WaitUntil(
            [&] {
                // Each round asks for a fresh dump. A missing control means another try, but an
                // error from Inspect ends the wait.
                std::vector<ControlInfo> controls = Inspect(form);
                const ControlInfo* c = FindControl(controls, name);
                if (!c) return false;
                // Remembered before the condition is tested, so the error can show the state that
                // did not satisfy it.
                last = *c;
                if (!condition(*c)) return false;
                result = *c;
                return true;
            },
            timeout, std::string(name) + " " + std::string(what));
        return result;
    } catch (const DriveError& e) {
        if (!last) throw DriveError(std::string(e.what()) + " (no control of that name was seen)");
        throw DriveError(std::string(e.what()) + " (last seen: caption \"" + EscapeText(last->caption) +
                         "\", visible " + std::to_string(last->visible) + ", enabled " +
                         std::to_string(last->enabled) + ", checked " +
                         (last->checked ? std::to_string(*last->checked) : std::string("-")) + ")");
    }
}

// The caption must match exactly, with case and any '&', unlike the comparison for message box
// buttons.
ControlInfo WaitForCaption(HWND form, std::string_view name, std::string_view caption, Ms timeout) {
    return WaitForControl(
        form, name, [&](const ControlInfo& c) { return c.caption == caption; }, timeout,
        "to read \"" + EscapeText(caption) + "\"");
}

// --- input ---------------------------------------------------------------------

void Click(const std::vector<ControlInfo>& controls, std::string_view name) { Click(controls, Find(controls, name)); }

void Click(const std::vector<ControlInfo>& controls, const ControlInfo& control) {
    // The index is computed from the address, so a copy of an entry is refused even when its
    // contents are equal.
    if (controls.empty() || &control < controls.data() || &control >= controls.data() + controls.size())
        throw DriveError("Click: control " + control.name + " is not an entry of the given dump");
    if (!control.visible || !control.enabled)
        throw DriveError("Click: control " + control.name + " is " + (control.visible ? "disabled" : "hidden"));
    ClickPoint p = ClickPointOf(controls, static_cast<std::size_t>(&control - controls.data()));
    // For a control without a window of its own, this is the window of another entry, and the
    // point is relative to that window.
    HWND target = reinterpret_cast<HWND>(controls[p.windowIndex].hwnd);
    const std::string what = "Clicking " + control.name;
    // BM_CLICK lets a real button do its own press and release. A control without a handle must
    // not take this path, or the click would go to the window that carries it.
    if (control.hwnd != 0 && lstrcmpiA(ClassNameOf(target).c_str(), "Button") == 0) {
        PostOrThrow(target, BM_CLICK, 0, 0, what);
        return;
    }
    LPARAM at = PointParam(p.x, p.y);
    // Posted in the order a real click produces: the move, the press with the button flag set,
    // then the release without it.
    PostOrThrow(target, WM_MOUSEMOVE, 0, at, what);
    PostOrThrow(target, WM_LBUTTONDOWN, MK_LBUTTON, at, what);
    PostOrThrow(target, WM_LBUTTONUP, 0, at, what);
}

std::vector<MenuEntry> Menu(HWND form, Ms timeout) {
    std::vector<ControlInfo> controls = Inspect(form, timeout);
    try {
        return MenuEntries(controls);
    } catch (const DumpError& e) {
        throw DriveError(std::string(e.what()) + " (from window " + HexHandle(form) + ")");
    }
}

void ChooseMenu(HWND form, std::string_view nameOrPath) {
    std::vector<MenuEntry> entries = Menu(form);
    // Points into `entries`, which therefore has to live until the end of the function.
    const MenuEntry* e = FindMenuEntry(entries, nameOrPath);
    if (!e) {
        std::string shown;
        for (const MenuEntry& m : entries) shown += (shown.empty() ? "" : ", ") + m.path;
        throw DriveError("no menu item \"" + std::string(nameOrPath) + "\" (there are: " + shown + ")");
    }
    if (e->hasEntries) throw DriveError("menu item " + e->path + " is a drop-down, not a command");
    if (!e->enabled) throw DriveError("menu item " + e->path + " is disabled");
    // A zero high word and a zero last parameter mark the command as coming from a menu. It is
    // posted, so a modal dialog it opens does not hold up the caller.
    PostOrThrow(form, WM_COMMAND, MAKEWPARAM(e->command, 0), 0, "Choosing menu item " + e->path);
}

void MovePointerToScreen(int x, int y) {
    // Moves the real pointer of the session, unlike Click, which only posts messages.
    if (!SetCursorPos(x, y)) RaiseLastError("Moving the pointer to " + std::to_string(x) + "," + std::to_string(y));
}

void WalkPointerToScreen(int x, int y, int stepPixels, Ms pause) {
    POINT from;
    if (!GetCursorPos(&from)) RaiseLastError("Reading the pointer's position");
    const int dx = x - from.x, dy = y - from.y;
    // The longer axis sets the count: 100 across and 40 down in steps of 10 make 10 moves of (10,
    // 4). The division rounds down, so 25 pixels give 2 moves of 12 and 13. At least one move is
    // made, which also keeps the division below from being by zero.
    const int steps = std::max(1, std::max(std::abs(dx), std::abs(dy)) / std::max(1, stepPixels));
    for (int i = 1; i <= steps; ++i) {
        // Each point is computed from the start, so rounding errors do not add up and the last
        // move lands exactly on x, y.
        MovePointerToScreen(from.x + dx * i / steps, from.y + dy * i / steps);
        Sleep(static_cast<DWORD>(pause.count()));
    }
}

void MovePointer(HWND window, int x, int y) {
    POINT p{x, y};
    if (!ClientToScreen(window, &p)) RaiseLastError("Mapping a point of window " + HexHandle(window));
    MovePointerToScreen(p.x, p.y);
}

void MovePointer(const std::vector<ControlInfo>& controls, std::string_view name, int dx, int dy) {
    const ControlInfo& c = Find(controls, name);
    ClickPoint p = ClickPointOf(controls, static_cast<std::size_t>(&c - controls.data()));
    // The offsets count from the control's click point, not from its corner.
    MovePointer(reinterpret_cast<HWND>(controls[p.windowIndex].hwnd), p.x + dx, p.y + dy);
}

void SetText(HWND window, std::string_view text, Ms timeout) {
    // A string_view need not end in a zero, but WM_SETTEXT reads up to one.
    std::string copy(text);
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()),
                             SMTO_NORMAL | SMTO_ABORTIFHUNG, static_cast<UINT>(timeout.count()), &result))
        RaiseLastError("Setting the text of window " + HexHandle(window));
    // The message was handled but answered with zero, which is how a window reports that it did
    // not take the text.
    if (!result) throw DriveError("window " + HexHandle(window) + " refused the text \"" + copy + "\"");
}

void TypeChars(HWND window, std::string_view text) {
    // One message per byte, with a repeat count of 1. The cast keeps bytes above 0x7F from being
    // sign-extended into a different character code.
    for (char c : text)
        PostOrThrow(window, WM_CHAR, static_cast<unsigned char>(c), 1, "Typing into window " + HexHandle(window));
}

void PressKey(HWND window, UINT virtualKey, KeyChar keyChar) {
    const UINT scan = MapVirtualKeyA(virtualKey, 0 /* MAPVK_VK_TO_VSC */);
    // The repeat count of 1 is in the low word and the scan code starts at bit 16. Enter, with
    // scan code 0x1C, gives 0x001C0001, and its release has the low 32 bits 0xC01C0001.
    const LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16);
    const LPARAM up = down | (1L << 30) | (1L << 31);  // previous state down, transition up
    const std::string what = "Pressing key " + std::to_string(virtualKey) + " in window " + HexHandle(window);
    PostOrThrow(window, WM_KEYDOWN, virtualKey, down, what);
    // A message loop that calls TranslateMessage makes the character from the posted key-down
    // itself; posting it here too would deliver it twice. The caller therefore chooses.
    if (keyChar == KeyChar::Post) {
        UINT ch = 0;
        switch (virtualKey) {
            case VK_RETURN: ch = '\r'; break;
            case VK_ESCAPE: ch = 0x1B; break;
            case VK_TAB: ch = '\t'; break;
            case VK_BACK: ch = '\b'; break;
            case VK_SPACE: ch = ' '; break;
            default: break;
        }
        // Keys outside the list have no character and get only the down and up messages.
        if (ch) PostOrThrow(window, WM_CHAR, ch, down, what);
    }
    PostOrThrow(window, WM_KEYUP, virtualKey, up, what);
}

std::string GetText(HWND window, Ms timeout) {
    DWORD_PTR length = 0;
    const auto flags = SMTO_NORMAL | SMTO_ABORTIFHUNG;
    const UINT ms = static_cast<UINT>(timeout.count());
    if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, flags, ms, &length))
        RaiseLastError("Reading the text length of window " + HexHandle(window));
    // The size given to WM_GETTEXT includes the terminating zero, hence one more than the length:
    // "abc" needs 4 bytes.
    std::string text(length + 1, '\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), flags, ms,
                             &copied))
        RaiseLastError("Reading the text of window " + HexHandle(window));
    // Drops the zero. The smaller number counts because the text may change between the two
    // messages, and the reported length may be more than what is copied.
    text.resize(std::min<std::size_t>(copied, length));
    return text;
}

// Only asks the window to close and returns at once; the program may prompt or refuse, so wait for
// the exit separately.
void CloseForm(HWND window) { PostOrThrow(window, WM_CLOSE, 0, 0, "Closing"); }

}  // namespace autodrive
