// The packer's core: builds an install package, finds the package tag in a
// built install.exe and attaches the package behind the image. A raw mode
// builds deliberately malformed installers for the tests of install's
// start-up checks and reader.
//
// Win32-free and built in both builds: the host `packer` tool uses it, and so
// do the win32 end-to-end tests, which make their fixture installers on the
// fly. What it validates is exactly what install refuses (it calls the same
// checks from install/Package.h), so a package it builds always loads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Package.h"

namespace packer {

// Every refusal of the packer (bad input, unusable image, bad manifest).
CL_DECLARE_EXCEPTION(PackerError, Exception);

using Bytes = std::vector<uint8_t>;

struct PackFile {
    uint8_t locMode = lmTarget;  // TLocMode
    std::string name;            // relative to the destination, "\" separated
    Bytes data;
    std::string source;  // key in the install log
    int32_t stamp = 0;   // DOS date << 16 | DOS time
};

struct PackageContents {
    std::string vendor;
    std::string packageName;
    std::vector<PackFile> files;
};

// Refuses what install would refuse: a comma in the package name, a
// location mode above lmInf, an unsafe record name, a package of 2^30 bytes
// or more. The message names the file (1-based number and name).
void ValidatePackage(const PackageContents& contents);

// The package bytes: Len, header, records, then zero bytes up to 4096 when
// the records end sooner (the padding lies inside Len; install skips it).
[[nodiscard]] Bytes BuildPackage(const PackageContents& contents);

// Position of the one unpatched 12-byte tag ("zxcv" "XXXX" "vbnm") in an
// install.exe image. Refuses an image with no tag, with several, or whose
// tag is already patched (it already carries a package).
[[nodiscard]] size_t FindTag(const Bytes& image);

// Every "zxcv" + 4 bytes + "vbnm" run in a file, patched or not (for `info`).
[[nodiscard]] std::vector<size_t> FindAllTags(const Bytes& file);

// image + package, with the tag's middle bytes set to the package's offset,
// which is the image's size. Refuses an image install could not accept the
// offset of (shorter than 4092 bytes or 2^30 or more).
[[nodiscard]] Bytes AttachPackage(const Bytes& image, const Bytes& package);

// Build and attach in one step.
[[nodiscard]] Bytes PackInstaller(const Bytes& image, const PackageContents& contents);

// ---- Raw mode: any field may be overridden; nothing is validated. ----

struct RawRecord {
    uint8_t locMode = lmTarget;  // any byte
    std::string name;            // the name string is locMode + name ...
    std::optional<std::string> wholeName;  // ... unless given whole (e.g. empty)
    std::string data;
    std::string source;
    int32_t stamp = 0;
    // Length fields written instead of the true lengths; the bytes are still
    // the true bytes, so a larger value runs past them.
    std::optional<int32_t> nameLength, dataLength, sourceLength;
};

struct RawPackage {
    std::string vendor = "ORVEX";
    std::string packageName = "BRDPK8";
    std::optional<int32_t> vendorLength, packageNameLength;
    std::optional<int32_t> fileCount;  // default: the number of records
    std::vector<RawRecord> records;
    // Keep only this many bytes of the last record's encoding.
    std::optional<size_t> lastRecordBytes;
    std::optional<int32_t> lenField;  // default: the package's true size
    bool pad = true;                  // pad to 4096 as BuildPackage does
};

struct RawAttach {
    std::optional<std::string> tagMiddle;  // 4 bytes written literally, e.g. "XXXX"
    std::optional<int32_t> tagOffset;      // else the image size
    size_t trailingBytes = 0;              // zero bytes after the package
    std::optional<size_t> cutTo;           // the whole file cut to this size
};

// Only the package bytes, Len first.
[[nodiscard]] Bytes BuildRawPackage(const RawPackage& raw);
// image + raw package (+ trailing bytes), tag patched as told, then cut.
// The image still needs its one unpatched tag.
[[nodiscard]] Bytes BuildRawInstaller(const Bytes& image, const RawPackage& raw, const RawAttach& attach);

// ---- DOS date and time stamps ----

// date << 16 | time; refuses fields outside 1980..2107 and real clock ranges.
[[nodiscard]] int32_t DosStamp(int year, int month, int day, int hour, int minute, int second);
// From "YYYY-MM-DD HH:MM:SS"; seconds are stored halved (rounded down).
[[nodiscard]] int32_t ParseDosStamp(std::string_view text);
// From a Unix time, in the machine's local time as DOS stamps always are.
[[nodiscard]] int32_t DosStampFromUnixTime(int64_t unixTime);
// "YYYY-MM-DD HH:MM:SS" for a stamp (for `info`).
[[nodiscard]] std::string FormatDosStamp(int32_t stamp);

// ---- Files and the manifest ----

[[nodiscard]] Bytes ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const Bytes& bytes);

struct ManifestFile {
    int line = 0;           // for error messages
    unsigned locMode = 0;   // 0..255 as written; pack refuses above 5
    std::string name;
    std::string contentPath;  // relative paths are relative to the manifest's folder
    std::string source;
    std::string stamp;  // "YYYY-MM-DD HH:MM:SS" or "mtime"
};

struct Manifest {
    std::string vendor;
    std::string packageName;
    std::vector<ManifestFile> files;
};

// Tab-separated lines: "vendor\t<word>", "package\t<name>", and
// "file\t<locmode>\t<name>\t<content path>\t<source>\t<stamp>"; '#'
// comments and empty lines are skipped. Errors name "<file>:<line>".
[[nodiscard]] Manifest ParseManifest(std::string_view text, const std::string& fileName);

// Reads the manifest and every content file; stamps "mtime" come from the
// content file. LoadManifest validates as install would; LoadRawManifest
// keeps any location mode and name, for malformed fixtures.
[[nodiscard]] PackageContents LoadManifest(const std::string& path);
[[nodiscard]] RawPackage LoadRawManifest(const std::string& path);

}  // namespace packer
