// The Win32 pieces of the installation run.
#include "InstallRun.h"

#include <windows.h>

#include "rtl/SysUtils.h"

std::string FullTargetFolder(const std::string& caption) {
    if (caption.empty()) throw EFCreateError("Failed to create target directory.");
    char full[MAX_PATH + 1] = {};
    char* filePart = nullptr;
    const DWORD n = GetFullPathNameA(caption.c_str(), sizeof full, full, &filePart);
    if (n == 0 || n >= sizeof full) throw EFCreateError("Failed to create target directory.");
    return IncludeTrailingBackslash(std::string(full, n));
}

void SaveDataToFile(std::string_view data, const std::string& fileName) {
    HANDLE h = CreateFileA(fileName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        throw EFCreateError("Cannot create file \"" + fileName + "\". " + SysErrorMessage(error));
    }
    DWORD written = 0;
    const BOOL ok = data.empty() || WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
    // A failed close loses buffered data on some file systems: it counts too.
    const BOOL closed = CloseHandle(h);
    if (!ok || !closed || (!data.empty() && written != data.size()))
        throw EWriteError(std::string(rtlmsg::WriteError));
}

std::string_view ReadPackageView(TMemoryStream& body) {
    const int32_t length = ReadPackageInt(body);
    const int64_t position = body.Position();
    if (length < 0 || length > body.Size() - position) throw EReadError(std::string(rtlmsg::ReadError));
    const char* start = static_cast<const char*>(body.Memory()) + position;
    body.SetPosition(position + length);
    return std::string_view(start, static_cast<size_t>(length));
}

std::optional<std::string> RecordDestination(uint8_t mode, std::string_view name, const TDestFolders& folders) {
    return DestinationFor(mode, name, folders, [](const std::string& path) {
        return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    });
}

namespace {

std::string LocaleText(LCTYPE what, const char* fallback) {
    char buf[256] = {};
    const int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, what, buf, sizeof buf);
    return n > 1 ? std::string(buf, size_t(n - 1)) : std::string(fallback);
}

}  // namespace

TRegionalFormats UserRegionalFormats() {
    TRegionalFormats f;
    f.shortDate = LocaleText(LOCALE_SSHORTDATE, f.shortDate.c_str());
    f.longTime = LocaleText(LOCALE_STIMEFORMAT, f.longTime.c_str());
    for (int i = 0; i < 12; ++i) {
        f.longMonths[size_t(i)] = LocaleText(LOCALE_SMONTHNAME1 + i, f.longMonths[size_t(i)].c_str());
        f.shortMonths[size_t(i)] = LocaleText(LOCALE_SABBREVMONTHNAME1 + i, f.shortMonths[size_t(i)].c_str());
    }
    // The system numbers its day names from Monday; ours start on Sunday.
    for (int i = 0; i < 7; ++i) {
        const size_t day = size_t((i + 1) % 7);
        f.longDays[day] = LocaleText(LOCALE_SDAYNAME1 + i, f.longDays[day].c_str());
        f.shortDays[day] = LocaleText(LOCALE_SABBREVDAYNAME1 + i, f.shortDays[day].c_str());
    }
    f.am = LocaleText(LOCALE_S1159, "");
    f.pm = LocaleText(LOCALE_S2359, "");
    return f;
}

TLocalTime LocalTimeNow() {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    return TLocalTime{st.wYear, st.wMonth, st.wDay, st.wDayOfWeek, st.wHour, st.wMinute, st.wSecond};
}
