// The install package: its layout, the start-up checks that find it behind the
// program image, and the reader of its header and file records.
//
// Win32-free on purpose: the installer, the packer and the fuzz target all use
// this one reader, and it is tested natively under the sanitizers.
//
// Layout (all integers little-endian int32, a string is an int32 length n and
// n bytes): Len, vendor word, package name, FileCount, then FileCount records
// {name (byte 1 = LocMode), data, source, stamp}. Len counts its own 4 bytes.
//
// The body stays in memory for the whole installation, and a record's name,
// data and source are views into it: a file's bytes are never copied.
//
// Errors. The stream's own EReadError ("Stream read error") reports a field
// that runs past the body, because that is what the user is shown in the
// "Load Error FFh" box. Everything else that makes a package unusable is a
// PackageError, made by PackageCorrupt() alone.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "rtl/Exception.h"
#include "rtl/Stream.h"

CL_DECLARE_EXCEPTION(PackageError, Exception);

// Where a file record goes; the first byte of the record's name string.
enum TLocMode : uint8_t { lmTarget, lmWindows, lmSystem, lmVxd, lmDriver, lmInf };
inline constexpr uint8_t kLastLocMode = lmInf;

[[nodiscard]] constexpr bool IsValidLocMode(uint8_t value) noexcept { return value <= kLastLocMode; }

namespace package {
// Len bounds, and where a package may start: Off + 4 must reach the minimum too.
inline constexpr int32_t kMinLength = 4096;
inline constexpr int32_t kLengthLimit = int32_t{1} << 30;  // Len and Off stay below this

// The 12-byte package tag in install.exe is kTagHead + 4 bytes + kTagTail.
// The pieces are kept apart here on purpose: the image of install.exe must
// hold the whole run exactly once (the installer's own tag), or the packer
// could not tell which copy to patch.
inline constexpr std::string_view kTagHead = "zxcv";
inline constexpr std::string_view kTagTail = "vbnm";
inline constexpr std::string_view kTagUnattached = "XXXX";  // middle bytes before packing
inline constexpr size_t kTagSize = 12;
inline constexpr size_t kTagMiddleOffset = 4;
}  // namespace package

// The start-up failures, numbered as their captions show them.
enum class TLoadError : uint8_t {
    NoPackage = 0x00,         // tag still "XXXX"
    BadOffset = 0x01,         // Off + 4 < 4096 or Off >= 2^30
    FileTruncated = 0x02,     // file shorter than Off + 4
    BadLength = 0x03,         // Len < 4096 or Len >= 2^30
    PackageTruncated = 0x04,  // file shorter than Off + Len
    Exception = 0xFF,         // anything raised while loading
};

struct TLoadErrorText {
    const char* caption;  // "Load Error 00h" ...
    const char* text;     // the message box's text (for FFh only its prefix)
};

// Caption and text of each start-up failure. For TLoadError::Exception the
// text is the prefix; FormatLoadException() appends the error.
[[nodiscard]] const TLoadErrorText& LoadErrorText(TLoadError code) noexcept;

// The "Load Error FFh" text: prefix + class name + ": " + message.
[[nodiscard]] std::string FormatLoadException(std::string_view className, std::string_view message);

// The single checks, in the order start-up runs them. Each answers the
// failure it detects, or nothing when its condition holds.
[[nodiscard]] std::optional<TLoadError> CheckTag(std::string_view tagMiddle) noexcept;
[[nodiscard]] int32_t TagOffset(std::string_view tagMiddle) noexcept;  // the 4 bytes as int32 LE
[[nodiscard]] std::optional<TLoadError> CheckOffset(int32_t offset) noexcept;
[[nodiscard]] std::optional<TLoadError> CheckFileSize(int64_t fileSize, int32_t offset) noexcept;
[[nodiscard]] std::optional<TLoadError> CheckLength(int32_t length) noexcept;
[[nodiscard]] std::optional<TLoadError> CheckPackageSize(int64_t fileSize, int32_t offset, int32_t length) noexcept;

struct TPackageLocation {
    std::optional<TLoadError> error;  // set when a check failed; then the rest may be unset
    int32_t offset = 0;
    int32_t length = 0;  // Len, its own 4 bytes included
};

// Start-up steps 1 and 2, which need only the tag: "XXXX", then the offset's
// bounds. Run before the executable is opened.
[[nodiscard]] std::optional<TLoadError> CheckTagAndOffset(std::string_view tagMiddle) noexcept;

// Start-up steps 1 to 5 over the opened executable: checks the tag's middle
// bytes, then the file's size, reads Len at the offset and checks it. A check
// that fails comes back in `error`; a failing read throws (that is FFh).
[[nodiscard]] TPackageLocation LocatePackage(std::string_view tagMiddle, TStream& file);

// Step 6: the Len - 4 bytes of the body, positioned at 0. Refuses a location
// that did not pass the checks, and a file that is shorter than it claims.
[[nodiscard]] std::unique_ptr<TMemoryStream> LoadPackageBody(TStream& file, const TPackageLocation& where);

// A string: int32 length, then that many bytes. A negative length or one
// longer than the bytes left fails with the stream's read error.
[[nodiscard]] std::string ReadPackageString(TStream& stream);
// A fixed-size int32 field; too few bytes left fails with the read error.
[[nodiscard]] int32_t ReadPackageInt(TStream& stream);
// A string as a view into the body, which must outlive the view; the same
// checks as ReadPackageString.
[[nodiscard]] std::string_view ReadPackageView(TMemoryStream& body);

struct PackageHeader {
    std::string vendor;
    std::string packageName;
    int32_t fileCount = 0;  // as stored; 0 or less means no records

    [[nodiscard]] int32_t RecordCount() const noexcept { return fileCount > 0 ? fileCount : 0; }
};

// Step 7: vendor word, package name, FileCount; leaves the stream on the
// first record. Names the installation's records cannot hold are refused
// (ValidateHeaderNames), so that nothing is written for such a package.
[[nodiscard]] PackageHeader ReadPackageHeader(TStream& body);

// The vendor word and the package name become a folder name (the Start-menu
// folder), an INI section and key ("<vendor> File Log - <package>") and, for
// the package name, a comma-separated registry value. A PackageError says why
// a name cannot be: empty; a control character (CR and LF among them); "=";
// a leading ";" or "["; a character no folder name may hold (\ / : * ? " < > |);
// and a comma in the package name.
void ValidateHeaderNames(std::string_view vendor, std::string_view packageName);

// One file record, its strings viewing the body it was read from.
struct FileRecord {
    uint8_t locMode = lmTarget;  // checked: always a valid TLocMode
    std::string_view name;       // relative to the destination, "\" separated
    std::string_view data;       // the whole file
    std::string_view source;     // the build machine's path; the install log's key
    int32_t stamp = 0;           // DOS date << 16 | DOS time
};

// "Invalid LocMode #" + two upper-case hex digits + "h. The package is
// probably corrupt."
[[nodiscard]] std::string InvalidLocModeMessage(uint8_t mode);

// Reads the next record in the order name, data, source, stamp. `number`
// (1-based) only names the record in errors. An empty name string is a
// PackageError, and so is a LocMode above lmInf, found before the source is
// read. The relative name is NOT checked here: DestinationFor() does that.
[[nodiscard]] FileRecord ReadFileRecord(TMemoryStream& body, int32_t number);

// Refuses what the run must not meet half-way, once it has written files:
// a name that could leave its folder (ValidateRecordName), and a source path
// the install log cannot hold as its key. Both hold whatever the platform,
// as a package that names a file outside its folder is corrupt wherever it
// is installed. `number` (1-based) names the record in the error.
void ValidateRecord(const FileRecord& record, int32_t number);

// Start-up, after the header: reads every record from the body's position
// and refuses (ValidateRecord) the first one the run would refuse, so such a
// package writes nothing. The scan ends quietly at a record the run itself
// stops at before writing it (an empty name, an invalid LocMode, a field
// past the body): the run reports that one where it reaches it, the records
// before it written, as it always has. The body is left where it was.
void ValidatePackageRecords(TMemoryStream& body, const PackageHeader& header);

// Refuses a relative name that could leave its destination folder or that
// no file can have: empty, a drive or stream (":"), a leading "\" or "/",
// any "/", a part that is empty or only dots and spaces (Windows drops
// trailing dots and spaces, so "..." or ". ." mean ".."), a trailing "\",
// a control character, a comma (the install log would cut the destination
// there), or a subfolder for any mode but lmTarget.
void ValidateRecordName(TLocMode locMode, std::string_view name);

// The one maker of PackageError for corrupt or unsafe package contents.
[[noreturn]] void PackageCorrupt(std::string why);
