// The installer window: start-up checks, header reading and the ready window.
#include "MainUnit.h"

#include <new>
#include <vector>

#include "ChangeDestFormu.h"
#include "InstallRules.h"
#include "InstallRun.h"
#include "Links.h"
#include "Package.h"
#include "TintProgresses.h"
#include "rtl/IniFile.h"
#include "rtl/Registry.h"
#include "rtl/SysUtils.h"
#include "ui/FileCtrl.h"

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
    } catch (const std::exception& e) {
        // Any other failure of the start-up ends it the same way: a half-read
        // package must never reach the ready window.
        exe.reset();
        LoadFailed(LoadErrorText(TLoadError::Exception).caption, FormatLoadException("Exception", e.what()));
    }
}

void TMainForm::OKButtonClick(TObject*) { Close(); }

void TMainForm::InstallButtonClick(TObject*) {
    // 1 - 2. One run per start: the button goes for good.
    if (!InstallButton->Enabled()) return;
    InstallButton->SetEnabled(false);
    PathPanel->Hide();
    InstallButton->Hide();
    HeadLabel->SetCaption("Installing " + PackageName + " package...");
    HeadLabel->Repaint();

    // 3. Everything the run makes is released in step 18, whichever way it ends.
    std::vector<std::string> failedFiles;
    std::unique_ptr<TTintProgress> bar;
    try {
        bar = std::make_unique<TTintProgress>(this);
        // 4. The bar fills the button row; its background follows the black panel.
        bar->SetParent(GoPanel);
        bar->SetAlign(alClient);
        bar->SetTint(clBlue);
        bar->SetMax(FileCount);
        GoPanel->SetColor(clBlack);
        GoPanel->Repaint();

        // 5. The full target folder: the records must never name a relative one.
        const std::string target = FullTargetFolder(PathPanel->Caption());
        if (!ForceDirectories(target)) throw EFCreateError("Failed to create target directory.");

        // 6. The folder's log, with what other installations left in it.
        TMemIniFile log(target + "FileLog.ini");
        const std::string section = FileLogSection(VendorName, PackageName);
        const TDestFolders folders{IsNT, target, WinDir, SysDir, DrvDir};

        // 7. The records, in package order.
        if (!PackageStream) throw PackageError("The package is not loaded.");
        std::string madeFolder;
        for (int32_t i = 1; i <= FileCount; ++i) {
            TMemoryStream& body = *PackageStream;
            const std::string_view fullName = ReadPackageView(body);
            const std::string_view data = ReadPackageView(body);
            if (fullName.empty())
                PackageCorrupt("File record " + std::to_string(i) + " has an empty name. The package is probably corrupt.");
            const auto mode = static_cast<uint8_t>(fullName[0]);
            const std::string_view name = fullName.substr(1);
            const std::optional<std::string> dest = RecordDestination(mode, name, folders);
            if (dest && mode == lmTarget) {
                // Records of one folder come together: its existence is
                // asked once, not once per file.
                const std::string folder = ExtractFilePath(*dest);
                if (!SameText(folder, madeFolder)) {
                    if (!ForceDirectories(folder))
                        throw EFCreateError("Failed to create directory \"" + folder + "\".");
                    madeFolder = folder;
                }
            }
            const std::string source = ReadPackageString(body);
            const int32_t stamp = ReadPackageInt(body);
            if (dest) {
                // Refused before the file is written, so a corrupt record leaves nothing behind.
                if (!IsStorableIniKey(source))
                    PackageCorrupt("File record " + std::to_string(i) + " has the source path \"" + source +
                                   "\", which the install log cannot hold.");
                try {
                    SaveDataToFile(data, *dest);
                } catch (const Exception&) {
                    // The bare name in the current folder, so the file is not lost;
                    // whether that works too is not judged.
                    try {
                        SaveDataToFile(data, ExtractFileName(*dest));
                    } catch (const Exception&) {
                    }
                    failedFiles.push_back(*dest);
                }
                log.WriteString(section, source, FileLogValue(*dest, stamp));
            }
            bar->SetPosition(i);
            bar->PaintIfChanged();
        }

        // 8 - 9. The links of the target folder's top level.
        HeadLabel->SetCaption("All files copied,\r\ncreating Start menu links...");
        HeadLabel->Repaint();
        AddTargetFolderLinks(target);

        // 10 - 11. The menu folder into the log, then the log saved once.
        log.WriteString("START", section, StartMenuRecord(GetProgramsFolder(), VendorName + " " + PackageName));
        log.UpdateFile();

        // 12. The installation's value; no key, no value and no message.
        {
            TRegistry reg;
            reg.SetRootKey(HKEY_LOCAL_MACHINE);
            if (reg.OpenKey(InstalledPackagesKey(VendorName), true))
                reg.WriteString(InstallationValueName(LocalTimeNow(), UserRegionalFormats()),
                                PackageName + "," + target);
        }

        // 13. The Add/Remove Programs entry, or a link to the uninstaller instead.
        const std::string uninstaller = WinDir + UninstallerFileName(VendorName);
        {
            TRegistry reg;
            reg.SetRootKey(HKEY_LOCAL_MACHINE);
            if (reg.OpenKey(UninstallKey(VendorName), true)) {
                try {
                    reg.WriteString("DisplayName", VendorName + " Software");
                    reg.WriteString("UninstallString", uninstaller);
                } catch (const ERegistryException&) {
                    // The entry is a convenience; the installation stands without it.
                }
            } else {
                AddStartMenuLink(uninstaller, "Uninstall " + VendorName + " Software");
            }
        }

        // 14 - 16. The report, with the files that went to the current folder.
        std::string report = "Installation complete!\r\nSamples and docs are linked from the Start menu.";
        if (!failedFiles.empty()) {
            report += "\r\nThese files failed to copy, and were placed in " + GetCurrentDir() + ":";
            for (const std::string& f : failedFiles) report += "\r\n" + f;
            Constraints().MaxHeight = 0;
            ConstraintsChanged();
        }
        HeadLabel->SetCaption(report);
    } catch (const Exception& e) {
        // 17.
        HeadLabel->SetCaption(std::string("An unexpected error occurred. Details are as follows:\r\n") + e.ClassName() +
                              ": " + e.Message());
    } catch (const std::bad_alloc&) {
        HeadLabel->SetCaption(std::string("An unexpected error occurred. Details are as follows:\r\n") +
                              "EOutOfMemory: " + std::string(rtlmsg::OutOfMemory));
    } catch (const std::exception& e) {
        HeadLabel->SetCaption(std::string("An unexpected error occurred. Details are as follows:\r\n") +
                              "Exception: " + e.what());
    }

    // 18. Done: the headline takes the window, only "OK" is left.
    HeadLabel->SetAlign(alClient);
    HeadLabel->SetLayout(tlTop);
    bar.reset();
    failedFiles.clear();
    GoPanel->SetParentColor(true);
    OKButton->Show();
    PackageStream.reset();
}

int InstallMain() {
    TApplication app(nullptr);
    // Only the classes the installer's forms name: registering every control
    // would link all of them into the program.
    RegisterClass<TLabel>("TLabel");
    RegisterClass<TPanel>("TPanel");
    RegisterClass<TButton>("TButton");
    RegisterClass<TEdit>("TEdit");
    RegisterFileCtrlClasses();
    try {
        Application->Initialize();
        Application->CreateForm(MainForm);
        Application->CreateForm(ChangeDestForm);
        Application->Run();
    } catch (...) {
        Application->HandleException(nullptr);
        return 1;
    }
    return 0;
}
