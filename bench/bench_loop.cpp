// The plain baselines of the throughput benchmarks, run under Wine next to the
// kit's programs: what the same work costs done by the simplest Win32 loop.
//
//   bench_loop copy SRC DST            copies the tree SRC into DST (made as
//                                      needed) with CreateFileA/ReadFile/WriteFile
//   bench_loop delete DIR              deletes the tree with DeleteFileA and
//                                      RemoveDirectoryA, files first, bottom-up
//   bench_loop scrub VENDOR PKG DIR    the uninstaller's removal core on one
//                                      ticked row (no window), for comparison
//   bench_loop edit-fill N             puts the PCI list text of N boards into
//                                      a shown EDIT window made like the list's
//                                      memo, in one insert: what the system's
//                                      edit control alone costs for that text
//
// Each prints one line "NAME_ms M files F bytes B" (scrub: "scrub_ms M") on
// stdout and exits 0, or names what failed on stderr and exits 1. The clock
// is QueryPerformanceCounter around the work only.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ScrubFiles.h"

namespace {

struct Totals {
    long files = 0;
    long long bytes = 0;
    bool failed = false;
};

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

void Fail(Totals& t, const char* what, const std::string& path) {
    std::fprintf(stderr, "bench_loop: %s %s failed (error %lu)\n", what, path.c_str(), GetLastError());
    t.failed = true;
}

bool IsDots(const char* name) { return name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2])); }

// One buffer for the whole run, grown to the largest file: the loop should
// cost what the file system costs, not the allocator.
void CopyTree(const std::string& src, const std::string& dst, std::vector<char>& buffer, Totals& t) {
    if (!CreateDirectoryA(dst.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return Fail(t, "CreateDirectoryA", dst);
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((src + "\\*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) return Fail(t, "FindFirstFileA", src);
    do {
        if (IsDots(fd.cFileName)) continue;
        const std::string from = src + "\\" + fd.cFileName, to = dst + "\\" + fd.cFileName;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            CopyTree(from, to, buffer, t);
            continue;
        }
        HANDLE in = CreateFileA(from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (in == INVALID_HANDLE_VALUE) {
            Fail(t, "opening", from);
            continue;
        }
        const DWORD size = GetFileSize(in, nullptr);
        if (buffer.size() < size) buffer.resize(size);
        DWORD got = 0;
        const BOOL read = ReadFile(in, buffer.data(), size, &got, nullptr);
        CloseHandle(in);
        if (!read || got != size) {
            Fail(t, "reading", from);
            continue;
        }
        HANDLE out = CreateFileA(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (out == INVALID_HANDLE_VALUE) {
            Fail(t, "creating", to);
            continue;
        }
        DWORD put = 0;
        const BOOL wrote = WriteFile(out, buffer.data(), size, &put, nullptr);
        if (!CloseHandle(out) || !wrote || put != size) Fail(t, "writing", to);
        ++t.files;
        t.bytes += size;
    } while (FindNextFileA(find, &fd));
    FindClose(find);
}

void DeleteTree(const std::string& dir, Totals& t) {
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) return Fail(t, "FindFirstFileA", dir);
    do {
        if (IsDots(fd.cFileName)) continue;
        const std::string path = dir + "\\" + fd.cFileName;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            DeleteTree(path, t);
        } else if (DeleteFileA(path.c_str())) {
            ++t.files;
            t.bytes += fd.nFileSizeLow;
        } else {
            Fail(t, "DeleteFileA", path);
        }
    } while (FindNextFileA(find, &fd));
    FindClose(find);
    if (!RemoveDirectoryA(dir.c_str())) Fail(t, "RemoveDirectoryA", dir);
}

std::string NoTrailingSlash(std::string s) {
    while (s.size() > 3 && (s.back() == '\\' || s.back() == '/')) s.pop_back();
    return s;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: bench_loop copy SRC DST | bench_loop delete DIR | bench_loop scrub VENDOR PACKAGE FOLDER |\n"
                 "       bench_loop edit-fill N\n");
    return 2;
}

// The text the setup assistant lists for n four-port boards.
std::string BoardList(int n) {
    std::string text;
    char board[200];
    for (int i = 0; i < n; ++i) {
        const unsigned base = 0x100u + 0x20u * unsigned(i);
        std::snprintf(board, sizeof board,
                      "%sBX-UART-4L    Quad-Port Communication Card\r\n   COM-A: %04X\r\n   COM-B: %04X\r\n"
                      "   COM-C: %04X\r\n   COM-D: %04X\r\n   IRQ: %02X",
                      i ? "\r\n" : "", base, base + 8, base + 16, base + 24, 3 + i % 12);
        text += board;
    }
    return text;
}

int EditFill(int n) {
    const std::string text = BoardList(n);
    HWND form = CreateWindowExA(0, "STATIC", "edit-fill", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 330, 160, nullptr,
                                nullptr, nullptr, nullptr);
    HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN |
                                    ES_READONLY,
                                0, 0, 305, 89, form, nullptr, nullptr, nullptr);
    if (!form || !edit) {
        std::fprintf(stderr, "bench_loop: cannot make the window (%lu)\n", GetLastError());
        return 1;
    }
    HFONT font = CreateFontA(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    SendMessageA(edit, WM_SETFONT, WPARAM(font), FALSE);
    SendMessageA(edit, EM_LIMITTEXT, 0, 0);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    const double start = NowMs();
    SendMessageA(edit, EM_REPLACESEL, FALSE, LPARAM(text.c_str()));
    const double end = NowMs();
    const int length = GetWindowTextLengthA(edit);
    DestroyWindow(form);
    DeleteObject(font);
    if (length != int(text.size())) {
        std::fprintf(stderr, "bench_loop: the edit took %d of %zu characters\n", length, text.size());
        return 1;
    }
    std::printf("edit_ms %.1f chars %d\n", end - start, length);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string cmd = argv[1];
    Totals t;
    double start = 0, end = 0;
    if (cmd == "copy" && argc == 4) {
        std::vector<char> buffer;
        start = NowMs();
        CopyTree(NoTrailingSlash(argv[2]), NoTrailingSlash(argv[3]), buffer, t);
        end = NowMs();
    } else if (cmd == "delete" && argc == 3) {
        start = NowMs();
        DeleteTree(NoTrailingSlash(argv[2]), t);
        end = NowMs();
    } else if (cmd == "edit-fill" && argc == 3) {
        return EditFill(std::atoi(argv[2]));
    } else if (cmd == "scrub" && argc == 5) {
        std::string folder = argv[4];
        if (folder.back() != '\\') folder += '\\';
        const std::vector<scrub::ScrubRow> rows = {{argv[3], folder, true}};
        int files = 0;
        scrub::RemovalProgress progress;
        progress.fileCount = [&](int n) { files = n; };
        try {
            start = NowMs();
            scrub::RemoveTickedPackages(argv[2], rows, progress);
            end = NowMs();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench_loop: the removal failed: %s\n", e.what());
            return 1;
        }
        std::printf("scrub_ms %.1f files %d\n", end - start, files);
        return 0;
    } else {
        return Usage();
    }
    std::printf("%s_ms %.1f files %ld bytes %lld\n", cmd.c_str(), end - start, t.files, t.bytes);
    return t.failed ? 1 : 0;
}
