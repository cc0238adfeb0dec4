// The records an installation leaves, under Wine, through the run the
// installer uses (InstallPackage) and the uninstaller's removal: a log whose
// save fails keeps what it held, two installations in one second keep both
// registry values and both can be removed, and a package without files keeps
// its "START" entry when a neighbour in its folder is removed.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "InstallRun.h"
#include "ScrubFiles.h"
#include "rtl/IniFile.h"
#include "rtl/Registry.h"
#include "rtl/SysUtils.h"

namespace {

constexpr char kVendor[] = "RECVEND";

struct File {
    std::string name;  // relative to the target folder
    std::string data;
};

// A package body (what follows Len) of lmTarget records.
std::unique_ptr<TMemoryStream> Body(const std::string& package, const std::vector<File>& files) {
    std::string b;
    const auto i32 = [&b](int32_t v) {
        for (int k = 0; k < 4; ++k) b += static_cast<char>(static_cast<uint32_t>(v) >> (8 * k));
    };
    const auto str = [&](const std::string& s) {
        i32(static_cast<int32_t>(s.size()));
        b += s;
    };
    str(kVendor);
    str(package);
    i32(static_cast<int32_t>(files.size()));
    for (const File& f : files) {
        str(std::string(1, '\0') + f.name);
        str(f.data);
        str("C:\\build\\" + package + "\\" + f.name);
        i32(0x5A2B6C3D);
    }
    return std::make_unique<TMemoryStream>(std::vector<uint8_t>(b.begin(), b.end()));
}

TInstallState State(const std::string& package, const std::vector<File>& files) {
    TInstallState s;
    s.PackageStream = Body(package, files);
    PackageHeader header = ReadPackageHeader(*s.PackageStream);
    s.VendorName = header.vendor;
    s.PackageName = header.packageName;
    s.FileCount = header.fileCount;
    s.MenuFolder = s.VendorName + " " + package;
    s.IsNT = true;
    s.WinDir = IncludeTrailingBackslash(GetWindowsDir());
    s.SysDir = IncludeTrailingBackslash(GetSystemDir());
    s.DrvDir = s.SysDir + "Drivers\\";
    return s;
}

TInstallOutcome Install(const std::string& package, const std::string& target, const std::vector<File>& files) {
    TInstallState s = State(package, files);
    return InstallPackage(s, target, {});
}

std::string Folder(const std::string& name) {
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    return IncludeTrailingBackslash(temp) + "kit-rec-" + std::to_string(GetCurrentProcessId()) + "-" + name + "\\";
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string FileText(const std::string& path) {
    TFileStream f(path, fmOpenRead | fmShareDenyNone);
    std::string s(static_cast<size_t>(f.Size()), '\0');
    if (!s.empty()) f.ReadBuffer(s.data(), static_cast<int32_t>(s.size()));
    return s;
}

void WriteText(const std::string& path, const std::string& text) {
    TFileStream f(path, fmCreate);
    if (!text.empty()) f.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
}

// name -> data of every `Installed Packages` value.
std::vector<std::pair<std::string, std::string>> InstalledValues() {
    std::vector<std::pair<std::string, std::string>> values;
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(InstalledPackagesKey(kVendor), false)) return values;
    for (const std::string& name : reg.GetValueNames()) values.emplace_back(name, reg.ReadString(name));
    std::sort(values.begin(), values.end());
    return values;
}

void ClearInstalledValues() {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    (void)reg.DeleteKey(InstalledPackagesKey(kVendor));
}

class InstallRecords : public ::testing::Test {
protected:
    void SetUp() override { ClearInstalledValues(); }
    void TearDown() override { ClearInstalledValues(); }
};

TEST_F(InstallRecords, ALogWhoseSaveFailsKeepsEveryOtherPackagesSection) {
    const std::string target = Folder("save");
    ASSERT_TRUE(ForceDirectories(target));
    const std::string log = target + "FileLog.ini";
    const std::string before = "[" + FileLogSection(kVendor, "OTHER") + "]\r\nC:\\build\\o.txt=" + target +
                               "o.txt,0\r\n[START]\r\n" + FileLogSection(kVendor, "OTHER") + "=C:\\Menu\\\r\n";
    WriteText(log, before);
    // The save writes beside the log first; a folder of that name makes it fail.
    ASSERT_TRUE(CreateDirectoryA((log + ".tmp").c_str(), nullptr));
    try {
        (void)Install("SAVE", target, {{"a.txt", "a"}});
        ADD_FAILURE() << "the save did not fail";
    } catch (const EFCreateError& e) {
        EXPECT_NE(e.Message().find(log + ".tmp"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(FileText(log), before) << "the old log was lost";
    EXPECT_TRUE(InstalledValues().empty()) << "a run whose log was not saved registered itself";

    // Once the way is free the same run saves both packages' sections.
    ASSERT_TRUE(RemoveDirectoryA((log + ".tmp").c_str()));
    (void)Install("SAVE", target, {{"a.txt", "a"}});
    TMemIniFile saved(log);
    EXPECT_EQ(saved.ReadSection(FileLogSection(kVendor, "OTHER")).size(), 1u);
    EXPECT_EQ(saved.ReadString(FileLogSection(kVendor, "SAVE"), "C:\\build\\SAVE\\a.txt", ""), target + "a.txt,1512795197");
    EXPECT_FALSE(Exists(log + ".tmp"));
}

// The uninstaller reads a logged path up to its first comma: a target with
// one would send it to another file, so the run refuses it before writing.
TEST_F(InstallRecords, ATargetWithACommaIsRefusedBeforeAnythingIsWritten) {
    const std::string target = Folder("a,b");
    try {
        (void)Install("COMMA", target, {{"a.txt", "a"}});
        ADD_FAILURE() << "installed into " << target;
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "The folder " + target +
                                   " contains a comma, which the install log cannot hold. Please choose another folder.");
    }
    EXPECT_FALSE(Exists(target));
    EXPECT_TRUE(InstalledValues().empty());
}

// The value's name is the local time to the second; both installations of a
// second must stay listed and removable.
TEST_F(InstallRecords, TwoInstallationsInOneSecondAreBothListedAndBothRemovable) {
    const std::string a = Folder("sameA"), b = Folder("sameB");
    const TRegionalFormats formats = UserRegionalFormats();
    bool sameSecond = false;
    for (int attempt = 0; attempt < 5 && !sameSecond; ++attempt) {
        ClearInstalledValues();
        // Start at the beginning of a second, so that both runs fit in it.
        const std::string start = InstallationValueName(LocalTimeNow(), formats);
        while (InstallationValueName(LocalTimeNow(), formats) == start) Sleep(5);
        const std::string name = InstallationValueName(LocalTimeNow(), formats);
        (void)Install("PKA", a, {{"a.txt", "a"}});
        (void)Install("PKB", b, {{"b.txt", "b"}});
        sameSecond = InstallationValueName(LocalTimeNow(), formats) == name;
        if (sameSecond) {
            const std::vector<std::pair<std::string, std::string>> want = {{name, "PKA," + a},
                                                                           {name + " (2)", "PKB," + b}};
            EXPECT_EQ(InstalledValues(), want);
        }
    }
    ASSERT_TRUE(sameSecond) << "no two runs fitted in one second";

    scrub::RemoveTickedPackages(kVendor, {{"PKA", a, true}, {"PKB", b, false}}, {});
    EXPECT_FALSE(Exists(a + "a.txt"));
    ASSERT_EQ(InstalledValues().size(), 1u);
    EXPECT_EQ(InstalledValues()[0].second, "PKB," + b);
    scrub::RemoveTickedPackages(kVendor, {{"PKB", b, true}}, {});
    EXPECT_FALSE(Exists(b + "b.txt"));
    EXPECT_TRUE(InstalledValues().empty());
}

// A package installed into a folder other software uses takes only the
// folders its files lay in; the others' empty folders stay, beside its own
// and inside them. Alone in its folder it leaves nothing, as ever.
TEST_F(InstallRecords, RemovalTakesOnlyThePackagesFoldersAndLeavesAnotherProgramsEmptyOnes) {
    const std::string shared = Folder("shared");
    const std::string theirs[] = {shared + "Other\\Empty\\", shared + "Another\\", shared + "docs\\Theirs\\"};
    for (const std::string& f : theirs) ASSERT_TRUE(ForceDirectories(f)) << f;
    const std::vector<File> files = {{"a.exe", "a"}, {"docs\\a.txt", "a"}, {"deep\\er\\b.txt", "b"}};
    (void)Install("PKO", shared, files);
    ASSERT_TRUE(Exists(shared + "deep\\er\\b.txt"));
    scrub::RemoveTickedPackages(kVendor, {{"PKO", shared, true}}, {});
    for (const char* gone : {"a.exe", "docs\\a.txt", "deep", "FileLog.ini"}) EXPECT_FALSE(Exists(shared + gone)) << gone;
    for (const std::string& f : theirs) EXPECT_TRUE(Exists(f)) << f;
    EXPECT_TRUE(Exists(shared + "docs")) << "it still holds another program's folder";

    const std::string own = Folder("own");
    (void)Install("PKO", own, files);
    scrub::RemoveTickedPackages(kVendor, {{"PKO", own, true}}, {});
    EXPECT_FALSE(Exists(own));
    EXPECT_TRUE(InstalledValues().empty());
}

// The window draws its bar at most every 100 ms while records go by, so the
// run tells it when a long write comes next, with every record before it
// done: the bar can show them before the write, not only after it.
TEST_F(InstallRecords, ALongWriteIsAnnouncedWithEveryRecordBeforeItDone) {
    const std::string target = Folder("long");
    const std::vector<File> files = {{"a.txt", "a"},
                                     {"b.txt", "b"},
                                     {"big.bin", std::string(kLongWriteBytes, 'b')},
                                     {"c.txt", "c"},
                                     {"almost.bin", std::string(kLongWriteBytes - 1, 'x')},
                                     {"big2.bin", std::string(kLongWriteBytes + 1, 'B')}};
    TInstallState s = State("LONG", files);
    std::vector<std::string> events;
    size_t done = 0;
    TInstallProgress progress;
    progress.fileDone = [&](int32_t number) {
        events.push_back("done " + std::to_string(number));
        done = size_t(number);
    };
    progress.longWriteNext = [&] {
        events.push_back("long next");
        const File& next = files.at(done);
        EXPECT_FALSE(Exists(target + next.name)) << next.name << " was written before it was announced";
    };
    (void)InstallPackage(s, target, progress);
    const std::vector<std::string> want = {"done 1", "done 2", "long next", "done 3", "done 4",
                                           "done 5", "long next", "done 6"};
    EXPECT_EQ(events, want);
    EXPECT_EQ(FileText(target + "big2.bin").size(), kLongWriteBytes + 1);
}

TEST_F(InstallRecords, APackageWithoutFilesKeepsItsStartEntryWhenANeighbourIsRemoved) {
    const std::string target = Folder("start");
    (void)Install("PKS", target, {});
    (void)Install("PKF", target, {{"f.txt", "f"}});
    const std::string log = target + "FileLog.ini";
    ASSERT_TRUE(Exists(target + "f.txt"));

    scrub::RemoveTickedPackages(kVendor, {{"PKF", target, true}, {"PKS", target, false}}, {});
    EXPECT_FALSE(Exists(target + "f.txt"));
    ASSERT_TRUE(Exists(log)) << "the log went with PKS's START entry in it";
    const TMemIniFile left(log);
    EXPECT_NE(left.ReadString("START", FileLogSection(kVendor, "PKS"), ""), "");
    EXPECT_EQ(left.ReadString("START", FileLogSection(kVendor, "PKF"), "gone"), "gone");
    EXPECT_TRUE(left.ReadSection(FileLogSection(kVendor, "PKF")).empty());

    // The last package of the folder takes the log with it.
    scrub::RemoveTickedPackages(kVendor, {{"PKS", target, true}}, {});
    EXPECT_FALSE(Exists(log));
    EXPECT_TRUE(InstalledValues().empty());
}

}  // namespace
