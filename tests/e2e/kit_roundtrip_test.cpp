// The shipped kit end to end under Wine: the real install.exe with the kit's
// own package installs into a fresh folder, Setup.exe is started from its
// Start-menu link as a person would, and the uninstaller from the uninstall
// entry removes everything again, Setup.exe and its link included.
#include "E2e.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>

using namespace autodrive;
using namespace e2e;

namespace {

// Bounds the steps that do real work, namely the install run, the wait for the driver question and
// the emptying of the list; window start and process exit have their own limits.
const Ms kRunWait(60000);
// Relative to HKEY_LOCAL_MACHINE, which RegString opens; it has to match the entry the installer
// registers, or the uninstall step finds no command.
const std::string kEntryKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ORVEXDataAcquisition";

// The Start-menu Programs folder shared by all users. FALSE asks Windows not to create it, so a
// missing folder ends in the exception.
std::string CommonPrograms() {
    char path[MAX_PATH + 1] = {};
    if (!SHGetSpecialFolderPathA(nullptr, path, CSIDL_COMMON_PROGRAMS, FALSE)) throw DriveError("no Programs folder");
    return path;
}

// Gives nullopt alike for a missing key, a missing value, a type other than REG_SZ, or data longer
// than 1023 bytes.
std::optional<std::string> RegString(const std::string& key, const char* name) {
    char data[1024] = {};
    // One byte is held back because registry strings may be stored without a terminator; the
    // zeroed last byte then still ends the text.
    DWORD size = sizeof data - 1, type = 0;
    HKEY k = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return std::nullopt;
    const LONG rc = RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(k);
    if (rc != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
    return std::string(data);
}

// The target and working folder of a .lnk, through the shell link object.
struct LinkInfo {
    std::string target, folder;
};
// Failures are not reported separately: a field that could not be read stays empty, and the
// caller's comparison of the target exposes it.
LinkInfo ReadLink(const std::string& linkFile) {
    LinkInfo info;
    // Only a successful CoInitialize may be paired with CoUninitialize, hence the early return.
    // Both interfaces are released before COM is shut down.
    if (FAILED(CoInitialize(nullptr))) return info;
    IShellLinkA* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            WCHAR wide[MAX_PATH] = {};
            MultiByteToWideChar(CP_ACP, 0, linkFile.c_str(), -1, wide, MAX_PATH);
            char text[MAX_PATH + 1] = {};
            if (SUCCEEDED(file->Load(wide, STGM_READ))) {
                if (SUCCEEDED(link->GetPath(text, sizeof text, nullptr, SLGP_RAWPATH))) info.target = text;
                // Emptied so that the target path cannot be taken for the working folder.
                text[0] = 0;
                if (SUCCEEDED(link->GetWorkingDirectory(text, sizeof text))) info.folder = text;
            }
            file->Release();
        }
        link->Release();
    }
    CoUninitialize();
    return info;
}

}  // namespace

TEST(KitRoundTrip, InstallRunSetupFromItsLinkAndUninstall) {
    const std::string target = "C:\\KitTrip\\";
    // Leftovers of an earlier run would let the check for Setup.exe pass without a real install.
    RemoveFolder(target);
    {
        Process install = LaunchKit(ProgramArgument(0, "install.exe"), {target});
        HWND main = WaitForWindow(install, "BRDPK8 Installer", kStartWait);
        Click(Inspect(main), "InstallButton");
        (void)WaitForControl(main, "OKButton", [](const ControlInfo& c) { return c.visible; }, kRunWait,
                             "shown after the run");
        // Read only once OKButton is visible, since the caption tells the outcome of the finished
        // run.
        const std::string head = Find(Inspect(main), "HeadLabel").caption;
        ASSERT_TRUE(head.starts_with("Installation complete!")) << head;
        Click(Inspect(main), "OKButton");
        (void)install.RequireExit(kExitWait);
    }
    ASSERT_TRUE(PathExists(target + "Setup.exe"));
    const std::string menu = CommonPrograms() + "\\ORVEX BRDPK8\\";
    const std::string link = menu + "Setup.lnk";
    ASSERT_TRUE(PathExists(link)) << "no link " << link;

    // Started from its link, the assistant comes up and ends by its menu.
    {
        const LinkInfo info = ReadLink(link);
        // A mismatch is recorded but does not stop the test; the launch below uses whatever path
        // and folder the link holds.
        EXPECT_EQ(info.target, target + "Setup.exe");
        Process setup = LaunchKit(info.target, {}, info.folder);
        HWND main = WaitForWindow(setup, "Setup", kStartWait);
        (void)WaitForWindow(setup, "BX-UART-4L Cards installed", kStartWait);
        CloseForm(main);
        EXPECT_EQ(setup.RequireExit(kExitWait), 0u);
    }

    // Removed again from the uninstall entry.
    {
        const std::optional<std::string> uninstaller = RegString(kEntryKey, "UninstallString");
        ASSERT_TRUE(uninstaller);
        Process drop = LaunchKit(*uninstaller);
        HWND form = WaitForWindow(drop, "ORVEX Uninstaller", kStartWait);
        const HWND list = reinterpret_cast<HWND>(Find(Inspect(form), "CardList").hwnd);
        // Half an item's height aims the click at the middle of the first row: a height of 16
        // gives y = 8.
        const int h = int(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
        // Posted, not sent, so the test does not block in the list's click handling; the wait
        // below confirms the tick before btnOK is pressed.
        PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6, h / 2));
        PostMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(6, h / 2));
        (void)WaitForControl(form, "CardList", [](const ControlInfo& c) { return c.extra.starts_with("[x]"); },
                             Ms(5000), "the package ticked");
        Click(Inspect(form), "btnOK");
        // The last package gone: the driver question; the answer keeps the drivers.
        AnswerMessageBox(FindMessageBox(drop, kRunWait), "No");
        (void)WaitForControl(form, "CardList", [](const ControlInfo& c) { return c.extra.empty(); }, kRunWait,
                             "the list emptied");
        CloseForm(form);
        (void)drop.WaitForExit(kExitWait);
    }
    // Checked after the wait for the uninstaller's exit, and with EXPECT so that one leftover does
    // not hide the others.
    EXPECT_FALSE(PathExists(target + "Setup.exe"));
    EXPECT_FALSE(PathExists(target));
    EXPECT_FALSE(PathExists(link));
    EXPECT_FALSE(PathExists(menu));
}
