// The installation run and its Win32 pieces.
#include "InstallRun.h"

#include <windows.h>

#include "Links.h"
#include "rtl/IniFile.h"
#include "rtl/Registry.h"
#include "rtl/SysUtils.h"

std::string FullTargetFolder(const std::string& caption) {
    if (caption.empty()) throw EFCreateError("Failed to create target directory.");
    char full[MAX_PATH + 1] = {};
    char* filePart = nullptr;
    // The "\" before the expansion: "C:" alone would name the drive's current folder.
    const std::string folder = IncludeTrailingBackslash(caption);
    const DWORD n = GetFullPathNameA(folder.c_str(), sizeof full, full, &filePart);
    if (n == 0 || n >= sizeof full) throw EFCreateError("Failed to create target directory.");
    return IncludeTrailingBackslash(std::string(full, n));
}

std::optional<std::string> TargetCaptionRefusal(const std::string& caption) {
    try {
        return TargetFolderRefusal(FullTargetFolder(caption));
    } catch (const EFCreateError&) {
        return std::nullopt;
    }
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

bool PathExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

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

TInstallOutcome InstallPackage(TInstallState& state, const std::string& targetCaption,
                               const TInstallProgress& progress) {
    TInstallOutcome outcome;
    // The full target folder: the records must never name a relative one.
    outcome.target = FullTargetFolder(targetCaption);
    const std::string& target = outcome.target;
    if (const std::optional<std::string> why = TargetFolderRefusal(target)) throw EFCreateError(*why);
    if (!ForceDirectories(target)) throw EFCreateError("Failed to create target directory.");
    // Every link and the log's menu entry name this folder: the shell is asked once.
    state.ProgramsFolder = GetProgramsFolder(state.IsNT);

    // The folder's log, with what other installations left in it.
    TMemIniFile log(target + "FileLog.ini");
    const std::string section = FileLogSection(state.VendorName, state.PackageName);
    const TDestFolders folders{state.IsNT, target, state.WinDir, state.SysDir, state.DrvDir};

    // The records, in package order.
    if (!state.PackageStream) throw PackageError("The package is not loaded.");
    TMemoryStream& body = *state.PackageStream;
    std::string madeFolder;
    for (int32_t i = 1; i <= state.FileCount; ++i) {
        // Read and checked whole before anything of it is written, so a
        // corrupt record leaves nothing behind.
        const FileRecord record = ReadFileRecord(body, i);
        const std::optional<std::string> dest = PlanRecord(record, i, folders, PathExists);
        if (dest) {
            if (record.locMode == lmTarget) {
                // Records of one folder come together: its existence is
                // asked once, not once per file.
                const std::string folder = ExtractFilePath(*dest);
                if (!SameText(folder, madeFolder)) {
                    if (!ForceDirectories(folder))
                        throw EFCreateError("Failed to create directory \"" + folder + "\".");
                    madeFolder = folder;
                }
            }
            if (record.data.size() >= kLongWriteBytes && progress.longWriteNext) progress.longWriteNext();
            try {
                SaveDataToFile(record.data, *dest);
            } catch (const Exception&) {
                // The bare name in the current folder, so the file is not lost;
                // whether that works too is not judged.
                try {
                    SaveDataToFile(record.data, ExtractFileName(*dest));
                } catch (const Exception&) {
                }
                outcome.failedFiles.push_back(*dest);
            }
            log.WriteString(section, std::string(record.source), FileLogValue(*dest, record.stamp));
        }
        if (progress.fileDone) progress.fileDone(i);
    }

    // The links of the target folder's top level.
    if (progress.filesCopied) progress.filesCopied();
    AddTargetFolderLinks(state, target);

    // The menu folder into the log, then the log saved once.
    log.WriteString("START", section, StartMenuRecord(state.ProgramsFolder, state.VendorName + " " + state.PackageName));
    log.UpdateFile();

    // The installation's value; no key, no value and no message. A name that
    // is taken (a second installation in the same second) gets a number, so
    // that neither record replaces the other.
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (reg.OpenKey(InstalledPackagesKey(state.VendorName), true)) {
            const std::string name =
                FreeValueName(InstallationValueName(LocalTimeNow(), UserRegionalFormats()),
                              [&reg](const std::string& candidate) { return reg.ValueExists(candidate); });
            reg.WriteString(name, state.PackageName + "," + target);
        }
    }

    // The Add/Remove Programs entry, or a link to the uninstaller instead.
    const std::string uninstaller = state.WinDir + UninstallerFileName(state.VendorName);
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (reg.OpenKey(UninstallKey(state.VendorName), true)) {
            try {
                reg.WriteString("DisplayName", state.VendorName + " Software");
                reg.WriteString("UninstallString", uninstaller);
            } catch (const ERegistryException&) {
                // The entry is a convenience; the installation stands without it.
            }
        } else {
            AddStartMenuLink(state, uninstaller, "Uninstall " + state.VendorName + " Software");
        }
    }
    return outcome;
}
