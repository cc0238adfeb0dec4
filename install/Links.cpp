// The Start-menu links: folder lookup through the shell, the listing of the
// target folder, and IShellLinkA/IPersistFile to write each .lnk.
#include "Links.h"

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include "InstallRules.h"
#include "rtl/Handles.h"
#include "ui/Forms.h"
#include "rtl/SysUtils.h"

namespace {

// The three identifiers the links need, spelled out here: libuuid would
// bring every GUID of the platform into the image with them.
constexpr GUID kClsidShellLink = {0x00021401, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID kIidShellLinkA = {0x000214EE, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID kIidPersistFile = {0x0000010B, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// A result the system has no text for is shown as eight hex digits, such as "OLE error 80004005".
[[noreturn]] void RaiseOle(HRESULT hr, const char* what) {
    std::string text = SysErrorMessage(static_cast<unsigned long>(hr));
    if (text.empty()) text = "OLE error " + IntToHex(static_cast<uint32_t>(hr), 8);
    throw EOleSysError(std::string(what) + ": " + text);
}

void Check(HRESULT hr, const char* what) {
    if (FAILED(hr)) RaiseOle(hr, what);
}

// Balances a successful CoInitialize (S_FALSE included) on this thread.
class ComScope {
public:
    // When this throws, the destructor does not run, so a failed CoInitialize is not matched by a
    // CoUninitialize.
    ComScope() {
        const HRESULT hr = CoInitialize(nullptr);
        Check(hr, "CoInitialize");
    }
    ~ComScope() { CoUninitialize(); }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
};

// Puts MenuFolder back whichever way the sub-menu's links end.
class MenuFolderScope {
public:
    // The old value is copied before the append: "Vendor Kit" with sub-menu "Samples" becomes
    // "Vendor Kit\Samples" until the scope ends.
    MenuFolderScope(std::string& menuFolder, const std::string& subMenu) : m_folder(menuFolder), m_saved(menuFolder) {
        m_folder += "\\" + subMenu;
    }
    ~MenuFolderScope() { m_folder = m_saved; }
    MenuFolderScope(const MenuFolderScope&) = delete;
    MenuFolderScope& operator=(const MenuFolderScope&) = delete;

private:
    std::string& m_folder;
    std::string m_saved;
};

}  // namespace

std::string GetProgramsFolder(bool isNT) {
    const int csidl = isNT ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS;
    HWND owner = Application ? Application->Handle() : nullptr;
    LPITEMIDLIST list = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(owner, csidl, &list)) || !list) return {};
    char path[MAX_PATH + 1] = {};
    const BOOL ok = SHGetPathFromIDListA(list, path);
    // Freed before the conversion's result is looked at, so a failed conversion does not leak the
    // list.
    CoTaskMemFree(list);
    return ok ? std::string(path) : std::string();
}

void CreateShellLink(const std::string& target, const std::string& linkFile) {
    // Declared first so that it is destroyed last: both interface pointers must be released before
    // CoUninitialize runs.
    ComScope com;
    TComPtr<IShellLinkA> link;
    Check(CoCreateInstance(kClsidShellLink, nullptr, CLSCTX_INPROC_SERVER, kIidShellLinkA, link.OutVoid()),
          "Creating the shell link object");
    TComPtr<IPersistFile> file;
    Check(link->QueryInterface(kIidPersistFile, file.OutVoid()), "IPersistFile");
    Check(link->SetDescription(""), "SetDescription");
    // S_FALSE (a target that does not exist yet) is success.
    Check(link->SetPath(target.c_str()), "SetPath");
    Check(link->SetWorkingDirectory(ExtractFilePath(target).c_str()), "SetWorkingDirectory");
    // IPersistFile takes a wide path. The -1 converts the terminating zero as well, and a name
    // that does not fit in MAX_PATH characters with it yields 0 and raises instead of being cut.
    WCHAR wide[MAX_PATH] = {};
    if (MultiByteToWideChar(CP_ACP, 0, linkFile.c_str(), -1, wide, MAX_PATH) == 0)
        RaiseOle(HRESULT_FROM_WIN32(GetLastError()), ("The link name \"" + linkFile + "\"").c_str());
    Check(file->Save(wide, TRUE), ("Saving \"" + linkFile + "\"").c_str());
}

void AddStartMenuLink(const TInstallState& state, const std::string& target, const std::string& linkName) {
    const std::string& programs = state.ProgramsFolder;
    const std::string name = ReplaceChar(linkName, '/', '-');
    std::string folder = IncludeTrailingBackslash(IncludeTrailingBackslash(programs) + state.MenuFolder);
    if (!DirectoryExists(folder) && !ForceDirectories(folder)) {
        // MenuFolder, sub-menu included, plays no part here, so links from different sample
        // folders land side by side and one with the same name replaces the earlier.
        folder = programs + "\\DataAq\\";
        // When even this fails, saving the link reports it.
        if (!DirectoryExists(folder)) (void)ForceDirectories(folder);
    }
    CreateShellLink(target, folder + name + ".lnk");
}

void AddSampleFolderLinks(TInstallState& state, const std::string& dir, const std::string& subMenu) {
    // AddStartMenuLink reads state.MenuFolder, so extending it is what sends the links below into
    // the sub-menu; the early return restores it too.
    MenuFolderScope scope(state.MenuFolder, subMenu);
    WIN32_FIND_DATAA found{};
    TFindHandle list(FindFirstFileA((dir + "*.*").c_str(), &found));
    if (!list) return;
    do {
        const std::string name = found.cFileName;
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | 0x8 /* volume label */))
            continue;
        // Drops "." and ".." along with any other dot name; continue in a do-while still runs
        // FindNextFileA, so the listing moves on.
        if (name.empty() || name[0] == '.') continue;
        // A folder in here gets one link and is not entered; a file keeps its extension, so demo.c
        // is saved as demo.c.lnk.
        AddStartMenuLink(state, dir + name, name);
    } while (FindNextFileA(list.Get(), &found));
}

// A sample folder is spread out into links to its entries, another folder gets one link to itself,
// and a file gets a link only when LinkNameFor supplies a name. Unlike the sample listing, hidden
// and system entries are not skipped.
void AddTargetFolderLinks(TInstallState& state, const std::string& target) {
    WIN32_FIND_DATAA found{};
    TFindHandle list(FindFirstFileA((target + "*.*").c_str(), &found));
    if (!list) return;
    do {
        const std::string name = found.cFileName;
        if (name.empty() || name[0] == '.') continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (const auto subMenu = SampleSubMenu(name))
                AddSampleFolderLinks(state, target + name + "\\", *subMenu);
            else
                AddStartMenuLink(state, target + name, name);
        } else if (const auto linkName = LinkNameFor(name, state.VendorName)) {
            AddStartMenuLink(state, target + name, *linkName);
        }
    } while (FindNextFileA(list.Get(), &found));
}
