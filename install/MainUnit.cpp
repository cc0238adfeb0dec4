// The installer window: start-up checks, header reading and the ready window.
#include "MainUnit.h"

#include <new>
#include <vector>

#include "ChangeDestFormu.h"
#include "InstallRun.h"
#include "Package.h"
#include "TintProgresses.h"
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

TMainForm* MainForm = nullptr;

namespace {
constexpr uint32_t kBarPaintInterval = 100;  // ms
}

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
    const auto fail = [this, &exe](TLoadError code) {
        exe.reset();
        LoadFailed(LoadErrorText(code).caption, LoadErrorText(code).text);
    };
    try {
        // 1 - 2. The tag's middle bytes: "XXXX", or the package's offset.
        char middle[4];
        for (int i = 0; i < 4; ++i) middle[i] = InstallPackageTag[4 + i];
        State.PackageTag.assign(middle, 4);
        if (auto e = CheckTagAndOffset(State.PackageTag)) return fail(*e);
        // 3 - 5. Our own file, shared with every other reader and writer: the
        // package's length, and whether all of it is there.
        exe = std::make_unique<TFileStream>(ParamStr(0), fmOpenRead | fmShareDenyNone);
        const TPackageLocation where = LocatePackage(State.PackageTag, *exe);
        if (where.error) return fail(*where.error);
        // 6. The body into memory; the file is not needed after this.
        State.PackageStream = LoadPackageBody(*exe, where);
        exe.reset();
        // 7. The header; the stream stays on the first file record. Every
        // record the run would refuse half-way is refused now, with the header's
        // names, before anything is written.
        PackageHeader header = ReadPackageHeader(*State.PackageStream);
        ValidatePackageRecords(*State.PackageStream, header);
        State.VendorName = std::move(header.vendor);
        State.PackageName = std::move(header.packageName);
        State.FileCount = header.fileCount;
        const std::string& packageName = State.PackageName;
        // 8 - 10. Names, caption and headline.
        State.MenuFolder = State.VendorName + " " + packageName;
        SetCaption(packageName + " Installer");
        Application->SetTitle(packageName + " Installer");
        HeadLabel->SetCaption("This program will install the " + packageName + " package\r\nto this directory:");
        // 11. The target: the first argument as given, or the Windows drive.
        if (ParamCount() >= 1) {
            PathPanel->SetCaption(ParamStr(1));
        } else {
            char windows[MAX_PATH + 1] = {};
            GetWindowsDirectoryA(windows, sizeof windows);
            PathPanel->SetCaption(std::string(1, windows[0]) + ":\\" + packageName);
        }
        // 12. Height fixed at what the three rows need; the width stays free.
        SetClientHeight(HeadLabel->Height() + PathPanel->Height() + 8 + GoPanel->Height());
        Constraints().MinHeight = Height();
        ConstraintsChanged();
        Constraints().MaxHeight = Height();
        ConstraintsChanged();
        // 13 - 15. Platform and folders.
        State.IsNT = IsWindowsNT();
        State.WinDir = IncludeTrailingBackslash(GetWindowsDir());
        State.SysDir = IncludeTrailingBackslash(GetSystemDir());
        State.DrvDir = State.IsNT ? State.SysDir + "Drivers\\" : State.SysDir;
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
    // A target the records cannot hold is refused while another can still be
    // chosen, before anything is written.
    if (const std::optional<std::string> why = TargetCaptionRefusal(PathPanel->Caption())) {
        Application->MessageBox(*why, "Error", MB_OK | MB_ICONERROR);
        return;
    }
    InstallButton->SetEnabled(false);
    PathPanel->Hide();
    InstallButton->Hide();
    HeadLabel->SetCaption("Installing " + State.PackageName + " package...");

    // 3. Everything the run makes is released in step 18, whichever way it ends.
    std::vector<std::string> failedFiles;
    TOwnedObject<TTintProgress> bar;
    try {
        bar.reset(new TTintProgress(this));
        // 4. The bar fills the button row; its background follows the black
        // panel. Tint and range are set before the bar has a parent, where a
        // setting marks nothing for drawing: under Wine each mark is a call
        // to the window server.
        bar->SetTint(clBlue);
        bar->SetMax(State.FileCount);
        GoPanel->SetColor(clBlack);
        bar->SetParent(GoPanel);
        bar->SetAlign(alClient);
        // The headline, the emptied rows and the bar, drawn together.
        HeadLabel->Repaint();

        // 5 - 13. The run; no message is handled until it ends, so the bar
        // is drawn here: at most every kBarPaintInterval while records go by,
        // since under Wine one paint costs as much as writing dozens of small
        // files; after the last record; and before a long write, which would
        // otherwise leave the records done just before it unshown throughout.
        TBarPacer pacer(*bar, State.FileCount, kBarPaintInterval);
        TInstallProgress progress;
        progress.fileDone = [&pacer](int32_t record) { pacer.RecordDone(record); };
        progress.longWriteNext = [&pacer] {
            pacer.Show();
            // The screen shows nothing new until the write ends, so what was
            // drawn goes there now: a wait of no time handles no message, but
            // Wine puts a window's drawing on the screen when its program waits.
            (void)MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
        };
        progress.filesCopied = [this] {
            HeadLabel->SetCaption("All files copied,\r\ncreating Start menu links...");
            HeadLabel->Repaint();
        };
        failedFiles = InstallPackage(State, PathPanel->Caption(), progress).failedFiles;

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
    // The package goes once the window has drawn its end and waits for the
    // user: giving back a package of 100 MB takes longer than that drawing,
    // which need not wait for it.
    Application->OnIdle = [this](TObject*) {
        Application->OnIdle = nullptr;
        State.PackageStream.reset();
    };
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
