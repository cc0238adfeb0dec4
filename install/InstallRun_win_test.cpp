// The run's Win32 pieces under Wine: the full target folder, writing one file
// whole (and refusing when a folder of that name is in the way), reading a
// record's data in place, and the oemN.inf choice against real files.
#include "InstallRun.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "rtl/SysUtils.h"

namespace {

// The name holds the process id, so every call in one run gives the same path; a folder already
// there is fine, since the result of CreateDirectoryA is not looked at. Tests sharing it must
// delete what they put in it.
std::string TempFolder() {
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    std::string dir = std::string(temp) + "kit-run-" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

std::string FileBytes(const std::string& path) {
    TFileStream f(path, fmOpenRead | fmShareDenyNone);
    std::string s(static_cast<size_t>(f.Size()), '\0');
    if (!s.empty()) f.ReadBuffer(s.data(), static_cast<int32_t>(s.size()));
    return s;
}

TEST(FullTarget, RelativeFoldersAreExpandedAgainstTheCurrentFolderAndEmptyFails) {
    const std::string cwd = IncludeTrailingBackslash(GetCurrentDir());
    struct Case {
        std::string caption, expected;
    };
    const Case cases[] = {
        {"C:\\Kit", "C:\\Kit\\"},
        {"C:\\Kit\\", "C:\\Kit\\"},
        {"sub\\pkg", cwd + "sub\\pkg\\"},
        {".", cwd},
        {"C:\\a\\..\\b", "C:\\b\\"},
        {"\\Top", cwd.substr(0, 2) + "\\Top\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(FullTargetFolder(c.caption), c.expected) << c.caption;
    // A drive alone is its root, not the drive's current folder.
    const std::string sub = TempFolder();
    ASSERT_TRUE(SetCurrentDir(sub));
    EXPECT_EQ(FullTargetFolder(sub.substr(0, 2)), sub.substr(0, 2) + "\\") << "from " << sub;
    EXPECT_EQ(FullTargetFolder("C:"), "C:\\");
    // Windows does not remove a folder that is a process's current one, and the SaveData test
    // removes this same path.
    EXPECT_TRUE(SetCurrentDir(cwd));
    try {
        (void)FullTargetFolder("");
        ADD_FAILURE() << "an empty target was accepted";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Failed to create target directory.");
    }
}

TEST(SaveData, WritesEveryByteReplacingAnOlderFileAndRefusesAFolderInTheWay) {
    const std::string dir = TempFolder();
    const std::string file = dir + "data.bin";
    // The length is given because the text holds a zero byte; the CR, LF and 0xFF would show up a
    // write made in text mode.
    const std::string bytes("a\0b\r\n\xFF", 6);
    // 27 bytes first, then 6: without truncation the tail of the older content would remain and
    // the comparison would fail.
    SaveDataToFile("an older and longer content", file);
    SaveDataToFile(bytes, file);
    EXPECT_EQ(FileBytes(file), bytes);
    SaveDataToFile("", file);
    EXPECT_EQ(FileBytes(file), "");

    const std::string blocked = dir + "blocked.txt";
    ASSERT_TRUE(CreateDirectoryA(blocked.c_str(), nullptr));
    try {
        SaveDataToFile("x", blocked);
        ADD_FAILURE() << "wrote over a folder";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message().rfind("Cannot create file \"" + blocked + "\".", 0), 0u) << e.Message();
    }
    RemoveDirectoryA(blocked.c_str());
    DeleteFileA(file.c_str());
    RemoveDirectoryA(dir.c_str());
}

TEST(PackageView, ReadsInPlaceAndRefusesARunPastTheBody) {
    auto body = [](std::vector<uint8_t> bytes) { return std::make_unique<TMemoryStream>(std::move(bytes)); };
    // Little-endian lengths: 4 + 3 bytes for "abc", then 4 + 0 for the empty run, which puts the
    // position at 11 of 12; the single 9 is too short for a third length.
    auto s = body({3, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0, 9});
    EXPECT_EQ(ReadPackageView(*s), "abc");
    EXPECT_EQ(ReadPackageView(*s), "");
    EXPECT_EQ(s->Position(), 11);
    EXPECT_THROW((void)ReadPackageView(*s), EReadError) << "a length field cut short";

    auto past = body({5, 0, 0, 0, 'a', 'b'});
    EXPECT_THROW((void)ReadPackageView(*past), EReadError);
    // These four bytes are -1 as a signed length, which a check of only the upper bound would let
    // through.
    auto negative = body({0xFF, 0xFF, 0xFF, 0xFF, 'a'});
    EXPECT_THROW((void)ReadPackageView(*negative), EReadError);
}

TEST(Destination, OnNTTheInfGoesToTheFirstOemNumberNotOnDisk) {
    const std::string win = TempFolder();
    const std::string inf = win + "INF\\";
    CreateDirectoryA(inf.c_str(), nullptr);
    SaveDataToFile("0", inf + "oem0.inf");
    CreateDirectoryA((inf + "oem1.inf").c_str(), nullptr);  // a folder takes the name as well
    const TDestFolders nt{true, "C:\\T\\", win, "C:\\S\\", "C:\\S\\Drivers\\"};
    // Numbers 0 and 1 are taken, so 2 is the first free one; the package's own file name does not
    // survive.
    EXPECT_EQ(DestinationFor(lmInf, "ORVEXPorts.inf", nt, PathExists).value_or("<none>"), inf + "oem2.inf");
    DeleteFileA((inf + "oem0.inf").c_str());
    RemoveDirectoryA((inf + "oem1.inf").c_str());
    RemoveDirectoryA(inf.c_str());
    RemoveDirectoryA(win.c_str());
}

}  // namespace
