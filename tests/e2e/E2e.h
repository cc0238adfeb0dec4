// Shared pieces of the end-to-end tests: the program paths CTest passes, a
// throw-away folder for fixture installers, and the few looks at the Wine
// prefix (files, registry, windows) that the tests judge a run by. The tests
// run inside the same Wine prefix as the programs they start, so these are
// plain Win32 calls.
#pragma once

#include "Driver.h"
#include "Packer.h"

#include <windows.h>

#include <set>
#include <string>
#include <string_view>

namespace e2e {

using autodrive::Ms;

// Bounds for the waits of the tests. A program's first start in a fresh
// prefix takes Wine a few seconds; later ones about one.
inline constexpr Ms kStartWait(20000);
inline constexpr Ms kExitWait(10000);

// The Windows path of the index-th (0-based) command-line argument that is not
// a --gtest flag; CTest passes the programs under test as Unix paths.
[[nodiscard]] std::string ProgramArgument(int index, std::string_view what);

// A new, empty folder in the Windows temp folder; removed with everything in
// it when the object goes. Programs started in it must have ended by then.
class TempFolder {
public:
    explicit TempFolder(std::string_view prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] const std::string& Path() const noexcept { return m_path; }  // ends in "\"
    // Writes the bytes to Path() + name and returns that path.
    std::string Write(std::string_view name, const packer::Bytes& bytes) const;

private:
    std::string m_path;
};

// Deletes a folder and everything under it; false when something stayed.
bool RemoveFolder(const std::string& path);

[[nodiscard]] bool PathExists(const std::string& path);
// The names in a folder ("." and ".." left out).
[[nodiscard]] std::set<std::string> FolderEntries(const std::string& folder);
[[nodiscard]] bool RegistryKeyExists(HKEY root, const std::string& subKey);
// The Windows folder's drive letter, as GetWindowsDirectoryA reports it.
[[nodiscard]] char WindowsDrive();

// A program started with its command line written out whole. The driver's
// Launch quotes for the C runtime's rules, where a backslash before a quote
// escapes it; the kit's programs split their command line with ParamStr's
// rules, where it does not, so `"D:\Some Folder\"` can only be given raw.
// Ends the process if it still runs when the object goes.
class RawProcess {
public:
    RawProcess(const std::string& exe, const std::string& argumentsText);
    ~RawProcess();
    RawProcess(const RawProcess&) = delete;
    RawProcess& operator=(const RawProcess&) = delete;

    [[nodiscard]] DWORD Id() const noexcept { return m_id; }
    // The visible top-level window of the process with this caption.
    [[nodiscard]] HWND WaitForWindow(const std::string& caption, Ms timeout) const;
    // True when it ended within the bound.
    [[nodiscard]] bool WaitForExit(Ms timeout) const;

private:
    HANDLE m_process = nullptr;
    DWORD m_id = 0;
};

// The text of a window of the process of this class, visible or not (the
// application's hidden window, for example); empty when it has none.
[[nodiscard]] std::string HiddenWindowText(DWORD processId, std::string_view className);

}  // namespace e2e
