// The plain baselines of the throughput benchmarks, run under Wine next to the
// kit's programs: what the same work costs done by the simplest Win32 loop.
//
//   bench_loop write PLAN              what install.exe does from its Install
//                                      click: writes files from memory and
//                                      makes Start-menu links (see WritePlan)
//   bench_loop delete DIR              deletes the tree with DeleteFileA and
//                                      RemoveDirectoryA, files first, bottom-up
//   bench_loop scrub VENDOR PKG DIR    the uninstaller's removal core on one
//                                      ticked row (no window), for comparison
//   bench_loop edit-fill N             puts the PCI list text of N boards into
//                                      a shown EDIT window made like the list's
//                                      memo, in one insert: what the system's
//                                      edit control alone costs for that text
//
// Each prints one line "NAME_ms M files F bytes B" (write adds "links L
// files_ms M links_ms M"; scrub: "scrub_ms M") on stdout and exits 0, or names
// what failed on stderr and exits 1. The clock is QueryPerformanceCounter
// around the work only.
#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "BenchBoards.h"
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

// The plan of a write run, one tab-separated line each:
//   file <source> <destination>        a file's bytes, read into memory before
//                                      the clock starts, written to destination
//   link <menu folder> <name> <target> a link <name>.lnk to target in the menu
//                                      folder under the common Programs folder
// Files are written in plan order, each folder made when the first file of it
// comes; then the links, in plan order. That is install.exe's work from its
// Install click with the package already in memory, done the plain way: one
// block of memory, CreateFileA/WriteFile/CloseHandle, and the shell link
// object through IShellLinkA and IPersistFile with the same settings.
struct PlanFile {
    std::string destination;
    size_t offset = 0, size = 0;
};
struct PlanLink {
    std::string menuFolder, name, target;
};
struct Plan {
    std::string bytes;  // every file's bytes, one after another
    std::vector<PlanFile> files;
    std::vector<PlanLink> links;
};

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

bool ReadWholeFile(const std::string& path, std::string& into) {
    HANDLE in = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE) return false;
    const DWORD size = GetFileSize(in, nullptr);
    const size_t at = into.size();
    into.resize(at + size);
    DWORD got = 0;
    const BOOL read = size == 0 || ReadFile(in, &into[at], size, &got, nullptr);
    CloseHandle(in);
    return read && got == size;
}

bool LoadPlan(const std::string& planFile, Plan& plan) {
    std::ifstream in(planFile);
    if (!in) {
        std::fprintf(stderr, "bench_loop: cannot read the plan %s\n", planFile.c_str());
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> f = SplitTabs(line);
        if (f.size() == 3 && f[0] == "file") {
            PlanFile file{f[2], plan.bytes.size(), 0};
            if (!ReadWholeFile(f[1], plan.bytes)) {
                std::fprintf(stderr, "bench_loop: cannot read %s (error %lu)\n", f[1].c_str(), GetLastError());
                return false;
            }
            file.size = plan.bytes.size() - file.offset;
            plan.files.push_back(file);
        } else if (f.size() == 4 && f[0] == "link") {
            plan.links.push_back({f[1], f[2], f[3]});
        } else if (!line.empty()) {
            std::fprintf(stderr, "bench_loop: a plan line that is neither file nor link: %s\n", line.c_str());
            return false;
        }
    }
    return true;
}

std::string ParentOf(const std::string& path) {
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Makes folder and any missing parents.
bool MakeFolder(const std::string& folder) {
    if (CreateDirectoryA(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) return true;
    if (GetLastError() != ERROR_PATH_NOT_FOUND) return false;
    const std::string parent = ParentOf(folder);
    return !parent.empty() && MakeFolder(parent) &&
           (CreateDirectoryA(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
}

void WriteFiles(const Plan& plan, Totals& t) {
    std::string madeFolder;
    for (const PlanFile& file : plan.files) {
        const std::string folder = ParentOf(file.destination);
        if (folder != madeFolder) {
            if (!MakeFolder(folder)) return Fail(t, "making the folder", folder);
            madeFolder = folder;
        }
        HANDLE out = CreateFileA(file.destination.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        if (out == INVALID_HANDLE_VALUE) {
            Fail(t, "creating", file.destination);
            continue;
        }
        DWORD put = 0;
        const BOOL wrote =
            file.size == 0 || WriteFile(out, plan.bytes.data() + file.offset, DWORD(file.size), &put, nullptr);
        if (!CloseHandle(out) || !wrote || put != file.size) Fail(t, "writing", file.destination);
        ++t.files;
        t.bytes += static_cast<long long>(file.size);
    }
}

// The shell link object's identifiers, spelled out (no libuuid).
constexpr GUID kClsidShellLink = {0x00021401, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID kIidShellLinkA = {0x000214EE, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID kIidPersistFile = {0x0000010B, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

bool SaveLink(const std::string& target, const std::string& linkFile) {
    IShellLinkA* link = nullptr;
    if (FAILED(CoCreateInstance(kClsidShellLink, nullptr, CLSCTX_INPROC_SERVER, kIidShellLinkA,
                                reinterpret_cast<void**>(&link))))
        return false;
    IPersistFile* file = nullptr;
    bool ok = SUCCEEDED(link->QueryInterface(kIidPersistFile, reinterpret_cast<void**>(&file)));
    if (ok) {
        WCHAR wide[MAX_PATH] = {};
        ok = SUCCEEDED(link->SetDescription("")) && SUCCEEDED(link->SetPath(target.c_str())) &&
             SUCCEEDED(link->SetWorkingDirectory((ParentOf(target) + "\\").c_str())) &&
             MultiByteToWideChar(CP_ACP, 0, linkFile.c_str(), -1, wide, MAX_PATH) != 0 &&
             SUCCEEDED(file->Save(wide, TRUE));
        file->Release();
    }
    link->Release();
    return ok;
}

void MakeLinks(const Plan& plan, const std::string& programs, Totals& t, long& links) {
    std::string madeFolder;
    for (const PlanLink& l : plan.links) {
        const std::string folder = programs + "\\" + l.menuFolder;
        if (folder != madeFolder) {
            if (!MakeFolder(folder)) return Fail(t, "making the menu folder", folder);
            madeFolder = folder;
        }
        const std::string linkFile = folder + "\\" + l.name + ".lnk";
        if (SaveLink(l.target, linkFile))
            ++links;
        else
            Fail(t, "saving the link", linkFile);
    }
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
                 "usage: bench_loop write PLAN | bench_loop delete DIR | bench_loop scrub VENDOR PACKAGE FOLDER |\n"
                 "       bench_loop edit-fill N\n");
    return 2;
}

// The text the setup assistant lists for the n boards bench_drive writes.
std::string BoardList(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += (i ? "\r\n" : "") + BenchBoardText(i);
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
    if (cmd == "write" && argc == 3) {
        Plan plan;
        if (!LoadPlan(argv[2], plan)) return 1;
        if (FAILED(CoInitialize(nullptr))) {
            std::fprintf(stderr, "bench_loop: CoInitialize failed\n");
            return 1;
        }
        long links = 0;
        start = NowMs();
        // Inside the clock, as install.exe asks once per run: the shell's
        // answer for the Programs folder.
        char programs[MAX_PATH + 1] = {};
        LPITEMIDLIST list = nullptr;
        if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_COMMON_PROGRAMS, &list)) ||
            !SHGetPathFromIDListA(list, programs)) {
            std::fprintf(stderr, "bench_loop: no common Programs folder\n");
            return 1;
        }
        CoTaskMemFree(list);
        WriteFiles(plan, t);
        const double filesDone = NowMs();
        MakeLinks(plan, programs, t, links);
        end = NowMs();
        CoUninitialize();
        std::printf("write_ms %.1f files %ld bytes %lld links %ld files_ms %.1f links_ms %.1f\n", end - start,
                    t.files, t.bytes, links, filesDone - start, end - filesDone);
        return t.failed ? 1 : 0;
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
