// The Win32 pieces of the installation run that TMainForm::InstallButtonClick
// strings together: the full target folder, writing one file whole, reading
// a record's data without copying it, the destination of a record against
// the real file system, and the clock and regional formats that name the
// installation in the registry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "InstallRules.h"
#include "rtl/Stream.h"

// The target folder the run works in, ending in "\": a relative caption is
// expanded against the current folder first, so that no record ever names a
// relative folder. An empty caption fails like a folder that cannot be
// made: EFCreateError "Failed to create target directory.".
[[nodiscard]] std::string FullTargetFolder(const std::string& caption);

// Creates fileName for exclusive access (replacing and truncating any file),
// writes all of data in one write and closes it. EFCreateError when it cannot
// be created, EWriteError when fewer bytes were written.
void SaveDataToFile(std::string_view data, const std::string& fileName);

// A package string (int32 length + bytes) as a view into the body, which
// stays in memory for the whole run: a file's data is never copied. Runs
// past the body raise the stream's read error, as ReadPackageString does.
[[nodiscard]] std::string_view ReadPackageView(TMemoryStream& body);

// DestinationFor with the file system answering which oemN.inf are taken.
[[nodiscard]] std::optional<std::string> RecordDestination(uint8_t mode, std::string_view name,
                                                           const TDestFolders& folders);

// The user's regional short date and long time formats and the names they use.
[[nodiscard]] TRegionalFormats UserRegionalFormats();
[[nodiscard]] TLocalTime LocalTimeNow();
