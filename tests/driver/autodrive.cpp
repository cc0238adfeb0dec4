// autodrive: the automation driver as a command-line program, for scripts,
// the start-up benchmark and people poking at a running program under Wine.
//
//   autodrive COMMAND [ARG...] [";" COMMAND [ARG...]]...
//   autodrive -f SCRIPT          one command per line, "#" starts a comment
//                                line, "double quotes" group words
//
// From a shell the separator must be quoted: autodrive start X.exe \; dump
// Commands run in order against one current process, window and message box.
// Each prints at most one line on stdout. The first failing command prints
// "autodrive: COMMAND: why" on stderr and ends the run with exit code 1 (2
// for a usage error). A program still running at the end is ended.
// SECS may be fractional and defaults to 10.
//
//   start EXE [ARG...]           start EXE (a Windows path, Z:\... for Unix)
//   wait-window [CAPTION|*] [SECS]
//                                wait for a visible top-level window of the
//                                program with this exact caption (* = any);
//                                prints its caption
//   dump                         the current window's inspection dump
//   text NAME                    the control's caption, escaped (\\ \t \r \n)
//   click NAME                   click the control (windowless ones too)
//   settext NAME TEXT            replace the text of the control's window
//   type NAME TEXT               type TEXT into it, one WM_CHAR per character
//   key NAME KEY                 press RETURN, ESCAPE, TAB, BACK, SPACE or a
//                                virtual-key number in the control's window
//   msgbox [SECS]                wait for a message box; prints
//                                CAPTION<tab>TEXT<tab>BUTTON|BUTTON... (escaped)
//   answer BUTTON                press a button of that box: its caption
//                                without '&' (case ignored) or #ID
//   menu                         the current window's menu items, one line
//                                each: PATH<tab>NAME<tab>CHECKED<tab>ENABLED
//   choose NAME|PATH             choose a menu item by component name or
//                                caption path without '&' ("File/Exit")
//   pointer NAME [DX DY]         move the real mouse pointer over the centre
//                                of the control (shifted by DX, DY)
//   pointer-at X Y               move it to that point of the screen
//   close                        ask the current window to close (WM_CLOSE)
//   wait-exit [SECS]             wait for the program to end; prints its exit code
//   sleep MS                     pause
//   time-to-window EXE CAPTION|* RUNS [SECS [MARK [LAST]]]
//                                start EXE RUNS times, each time measuring
//                                from the start to its window being visible,
//                                then closing it; prints "median_ms M runs_ms A B C..."
//                                With MARK the clock stops instead when the
//                                program writes the debug output line MARK
//                                (OutputDebugString; its window is looked for
//                                only then); it is closed after its line LAST
//                                (default MARK). Then "lines" follows, and
//                                every debug line the program wrote, as
//                                "RUN:MS TEXT" (escaped), tab-separated
#include "DebugOutput.h"
#include "Driver.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

using namespace autodrive;

namespace {

// A mistake in the command itself rather than in the program driven.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Words = std::vector<std::string>;

Ms Seconds(const Words& w, std::size_t i) {
    if (i >= w.size()) return Ms(10000);
    char* end = nullptr;
    double s = std::strtod(w[i].c_str(), &end);
    if (w[i].empty() || *end != '\0' || s < 0) throw UsageError("bad number of seconds \"" + w[i] + "\"");
    return Ms(static_cast<long long>(s * 1000));
}

const std::string& Arg(const Words& w, std::size_t i, const char* what) {
    if (i >= w.size()) throw UsageError(std::string("missing ") + what);
    return w[i];
}

int Integer(const std::string& text) {
    char* end = nullptr;
    long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') throw UsageError("bad number \"" + text + "\"");
    return static_cast<int>(n);
}

UINT KeyCode(const std::string& name) {
    static const struct {
        const char* name;
        UINT vk;
    } kKeys[] = {{"RETURN", VK_RETURN}, {"ENTER", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"TAB", VK_TAB},
                 {"BACK", VK_BACK},     {"SPACE", VK_SPACE}};
    for (const auto& k : kKeys)
        if (lstrcmpiA(k.name, name.c_str()) == 0) return k.vk;
    char* end = nullptr;
    unsigned long n = std::strtoul(name.c_str(), &end, 0);
    if (name.empty() || *end != '\0' || n == 0 || n > 0xFE) throw UsageError("unknown key \"" + name + "\"");
    return static_cast<UINT>(n);
}

class Session {
public:
    void Run(const Words& w) {
        const std::string& cmd = w.front();
        if (cmd == "start") {
            m_window = nullptr;
            m_process = Launch(Arg(w, 1, "program"), Words(w.begin() + 2, w.end()));
        } else if (cmd == "wait-window") {
            std::string caption = w.size() > 1 ? w[1] : "*";
            m_window = WaitForWindow(CurrentProcess(), caption == "*" ? "" : caption, Seconds(w, 2));
            std::cout << GetText(m_window) << '\n';
        } else if (cmd == "dump") {
            std::cout << InspectText(CurrentWindow());
        } else if (cmd == "text") {
            std::cout << EscapeText(Control(w).caption) << '\n';
        } else if (cmd == "click") {
            std::vector<ControlInfo> controls = Inspect(CurrentWindow());
            Click(controls, Arg(w, 1, "control name"));
        } else if (cmd == "settext") {
            SetText(ControlWindow(w), Arg(w, 2, "text"));
        } else if (cmd == "type") {
            TypeChars(ControlWindow(w), Arg(w, 2, "text"));
        } else if (cmd == "key") {
            PressKey(ControlWindow(w), KeyCode(Arg(w, 2, "key")));
        } else if (cmd == "msgbox") {
            m_box = FindMessageBox(CurrentProcess(), Seconds(w, 1));
            std::string buttons;
            for (const std::string& b : m_box->buttons) buttons += (buttons.empty() ? "" : "|") + b;
            std::cout << EscapeText(m_box->caption) << '\t' << EscapeText(m_box->text) << '\t' << buttons << '\n';
        } else if (cmd == "answer") {
            if (!m_box) throw UsageError("no message box yet (use msgbox first)");
            const std::string& b = Arg(w, 1, "button");
            if (b.size() > 1 && b[0] == '#') AnswerMessageBox(*m_box, std::atoi(b.c_str() + 1));
            else AnswerMessageBox(*m_box, b);
            m_box.reset();
        } else if (cmd == "menu") {
            for (const MenuEntry& e : Menu(CurrentWindow()))
                std::cout << e.path << '\t' << e.name << '\t' << e.checked << '\t' << e.enabled << '\n';
        } else if (cmd == "choose") {
            ChooseMenu(CurrentWindow(), Arg(w, 1, "menu item"));
        } else if (cmd == "pointer") {
            std::vector<ControlInfo> controls = Inspect(CurrentWindow());
            int dx = w.size() > 3 ? Integer(w[2]) : 0, dy = w.size() > 3 ? Integer(w[3]) : 0;
            MovePointer(controls, Arg(w, 1, "control name"), dx, dy);
        } else if (cmd == "pointer-at") {
            MovePointerToScreen(Integer(Arg(w, 1, "x")), Integer(Arg(w, 2, "y")));
        } else if (cmd == "close") {
            CloseForm(CurrentWindow());
        } else if (cmd == "wait-exit") {
            std::cout << CurrentProcess().RequireExit(Seconds(w, 1)) << '\n';
        } else if (cmd == "sleep") {
            Sleep(static_cast<DWORD>(std::atoi(Arg(w, 1, "milliseconds").c_str())));
        } else if (cmd == "time-to-window") {
            TimeToWindow(Arg(w, 1, "program"), Arg(w, 2, "caption"), Integer(Arg(w, 3, "runs")), Seconds(w, 4),
                         w.size() > 5 ? w[5] : "", w.size() > 6 ? w[6] : "");
        } else {
            throw UsageError("unknown command");
        }
        std::cout.flush();
    }

private:
    const Process& CurrentProcess() const {
        if (!m_process.Id()) throw UsageError("no program started (use start first)");
        return m_process;
    }
    HWND CurrentWindow() const {
        if (!m_window) throw UsageError("no current window (use wait-window first)");
        return m_window;
    }
    ControlInfo Control(const Words& w) const {
        std::vector<ControlInfo> controls = Inspect(CurrentWindow());
        return Find(controls, Arg(w, 1, "control name"));
    }
    HWND ControlWindow(const Words& w) const {
        ControlInfo c = Control(w);
        if (!c.hwnd) throw DriveError("control " + c.name + " has no window of its own");
        return reinterpret_cast<HWND>(c.hwnd);
    }

    void TimeToWindow(const std::string& exe, const std::string& caption, int runs, Ms timeout,
                      const std::string& mark, const std::string& last) {
        if (runs < 1) throw UsageError("runs must be at least 1");
        // Made once and kept: it must listen before the program starts.
        if (!mark.empty() && !m_debugOutput) m_debugOutput = std::make_unique<DebugOutputMonitor>();
        LARGE_INTEGER freq;
        QueryPerformanceFrequency(&freq);
        auto ms = [&](int64_t from, int64_t to) {
            return 1000.0 * static_cast<double>(to - from) / static_cast<double>(freq.QuadPart);
        };
        std::vector<double> times;
        std::string lines;
        for (int i = 0; i < runs; ++i) {
            LARGE_INTEGER t0, t1;
            QueryPerformanceCounter(&t0);
            Process p = Launch(exe);
            HWND h = nullptr;
            if (mark.empty()) {
                h = WaitForWindow(p, caption == "*" ? "" : caption, timeout);
                QueryPerformanceCounter(&t1);
            } else {
                // Nothing is polled until the mark comes: the search for the
                // window would compete with the program for Wine's server.
                t1.QuadPart = m_debugOutput->WaitFor(p, mark, timeout).counter;
                h = WaitForWindow(p, caption == "*" ? "" : caption, timeout);
                if (!last.empty() && last != mark) (void)m_debugOutput->WaitFor(p, last, timeout);
                for (const DebugLine& l : m_debugOutput->Lines(p.Id())) {
                    char buf[48];
                    std::snprintf(buf, sizeof buf, "%d:%.1f ", i + 1, ms(t0.QuadPart, l.counter));
                    lines += (lines.empty() ? "" : "\t") + std::string(buf) + EscapeText(l.text);
                }
            }
            times.push_back(ms(t0.QuadPart, t1.QuadPart));
            // Closed rather than killed, so the next start does not compete
            // with this one's teardown; killed only if it will not go.
            CloseForm(h);
            if (!p.WaitForExit(Ms(5000))) p.Kill();
        }
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
        char buf[64];
        std::snprintf(buf, sizeof buf, "median_ms %.1f runs_ms", median);
        std::cout << buf;
        for (double v : times) {
            std::snprintf(buf, sizeof buf, " %.1f", v);
            std::cout << buf;
        }
        if (!mark.empty()) std::cout << " lines " << lines;
        std::cout << '\n';
    }

    Process m_process;
    std::unique_ptr<DebugOutputMonitor> m_debugOutput;
    HWND m_window = nullptr;
    std::optional<MessageBoxInfo> m_box;
};

std::vector<Words> CommandsFromArgs(int argc, char** argv) {
    std::vector<Words> commands(1);
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == ";") commands.emplace_back();
        else commands.back().push_back(argv[i]);
    }
    std::erase_if(commands, [](const Words& w) { return w.empty(); });
    return commands;
}

std::vector<Words> CommandsFromFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw UsageError("cannot open script " + path);
    std::vector<Words> commands;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        try {
            Words w = SplitScriptLine(line);
            if (!w.empty()) commands.push_back(std::move(w));
        } catch (const std::invalid_argument& e) {
            throw UsageError(path + " line " + std::to_string(n) + ": " + e.what());
        }
    }
    return commands;
}

std::string Joined(const Words& w) {
    std::string s;
    for (const std::string& x : w) s += (s.empty() ? "" : " ") + x;
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Words> commands;
    try {
        if (argc == 3 && std::string(argv[1]) == "-f") commands = CommandsFromFile(argv[2]);
        else commands = CommandsFromArgs(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "autodrive: " << e.what() << '\n';
        return 2;
    }
    if (commands.empty()) {
        std::cerr << "usage: autodrive COMMAND [ARG...] [\";\" COMMAND...]  |  autodrive -f SCRIPT\n"
                     "(the commands are listed at the top of autodrive.cpp)\n";
        return 2;
    }
    Session session;
    for (const Words& w : commands) {
        try {
            session.Run(w);
        } catch (const UsageError& e) {
            std::cerr << "autodrive: " << Joined(w) << ": " << e.what() << '\n';
            return 2;
        } catch (const std::exception& e) {
            std::cerr << "autodrive: " << Joined(w) << ": " << e.what() << '\n';
            return 1;
        }
    }
    return 0;
}
