// What tests/wine_run_test.sh runs under Wine through tests/wine-run.sh: a
// program that says it has started (a file, and a line on stdout), waits,
// and ends with the given code.
//   wine_run_sleeper <seconds> <exit code> [<file made once started>]
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: wine_run_sleeper <seconds> <exit code> [<file made once started>]\n");
        return 2;
    }
    if (argc > 3) {
        HANDLE h = CreateFileA(argv[3], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            std::fprintf(stderr, "wine_run_sleeper: cannot make %s (error %lu)\n", argv[3], GetLastError());
            return 2;
        }
        CloseHandle(h);
    }
    std::printf("sleeping %s s\n", argv[1]);
    std::fflush(stdout);
    Sleep(DWORD(std::atoi(argv[1])) * 1000);
    return std::atoi(argv[2]);
}
