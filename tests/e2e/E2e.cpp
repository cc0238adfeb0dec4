/*
 * Gives tests their program paths, scratch folders, raw process starts and simple looks at files,
 * registry and windows. Setup that fails throws, while the looks report failure as false or an
 * empty result. FolderEntries feeds RemoveFolder, which in turn empties a TempFolder when it goes.
 * RawProcess holds the process handle and id; window searches pass the id to an EnumWindows
 * callback through a small struct that also brings the answer back.
 */
#include "E2e.h"

#include <cstdlib>
#include <stdexcept>

namespace e2e {

std::string ProgramArgument(int index, std::string_view what) {
    // gtest_main owns main(); the C runtime's copy of the arguments still
    // holds ours next to any --gtest flags.
    int seen = 0;
    for (int i = 1; i < __argc; ++i) {
        std::string a = __argv[i];
        if (a.rfind("--gtest", 0) == 0) continue;
        // The counter moves only for arguments that are not gtest flags. With "--gtest_filter=X
        // a.exe b.exe" and index 1, a.exe is compared as 0 and b.exe as 1, so b.exe is returned.
        if (seen++ == index) return autodrive::WinePathFromUnix(a);
    }
    throw std::runtime_error("the test needs the path of " + std::string(what) + " as argument " +
                             std::to_string(index + 1));
}

TempFolder::TempFolder(std::string_view prefix) {
    char temp[MAX_PATH + 1] = {};
    if (!GetTempPathA(sizeof temp, temp)) throw std::runtime_error("GetTempPathA failed");
    // Process id and tick count keep two runs in one prefix apart.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // CreateDirectoryA fails on a name already taken, so each attempt adds one to the tick
        // count: prefix "kit", process 40 and tick 5000 give "kit-40-5000", then usually
        // "kit-40-5001".
        std::string path = std::string(temp) + std::string(prefix) + "-" + std::to_string(GetCurrentProcessId()) +
                           "-" + std::to_string(GetTickCount() + attempt);
        if (CreateDirectoryA(path.c_str(), nullptr)) {
            m_path = path + "\\";
            return;
        }
    }
    throw std::runtime_error("cannot create a temp folder in " + std::string(temp));
}

TempFolder::~TempFolder() { RemoveFolder(m_path); }

std::string TempFolder::Write(std::string_view name, const packer::Bytes& bytes) const {
    std::string path = m_path + std::string(name);
    packer::WriteFileBytes(path, bytes);
    return path;
}

// Works from the inside out, because RemoveDirectoryA only takes an empty folder. Single failures
// are not checked: whatever stays makes the last call fail, and that is the result.
bool RemoveFolder(const std::string& path) {
    std::string base = path;
    if (!base.empty() && base.back() != '\\') base += '\\';
    for (const std::string& name : FolderEntries(base)) {
        const std::string full = base + name;
        DWORD attr = GetFileAttributesA(full.c_str());
        if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY)) {
            RemoveFolder(full);
        } else {
            // DeleteFileA refuses read-only files, so the attribute is cleared first.
            SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(full.c_str());
        }
    }
    base.pop_back();
    return RemoveDirectoryA(base.c_str()) != 0;
}

bool PathExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A missing folder and an empty one both give an empty set; PathExists tells them apart. The
// search handle is closed before returning, so it cannot hold up RemoveFolder. The set is sorted,
// whatever order the file system lists.
std::set<std::string> FolderEntries(const std::string& folder) {
    std::string pattern = folder;
    if (!pattern.empty() && pattern.back() != '\\') pattern += '\\';
    pattern += '*';
    std::set<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(pattern.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        std::string name = found.cFileName;
        if (name != "." && name != "..") names.insert(name);
    } while (FindNextFileA(h, &found));
    FindClose(h);
    return names;
}

// A key that exists but may not be read also counts as absent.
bool RegistryKeyExists(HKEY root, const std::string& subKey) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

char WindowsDrive() {
    char windows[MAX_PATH + 1] = {};
    if (!GetWindowsDirectoryA(windows, sizeof windows)) throw std::runtime_error("GetWindowsDirectoryA failed");
    return windows[0];
}

RawProcess::RawProcess(const std::string& exe, const std::string& argumentsText) {
    // Only the program path gets quotes; the arguments follow untouched. CreateProcessA needs a
    // writable buffer for the command line, hence line.data().
    std::string line = "\"" + exe + "\" " + argumentsText;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        throw autodrive::DriveError("Starting " + line + ": " + autodrive::SystemErrorText(GetLastError()));
    CloseHandle(pi.hThread);
    // While this handle is open Windows does not reuse the process id, so searches by m_id cannot
    // hit another program.
    m_process = pi.hProcess;
    m_id = pi.dwProcessId;
}

RawProcess::~RawProcess() {
    if (WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT) {
        TerminateProcess(m_process, 0xDEAD);
        // TerminateProcess returns before the process is gone; the wait gives it time to let go of
        // its files. Programs it started itself are not ended.
        WaitForSingleObject(m_process, 5000);
    }
    CloseHandle(m_process);
}

namespace {
struct CaptionSearch {
    DWORD pid = 0;
    const std::string* caption = nullptr;
    HWND found = nullptr;
};

// Returning FALSE stops the enumeration at the first match. The caption must match exactly,
// including case.
BOOL CALLBACK FindCaptionWindow(HWND h, LPARAM lp) {
    auto* s = reinterpret_cast<CaptionSearch*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    char text[1024];
    int n = GetWindowTextA(h, text, sizeof text);
    if (pid == s->pid && IsWindowVisible(h) && *s->caption == std::string(text, n > 0 ? n : 0)) {
        s->found = h;
        return FALSE;
    }
    return TRUE;
}
}  // namespace

HWND RawProcess::WaitForWindow(const std::string& caption, Ms timeout) const {
    CaptionSearch search{m_id, &caption, nullptr};
    autodrive::WaitUntil(
        [&] {
            EnumWindows(FindCaptionWindow, reinterpret_cast<LPARAM>(&search));
            // The end of the process also stops the wait, so a program that quits early does not
            // use up the timeout. The check of search.found afterwards tells the two apart.
            return search.found != nullptr || WaitForSingleObject(m_process, 0) == WAIT_OBJECT_0;
        },
        timeout, "a window captioned \"" + caption + "\"");
    if (!search.found) throw autodrive::DriveError("the program ended before showing \"" + caption + "\"");
    return search.found;
}

bool RawProcess::WaitForExit(Ms timeout) const {
    return WaitForSingleObject(m_process, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

namespace {
struct ClassSearch {
    DWORD pid = 0;
    std::string className;
    std::string text;
    bool found = false;
};

BOOL CALLBACK FindClassWindow(HWND h, LPARAM lp) {
    auto* s = reinterpret_cast<ClassSearch*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    char name[256];
    int n = GetClassNameA(h, name, sizeof name);
    if (pid != s->pid || n <= 0 || s->className != std::string(name, n)) return TRUE;
    char text[1024];
    int t = GetWindowTextA(h, text, sizeof text);
    s->text.assign(text, t > 0 ? t : 0);
    s->found = true;
    return FALSE;
}
}  // namespace

// Looks once, without waiting, and only at top-level windows, so the window must already exist. A
// window with an empty caption gives the same result as none.
std::string HiddenWindowText(DWORD processId, std::string_view className) {
    ClassSearch search;
    search.pid = processId;
    search.className = std::string(className);
    EnumWindows(FindClassWindow, reinterpret_cast<LPARAM>(&search));
    return search.text;
}

}  // namespace e2e
