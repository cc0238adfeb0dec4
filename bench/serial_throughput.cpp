// Serterm throughput (a benchmark, not a test): the serial peer streams
// 1 MB of numbered lines into Serterm.exe through a pseudo-terminal on COM5,
// and this program, inside Wine next to Serterm, measures how long it takes
// until the last line is shown, against how long the peer needed to write
// them, in the same run. Then it checks that every line arrived once, whole
// and in order. Run it through bench/serial_throughput.sh.
#include "E2e.h"
#include "SerialPeer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace autodrive;
using namespace e2e;

int main() {
    constexpr int kWidth = 64;  // 64 bytes a line with its CR: 16384 lines make 1 MB
    int kLines = 16384;
    if (char* n = std::getenv("SERIAL_BENCH_LINES")) kLines = std::atoi(n);
    constexpr double kLineSeconds = 40.0;       // 1 MB at 256000 baud, ten bits a byte
    try {
        SerialPeer peer;
        peer.Pair(5);
        Process p = Launch(ProgramArgument(0, "Serterm.exe"));
        HWND form = WaitForWindow(p, " ", kStartWait);
        std::vector<ControlInfo> c = Inspect(form);
        HWND rich = reinterpret_cast<HWND>(Find(c, "MainRich").hwnd);
        SendMessageA(reinterpret_cast<HWND>(Find(c, "BaudCombo").hwnd), CB_SETCURSEL, 8, 0);  // 256000
        Click(c, "ConnectButton");
        WaitForCaption(form, "ConnectButton", "Disconnect", Ms(10000));

        std::string expected;
        for (int i = 0; i < kLines; ++i) {
            char head[16];
            std::snprintf(head, sizeof head, "%07d ", i);
            expected += head + std::string(kWidth - 9, 'x') + "\r\n";
        }
        const auto start = std::chrono::steady_clock::now();
        const double written = std::stod(peer.Command(
            "stream " + std::to_string(kLines) + " " + std::to_string(kWidth), 180000));
        // The pane counts each break as CR LF here.
        const LRESULT want = LRESULT(expected.size());
        LRESULT have = 0;
        WaitUntil(
            [&] {
                DWORD_PTR n = 0;
                if (SendMessageTimeoutA(rich, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 5000, &n)) have = LRESULT(n);
                return have >= want;
            },
            Ms(180000), "the last line in the pane");
        const double shown = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::string text = GetText(rich, Ms(30000));
        const bool whole = text == expected;
        size_t firstBad = 0;
        while (firstBad < text.size() && firstBad < expected.size() && text[firstBad] == expected[firstBad]) ++firstBad;

        std::printf("bytes %d lines %d\n", kLines * kWidth, kLines);
        std::printf("peer_write_s %.3f\n", written);
        std::printf("last_line_shown_s %.3f\n", shown);
        std::printf("ratio_shown_to_written %.2f\n", shown / written);
        std::printf("share_of_line_time %.1f%% (aim: under 5%% of %.0f s = %.1f s)\n", 100 * shown / kLineSeconds,
                    kLineSeconds, kLineSeconds * 0.05);
        std::printf("all_lines_whole_and_in_order %s\n", whole ? "yes" : "NO");
        if (!whole) std::printf("first difference at character %zu of %zu (shown %zu)\n", firstBad, expected.size(), text.size());
        CloseForm(form);
        (void)p.WaitForExit(Ms(10000));
        return whole ? 0 : 1;
    } catch (const std::exception& e) {
        std::printf("serial_throughput: %s\n", e.what());
        std::fflush(stdout);
        return 2;
    }
}
