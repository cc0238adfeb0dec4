// The timed, driven side of the throughput benchmarks: starts a kit program
// under Wine, drives its window through the automation driver as a person
// would, and times only the run itself (start-up is not counted). Memory is
// read from inside Wine with GetProcessMemoryInfo on the driven process.
//
//   bench_drive install EXE TARGET CAPTION [sample]
//       waits for the window, reads the counters, clicks InstallButton, times
//       until OKButton is visible, reads the counters again, presses OK.
//       Prints install_ms, then "idle_*" and "run_*" counters in bytes:
//       peak_ws (PeakWorkingSetSize), peak_pf (PeakPagefileUsage), private.
//       With "sample", also the highest PagefileUsage and WorkingSetSize
//       sampled every 10 ms during the run (sampled_pf, sampled_ws): Wine
//       answers PeakPagefileUsage with the current value, so only sampling
//       sees the peak of private memory. The sampling asks the wineserver
//       that the run needs too, so a run that is timed for its speed is not
//       sampled.
//   bench_drive idle EXE
//       the counters of a program that has just shown its window.
//   bench_drive dropsweep EXE CAPTION ROW
//       ticks ROW by a click on its box, presses &OK, answers any question
//       "No", times until the list holds no ticked row and the controls are
//       usable again. Prints removal_ms (click to question, or to the end
//       when none comes) and run_ms (click to controls back).
//   bench_drive pcilist N
//       writes a PCI list of N four-port boards of the maker into the
//       registry, as the PCI card finder would.
//   bench_drive setup-list EXE N
//       starts the setup assistant and times until its PCI list window shows
//       the whole list of N boards: the list window is there and its memo
//       answers with every board (it answers once the program is back in its
//       loop). Prints list_ms, then closes the program.
//
// One "name value" pair per line on stdout; exit 1 with the reason on stderr.
#include "Driver.h"

#include <psapi.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "BenchBoards.h"

using namespace autodrive;

namespace {

const Ms kStartWait(30000);
const Ms kRunWait(300000);

double NowMs() {
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * 1000.0 / double(freq.QuadPart);
}

void PrintCounters(const char* prefix, const Process& p) {
    PROCESS_MEMORY_COUNTERS_EX c{};
    c.cb = sizeof c;
    if (!GetProcessMemoryInfo(p.Handle(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&c), sizeof c))
        throw DriveError("GetProcessMemoryInfo: " + SystemErrorText(GetLastError()));
    std::printf("%s_peak_ws %lu\n%s_peak_pf %lu\n%s_ws %lu\n%s_private %lu\n", prefix,
                static_cast<unsigned long>(c.PeakWorkingSetSize), prefix,
                static_cast<unsigned long>(c.PeakPagefileUsage), prefix, static_cast<unsigned long>(c.WorkingSetSize),
                prefix, static_cast<unsigned long>(c.PrivateUsage));
}

// Samples the counters of a process on its own thread until stopped: the
// main thread may be blocked in a message to the busy program meanwhile.
class Sampler {
public:
    explicit Sampler(HANDLE process) : m_process(process) {
        m_thread = CreateThread(nullptr, 0, &Sampler::Main, this, 0, nullptr);
        if (!m_thread) throw DriveError("CreateThread: " + SystemErrorText(GetLastError()));
    }
    ~Sampler() { Stop(); }
    void Stop() {
        if (!m_thread) return;
        InterlockedExchange(&m_stop, 1);
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
    SIZE_T MaxPagefile() const { return m_pf; }
    SIZE_T MaxWorkingSet() const { return m_ws; }

private:
    static DWORD WINAPI Main(void* self) {
        auto* s = static_cast<Sampler*>(self);
        do {
            PROCESS_MEMORY_COUNTERS c{};
            c.cb = sizeof c;
            if (GetProcessMemoryInfo(s->m_process, &c, sizeof c)) {
                s->m_pf = std::max(s->m_pf, c.PagefileUsage);
                s->m_ws = std::max(s->m_ws, c.WorkingSetSize);
            }
            // Seldom enough not to load the wineserver the run needs too.
            Sleep(10);
        } while (!InterlockedCompareExchange(&s->m_stop, 0, 0));
        return 0;
    }
    HANDLE m_process;
    HANDLE m_thread = nullptr;
    volatile LONG m_stop = 0;
    SIZE_T m_pf = 0, m_ws = 0;
};

// Inspection of a window that may be busy for longer than the driver's
// patience (Wine gives up on a queue that has not read a message for 5 s):
// such an answer is a "not yet", not a failure.
std::optional<std::vector<ControlInfo>> TryInspect(HWND form) {
    try {
        return Inspect(form, Ms(kRunWait));
    } catch (const DriveError&) {
        Sleep(20);
        return std::nullopt;
    }
}

// Polls until the condition holds on the form's controls; the time it held.
double WaitForForm(HWND form, const std::function<bool(const std::vector<ControlInfo>&)>& done, const char* what) {
    const double deadline = NowMs() + double(kRunWait.count());
    for (;;) {
        if (auto c = TryInspect(form); c && done(*c)) return NowMs();
        if (NowMs() > deadline) throw DriveError(std::string("timed out waiting for ") + what);
        Sleep(2);
    }
}

int Install(const std::string& exe, const std::string& target, const std::string& caption, bool sample) {
    Process p = LaunchKit(exe, {target});
    HWND form = WaitForWindow(p, caption, kStartWait);
    std::vector<ControlInfo> c = Inspect(form);
    PrintCounters("idle", p);
    std::optional<Sampler> sampler;
    if (sample) sampler.emplace(p.Handle());
    const double start = NowMs();
    Click(c, "InstallButton");
    const double end =
        WaitForForm(form, [](const std::vector<ControlInfo>& c) { return Find(c, "OKButton").visible; }, "OKButton");
    if (sampler) sampler->Stop();
    PrintCounters("run", p);
    if (sampler) {
        std::printf("sampled_pf %lu\nsampled_ws %lu\n", static_cast<unsigned long>(sampler->MaxPagefile()),
                    static_cast<unsigned long>(sampler->MaxWorkingSet()));
    }
    c = Inspect(form);
    const std::string head = Find(c, "HeadLabel").caption;
    if (head.rfind("Installation complete!", 0) != 0) throw DriveError("the run failed: " + EscapeText(head));
    if (head.find("failed to copy") != std::string::npos) throw DriveError("files failed: " + EscapeText(head));
    std::printf("install_ms %.1f\n", end - start);
    Click(c, "OKButton");
    (void)p.RequireExit(Ms(20000));
    return 0;
}

int Idle(const std::string& exe) {
    Process p = Launch(exe);
    HWND form = WaitForWindow(p, "", kStartWait);
    Sleep(300);
    PrintCounters("idle", p);
    CloseForm(form);
    (void)p.WaitForExit(Ms(10000));
    return 0;
}

// A box on screen; one that was answered may linger hidden until it goes.
bool HasMessageBox(const Process& p) {
    for (const WindowInfo& w : TopLevelWindows(p))
        if (w.className == "#32770" && IsWindowVisible(w.hwnd)) return true;
    return false;
}

int Dropsweep(const std::string& exe, const std::string& caption, const std::string& row) {
    Process p = LaunchKit(exe);
    HWND form = WaitForWindow(p, caption, kStartWait);
    // Ticked as a person does: a click on the row's check box.
    const ControlInfo list = Find(Inspect(form), "CardList");
    int index = -1, n = 0;
    for (size_t at = 0; at <= list.extra.size();) {
        size_t end = list.extra.find('\n', at);
        if (end == std::string::npos) end = list.extra.size();
        if (list.extra.substr(at, end - at) == "[ ] " + row) index = n;
        ++n;
        at = end + 1;
    }
    if (index < 0) throw DriveError("no row \"" + row + "\" in: " + EscapeText(list.extra));
    const HWND box = reinterpret_cast<HWND>(list.hwnd);
    const int h = int(SendMessageA(box, LB_GETITEMHEIGHT, 0, 0));
    const LPARAM at = MAKELPARAM(6, index * h + h / 2);
    PostMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(box, WM_LBUTTONUP, 0, at);
    WaitForForm(
        form, [](const std::vector<ControlInfo>& c) { return Find(c, "CardList").extra.find("[x]") != std::string::npos; },
        "the tick");

    const std::vector<ControlInfo> c = Inspect(form);
    const double start = NowMs();
    Click(c, "btnOK");
    // Either the question comes (every row was ticked) or the controls come
    // back without one; both are watched from the start. While the box is up
    // the controls stay disabled, so "back" cannot be seen too early.
    std::optional<double> asked;
    const auto back = [](const std::vector<ControlInfo>& c) {
        return Find(c, "btnOK").enabled && Find(c, "CardList").enabled && !Find(c, "ProgressBar").visible &&
               Find(c, "CardList").extra.find("[x]") == std::string::npos;
    };
    // Watched from outside without a message to the program: a message sent
    // to its busy thread stays pending there for the whole run, and that
    // alone slows the run down under Wine. The window's state is read with
    // the handles (styles and visibility come from the window server); the
    // dump confirms the end.
    const auto handle = [&](const char* name) { return reinterpret_cast<HWND>(Find(c, name).hwnd); };
    const HWND okButton = handle("btnOK"), cardList = handle("CardList"), bar = handle("ProgressBar");
    const auto looksBack = [&] {
        return IsWindowEnabled(okButton) && IsWindowEnabled(cardList) && !IsWindowVisible(bar);
    };
    const double deadline = start + double(kRunWait.count());
    double end = 0;
    for (;;) {
        if (!asked && HasMessageBox(p)) {
            asked = NowMs();
            AnswerMessageBox(FindMessageBox(p, Ms(30000)), "No");
        } else if (looksBack()) {
            const double seen = NowMs();
            if (auto cs = TryInspect(form); cs && back(*cs)) {
                end = seen;
                break;
            }
        }
        if (NowMs() > deadline) throw DriveError("timed out waiting for the end of the removal run");
        Sleep(2);
    }
    std::printf("removal_ms %.1f\nrun_ms %.1f\nasked %d\n", (asked ? *asked : end) - start, end - start,
                asked ? 1 : 0);
    CloseForm(form);
    (void)p.WaitForExit(Ms(10000));
    return 0;
}

// The PCI list as the PCI card finder keeps it, with n boards.
int PciList(int n) {
    std::vector<PCI_COMMON_CONFIG> records;
    for (int i = 0; i < n; ++i) records.push_back(BenchBoard(i));
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, pcilist::kKeyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        throw DriveError("cannot create the PCI list's key");
    const DWORD count = DWORD(n);
    const bool written =
        RegSetValueExA(key, pcilist::kCountName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count) ==
            ERROR_SUCCESS &&
        RegSetValueExA(key, pcilist::kRecordsName, 0, REG_BINARY, reinterpret_cast<const BYTE*>(records.data()),
                       DWORD(records.size() * sizeof(PCI_COMMON_CONFIG))) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (!written) throw DriveError("cannot write the PCI list");
    return 0;
}

int SetupList(const std::string& exe, int n) {
    const double start = NowMs();
    Process p = Launch(exe);
    const HWND list = WaitForWindow(p, "BX-UART-4L Cards installed", kStartWait);
    // The window shows before its controls are made, and the memo's window
    // is made again for its scroll bar: it is looked for without a message
    // to the busy program, and looked for again when it went away before it
    // could answer.
    std::string text;
    WaitUntil(
        [&] {
            const HWND memo = FindWindowExA(list, nullptr, "Edit", nullptr);
            if (!memo) return false;
            try {
                text = GetText(memo, kRunWait);
                return true;
            } catch (const DriveError&) {
                return false;
            }
        },
        kRunWait, "the list's memo");
    const double end = NowMs();
    // Every board's first line, the model's, counts it.
    const std::string first = BenchBoardText(0);
    const std::string boardLine = first.substr(0, first.find("\r\n"));
    int boards = 0;
    for (size_t at = text.find(boardLine); at != std::string::npos; at = text.find(boardLine, at + 1)) ++boards;
    if (boards != n) throw DriveError("the list shows " + std::to_string(boards) + " boards, not " + std::to_string(n));
    std::printf("list_ms %.1f\n", end - start);
    CloseForm(WaitForWindow(p, "Setup", kStartWait));
    (void)p.RequireExit(Ms(20000));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::string cmd = argc > 1 ? argv[1] : "";
        if (cmd == "install" && (argc == 5 || (argc == 6 && std::string(argv[5]) == "sample")))
            return Install(WinePathFromUnix(argv[2]), argv[3], argv[4], argc == 6);
        if (cmd == "idle" && argc == 3) return Idle(WinePathFromUnix(argv[2]));
        if (cmd == "dropsweep" && argc == 5) return Dropsweep(WinePathFromUnix(argv[2]), argv[3], argv[4]);
        if (cmd == "pcilist" && argc == 3) return PciList(std::atoi(argv[2]));
        if (cmd == "setup-list" && argc == 4) return SetupList(WinePathFromUnix(argv[2]), std::atoi(argv[3]));
        std::fprintf(stderr,
                     "usage: bench_drive install EXE TARGET CAPTION [sample] | bench_drive idle EXE |\n"
                     "       bench_drive dropsweep EXE CAPTION ROW | bench_drive pcilist N |\n"
                     "       bench_drive setup-list EXE N\n");
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_drive: %s\n", e.what());
        return 1;
    }
}
