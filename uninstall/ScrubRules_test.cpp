// Tests of the uninstaller's Win32-free rules: vendor word, package rows,
// names built from them, the protection of other packages' files, and the
// guards on the folders a removal may walk.
#include "ScrubRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace scrub;

std::string Join(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += "[" + s + "]";
    return out;
}

TEST(VendorWord, IsTheFileNameBeforeDropsweepExeFoundInAnyCaseWithItsCaseKept) {
    struct Case { const char* path; const char* vendor; };
    const Case cases[] = {
        {"C:\\WINDOWS\\ORVEXDropsweep.exe", "ORVEX"},
        {"C:\\WINDOWS\\orvexdropsweep.EXE", "orvex"},
        {"C:\\WINDOWS\\Dropsweep.exe", ""},
        {"C:\\WINDOWS\\ORVEX Uninstall.exe", ""},
        {"ORVEXDropsweep.exe", "ORVEX"},
        {"C:ORVEXDROPSWEEP.EXE", "ORVEX"},
        // The first occurrence counts, and what follows it does not matter.
        {"C:\\x\\ADropsweep.exeDropsweep.exe", "A"},
        {"C:\\x\\ORVEXDropsweep.exe.bak", "ORVEX"},
        // A folder named like the program gives nothing: only the file name is read.
        {"C:\\ORVEXDropsweep.exe\\other.exe", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(VendorWordFromFileName(c.path), c.vendor) << c.path;
}

TEST(Names, KeysAndSectionsAreBuiltFromTheVendorWord) {
    EXPECT_EQ(PackagesKeyPath("ORVEX"), "\\SOFTWARE\\ORVEX\\Installed Packages");
    EXPECT_EQ(PackagesKeyPath(""), "\\SOFTWARE\\\\Installed Packages");
    EXPECT_EQ(FileLogSection("ORVEX", "BRDPK8"), "ORVEX File Log - BRDPK8");
    EXPECT_EQ(FileLogSection("", "BRDPK8"), " File Log - BRDPK8");
}

TEST(Names, UninstallEntryIsInstallsKeyAndNoneForAnEmptyVendorWord) {
    EXPECT_EQ(UninstallEntryKeyPath("ORVEX"),
              "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ORVEXDataAcquisition");
    EXPECT_EQ(UninstallEntryKeyPath(""), "");
}

TEST(Note, IsThreePiecesAndPromisesNoRecycleBin) {
    const std::string note = NoteText();
    EXPECT_TRUE(note.starts_with("Note \r\nSelect the device(s) associated software to be deleted by clicking the "
                                 "check box corresponding to the device name. "))
        << note;
    EXPECT_TRUE(note.ends_with("\r\n\r\nClick \"OK\" button to intiate the removal of selected software.")) << note;
    EXPECT_NE(note.find("deleted permanently"), std::string::npos) << note;
    EXPECT_EQ(note.find("removed by transfer"), std::string::npos) << note;
}

TEST(Note, IsExactlyTheThreePiecesWithTheDeletedOutrightSentence) {
    EXPECT_EQ(NoteText(),
              "Note \r\nSelect the device(s) associated software to be deleted by clicking the check box "
              "corresponding to the device name. "
              "All software is deleted permanently; it is not moved to the Recycle Bin."
              "\r\n\r\nClick \"OK\" button to intiate the removal of selected software.");
}

TEST(PackageRows, ValueDataSplitsAtTheFirstCommaAndTheRowJoinsWithCommaBlank) {
    struct Case { const char* data; const char* name; const char* folder; const char* row; };
    const Case cases[] = {
        {"BRDPK8,C:\\BRDPK8\\", "BRDPK8", "C:\\BRDPK8\\", "BRDPK8, C:\\BRDPK8\\"},
        {"A,B,C", "A", "B,C", "A, B,C"},
        {"XYZ", "", "XYZ", ", XYZ"},
        {"", "", "", ", "},
        {"PK,", "PK", "", "PK, "},
        {",C:\\X\\", "", "C:\\X\\", ", C:\\X\\"},
        {"Pk 8 ,  D:\\a b\\", "Pk 8 ", "  D:\\a b\\", "Pk 8 ,   D:\\a b\\"},
    };
    for (const Case& c : cases) {
        const PackageRow row = SplitPackageValue(c.data);
        EXPECT_EQ(row.name, c.name) << "data '" << c.data << "'";
        EXPECT_EQ(row.folder, c.folder) << "data '" << c.data << "'";
        EXPECT_EQ(RowText(row), c.row) << "data '" << c.data << "'";
    }
}

TEST(LogPath, IsTheFolderWithOneBackslashThenFileLogIni) {
    struct Case { const char* folder; const char* logFolder; const char* log; };
    const Case cases[] = {
        {"C:\\BRDPK8\\", "C:\\BRDPK8\\", "C:\\BRDPK8\\FileLog.ini"},
        {"C:\\BRDPK8", "C:\\BRDPK8\\", "C:\\BRDPK8\\FileLog.ini"},
        {"", "\\", "\\FileLog.ini"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LogFolder(c.folder), c.logFolder) << c.folder;
        EXPECT_EQ(LogPath(c.folder), c.log) << c.folder;
    }
}

TEST(LogValue, PathIsTheTextBeforeTheFirstCommaAndEmptyWithoutOne) {
    struct Case { const char* value; const char* path; };
    const Case cases[] = {
        {"C:\\BRDPK8\\Setup.exe,1234567", "C:\\BRDPK8\\Setup.exe"},
        {"C:\\A,B\\x.dll,-5", "C:\\A"},
        {"C:\\x.dll", ""},
        {"Error #1: R-Value Not Found", ""},
        {",12", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PathOfLogValue(c.value), c.path) << c.value;
}

TEST(Protection, EachPathOfAnotherLogSavesOneEntryComparedWithoutCase) {
    struct Case {
        std::vector<std::string> deletion;
        std::vector<std::string> other;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        // A shared library in other letter case is kept.
        {{"C:\\WIN\\SYSTEM\\ORVEX32.DLL", "C:\\A\\a.exe"}, {"c:\\win\\system\\orvex32.dll"}, {"C:\\A\\a.exe"}},
        // Listed twice here, once there: one entry survives the protection.
        {{"C:\\S\\x.dll", "C:\\A\\a.exe", "C:\\S\\x.dll"}, {"C:\\S\\x.dll"}, {"C:\\A\\a.exe", "C:\\S\\x.dll"}},
        // Listed twice there: both entries go.
        {{"C:\\S\\x.dll", "C:\\S\\X.DLL"}, {"C:\\S\\x.dll", "C:\\S\\x.dll"}, {}},
        // Paths the other log names but this one does not change nothing.
        {{"C:\\A\\a.exe"}, {"C:\\B\\b.exe", ""}, {"C:\\A\\a.exe"}},
        // An empty path (a value without a comma) protects an empty entry only.
        {{"", "C:\\A\\a.exe"}, {""}, {"C:\\A\\a.exe"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> deletion = c.deletion;
        ProtectPaths(deletion, c.other);
        EXPECT_EQ(Join(deletion), Join(c.left)) << "deletion " << Join(c.deletion) << " other " << Join(c.other);
    }
}

TEST(Protection, NoPathHoldingMsvbvmInAnyCaseIsEverRemoved) {
    std::vector<std::string> deletion = {"C:\\WIN\\SYSTEM\\MSVBVM60.DLL", "C:\\A\\a.exe",
                                         "C:\\WIN\\SYSTEM\\msvbvm50.dll", "C:\\MsVbVm\\b.exe",
                                         "C:\\MSVBVM6\\FileLog.ini",      "C:\\A\\MSVBV.DLL"};
    DropRuntimePaths(deletion);
    EXPECT_EQ(Join(deletion), "[C:\\A\\a.exe][C:\\A\\MSVBV.DLL]");
}

// The removal may take a folder itself only below a root; a root always stays.
TEST(FolderGuard, OnlyAbsoluteFoldersBelowADriveOrShareRootCanThemselvesBeRemoved) {
    struct Case { const char* folder; bool removable; };
    const Case cases[] = {
        {"C:\\BRDPK8\\", true},
        {"C:\\BRDPK8", true},
        {"d:\\Program Files\\Orvex Kit\\", true},
        {"\\\\server\\share\\kit\\", true},
        {"C:\\", false},
        {"C:", false},
        {"C:\\\\", false},
        {"", false},
        {"\\", false},
        {"BRDPK8\\", false},
        {"..\\BRDPK8\\", false},
        {"\\BRDPK8\\", false},
        {"C:BRDPK8\\", false},
        {"C:\\BRDPK8\\..\\", false},
        {"C:\\.\\", false},
        {"C:\\a\\\\b\\", false},
        {"\\\\server\\share\\", false},
        {"\\\\server\\share", false},
        {"\\\\server\\", false},
        {"\\\\?\\C:\\x\\", false},
        {"\\\\.\\C:\\x\\", false},
        {"1:\\x\\", false},
        {"C:/x/", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsRemovableFolder(c.folder), c.removable) << "'" << c.folder << "'";
}

// A package recorded at a root is removed too (files, the folders below the
// root they lay in, log, value, START);
// only a relative folder leaves nothing to remove but the value.
TEST(FolderGuard, EveryAbsoluteFolderRootsIncludedIsRemovableButNoRelativeOne) {
    struct Case { const char* folder; bool absolute; };
    const Case cases[] = {
        {"C:\\", true},
        {"d:\\", true},
        {"C:\\BRDPK8\\", true},
        {"C:\\BRDPK8", true},
        {"\\\\server\\share\\", true},
        {"\\\\server\\share", true},
        {"\\\\server\\share\\kit\\", true},
        {"C:", false},
        {"C:\\\\", false},
        {"", false},
        {"\\", false},
        {"BRDPK8\\", false},
        {"\\BRDPK8\\", false},
        {"C:BRDPK8\\", false},
        {"C:\\BRDPK8\\..\\", false},
        {"\\\\server\\", false},
        {"\\\\?\\C:\\", false},
        {"1:\\", false},
        {"C:/", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsAbsoluteFolder(c.folder), c.absolute) << "'" << c.folder << "'";
}

// Only the folders the package's files lay in go, deepest first, then the
// target: another program's folders beside them are never even tried.
TEST(PackageFolders, AreTheFoldersFromEachFileUpToTheTargetDeepestFirstEachOnce) {
    const std::vector<std::string> paths = {
        "C:\\Kit\\a.exe",
        "C:\\Kit\\docs\\a.txt",
        "C:\\Kit\\Samples\\WIN32\\Irq\\irq.c",
        "c:\\kit\\DOCS\\b.txt",          // the same folder in other letter case
        "C:\\Kit\\Samples\\DOS\\d.bat",
        "C:\\WINDOWS\\system32\\k.dll",  // outside the target
        "C:\\Kitten\\x.txt",             // a folder that only starts like it
        "C:\\Kit\\..\\Other\\x.txt",     // a part that climbs out
        "C:\\Kit\\a\\\\b.txt",           // an empty part
        "C:\\Kit\\",                     // no file
        "",
    };
    EXPECT_EQ(Join(PackageFolders("C:\\Kit\\", paths)),
              "[C:\\Kit\\Samples\\WIN32\\Irq\\][C:\\Kit\\Samples\\WIN32\\][C:\\Kit\\Samples\\DOS\\]"
              "[C:\\Kit\\docs\\][C:\\Kit\\Samples\\][C:\\Kit\\]");
    EXPECT_EQ(Join(PackageFolders("C:\\Kit", {"C:\\Kit\\a\\b.txt"})), "[C:\\Kit\\a\\][C:\\Kit\\]")
        << "a target without its backslash";
    EXPECT_EQ(Join(PackageFolders("C:\\Kit\\", {})), "[C:\\Kit\\]") << "the target is tried even without files";
}

TEST(FolderGuard, StartMenuFolderMustBeAbsoluteAndNamedVendorBlankPackage) {
    struct Case { const char* start; const char* vendor; const char* package; bool removed; };
    const Case cases[] = {
        {"C:\\users\\Public\\Start Menu\\Programs\\ORVEX BRDPK8\\", "ORVEX", "BRDPK8", true},
        {"C:\\users\\Public\\Start Menu\\Programs\\ORVEX BRDPK8", "ORVEX", "BRDPK8", true},
        {"C:\\users\\Public\\Start Menu\\Programs\\orvex brdpk8\\", "ORVEX", "BRDPK8", true},
        {"C:\\users\\Public\\Start Menu\\Programs\\ BRDPK8\\", "", "BRDPK8", true},
        // An edited "START" that points elsewhere is left alone.
        {"C:\\users\\Public\\Start Menu\\Programs\\", "ORVEX", "BRDPK8", false},
        {"C:\\users\\Public\\Documents\\", "ORVEX", "BRDPK8", false},
        {"C:\\ORVEX BRDPK8\\..\\", "ORVEX", "BRDPK8", false},
        // The Programs folder was not found by install: the value starts with "\".
        {"\\ORVEX BRDPK8\\", "ORVEX", "BRDPK8", false},
        {"ORVEX BRDPK8\\", "ORVEX", "BRDPK8", false},
        {"C:\\Programs\\ORVEX OTHER\\", "ORVEX", "BRDPK8", false},
        {"C:\\Programs\\ORVEXBRDPK8\\", "ORVEX", "BRDPK8", false},
        {"", "ORVEX", "BRDPK8", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPackageMenuFolder(c.start, c.vendor, c.package), c.removed)
            << "'" << c.start << "' vendor '" << c.vendor << "' package '" << c.package << "'";
}

TEST(SharedLog, GoesOnlyWhenNoSectionButStartIsLeft) {
    EXPECT_FALSE(HoldsPackageSection({}));
    EXPECT_FALSE(HoldsPackageSection({"START"}));
    EXPECT_FALSE(HoldsPackageSection({"start"}));
    EXPECT_TRUE(HoldsPackageSection({"START", "ORVEX File Log - OTHER"}));
    EXPECT_TRUE(HoldsPackageSection({"Notes"}));
}

}  // namespace
