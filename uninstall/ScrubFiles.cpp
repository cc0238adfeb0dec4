// The uninstaller's disk and registry work; see ScrubFiles.h.
#include "ScrubFiles.h"

#include <windows.h>

#include <map>

#include "ScrubRules.h"
#include "SweepRules.h"
#include "rtl/IniFile.h"
#include "rtl/Registry.h"
#include "rtl/Stream.h"
#include "rtl/Handles.h"
#include "rtl/SysUtils.h"

namespace scrub {

namespace {

struct Entry {
    std::string name;
    DWORD attributes;
};

// The entries of folder (ends in '\'), "." and ".." included as the system
// gives them. Read whole before anything is deleted, so that deleting cannot
// disturb the search.
std::vector<Entry> ListFolder(const std::string& folder) {
    std::vector<Entry> entries;
    WIN32_FIND_DATAA data;
    TFindHandle find(FindFirstFileA((folder + "*.*").c_str(), &data));
    if (!find) return entries;
    do {
        entries.push_back({data.cFileName, data.dwFileAttributes});
    } while (FindNextFileA(find.Get(), &data));
    return entries;
}

bool IsFolder(DWORD attributes) noexcept { return attributes & FILE_ATTRIBUTE_DIRECTORY; }
bool IsLink(DWORD attributes) noexcept { return attributes & FILE_ATTRIBUTE_REPARSE_POINT; }

// The paths of one section of a log, by the text before each value's first
// comma; a key whose value cannot be found reads as `missing` (no comma, so
// an empty path).
std::vector<std::string> LoggedPaths(const TMemIniFile& log, const std::string& section, const char* missing) {
    std::vector<std::string> paths;
    for (const std::string& key : log.ReadSection(section))
        paths.push_back(PathOfLogValue(log.ReadString(section, key, missing)));
    return paths;
}

bool HoldsRuntime(const std::string& path) { return UpperCase(path).find("MSVBVM") != std::string::npos; }

// The log is shared by every package of its folder: this package's section and
// its "START" entry go; the file goes only when no other package's section and
// no other "START" entry is left (a package without files has only the latter).
// A log in a path holding "MSVBVM" is never touched, like every such path.
void ReleaseLog(TMemIniFile& log, const std::string& section) {
    if (HoldsRuntime(log.FileName()) || !FileExists(log.FileName())) return;
    log.EraseSection(section);
    log.DeleteKey(std::string(kStartSection), section);
    if (!HoldsPackageSection(log.ReadSections()) && log.ReadSection(std::string(kStartSection)).empty()) {
        DeleteFileA(log.FileName().c_str());
        return;
    }
    try {
        log.UpdateFile();
    } catch (const EStreamError&) {
        // A log that cannot be written back stays as it was, like a file that
        // cannot be deleted: its stale section names files already tried.
    }
}

}  // namespace

void DeleteFolderFiles(const std::string& folder) {
    for (const Entry& e : ListFolder(folder))
        if (!IsFolder(e.attributes)) DeleteFileA((folder + e.name).c_str());
}

void RemoveFolderTree(const std::string& folder, bool deleteFiles) {
    // A linked folder leads out of the tree that was recorded: leave it whole.
    const DWORD self = GetFileAttributesA(ExcludeTrailingBackslash(folder).c_str());
    if (self == INVALID_FILE_ATTRIBUTES || IsLink(self)) return;
    if (deleteFiles) DeleteFolderFiles(folder);
    for (const Entry& e : ListFolder(folder)) {
        if (!IsFolder(e.attributes) || (e.attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))) continue;
        if (e.name.starts_with('.') || IsLink(e.attributes)) continue;
        RemoveFolderTree(folder + e.name + "\\", deleteFiles);
    }
    // Post-order: the subfolders had their turn, so a tree of empty folders
    // goes in one call; a folder that still holds something stays.
    RemoveDirectoryA(ExcludeTrailingBackslash(folder).c_str());
}

void RemovePackageFolders(const std::string& target, const std::vector<std::string>& paths) {
    const std::vector<std::string> folders = PackageFolders(target, paths);
    const std::string topKey = UpperCase(folders.back());  // the target itself comes last
    // A root stays, and is asked for by its own name: "C:" without the
    // backslash would be the drive's current folder.
    const bool topIsRoot = !IsRemovableFolder(target);
    const auto name = [&](const std::string& folder) {
        return topIsRoot && UpperCase(folder) == topKey ? folder : ExcludeTrailingBackslash(folder);
    };
    // Whether a folder may go: its own attributes and those of every folder
    // between it and the target, each asked once.
    std::map<std::string, bool> plain;  // upper-case path -> verdict
    const auto isPlain = [&](const auto& self, const std::string& folder) -> bool {
        const std::string key = UpperCase(folder);
        if (const auto it = plain.find(key); it != plain.end()) return it->second;
        const DWORD a = GetFileAttributesA(name(folder).c_str());
        bool ok = a != INVALID_FILE_ATTRIBUTES && IsFolder(a) && !IsLink(a);
        if (ok && key != topKey)
            ok = !(a & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) &&
                 self(self, ExtractFilePath(ExcludeTrailingBackslash(folder)));
        plain.emplace(key, ok);
        return ok;
    };
    for (const std::string& folder : folders) {
        if (topIsRoot && UpperCase(folder) == topKey) continue;
        if (isPlain(isPlain, folder)) RemoveDirectoryA(ExcludeTrailingBackslash(folder).c_str());
    }
}

void RemovePackageEntry(const std::string& packagesKey, const std::string& package, const std::string& folder) {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(packagesKey, false)) return;
    const std::string data = package + "," + folder;
    for (const std::string& name : reg.GetValueNames())
        if (reg.ReadString(name) == data) (void)reg.DeleteValue(name);
}

void TidyUninstallEntry(const std::string& vendor) {
    const std::string key = UninstallEntryKeyPath(vendor);
    if (key.empty()) return;
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(key, false)) return;
    // Failures (values already gone, no rights) change nothing worth telling.
    (void)reg.DeleteValue("DisplayName");
    (void)reg.DeleteValue("UninstallString");
}

// For each ticked row, in this order and for these reasons:
//  1. the files its log lists, minus those an unticked package of another name
//     also lists (a shared library must outlive the package that stays) and
//     minus the shared runtime ("MSVBVM"), which nobody may remove;
//  2. the log: its section, or the whole file when no other package is left
//     in it; before the folders, so that the target folder can empty;
//  3. the folders those files lay in, up to the target folder, that are
//     empty now; at a drive or share root, those below it, the root staying;
//  4. its `Installed Packages` value(s), after the files: a run that stops
//     half-way leaves the row listed, so it can be run again;
//  5. its Start-menu folder, last, as the user's way back to what is left
//     before that point.
// A row whose folder is relative names no place to remove anything from:
// only its value goes.
bool RemoveTickedPackages(const std::string& vendor, const std::vector<ScrubRow>& rows,
                          const RemovalProgress& progress) {
    const std::string packagesKey = PackagesKeyPath(vendor);
    bool allTicked = true;
    for (const ScrubRow& row : rows) {
        if (!row.ticked) {
            allTicked = false;
            continue;
        }
        if (progress.rowStarted) progress.rowStarted();
        if (!IsAbsoluteFolder(row.folder)) {
            if (progress.fileCount) progress.fileCount(0);
            RemovePackageEntry(packagesKey, row.name, row.folder);
            continue;
        }
        const std::string logFolder = LogFolder(row.folder);
        const std::string section = FileLogSection(vendor, row.name);
        TMemIniFile log(LogPath(row.folder));
        const std::string menuFolder = log.ReadString(std::string(kStartSection), section, "");
        std::vector<std::string> deletion = LoggedPaths(log, section, "Error #1: R-Value Not Found");

        for (const ScrubRow& other : rows) {
            if (other.ticked || other.name == row.name) continue;
            const TMemIniFile otherLog(LogPath(other.folder));
            ProtectPaths(deletion, LoggedPaths(otherLog, FileLogSection(vendor, other.name),
                                               "Error #2: R-Value Not Found"));
        }
        DropRuntimePaths(deletion);

        if (progress.fileCount) progress.fileCount(static_cast<int>(deletion.size()));
        for (const std::string& path : deletion) {
            DeleteFileA(path.c_str());
            if (progress.fileDone) progress.fileDone();
        }
        ReleaseLog(log, section);
        RemovePackageFolders(logFolder, deletion);
        RemovePackageEntry(packagesKey, row.name, row.folder);
        if (!menuFolder.empty() && IsPackageMenuFolder(menuFolder, vendor, row.name))
            RemoveFolderTree(IncludeTrailingBackslash(menuFolder), true);
    }
    return allTicked;
}

std::string GetWinFolder() {
    const UINT size = GetWindowsDirectoryA(nullptr, 0);
    std::string folder(size, '\0');
    const UINT length = GetWindowsDirectoryA(folder.data(), size);
    folder.resize(length < size ? length : 0);
    return folder;
}

std::vector<std::string> ListDriverCandidates(const std::string& root) {
    std::vector<std::string> found;
    std::vector<std::string> pending;
    std::string current = IncludeTrailingBackslash(root);
    for (;;) {
        WIN32_FIND_DATAA data;
        TFindHandle find(FindFirstFileA((current + "*.*").c_str(), &data));
        if (find) {
            do {
                const std::string name = data.cFileName;
                if (sweep::IsSkippedEntry(name)) continue;
                if (IsFolder(data.dwFileAttributes)) {
                    // A link may lead back into the tree; the walk must end.
                    if (!IsLink(data.dwFileAttributes)) pending.push_back(current + name + "\\");
                } else if (sweep::IsCandidateName(name)) {
                    found.push_back(current + name);
                }
            } while (FindNextFileA(find.Get(), &data));
        }
        if (pending.empty()) return found;
        current = std::move(pending.back());
        pending.pop_back();
    }
}

std::string ReadFileHead(const std::string& path) {
    TFileStream file(path, fmOpenRead | fmShareDenyWrite);
    std::string head(sweep::kHeadSize, '\0');
    int32_t got = 0;
    while (got < sweep::kHeadSize) {
        const int32_t n = file.Read(head.data() + got, sweep::kHeadSize - got);
        if (n <= 0) break;
        got += n;
    }
    head.resize(static_cast<size_t>(got));
    return head;
}

std::vector<std::string> SelectDriverFiles(const std::vector<std::string>& candidates, const std::string& vendor) {
    std::vector<std::string> selection;
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        const std::string name = ExtractFileName(*it);
        if (sweep::ExtensionOf(name) == ".INF") {
            if (!sweep::InfHeadPasses(ReadFileHead(*it))) continue;
            selection.push_back(*it);
            if (const std::string pnf = sweep::PnfPathOf(*it); FileExists(pnf)) selection.push_back(pnf);
        } else if (sweep::IsTableName(name, vendor)) {
            selection.push_back(*it);
        }
    }
    return selection;
}

void SweepDriverFiles(const std::string& vendor) {
    // Selected whole before anything goes: an unreadable INF stops the sweep
    // with nothing deleted.
    const std::vector<std::string> selection = SelectDriverFiles(ListDriverCandidates(GetWinFolder()), vendor);
    for (const std::string& path : selection) DeleteFileA(path.c_str());
}

}  // namespace scrub
