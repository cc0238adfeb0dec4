// The installation's naming rules, apart from any file or registry call:
// where each record goes by its LocMode on each platform family, the names of
// the records the run leaves (FileLog.ini section and values, the uninstall
// entry, the uninstaller's file name), the Start-menu link names and sample
// sub-menus, and the local date-time text that names an installation.
//
// Win32-free and tested on the host; the run (InstallRun.cpp) and the links
// (Links.cpp) feed it the folders, the clock and the regional formats.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Package.h"

// The folders a destination is formed from; each ends in "\".
struct TDestFolders {
    bool isNT = true;
    std::string target;  // the full target folder
    std::string winDir;
    std::string sysDir;
    std::string drvDir;  // sysDir + "Drivers\" on NT, sysDir on 9x
};

using TPathExists = std::function<bool(const std::string& path)>;

// The destination path of a record, or nothing when the record is not
// installed (lmVxd on the NT family). A mode above lmInf, and a name that
// could leave its folder (ValidateRecordName), raise PackageError, so
// nothing of a corrupt record is ever written. On NT an lmInf record goes to
// the first free "oemN.inf" of the INF folder; `exists` answers for it.
[[nodiscard]] std::optional<std::string> DestinationFor(uint8_t mode, std::string_view name,
                                                        const TDestFolders& folders, const TPathExists& exists);

// The destination of a record as the run writes it: the record checked as
// start-up checks it (ValidateRecord: PackageError before anything of the
// record is written), then DestinationFor. `number` (1-based) names the
// record in the error.
[[nodiscard]] std::optional<std::string> PlanRecord(const FileRecord& record, int32_t number,
                                                    const TDestFolders& folders, const TPathExists& exists);

// Why a target folder cannot take an installation, or nothing when it can.
// Every logged destination is path + "," + stamp and the uninstaller takes
// the path up to the first comma, so a comma in the folder would send it to
// a shorter path, someone else's file, and leave the installed ones.
[[nodiscard]] std::optional<std::string> TargetFolderRefusal(std::string_view folder);

// WinDir + "INF\oem" + N + ".inf" for the smallest N from 0 that does not exist.
[[nodiscard]] std::string MakeInfFileName(const std::string& winDir, const TPathExists& exists);

// ---- The records ----

// vendor + " File Log - " + package
[[nodiscard]] std::string FileLogSection(std::string_view vendor, std::string_view packageName);
// dest + "," + stamp in signed decimal
[[nodiscard]] std::string FileLogValue(std::string_view dest, int32_t stamp);
// The "START" value: programs (a "\" added when missing) + menuFolder + "\".
[[nodiscard]] std::string StartMenuRecord(std::string_view programsFolder, std::string_view menuFolder);
// "Software\" + vendor + "\Installed Packages"
[[nodiscard]] std::string InstalledPackagesKey(std::string_view vendor);
// "Software\Microsoft\Windows\CurrentVersion\Uninstall\" + vendor + "DataAcquisition";
// the uninstaller tidies the same key.
[[nodiscard]] std::string UninstallKey(std::string_view vendor);
// vendor + "Dropsweep.exe"
[[nodiscard]] std::string UninstallerFileName(std::string_view vendor);

// ---- Start-menu links ----

// A copy of s with every `from` replaced by `to`.
[[nodiscard]] std::string ReplaceChar(std::string_view s, char from, char to);
// The link name of a file at the top level of the target folder, or nothing
// when it gets no link.
[[nodiscard]] std::optional<std::string> LinkNameFor(std::string_view fileName, std::string_view vendor);
// The sub-menu of a top-level sample folder ("DOS", "WIN32", "WIN16" in any
// letter case), or nothing for any other folder.
[[nodiscard]] std::optional<std::string> SampleSubMenu(std::string_view folderName);

// ---- The installation's date-time name ----

struct TLocalTime {
    int year = 0, month = 1, day = 1;  // month 1-12
    int dayOfWeek = 0;                 // 0 = Sunday
    int hour = 0, minute = 0, second = 0;
};

// The regional formats as the system gives them: Windows date and time
// pictures (d dd ddd dddd M MM MMM MMMM y yy yyyy g gg; h hh H HH m mm s ss t
// tt; text in single quotes, '' for a quote) and the names they use.
struct TRegionalFormats {
    std::string shortDate = "M/d/yyyy";
    std::string longTime = "h:mm:ss tt";
    std::array<std::string, 12> longMonths{"January", "February", "March",     "April",   "May",      "June",
                                           "July",    "August",   "September", "October", "November", "December"};
    std::array<std::string, 12> shortMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 7> longDays{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    std::array<std::string, 7> shortDays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::string am = "AM", pm = "PM";
};

[[nodiscard]] std::string FormatDatePicture(const TLocalTime& t, const TRegionalFormats& f);
[[nodiscard]] std::string FormatTimePicture(const TLocalTime& t, const TRegionalFormats& f);
// The short date, then a blank and the long time unless the time is 00:00:00.
[[nodiscard]] std::string InstallationValueName(const TLocalTime& t, const TRegionalFormats& f);
// name when no value of that name exists, else name + " (2)", " (3)", ...:
// the first that is free.
[[nodiscard]] std::string FreeValueName(const std::string& name, const TPathExists& taken);
