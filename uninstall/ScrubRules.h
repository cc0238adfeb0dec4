// The uninstaller's rules that need no window, registry or file handle: the
// vendor word from the program's own file name, the package rows from the
// `Installed Packages` values, the names built from vendor word and package,
// which files of a package's log may go, and which recorded folders the
// removal may walk at all.
//
// Win32-free so that every rule is tested natively under the sanitizers; the
// window (ScrubUnit) only applies them to what the registry and the disk hold.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scrub {

// The part of the file name before "DROPSWEEP.EXE" (found without regard to
// case), with its case as written; "" when the name does not contain it.
// exePath may be a full path: only the part after the last '\' or ':' counts.
[[nodiscard]] std::string VendorWordFromFileName(std::string_view exePath);

// "\SOFTWARE\" + vendor + "\Installed Packages" (absolute from HKLM).
[[nodiscard]] std::string PackagesKeyPath(std::string_view vendor);

// The Add/Remove Programs entry below HKLM, the one install writes:
// "Software\Microsoft\Windows\CurrentVersion\Uninstall\" + vendor +
// "DataAcquisition". "" for an empty vendor word: a renamed uninstaller
// cannot tell whose entry it would be tidying, so it leaves them all alone.
[[nodiscard]] std::string UninstallEntryKeyPath(std::string_view vendor);

// The note under the list's heading, three pieces joined; the middle one
// says that files are deleted outright, as the removal run does.
[[nodiscard]] std::string NoteText();

// One `Installed Packages` value split at its first comma.
struct PackageRow {
    std::string name;    // before the comma; "" when there is none
    std::string folder;  // after it; the whole data when there is none
};
[[nodiscard]] PackageRow SplitPackageValue(std::string_view data);
// The text of the list row: name + ", " + folder.
[[nodiscard]] std::string RowText(const PackageRow& row);

// The package's log folder (a '\' appended when missing) and log path.
[[nodiscard]] std::string LogFolder(std::string_view folder);
[[nodiscard]] std::string LogPath(std::string_view folder);
// vendor + " File Log - " + package.
[[nodiscard]] std::string FileLogSection(std::string_view vendor, std::string_view package);
inline constexpr std::string_view kStartSection = "START";
// The path a file log value names: the text before its first comma; "" when
// it holds none (a value the log reader made up holds none).
[[nodiscard]] std::string PathOfLogValue(std::string_view value);

// Protection against another package: for each path the other log lists, the
// first entry of `deletion` equal to it without regard to case goes (one entry
// per path read, so a path listed twice and protected once is still removed).
void ProtectPaths(std::vector<std::string>& deletion, const std::vector<std::string>& otherPaths);
// Drops every entry whose upper-case text contains "MSVBVM": the shared
// runtime is never removed, whoever listed it.
void DropRuntimePaths(std::vector<std::string>& deletion);

// A recorded folder whose package can be removed: a drive path "X:\..." or
// a UNC path "\\server\share\...", the root included, with no empty, "."
// or ".." part. A relative folder would be read against whatever the current
// folder is: of such a row only the value goes.
[[nodiscard]] bool IsAbsoluteFolder(std::string_view folder);
// An absolute folder below its root: one the removal may itself remove once
// emptied. A root always stays.
[[nodiscard]] bool IsRemovableFolder(std::string_view folder);

// The folders a package's files lay in, the only ones the installer can have
// made: for each path below `target` (ends in '\'), every folder from the
// file's up to the target, then the target itself; each once (compared
// without regard to case), each ending in '\', deepest first, so that a
// folder comes after every folder inside it. Paths outside the target, and
// paths with an empty, "." or ".." part below it, add nothing.
[[nodiscard]] std::vector<std::string> PackageFolders(std::string_view target, const std::vector<std::string>& paths);
// The "START" path may be emptied and removed only when it is such a folder
// and its last part is the package's own Start-menu folder, vendor + " " +
// package (names compared as the file system does, without regard to case).
[[nodiscard]] bool IsPackageMenuFolder(std::string_view startPath, std::string_view vendor,
                                       std::string_view package);

// A log section counts as a package's when it is not "START". The log file
// goes only when none is left and "START" names no other package either.
[[nodiscard]] bool HoldsPackageSection(const std::vector<std::string>& sectionNames);

}  // namespace scrub
