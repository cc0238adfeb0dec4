// The installation run apart from its window: the full target folder, the
// records written one by one with their log entries, the links, the saved
// log and the registry records. The window (TMainForm::InstallButtonClick)
// owns the headline and the bar and follows the run through callbacks, so
// the Win32 tests run an installation without a window.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "InstallRules.h"
#include "InstallState.h"
#include "rtl/Stream.h"

// The target folder the run works in, ending in "\": the "\" is added first,
// so that a drive alone ("C:") means its root, and a relative caption is then
// expanded against the current folder, so that no record ever names a
// relative folder. An empty caption fails like a folder that cannot be
// made: EFCreateError "Failed to create target directory.".
[[nodiscard]] std::string FullTargetFolder(const std::string& caption);

// TargetFolderRefusal of the full target folder the caption names. Nothing
// also when the caption names no folder at all: the run reports that one.
[[nodiscard]] std::optional<std::string> TargetCaptionRefusal(const std::string& caption);

// Creates fileName for exclusive access (replacing and truncating any file),
// writes all of data in one write and closes it. EFCreateError when it cannot
// be created, EWriteError when fewer bytes were written.
void SaveDataToFile(std::string_view data, const std::string& fileName);

// Whether a file or folder of that name is on disk: how the run answers
// DestinationFor (and PlanRecord) which oemN.inf names are taken.
[[nodiscard]] bool PathExists(const std::string& path);

// The user's regional short date and long time formats and the names they use.
[[nodiscard]] TRegionalFormats UserRegionalFormats();
[[nodiscard]] TLocalTime LocalTimeNow();

// A record at least this long takes about the bar's paint interval or more
// to write on a common disk.
inline constexpr size_t kLongWriteBytes = size_t{8} << 20;

// What the run tells its window.
struct TInstallProgress {
    std::function<void(int32_t done)> fileDone;  // record `done` (1-based) was handled, written or not
    // The next write is kLongWriteBytes or more, and every record before it is
    // done: the window's last chance to show them before the write.
    std::function<void()> longWriteNext;
    std::function<void()> filesCopied;  // every record is done; the links come next
};

struct TInstallOutcome {
    std::string target;                    // the full target folder, ending in "\"
    std::vector<std::string> failedFiles;  // destinations whose write failed, in package order
};

// Installs every record of state.PackageStream into the folder named by
// targetCaption, then makes the links, saves FileLog.ini once and writes the
// registry records. A folder TargetFolderRefusal refuses is an EFCreateError
// before anything is written. Any error ends the run where it happens and
// passes out; what was written before it stays.
TInstallOutcome InstallPackage(TInstallState& state, const std::string& targetCaption,
                               const TInstallProgress& progress);
