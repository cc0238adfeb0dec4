// End-to-end tests of the installation run under Wine: the real install.exe
// (first argument) with fixture packages attached on the fly, started in this
// test's own prefix, "Install" clicked through the automation driver, then
// the files, FileLog.ini, the registry and the Start menu checked from inside
// the same prefix with plain Win32 calls.
//
// Every case uses its own vendor word and package name, so the records of
// one case never meet those of another in the shared Start menu and registry.
#include "E2e.h"

#include <objbase.h>
#include <objidl.h>
#include <psapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

using namespace autodrive;
using namespace e2e;

namespace {

// The whole headline of a successful run. The cases compare with it for equality, so a change of a
// single character in the installer's text shows up here; the blocked-file case appends its list
// of paths to it.
const std::string kComplete = "Installation complete!\r\nSamples and docs are linked from the Start menu.";
// A failed run's headline is this text followed directly by the error class and message, for
// example "PackageError: Invalid LocMode #07h. ...".
const std::string kErrorHead = "An unexpected error occurred. Details are as follows:\r\n";
// Upper limit for the two slow waits: the OK button appearing after the click, and the package's
// memory being given back.
const Ms kRunWait(30000);

// The installer is read from disk on the first call and kept for the life of the test program, so
// each case packs its own fixtures onto the same bytes. The reference stays valid because the
// vector is a local static.
const packer::Bytes& Image() {
    static const packer::Bytes image = packer::ReadFileBytes(ProgramArgument(0, "install.exe"));
    return image;
}

// Copies exactly the characters of the view. No terminating zero is added, so an empty view gives
// an empty file body.
packer::Bytes Text(std::string_view s) { return packer::Bytes(s.begin(), s.end()); }

// Never throws on a missing file: it returns a marker text holding the path, so a failed EXPECT_EQ
// names the file that was not there. The wide share mode lets the file be opened while another
// process still has it open for reading or writing.
std::string ReadAll(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing " + path + ">";
    std::string out(GetFileSize(h, nullptr), '\0');
    DWORD got = 0;
    // An empty file skips the read and stays "", which is what empty.txt is expected to hold.
    if (!out.empty()) ReadFile(h, out.data(), DWORD(out.size()), &got, nullptr);
    CloseHandle(h);
    // Cuts the buffer to what was really read, so a short or failed read shows as missing text,
    // not as padding zeros.
    out.resize(got);
    return out;
}

void WriteText(const std::string& path, std::string_view text) {
    packer::WriteFileBytes(path, Text(text));
}

// Looks a folder up without creating it (the last argument is FALSE). A failure gives a marker
// with the CSIDL number, which then appears in the expected path and makes the comparison fail
// readably.
std::string SpecialFolder(int csidl) {
    char path[MAX_PATH + 1] = {};
    if (!SHGetSpecialFolderPathA(nullptr, path, csidl, FALSE)) return "<no folder " + std::to_string(csidl) + ">";
    return path;
}

// Returned with exactly one trailing backslash, so callers can append names directly. The system
// adds none unless the folder is a drive root, hence the test of the last character.
std::string WinDir() {
    char w[MAX_PATH + 1] = {};
    GetWindowsDirectoryA(w, sizeof w);
    std::string s = w;
    return s.back() == '\\' ? s : s + "\\";
}

// Same trailing backslash rule as WinDir. The driver folder is built from it by appending
// "Drivers\\".
std::string SysDir() {
    char w[MAX_PATH + 1] = {};
    GetSystemDirectoryA(w, sizeof w);
    std::string s = w;
    return s.back() == '\\' ? s : s + "\\";
}

// The string values of an HKLM key, by name; empty when the key is missing.
std::map<std::string, std::string> RegistryValues(const std::string& subKey) {
    std::map<std::string, std::string> values;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
    for (DWORD i = 0;; ++i) {
        char name[512], data[2048];
        // RegEnumValueA takes the buffer sizes in these variables and overwrites them with the
        // actual lengths, so they must be set again for every value. Declared outside the loop, a
        // short first name would leave too little room for a longer second one.
        DWORD nameLen = sizeof name, dataLen = sizeof data, type = 0;
        if (RegEnumValueA(key, i, name, &nameLen, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataLen) !=
            ERROR_SUCCESS)
            break;
        // A value that is not REG_SZ is kept under its name with a marker, for example "<type 4>"
        // for a REG_DWORD. Comparisons with expected strings then fail and show the wrong type.
        values[std::string(name, nameLen)] = type == REG_SZ ? std::string(data) : "<type " + std::to_string(type) + ">";
    }
    RegCloseKey(key);
    return values;
}

// The target path of a .lnk, read back through the shell link object.
std::string LinkTarget(const std::string& linkFile) {
    // Stays the result unless both loading the link and reading its target succeed, so every
    // earlier failure ends up as this marker in the compared maps.
    std::string result = "<unreadable " + linkFile + ">";
    // A second initialisation on the same thread returns S_FALSE, which also counts as success and
    // must be balanced by CoUninitialize. The failing path returns early and must not call it.
    if (FAILED(CoInitialize(nullptr))) return result;
    IShellLinkA* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            // IPersistFile::Load takes a wide path, while the rest of these tests uses ANSI
            // strings.
            WCHAR wide[MAX_PATH] = {};
            MultiByteToWideChar(CP_ACP, 0, linkFile.c_str(), -1, wide, MAX_PATH);
            char target[MAX_PATH + 1] = {};
            // SLGP_RAWPATH asks for the path as it is stored in the link, so environment variables
            // would be seen unexpanded.
            if (SUCCEEDED(file->Load(wide, STGM_READ)) &&
                SUCCEEDED(link->GetPath(target, sizeof target, nullptr, SLGP_RAWPATH)))
                result = target;
            file->Release();
        }
        // Both interfaces are released before CoUninitialize; releasing them afterwards would call
        // into a COM library already shut down for this thread.
        link->Release();
    }
    CoUninitialize();
    return result;
}

// Every .lnk under a menu folder (sub-menus as "Sub\name.lnk") with its target.
std::map<std::string, std::string> MenuLinks(const std::string& folder, const std::string& prefix = {}) {
    std::map<std::string, std::string> links;
    // Each entry that is not a folder is listed, whatever its extension, so a stray file in the
    // menu also breaks an equality check.
    for (const std::string& name : FolderEntries(folder)) {
        const std::string full = folder + "\\" + name;
        if (GetFileAttributesA(full.c_str()) & FILE_ATTRIBUTE_DIRECTORY) {
            // Recursion carries the path so far in `prefix`: the entry Irq.lnk in the sub-menu
            // "Windows Samples" comes back as "Windows Samples\\Irq.lnk". An empty sub-menu adds
            // nothing to the map.
            for (auto& [k, v] : MenuLinks(full, prefix + name + "\\")) links[k] = v;
        } else {
            links[prefix + name] = LinkTarget(full);
        }
    }
    return links;
}

// Gives one line per link, for failure messages, so the got and expected maps can be compared by
// eye.
std::string Describe(const std::map<std::string, std::string>& m) {
    std::string out;
    for (const auto& [k, v] : m) out += "\n  " + k + " -> " + v;
    return out;
}

// The local date-time texts, as the system formats them, for every second
// from `from` to now: the value name of an installation in that span is one of them.
std::vector<std::string> ValueNamesSince(const SYSTEMTIME& from) {
    std::vector<std::string> names;
    FILETIME ft;
    SystemTimeToFileTime(&from, &ft);
    // FILETIME counts units of 100 ns. The local time is put through it without any zone
    // conversion, both here and on the way back, so the clock fields come out as they went in and
    // the count serves just for stepping.
    ULARGE_INTEGER t{{ft.dwLowDateTime, ft.dwHighDateTime}};
    SYSTEMTIME now;
    GetLocalTime(&now);
    FILETIME nowFt;
    SystemTimeToFileTime(&now, &nowFt);
    const ULARGE_INTEGER end{{nowFt.dwLowDateTime, nowFt.dwHighDateTime}};
    // Steps by 10,000,000 units, one second, and goes one second past now as a margin. From
    // 10:00:00.000 with now at 10:00:02.400 the bound is 10:00:03.400, which gives the four texts
    // for :00, :01, :02 and :03.
    for (; t.QuadPart <= end.QuadPart + 10000000ull; t.QuadPart += 10000000ull) {
        FILETIME f{t.LowPart, t.HighPart};
        SYSTEMTIME s;
        FileTimeToSystemTime(&f, &s);
        char date[128] = {}, time[128] = {};
        GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &s, nullptr, date, sizeof date);
        GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &s, nullptr, time, sizeof time);
        // At exactly 00:00:00 the expected name is the date alone, without a time part, so a run
        // that falls on midnight is still matched.
        const bool midnight = s.wHour == 0 && s.wMinute == 0 && s.wSecond == 0;
        names.push_back(midnight ? std::string(date) : std::string(date) + " " + time);
    }
    return names;
}

// Milliseconds are cleared so that the steps in ValueNamesSince land on whole seconds and start no
// later than the moment of the call.
SYSTEMTIME LocalNow() {
    SYSTEMTIME s;
    GetLocalTime(&s);
    s.wMilliseconds = 0;
    return s;
}

// Waits for the next second of the clock, so two installations get two values.
void NextSecond() {
    // Polls until the seconds field changes, so it returns within about a second. Installation
    // values are named by the time to the second; two runs inside one second would write to the
    // same value and the count of values would come out too low.
    SYSTEMTIME a = LocalNow(), b;
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        b = LocalNow();
    } while (a.wSecond == b.wSecond);
}

// What the window showed once the run had ended. The defaults are the opposite of a finished run,
// so a result that was never filled in fails the visibility checks.
struct RunResult {
    std::string headline;
    bool okVisible = false;
    bool installVisible = true;
    bool pathVisible = true;
    HWND form = nullptr;
};

// Starts exe with the target, clicks "Install", waits for "OK" and reads the
// window. When keepOpen is false the window is closed and the program must end.
RunResult RunInstaller(const std::string& exe, const std::string& caption, const std::string& target,
                       const std::string& workDir, Process& p) {
    // The process goes into the caller's object, because the window is still open when this
    // function returns. The caller looks at the window as long as it needs to and then ends the
    // program with Finish.
    p = Launch(exe, {target}, workDir);
    RunResult r;
    r.form = WaitForWindow(p, caption, kStartWait);
    std::vector<ControlInfo> c = Inspect(r.form);
    Click(c, "InstallButton");
    // The OK button becoming visible is the signal that the run has ended, whether it succeeded or
    // failed; the headline tells the two apart.
    ControlInfo ok = WaitForControl(r.form, "OKButton", [](const ControlInfo& i) { return i.visible; }, kRunWait,
                                    "the OK button after the run");
    // The controls are read again because the first list is a snapshot from before the click and
    // still holds the old captions and visibility.
    c = Inspect(r.form);
    r.headline = Find(c, "HeadLabel").caption;
    r.okVisible = ok.visible;
    r.installVisible = Find(c, "InstallButton").visible;
    r.pathVisible = Find(c, "PathPanel").visible;
    return r;
}

// Closes the window and expects the process to end in time. The exception of a wait that runs out
// is turned into a test failure, so the checks on files and registry that follow still run.
void Finish(Process& p, HWND form) {
    CloseForm(form);
    EXPECT_NO_THROW((void)p.RequireExit(kExitWait));
}

// Builds one package record. `source` is the key of the record's line in FileLog.ini, and `stamp`
// is written there as a signed decimal number.
packer::PackFile File(uint8_t mode, std::string name, std::string_view data, std::string source, int32_t stamp) {
    packer::PackFile f;
    f.locMode = mode;
    f.name = std::move(name);
    f.data = Text(data);
    f.source = std::move(source);
    f.stamp = stamp;
    return f;
}

// Gives each record of a case its own valid date. For n = 5 that is 6 March 2024, 10:05:10. The
// day stays within 1 to 28, and the seconds are even because DOS times have a resolution of two
// seconds.
int32_t Stamp(int n) { return packer::DosStamp(2024, 3, 1 + n % 28, 10, n % 60, 2 * (n % 30)); }

// ---------------------------------------------------------------------------

TEST(InstallRun, NTFamilyEveryLocModeTheLogTheRegistryAndTheLinks) {
    const TempFolder tmp("run-nt");
    const std::string target = tmp.Path() + "Kit";
    const std::string t = target + "\\";
    const std::string win = WinDir(), sys = SysDir();
    // What a user or another package left at the top level is linked too; a
    // hidden entry of a sample folder is not.
    ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((t + "WIN32").c_str(), nullptr));
    WriteText(t + "Hidden.exe", "h");
    SetFileAttributesA((t + "Hidden.exe").c_str(), FILE_ATTRIBUTE_HIDDEN);
    WriteText(t + "WIN32\\secret.c", "s");
    SetFileAttributesA((t + "WIN32\\secret.c").c_str(), FILE_ATTRIBUTE_HIDDEN);
    // The first free oemN.inf of this prefix.
    int oem = 0;
    while (PathExists(win + "INF\\oem" + std::to_string(oem) + ".inf")) ++oem;
    // Two more names are occupied, so the installer has to search past taken numbers. If oem0.inf
    // and oem1.inf exist, `oem` is 2, these lines take 2 and 3, and the package's file is expected
    // as oem4.inf.
    for (int i = 0; i < 2; ++i) WriteText(win + "INF\\oem" + std::to_string(oem + i) + ".inf", "taken");
    const std::string infDest = win + "INF\\oem" + std::to_string(oem + 2) + ".inf";

    packer::PackageContents pc;
    pc.vendor = "RUNV";
    pc.packageName = "FULL";
    // Runs in parallel with pc.files: index i describes the same record in both lists, which the
    // file and log checks below depend on.
    struct Expect {
        std::string dest;  // "" when not installed
        std::string data;
    };
    std::vector<Expect> expect;
    // The one place that appends to both lists, so they cannot get out of step. The stamp comes
    // from the index the record is about to get, starting at 0, so a log line with the stamp of
    // another record is noticed.
    auto add = [&](uint8_t mode, std::string name, std::string data, std::string source, std::string dest) {
        pc.files.push_back(File(mode, name, data, source, Stamp(int(pc.files.size()))));
        expect.push_back({dest, data});
    };
    add(lmTarget, "Setup.exe", "MZ setup", "B:\\src\\Setup.exe", t + "Setup.exe");
    add(lmTarget, "WIN32\\Irq\\irq.c", "int main;", "B:\\src\\WIN32\\Irq\\irq.c", t + "WIN32\\Irq\\irq.c");
    add(lmTarget, "WIN32\\readme.txt", "r", "B:\\src\\WIN32\\readme.txt", t + "WIN32\\readme.txt");
    add(lmTarget, "DOS\\dos.bat", "@echo", "B:\\src\\DOS\\dos.bat", t + "DOS\\dos.bat");
    add(lmTarget, "Docs\\guide.htm", "<p>", "B:\\src\\Docs\\guide.htm", t + "Docs\\guide.htm");
    add(lmTarget, "empty.txt", "", "B:\\src\\empty.txt", t + "empty.txt");
    // A name with two dots: the expected link drops the last extension alone and reads "Board.v2
    // Manual (.PDF)".
    add(lmTarget, "Board.v2.pdf", "%PDF", "B:\\src\\Board.v2.pdf", t + "Board.v2.pdf");
    add(lmTarget, "weblink.html", "<a>", "B:\\src\\weblink.html", t + "weblink.html");
    // Installed and logged like the others, but expected to get no link, the same as card.dll
    // below.
    add(lmTarget, "_private.exe", "MZ", "B:\\src\\_private.exe", t + "_private.exe");
    add(lmTarget, "notes.TxT", "n", "B:\\src\\notes.TxT", t + "notes.TxT");
    add(lmTarget, "card.dll", "dll", "B:\\src\\card.dll", t + "card.dll");
    // This source and the next differ in case alone. Both files must be installed, while the log
    // treats them as one key.
    add(lmTarget, "first.txt", "1", "B:\\src\\DUP", t + "first.txt");
    add(lmTarget, "second.txt", "2", "b:\\SRC\\dup", t + "second.txt");
    add(lmWindows, "RUNVDropsweep.exe", "MZ uninstaller", "B:\\src\\RUNVDropsweep.exe", win + "RUNVDropsweep.exe");
    add(lmSystem, "runv32.dll", "sysdll", "B:\\src\\runv32.dll", sys + "runv32.dll");
    // The empty destination marks a record the NT family skips: it must produce neither a file nor
    // a log line.
    add(lmVxd, "runvnt.vxd", "vxd", "B:\\src\\runvnt.vxd", "");
    add(lmDriver, "runv.sys", "sys", "B:\\src\\runv.sys", sys + "Drivers\\runv.sys");
    add(lmInf, "RUNVPorts.inf", "[Version]", "B:\\src\\RUNVPorts.inf", infDest);

    const std::string exe = tmp.Write("install.exe", packer::PackInstaller(Image(), pc));
    // Taken before the start, and the candidate names are built after the run has ended, so the
    // span surely contains the moment at which the installer named its registry value.
    const SYSTEMTIME before = LocalNow();
    Process p;
    RunResult r = RunInstaller(exe, "FULL Installer", target, tmp.Path(), p);
    EXPECT_EQ(r.headline, kComplete);
    EXPECT_TRUE(r.okVisible);
    EXPECT_FALSE(r.installVisible);
    EXPECT_FALSE(r.pathVisible);
    const std::vector<std::string> names = ValueNamesSince(before);
    Finish(p, r.form);

    // The files, byte for byte; the vxd nowhere.
    for (size_t i = 0; i < expect.size(); ++i)
        if (!expect[i].dest.empty()) {
            EXPECT_EQ(ReadAll(expect[i].dest), expect[i].data) << pc.files[i].name;
        }
    // Both places a driver file could go are checked, the system folder and its Drivers subfolder.
    EXPECT_FALSE(PathExists(sys + "runvnt.vxd"));
    EXPECT_FALSE(PathExists(sys + "Drivers\\runvnt.vxd"));

    // The log: one entry per installed record in package order, the second
    // record of a source key replacing the first in place; then START.
    const std::string programs = SpecialFolder(CSIDL_COMMON_PROGRAMS);
    std::string log = "[RUNV File Log - FULL]\r\n";
    for (size_t i = 0; i < expect.size(); ++i) {
        if (expect[i].dest.empty() || pc.files[i].source == "b:\\SRC\\dup") continue;
        // The line of the first duplicate stands at its own position and under its own spelling of
        // the key, but carries the values of the record after it. So index 11, "B:\\src\\DUP", is
        // logged with the path and stamp of second.txt, index 12.
        const size_t v = pc.files[i].source == "B:\\src\\DUP" ? i + 1 : i;
        log += pc.files[i].source + "=" + expect[v].dest + "," + std::to_string(pc.files[v].stamp) + "\r\n";
    }
    log += "\r\n[START]\r\nRUNV File Log - FULL=" + programs + "\\RUNV FULL\\\r\n\r\n";
    EXPECT_EQ(ReadAll(t + "FileLog.ini"), log);

    // One installation value named by the local time; the uninstall entry.
    const auto installed = RegistryValues("Software\\RUNV\\Installed Packages");
    // An ASSERT, because the next lines dereference begin(), which is not allowed on an empty map.
    ASSERT_EQ(installed.size(), 1u);
    EXPECT_EQ(installed.begin()->second, "FULL," + t);
    EXPECT_NE(std::find(names.begin(), names.end(), installed.begin()->first), names.end())
        << "value name \"" << installed.begin()->first << "\", first candidate \"" << names.front() << "\"";
    const auto entry = RegistryValues("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\RUNVDataAcquisition");
    EXPECT_EQ(entry, (std::map<std::string, std::string>{{"DisplayName", "RUNV Software"},
                                                         {"UninstallString", win + "RUNVDropsweep.exe"}}));

    // The links, with their targets.
    const std::map<std::string, std::string> links = MenuLinks(programs + "\\RUNV FULL");
    // Compared as a whole map, so a surplus link fails as well as a missing one. Deliberately
    // absent are _private.exe, card.dll, FileLog.ini and the hidden secret.c. Docs is linked as a
    // folder, while WIN32 and DOS turn into sub-menus with one link per entry.
    const std::map<std::string, std::string> expectedLinks = {
        {"Setup.lnk", t + "Setup.exe"},
        {"Hidden.lnk", t + "Hidden.exe"},
        {"Docs.lnk", t + "Docs"},
        {"empty.txt.lnk", t + "empty.txt"},
        {"Board.v2 Manual (.PDF).lnk", t + "Board.v2.pdf"},
        {"RUNV Web Site.lnk", t + "weblink.html"},
        {"notes.TxT.lnk", t + "notes.TxT"},
        {"first.txt.lnk", t + "first.txt"},
        {"second.txt.lnk", t + "second.txt"},
        {"Windows Samples\\Irq.lnk", t + "WIN32\\Irq"},
        {"Windows Samples\\readme.txt.lnk", t + "WIN32\\readme.txt"},
        {"DOS Samples\\dos.bat.lnk", t + "DOS\\dos.bat"},
    };
    EXPECT_EQ(links, expectedLinks) << "got:" << Describe(links) << "\nexpected:" << Describe(expectedLinks);
}

TEST(InstallRun, NineXFamilyInstallsVxdsUsesInfOtherAndTheUsersPrograms) {
    const TempFolder tmp("run-9x");
    const std::string target = tmp.Path() + "Nine";
    const std::string t = target + "\\";
    const std::string win = WinDir(), sys = SysDir();
    // Wine reports the 9x family to a program named in AppDefaults.
    const std::string exeName = "install98.exe";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, ("Software\\Wine\\AppDefaults\\" + exeName).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Six bytes: the five characters of "win98" and the terminating zero that REG_SZ data has to
    // include.
    ASSERT_EQ(RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>("win98"), 6), ERROR_SUCCESS);
    RegCloseKey(key);
    // The folder has to exist before the run, as the INF file is expected inside it. The result is
    // not checked because the folder may already be there.
    CreateDirectoryA((win + "INF\\Other").c_str(), nullptr);

    packer::PackageContents pc;
    pc.vendor = "RUN9";
    pc.packageName = "NINE";
    // The negative stamp checks that the log writes the number with its sign, as "-22".
    pc.files = {File(lmTarget, "Setup.exe", "MZ nine", "S\\Setup.exe", 11),
                File(lmVxd, "run9.vxd", "vxd9", "S\\run9.vxd", -22),
                File(lmDriver, "run9.sys", "sys9", "S\\run9.sys", 33),
                File(lmInf, "RUN9Ports.inf", "[inf9]", "S\\RUN9Ports.inf", 44)};
    const std::string exe = tmp.Write(exeName, packer::PackInstaller(Image(), pc));
    Process p;
    RunResult r = RunInstaller(exe, "NINE Installer", target, tmp.Path(), p);
    EXPECT_EQ(r.headline, kComplete);
    Finish(p, r.form);

    EXPECT_EQ(ReadAll(t + "Setup.exe"), "MZ nine");
    EXPECT_EQ(ReadAll(sys + "run9.vxd"), "vxd9") << "lmVxd goes to the system folder on the 9x family";
    EXPECT_EQ(ReadAll(sys + "run9.sys"), "sys9") << "the driver folder is the system folder on the 9x family";
    EXPECT_EQ(ReadAll(win + "INF\\Other\\RUN9Ports.inf"), "[inf9]");
    // The links are expected in the user's own Programs folder here, where the NT case looks in
    // the one common to all users.
    const std::string programs = SpecialFolder(CSIDL_PROGRAMS);
    EXPECT_EQ(ReadAll(t + "FileLog.ini"), "[RUN9 File Log - NINE]\r\n"
                                          "S\\Setup.exe=" + t + "Setup.exe,11\r\n"
                                          "S\\run9.vxd=" + sys + "run9.vxd,-22\r\n"
                                          "S\\run9.sys=" + sys + "run9.sys,33\r\n"
                                          "S\\RUN9Ports.inf=" + win + "INF\\Other\\RUN9Ports.inf,44\r\n\r\n"
                                          "[START]\r\nRUN9 File Log - NINE=" + programs + "\\RUN9 NINE\\\r\n\r\n");
    EXPECT_EQ(LinkTarget(programs + "\\RUN9 NINE\\Setup.lnk"), t + "Setup.exe");
    EXPECT_EQ(RegistryValues("Software\\RUN9\\Installed Packages").size(), 1u);
}

// Installs A, B and A again into one folder. The log must end up with one section per package,
// while the registry keeps one value per run.
TEST(InstallRun, TwoPackagesShareOneFolderAndARepeatReplacesInPlace) {
    const TempFolder tmp("run-two");
    const std::string target = tmp.Path() + "Shared";
    const std::string t = target + "\\";
    // Both packages carry common.txt with the same source key and stamp but different data, so the
    // file's content tells which package was installed last.
    auto package = [&](const std::string& name, const std::string& data) {
        packer::PackageContents pc;
        pc.vendor = "RUNT";
        pc.packageName = name;
        pc.files = {File(lmTarget, name + ".txt", data, "src\\" + name + ".txt", 5),
                    File(lmTarget, "common.txt", data, "src\\common.txt", 6)};
        return tmp.Write(name + ".exe", packer::PackInstaller(Image(), pc));
    };
    const std::string a = package("PKGA", "a"), b = package("PKGB", "b");
    const std::string programs = SpecialFolder(CSIDL_COMMON_PROGRAMS);
    // The order follows from the runs: A creates its own section and [START]; B adds its line to
    // the existing [START] and its section at the end. The third run writes the same keys again
    // and must neither move nor double a line.
    const std::string expectedLog = "[RUNT File Log - PKGA]\r\nsrc\\PKGA.txt=" + t + "PKGA.txt,5\r\nsrc\\common.txt=" +
                                    t + "common.txt,6\r\n\r\n[START]\r\nRUNT File Log - PKGA=" + programs +
                                    "\\RUNT PKGA\\\r\nRUNT File Log - PKGB=" + programs +
                                    "\\RUNT PKGB\\\r\n\r\n[RUNT File Log - PKGB]\r\nsrc\\PKGB.txt=" + t +
                                    "PKGB.txt,5\r\nsrc\\common.txt=" + t + "common.txt,6\r\n\r\n";
    // The loop goes over pointers, so `exe == &a` tells the packages apart by address and picks
    // the window caption to wait for.
    for (const std::string* exe : {&a, &b, &a}) {
        Process p;
        RunResult r = RunInstaller(*exe, (exe == &a ? "PKGA" : std::string("PKGB")) + " Installer", target,
                                   tmp.Path(), p);
        EXPECT_EQ(r.headline, kComplete);
        Finish(p, r.form);
        NextSecond();
    }
    EXPECT_EQ(ReadAll(t + "FileLog.ini"), expectedLog);
    EXPECT_EQ(ReadAll(t + "common.txt"), "a");
    std::vector<std::string> data;
    for (const auto& [name, value] : RegistryValues("Software\\RUNT\\Installed Packages")) data.push_back(value);
    // The map is ordered by value name, a locale-formatted time whose text order need not be the
    // order of the runs. Sorting the data makes the comparison independent of that.
    std::sort(data.begin(), data.end());
    EXPECT_EQ(data, (std::vector<std::string>{"PKGA," + t, "PKGA," + t, "PKGB," + t}));
    EXPECT_EQ(LinkTarget(programs + "\\RUNT PKGB\\common.txt.lnk"), t + "common.txt");
}

TEST(InstallRun, ARelativeTargetIsRecordedAsItsFullPath) {
    const TempFolder tmp("run-rel");
    packer::PackageContents pc;
    pc.vendor = "RUNR";
    pc.packageName = "REL";
    pc.files = {File(lmTarget, "a.txt", "rel", "s\\a.txt", 1)};
    const std::string exe = tmp.Write("install.exe", packer::PackInstaller(Image(), pc));
    Process p;
    // The target is resolved against the working directory, which is the next argument,
    // tmp.Path(). Both levels, "sub" and "rel", have to be created by the run.
    RunResult r = RunInstaller(exe, "REL Installer", "sub\\rel", tmp.Path(), p);
    EXPECT_EQ(r.headline, kComplete);
    Finish(p, r.form);
    const std::string t = tmp.Path() + "sub\\rel\\";
    EXPECT_EQ(ReadAll(t + "a.txt"), "rel");
    // Compares just the first 50 characters. The section header with its line break takes 23 and
    // "s\\a.txt=" takes 8, which leaves 19 for the start of the full path, enough to tell it from
    // the relative "sub\\rel".
    EXPECT_EQ(ReadAll(t + "FileLog.ini").substr(0, 50), ("[RUNR File Log - REL]\r\ns\\a.txt=" + t).substr(0, 50));
    const auto installed = RegistryValues("Software\\RUNR\\Installed Packages");
    ASSERT_EQ(installed.size(), 1u);
    EXPECT_EQ(installed.begin()->second, "REL," + t);
}

TEST(InstallRun, ABlockedDestinationLandsInTheCurrentFolderIsListedAndLogged) {
    const TempFolder tmp("run-blocked");
    // A working directory apart from the target's parent, so a file found there can only have come
    // from the fallback.
    const TempFolder cwd("run-cwd");
    const std::string target = tmp.Path() + "Kit";
    const std::string t = target + "\\";
    // As root a read-only file does not block a write under Wine; a folder does.
    ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((t + "blocked.txt").c_str(), nullptr));
    packer::PackageContents pc;
    pc.vendor = "RUNB";
    pc.packageName = "BLOCK";
    pc.files = {File(lmTarget, "blocked.txt", "B", "s\\blocked.txt", 7), File(lmTarget, "fine.txt", "F", "s\\fine.txt", 8)};
    const std::string exe = tmp.Write("install.exe", packer::PackInstaller(Image(), pc));
    Process p;
    RunResult r = RunInstaller(exe, "BLOCK Installer", target, cwd.Path(), p);
    // Path() ends in a backslash, while the headline shows the folder without one.
    const std::string cwdNoSlash = cwd.Path().substr(0, cwd.Path().size() - 1);
    // The list names the destination that was refused, not the place where the copy ended up.
    EXPECT_EQ(r.headline, kComplete + "\r\nThese files failed to copy, and were placed in " + cwdNoSlash + ":\r\n" + t +
                              "blocked.txt");
    // The window may now grow taller, so the list can be read.
    RECT before{}, after{};
    GetWindowRect(r.form, &before);
    // The position 0, 0 is ignored because of SWP_NOMOVE; just the height changes, by 150 pixels.
    SetWindowPos(r.form, nullptr, 0, 0, before.right - before.left, before.bottom - before.top + 150,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    // The window belongs to another process, so its size is polled, not read once. A window that
    // refuses to grow ends the wait with an exception.
    WaitUntil([&] { GetWindowRect(r.form, &after); return after.bottom - after.top > before.bottom - before.top; },
              Ms(3000), "a taller window");
    Finish(p, r.form);
    EXPECT_EQ(ReadAll(cwd.Path() + "blocked.txt"), "B");
    EXPECT_EQ(ReadAll(t + "fine.txt"), "F");
    // Everything before [START] is compared. The blocked file is logged under its intended
    // destination, although its data lies in the working directory.
    EXPECT_EQ(ReadAll(t + "FileLog.ini").substr(0, ReadAll(t + "FileLog.ini").find("[START]")),
              "[RUNB File Log - BLOCK]\r\ns\\blocked.txt=" + t + "blocked.txt,7\r\ns\\fine.txt=" + t +
                  "fine.txt,8\r\n\r\n");
}

// With no records the target folder is still created, and the log consists of [START] alone,
// without a section for the package.
TEST(InstallRun, NoFilesStillLinksLogsAndRegisters) {
    const TempFolder tmp("run-zero");
    packer::RawPackage raw;
    raw.vendor = "RUNZ";
    raw.packageName = "ZERO";
    raw.fileCount = 0;
    const std::string exe = tmp.Write("install.exe", packer::BuildRawInstaller(Image(), raw, {}));
    const std::string t = tmp.Path() + "Zero\\";
    Process p;
    RunResult r = RunInstaller(exe, "ZERO Installer", tmp.Path() + "Zero", tmp.Path(), p);
    EXPECT_EQ(r.headline, kComplete);
    Finish(p, r.form);
    EXPECT_EQ(ReadAll(t + "FileLog.ini"), "[START]\r\nRUNZ File Log - ZERO=" + SpecialFolder(CSIDL_COMMON_PROGRAMS) +
                                              "\\RUNZ ZERO\\\r\n\r\n");
    EXPECT_EQ(RegistryValues("Software\\RUNZ\\Installed Packages").size(), 1u);
}

// The installer's private memory in use (Wine counts the resident anonymous pages).
SIZE_T PrivateMemory(const Process& p) {
    // A failed query counts as 0, which the check that the package is in memory before the run
    // would then report.
    PROCESS_MEMORY_COUNTERS c{};
    c.cb = sizeof c;
    return GetProcessMemoryInfo(p.Handle(), &c, sizeof c) ? c.PagefileUsage : 0;
}

// The package is held in memory from start-up through the run and given back
// once the run has ended, while the window waits for "OK".
TEST(InstallRun, ThePackageIsGivenBackOnceTheRunHasEnded) {
    const TempFolder tmp("run-free");
    // 48 MiB, large enough for the package to outweigh the rest of the program's memory in the
    // figures compared below.
    constexpr SIZE_T kData = SIZE_T{48} << 20;
    packer::PackageContents pc;
    pc.vendor = "RUNF";
    pc.packageName = "FREE";
    pc.files = {File(lmTarget, "big.bin", std::string(kData, 'f'), "src\\big.bin", 1)};
    const std::string exe = tmp.Write("free.exe", packer::PackInstaller(Image(), pc));
    // Launches and clicks by hand instead of through RunInstaller, because the memory has to be
    // measured between the window's appearance and the click.
    Process p = Launch(exe, {tmp.Path() + "Free"}, tmp.Path());
    const HWND form = WaitForWindow(p, "FREE Installer", kStartWait);
    const SIZE_T before = PrivateMemory(p);
    EXPECT_GE(before, kData) << "the package is in memory before the run";
    Click(Inspect(form), "InstallButton");
    (void)WaitForControl(form, "OKButton", [](const ControlInfo& i) { return i.visible; }, kRunWait,
                         "the OK button after the run");
    // Captured by reference below, so the failure message shows the last figure polled.
    SIZE_T after = before;
    EXPECT_NO_THROW(WaitUntil(
        [&] {
            after = PrivateMemory(p);
            // At least three quarters of the package, 36 MiB, must be gone: with 60 MiB before the
            // run, 24 MiB or less passes. It is written as a sum because SIZE_T is unsigned and a
            // subtraction would wrap round if the memory had grown.
            return after + kData * 3 / 4 <= before;
        },
        kRunWait, "the package's memory given back"))
        << "before the run " << before << " bytes, now " << after;
    EXPECT_EQ(Find(Inspect(form), "HeadLabel").caption, kComplete);
    EXPECT_EQ(ReadAll(tmp.Path() + "Free\\big.bin").size(), kData);
    Finish(p, form);
}

// Runs that stop: the headline names the error; what was written before it
// stays, and nothing is logged or registered. (A record name or source the
// run would refuse is refused at start-up instead: install_startup_test.)
TEST(InstallRun, FailuresStopTheRunShowTheErrorAndLeaveNoRecords) {
    const TempFolder tmp("run-fail");
    // A plain file, so that a target below it, "afile\\sub", cannot be created as a folder.
    WriteText(tmp.Path() + "afile", "x");
    struct Case {
        std::string what;
        std::string vendor;
        std::vector<packer::RawRecord> records;
        std::string target;
        std::string error;             // after the headline's first line
        std::vector<std::string> kept;  // files that exist afterwards
        std::vector<std::string> absent;
    };
    // Makes a raw record. The source is built from r.name because the parameter has already been
    // moved from at that point.
    auto rec = [](uint8_t mode, std::string name, std::string data) {
        packer::RawRecord r;
        r.locMode = mode;
        r.name = std::move(name);
        r.data = std::move(data);
        r.source = "s\\" + r.name;
        return r;
    };
    const std::string d = tmp.Path();
    std::vector<Case> cases;
    // The target itself fails, so nothing is kept. Each case has its own vendor and target folder,
    // so leftovers of one cannot satisfy or spoil the checks of another.
    cases.push_back({"target cannot be created", "RUNF1", {rec(lmTarget, "a.txt", "a")}, d + "afile\\sub",
                     "EFCreateError: Failed to create target directory.", {}, {d + "afile\\sub"}});
    // The second record installs afile.txt as a file; the third then needs a folder of that name.
    // The first two files must survive the error.
    cases.push_back({"subfolder cannot be created", "RUNF2",
                     {rec(lmTarget, "ok.txt", "ok"), rec(lmTarget, "afile.txt", "x"), rec(lmTarget, "afile.txt\\b.txt", "b")},
                     d + "T2dir", "EFCreateError: Failed to create directory \"" + d + "T2dir\\afile.txt\\\".",
                     {d + "T2dir\\ok.txt", d + "T2dir\\afile.txt"}, {d + "T2dir\\FileLog.ini"}});
    cases.push_back({"LocMode 7", "RUNF3", {rec(lmTarget, "ok.txt", "ok"), rec(7, "x.txt", "x")}, d + "T3",
                     "PackageError: Invalid LocMode #07h. The package is probably corrupt.", {d + "T3\\ok.txt"},
                     {d + "T3\\x.txt", d + "T3\\FileLog.ini"}});
    cases.push_back({"LocMode FFh", "RUNF4", {rec(lmTarget, "ok.txt", "ok"), rec(0xFF, "x.txt", "x")}, d + "T4",
                     "PackageError: Invalid LocMode #FFh. The package is probably corrupt.", {d + "T4\\ok.txt"},
                     {d + "T4\\x.txt", d + "T4\\FileLog.ini"}});
    // The declared length, 100000, is far larger than the one byte of data, so reading the string
    // runs off the end of the package. ok.txt comes before it and is already installed by then.
    packer::RawRecord past = rec(lmTarget, "past.txt", "p");
    past.dataLength = 100000;
    cases.push_back({"a record string runs past the body", "RUNF5", {rec(lmTarget, "ok.txt", "ok"), past}, d + "T5",
                     "EReadError: Stream read error", {d + "T5\\ok.txt"}, {d + "T5\\past.txt", d + "T5\\FileLog.ini"}});

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        packer::RawPackage raw;
        raw.vendor = c.vendor;
        raw.packageName = "FAIL";
        raw.records = c.records;
        const std::string exe = tmp.Write("fail" + std::to_string(i) + ".exe", packer::BuildRawInstaller(Image(), raw, {}));
        Process p;
        RunResult r;
        // A window or button that does not appear is reported as a failure of this case alone, and
        // the loop goes on with the next one.
        try {
            r = RunInstaller(exe, "FAIL Installer", c.target, tmp.Path(), p);
        } catch (const DriveError& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        EXPECT_EQ(r.headline, kErrorHead + c.error);
        EXPECT_TRUE(r.okVisible);
        EXPECT_FALSE(r.installVisible);
        Finish(p, r.form);
        for (const std::string& f : c.kept) EXPECT_TRUE(PathExists(f)) << f;
        for (const std::string& f : c.absent) EXPECT_FALSE(PathExists(f)) << f;
        // The vendor's whole key must be absent, which covers the list of installed packages
        // beneath it.
        EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, "Software\\" + c.vendor)) << c.vendor;
    }
}

}  // namespace
