// The install package reader and the installer's start-up checks. See
// Package.h for the layout. Every size is checked before the seek or read
// that relies on it, so a corrupt package can only end in EReadError or
// PackageError, never in a read outside the body.
#include "Package.h"

#include "rtl/IniFile.h"
#include "rtl/SysUtils.h"

#include <iterator>
#include <vector>

namespace {

const TLoadErrorText kLoadErrorTexts[] = {
    {"Load Error 00h", "No package is attached. Please contact the factory for assistance."},
    {"Load Error 01h", "This file is corrupted. Please contact the factory for assistance."},
    {"Load Error 02h",
     "This file is truncated. Try downloading it again, or contact the factory for assistance."},
    {"Load Error 03h", "The package is corrupted. Please contact the factory for assistance."},
    {"Load Error 04h",
     "The package is truncated. Try downloading it again, or contact the factory for assistance."},
};

const TLoadErrorText kExceptionText = {
    "Load Error FFh",
    "An exception occurred while loading. Please contact the factory for assistance. "
    "Details are as follows:\r\n"};

// The stream's own error: the installer shows its class name and text.
[[noreturn]] void RaiseReadError() { throw EReadError(std::string(rtlmsg::ReadError)); }

int64_t BytesLeft(TStream& stream) { return stream.Size() - stream.Position(); }

// Quotes a name for an error message; the name may hold any bytes.
std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

}  // namespace

void PackageCorrupt(std::string why) { throw PackageError(std::move(why)); }

const TLoadErrorText& LoadErrorText(TLoadError code) noexcept {
    const auto index = static_cast<size_t>(code);
    if (index < std::size(kLoadErrorTexts)) return kLoadErrorTexts[index];
    return kExceptionText;
}

std::string FormatLoadException(std::string_view className, std::string_view message) {
    std::string text = kExceptionText.text;
    text += className;
    text += ": ";
    text += message;
    return text;
}

std::optional<TLoadError> CheckTag(std::string_view tagMiddle) noexcept {
    if (tagMiddle == package::kTagUnattached) return TLoadError::NoPackage;
    return std::nullopt;
}

int32_t TagOffset(std::string_view tagMiddle) noexcept {
    uint32_t value = 0;
    for (size_t i = 0; i < 4 && i < tagMiddle.size(); ++i)
        value |= uint32_t{static_cast<uint8_t>(tagMiddle[i])} << (8 * i);
    return static_cast<int32_t>(value);
}

std::optional<TLoadError> CheckOffset(int32_t offset) noexcept {
    // In 64 bits so that an offset near 2^31 cannot wrap; such offsets fail
    // the upper bound anyway, so the answer is the same as in 32 bits.
    if (int64_t{offset} + 4 < package::kMinLength || offset >= package::kLengthLimit)
        return TLoadError::BadOffset;
    return std::nullopt;
}

std::optional<TLoadError> CheckFileSize(int64_t fileSize, int32_t offset) noexcept {
    if (fileSize < int64_t{offset} + 4) return TLoadError::FileTruncated;
    return std::nullopt;
}

std::optional<TLoadError> CheckLength(int32_t length) noexcept {
    if (length < package::kMinLength || length >= package::kLengthLimit) return TLoadError::BadLength;
    return std::nullopt;
}

std::optional<TLoadError> CheckPackageSize(int64_t fileSize, int32_t offset, int32_t length) noexcept {
    if (fileSize < int64_t{offset} + length) return TLoadError::PackageTruncated;
    return std::nullopt;
}

std::optional<TLoadError> CheckTagAndOffset(std::string_view tagMiddle) noexcept {
    if (auto e = CheckTag(tagMiddle)) return e;
    return CheckOffset(TagOffset(tagMiddle));
}

TPackageLocation LocatePackage(std::string_view tagMiddle, TStream& file) {
    TPackageLocation where;
    if (tagMiddle.size() != 4)
        PackageCorrupt("The package tag has " + std::to_string(tagMiddle.size()) + " bytes instead of 4.");
    where.offset = TagOffset(tagMiddle);
    if ((where.error = CheckTagAndOffset(tagMiddle))) return where;
    const int64_t fileSize = file.Size();
    if ((where.error = CheckFileSize(fileSize, where.offset))) return where;
    if (file.Seek(where.offset, soBeginning) != where.offset) RaiseReadError();
    where.length = ReadPackageInt(file);
    if ((where.error = CheckLength(where.length))) return where;
    where.error = CheckPackageSize(fileSize, where.offset, where.length);
    return where;
}

std::unique_ptr<TMemoryStream> LoadPackageBody(TStream& file, const TPackageLocation& where) {
    // Re-checked here because the body is read from the file as it is now,
    // and because a caller may hand in a location it did not check.
    if (where.error || CheckOffset(where.offset) || CheckLength(where.length) ||
        CheckPackageSize(file.Size(), where.offset, where.length))
        PackageCorrupt("The package location was not checked before loading its body.");
    const int64_t bodyStart = int64_t{where.offset} + 4;
    if (file.Seek(bodyStart, soBeginning) != bodyStart) RaiseReadError();
    std::vector<uint8_t> body(static_cast<size_t>(where.length) - 4);
    file.ReadBuffer(body.data(), static_cast<int32_t>(body.size()));
    return std::make_unique<TMemoryStream>(std::move(body));
}

int32_t ReadPackageInt(TStream& stream) {
    if (BytesLeft(stream) < 4) RaiseReadError();
    uint8_t bytes[4];
    stream.ReadBuffer(bytes, 4);
    const uint32_t value = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                           uint32_t{bytes[3]} << 24;
    return static_cast<int32_t>(value);
}

std::string_view ReadPackageView(TMemoryStream& body) {
    const int32_t length = ReadPackageInt(body);
    const int64_t position = body.Position();
    if (length < 0 || length > body.Size() - position) RaiseReadError();
    const char* start = static_cast<const char*>(body.Memory()) + position;
    body.SetPosition(position + length);
    return std::string_view(start, static_cast<size_t>(length));
}

std::string ReadPackageString(TStream& stream) {
    const int32_t length = ReadPackageInt(stream);
    if (length < 0 || length > BytesLeft(stream)) RaiseReadError();
    std::string text(static_cast<size_t>(length), '\0');
    if (length > 0) stream.ReadBuffer(text.data(), length);
    return text;
}

PackageHeader ReadPackageHeader(TStream& body) {
    PackageHeader header;
    header.vendor = ReadPackageString(body);
    header.packageName = ReadPackageString(body);
    header.fileCount = ReadPackageInt(body);
    ValidateHeaderNames(header.vendor, header.packageName);
    return header;
}

void ValidateHeaderNames(std::string_view vendor, std::string_view packageName) {
    const auto check = [](const char* what, std::string_view name) {
        const auto refuse = [&](const std::string& why) {
            PackageCorrupt(std::string(what) + " " + Quoted(name) + " " + why);
        };
        if (name.empty()) refuse("is empty.");
        for (char c : name) {
            if (static_cast<unsigned char>(c) < 0x20) refuse("contains a control character.");
            if (c == '=') refuse("contains \"=\", which the install log cannot hold in a name.");
            // It names the Start-menu folder: no folder name may hold these.
            if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
                refuse("contains \"" + std::string(1, c) + "\", which no folder name may hold.");
        }
        // A log line that starts so is a comment or a section, not an entry.
        if (name.front() == ';' || name.front() == '[')
            refuse("starts with \"" + std::string(1, name.front()) + "\", which the install log cannot hold.");
    };
    check("The vendor word", vendor);
    check("The package name", packageName);
    // The name is one value of the comma-separated installation records; a
    // comma would split it there.
    if (packageName.find(',') != std::string_view::npos)
        PackageCorrupt("The package name " + Quoted(packageName) + " contains a comma.");
}

std::string InvalidLocModeMessage(uint8_t mode) {
    return "Invalid LocMode #" + IntToHex(mode, 2) + "h. The package is probably corrupt.";
}

FileRecord ReadFileRecord(TMemoryStream& body, int32_t number) {
    FileRecord record;
    const std::string_view name = ReadPackageView(body);
    record.data = ReadPackageView(body);
    if (name.empty())
        PackageCorrupt("File record " + std::to_string(number) + " has an empty name. The package is probably corrupt.");
    record.locMode = static_cast<uint8_t>(name[0]);
    if (!IsValidLocMode(record.locMode)) PackageCorrupt(InvalidLocModeMessage(record.locMode));
    record.name = name.substr(1);
    record.source = ReadPackageView(body);
    record.stamp = ReadPackageInt(body);
    return record;
}

void ValidateRecord(const FileRecord& record, int32_t number) {
    ValidateRecordName(static_cast<TLocMode>(record.locMode), record.name);
    if (!IsStorableIniKey(record.source))
        PackageCorrupt("File record " + std::to_string(number) + " has the source path " + Quoted(record.source) +
                       ", which the install log cannot hold.");
}

void ValidatePackageRecords(TMemoryStream& body, const PackageHeader& header) {
    const int64_t first = body.Position();
    for (int32_t i = 1; i <= header.RecordCount(); ++i) {
        FileRecord record;
        try {
            record = ReadFileRecord(body, i);
        } catch (const EReadError&) {
            break;  // the run fails here with the same error, nothing of this record written
        } catch (const PackageError&) {
            break;  // likewise: an empty name or an invalid LocMode
        }
        ValidateRecord(record, i);
    }
    body.SetPosition(first);
}

void ValidateRecordName(TLocMode locMode, std::string_view name) {
    const auto refuse = [&](const std::string& why) {
        PackageCorrupt("The file name " + Quoted(name) + " is refused: " + why);
    };
    if (name.empty()) refuse("it is empty.");
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20) refuse("it contains a control character.");
        if (c == ':') refuse("a \":\" names a drive or a stream, outside the destination folder.");
        if (c == '/') refuse("it contains \"/\"; parts are separated by \"\\\".");
        // The install log keeps "destination,stamp" and the uninstaller takes
        // the path up to the first comma: it would delete the shorter path.
        if (c == ',') refuse("it contains a comma, which the install log cannot hold in a destination.");
    }
    if (name.front() == '\\') refuse("it starts with \"\\\", outside the destination folder.");
    if (name.back() == '\\') refuse("it ends in \"\\\" and names no file.");
    const bool hasFolder = name.find('\\') != std::string_view::npos;
    if (hasFolder && locMode != lmTarget)
        refuse("only files for the target folder may have subfolders (location mode " +
               std::to_string(static_cast<int>(locMode)) + ").");
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('\\', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part.empty()) refuse("it has an empty part.");
        // Windows drops trailing dots and spaces, so "..", "..." and ". ."
        // all climb out of the folder; "." is refused with them.
        if (part.find_first_not_of(". ") == std::string_view::npos)
            refuse("the part " + Quoted(part) + " leaves the destination folder.");
        start = end + 1;
    }
}
