// The Win32 SysUtils calls: the program's parameters, system error texts and
// EOSError, the Windows/system folders, and file and folder queries.
#include "rtl/SysUtils.h"

#include <windows.h>

namespace {

// GetXxxDirectoryA-style calls: ask, and ask again when the buffer was short.
template <class Get>
std::string QueryPath(Get get) {
    std::string buf(MAX_PATH, '\0');
    for (;;) {
        const DWORD n = get(buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) RaiseLastOSError();
        if (n < buf.size()) {
            buf.resize(n);
            return buf;
        }
        buf.resize(n + 1);
    }
}

[[noreturn]] void RaiseOSError(DWORD code, std::string_view what) {
    std::string text = what.empty() ? std::string() : std::string(what) + ": ";
    if (code != 0)
        text += "System Error.  Code: " + std::to_string(code) + ".\r\n" + SysErrorMessage(code);
    else
        text += "A call to an OS function failed";
    throw EOSError(std::move(text), code);
}

}  // namespace

std::string ParamStr(int index) {
    if (index == 0) {
        std::string buf(MAX_PATH, '\0');
        for (;;) {
            const DWORD n = GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
            // A full buffer means the name may have been cut: try a larger one.
            if (n < buf.size()) {
                buf.resize(n);
                return buf;
            }
            buf.resize(buf.size() * 2);
        }
    }
    if (index < 0) return {};
    const std::vector<std::string> params = SplitCommandLine(GetCommandLineA());
    return static_cast<size_t>(index) < params.size() ? params[static_cast<size_t>(index)] : std::string();
}

int ParamCount() {
    const size_t n = SplitCommandLine(GetCommandLineA()).size();
    return n > 0 ? static_cast<int>(n - 1) : 0;
}

std::string SysErrorMessage(unsigned long errorCode) {
    char buf[512];
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                             nullptr, errorCode, 0, buf, sizeof buf, nullptr);
    // The system ends its texts with CR LF, which has no place inside a message line.
    while (n > 0 && static_cast<unsigned char>(buf[n - 1]) <= ' ') --n;
    return std::string(buf, n);
}

void RaiseLastOSError() {
    const DWORD code = GetLastError();
    RaiseOSError(code, {});
}

void RaiseLastOSError(std::string_view what) {
    const DWORD code = GetLastError();
    RaiseOSError(code, what);
}

std::string GetWindowsDir() {
    return IncludeTrailingBackslash(QueryPath([](char* b, DWORD n) { return GetWindowsDirectoryA(b, n); }));
}

std::string GetSystemDir() {
    return IncludeTrailingBackslash(QueryPath([](char* b, DWORD n) { return GetSystemDirectoryA(b, n); }));
}

bool FileExists(const std::string& fileName) {
    const DWORD attr = GetFileAttributesA(fileName.c_str());
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& dir) {
    const DWORD attr = GetFileAttributesA(dir.c_str());
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool ForceDirectories(const std::string& dir) {
    if (dir.empty()) throw EInOutError("Unable to create directory");
    const std::string d = ExcludeTrailingBackslash(dir);
    // A root ("\\", "C:", "\\\\server\\share") is never ours to create. Short
    // relative names ("ab") are made like any other.
    if (d.empty() || DirectoryExists(d) || ExtractFilePath(d) == d || ExtractFileDrive(d) == d) return true;
    // A relative name without a folder part has nothing above it to make.
    if (const std::string parent = ExtractFilePath(d); !parent.empty() && !ForceDirectories(parent)) return false;
    // Another process may have made it meanwhile: that is success too.
    return CreateDirectoryA(d.c_str(), nullptr) || DirectoryExists(d);
}

std::string GetCurrentDir() {
    return QueryPath([](char* b, DWORD n) { return GetCurrentDirectoryA(n, b); });
}

bool SetCurrentDir(const std::string& dir) { return SetCurrentDirectoryA(dir.c_str()) != 0; }
