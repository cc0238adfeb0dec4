// Tests of the packer's core: what it builds loads through install's own
// reader, it refuses what install refuses, and the raw mode writes exactly
// the malformed bytes asked for.
#include "Packer.h"

#include <gtest/gtest.h>

#include <stdlib.h>  // mkdtemp

#include <cerrno>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

using namespace packer;

namespace {

// Exercises the builder against install's own reader and against byte strings assembled by hand.
// Fixture images come from FakeImage, with the tag at offset 100 and its middle at 104;
// LoadThroughInstall then finds the tag, locates the package and reads header and records in that
// order. Refusal tests are tables of inputs with a fragment of the expected message, so each case
// must fail for its own reason. The manifest tests that touch the disk work in a fresh temporary
// folder for each test.
std::string Middle(int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
    return s;
}

// A stand-in for install.exe: `size` bytes with the unpatched tag at 100.
Bytes FakeImage(size_t size = 5000, std::string_view middle = package::kTagUnattached) {
    // The filler byte occurs in neither half of the tag, so the image holds exactly the one
    // written here. The tag fills bytes 100 to 111, so size must be at least 112.
    Bytes image(size, 0x90);
    std::string tag = std::string(package::kTagHead) + std::string(middle) + std::string(package::kTagTail);
    std::copy(tag.begin(), tag.end(), image.begin() + 100);
    return image;
}

// Text passed as a plain literal ends at its first zero byte; data with zeros inside needs a
// string_view with an explicit length.
Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Little-endian byte builder for the expected bytes.
struct Expect {
    Bytes b;
    // Returns the object itself so calls can be chained in the order of the package's fields.
    // Taking .b at the end copies the bytes out before the temporary goes away.
    Expect& Int(int32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Expect& Raw(std::string_view s) {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
};

// An empty wholeName is not the same as none: Rec(0, "a", "", "") writes a name string of length
// 0, while leaving it out writes the mode byte and "a".
RawRecord Rec(uint8_t mode, std::string name, std::string data = "", std::optional<std::string> wholeName = {}) {
    RawRecord r;
    r.locMode = mode;
    r.name = std::move(name);
    r.data = std::move(data);
    r.source = "s";
    r.wholeName = std::move(wholeName);
    return r;
}

PackageContents SampleContents() {
    PackageContents contents{"ORVEX", "BRDPK8", {}};
    // The explicit length 5 keeps the zero byte and what follows it. The stamp is the packed form
    // of 2024-03-15 13:45:30.
    contents.files.push_back({lmTarget, "Setup.exe", B(std::string_view("MZ\0\1\2", 5)), "C:\\kit\\Setup.exe", 0x586F6DAF});
    // 6000 bytes take the package past the 4096 minimum, so this sample is stored without padding.
    contents.files.push_back({lmTarget, "WIN32\\Irqdemo.exe", Bytes(6000, 0xAB), "C:\\kit\\WIN32\\Irqdemo.exe", 1});
    // Covers empty data and a stamp with all bits set, which must come back unchanged as -1.
    contents.files.push_back({lmWindows, "ORVEXDropsweep.exe", {}, "C:\\kit\\Dropsweep.exe", -1});
    contents.files.push_back({lmInf, "oem.inf", B("[Version]\r\n"), "C:\\kit\\oem.inf", 0});
    return contents;
}

// Runs install's start-up steps over an installer file.
struct Loaded {
    TPackageLocation where;
    PackageHeader header;
    // Held by pointer so that moving a Loaded leaves the stream where it is and the views in
    // records stay valid. It is null when locating the package failed.
    std::unique_ptr<TMemoryStream> body;  // the records view it
    std::vector<FileRecord> records;
};
Loaded LoadThroughInstall(Bytes file) {
    const std::vector<size_t> tags = FindAllTags(file);
    // An ASSERT cannot be used in a function that returns a value, so a wrong count is only
    // recorded here. The at(0) below then throws on an empty list instead of reading outside it.
    EXPECT_EQ(tags.size(), 1u);
    // Copied out before the file is moved into the stream on the next line.
    const std::string middle(reinterpret_cast<const char*>(file.data()) + tags.at(0) + 4, 4);
    TMemoryStream stream(std::move(file));
    Loaded l;
    l.where = LocatePackage(middle, stream);
    // An error leaves body null and records empty, so callers must look at where.error first.
    if (l.where.error) return l;
    l.body = LoadPackageBody(stream, l.where);
    l.header = ReadPackageHeader(*l.body);
    // Records are numbered from 1. A count of zero or less reads none.
    for (int32_t i = 1; i <= l.header.RecordCount(); ++i) l.records.push_back(ReadFileRecord(*l.body, i));
    return l;
}

TEST(Pack, WhatThePackerBuildsLoadsThroughInstallsReader) {
    const PackageContents contents = SampleContents();
    const Bytes image = FakeImage();
    const Bytes out = PackInstaller(image, contents);
    // Compares only the part in front of the tag, because the tag's middle is expected to change.
    ASSERT_TRUE(std::equal(image.begin(), image.begin() + 100, out.begin()));
    const Loaded l = LoadThroughInstall(out);
    ASSERT_FALSE(l.where.error);
    EXPECT_EQ(l.where.offset, 5000);
    // The package must end exactly where the file ends, with nothing behind it.
    EXPECT_EQ(static_cast<size_t>(l.where.offset) + l.where.length, out.size());
    EXPECT_EQ(l.header.vendor, "ORVEX");
    EXPECT_EQ(l.header.packageName, "BRDPK8");
    // Stops the test on a wrong count, since the loop below indexes both lists together.
    ASSERT_EQ(l.records.size(), contents.files.size());
    for (size_t i = 0; i < contents.files.size(); ++i) {
        const PackFile& f = contents.files[i];
        const FileRecord& r = l.records[i];
        EXPECT_EQ(r.locMode, f.locMode) << f.name;
        EXPECT_EQ(r.name, f.name);
        EXPECT_EQ(Bytes(r.data.begin(), r.data.end()), f.data) << f.name;
        EXPECT_EQ(r.source, f.source) << f.name;
        EXPECT_EQ(r.stamp, f.stamp) << f.name;
        EXPECT_NO_THROW(ValidateRecordName(static_cast<TLocMode>(r.locMode), r.name)) << f.name;
    }
}

TEST(Pack, ASmallPackageIsPaddedWithZerosInsideLenUpTo4096) {
    PackageContents contents{"V", "P", {{lmSystem, "a.dll", B("abc"), "s", 5}}};
    const Bytes p = BuildPackage(contents);
    // The expected 44 bytes are spelled out field by field. The name's length is 6 because it
    // counts the mode byte, written as \2 in front of "a.dll".
    const Bytes content = Expect()
                              .Int(4096).Int(1).Raw("V").Int(1).Raw("P").Int(1)
                              .Int(6).Raw(std::string_view("\2a.dll", 6)).Int(3).Raw("abc").Int(1).Raw("s").Int(5)
                              .b;
    ASSERT_EQ(p.size(), 4096u);
    EXPECT_TRUE(std::equal(content.begin(), content.end(), p.begin()));
    // Everything from byte 44 up to 4096 must be zero, and the first field has already shown that
    // Len includes it.
    EXPECT_TRUE(std::all_of(p.begin() + content.size(), p.end(), [](uint8_t c) { return c == 0; }));

    // A package past the minimum gets no padding: Len is its true size.
    contents.files[0].data = Bytes(5000, 1);
    const Bytes big = BuildPackage(contents);
    // The same package with 5000 data bytes instead of 3: 44 - 3 + 5000 = 5041.
    EXPECT_EQ(big.size(), content.size() - 3 + 5000);
    // Puts Len back together from its little-endian bytes.
    EXPECT_EQ(big[0] | big[1] << 8 | big[2] << 16 | big[3] << 24, static_cast<int>(big.size()));
}

TEST(Pack, RefusesWhatInstallWouldRefuse) {
    struct Case { const char* what; PackageContents contents; const char* because; };
    // The mode 6 case puts a valid file in front, so "File 2" proves that the count starts at 1
    // and that the first file passed.
    const Case cases[] = {
        {"comma", {"V", "A,B", {}}, "The package name \"A,B\" contains a comma"},
        {"empty package name", {"V", "", {}}, "The package name \"\" is empty."},
        {"line break in the vendor word", {"V\r\nW", "P", {}}, "The vendor word \"V\r\nW\" contains a control"},
        {"= in the package name", {"V", "A=B", {}}, "contains \"=\""},
        {"leading ; in the vendor word", {";V", "P", {}}, "starts with \";\""},
        {"slash in the package name", {"V", "A/B", {}}, "contains \"/\", which no folder name may hold."},
        {"mode 6", {"V", "P", {{lmTarget, "ok.txt", {}, "", 0}, {6, "x.txt", {}, "", 0}}}, "File 2 (\"x.txt\"): location mode 6"},
        {"dot-dot", {"V", "P", {{lmTarget, "..\\x.txt", {}, "", 0}}}, "File 1 (\"..\\x.txt\"): The file name"},
        {"drive", {"V", "P", {{lmTarget, "C:\\x.txt", {}, "", 0}}}, "\":\""},
        {"subfolder in system", {"V", "P", {{lmSystem, "a\\x.dll", {}, "", 0}}}, "subfolders"},
        {"empty name", {"V", "P", {{lmTarget, "", {}, "", 0}}}, "empty"},
        {"line break in a source", {"V", "P", {{lmTarget, "x.txt", {}, "a\nSTART=x", 0}}}, "File 1 (\"x.txt\"): the source path"},
        {"= in a source", {"V", "P", {{lmVxd, "x.vxd", {}, "a=b", 0}}}, "cannot be kept in the install log"},
        {"section as a source", {"V", "P", {{lmTarget, "x.txt", {}, "[START]", 0}}}, "cannot be kept in the install log"},
    };
    // Only PackerError is caught. A PackageError that reached this point unconverted would fail
    // the test.
    for (const Case& c : cases) {
        try {
            (void)BuildPackage(c.contents);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const PackerError& e) {
            EXPECT_NE(e.Message().find(c.because), std::string::npos) << c.what << ": " << e.Message();
        }
    }
}

TEST(Tag, TheImageMustHoldExactlyOneUnpatchedTag) {
    Bytes twoTags = FakeImage();
    const std::string second = std::string(package::kTagHead) + "XXXX" + std::string(package::kTagTail);
    // Bytes 3000 to 3011 lie well clear of the first tag, so both are complete and the search must
    // list both offsets.
    std::copy(second.begin(), second.end(), twoTags.begin() + 3000);
    struct Case { const char* what; Bytes image; const char* because; };
    // The head without a tail changes byte 108, the first of the tail. The image of 4091 bytes has
    // a proper tag, so it passes the tag search and fails only at the offset check.
    const Case cases[] = {
        {"no tag", Bytes(5000, 0), "no package tag"},
        {"head without tail", [] { Bytes b = FakeImage(); b[108] = 'x'; return b; }(), "no package tag"},
        {"two tags", twoTags, "2 package tags (at 100, 3000)"},
        {"patched", FakeImage(5000, Middle(5000)), "already carries a package (its tag points at offset 5000)"},
        {"too small for offset 4092", FakeImage(4091), "offset install refuses"},
    };
    for (const Case& c : cases) {
        try {
            (void)AttachPackage(c.image, BuildPackage({"V", "P", {}}));
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const PackerError& e) {
            EXPECT_NE(e.Message().find(c.because), std::string::npos) << c.what << ": " << e.Message();
        }
    }
    EXPECT_EQ(FindTag(FakeImage()), 100u);
    // 4092 is the smallest offset accepted, one above the refused case in the table.
    EXPECT_NO_THROW((void)AttachPackage(FakeImage(4092), BuildPackage({"V", "P", {}})));
}

TEST(Tag, AttachPutsThePackageAfterTheImageAndItsOffsetInTheTag) {
    const Bytes image = FakeImage(6000);
    const Bytes package = BuildPackage({"V", "P", {}});
    const Bytes out = AttachPackage(image, package);
    // Built without the packer's own helpers: the image with bytes 104 to 107 replaced by its
    // size, then the package. Comparing whole files also shows that no other byte moved.
    Bytes want = image;
    const std::string off = Middle(6000);
    std::copy(off.begin(), off.end(), want.begin() + 104);
    want.insert(want.end(), package.begin(), package.end());
    EXPECT_EQ(out, want);
}

TEST(Raw, WritesExactlyTheOverriddenFields) {
    // Each override contradicts the data next to it, so a field written from the true value would
    // show up as a difference.
    RawPackage raw;
    raw.vendor = "V";
    raw.packageName = "P";
    raw.packageNameLength = 50;
    raw.fileCount = -3;
    RawRecord r;
    r.locMode = 9;
    r.name = "a";
    r.data = "xy";
    r.dataLength = -1;
    r.source = "s";
    r.stamp = 7;
    raw.records = {r};
    raw.lenField = 4095;
    raw.pad = false;
    // The text is split after \x09 because the escape would otherwise take in the "a" as another
    // hex digit. The name's length 2 is the true one, mode byte plus "a", as it has no override.
    const Bytes want = Expect()
                           .Int(4095).Int(1).Raw("V").Int(50).Raw("P").Int(-3)
                           .Int(2).Raw("\x09" "a").Int(-1).Raw("xy").Int(1).Raw("s").Int(7)
                           .b;
    EXPECT_EQ(BuildRawPackage(raw), want);

    // The last record cut after its name string; an empty whole name.
    raw.records[0].wholeName = "";
    // Four bytes are just the length field of the name string, which is 0 for the empty whole
    // name. The header keeps its overrides, so the count is still -3 and Len still 4095.
    raw.lastRecordBytes = 4;
    const Bytes cut = BuildRawPackage(raw);
    EXPECT_EQ(cut, Expect().Int(4095).Int(1).Raw("V").Int(50).Raw("P").Int(-3).Int(0).b);
}

TEST(Raw, AttachWritesTheTagAsToldThenAppendsAndCuts) {
    const Bytes image = FakeImage(4200);
    RawPackage raw;
    // Without padding the default package is 27 bytes: 4 for Len, 9 and 10 for the two names and 4
    // for the count.
    raw.pad = false;
    const Bytes package = BuildRawPackage(raw);
    struct Case { const char* what; RawAttach attach; std::string middle; size_t size; };
    // In the last case 4200 + 27 + 10 = 4237 bytes are cut to 4203, which leaves three bytes of
    // Len. The tag still names offset 4200, as the cut does not touch it.
    const Case cases[] = {
        {"literal XXXX", {"XXXX", {}, 0, {}}, "XXXX", 4200 + package.size()},
        {"offset 4091", {{}, 4091, 0, {}}, Middle(4091), 4200 + package.size()},
        {"negative offset", {{}, -7, 0, {}}, Middle(-7), 4200 + package.size()},
        {"default offset, trailing", {{}, {}, 10, {}}, Middle(4200), 4200 + package.size() + 10},
        {"cut", {{}, {}, 10, 4203}, Middle(4200), 4203},
    };
    for (const Case& c : cases) {
        const Bytes out = BuildRawInstaller(image, raw, c.attach);
        // The size is asserted first, so the slice at 104 below is known to lie inside the file.
        ASSERT_EQ(out.size(), c.size) << c.what;
        EXPECT_EQ(std::string(out.begin() + 104, out.begin() + 108), c.middle) << c.what;
        // Repeats the steps in the builder's order, append, trailing zeros, tag and cut, to
        // compare the whole file and not only the tag.
        Bytes whole = image;
        whole.insert(whole.end(), package.begin(), package.end());
        whole.resize(4200 + package.size() + c.attach.trailingBytes, 0);
        std::copy(c.middle.begin(), c.middle.end(), whole.begin() + 104);
        whole.resize(c.size);
        EXPECT_EQ(out, whole) << c.what;
    }
    // A cut beyond the end and a literal tag of three bytes are refused even in raw mode, as
    // neither can be carried out as asked.
    EXPECT_THROW((void)BuildRawInstaller(image, raw, {{}, {}, 0, 999999}), PackerError);
    EXPECT_THROW((void)BuildRawInstaller(image, raw, {"XXX", {}, 0, {}}), PackerError);
}

// The fixtures the end-to-end tests rely on hit the check they are made for.
TEST(Raw, EachMalformedFixtureFailsInstallAtItsOwnCheck) {
    // The image has the smallest accepted size, so the package sits at 4092 and its Len takes up
    // bytes 4092 to 4095. Cutting the file to 4095 therefore leaves one byte of Len short.
    const Bytes image = FakeImage(4092);
    // Each case starts from fresh defaults, so an edit made for one fixture cannot leak into the
    // next.
    const auto make = [&](auto edit) {
        RawPackage raw;
        RawAttach attach;
        edit(raw, attach);
        return BuildRawInstaller(image, raw, attach);
    };
    struct Case { const char* what; Bytes file; std::string want; };
    // "load N" is the error number from locating the package, "ok N" a full load with N records,
    // and anything else the class name of the exception. The default package is padded to 4096, so
    // the file is 8188 bytes and a cut to 4092 + 4095 is one byte short.
    const Case cases[] = {
        {"tag XXXX", make([](RawPackage&, RawAttach& a) { a.tagMiddle = "XXXX"; }), "load 0"},
        {"offset 4091", make([](RawPackage&, RawAttach& a) { a.tagOffset = 4091; }), "load 1"},
        {"offset 2^30", make([](RawPackage&, RawAttach& a) { a.tagOffset = 1 << 30; }), "load 1"},
        {"file cut before Len", make([](RawPackage&, RawAttach& a) { a.cutTo = 4095; }), "load 2"},
        {"Len 4095", make([](RawPackage& r, RawAttach&) { r.lenField = 4095; }), "load 3"},
        {"one byte short", make([](RawPackage&, RawAttach& a) { a.cutTo = 4092 + 4095; }), "load 4"},
        {"exactly Off+Len", make([](RawPackage&, RawAttach&) {}), "ok 0"},
        {"bytes after Len", make([](RawPackage&, RawAttach& a) { a.trailingBytes = 77; }), "ok 0"},
        {"vendor runs past body", make([](RawPackage& r, RawAttach&) { r.vendorLength = 5000; }), "EReadError"},
        {"negative name length", make([](RawPackage& r, RawAttach&) { r.packageNameLength = -2; }), "EReadError"},
        {"comma", make([](RawPackage& r, RawAttach&) { r.packageName = "A,B"; }), "PackageError"},
        {"FileCount negative", make([](RawPackage& r, RawAttach&) { r.fileCount = -1; }), "ok 0"},
        {"mode 6", make([](RawPackage& r, RawAttach&) { r.records = {Rec(6, "a")}; }), "PackageError"},
        {"empty name", make([](RawPackage& r, RawAttach&) { r.records = {Rec(0, "a", "", "")}; }),
         "PackageError"},
        {"last record cut, unpadded",
         make([](RawPackage& r, RawAttach&) {
             // Twenty bytes keep the name string (4 + 6), the data's length field (4) and 6 of the
             // 5000 data bytes. With the 27-byte header the package is only 47 bytes, far less
             // than the 4100 that Len claims.
             r.records = {Rec(0, "a.txt", std::string(5000, 'd'))};
             r.lastRecordBytes = 20;
             r.pad = false;
             r.lenField = 4100;
         }),
         "load 4"},
        {"last record cut, padded",
         make([](RawPackage& r, RawAttach&) {
             // The same cut, but padding brings the package to 4096 and Len agrees with it, so
             // locating succeeds. The data still claims 5000 bytes where 4055 are left, so reading
             // the record fails instead.
             r.records = {Rec(0, "a.txt", std::string(5000, 'd'))};
             r.lastRecordBytes = 20;
         }),
         "EReadError"},
        // The zero padding then reads as a record with an empty name.
        {"record count past the records", make([](RawPackage& r, RawAttach&) { r.fileCount = 2; r.records = {Rec(0, "a")}; }),
         "PackageError"},
    };
    for (const Case& c : cases) {
        std::string got;
        try {
            const Loaded l = LoadThroughInstall(c.file);
            got = l.where.error ? "load " + std::to_string(static_cast<int>(*l.where.error))
                                : "ok " + std::to_string(l.header.RecordCount());
        } catch (const Exception& e) {
            got = e.ClassName();
        }
        EXPECT_EQ(got, c.want) << c.what;
    }
}

TEST(DosStamp, PacksDateHighAndTimeLowWithHalvedSeconds) {
    struct Case { const char* text; int32_t stamp; const char* back; };
    // Seconds are halved, so 30 and 31 give the same stamp and both read back as 30. The 2107 case
    // is the latest date that fits; it sets the top bit and so needs the cast from an unsigned
    // literal.
    const Case cases[] = {
        {"2024-03-15 13:45:30", 0x586F6DAF, "2024-03-15 13:45:30"},
        {"2024-03-15 13:45:31", 0x586F6DAF, "2024-03-15 13:45:30"},
        {"1980-01-01 00:00:00", 0x00210000, "1980-01-01 00:00:00"},
        {"2107-12-31 23:59:59", static_cast<int32_t>(0xFF9FBF7Du), "2107-12-31 23:59:58"},
        {"2000-02-29 12:00:00", 0x285D6000, "2000-02-29 12:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseDosStamp(c.text), c.stamp) << c.text;
        EXPECT_EQ(FormatDosStamp(c.stamp), c.back) << c.text;
    }
}

TEST(DosStamp, RefusesTextOrTimesADosStampCannotHold) {
    // The dates come first: years on either side of the range, 29 February in a common year, month
    // 13, hour 24 and minute 60. The rest fail on shape alone: a one-digit month makes the text
    // too short and a "T" stands where the blank belongs.
    for (const char* bad : {"1979-12-31 23:59:59", "2108-01-01 00:00:00", "2023-02-29 00:00:00", "2024-13-01 00:00:00",
                            "2024-01-01 24:00:00", "2024-01-01 00:60:00", "2024-1-01 00:00:00", "2024-01-01T00:00:00",
                            "mtime", ""})
        EXPECT_THROW((void)ParseDosStamp(bad), PackerError) << bad;
}

#ifndef _WIN32
TEST(DosStamp, FromAUnixTimeInLocalTime) {
    const char* old = std::getenv("TZ");
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    // The conversion uses local time, so the zone is fixed to UTC to make the expected text the
    // same on every machine. tzset makes the change take effect.
    setenv("TZ", "UTC0", 1);
    tzset();
    EXPECT_EQ(DosStampFromUnixTime(1700000000), ParseDosStamp("2023-11-14 22:13:20"));
    EXPECT_THROW((void)DosStampFromUnixTime(0), PackerError);  // 1970 predates DOS dates
    // Restores a variable that was not set by removing it, since an empty TZ is not the same as
    // none.
    old ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
    tzset();
}
#endif

TEST(Manifest, ParsesLinesSkippingCommentsAndBlankLines) {
    // Mixes both line endings, a truly empty line, a line of blanks and a last line without a
    // newline.
    const Manifest m = ParseManifest(
        "# kit\r\nvendor\tORVEX\r\n\npackage\tBRDPK8\n   \n"
        "file\t0\tWIN32\\Irqdemo.exe\tbin/Irqdemo.exe\tC:\\kit\\Irqdemo.exe\tmtime\n"
        "file\t2\tORVEX32.dll\t/abs/ORVEX32.dll\tC:\\kit\\ORVEX32.dll\t2024-03-15 13:45:30",
        "kit.manifest");
    EXPECT_EQ(m.vendor, "ORVEX");
    EXPECT_EQ(m.packageName, "BRDPK8");
    ASSERT_EQ(m.files.size(), 2u);
    EXPECT_EQ(m.files[0].line, 6);
    EXPECT_EQ(m.files[0].name, "WIN32\\Irqdemo.exe");
    // Parsing leaves the path as written; it is joined to the manifest's folder only when the
    // files are loaded.
    EXPECT_EQ(m.files[0].contentPath, "bin/Irqdemo.exe");
    EXPECT_EQ(m.files[0].stamp, "mtime");
    EXPECT_EQ(m.files[1].locMode, 2u);
    EXPECT_EQ(m.files[1].source, "C:\\kit\\ORVEX32.dll");
}

TEST(Manifest, ErrorsNameTheFileAndLine) {
    const std::string head = "vendor\tV\npackage\tP\n";
    struct Case { std::string text; const char* want; };
    const Case cases[] = {
        {head + "file\t0\ta.txt\ta\ts\n", "m:3: \"file\" takes 5 tab-separated field(s)"},
        {head + "file\tx\ta.txt\ta\ts\tmtime\n", "m:3: the location mode \"x\""},
        {head + "file\t256\ta.txt\ta\ts\tmtime\n", "m:3: the location mode \"256\""},
        {head + "file\t0\ta.txt\t\ts\tmtime\n", "m:3: the content path is empty"},
        {head + "# c\nfiles\t0\n", "m:4: unknown line \"files\""},
        {head + "vendor\tW\n", "m:3: a second \"vendor\" line"},
        {"vendor\tV\n", "m: no \"package\" line"},
        {"package\tP\n", "m: no \"vendor\" line"},
    };
    for (const Case& c : cases) {
        try {
            (void)ParseManifest(c.text, "m");
            ADD_FAILURE() << c.want << ": accepted";
        } catch (const PackerError& e) {
            // rfind with position 0 can match only at the start, so this checks that the message
            // begins with the location.
            EXPECT_EQ(e.Message().rfind(c.want, 0), 0u) << c.want << " / got: " << e.Message();
        }
    }
}

// A new folder under the temporary folder that no other run has, so two runs
// at once never share one (nor delete each other's files when they tear
// down): mkdtemp, or where there is none (Windows) the same by hand, a random
// name taken only by the call that makes its folder.
std::filesystem::path NewTempFolder() {
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
#ifndef _WIN32
    // mkdtemp replaces the X characters in place, so it needs a writable string, and dir then
    // holds the real name.
    std::string dir = (temp / "packer_test.XXXXXX").string();
    if (!mkdtemp(dir.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp " + dir);
    return dir;
#else
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path dir = temp / ("packer_test." + std::to_string(random()));
        // create_directory returns false when the name is already taken, which leads to another
        // attempt with a new number. Other failures throw at once.
        if (std::filesystem::create_directory(dir)) return dir;
    }
    throw std::runtime_error("no new folder could be made in " + temp.string());
#endif
}

class ManifestFiles : public ::testing::Test {
protected:
    // Runs before each test, so every test gets its own folder with one content file, bin/a.exe,
    // of four bytes.
    void SetUp() override {
        m_dir = NewTempFolder();
        std::filesystem::create_directories(m_dir / "bin");
        WriteFileBytes((m_dir / "bin" / "a.exe").string(), B("MZ-a"));
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    // The name is the same every time, so a later call replaces the earlier manifest. The returned
    // path is absolute or not as the temporary folder is, and it is also the prefix expected in
    // error messages.
    std::string Write(const std::string& text) {
        const std::string path = (m_dir / "kit.manifest").string();
        WriteFileBytes(path, B(text));
        return path;
    }
    std::filesystem::path m_dir;
};

TEST_F(ManifestFiles, LoadReadsContentRelativeToTheManifest) {
    // Both entries use the same content file, one with the file's own time and one with a fixed
    // stamp. It is found beside the manifest and not in the current folder.
    const std::string path = Write("vendor\tV\npackage\tP\nfile\t0\tsub\\a.exe\tbin/a.exe\tC:\\a.exe\tmtime\n"
                                   "file\t1\tb.exe\tbin/a.exe\tC:\\b.exe\t2024-03-15 13:45:30\n");
    const PackageContents contents = LoadManifest(path);
    ASSERT_EQ(contents.files.size(), 2u);
    EXPECT_EQ(contents.files[0].data, B("MZ-a"));
    EXPECT_EQ(contents.files[0].name, "sub\\a.exe");
    // The file's time depends on when the test runs, so only its presence can be checked.
    EXPECT_NE(contents.files[0].stamp, 0);
    EXPECT_EQ(contents.files[1].locMode, lmWindows);
    EXPECT_EQ(contents.files[1].stamp, 0x586F6DAF);
}

TEST_F(ManifestFiles, LoadRefusesUnsafeOrMissingEntriesNamingTheLine) {
    const std::string head = "vendor\tV\npackage\tP\n";
    struct Case { std::string lines; const char* want; };
    const Case cases[] = {
        {"file\t6\ta.exe\tbin/a.exe\ts\tmtime\n", ":3: the location mode 6 is invalid"},
        {"file\t0\t..\\a.exe\tbin/a.exe\ts\tmtime\n", ":3: The file name \"..\\a.exe\" is refused"},
        {"file\t0\ta.exe\tbin/a.exe\ts\tmtime\nfile\t0\tb.exe\tbin/none.exe\ts\tmtime\n", ":4: Cannot open"},
        {"file\t0\ta.exe\tbin/a.exe\ts\t2024-02-30 00:00:00\n", ":3: The time 2024-02-30 00:00:00 is not a valid"},
    };
    for (const Case& c : cases) {
        const std::string path = Write(head + c.lines);
        try {
            (void)LoadManifest(path);
            ADD_FAILURE() << c.want << ": accepted";
        } catch (const PackerError& e) {
            // Position 0 means that the message starts with the full manifest path and the line.
            EXPECT_EQ(e.Message().find(path + c.want), 0u) << c.want << " / got: " << e.Message();
        }
    }
    // The raw manifest keeps what pack refuses.
    const RawPackage raw = LoadRawManifest(Write(head + "file\t200\t..\\a.exe\tbin/a.exe\ts\tmtime\n"));
    ASSERT_EQ(raw.records.size(), 1u);
    // Mode 200 survives unchanged because the parser admits up to 255 and the raw loader does no
    // further check.
    EXPECT_EQ(raw.records[0].locMode, 200);
    EXPECT_EQ(raw.records[0].data, "MZ-a");
}

}  // namespace
