// The uninstaller's work on the disk and in the registry, apart from its
// window: the folder walks, the removal of ticked packages, the pruning of
// `Installed Packages`, the uninstall entry, and the driver-file sweep.
//
// The window (ScrubUnit) owns the list, the bar and the questions; these
// functions only report progress through callbacks, so the Win32 tests can
// run a removal without a window and the window stays a thin shell.
//
// Deletion failures are ignored on purpose: a read-only file, a file in use
// (the running uninstaller's own among them) or a folder that is not empty
// simply stays. Unreadable records are not failures of that kind: they raise
// (a log that exists but cannot be opened, a registry value that is not a
// string, an INF that cannot be read) and end the run where they happen.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace scrub {

// Removes every file directly inside folder (which ends in '\'): hidden,
// system, read-only and archive ones are tried alike; failures stay.
void DeleteFolderFiles(const std::string& folder);

// Removes the folders of the tree at folder (ends in '\') bottom-up, each only
// once it is empty; with deleteFiles, first the files of every folder it
// visits. Hidden or system subfolders, names beginning with '.', and links
// (reparse points) are never entered, so they and the folders above them
// stay; a folder that is itself a link is left alone entirely.
void RemoveFolderTree(const std::string& folder, bool deleteFiles);

// Removes the folders a package's files lay in (PackageFolders of target,
// which ends in '\', and the paths), deepest first, each only once it is
// empty. A folder that is a link, or lies behind one or behind a hidden or
// system folder below the target, is never removed, nor then is any folder
// above it, which it keeps from emptying. Other folders of the target tree
// stay whatever they hold: they may be another program's. A target that is
// a drive or share root itself stays.
void RemovePackageFolders(const std::string& target, const std::vector<std::string>& paths);

// Deletes every value of the key (below HKLM) whose data is exactly
// package + "," + folder. A value that is not a string raises
// ERegistryException.
void RemovePackageEntry(const std::string& packagesKey, const std::string& package, const std::string& folder);

// Deletes "DisplayName" and "UninstallString" of the vendor's uninstall entry,
// keeping the key; nothing for an empty vendor word or a missing key.
void TidyUninstallEntry(const std::string& vendor);

// One row of the uninstaller's list as the removal run sees it.
struct ScrubRow {
    std::string name;    // package name as recorded
    std::string folder;  // target folder as recorded
    bool ticked = false;
};

// What a removal run shows of itself.
struct RemovalProgress {
    std::function<void()> rowStarted;          // a ticked row begins
    std::function<void(int files)> fileCount;  // how many files it will try
    std::function<void()> fileDone;            // one of them was tried
};

// The removal of every ticked row, in row order (details in ScrubFiles.cpp).
// Returns true when no row was left unticked (also with no rows at all).
bool RemoveTickedPackages(const std::string& vendor, const std::vector<ScrubRow>& rows,
                          const RemovalProgress& progress);

// The Windows folder as the system reports it, without a '\' added.
[[nodiscard]] std::string GetWinFolder();
// Every file under root with a candidate extension, as full paths in the
// order of a depth-first walk (the folder found last is entered first).
[[nodiscard]] std::vector<std::string> ListDriverCandidates(const std::string& root);
// The candidates to delete, taken from the last to the first: table names,
// and INF files that pass the head test, each followed by its ".pnf" when
// one exists. An INF that cannot be read raises EFOpenError.
[[nodiscard]] std::vector<std::string> SelectDriverFiles(const std::vector<std::string>& candidates,
                                                         const std::string& vendor);
// The first 80 bytes of the file at most, NULs kept. Opened for reading,
// denying writers; failure raises EFOpenError "Cannot open file ...".
[[nodiscard]] std::string ReadFileHead(const std::string& path);
// The whole sweep: list, select, then delete the selection in its order.
void SweepDriverFiles(const std::string& vendor);

}  // namespace scrub
