// The installation's naming rules (Win32-free).
#include "InstallRules.h"

#include "rtl/SysUtils.h"

// Turns package records, vendor names and local times into the paths, registry names and texts of
// an installation, using string work alone; whether a path or name is taken is asked through a
// callback. PlanRecord checks a record and passes it to DestinationFor, which uses MakeInfFileName
// for an INF on NT. The date and time functions share one picture walker, and
// InstallationValueName joins their results. No state is kept between calls and a free name is not
// reserved, so one INF must be written before the next is planned, or both get the same number.
std::string MakeInfFileName(const std::string& winDir, const TPathExists& exists) {
    for (uint32_t n = 0;; ++n) {
        std::string candidate = winDir + "INF\\oem" + std::to_string(n) + ".inf";
        // Anything of that name, a folder too, would make the write fail.
        if (!exists(candidate)) return candidate;
    }
}

std::optional<std::string> TargetFolderRefusal(std::string_view folder) {
    if (folder.find(',') == std::string_view::npos) return std::nullopt;
    return "The folder " + std::string(folder) +
           " contains a comma, which the install log cannot hold. Please choose another folder.";
}

// The checks run in a fixed order: first the mode, because the name check and the switch both take
// it as a TLocMode, then the name, then the folder. An empty result means "skip this record",
// while a corrupt record throws.
std::optional<std::string> DestinationFor(uint8_t mode, std::string_view name, const TDestFolders& folders,
                                          const TPathExists& exists) {
    if (!IsValidLocMode(mode)) throw PackageError(InvalidLocModeMessage(mode));
    // Checked for every record, also one this platform skips: a package that
    // names a file outside its folder is corrupt wherever it is installed.
    ValidateRecordName(static_cast<TLocMode>(mode), name);
    // A string_view cannot be joined to a std::string with +, hence the copy.
    const std::string n(name);
    switch (static_cast<TLocMode>(mode)) {
    case lmTarget: return folders.target + n;
    case lmWindows: return folders.winDir + n;
    case lmSystem: return folders.sysDir + n;
    case lmVxd:
        if (folders.isNT) return std::nullopt;
        return folders.drvDir + n;
    case lmDriver: return folders.drvDir + n;
    case lmInf:
        // The record's own name is dropped here: "ORVEXPorts.inf" becomes "oem0.inf" when no such
        // file exists. This is the one branch that calls `exists`.
        if (folders.isNT) return MakeInfFileName(folders.winDir, exists);
        return folders.winDir + "INF\\Other\\" + n;
    }
    // Every case above returns, so this is reached only if a mode passes IsValidLocMode without
    // having a case of its own.
    throw PackageError(InvalidLocModeMessage(mode));
}

std::optional<std::string> PlanRecord(const FileRecord& record, int32_t number, const TDestFolders& folders,
                                      const TPathExists& exists) {
    // Must come first: it throws on a bad record, so no destination is handed out for one.
    ValidateRecord(record, number);
    return DestinationFor(record.locMode, record.name, folders, exists);
}

std::string FileLogSection(std::string_view vendor, std::string_view packageName) {
    return std::string(vendor) + " File Log - " + std::string(packageName);
}

std::string FileLogValue(std::string_view dest, int32_t stamp) { return std::string(dest) + "," + IntToStr(stamp); }

std::string StartMenuRecord(std::string_view programsFolder, std::string_view menuFolder) {
    return IncludeTrailingBackslash(programsFolder) + std::string(menuFolder) + "\\";
}

std::string InstalledPackagesKey(std::string_view vendor) {
    return "Software\\" + std::string(vendor) + "\\Installed Packages";
}

std::string UninstallKey(std::string_view vendor) {
    return "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + std::string(vendor) + "DataAcquisition";
}

std::string UninstallerFileName(std::string_view vendor) { return std::string(vendor) + "Dropsweep.exe"; }

std::string ReplaceChar(std::string_view s, char from, char to) {
    std::string out(s);
    for (char& c : out)
        if (c == from) c = to;
    return out;
}

// The rules are tried in order and the first that fits wins. Extensions compare in upper case, but
// the name returned keeps the letter case of the file.
std::optional<std::string> LinkNameFor(std::string_view fileName, std::string_view vendor) {
    // The empty test has to stand before front(), which is undefined on an empty view.
    if (fileName.empty() || fileName.front() == '_') return std::nullopt;
    // The last dot counts: "Board.v2.PdF" splits into "Board.v2" and ".PDF", and "archive.exe.zip"
    // is judged as ".ZIP" and gets no link.
    const size_t dot = fileName.rfind('.');
    const std::string ext = dot == std::string_view::npos ? std::string() : UpperCase(fileName.substr(dot));
    const std::string_view stem = dot == std::string_view::npos ? fileName : fileName.substr(0, dot);
    if (ext == ".PDF") return std::string(stem) + " Manual (.PDF)";
    if (ext == ".EXE") return std::string(stem);
    if (ext == ".TXT") return std::string(fileName);
    // Has to precede the general HTML rule, which would also match. The comparison is exact, so
    // "WebLink.html" falls through and keeps its own name.
    if (fileName == "weblink.html") return std::string(vendor) + " Web Site";
    if (ext == ".HTML" || ext == ".HTM") return std::string(fileName);
    return std::nullopt;
}

std::optional<std::string> SampleSubMenu(std::string_view folderName) {
    const std::string upper = UpperCase(folderName);
    if (upper == "DOS") return "DOS Samples";
    if (upper == "WIN32") return "Windows Samples";
    if (upper == "WIN16") return "Windows 16bit Samples";
    return std::nullopt;
}

namespace {

// Pads with zeros on the left up to `digits`; a longer number is kept whole, never cut.
std::string Number(int value, int digits) {
    std::string s = std::to_string(value);
    while (static_cast<int>(s.size()) < digits) s.insert(s.begin(), '0');
    return s;
}

// Walks a Windows picture: runs of one letter are fields, quoted text is
// copied, everything else passes through.
template <class Field>
std::string FormatPicture(std::string_view picture, std::string_view letters, Field field) {
    std::string out;
    size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        // Tested before the opening quote below; otherwise '' would be read as an empty quoted
        // text and vanish.
        if (c == '\'' && i + 1 < picture.size() && picture[i + 1] == '\'') {
            out += '\'';  // '' outside quoted text is a quote too
            i += 2;
            continue;
        }
        if (c == '\'') {
            ++i;
            // Inside quotes letters lose their meaning, so 'h' gives a plain h. A quote that is
            // never closed takes the rest of the picture as text.
            while (i < picture.size()) {
                if (picture[i] == '\'') {
                    if (i + 1 < picture.size() && picture[i + 1] == '\'') {
                        out += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += picture[i++];
            }
            continue;
        }
        if (letters.find(c) == std::string_view::npos) {
            out += c;
            ++i;
            continue;
        }
        size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c) ++run;
        // The field gets the whole run at once, since its length selects the form: "d" and "dddd"
        // are different fields, not repetitions.
        out += field(c, static_cast<int>(run));
        i += run;
    }
    return out;
}

}  // namespace

std::string FormatDatePicture(const TLocalTime& t, const TRegionalFormats& f) {
    // An index outside the name arrays falls back to the first entry, so a bad month or weekday
    // cannot read past them. The numeric forms below still print the value as given.
    const size_t month = static_cast<size_t>((t.month >= 1 && t.month <= 12) ? t.month - 1 : 0);
    const size_t day = static_cast<size_t>((t.dayOfWeek >= 0 && t.dayOfWeek <= 6) ? t.dayOfWeek : 0);
    return FormatPicture(f.shortDate, "dMyg", [&](char c, int run) -> std::string {
        switch (c) {
        case 'd':
            if (run == 1) return std::to_string(t.day);
            if (run == 2) return Number(t.day, 2);
            return run == 3 ? f.shortDays[day] : f.longDays[day];
        case 'M':
            if (run == 1) return std::to_string(t.month);
            if (run == 2) return Number(t.month, 2);
            return run == 3 ? f.shortMonths[month] : f.longMonths[month];
        case 'y':
            // For 2005, "y" gives "5", "yy" gives "05", and three or more letters give "2005".
            if (run == 1) return std::to_string(t.year % 100);
            if (run == 2) return Number(t.year % 100, 2);
            return Number(t.year, 4);
        default:  // era
            return "A.D.";
        }
    });
}

std::string FormatTimePicture(const TLocalTime& t, const TRegionalFormats& f) {
    return FormatPicture(f.longTime, "hHmst", [&](char c, int run) -> std::string {
        const int digits = run >= 2 ? 2 : 1;
        switch (c) {
        case 'h': {
            // Hours 0 and 12 both show as 12, and 15 shows as 3.
            const int h12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
            return Number(h12, digits);
        }
        case 'H': return Number(t.hour, digits);
        case 'm': return Number(t.minute, digits);
        case 's': return Number(t.second, digits);
        default: {
            const std::string& designator = t.hour < 12 ? f.am : f.pm;
            // The designator may be empty, as some regional settings have none; substr(0, 1) then
            // returns an empty text instead of throwing.
            return run == 1 ? designator.substr(0, 1) : designator;
        }
        }
    });
}

std::string InstallationValueName(const TLocalTime& t, const TRegionalFormats& f) {
    std::string name = FormatDatePicture(t, f);
    if (t.hour != 0 || t.minute != 0 || t.second != 0) name += " " + FormatTimePicture(t, f);
    return name;
}

// Numbering starts at 2 because the plain name counts as the first. The loop ends only when
// `taken` answers false, so the callback must do so for some number.
std::string FreeValueName(const std::string& name, const TPathExists& taken) {
    if (!taken(name)) return name;
    for (int n = 2;; ++n) {
        std::string candidate = name + " (" + std::to_string(n) + ")";
        if (!taken(candidate)) return candidate;
    }
}
