// Package building, the tag search and attach, the raw fixture builder and
// the DOS stamps. See Packer.h.
#include "Packer.h"

#include "rtl/IniFile.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace packer {
namespace {

// Encodes package contents as length-prefixed little-endian fields and appends them to an
// installer image, whose 12-byte tag is then patched with the package's offset. The strict path
// validates first and derives every length from the data; the raw path takes each length, count
// and offset from an override when one is set. Both write the leading Len last, once cutting and
// padding have fixed the size, and both depend on FindTag accepting the image. The stamp functions
// are separate and all conversions to a stamp end in DosStamp, which does the range checks.
[[noreturn]] void Fail(std::string why) { throw PackerError(std::move(why)); }

// Writes the low byte first whatever the host's byte order: 4096 becomes 00 10 00 00. Going
// through uint32_t keeps the shifts well defined for negative values.
void PutInt(Bytes& out, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutRaw(Bytes& out, std::string_view bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

// A string field; `lengthField` replaces the true length when given.
void PutString(Bytes& out, std::string_view bytes, std::optional<int32_t> lengthField = std::nullopt) {
    // Only the number changes when an override is given; the bytes that follow are still written
    // in full.
    PutInt(out, lengthField.value_or(static_cast<int32_t>(bytes.size())));
    PutRaw(out, bytes);
}

// Overwrites four bytes that must already exist; it never grows the buffer. It serves the values
// known only at the end, Len and the tag's offset.
void SetInt(Bytes& out, size_t at, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Turns the zero-based index into the 1-based number shown to the user.
std::string FileLabel(size_t index, const std::string& name) {
    return "File " + std::to_string(index + 1) + " (" + Quoted(name) + ")";
}

// The package's true size before padding; 64-bit so a huge input cannot wrap.
uint64_t ContentSize(const PackageContents& contents) {
    // Mirrors the field order of BuildPackage, so a change to the layout must be made in both. The
    // header is Len, two length-prefixed strings and the file count. For vendor "V", package "P"
    // and one file "a.dll" with 3 data bytes and source "s", that is 18 + 26 = 44 bytes.
    uint64_t size = 4 + 4 + contents.vendor.size() + 4 + contents.packageName.size() + 4;
    for (const PackFile& f : contents.files)
        size += 4 + 1 + f.name.size() + 4 + f.data.size() + 4 + f.source.size() + 4;
    return size;
}

void PadToMinimum(Bytes& package) {
    // A package already at or above the minimum is left as it is. Callers must pad before they set
    // Len, because the zeros count as part of it.
    if (package.size() < static_cast<size_t>(package::kMinLength)) package.resize(package::kMinLength, 0);
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

void ValidatePackage(const PackageContents& contents) {
    // The shared checks throw PackageError; it is turned into PackerError here so that callers
    // have one type to catch.
    try {
        ValidateHeaderNames(contents.vendor, contents.packageName);
    } catch (const PackageError& e) {
        Fail(e.Message() + " Install refuses such a package.");
    }
    for (size_t i = 0; i < contents.files.size(); ++i) {
        const PackFile& f = contents.files[i];
        // Must precede the cast to TLocMode below, which expects a mode in range.
        if (!IsValidLocMode(f.locMode))
            Fail(FileLabel(i, f.name) + ": location mode " + std::to_string(f.locMode) +
                 " is invalid; it must be 0 to 5.");
        try {
            ValidateRecordName(static_cast<TLocMode>(f.locMode), f.name);
        } catch (const PackageError& e) {
            Fail(FileLabel(i, f.name) + ": " + e.Message());
        }
        // Install logs the source as a key of FileLog.ini; one it cannot hold
        // would stop an installation half done.
        if (!IsStorableIniKey(f.source))
            Fail(FileLabel(i, f.name) + ": the source path \"" + f.source +
                 "\" cannot be kept in the install log (a line break, \"=\", a leading \";\" or a [section]).");
    }
    // Measured in 64 bits before anything is encoded, so the casts to int32_t in BuildPackage
    // cannot overflow once this has passed.
    const uint64_t size = ContentSize(contents);
    if (size >= static_cast<uint64_t>(package::kLengthLimit))
        Fail("The package would be " + std::to_string(size) + " bytes; install accepts less than 2^30.");
}

Bytes BuildPackage(const PackageContents& contents) {
    ValidatePackage(contents);
    Bytes out;
    // Reserves the final size including padding, so the appends below need not reallocate.
    out.reserve(static_cast<size_t>(std::max<uint64_t>(ContentSize(contents), package::kMinLength)));
    PutInt(out, 0);  // Len, set below
    PutString(out, contents.vendor);
    PutString(out, contents.packageName);
    PutInt(out, static_cast<int32_t>(contents.files.size()));
    for (const PackFile& f : contents.files) {
        // The location mode is stored as the first byte of the name string, so the length counts
        // it: "a.dll" is written with length 6.
        PutInt(out, static_cast<int32_t>(1 + f.name.size()));
        out.push_back(f.locMode);
        PutRaw(out, f.name);
        PutInt(out, static_cast<int32_t>(f.data.size()));
        out.insert(out.end(), f.data.begin(), f.data.end());
        PutString(out, f.source);
        PutInt(out, f.stamp);
    }
    PadToMinimum(out);
    // Comes after the padding, so Len covers the whole package, itself included.
    SetInt(out, 0, static_cast<int32_t>(out.size()));
    return out;
}

std::vector<size_t> FindAllTags(const Bytes& file) {
    std::vector<size_t> found;
    const std::string_view head = package::kTagHead, tail = package::kTagTail;
    // A file shorter than one tag has no position to test.
    if (file.size() < package::kTagSize) return found;
    for (size_t i = 0; i + package::kTagSize <= file.size(); ++i) {
        // The four bytes between head and tail are not looked at, so patched and unpatched tags
        // are both found; FindTag tells them apart.
        if (std::equal(head.begin(), head.end(), file.begin() + i) &&
            std::equal(tail.begin(), tail.end(), file.begin() + i + 8))
            found.push_back(i);
    }
    return found;
}

size_t FindTag(const Bytes& image) {
    const std::vector<size_t> tags = FindAllTags(image);
    if (tags.empty()) Fail("The image holds no package tag; is it install.exe?");
    // With several matches there is no telling which one to patch, so the message lists the
    // offsets to help find the stray one.
    if (tags.size() > 1) {
        std::string where;
        for (size_t t : tags) where += (where.empty() ? "" : ", ") + std::to_string(t);
        Fail("The image holds " + std::to_string(tags.size()) + " package tags (at " + where +
             "); it must hold exactly one.");
    }
    const std::string_view middle(reinterpret_cast<const char*>(image.data()) + tags[0] + package::kTagMiddleOffset, 4);
    // Any middle other than the unattached marker is read as an offset, which is what the message
    // reports.
    if (middle != package::kTagUnattached)
        Fail("The image already carries a package (its tag points at offset " +
             std::to_string(TagOffset(middle)) + "); attach to a freshly built install.exe.");
    return tags[0];
}

Bytes AttachPackage(const Bytes& image, const Bytes& package) {
    const size_t tag = FindTag(image);
    // The 64-bit comparison runs first, so the size is known to fit before it is narrowed to
    // int32_t for CheckOffset.
    if (image.size() >= static_cast<size_t>(package::kLengthLimit) ||
        CheckOffset(static_cast<int32_t>(image.size())))
        Fail("An image of " + std::to_string(image.size()) +
             " bytes puts the package at an offset install refuses (from 4092 to 2^30 - 1).");
    Bytes out;
    out.reserve(image.size() + package.size());
    out = image;
    out.insert(out.end(), package.begin(), package.end());
    // The package starts right behind the image, so its offset equals the image's size. Only these
    // four bytes of the image change.
    SetInt(out, tag + package::kTagMiddleOffset, static_cast<int32_t>(image.size()));
    return out;
}

// The package is built before the image is searched, so bad contents are reported ahead of a bad
// image.
Bytes PackInstaller(const Bytes& image, const PackageContents& contents) { return AttachPackage(image, BuildPackage(contents)); }

Bytes BuildRawPackage(const RawPackage& raw) {
    Bytes out;
    PutInt(out, 0);  // Len, set below
    PutString(out, raw.vendor, raw.vendorLength);
    PutString(out, raw.packageName, raw.packageNameLength);
    PutInt(out, raw.fileCount.value_or(static_cast<int32_t>(raw.records.size())));
    size_t lastStart = out.size();
    for (const RawRecord& r : raw.records) {
        // Remembers where this record begins; after the loop it marks the last one, which
        // lastRecordBytes cuts.
        lastStart = out.size();
        // A given wholeName replaces the mode byte as well as the name, which is how a name string
        // of length 0 can be written.
        const std::string name = r.wholeName ? *r.wholeName : static_cast<char>(r.locMode) + r.name;
        PutString(out, name, r.nameLength);
        PutString(out, r.data, r.dataLength);
        PutString(out, r.source, r.sourceLength);
        PutInt(out, r.stamp);
    }
    if (raw.lastRecordBytes) {
        if (raw.records.empty()) Fail("lastRecordBytes needs a record to cut.");
        // Resizing past the end would add zeros instead of cutting, so a longer value is refused.
        if (*raw.lastRecordBytes > out.size() - lastStart)
            Fail("lastRecordBytes " + std::to_string(*raw.lastRecordBytes) + " is longer than the last record (" +
                 std::to_string(out.size() - lastStart) + " bytes).");
        out.resize(lastStart + *raw.lastRecordBytes);
    }
    // Padding follows the cut, so a shortened record is filled up with zeros unless pad is off.
    if (raw.pad) PadToMinimum(out);
    SetInt(out, 0, raw.lenField.value_or(static_cast<int32_t>(out.size())));
    return out;
}

Bytes BuildRawInstaller(const Bytes& image, const RawPackage& raw, const RawAttach& attach) {
    const size_t tag = FindTag(image);
    Bytes out = image;
    const Bytes package = BuildRawPackage(raw);
    out.insert(out.end(), package.begin(), package.end());
    // The trailing zeros lie outside Len, unlike the padding inside the package.
    out.resize(out.size() + attach.trailingBytes, 0);
    if (attach.tagMiddle) {
        // A literal of another length would leave part of the middle unset or overwrite the tail.
        // When both are given, the literal wins over tagOffset.
        if (attach.tagMiddle->size() != 4) Fail("A literal tag must be 4 bytes, not " + Quoted(*attach.tagMiddle) + ".");
        std::copy(attach.tagMiddle->begin(), attach.tagMiddle->end(), out.begin() + tag + package::kTagMiddleOffset);
    } else {
        SetInt(out, tag + package::kTagMiddleOffset, attach.tagOffset.value_or(static_cast<int32_t>(image.size())));
    }
    // Cutting comes last, so the tag is written at full size first and the cut may fall anywhere,
    // even inside the image.
    if (attach.cutTo) {
        if (*attach.cutTo > out.size())
            Fail("Cannot cut a file of " + std::to_string(out.size()) + " bytes to " + std::to_string(*attach.cutTo) + ".");
        out.resize(*attach.cutTo);
    }
    return out;
}

int32_t DosStamp(int year, int month, int day, int hour, int minute, int second) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    // DOS dates keep the year in 7 bits from 1980.
    if (year < 1980 || year > 2107) Fail(std::string("The time ") + text + " lies outside 1980 to 2107.");
    // The month is tested before it indexes kDays; short-circuiting keeps a month of 0 or 13 from
    // reading outside the table.
    if (month < 1 || month > 12 || day < 1 ||
        day > kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0) || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        Fail(std::string("The time ") + text + " is not a valid date and time.");
    // The date holds 7 bits of year, 4 of month and 5 of day; the time holds 5 of hour, 6 of
    // minute and 5 of halved seconds. For 2024-03-15 13:45:30 the date is 44<<9 | 3<<5 | 15 =
    // 0x586F and the time 13<<11 | 45<<5 | 15 = 0x6DAF, giving 0x586F6DAF.
    const uint32_t date = static_cast<uint32_t>((year - 1980) << 9 | month << 5 | day);
    const uint32_t time = static_cast<uint32_t>(hour << 11 | minute << 5 | second / 2);
    return static_cast<int32_t>(date << 16 | time);
}

int32_t ParseDosStamp(std::string_view text) {
    // Exactly "YYYY-MM-DD HH:MM:SS": a fixed shape keeps manifests unambiguous.
    static constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
    // A wrong length clears ok before the loop starts, so kShape is never indexed past its end.
    bool ok = text.size() == kShape.size();
    for (size_t i = 0; ok && i < text.size(); ++i)
        ok = kShape[i] == 'd' ? (text[i] >= '0' && text[i] <= '9') : text[i] == kShape[i];
    if (!ok) Fail("The time " + Quoted(text) + " is not of the form YYYY-MM-DD HH:MM:SS.");
    // Needs no check of its own because the shape test has already proved these positions to be
    // digits.
    const auto num = [&](size_t at, size_t n) {
        int v = 0;
        for (size_t i = at; i < at + n; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    return DosStamp(num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2), num(17, 2));
}

int32_t DosStampFromUnixTime(int64_t unixTime) {
    const auto t = static_cast<std::time_t>(unixTime);
    std::tm tm{};
#ifdef _WIN32
    const bool ok = localtime_s(&tm, &t) == 0;
#else
    const bool ok = localtime_r(&t, &tm) != nullptr;
#endif
    if (!ok) Fail("The file time " + std::to_string(unixTime) + " cannot be converted to local time.");
    // DOS keeps no leap second.
    return DosStamp(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, std::min(tm.tm_sec, 59));
}

std::string FormatDosStamp(int32_t stamp) {
    // Unsigned on purpose: from 2044 on the top bit is set, and shifting a negative value would
    // smear the sign into the year.
    const auto v = static_cast<uint32_t>(stamp);
    const uint32_t date = v >> 16, time = v & 0xFFFF;
    char text[32];
    // Fields are printed as stored, without a range check, so a stamp of 0 prints month 00 and day
    // 00.
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", 1980 + (date >> 9), (date >> 5) & 15,
                  date & 31, time >> 11, (time >> 5) & 63, (time & 31) * 2);
    return text;
}

}  // namespace packer
