// Tests of the package reader and the start-up checks: the boundary values of
// each check, the header and record faults, and the record-name rules.
#include "Package.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Little-endian byte builder for hand-made packages.
class Bytes {
public:
    // The cast to unsigned comes before the shift so that negative values give their two's
    // complement bytes, low byte first, in the order ReadPackageInt puts them together. Int(-2)
    // appends FE FF FF FF.
    Bytes& Int(int32_t v) {
        for (int i = 0; i < 4; ++i) m_b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    // The length comes from the view, so a plain literal counts only up to its first NUL. Data
    // with a NUL inside needs an explicit size, as in std::string_view("MZ\0data", 7), which
    // writes the length 7 and then 2 + 1 + 4 bytes.
    Bytes& Str(std::string_view s) { return Int(static_cast<int32_t>(s.size())).Raw(s); }
    Bytes& Raw(std::string_view s) {
        m_b.insert(m_b.end(), s.begin(), s.end());
        return *this;
    }
    // Sets the total size of the buffer rather than adding to it: a shorter buffer is padded with
    // zeros, a longer one is cut. InstallerFile relies on both directions.
    Bytes& Fill(size_t size) {
        m_b.resize(size, 0);
        return *this;
    }
    // Moves the buffer out and leaves the builder empty, so it has to be the last call on a
    // builder. Code that needs the same bytes again copies the builder first.
    std::vector<uint8_t> Take() { return std::move(m_b); }

private:
    std::vector<uint8_t> m_b;
};

// A record's name string: the LocMode byte, then the relative name.
std::string Name(uint8_t mode, std::string_view name) {
    // The count-and-character constructor keeps the mode byte even when it is 0 (lmTarget), where
    // a C string would end before the name began. Name(lmTarget, "a.txt") is 6 bytes long.
    return std::string(1, static_cast<char>(mode)) + std::string(name);
}

// The inverse of TagOffset: Tag(4096) gives the bytes 00 10 00 00. The string has 4 bytes whatever
// the value, because LocatePackage throws a PackageError for any other size.
std::string Tag(int32_t offset) {
    std::string t(4, '\0');
    for (int i = 0; i < 4; ++i) t[i] = static_cast<char>(static_cast<uint32_t>(offset) >> (8 * i));
    return t;
}

// A body (what follows Len) as a memory stream.
TMemoryStream Body(Bytes b) { return TMemoryStream(b.Take()); }

// Makes the optional printable, so a mismatch shows the code's number. NoPackage has the value 0
// and comes out as "0", which stays distinct from "none" for no error.
std::string Code(std::optional<TLoadError> e) {
    return e ? std::to_string(static_cast<int>(*e)) : std::string("none");
}

// The lower bound applies to offset + 4: 4091 gives 4095 and fails, 4092 gives 4096 and passes.
// INT32_MAX - 3 is the smallest offset whose sum, 2^31, no longer fits in 32 bits. CheckOffset
// adds in 64 bits, and the upper bound then refuses it.
TEST(StartupChecks, OffsetMustLeaveRoomForMinimumAndStayBelowTwoToThe30) {
    struct Case { int32_t offset; bool ok; };
    const Case cases[] = {{4091, false}, {4092, true}, {(1 << 30) - 1, true}, {1 << 30, false},
                          {-1, false},   {0, false},   {INT32_MIN, false},     {INT32_MAX, false},
                          {INT32_MAX - 3, false}};
    for (const Case& c : cases)
        EXPECT_EQ(CheckOffset(c.offset).has_value(), !c.ok) << "offset " << c.offset;
    EXPECT_EQ(CheckOffset(4091), TLoadError::BadOffset);
}

// Len includes its own 4 bytes, so the smallest accepted value, 4096, stands for a body of 4092
// bytes. The upper limit is exclusive: 2^30 - 1 passes and 2^30 does not.
TEST(StartupChecks, LengthMustBeAtLeast4096AndBelowTwoToThe30) {
    struct Case { int32_t len; bool ok; };
    const Case cases[] = {{4095, false}, {4096, true}, {(1 << 30) - 1, true},
                          {1 << 30, false}, {-4096, false}, {0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(CheckLength(c.len).has_value(), !c.ok) << "Len " << c.len;
    EXPECT_EQ(CheckLength(4095), TLoadError::BadLength);
}

TEST(StartupChecks, TagOffsetIsSignedLittleEndian) {
    // The explicit size is needed because the first byte is NUL: without it the view would be
    // empty and TagOffset would answer 0.
    EXPECT_EQ(TagOffset(std::string_view("\x00\x10\x00\x00", 4)), 4096);
    EXPECT_EQ(TagOffset("\xff\xff\xff\xff"), -1);
    // A round trip through Tag with more than one non-zero byte: 393728 is 0x60200, stored as 00
    // 02 06 00, so a wrong byte order would show.
    EXPECT_EQ(TagOffset(Tag(393728)), 393728);
    // Read as an integer, "XXXX" is 0x58585858, which lies above 2^30. If the offset were checked
    // before the tag, an unpatched installer would report BadOffset instead of NoPackage. The
    // comparison is exact, so "XXXx" counts as an offset.
    EXPECT_EQ(CheckTag("XXXX"), TLoadError::NoPackage);
    EXPECT_FALSE(CheckTag("XXXx"));
}

// A whole installer file: `imageSize` bytes, then a package with the given
// Len field, then the file cut or extended to `fileSize`.
TMemoryStream InstallerFile(int32_t imageSize, int32_t lenField, size_t fileSize) {
    Bytes b;
    // Len is whatever the caller passes and need not match the bytes that follow. That is how the
    // cases can claim a length the file does not have.
    b.Fill(static_cast<size_t>(imageSize)).Int(lenField).Str("ORVEX").Str("BRDPK8").Int(0);
    // The cut may fall inside the package. With an image of 4096 bytes and a file size of 4099,
    // only 3 of the 4 bytes of Len remain, which is the FileTruncated case.
    b.Fill(fileSize);
    return TMemoryStream(b.Take());
}

// Each failing row passes the checks that come before the one it names, so a changed order or a
// shifted bound shows up as a different code. For Off 4096 and Len 4096 the package ends at 8192:
// a file of 8191 bytes is truncated, 8192 is enough, and bytes beyond that are ignored.
TEST(LocatePackage, RunsTheChecksInOrderAndAnswersTheFirstFailure) {
    struct Case { const char* what; std::string tag; int32_t len; size_t fileSize; std::optional<TLoadError> want; };
    const Case cases[] = {
        {"tag not patched", "XXXX", 4096, 8192, TLoadError::NoPackage},
        {"offset 4091", Tag(4091), 4096, 8192, TLoadError::BadOffset},
        {"negative offset", Tag(-5), 4096, 8192, TLoadError::BadOffset},
        {"offset 2^30", Tag(1 << 30), 4096, 8192, TLoadError::BadOffset},
        {"file shorter than Off+4", Tag(4096), 4096, 4099, TLoadError::FileTruncated},
        {"Len 4095", Tag(4096), 4095, 8192, TLoadError::BadLength},
        {"Len 2^30", Tag(4096), 1 << 30, 8192, TLoadError::BadLength},
        {"Len negative", Tag(4096), -1, 8192, TLoadError::BadLength},
        {"file one byte short of Off+Len", Tag(4096), 4096, 8191, TLoadError::PackageTruncated},
        {"file ends exactly at Off+Len", Tag(4096), 4096, 8192, std::nullopt},
        {"bytes after the package", Tag(4096), 4096, 9000, std::nullopt},
        {"offset 4092", Tag(4092), 4096, 8188, std::nullopt},
    };
    for (const Case& c : cases) {
        // Puts the package where the tag points if that is a small positive offset, and at 4096
        // otherwise. A negative offset would turn into a huge size in Fill, and 2^30 would
        // allocate a gigabyte. Rows that fall back to 4096 fail on the tag alone, before the file
        // is looked at, so their layout does not matter.
        const int32_t image = TagOffset(c.tag) > 0 && TagOffset(c.tag) < 8192 ? TagOffset(c.tag) : 4096;
        TMemoryStream file = InstallerFile(image, c.len, c.fileSize);
        const TPackageLocation where = LocatePackage(c.tag, file);
        EXPECT_EQ(Code(where.error), Code(c.want)) << c.what;
    }
}

TEST(LocatePackage, LoadsTheBodyAndReadsTheHeader) {
    // The smallest offset and the smallest Len together: 4092 + 4096 = 8188, so the file ends
    // exactly where the package does.
    TMemoryStream file = InstallerFile(4092, 4096, 8188);
    const TPackageLocation where = LocatePackage(Tag(4092), file);
    ASSERT_FALSE(where.error);
    EXPECT_EQ(where.offset, 4092);
    EXPECT_EQ(where.length, 4096);
    auto body = LoadPackageBody(file, where);
    // Len - 4 bytes: the body begins after the Len field, and the stream over it starts at 0,
    // whatever the position in the file.
    EXPECT_EQ(body->Size(), 4092);
    EXPECT_EQ(body->Position(), 0);
    const PackageHeader h = ReadPackageHeader(*body);
    EXPECT_EQ(h.vendor, "ORVEX");
    EXPECT_EQ(h.packageName, "BRDPK8");
    EXPECT_EQ(h.fileCount, 0);
    // Two length fields, the 5 and 6 bytes of the names, and FileCount make 23. The stream must
    // stand exactly here, since the first file record is read from this position.
    EXPECT_EQ(body->Position(), 4 + 5 + 4 + 6 + 4);
}

TEST(LocatePackage, RefusesToLoadABodyThatFailedItsChecks) {
    TMemoryStream file = InstallerFile(4096, 4096, 8191);
    // The location comes back with offset and length filled in, because only the last check
    // failed. LoadPackageBody therefore has to go by the error and its own repeated checks, not by
    // missing fields.
    const TPackageLocation where = LocatePackage(Tag(4096), file);
    ASSERT_EQ(where.error, TLoadError::PackageTruncated);
    EXPECT_THROW((void)LoadPackageBody(file, where), PackageError);
}

// A header fault must reach the user as "EReadError: Stream read error".
TEST(PackageHeader, FieldsRunningPastTheBodyFailWithTheStreamReadError) {
    // The oversized lengths go just past what is left, such as 7 with 6 bytes remaining, or far
    // past it. The negative ones are followed by enough bytes that only their sign can be at
    // fault: after INT32_MIN the body is padded to 64 bytes.
    struct Case { const char* what; Bytes body; };
    Case cases[] = {
        {"vendor length past the body", Bytes().Int(100).Raw("ORVEX")},
        {"package name length past the body", Bytes().Str("ORVEX").Int(7).Raw("BRDPK8")},
        {"negative vendor length", Bytes().Int(-1).Raw("ORVEXBRDPK8")},
        {"negative name length", Bytes().Str("ORVEX").Int(INT32_MIN).Fill(64)},
        {"FileCount cut short", Bytes().Str("ORVEX").Str("BRDPK8").Raw("\1\0\0")},
        {"empty body", Bytes()},
    };
    for (Case& c : cases) {
        // The builder is moved out of the table, so the array is not const and each row can be
        // used once.
        TMemoryStream body = Body(std::move(c.body));
        try {
            (void)ReadPackageHeader(body);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const EReadError& e) {
            // Both parts matter, since FormatLoadException joins the class name and the message
            // into the text of the box. A PackageError is not caught here and would fail the test.
            EXPECT_STREQ(e.ClassName(), "EReadError") << c.what;
            EXPECT_EQ(e.Message(), "Stream read error") << c.what;
        }
    }
}

TEST(PackageHeader, FileCountZeroOrNegativeMeansNoRecords) {
    // The count is kept as stored and only RecordCount() turns negative values into 0. A count of
    // 3 with no records behind it is accepted too: reading the header does not look at the
    // records.
    for (int32_t count : {0, -1, INT32_MIN, 3}) {
        TMemoryStream body = Body(Bytes().Str("V").Str("P").Int(count));
        const PackageHeader h = ReadPackageHeader(body);
        EXPECT_EQ(h.fileCount, count);
        EXPECT_EQ(h.RecordCount(), count > 0 ? count : 0) << count;
    }
}

TEST(PackageHeader, ACommaInThePackageNameIsACorruptPackage) {
    TMemoryStream body = Body(Bytes().Str("ORVEX").Str("A,B").Int(0));
    try {
        (void)ReadPackageHeader(body);
        ADD_FAILURE() << "no error";
    } catch (const PackageError& e) {
        EXPECT_STREQ(e.ClassName(), "PackageError");
        EXPECT_EQ(e.Message(), "The package name \"A,B\" contains a comma.");
    }
    // Only the package name becomes a value in a comma-separated record, so the same character is
    // allowed in the vendor word.
    TMemoryStream vendorComma = Body(Bytes().Str("OR,VEX").Str("AB").Int(0));
    EXPECT_NO_THROW((void)ReadPackageHeader(vendorComma));
}

// Names the records cannot hold: the Start-menu folder, the log's section
// and key, and the comma-separated registry value.
TEST(PackageHeader, NamesTheRecordsCannotHoldAreRefusedAtStartUp) {
    // A null `want` marks names that must be accepted. The accepted rows hold the near misses: ";"
    // and "[" are refused only at the front, a comma only in the package name, and bytes above 7Fh
    // must not pass for control characters, which they would if compared as signed char.
    struct Case { std::string vendor, package; const char* want; };
    const Case cases[] = {
        {"ORVEX", "", "The package name \"\" is empty."},
        {"", "BRDPK8", "The vendor word \"\" is empty."},
        {"ORVEX", "BRD\r\nPK8", "The package name \"BRD\r\nPK8\" contains a control character."},
        {"OR\tVEX", "BRDPK8", "The vendor word \"OR\tVEX\" contains a control character."},
        {"ORVEX", "A=B", "The package name \"A=B\" contains \"=\", which the install log cannot hold in a name."},
        {"OR=VEX", "B", "The vendor word \"OR=VEX\" contains \"=\", which the install log cannot hold in a name."},
        {";ORVEX", "B", "The vendor word \";ORVEX\" starts with \";\", which the install log cannot hold."},
        {"[ORVEX", "B", "The vendor word \"[ORVEX\" starts with \"[\", which the install log cannot hold."},
        {"ORVEX", "[B]", "The package name \"[B]\" starts with \"[\", which the install log cannot hold."},
        {"ORVEX", "A\\B", "The package name \"A\\B\" contains \"\\\", which no folder name may hold."},
        {"ORVEX", "A/B", "The package name \"A/B\" contains \"/\", which no folder name may hold."},
        {"ORVEX", "A:B", "The package name \"A:B\" contains \":\", which no folder name may hold."},
        {"OR*VEX", "B", "The vendor word \"OR*VEX\" contains \"*\", which no folder name may hold."},
        {"ORVEX", "A?B", "The package name \"A?B\" contains \"?\", which no folder name may hold."},
        {"ORVEX", "A\"B", "The package name \"A\"B\" contains \"\"\", which no folder name may hold."},
        {"ORVEX", "<B", "The package name \"<B\" contains \"<\", which no folder name may hold."},
        {"ORVEX", "B>", "The package name \"B>\" contains \">\", which no folder name may hold."},
        {"ORVEX", "A|B", "The package name \"A|B\" contains \"|\", which no folder name may hold."},
        {"ORVEX", "A,B", "The package name \"A,B\" contains a comma."},
        // Accepted: what a folder name and the log can hold.
        {"ORVEX", "BRDPK8", nullptr},
        {"OR,VEX", "B;[x] (2) - v1.0", nullptr},
        {"A b", "\xC4\xD6 \x80", nullptr},
    };
    for (const Case& c : cases) {
        TMemoryStream body = Body(Bytes().Str(c.vendor).Str(c.package).Int(0));
        try {
            (void)ReadPackageHeader(body);
            EXPECT_EQ(c.want, nullptr) << c.vendor << " / " << c.package << ": accepted";
        } catch (const PackageError& e) {
            // Has to be fatal: the next line compares the message with `want` as a C string, and a
            // null pointer there would be undefined behaviour. A failure here also skips the
            // remaining rows.
            ASSERT_NE(c.want, nullptr) << c.vendor << " / " << c.package << ": " << e.Message();
            EXPECT_EQ(e.Message(), c.want);
        }
    }
}

TEST(FileRecords, AreReadInOrderWithTheirLocationMode) {
    // Two records back to back, the second with empty data and a stamp of -1, show that each read
    // ends where the next record begins. The data of the first holds a NUL, so it must be handled
    // by length.
    TMemoryStream body = Body(Bytes()
                                  .Str(Name(lmTarget, "WIN32\\Demo.exe")).Str(std::string_view("MZ\0data", 7)).Str("C:\\kit\\Demo.exe").Int(0x5A2B6C3D)
                                  .Str(Name(lmInf, "oem.inf")).Str("").Str("k").Int(-1));
    // The strings of `a` and `b` are views into `body`, which must stay alive as long as they are
    // compared.
    const FileRecord a = ReadFileRecord(body, 1);
    EXPECT_EQ(a.locMode, lmTarget);
    EXPECT_EQ(a.name, "WIN32\\Demo.exe");
    EXPECT_EQ(a.data, std::string_view("MZ\0data", 7));
    EXPECT_EQ(a.source, "C:\\kit\\Demo.exe");
    EXPECT_EQ(a.stamp, 0x5A2B6C3D);
    const FileRecord b = ReadFileRecord(body, 2);
    EXPECT_EQ(b.locMode, lmInf);
    EXPECT_EQ(b.name, "oem.inf");
    EXPECT_EQ(b.data, "");
    EXPECT_EQ(b.stamp, -1);
    // Nothing is left over: the two records account for every byte of the body.
    EXPECT_EQ(body.Position(), body.Size());
}

TEST(FileRecords, AnEmptyNameOrAnInvalidLocationModeIsAPackageError) {
    struct Case { std::string name; const char* want; };
    // The literal "\x06" "a.txt" is split because a hex escape takes in every hex digit after it,
    // and "a" is one. Mode 6 is the first value above lmInf, and FFh shows that the byte is
    // treated as unsigned.
    const Case cases[] = {
        {"", "File record 7 has an empty name. The package is probably corrupt."},
        {"\x06" "a.txt", "Invalid LocMode #06h. The package is probably corrupt."},
        {"\xff", "Invalid LocMode #FFh. The package is probably corrupt."},
    };
    for (const Case& c : cases) {
        // The rest of the record is complete, so the error can only come from the name string. The
        // number 7 passed below serves only the message.
        TMemoryStream body = Body(Bytes().Str(c.name).Str("d").Str("s").Int(0));
        try {
            (void)ReadFileRecord(body, 7);
            ADD_FAILURE() << c.want << ": no error";
        } catch (const PackageError& e) {
            EXPECT_EQ(e.Message(), c.want);
        }
    }
}

TEST(FileRecords, ATruncatedRecordFailsWithTheStreamReadError) {
    // One fault for each later field: data that claims 10 bytes with 5 left, a stamp of 2 bytes
    // instead of 4, and a negative source length.
    const std::vector<Bytes> cases = {
        Bytes().Str(Name(lmTarget, "a.txt")).Int(10).Raw("short"),
        Bytes().Str(Name(lmTarget, "a.txt")).Str("d").Str("s").Raw(std::string_view("\0\0", 2)),
        Bytes().Str(Name(lmTarget, "a.txt")).Str("d").Int(-2),
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // The table is const and Take() empties a builder, so each round works on a copy.
        Bytes copy = cases[i];
        TMemoryStream body = Body(std::move(copy));
        EXPECT_THROW((void)ReadFileRecord(body, 1), EReadError) << "case " << i;
    }
}

TEST(RecordNames, NamesThatStayInTheirFolderAreAccepted) {
    struct Case { TLocMode mode; const char* name; };
    // A part is refused only when it consists of nothing but dots and spaces, so "a..b" and
    // ".hidden" pass. The names with subfolders use lmTarget, the one mode that may have them.
    const Case cases[] = {{lmTarget, "Setup.exe"}, {lmTarget, "WIN32\\Irq\\Irqdemo.exe"},
                          {lmWindows, "ORVEXDropsweep.exe"}, {lmSystem, "ORVEX32.dll"},
                          {lmInf, "oem.inf"}, {lmTarget, "a..b\\.hidden"}, {lmTarget, "a b"}};
    for (const Case& c : cases) EXPECT_NO_THROW(ValidateRecordName(c.mode, c.name)) << c.name;
}

TEST(RecordNames, NamesThatCouldLeaveTheirFolderAreRefused) {
    struct Case { TLocMode mode; const char* name; const char* because; };
    // Where a name breaks several rules, the row expects the first one ValidateRecordName meets.
    // Characters are scanned before the parts, so "a/../../x.txt" is refused for its "/" and not
    // for "..". The trailing "\" of "a\" is found before its empty last part would be.
    const Case cases[] = {
        {lmTarget, "", "empty"},
        {lmTarget, "C:\\Windows\\x.dll", "\":\""},
        {lmTarget, "C:x.dll", "\":\""},
        {lmTarget, "a.txt:stream", "\":\""},
        {lmTarget, "\\\\server\\share\\x", "starts with"},
        {lmTarget, "\\x.txt", "starts with"},
        {lmTarget, "/x.txt", "\"/\""},
        {lmTarget, "a/../../x.txt", "\"/\""},
        {lmTarget, "..\\x.txt", "\"..\""},
        {lmTarget, "a\\..\\..\\x.txt", "\"..\""},
        {lmTarget, "..", "\"..\""},
        {lmTarget, "a\\...\\x", "\"...\""},
        {lmTarget, "a\\. .\\x", "\". .\""},
        {lmTarget, ".\\x", "\".\""},
        {lmTarget, "a\\", "ends in"},
        {lmTarget, "a\\\\b", "empty part"},
        {lmTarget, "a\tb", "control"},
        {lmSystem, "sub\\x.dll", "subfolders"},
        {lmWindows, "sub\\x.exe", "subfolders"},
        {lmInf, "a\\b.inf", "subfolders"},
    };
    for (const Case& c : cases) {
        try {
            ValidateRecordName(c.mode, c.name);
            ADD_FAILURE() << "accepted: " << c.name;
        } catch (const PackageError& e) {
            EXPECT_NE(e.Message().find(c.because), std::string::npos)
                << c.name << " -> " << e.Message();
            // With a start position of 0, rfind can match only at the very beginning, so this asks
            // whether the message starts with the quoted name.
            EXPECT_EQ(e.Message().rfind("The file name \"" + std::string(c.name) + "\" is refused", 0), 0u)
                << e.Message();
        }
    }
}

TEST(RecordNames, NamesWhoseDestinationTheInstallLogCannotHoldAreRefused) {
    // The scan covers the whole path, so a comma in a folder part counts as much as one in the
    // file name. For "a,b.txt" the log would give back just "a" as the destination.
    for (const char* name : {"a,b.txt", "sub,1\\x.txt", ","}) {
        try {
            ValidateRecordName(lmTarget, name);
            ADD_FAILURE() << "accepted: " << name;
        } catch (const PackageError& e) {
            EXPECT_EQ(e.Message(), "The file name \"" + std::string(name) +
                                       "\" is refused: it contains a comma, which the install log cannot hold in a "
                                       "destination.");
        }
    }
}

Bytes Record(uint8_t mode, std::string_view name, std::string_view source) {
    // The chained calls return a reference to the temporary builder, an lvalue, so without
    // std::move the result would be copied. The move happens before the temporary goes away.
    return std::move(Bytes().Str(Name(mode, name)).Str("data").Str(source).Int(0));
}

// A body whose header counts a good first record and then `rest`, which may
// be any bytes.
TMemoryStream GoodRecordThen(const std::vector<Bytes>& rest) {
    Bytes b;
    // The count covers the good record as well, which makes the first element of `rest` record
    // number 2 in error messages.
    b.Str("ORVEX").Str("BRDPK8").Int(static_cast<int32_t>(1 + rest.size()));
    std::vector<uint8_t> bytes = Record(lmTarget, "ok.txt", "C:\\src\\ok.txt").Take();
    std::vector<uint8_t> body = b.Take();
    body.insert(body.end(), bytes.begin(), bytes.end());
    // Taken by value because Take() empties the builder and `rest` is const.
    for (Bytes r : rest) {
        bytes = r.Take();
        body.insert(body.end(), bytes.begin(), bytes.end());
    }
    return TMemoryStream(std::move(body));
}

// What the run would refuse after writing the records before it is refused
// at start-up, before anything is written.
TEST(StartupRecords, ARecordTheRunWouldRefuseIsRefusedBeforeAnythingIsWritten) {
    // The first record is good, so a scan that looked only at the start would accept these
    // packages. ValidateRecord checks the name before the source, and each row has just one of
    // them wrong.
    struct Case { Bytes second; const char* want; };
    const Case cases[] = {
        {Record(lmTarget, "x.txt", "a=b"), "File record 2 has the source path \"a=b\", which the install log cannot hold."},
        {Record(lmTarget, "x.txt", ";x"), "File record 2 has the source path \";x\", which the install log cannot hold."},
        {Record(lmTarget, "x.txt", "[x]"), "File record 2 has the source path \"[x]\", which the install log cannot hold."},
        {Record(lmTarget, "x.txt", "a\r\nb"),
         "File record 2 has the source path \"a\r\nb\", which the install log cannot hold."},
        // Not logged on the NT family, but refused wherever it is installed.
        {Record(lmVxd, "x.vxd", "a=b"), "File record 2 has the source path \"a=b\", which the install log cannot hold."},
        {Record(lmTarget, "..\\x", "s"),
         "The file name \"..\\x\" is refused: the part \"..\" leaves the destination folder."},
        {Record(lmSystem, "sub\\x.dll", "s"), "The file name \"sub\\x.dll\" is refused: only files for the target "
                                               "folder may have subfolders (location mode 2)."},
    };
    for (const Case& c : cases) {
        TMemoryStream body = GoodRecordThen({c.second});
        // Besides giving the count, this moves the body to the first record, where
        // ValidatePackageRecords expects to start.
        const PackageHeader header = ReadPackageHeader(body);
        try {
            ValidatePackageRecords(body, header);
            ADD_FAILURE() << c.want << ": accepted";
        } catch (const PackageError& e) {
            EXPECT_EQ(e.Message(), c.want);
        }
    }
}

// The run stops by itself at these records, before writing them: start-up
// leaves them to it, and what lies behind them is never reached.
TEST(StartupRecords, TheScanStopsWhereTheRunStopsAndLeavesTheBodyOnTheFirstRecord) {
    // Would be refused for its name as well as its source if the scan ever reached it. Placed
    // behind a record that stops the scan, it turns any reading on into an exception.
    const Bytes bad = Record(lmTarget, "..\\x", "a=b");
    struct Case { const char* what; std::vector<Bytes> rest; };
    const Case cases[] = {
        {"every record good", {Record(lmTarget, "sub\\x.txt", "C:\\src\\x.txt"), Record(lmInf, "a.inf", "")}},
        {"an invalid LocMode", {Record(7, "x.txt", "s"), bad}},
        {"an empty name", {Bytes().Str("").Str("d").Str("s").Int(0), bad}},
        {"a data length past the body", {Bytes().Str(Name(lmTarget, "x.txt")).Int(1000).Raw("short")}},
        {"the body ends before the second record", {}},
    };
    for (const Case& c : cases) {
        TMemoryStream body = GoodRecordThen(c.rest);
        PackageHeader header = ReadPackageHeader(body);
        // Raises the count where fewer records follow. In the row with an empty `rest` the header
        // says 1, so without this the scan would finish normally and never run into the end of the
        // body.
        header.fileCount = 3;
        const int64_t first = body.Position();
        EXPECT_NO_THROW(ValidatePackageRecords(body, header)) << c.what;
        // The position is restored after an early stop as well as after a full scan. Otherwise the
        // installation would begin in the middle of the package and miss records.
        EXPECT_EQ(body.Position(), first) << c.what;
        EXPECT_EQ(ReadFileRecord(body, 1).name, "ok.txt") << c.what;
    }
}

TEST(LoadErrors, EachCodeHasItsCaptionAndText) {
    struct Case { TLoadError code; const char* caption; const char* text; };
    const Case cases[] = {
        {TLoadError::NoPackage, "Load Error 00h", "No package is attached. Please contact the factory for assistance."},
        {TLoadError::BadOffset, "Load Error 01h", "This file is corrupted. Please contact the factory for assistance."},
        {TLoadError::FileTruncated, "Load Error 02h",
         "This file is truncated. Try downloading it again, or contact the factory for assistance."},
        {TLoadError::BadLength, "Load Error 03h", "The package is corrupted. Please contact the factory for assistance."},
        {TLoadError::PackageTruncated, "Load Error 04h",
         "The package is truncated. Try downloading it again, or contact the factory for assistance."},
    };
    // LoadErrorText uses the code as an index into its table, so the order of the table's rows
    // must follow the enum values 0 to 4.
    for (const Case& c : cases) {
        EXPECT_STREQ(LoadErrorText(c.code).caption, c.caption);
        EXPECT_STREQ(LoadErrorText(c.code).text, c.text) << c.caption;
    }
    // FFh lies beyond the five table entries and gets the separate exception text, which is only a
    // prefix. FormatLoadException appends the class name, a colon and a space, and the message,
    // with nothing after it.
    EXPECT_STREQ(LoadErrorText(TLoadError::Exception).caption, "Load Error FFh");
    EXPECT_EQ(FormatLoadException("EReadError", "Stream read error"),
              "An exception occurred while loading. Please contact the factory for assistance. "
              "Details are as follows:\r\nEReadError: Stream read error");
}

}  // namespace
