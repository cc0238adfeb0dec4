// The installer window: start-up checks, header reading and the ready window.
#include "MainUnit.h"

#include <new>

#include "Package.h"
#include "rtl/SysUtils.h"

// The package tag: one contiguous, writable 12-byte run in the image, which
// the packer finds by its two marker words and patches in the middle. It is
// read through a volatile pointer so the compiler cannot fold the check for
// "XXXX" against its initial value, and kept even though nothing else names it.
extern "C" {
__attribute__((used, aligned(4))) volatile char InstallPackageTag[12] = {'z', 'x', 'c', 'v', 'X', 'X',
                                                                         'X', 'X', 'v', 'b', 'n', 'm'};
}

std::string PackageTag;
std::unique_ptr<TMemoryStream> PackageStream;
std::string VendorName;
std::string PackageName;
int32_t FileCount = 0;
std::string MenuFolder;
bool IsNT = false;
std::string WinDir;
std::string SysDir;
std::string DrvDir;

TMainForm* MainForm = nullptr;

bool IsWindowsNT() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;  // 148 bytes
    if (!GetVersionExA(&info)) return false;
    return info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

const TPublished* TMainForm::Published() const noexcept {
    static const TPublished p = TPublished()
                                    .Field("HeadLabel", &TMainForm::HeadLabel)
                                    .Field("PathPanel", &TMainForm::PathPanel)
                                    .Field("ChDestButton", &TMainForm::ChDestButton)
                                    .Field("GoPanel", &TMainForm::GoPanel)
                                    .Field("InstallButton", &TMainForm::InstallButton)
                                    .Field("OKButton", &TMainForm::OKButton)
                                    .Method("FormCreate", &TMainForm::FormCreate)
                                    .Method("OKButtonClick", &TMainForm::OKButtonClick)
                                    .Method("ChDestButtonClick", &TMainForm::ChDestButtonClick)
                                    .Method("InstallButtonClick", &TMainForm::InstallButtonClick);
    return &p;
}

void TMainForm::LoadFailed(const std::string& caption, const std::string& text) {
    Application->MessageBox(text, caption, MB_OK | MB_ICONEXCLAMATION);
    Application->Terminate();
}

void TMainForm::FormCreate(TObject*) {
    std::unique_ptr<TFileStream> exe;
    try {
        // 1. The tag's middle bytes: the package's offset, or "XXXX".
        char middle[4];
        for (int i = 0; i < 4; ++i) middle[i] = InstallPackageTag[4 + i];
        PackageTag.assign(middle, 4);
        if (auto e = CheckTag(PackageTag)) return LoadFailed(LoadErrorText(*e).caption, LoadErrorText(*e).text);
        // 2. The offset must leave room for the program image and stay sane.
        int32_t off = TagOffset(PackageTag);
        if (auto e = CheckOffset(off)) return LoadFailed(LoadErrorText(*e).caption, LoadErrorText(*e).text);
        // 3. Our own file, shared with every other reader and writer.
        exe = std::make_unique<TFileStream>(ParamStr(0), fmOpenRead | fmShareDenyNone);
        int64_t size = exe->Size();
        if (auto e = CheckFileSize(size, off)) {
            exe.reset();
            return LoadFailed(LoadErrorText(*e).caption, LoadErrorText(*e).text);
        }
        // 4. The package's length.
        exe->SetPosition(off);
        int32_t len = ReadPackageInt(*exe);
        if (auto e = CheckLength(len)) {
            exe.reset();
            return LoadFailed(LoadErrorText(*e).caption, LoadErrorText(*e).text);
        }
        // 5. The whole package must be in the file.
        if (auto e = CheckPackageSize(size, off, len)) {
            exe.reset();
            return LoadFailed(LoadErrorText(*e).caption, LoadErrorText(*e).text);
        }
        // 6. The body into memory; the file is not needed after this.
        PackageStream = std::make_unique<TMemoryStream>();
        PackageStream->SetSize(int64_t(len) - 4);
        exe->ReadBuffer(PackageStream->Memory(), len - 4);
        exe.reset();
        PackageStream->SetPosition(0);
        // 7. The header; the stream stays on the first file record.
        PackageHeader header = ReadPackageHeader(*PackageStream);
        VendorName = header.vendor;
        PackageName = header.packageName;
        FileCount = header.fileCount;
        // 8 - 10. Names, caption and headline.
        MenuFolder = VendorName + " " + PackageName;
        SetCaption(PackageName + " Installer");
        Application->SetTitle(PackageName + " Installer");
        HeadLabel->SetCaption("This program will install the " + PackageName + " package\r\nto this directory:");
        // 11. The target: the first argument as given, or the Windows drive.
        if (ParamCount() >= 1) {
            PathPanel->SetCaption(ParamStr(1));
        } else {
            char windows[MAX_PATH + 1] = {};
            GetWindowsDirectoryA(windows, sizeof windows);
            PathPanel->SetCaption(std::string(1, windows[0]) + ":\\" + PackageName);
        }
        // 12. Height fixed at what the three rows need; the width stays free.
        SetClientHeight(HeadLabel->Height() + PathPanel->Height() + 8 + GoPanel->Height());
        Constraints().MinHeight = Height();
        ConstraintsChanged();
        Constraints().MaxHeight = Height();
        ConstraintsChanged();
        // 13 - 15. Platform and folders.
        IsNT = IsWindowsNT();
        WinDir = IncludeTrailingBackslash(GetWindowsDir());
        SysDir = IncludeTrailingBackslash(GetSystemDir());
        DrvDir = IsNT ? SysDir + "Drivers\\" : SysDir;
    } catch (const std::bad_alloc&) {
        exe.reset();
        LoadFailed(LoadErrorText(TLoadError::Exception).caption, FormatLoadException("EOutOfMemory", "Out of memory"));
    } catch (const Exception& e) {
        exe.reset();
        LoadFailed(LoadErrorText(TLoadError::Exception).caption, FormatLoadException(e.ClassName(), e.Message()));
    }
}

void TMainForm::OKButtonClick(TObject*) { Close(); }

void TMainForm::ChDestButtonClick(TObject*) {
    // The destination dialog comes with the next step of the installer.
}

void TMainForm::InstallButtonClick(TObject*) {
    // The installation run comes with the next step of the installer.
}

int InstallMain() {
    TApplication app(nullptr);
    RegisterStandardClasses();
    try {
        Application->Initialize();
        Application->CreateForm(MainForm);
        Application->Run();
    } catch (...) {
        Application->HandleException(nullptr);
        return 1;
    }
    return 0;
}
