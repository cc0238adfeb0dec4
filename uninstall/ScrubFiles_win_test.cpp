// Win32 tests of the uninstaller's disk and registry work, without its window:
// the folder walks and their guards, the removal of ticked packages from
// their logs, the pruning of `Installed Packages`, and the sweep's walk,
// selection and head read. Each test builds its own tree in a fresh folder of
// the throw-away prefix; links are made as Wine shows them, by a Unix symlink.
#include "ScrubFiles.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rtl/IniFile.h"
#include "rtl/Registry.h"
#include "rtl/Stream.h"
#include "rtl/SysUtils.h"

namespace {

using namespace scrub;

// A file, a folder and a link all count, and any failure to read the attributes reads as absent.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The ASSERT inside leaves only this helper, not the calling test, so a failed setup is recorded
// while the test runs on.
void WriteFile(const std::string& path, const std::string& text) {
    std::string folder = ExtractFilePath(path);
    ASSERT_TRUE(ForceDirectories(folder)) << folder;
    TFileStream f(path, fmCreate);
    // An empty text still leaves a file of zero length, because the stream has already created it;
    // the sweep tests use such files where only the name matters.
    if (!text.empty()) f.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
}

// The Unix path Wine maps a Windows path to.
std::string UnixPath(const std::string& path) {
    using Fn = char*(CDECL*)(LPCWSTR);
    // Looked up at run time because only Wine's kernel32 exports it; where it is missing the
    // result is "" instead of a program that does not load.
    auto fn = reinterpret_cast<Fn>(GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name"));
    if (!fn) return {};
    // Each byte becomes one wide character, which holds for plain ASCII paths such as the ones
    // these tests build.
    std::wstring wide(path.begin(), path.end());
    char* unix = fn(wide.c_str());
    if (!unix) return {};
    std::string out = unix;
    // Wine allocates the returned string on the process heap, so it is copied first and then
    // released with HeapFree, not with free or delete.
    HeapFree(GetProcessHeap(), 0, unix);
    return out;
}

// A link at `link` to the folder `target`, as Wine reports a Unix symlink:
// a folder marked as a reparse point. (Wine's CreateSymbolicLink makes none.)
void MakeLink(const std::string& link, const std::string& target) {
    // Wine hands a Unix program its command line split at blanks, quotes kept.
    const std::string cmd = "/bin/ln -s " + UnixPath(ExcludeTrailingBackslash(target)) + " " + UnixPath(link);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessA takes a writable command line, hence a copy; cmd stays untouched for the
    // failure messages.
    std::string line = cmd;
    ASSERT_TRUE(CreateProcessA("Z:\\bin\\ln", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        << cmd;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // The Unix program is not a Wine process: its handle says nothing of its
    // end, so wait for the link itself, with a bound.
    DWORD attr = INVALID_FILE_ATTRIBUTES;
    // At most 200 rounds of 25 ms, so a link that never appears fails the test after about five
    // seconds instead of hanging it.
    for (int i = 0; i < 200 && attr == INVALID_FILE_ATTRIBUTES; ++i) {
        attr = GetFileAttributesA(link.c_str());
        if (attr == INVALID_FILE_ATTRIBUTES) Sleep(25);
    }
    ASSERT_NE(attr, INVALID_FILE_ATTRIBUTES) << cmd;
    // Without the reparse mark the guards would see an ordinary folder, and the tests that expect
    // links to be left alone would prove nothing.
    ASSERT_TRUE(attr & FILE_ATTRIBUTE_REPARSE_POINT) << cmd;
}

// Gives each test an empty tree of its own. There is no TearDown, so what a test leaves behind
// stays in the prefix, and the next test relies on a new folder name instead of on cleaning up.
class ScrubFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter is shared by all tests of the process, derived fixtures included, and the
        // process id keeps two runs apart: the second test of process 312 works in
        // C:\scrubtest312_2\.
        static int n = 0;
        m_root = "C:\\scrubtest" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++n) + "\\";
        ASSERT_TRUE(ForceDirectories(m_root));
    }
    // Plain joining: m_root already ends in '\', so rel starts without one, and the result ends in
    // '\' only where the test writes it, as the folder walks require.
    std::string P(const std::string& rel) const { return m_root + rel; }
    std::string m_root;
};

// Runs the same tree twice, first without and then with deletion of files. Only t\e may change
// between the two runs; the hidden, dot and linked folders must survive both.
TEST_F(ScrubFilesTest, FolderTreeGoesBottomUpButHiddenDotAndLinkedFoldersAndTheirParentsStay) {
    ASSERT_TRUE(ForceDirectories(P("t\\a\\b\\c")));
    ASSERT_TRUE(ForceDirectories(P("t\\hid\\x")));
    // Only hid itself is marked; x below it is ordinary and empty, so it would go if the walk ever
    // entered hid.
    SetFileAttributesA(P("t\\hid").c_str(), FILE_ATTRIBUTE_HIDDEN);
    ASSERT_TRUE(ForceDirectories(P("t\\d\\.keep\\y")));
    WriteFile(P("elsewhere\\precious.txt"), "keep me");
    // Apart from the link, l is empty, so l stays only because the link in it does.
    ASSERT_TRUE(ForceDirectories(P("t\\l")));
    MakeLink(P("t\\l\\link"), P("elsewhere"));
    ASSERT_TRUE(ForceDirectories(P("t\\e")));
    WriteFile(P("t\\e\\file.txt"), "x");

    RemoveFolderTree(P("t\\"), false);
    EXPECT_FALSE(Exists(P("t\\a"))) << "a tree of empty folders goes in one call";
    EXPECT_TRUE(Exists(P("t\\hid\\x"))) << "hidden folders are never entered";
    EXPECT_TRUE(Exists(P("t\\d\\.keep\\y"))) << "dot folders are never entered";
    EXPECT_TRUE(Exists(P("t\\e\\file.txt"))) << "without DeleteFiles files stay";
    EXPECT_TRUE(Exists(P("t\\l\\link"))) << "a link is not entered";
    EXPECT_TRUE(Exists(P("elsewhere\\precious.txt")));
    EXPECT_TRUE(Exists(P("t")));

    RemoveFolderTree(P("t\\"), true);
    EXPECT_FALSE(Exists(P("t\\e"))) << "with DeleteFiles files and their folder go";
    EXPECT_TRUE(Exists(P("t\\l\\link")));
    EXPECT_TRUE(Exists(P("elsewhere\\precious.txt"))) << "nothing behind a link is removed";
    EXPECT_TRUE(Exists(P("elsewhere")));
}

// Feeds in paths of files that were never created: the folders are worked out from the path texts
// alone, and what is on disk decides only which of them are empty.
TEST_F(ScrubFilesTest, PackageFoldersGoDeepestFirstButOthersAndThoseBehindALinkOrHiddenFolderStay) {
    const std::string t = P("t\\");
    ASSERT_TRUE(ForceDirectories(t + "a\\b\\c"));       // the package's, emptied
    ASSERT_TRUE(ForceDirectories(t + "other\\empty"));  // another program's
    ASSERT_TRUE(ForceDirectories(t + "hid\\x"));
    SetFileAttributesA((t + "hid").c_str(), FILE_ATTRIBUTE_HIDDEN);
    ASSERT_TRUE(ForceDirectories(P("elsewhere\\inner")));
    MakeLink(t + "link", P("elsewhere"));
    // The first path alone yields a\b\c, a\b and a, so b is removed although no file lay directly
    // in it. Nothing names other\empty, which is why it stays even though it is empty.
    const std::vector<std::string> removed = {t + "a\\b\\c\\f.txt", t + "a\\g.txt", t + "hid\\x\\h.txt",
                                              t + "link\\inner\\i.txt"};
    RemovePackageFolders(t, removed);
    EXPECT_FALSE(Exists(t + "a")) << "a chain of emptied folders goes in one call";
    EXPECT_TRUE(Exists(t + "other\\empty")) << "a folder no file lay in stays";
    EXPECT_TRUE(Exists(t + "hid\\x")) << "nothing behind a hidden folder goes";
    EXPECT_TRUE(Exists(P("elsewhere\\inner"))) << "nothing behind a link goes";
    EXPECT_TRUE(Exists(t + "link"));
    EXPECT_TRUE(Exists(t)) << "it still holds what others left";

    SetFileAttributesA((t + "hid").c_str(), FILE_ATTRIBUTE_NORMAL);

    ASSERT_TRUE(ForceDirectories(P("bare")));
    // With no paths the folder list still holds the target itself, so an empty target is removed.
    RemovePackageFolders(P("bare\\"), {});
    EXPECT_FALSE(Exists(P("bare"))) << "an empty target goes, also without files";
}

// Deletion is tried on each file whatever its attributes; the read-only one survives because
// Windows refuses to delete it, not because it is filtered out.
TEST_F(ScrubFilesTest, FolderFilesGoWhateverTheirAttributesButReadOnlyAndOpenFilesStay) {
    struct Case { const char* name; DWORD attributes; bool open; bool stays; };
    const Case cases[] = {{"plain.txt", FILE_ATTRIBUTE_NORMAL, false, false},
                          {"hidden.txt", FILE_ATTRIBUTE_HIDDEN, false, false},
                          {"system.txt", FILE_ATTRIBUTE_SYSTEM, false, false},
                          {"archive.txt", FILE_ATTRIBUTE_ARCHIVE, false, false},
                          {"readonly.txt", FILE_ATTRIBUTE_READONLY, false, true}};
    for (const Case& c : cases) {
        WriteFile(P(c.name), "x");
        SetFileAttributesA(P(c.name).c_str(), c.attributes);
    }
    ASSERT_TRUE(ForceDirectories(P("sub")));
    DeleteFolderFiles(m_root);
    for (const Case& c : cases) EXPECT_EQ(Exists(P(c.name)), c.stays) << c.name;
    EXPECT_TRUE(Exists(P("sub"))) << "folders are not files";
    // Clears the mark so that the file does not resist a later removal of the tree.
    SetFileAttributesA(P("readonly.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The path is handed over with a trailing '\', so the check for a link has to work on the folder
// itself and not just on entries met during a walk. With deleteFiles set, a miss would empty the
// real folder.
TEST_F(ScrubFilesTest, AFolderThatIsItselfALinkIsLeftWhole) {
    WriteFile(P("real\\a.txt"), "x");
    MakeLink(P("menu"), P("real"));
    RemoveFolderTree(P("menu\\"), true);
    EXPECT_TRUE(Exists(P("real\\a.txt")));
    EXPECT_TRUE(Exists(P("menu")));
}

// Adds a registry key of its own below HKLM\Software, named by process id. The key is deleted
// before each test, not after, so values left by an earlier test never reach the next one.
class RegistryTest : public ScrubFilesTest {
protected:
    void SetUp() override {
        // The base must run first: it sets m_root, from which P builds the folders that go into
        // the registry values.
        ScrubFilesTest::SetUp();
        m_vendor = "SCRUBT" + std::to_string(GetCurrentProcessId());
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        (void)reg.DeleteKey("Software\\" + m_vendor);
    }
    void AddValue(const std::string& name, const std::string& data) {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        // The true creates the key when it is missing, so the first value of a test needs no other
        // setup.
        ASSERT_TRUE(reg.OpenKey("Software\\" + m_vendor + "\\Installed Packages", true));
        reg.WriteString(name, data);
    }
    // Sorted because the registry promises no order of values. A missing key gives an empty list
    // too, so an expected "" does not tell a removed key from an emptied one.
    std::vector<std::string> Values() {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        std::vector<std::string> out;
        if (!reg.OpenKey("Software\\" + m_vendor + "\\Installed Packages", false)) return out;
        for (const std::string& n : reg.GetValueNames()) out.push_back(n + "=" + reg.ReadString(n));
        std::sort(out.begin(), out.end());
        return out;
    }
    // Turns a list into one string so that a failure prints both sides in full; the brackets keep
    // the borders visible, as {"a", "b"} gives "[a][b]" and an empty list gives "".
    std::string Join(const std::vector<std::string>& v) {
        std::string s;
        for (const std::string& x : v) s += "[" + x + "]";
        return s;
    }
    // A log as install lays it out: each section's entries, one empty line after.
    void WriteLog(const std::string& folder, const std::string& text) { WriteFile(folder + "FileLog.ini", text); }
    std::string m_vendor;
};

// Values 1 and 2 hold the same data and both go. The other three differ by one thing each: the
// case of the name, the missing final '\', and the missing folder, so the comparison must be exact
// and not SameText.
TEST_F(RegistryTest, PackageEntryGoesForEveryValueWithExactlyThatDataOnly) {
    AddValue("1", "PK," + P("a\\"));
    AddValue("2", "PK," + P("a\\"));
    AddValue("3", "pk," + P("a\\"));
    AddValue("4", "PK," + P("a"));
    AddValue("5", "PK");
    // The leading '\' makes the path absolute from the root key, and registry names ignore case,
    // so this is the key AddValue filled as "Software".
    RemovePackageEntry("\\SOFTWARE\\" + m_vendor + "\\Installed Packages", "PK", P("a\\"));
    EXPECT_EQ(Join(Values()), Join({"3=pk," + P("a\\"), "4=PK," + P("a"), "5=PK"}));
}

// Ticks one of two packages whose logs share a DLL, then removes the second. The first run must
// read the log of the unticked row as well, since only that tells it the DLL is still needed.
TEST_F(RegistryTest, TickedPackageGoesWhileSharedAndRuntimeFilesAndTheOtherPackageStay) {
    const std::string a = P("A\\"), b = P("B\\"), sys = P("sys\\");
    const std::string startA = P("menu\\" + m_vendor + " PKA\\");
    WriteFile(a + "a.exe", "a");
    WriteFile(a + "sub\\deep\\a.txt", "a");
    WriteFile(b + "b.exe", "b");
    WriteFile(sys + "SHARED.DLL", "s");
    WriteFile(sys + "MSVBVM60.DLL", "m");
    WriteFile(sys + "onlya.dll", "o");
    WriteFile(startA + "A.lnk", "l");
    WriteFile(startA + "DOS Samples\\x.lnk", "l");
    const std::string secA = m_vendor + " File Log - PKA", secB = m_vendor + " File Log - PKB";
    // Five files are listed, and three remain to be tried: shared.dll is dropped because B's log
    // names it in another case, and MSVBVM60.DLL because it is the runtime. That leaves a.exe,
    // a.txt and onlya.dll.
    WriteLog(a, "[" + secA + "]\r\nsrc\\a.exe=" + a + "a.exe,1\r\nsrc\\a.txt=" + a + "sub\\deep\\a.txt,2\r\n" +
                    "src\\s.dll=" + sys + "shared.dll,3\r\nsrc\\m.dll=" + sys + "MSVBVM60.DLL,4\r\n" +
                    "src\\o.dll=" + sys + "onlya.dll,5\r\n\r\n[START]\r\n" + secA + "=" + startA + "\r\n\r\n");
    WriteLog(b, "[" + secB + "]\r\nsrc\\b.exe=" + b + "b.exe,1\r\nsrc\\s.dll=" + sys + "SHARED.DLL,3\r\n\r\n");
    AddValue("1", "PKA," + a);
    AddValue("2", "PKB," + b);

    // Starting at -1 tells a callback that was never made from one that reported 0 files.
    int started = 0, counted = -1, done = 0;
    RemovalProgress progress{[&] { ++started; }, [&](int n) { counted = n; }, [&] { ++done; }};
    const bool all = RemoveTickedPackages(m_vendor, {{"PKA", a, true}, {"PKB", b, false}}, progress);
    EXPECT_FALSE(all);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(counted, 3) << "shared and runtime files are not even tried";
    EXPECT_EQ(done, 3);
    EXPECT_FALSE(Exists(a)) << "files, log and emptied folders of A go";
    EXPECT_FALSE(Exists(sys + "onlya.dll"));
    EXPECT_TRUE(Exists(sys + "SHARED.DLL"));
    EXPECT_TRUE(Exists(sys + "MSVBVM60.DLL"));
    EXPECT_TRUE(Exists(b + "b.exe"));
    EXPECT_TRUE(Exists(b + "FileLog.ini"));
    // The last part of the START path is the vendor word, a blank and PKA, so the folder goes with
    // its files and its subfolder; the menu folder above it is not the package's and stays.
    EXPECT_FALSE(Exists(startA));
    EXPECT_TRUE(Exists(P("menu")));
    EXPECT_EQ(Join(Values()), Join({"2=PKB," + b}));

    // Now no other row lists SHARED.DLL, so it goes, while the runtime is still kept. The empty
    // progress holds empty std::functions, which throw when called, so the run has to test each
    // one first.
    EXPECT_TRUE(RemoveTickedPackages(m_vendor, {{"PKB", b, true}}, {}));
    EXPECT_FALSE(Exists(b));
    EXPECT_FALSE(Exists(sys + "SHARED.DLL"));
    EXPECT_TRUE(Exists(sys + "MSVBVM60.DLL"));
    EXPECT_EQ(Join(Values()), "");
}

// Both packages record the same folder and so share one FileLog.ini. Removing P1 may take out only
// its own section and its own START entry; the file has to live on for P2.
TEST_F(RegistryTest, SharedLogLosesOneSectionAtATimeAndGoesWithTheLast) {
    const std::string f = P("K\\");
    const std::string s1 = m_vendor + " File Log - P1", s2 = m_vendor + " File Log - P2";
    WriteFile(f + "one.exe", "1");
    WriteFile(f + "two.exe", "2");
    WriteLog(f, "[" + s1 + "]\r\nsrc\\one.exe=" + f + "one.exe,1\r\n\r\n[" + s2 + "]\r\nsrc\\two.exe=" + f +
                    "two.exe,1\r\n\r\n[START]\r\n" + s1 + "=" + P("m\\" + m_vendor + " P1\\") + "\r\n" + s2 + "=" +
                    P("m\\" + m_vendor + " P2\\") + "\r\n\r\n");
    AddValue("1", "P1," + f);
    AddValue("2", "P2," + f);
    RemoveTickedPackages(m_vendor, {{"P1", f, true}, {"P2", f, false}}, {});
    EXPECT_FALSE(Exists(f + "one.exe"));
    EXPECT_TRUE(Exists(f + "two.exe"));
    // Reads the log back from disk, so the checks see what the run saved. The values sit in
    // memory, and the object does not stand in the way of the second run deleting the file.
    TMemIniFile log(f + "FileLog.ini");
    EXPECT_FALSE(log.SectionExists(s1));
    EXPECT_TRUE(log.SectionExists(s2));
    EXPECT_FALSE(log.ValueExists("START", s1));
    EXPECT_TRUE(log.ValueExists("START", s2));

    RemoveTickedPackages(m_vendor, {{"P2", f, true}}, {});
    EXPECT_FALSE(Exists(f)) << "the last package takes the log and the folder with it";
    EXPECT_EQ(Join(Values()), "");
}

// Three rows that must lose their registry value but nothing outside their own folder: a drive
// root without a log, a relative folder, and a package whose START entry points to another
// program's menu folder.
TEST_F(RegistryTest, ARootRowWithoutALogTakesNothingAndRelativeAndForeignStartFoldersAreNeverWalked) {
    WriteFile(P("keep\\k.txt"), "k");
    WriteFile(P("menu\\Other\\o.lnk"), "o");
    const std::string f = P("E\\");
    const std::string sec = m_vendor + " File Log - PE";
    // The section exists but lists no file. The START path is absolute and below its root, so only
    // its last part, "Other" instead of the vendor word and "PE", keeps it from being emptied.
    WriteLog(f, "[" + sec + "]\r\n\r\n[START]\r\n" + sec + "=" + P("menu\\Other\\") + "\r\n\r\n");
    AddValue("1", "PR,C:\\");
    AddValue("2", "PL,keep\\");
    AddValue("3", "PE," + f);
    const std::string before = GetCurrentDir();
    // From here "keep\" would resolve to the real folder with k.txt in it; run from elsewhere, the
    // file would survive even without the guard.
    ASSERT_TRUE(SetCurrentDir(m_root));
    RemoveTickedPackages(m_vendor, {{"PR", "C:\\", true}, {"PL", "keep\\", true}, {"PE", f, true}}, {});
    // Restored because the current folder belongs to the whole process, and Windows does not let a
    // process's current folder be removed.
    ASSERT_TRUE(SetCurrentDir(before));
    EXPECT_TRUE(Exists(P("keep\\k.txt")));
    EXPECT_TRUE(Exists(P("menu\\Other\\o.lnk"))) << "an edited START is left alone";
    EXPECT_FALSE(Exists(f));
    EXPECT_EQ(Join(Values()), "") << "only the values of the guarded rows go";
}

TEST_F(RegistryTest, ALogThatCannotBeOpenedStopsTheRunBeforeItsRow) {
    const std::string f = P("L\\");
    WriteFile(f + "x.exe", "x");
    WriteLog(f, "[" + m_vendor + " File Log - PL]\r\nsrc=" + f + "x.exe,1\r\n\r\n");
    AddValue("1", "PL," + f);
    // Share mode 0 denies every further open, so the log exists but cannot be read: the case that
    // must raise instead of being taken for a missing log.
    HANDLE lock = CreateFileA((f + "FileLog.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    // Share modes hold between handles of one process too.
    try {
        RemoveTickedPackages(m_vendor, {{"PL", f, true}}, {});
        ADD_FAILURE() << "no error for a locked log";
    } catch (const EFOpenError& e) {
        EXPECT_NE(e.Message().find("Cannot open file"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find(f + "FileLog.ini"), std::string::npos) << e.Message();
    }
    CloseHandle(lock);
    // File and value both remain, which shows that the log is opened before anything of the row is
    // deleted.
    EXPECT_TRUE(Exists(f + "x.exe"));
    EXPECT_EQ(Join(Values()), Join({"1=PL," + f}));
}

// Beside the five candidates lie names that differ by one point each: another extension (b.txt,
// f.sy_), a folder beginning with '$', '{' or '.', and a file beginning with '$'. The link x\loop
// leads back to the root, so following it would list files again under longer paths.
TEST_F(ScrubFilesTest, SweepWalkListsCandidatesDepthFirstSkippingDollarBraceDotAndLinks) {
    WriteFile(P("a.sys"), "");
    WriteFile(P("b.txt"), "");
    WriteFile(P("x\\c.DLL"), "");
    WriteFile(P("x\\y\\d.inf"), "");
    WriteFile(P("z\\e.exe"), "");
    WriteFile(P("z\\f.sy_"), "");
    WriteFile(P("$skip\\g.sys"), "");
    WriteFile(P("{skip}\\h.sys"), "");
    WriteFile(P(".skip\\i.sys"), "");
    WriteFile(P("$j.sys"), "");
    WriteFile(P("elsewhere\\k.sys"), "");
    MakeLink(P("x\\loop"), m_root);
    // The root goes in without its final '\', the form GetWinFolder returns.
    std::vector<std::string> found = ListDriverCandidates(ExcludeTrailingBackslash(m_root));
    std::vector<std::string> expected = {P("a.sys"), P("elsewhere\\k.sys"), P("x\\c.DLL"), P("x\\y\\d.inf"),
                                         P("z\\e.exe")};
    // The order of entries within a folder depends on the file system, so the full list is
    // compared sorted; expected is written in sorted order already.
    std::vector<std::string> sorted = found;
    std::sort(sorted.begin(), sorted.end());
    std::string got, want;
    for (auto& s : sorted) got += "[" + s + "]";
    for (auto& s : expected) want += "[" + s + "]";
    EXPECT_EQ(got, want);
    // Depth-first: everything under x\ comes together.
    auto at = [&](const std::string& p) { return std::find(found.begin(), found.end(), p) - found.begin(); };
    // Only the distance is checked, since either may come first. The two files lie in x and x\y,
    // and nothing from z or elsewhere may fall between them.
    EXPECT_EQ(std::abs(at(P("x\\c.DLL")) - at(P("x\\y\\d.inf"))), 1);
}

// Checks order and choice together: the result runs from the last candidate to the first, yet
// oem1.pnf still follows its own INF. The vendor word is given in lower case while the files hold
// it in upper case, so matching must ignore case.
TEST_F(ScrubFilesTest, SelectionRunsBackwardsAndBringsThePnfOfAPassingInf) {
    using namespace std::string_literals;
    WriteFile(P("oem1.inf"), "; Ports.INF\r\n");
    WriteFile(P("oem1.PNF"), "p");
    // "PORTS.INF" inside a longer name is no match, so oem2.inf is not selected, and its existing
    // .pnf is not brought along either.
    WriteFile(P("oem2.inf"), "; MSPORTS.INF\r\n");
    WriteFile(P("oem2.pnf"), "p");
    // A UTF-16 head, with a NUL after each letter, must match as well. The s suffix keeps those
    // NULs; as a plain literal the text would end after the semicolon.
    WriteFile(P("oem3.inf"), "\xFF\xFE;\0 \0O\0R\0V\0E\0X\0.\0I\0N\0F\0"s);
    WriteFile(P("late.inf"), std::string(80, ' ') + "ORVEX.INF");
    // 71 blanks and the 9 letters of the name make exactly 80 bytes, so the name just fits into
    // the head; in late.inf above it starts at byte 81 and is not seen.
    WriteFile(P("edge.inf"), std::string(71, ' ') + "ORVEX.INF");
    WriteFile(P("empty.inf"), "");
    const std::vector<std::string> candidates = {P("FTDIBUS.SYS"), P("oem1.inf"), P("oem2.inf"), P("oem3.inf"),
                                                 P("late.inf"),    P("edge.inf"), P("empty.inf"),
                                                 P("ORVEXDropsweep.exe"), P("calc.exe")};
    // Only the INF files exist on disk. The other candidates are judged by name alone, so they
    // need no file.
    const std::vector<std::string> selected = SelectDriverFiles(candidates, "orvex");
    std::string got;
    for (auto& s : selected) got += "[" + ExtractFileName(s) + "]";
    EXPECT_EQ(got, "[ORVEXDropsweep.exe][edge.inf][oem3.inf][oem1.inf][oem1.pnf][FTDIBUS.SYS]");
}

TEST_F(ScrubFilesTest, HeadIsAtMost80BytesAndAnUnreadableInfIsCannotOpenFile) {
    using namespace std::string_literals;
    WriteFile(P("long.inf"), std::string(100, 'a'));
    WriteFile(P("zeros.inf"), "a\0b"s);
    EXPECT_EQ(ReadFileHead(P("long.inf")), std::string(80, 'a'));
    EXPECT_EQ(ReadFileHead(P("zeros.inf")), "a\0b"s);
    // This handle itself shares reading and writing, so the refusal can come only from
    // ReadFileHead, which denies writers while one is already open.
    HANDLE lock = CreateFileA(P("long.inf").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    try {
        (void)SelectDriverFiles({P("long.inf")}, "ORVEX");
        ADD_FAILURE() << "an INF open for writing elsewhere was read";
    } catch (const EFOpenError& e) {
        EXPECT_TRUE(e.Message() == "Cannot open file " + P("long.inf")) << e.Message();
    }
    CloseHandle(lock);
}

}  // namespace
