// End-to-end tests of the uninstaller under Wine: packages are installed by
// the real install.exe (argument 1) with the real Dropsweep.exe (argument 2)
// among their files for the Windows folder, and the uninstaller is started
// from the uninstall entry install wrote, as a user would. Its window is
// driven through the automation driver (ticks by a click on the check box or
// the space bar, "&OK", the driver question, the error box), and the machine
// is judged by files, registry values and the Start menu, read with Win32
// calls from inside the same prefix.
#include "E2e.h"

#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

using namespace autodrive;
using namespace e2e;

namespace {

const std::string kVendor = "ORVEX";
const std::string kEntryKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ORVEXDataAcquisition";
const std::string kPackagesKey = "Software\\ORVEX\\Installed Packages";
const std::string kQuestion = "All packages were uninstalled. Do you want to search for and remove all driver files?";
const Ms kRunWait(30000);

std::string WinDir() {
    char b[MAX_PATH] = {};
    GetWindowsDirectoryA(b, MAX_PATH);
    return std::string(b) + "\\";
}
std::string SysDir() {
    char b[MAX_PATH] = {};
    GetSystemDirectoryA(b, MAX_PATH);
    return std::string(b) + "\\";
}
std::string MenuFolder(const std::string& package) {
    char b[MAX_PATH] = {};
    SHGetSpecialFolderPathA(nullptr, b, CSIDL_COMMON_PROGRAMS, FALSE);
    return std::string(b) + "\\" + kVendor + " " + package + "\\";
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void ForceFolder(const std::string& folder) {
    for (size_t at = folder.find('\\', 3); at != std::string::npos; at = folder.find('\\', at + 1))
        CreateDirectoryA(folder.substr(0, at).c_str(), nullptr);
    CreateDirectoryA(folder.c_str(), nullptr);
}

void WriteText(const std::string& path, const std::string& text) {
    ForceFolder(path.substr(0, path.rfind('\\')));
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    DWORD done = 0;
    WriteFile(h, text.data(), DWORD(text.size()), &done, nullptr);
    CloseHandle(h);
}

std::optional<std::string> RegValue(const std::string& key, const std::string& name) {
    HKEY k;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return std::nullopt;
    char b[1024];
    DWORD size = sizeof b, type = 0;
    LONG rc = RegQueryValueExA(k, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(b), &size);
    RegCloseKey(k);
    if (rc != ERROR_SUCCESS) return std::nullopt;
    return std::string(b, size && b[size - 1] == '\0' ? size - 1 : size);
}

// "name=data" for every value of the key, in the registry's order.
std::vector<std::string> RegValues(const std::string& key) {
    std::vector<std::string> out;
    HKEY k;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return out;
    for (DWORD i = 0;; ++i) {
        char name[256], data[1024];
        DWORD n = sizeof name, d = sizeof data, type = 0;
        if (RegEnumValueA(k, i, name, &n, nullptr, &type, reinterpret_cast<BYTE*>(data), &d) != ERROR_SUCCESS) break;
        out.push_back(std::string(name) + "=" + std::string(data, d && data[d - 1] == '\0' ? d - 1 : d));
    }
    RegCloseKey(k);
    return out;
}

void SetRegString(const std::string& key, const std::string& name, const std::string& data) {
    HKEY k;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(k, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()), DWORD(data.size() + 1));
    RegCloseKey(k);
}

std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += "[" + x + "]";
    return s;
}

// A file of a package: where it goes and what the log will call it.
struct KitFile {
    uint8_t mode;
    std::string name;
    std::string data;
};

const packer::Bytes& DropsweepBytes() {
    static const packer::Bytes b = packer::ReadFileBytes(ProgramArgument(1, "Dropsweep.exe"));
    return b;
}

// Installs a package with the real installer into target, the uninstaller
// among its files (mode 1, as the shipped kit carries it).
void Install(const TempFolder& temp, const std::string& package, const std::string& target,
             const std::vector<KitFile>& files) {
    packer::RawPackage p;
    p.vendor = kVendor;
    p.packageName = package;
    int n = 0;
    auto add = [&](uint8_t mode, const std::string& name, std::string data, std::string source) {
        packer::RawRecord r;
        r.locMode = mode;
        r.name = name;
        r.data = std::move(data);
        r.source = std::move(source);
        r.stamp = 1234;
        p.records.push_back(std::move(r));
    };
    for (const KitFile& f : files) add(f.mode, f.name, f.data, "D:\\build\\" + package + "\\" + std::to_string(++n));
    const packer::Bytes& exe = DropsweepBytes();
    add(1, kVendor + "Dropsweep.exe", std::string(exe.begin(), exe.end()), "D:\\build\\uninst");
    const packer::Bytes installer =
        packer::BuildRawInstaller(packer::ReadFileBytes(ProgramArgument(0, "install.exe")), p, {});
    const std::string path = temp.Write(package + "_setup.exe", installer);
    Process proc = LaunchKit(path, {target});
    HWND main = WaitForWindow(proc, package + " Installer", kStartWait);
    Click(Inspect(main), "InstallButton");
    (void)WaitForControl(main, "OKButton", [](const ControlInfo& c) { return c.visible; }, kRunWait,
                                          "shown after the run");
    const std::string head = Find(Inspect(main), "HeadLabel").caption;
    ASSERT_TRUE(head.starts_with("Installation complete!")) << head;
    Click(Inspect(main), "OKButton");
    (void)proc.RequireExit(kExitWait);
    // install names its `Installed Packages` value by the second: a second
    // installation within the same one would replace the first value.
    Sleep(1100);
}

// One running uninstaller and its window.
class Uninstaller {
public:
    explicit Uninstaller(const std::string& exe, const std::string& caption = kVendor + " Uninstaller")
        : m_proc(LaunchKit(exe)) {
        m_form = WaitForWindow(m_proc, caption, kStartWait);
    }
    // Started the way Add/Remove Programs starts it.
    static std::string FromEntry() {
        std::optional<std::string> cmd = RegValue(kEntryKey, "UninstallString");
        if (!cmd) throw DriveError("no UninstallString in " + kEntryKey);
        return *cmd;
    }
    ~Uninstaller() {
        if (m_proc.Running()) {
            CloseForm(m_form);
            (void)m_proc.WaitForExit(kExitWait);
        }
    }
    const Process& Proc() const { return m_proc; }
    HWND Form() const { return m_form; }
    ControlInfo Control(const std::string& name) const { return Find(Inspect(m_form), name); }
    // The rows as shown: "[x] text" or "[ ] text".
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        const std::string extra = Control("CardList").extra;
        size_t start = 0;
        while (start < extra.size()) {
            size_t end = extra.find('\n', start);
            if (end == std::string::npos) end = extra.size();
            rows.push_back(extra.substr(start, end - start));
            start = end + 1;
        }
        return rows;
    }
    int RowOf(const std::string& text) const {
        const std::vector<std::string> rows = Rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].substr(4) == text) return int(i);
        throw DriveError("no row " + text + " in " + Join(rows));
    }
    // A click on the row's check box, as a person ticks it.
    void Tick(const std::string& text) {
        const int row = RowOf(text);
        const HWND list = reinterpret_cast<HWND>(Control("CardList").hwnd);
        const int h = int(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
        const LPARAM at = MAKELPARAM(6, row * h + h / 2);
        PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(list, WM_LBUTTONUP, 0, at);
        WaitUntil([&] { return Rows().at(size_t(row)).starts_with("[x]"); }, Ms(5000), "tick of " + text);
    }
    // Presses "&OK" and waits for the run to end. With a question expected,
    // answers it and returns its text.
    std::optional<MessageBoxInfo> RunOK(std::optional<std::string> answer) {
        Click(Inspect(m_form), "btnOK");
        std::optional<MessageBoxInfo> box;
        if (answer) {
            box = FindMessageBox(m_proc, kRunWait);
            AnswerMessageBox(*box, *answer);
        }
        WaitUntil(
            [&] {
                const std::vector<ControlInfo> c = Inspect(m_form);
                return Find(c, "btnOK").enabled && Find(c, "CardList").enabled && !Find(c, "ProgressBar").visible &&
                       Find(c, "CardList").extra.find("[x]") == std::string::npos;
            },
            kRunWait, "the end of the removal run");
        return box;
    }

private:
    Process m_proc;
    HWND m_form = nullptr;
};

class DropsweepTest : public ::testing::Test {
protected:
    TempFolder m_temp{"drop"};
};

// Two packages share a system file (logged in two letter cases) and the
// runtime; removing one keeps what the other needs, removing the other then
// leaves nothing of either, and the driver question comes only then.
TEST_F(DropsweepTest, RoundTripKeepsSharedFilesUntilTheLastPackageAndAsksAboutDriversOnlyThen) {
    const std::string a = "C:\\KitA\\", b = "C:\\KitB\\";
    Install(m_temp, "PKA", a,
            {{0, "A.exe", "a"}, {0, "docs\\a.txt", "a"}, {2, "ORVSHARE.DLL", "s"}, {2, "MSVBVM60.DLL", "m"}});
    Install(m_temp, "PKB", b, {{0, "B.exe", "b"}, {2, "orvshare.dll", "s"}, {2, "MSVBVM60.DLL", "m"}});
    ASSERT_TRUE(Exists(MenuFolder("PKA")));
    ASSERT_EQ(RegValues(kPackagesKey).size(), 2u);
    const std::string uninstaller = Uninstaller::FromEntry();
    EXPECT_EQ(uninstaller, WinDir() + "ORVEXDropsweep.exe");
    {
        Uninstaller u(uninstaller);
        EXPECT_EQ(Join(u.Rows()), "[[ ] PKA, " + a + "][[ ] PKB, " + b + "]");
        EXPECT_TRUE(u.Control("btnOK").enabled);
        u.Tick("PKA, " + a);
        EXPECT_FALSE(u.RunOK(std::nullopt)) << "one row stayed unticked: no question";
        EXPECT_EQ(Join(u.Rows()), "[[ ] PKB, " + b + "]");
    }
    EXPECT_FALSE(Exists(a)) << "files, log and folders of PKA";
    EXPECT_FALSE(Exists(MenuFolder("PKA")));
    EXPECT_TRUE(Exists(SysDir() + "ORVSHARE.DLL")) << "PKB still lists it";
    EXPECT_TRUE(Exists(SysDir() + "MSVBVM60.DLL"));
    EXPECT_TRUE(Exists(b + "B.exe"));
    EXPECT_TRUE(Exists(MenuFolder("PKB")));
    EXPECT_EQ(RegValues(kPackagesKey).size(), 1u);
    EXPECT_TRUE(RegValue(kEntryKey, "DisplayName"));

    // Fixtures for the sweep under the Windows folder.
    const std::string w = WinDir();
    struct Fix { std::string path, text; bool swept; };
    const std::vector<Fix> fixes = {
        {w + "kitfix\\FTDIBUS.sys", "x", true},          {w + "kitfix\\deep\\qzvwdm.dll", "x", true},
        {w + "kitfix\\VNCONS.EXE", "x", true},           {w + "inf\\oem71.inf", "; Ports.INF\r\n", true},
        {w + "inf\\oem71.pnf", "p", true},               {w + "inf\\oem72.inf", "; MSPORTS.INF\r\n", false},
        {w + "inf\\oem72.pnf", "p", false},              {w + "kitfix\\ftdibus.sy_", "x", false},
        {w + "kitfix\\$keep\\FTDIBUS.SYS", "x", false},  {w + "kitfix\\{keep}\\FTDIBUS.SYS", "x", false},
        {w + "kitfix\\keep.dll", "x", false},
    };
    for (const Fix& f : fixes) {
        CreateDirectoryA((w + "kitfix").c_str(), nullptr);
        WriteText(f.path, f.text);
    }
    {
        Uninstaller u(uninstaller);
        u.Tick("PKB, " + b);
        std::optional<MessageBoxInfo> box = u.RunOK("No");
        ASSERT_TRUE(box);
        EXPECT_EQ(box->caption, "Remove Driver Files");
        EXPECT_EQ(box->text, kQuestion);
        EXPECT_EQ(u.Rows().size(), 0u);
        EXPECT_TRUE(u.Control("btnOK").enabled) << "OK stays usable with an empty list";
        for (const Fix& f : fixes) EXPECT_TRUE(Exists(f.path)) << "No sweeps nothing: " << f.path;

        // With nothing listed, OK runs over no row and asks again.
        box = u.RunOK("Yes");
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text, kQuestion);
        for (const Fix& f : fixes) EXPECT_EQ(Exists(f.path), !f.swept) << f.path;
    }
    EXPECT_FALSE(Exists(b));
    EXPECT_FALSE(Exists(MenuFolder("PKB")));
    EXPECT_FALSE(Exists(SysDir() + "ORVSHARE.DLL"));
    EXPECT_TRUE(Exists(SysDir() + "MSVBVM60.DLL")) << "the runtime is never removed";
    EXPECT_EQ(Join(RegValues(kPackagesKey)), "");
    EXPECT_FALSE(RegValue(kEntryKey, "DisplayName")) << "gone from the list of installed programs";
    EXPECT_FALSE(RegValue(kEntryKey, "UninstallString"));
}

// The uninstaller under other names: the vendor word keeps its case, and
// without one nothing is found and no uninstall entry is touched.
TEST_F(DropsweepTest, VendorWordComesFromTheProgramsOwnFileName) {
    Install(m_temp, "PKN", "C:\\KitN\\", {{0, "N.exe", "n"}});
    const packer::Bytes& exe = DropsweepBytes();
    const std::string lower = m_temp.Write("orvexdropsweep.EXE", exe);
    const std::string bare = m_temp.Write("Dropsweep.exe", exe);
    {
        Uninstaller u(lower, "orvex Uninstaller");
        EXPECT_EQ(Join(u.Rows()), "[[ ] PKN, C:\\KitN\\]") << "registry names ignore case";
    }
    {
        Uninstaller u(bare, " Uninstaller");
        EXPECT_EQ(u.Rows().size(), 0u);
        EXPECT_FALSE(u.Control("btnOK").enabled);
        const std::string note = u.Control("lblNote").caption;
        EXPECT_NE(note.find("deleted permanently"), std::string::npos) << note;
    }
    EXPECT_TRUE(RegValue(kEntryKey, "DisplayName")) << "a renamed uninstaller leaves the entries alone";
    {
        Uninstaller u(lower, "orvex Uninstaller");
        // The space bar on the selected row ticks it too.
        const HWND list = reinterpret_cast<HWND>(u.Control("CardList").hwnd);
        PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 4));
        PostMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(60, 4));
        WaitUntil([&] { return u.Rows().at(0).starts_with("[ ]"); }, Ms(3000), "a click on the text ticks nothing");
        PressKey(list, VK_SPACE);
        WaitUntil([&] { return u.Rows().at(0).starts_with("[x]"); }, Ms(5000), "space bar tick");
        ASSERT_TRUE(u.RunOK("No"));
    }
    EXPECT_FALSE(Exists("C:\\KitN\\"));
    EXPECT_FALSE(RegValue(kEntryKey, "DisplayName"));
}

// What must survive a removal: a read-only file and its folder, a file open
// in another process, everything of a package whose log is missing, and all
// of a run stopped by a log that cannot be opened.
TEST_F(DropsweepTest, SurvivorsStayAndALockedLogStopsTheRunWithItsError) {
    Install(m_temp, "PKR", "C:\\KitR\\", {{0, "R.exe", "r"}, {0, "ro\\ro.txt", "r"}, {0, "held.txt", "h"}});
    Install(m_temp, "PKM", "C:\\KitM\\", {{0, "M.exe", "m"}});
    Install(m_temp, "PKL", "C:\\KitL\\", {{0, "L.exe", "l"}});
    SetFileAttributesA("C:\\KitR\\ro\\ro.txt", FILE_ATTRIBUTE_READONLY);
    HANDLE held = CreateFileA("C:\\KitR\\held.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(DeleteFileA("C:\\KitM\\FileLog.ini"));
    HANDLE locked = CreateFileA("C:\\KitL\\FileLog.ini", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    {
        Uninstaller u(Uninstaller::FromEntry());
        u.Tick("PKR, C:\\KitR\\");
        u.Tick("PKM, C:\\KitM\\");
        u.Tick("PKL, C:\\KitL\\");
        Click(Inspect(u.Form()), "btnOK");
        MessageBoxInfo box = FindMessageBox(u.Proc(), kRunWait);
        EXPECT_NE(box.text.find("Cannot open file C:\\KitL\\FileLog.ini"), std::string::npos) << box.text;
        AnswerMessageBox(box, IDOK);
        WaitForControl(u.Form(), "btnOK", [](const ControlInfo& c) { return c.enabled; }, kRunWait, "enabled again");
        const std::vector<ControlInfo> c = Inspect(u.Form());
        EXPECT_TRUE(Find(c, "CardList").enabled);
        EXPECT_TRUE(Find(c, "btnCancel").enabled);
        EXPECT_FALSE(Find(c, "ProgressBar").visible);
    }
    CloseHandle(held);
    CloseHandle(locked);
    EXPECT_TRUE(Exists("C:\\KitR\\ro\\ro.txt"));
    EXPECT_TRUE(Exists("C:\\KitR\\held.txt"));
    EXPECT_FALSE(Exists("C:\\KitR\\R.exe"));
    EXPECT_TRUE(Exists("C:\\KitM\\M.exe")) << "no log, no files removed";
    EXPECT_FALSE(Exists(MenuFolder("PKR")));
    EXPECT_TRUE(Exists(MenuFolder("PKM"))) << "no log, no START";
    EXPECT_TRUE(Exists("C:\\KitL\\L.exe")) << "the stopped row is untouched";
    EXPECT_TRUE(Exists(MenuFolder("PKL")));
    const std::string values = Join(RegValues(kPackagesKey));
    EXPECT_EQ(values.find("PKR,"), std::string::npos) << values;
    EXPECT_EQ(values.find("PKM,"), std::string::npos) << values;
    EXPECT_NE(values.find("PKL,C:\\KitL\\"), std::string::npos) << values;
    SetFileAttributesA("C:\\KitR\\ro\\ro.txt", FILE_ATTRIBUTE_NORMAL);
}

// A package installed at a drive root: its files, the folders they lay in,
// its log, its value and its Start-menu folder go as anywhere else; the root
// and everything else at it stay, a user's empty folder beside the package's
// among it.
TEST_F(DropsweepTest, APackageAtADriveRootIsRemovedLeavingTheRestOfTheRoot) {
    const std::string root = "C:\\";
    ASSERT_TRUE(CreateDirectoryA("C:\\MyEmpty", nullptr));
    Install(m_temp, "PKROOT", root, {{0, "RootA.exe", "a"}, {0, "rootsub\\b.txt", "b"}, {2, "ROOTK.DLL", "k"}});
    ASSERT_TRUE(Exists("C:\\RootA.exe"));
    ASSERT_TRUE(Exists("C:\\FileLog.ini"));
    ASSERT_TRUE(Exists(MenuFolder("PKROOT")));
    ASSERT_EQ(RegValues(kPackagesKey).size(), 1u);
    ASSERT_TRUE(RegValues(kPackagesKey)[0].ends_with("=PKROOT,C:\\")) << RegValues(kPackagesKey)[0];
    {
        Uninstaller u(Uninstaller::FromEntry());
        u.Tick("PKROOT, " + root);
        ASSERT_TRUE(u.RunOK("No"));
        EXPECT_EQ(u.Rows().size(), 0u);
    }
    EXPECT_FALSE(Exists("C:\\RootA.exe"));
    EXPECT_FALSE(Exists("C:\\rootsub\\b.txt"));
    EXPECT_FALSE(Exists("C:\\rootsub")) << "the package's own folder, emptied";
    EXPECT_FALSE(Exists(SysDir() + "ROOTK.DLL"));
    EXPECT_FALSE(Exists("C:\\FileLog.ini"));
    EXPECT_FALSE(Exists(MenuFolder("PKROOT")));
    EXPECT_EQ(Join(RegValues(kPackagesKey)), "");
    EXPECT_TRUE(Exists("C:\\MyEmpty")) << "the user's empty folder beside the files";
    EXPECT_TRUE(Exists(WinDir() + "system32"));
}

// The guards: a root row with no log takes nothing, a relative folder is
// never walked, an edited START is not followed, and nothing behind a link
// in the Start-menu folder goes; a value that is not a string is reported
// and the window still opens.
TEST_F(DropsweepTest, GuardedFoldersAndLinksSurviveAndABadValueIsReported) {
    Install(m_temp, "PKE", "C:\\KitE\\", {{0, "E.exe", "e"}});
    Install(m_temp, "PKK", "C:\\KitK\\", {{0, "K.exe", "k"}});
    // START of PKE edited to point at a folder of the user's.
    WriteText("C:\\Mine\\keep.txt", "mine");
    {
        const std::string log = "C:\\KitE\\FileLog.ini";
        std::string text;
        HANDLE h = CreateFileA(log.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        char buf[8192];
        DWORD got = 0;
        ReadFile(h, buf, sizeof buf, &got, nullptr);
        CloseHandle(h);
        text.assign(buf, got);
        const size_t at = text.find(MenuFolder("PKE"));
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, MenuFolder("PKE").size(), "C:\\Mine\\");
        WriteText(log, text);
    }
    // A link in PKK's Start-menu folder to files elsewhere.
    WriteText("C:\\Elsewhere\\precious.txt", "p");
    {
        // Wine shows a Unix symlink as a folder that is a reparse point.
        using Fn = char*(CDECL*)(LPCWSTR);
        auto unix = reinterpret_cast<Fn>(GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name"));
        ASSERT_TRUE(unix);
        auto U = [&](const std::string& p) {
            std::wstring w(p.begin(), p.end());
            char* u = unix(w.c_str());
            std::string s = u ? u : "";
            if (u) HeapFree(GetProcessHeap(), 0, u);
            return s;
        };
        const std::string link = MenuFolder("PKK") + "Elsewhere";
        // Wine splits a Unix program's command line at every blank, and the
        // Start menu's path has blanks: the link is made from inside the folder.
        std::string cmd = "/bin/ln -s " + U("C:\\Elsewhere") + " Elsewhere";
        ASSERT_EQ(cmd.find(' ', 12), cmd.rfind(' ')) << "no blanks in the target: " << cmd;
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        ASSERT_TRUE(CreateProcessA("Z:\\bin\\ln", cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   MenuFolder("PKK").c_str(), &si, &pi));
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        WaitUntil([&] { return Exists(link + "\\precious.txt"); }, Ms(5000), "the link");
    }
    SetRegString(kPackagesKey, "zz root", "PKX,C:\\");
    SetRegString(kPackagesKey, "zz relative", "PKY,KitE\\");
    {
        Uninstaller u(Uninstaller::FromEntry());
        for (const std::string& r : u.Rows()) u.Tick(r.substr(4));
        ASSERT_TRUE(u.RunOK("No"));
        EXPECT_EQ(u.Rows().size(), 0u);
    }
    EXPECT_TRUE(Exists("C:\\Mine\\keep.txt")) << "an edited START is not followed";
    EXPECT_TRUE(Exists("C:\\Elsewhere\\precious.txt")) << "nothing behind a link goes";
    EXPECT_FALSE(Exists("C:\\KitE\\")) << "the relative row did not stop PKE";
    EXPECT_FALSE(Exists("C:\\KitK\\"));
    EXPECT_TRUE(Exists(WinDir() + "ORVEXDropsweep.exe")) << "the root row walked nothing";
    EXPECT_EQ(Join(RegValues(kPackagesKey)), "");

    // A value that is not a string: the error, then the window with the rows before it.
    SetRegString(kPackagesKey, "a", "PKS,C:\\KitS\\");
    {
        HKEY k;
        ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kPackagesKey.c_str(), 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
        const DWORD v = 7;
        RegSetValueExA(k, "b", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
        RegCloseKey(k);
    }
    // The last run tidied the uninstall entry: start the program where it lies.
    Process p = LaunchKit(WinDir() + "ORVEXDropsweep.exe");
    MessageBoxInfo box = FindMessageBox(p, kStartWait);
    EXPECT_NE(box.text.find("Invalid data type for 'b'"), std::string::npos) << box.text;
    AnswerMessageBox(box, IDOK);
    HWND form = WaitForWindow(p, kVendor + " Uninstaller", kStartWait);
    const std::vector<ControlInfo> c = Inspect(form);
    EXPECT_EQ(Find(c, "CardList").extra, "[ ] PKS, C:\\KitS\\");
    EXPECT_FALSE(Find(c, "btnOK").enabled);
    CloseForm(form);
    EXPECT_NO_THROW((void)p.RequireExit(kExitWait));
}

}  // namespace
