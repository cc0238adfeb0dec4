// The uninstaller's Win32-free rules; see ScrubRules.h.
#include "ScrubRules.h"

#include <algorithm>
#include <optional>
#include <set>

#include "rtl/SysUtils.h"

namespace scrub {

namespace {

// Compares ASCII ranges directly, so the answer does not depend on the locale and no letter
// outside A to Z passes as a drive.
bool IsLetter(char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Splits at '\'; "a\\b\" gives {"a", "", "b", ""}.
std::vector<std::string_view> SplitBackslash(std::string_view s) {
    // The parts are views into the caller's text, which must outlive them. There is at least one
    // part: "" gives {""}.
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find('\\', start);
        if (at == std::string_view::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}

// '/' is refused because Windows takes it as a separator too, so "a/.." would otherwise pass as
// one harmless name; ':' would name a drive or a stream.
bool IsOrdinaryPart(std::string_view part) noexcept {
    return !part.empty() && part != "." && part != ".." && part.find(':') == std::string_view::npos &&
           part.find('/') == std::string_view::npos;
}

// How many parts of an absolute folder (split at '\', without its trailing
// one) name its root: 1 for {"X:", ...}, 4 for {"", "", server, share, ...};
// nothing for a folder that is not absolute or has a part no folder can.
std::optional<size_t> RootParts(std::string_view folder, std::vector<std::string_view>& parts) {
    const bool drive = folder.size() >= 2 && IsLetter(folder[0]) && folder[1] == ':';
    // "X:\" is settled here, because cutting its '\' below would leave "X:", which is refused.
    if (drive && folder.size() == 3 && folder[2] == '\\') {
        parts = {folder.substr(0, 2)};
        return 1;
    }
    // Only one '\' is cut, so "C:\a\\" keeps an empty part and is refused by the loop at the end.
    if (!folder.empty() && folder.back() == '\\') folder.remove_suffix(1);
    parts = SplitBackslash(folder);
    size_t firstBelowRoot = 0;
    if (drive) {
        // "X:" alone names the drive's current folder, not its root.
        if (parts[0].size() != 2 || parts.size() < 2) return std::nullopt;
        // Both tests above are needed: "C:x\y" has a first part of three characters, and "C:"
        // alone has just one part.
        firstBelowRoot = 1;
    } else if (folder.starts_with("\\\\")) {
        // "\\?\" and "\\.\" name devices.
        if (parts.size() < 4 || !IsOrdinaryPart(parts[2]) || !IsOrdinaryPart(parts[3]) || parts[2] == "?")
            return std::nullopt;
        firstBelowRoot = 4;
    } else {
        return std::nullopt;
    }
    for (size_t i = firstBelowRoot; i < parts.size(); ++i)
        if (!IsOrdinaryPart(parts[i])) return std::nullopt;
    return firstBelowRoot;
}

}  // namespace

std::string VendorWordFromFileName(std::string_view exePath) {
    const std::string name = ExtractFileName(exePath);
    // The position found in the upper-case copy is used on the original, which works because both
    // have the same length. "ORVEXDropsweep.exe" is found at 5 and gives "ORVEX".
    const size_t at = UpperCase(name).find("DROPSWEEP.EXE");
    if (at == std::string::npos) return {};
    return name.substr(0, at);
}

std::string PackagesKeyPath(std::string_view vendor) {
    return "\\SOFTWARE\\" + std::string(vendor) + "\\Installed Packages";
}

std::string UninstallEntryKeyPath(std::string_view vendor) {
    if (vendor.empty()) return {};
    return "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + std::string(vendor) + "DataAcquisition";
}

std::string NoteText() {
    return "Note \r\nSelect the device(s) associated software to be deleted by clicking the check box "
           "corresponding to the device name. "
           "All software is deleted permanently; it is not moved to the Recycle Bin."
           "\r\n\r\nClick \"OK\" button to intiate the removal of selected software.";
}

PackageRow SplitPackageValue(std::string_view data) {
    // Only the first comma separates, so a folder may hold commas itself: "PK,C:\a,b\" gives "PK"
    // and "C:\a,b\".
    const size_t comma = data.find(',');
    if (comma == std::string_view::npos) return {std::string(), std::string(data)};
    return {std::string(data.substr(0, comma)), std::string(data.substr(comma + 1))};
}

std::string RowText(const PackageRow& row) { return row.name + ", " + row.folder; }

std::string LogFolder(std::string_view folder) { return IncludeTrailingBackslash(folder); }

std::string LogPath(std::string_view folder) { return LogFolder(folder) + "FileLog.ini"; }

std::string FileLogSection(std::string_view vendor, std::string_view package) {
    return std::string(vendor) + " File Log - " + std::string(package);
}

std::string PathOfLogValue(std::string_view value) {
    const size_t comma = value.find(',');
    if (comma == std::string_view::npos) return {};
    return std::string(value.substr(0, comma));
}

void ProtectPaths(std::vector<std::string>& deletion, const std::vector<std::string>& otherPaths) {
    for (const std::string& path : otherPaths)
        for (auto it = deletion.begin(); it != deletion.end(); ++it)
            if (SameText(*it, path)) {
                // erase invalidates the iterator, so the loop has to end here; that also limits
                // each path read to one entry. {"X", "x", "Y"} protected by "x" becomes {"x",
                // "Y"}.
                deletion.erase(it);
                break;
            }
}

void DropRuntimePaths(std::vector<std::string>& deletion) {
    // The whole path is searched, so a folder with this text in its name keeps the files below it
    // as well.
    std::erase_if(deletion, [](const std::string& p) { return UpperCase(p).find("MSVBVM") != std::string::npos; });
}

bool IsAbsoluteFolder(std::string_view folder) {
    std::vector<std::string_view> parts;
    return RootParts(folder, parts).has_value();
}

bool IsRemovableFolder(std::string_view folder) {
    std::vector<std::string_view> parts;
    const std::optional<size_t> root = RootParts(folder, parts);
    // Something must follow the root: "C:\a" has 2 parts against 1, while "\\server\share" has 4
    // against 4 and is not removable.
    return root && parts.size() > *root;
}

std::vector<std::string> PackageFolders(std::string_view target, const std::vector<std::string>& paths) {
    const std::string top = IncludeTrailingBackslash(target);
    struct Folder {
        std::string path;
        size_t depth;  // parts below the target
    };
    std::vector<Folder> folders;
    std::set<std::string> seen;  // upper case
    for (const std::string& path : paths) {
        // top ends in '\', so with the target "C:\Kit\" the path "C:\Kit2\x" does not match. The
        // length test also keeps out the target itself.
        if (path.size() <= top.size() || !SameText(std::string_view(path).substr(0, top.size()), top)) continue;
        const std::vector<std::string_view> below = SplitBackslash(std::string_view(path).substr(top.size()));
        bool ordinary = true;
        for (std::string_view part : below) ordinary = ordinary && IsOrdinaryPart(part);
        if (!ordinary) continue;
        // The folders between the file (the last part) and the target.
        std::string folder = top;
        // Stops before the last part, the file name: for a\b\c\f.txt it adds a, a\b and a\b\c with
        // depths 1, 2 and 3.
        for (size_t i = 0; i + 1 < below.size(); ++i) {
            folder += std::string(below[i]) + "\\";
            // Compared in upper case but stored as first written, so two spellings of one folder
            // give one entry.
            if (seen.insert(UpperCase(folder)).second) folders.push_back({folder, i + 1});
        }
    }
    // Depth alone is enough to put a folder after those inside it; the stable sort keeps folders
    // of equal depth in the order the paths named them.
    std::stable_sort(folders.begin(), folders.end(), [](const Folder& a, const Folder& b) { return a.depth > b.depth; });
    std::vector<std::string> out;
    for (Folder& f : folders) out.push_back(std::move(f.path));
    // Added last and without a check, even with no path below it or when it is a root; whether it
    // may go is for the caller to decide.
    out.push_back(top);
    return out;
}

bool IsPackageMenuFolder(std::string_view startPath, std::string_view vendor, std::string_view package) {
    if (!IsRemovableFolder(startPath)) return false;
    // The trailing '\' is cut first, since ExtractFileName of a path ending in '\' gives "".
    const std::string last = ExtractFileName(ExcludeTrailingBackslash(startPath));
    return SameText(last, std::string(vendor) + " " + std::string(package));
}

bool HoldsPackageSection(const std::vector<std::string>& sectionNames) {
    // An empty list and one holding only START, in whatever case, both give false.
    for (const std::string& s : sectionNames)
        if (!SameText(s, kStartSection)) return true;
    return false;
}

}  // namespace scrub
