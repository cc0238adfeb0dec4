// Host tests of the installation's naming rules: destinations by LocMode on
// both platform families, refused names and modes, the first free oemN.inf,
// the record names and values, link names and sample sub-menus, and the
// date-time name with injected clocks and regional formats.
#include "InstallRules.h"

#include <gtest/gtest.h>

#include <set>

namespace {

const TDestFolders kNT{true, "D:\\Kit\\", "C:\\WINDOWS\\", "C:\\WINDOWS\\system32\\", "C:\\WINDOWS\\system32\\Drivers\\"};
// Here the driver folder equals the system folder, so a .sys and a .vxd file land beside the DLLs.
const TDestFolders k9x{false, "D:\\Kit\\", "C:\\WINDOWS\\", "C:\\WINDOWS\\SYSTEM\\", "C:\\WINDOWS\\SYSTEM\\"};

// The set is moved into the lambda, so the returned function owns its paths and outlives the
// argument. Matching is exact, letter case included, unlike a Windows file system.
TPathExists Existing(std::set<std::string> paths) {
    return [paths = std::move(paths)](const std::string& p) { return paths.count(p) > 0; };
}

// One row per mode and both families in each row, so that a change meant for one family shows up
// if it alters the other.
TEST(Destination, EachLocModeGoesToItsFolderOnEachFamily) {
    struct Case {
        uint8_t mode;
        const char* name;
        const char* nt;  // nullptr: not installed
        const char* x9;
    };
    // The second row shows that a target name may carry sub-folders. Only the last two modes
    // before lmInf and lmInf itself differ by more than the folder prefix: the VxD is skipped on
    // NT, and the INF is renamed there but keeps its name in "INF\Other" on 9x.
    const Case cases[] = {
        {lmTarget, "Setup.exe", "D:\\Kit\\Setup.exe", "D:\\Kit\\Setup.exe"},
        {lmTarget, "WIN32\\Sub\\a.c", "D:\\Kit\\WIN32\\Sub\\a.c", "D:\\Kit\\WIN32\\Sub\\a.c"},
        {lmWindows, "ORVEXDropsweep.exe", "C:\\WINDOWS\\ORVEXDropsweep.exe", "C:\\WINDOWS\\ORVEXDropsweep.exe"},
        {lmSystem, "ORVEX32.dll", "C:\\WINDOWS\\system32\\ORVEX32.dll", "C:\\WINDOWS\\SYSTEM\\ORVEX32.dll"},
        {lmVxd, "card.vxd", nullptr, "C:\\WINDOWS\\SYSTEM\\card.vxd"},
        {lmDriver, "card.sys", "C:\\WINDOWS\\system32\\Drivers\\card.sys", "C:\\WINDOWS\\SYSTEM\\card.sys"},
        {lmInf, "ORVEXPorts.inf", "C:\\WINDOWS\\INF\\oem0.inf", "C:\\WINDOWS\\INF\\Other\\ORVEXPorts.inf"},
    };
    for (const Case& c : cases) {
        // Nothing exists, so the NT INF gets number 0.
        const auto none = Existing({});
        const auto nt = DestinationFor(c.mode, c.name, kNT, none);
        const auto x9 = DestinationFor(c.mode, c.name, k9x, none);
        EXPECT_EQ(nt.value_or("<none>"), c.nt ? c.nt : "<none>") << "NT, mode " << int(c.mode) << " " << c.name;
        EXPECT_EQ(x9.value_or("<none>"), c.x9) << "9x, mode " << int(c.mode) << " " << c.name;
    }
}

TEST(Destination, OnNTAnInfTakesTheFirstFreeOemNumber) {
    struct Case {
        std::set<std::string> existing;
        const char* expected;
    };
    // The last two rows have gaps: with only oem1 present the answer is oem0, and with oem0 and
    // oem2 it is oem1. Counting the files or taking the highest number plus one would fail here.
    const Case cases[] = {
        {{}, "C:\\WINDOWS\\INF\\oem0.inf"},
        {{"C:\\WINDOWS\\INF\\oem0.inf", "C:\\WINDOWS\\INF\\oem1.inf"}, "C:\\WINDOWS\\INF\\oem2.inf"},
        {{"C:\\WINDOWS\\INF\\oem1.inf"}, "C:\\WINDOWS\\INF\\oem0.inf"},
        {{"C:\\WINDOWS\\INF\\oem0.inf", "C:\\WINDOWS\\INF\\oem2.inf"}, "C:\\WINDOWS\\INF\\oem1.inf"},
    };
    for (const Case& c : cases) {
        // Lists the existing files in the failure text, as the expected name alone would not tell
        // which row failed.
        std::string seen;
        for (const std::string& e : c.existing) seen += e + " ";
        EXPECT_EQ(DestinationFor(lmInf, "x.inf", kNT, Existing(c.existing)).value_or("<none>"), c.expected) << seen;
    }
    // Ten taken: the number has no leading zeros.
    std::set<std::string> ten;
    for (int i = 0; i < 10; ++i) ten.insert("C:\\WINDOWS\\INF\\oem" + std::to_string(i) + ".inf");
    EXPECT_EQ(MakeInfFileName("C:\\WINDOWS\\", Existing(ten)), "C:\\WINDOWS\\INF\\oem10.inf");
}

// Mode 6 is the first value above lmInf and 0xFF the largest a uint8_t holds. The rows also fix
// the hex form: two digits, upper case, with a leading zero for small values.
TEST(Destination, AnInvalidModeIsAPackageErrorWithItsHexNumber) {
    struct Case {
        uint8_t mode;
        const char* message;
    };
    const Case cases[] = {{6, "Invalid LocMode #06h. The package is probably corrupt."},
                          {7, "Invalid LocMode #07h. The package is probably corrupt."},
                          {0x1A, "Invalid LocMode #1Ah. The package is probably corrupt."},
                          {0xFF, "Invalid LocMode #FFh. The package is probably corrupt."}};
    for (const Case& c : cases) {
        for (const TDestFolders* f : {&kNT, &k9x}) {
            // A plain EXPECT_THROW would not give access to the exception, and its message and
            // class name are checked too. An exception of another type is not caught here and
            // fails the test.
            try {
                (void)DestinationFor(c.mode, "a.txt", *f, Existing({}));
                ADD_FAILURE() << "mode " << int(c.mode) << " accepted";
            } catch (const PackageError& e) {
                EXPECT_EQ(e.Message(), c.message);
                EXPECT_STREQ(e.ClassName(), "PackageError");
            }
        }
    }
}

// The name is checked even where the record would be skipped: "..\x.vxd" must throw on NT too,
// although a valid VxD name gives no destination there.
TEST(Destination, ANameThatLeavesItsFolderIsAPackageErrorOnBothFamilies) {
    struct Case {
        uint8_t mode;
        const char* name;
    };
    // The rows cover absolute paths, a drive prefix without a backslash, parent folders with
    // either slash, a name of three dots, an empty name and one that ends in a backslash.
    // Sub-folders are refused for the system and INF modes, though lmTarget allows them.
    const Case cases[] = {
        {lmTarget, "C:\\evil.exe"},   {lmTarget, "\\evil.exe"},     {lmTarget, "..\\evil.exe"},
        {lmTarget, "a\\..\\..\\x"},   {lmTarget, "sub\\"},          {lmTarget, ""},
        {lmTarget, "a/../../x"},      {lmSystem, "sub\\a.dll"},     {lmWindows, "..\\x"},
        {lmVxd, "..\\x.vxd"},         {lmInf, "sub\\x.inf"},        {lmDriver, "D:x.sys"},
        {lmTarget, "a\\...\\x"},
    };
    for (const Case& c : cases)
        for (const TDestFolders* f : {&kNT, &k9x})
            EXPECT_THROW((void)DestinationFor(c.mode, c.name, *f, Existing({})), PackageError)
                << "mode " << int(c.mode) << " \"" << c.name << "\" " << (f->isNT ? "NT" : "9x");
}

TEST(Records, NamesAndValuesOfTheInstallationRecords) {
    EXPECT_EQ(FileLogSection("ORVEX", "BRDPK8"), "ORVEX File Log - BRDPK8");
    // The value is built without any check of the path, so a comma in it stays as it is; a
    // negative stamp keeps its sign.
    EXPECT_EQ(FileLogValue("C:\\K\\a,b.txt", -1), "C:\\K\\a,b.txt,-1");
    EXPECT_EQ(FileLogValue("C:\\K\\a.txt", 1500000000), "C:\\K\\a.txt,1500000000");
    // This row and the next give the Programs folder without and with its final backslash; both
    // must yield exactly one separator.
    EXPECT_EQ(StartMenuRecord("C:\\Menu\\Programs", "ORVEX BRDPK8"), "C:\\Menu\\Programs\\ORVEX BRDPK8\\");
    EXPECT_EQ(StartMenuRecord("C:\\Menu\\Programs\\", "V P"), "C:\\Menu\\Programs\\V P\\");
    EXPECT_EQ(StartMenuRecord("", "V P"), "\\V P\\") << "no Programs folder: the path starts with \\";
    EXPECT_EQ(InstalledPackagesKey("ORVEX"), "Software\\ORVEX\\Installed Packages");
    EXPECT_EQ(UninstallKey("ORVEX"), "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ORVEXDataAcquisition");
    EXPECT_EQ(UninstallerFileName("ORVEX"), "ORVEXDropsweep.exe");
}

TEST(Links, EachTopLevelFileGetsTheLinkNameOfTheFirstRuleThatFits) {
    struct Case {
        const char* file;
        const char* link;  // nullptr: no link
    };
    // "weblink.html" is the one name matched in exact letter case, so its two variants keep their
    // file names. ".exe" has an empty stem and yields an empty link name, which is a result and
    // not the same as no link.
    const Case cases[] = {
        {"Setup.exe", "Setup"},
        {"SETUP.EXE", "SETUP"},
        {"_install.exe", nullptr},
        {"_notes.txt", nullptr},
        {"BRD8.pdf", "BRD8 Manual (.PDF)"},
        {"Board.v2.PdF", "Board.v2 Manual (.PDF)"},
        {"ReadMe.txt", "ReadMe.txt"},
        {"readme.TxT", "readme.TxT"},
        {"weblink.html", "ORVEX Web Site"},
        {"WebLink.html", "WebLink.html"},
        {"weblink.HTML", "weblink.HTML"},
        {"index.htm", "index.htm"},
        {"FileLog.ini", nullptr},
        {"card.dll", nullptr},
        {"NoExtension", nullptr},
        {"archive.exe.zip", nullptr},
        {".exe", ""},
    };
    for (const Case& c : cases) {
        const auto got = LinkNameFor(c.file, "ORVEX");
        EXPECT_EQ(got.value_or("<none>"), c.link ? c.link : "<none>") << c.file;
    }
}

TEST(Links, SampleFoldersBecomeSubMenusInAnyLetterCase) {
    struct Case {
        const char* folder;
        const char* subMenu;
    };
    // The whole name must match apart from letter case: the trailing blank in "WIN32 " is enough
    // to refuse it.
    const Case cases[] = {{"DOS", "DOS Samples"},          {"dos", "DOS Samples"},
                          {"Win32", "Windows Samples"},     {"WIN16", "Windows 16bit Samples"},
                          {"Win64", nullptr},               {"Docs", nullptr},
                          {"WIN32 ", nullptr}};
    for (const Case& c : cases)
        EXPECT_EQ(SampleSubMenu(c.folder).value_or("<none>"), c.subMenu ? c.subMenu : "<none>") << c.folder;
    // Both slashes are replaced, not just the first.
    EXPECT_EQ(ReplaceChar("Read/Write 1/2", '/', '-'), "Read-Write 1-2");
}

TEST(ValueName, ShortDateBlankLongTimeAndNoTimeAtMidnight) {
    TRegionalFormats us;  // M/d/yyyy h:mm:ss tt
    TRegionalFormats de;
    de.shortDate = "dd.MM.yyyy";
    de.longTime = "HH:mm:ss";
    // Puts the rarer picture parts into one case: a short day name, quoted text, a doubled quote
    // outside quotes, a two-digit year and a one-letter designator.
    TRegionalFormats odd;
    odd.shortDate = "ddd, d' de 'MMMM ''yy";
    odd.longTime = "H'h'mm t";
    struct Case {
        const char* what;
        TLocalTime time;
        const TRegionalFormats* formats;
        const char* expected;
    };
    // The time fields follow TLocalTime's order: year, month, day, weekday, hour, minute, second.
    // One second past midnight still shows the time, as 12:00:01 AM; only 0:00:00 drops it. In the
    // last row `odd` turns ddd into "Sat", the quoted part into " de ", '' into a single quote and
    // t into "P", the first letter of "PM".
    const Case cases[] = {
        {"afternoon", {2024, 12, 7, 6, 15, 4, 5}, &us, "12/7/2024 3:04:05 PM"},
        {"just after midnight", {2024, 1, 31, 3, 0, 0, 1}, &us, "1/31/2024 12:00:01 AM"},
        {"noon", {2024, 1, 31, 3, 12, 0, 0}, &us, "1/31/2024 12:00:00 PM"},
        {"midnight to the second: date only", {2024, 2, 29, 4, 0, 0, 0}, &us, "2/29/2024"},
        {"24-hour with zeros", {2009, 3, 4, 3, 9, 8, 7}, &de, "04.03.2009 09:08:07"},
        {"midnight, 24-hour", {2009, 3, 4, 3, 0, 0, 0}, &de, "04.03.2009"},
        {"names, quotes, one-letter designator", {2005, 7, 9, 6, 23, 5, 0}, &odd, "Sat, 9 de July '05 23h05 P"},
    };
    for (const Case& c : cases) EXPECT_EQ(InstallationValueName(c.time, *c.formats), c.expected) << c.what;
}

}  // namespace

namespace {

// A second installation in the same second must not replace the first's value.
TEST(InstallationValue, ATakenNameGetsTheNextFreeNumber) {
    struct Case { std::set<std::string> taken; const char* want; };
    // The fourth row leaves a gap at (2), which is filled before any higher number. In the last
    // row only the numbered name is taken, so the plain name is still free and is returned
    // unchanged.
    const Case cases[] = {
        {{}, "12/18/2026 1:02:03 AM"},
        {{"12/18/2026 1:02:03 AM"}, "12/18/2026 1:02:03 AM (2)"},
        {{"12/18/2026 1:02:03 AM", "12/18/2026 1:02:03 AM (2)"}, "12/18/2026 1:02:03 AM (3)"},
        {{"12/18/2026 1:02:03 AM", "12/18/2026 1:02:03 AM (3)"}, "12/18/2026 1:02:03 AM (2)"},
        {{"12/18/2026 1:02:03 AM (2)"}, "12/18/2026 1:02:03 AM"},
    };
    // The lambda refers to the row's set without copying it, which holds because FreeValueName
    // uses it only during the call.
    for (const Case& c : cases)
        EXPECT_EQ(FreeValueName("12/18/2026 1:02:03 AM",
                                [&](const std::string& n) { return c.taken.count(n) > 0; }),
                  c.want);
}

}  // namespace
