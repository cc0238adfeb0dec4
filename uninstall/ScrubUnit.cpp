// The uninstaller's window; see ScrubUnit.h. The disk and registry work of a
// run is in ScrubFiles.cpp, the rules it follows in ScrubRules.cpp.
#include "ScrubUnit.h"

#include <new>

#include "ScrubFiles.h"
#include "ScrubRules.h"
#include "rtl/Registry.h"

std::string VendorName;
std::string PackagesKey;
TScrubForm* ScrubForm = nullptr;

namespace {

constexpr const char* kDriverQuestion =
    "All packages were uninstalled. Do you want to search for and remove all driver files?";
constexpr const char* kDriverCaption = "Remove Driver Files";

// The bar is painted at most this often during a run: the run handles no
// messages, and under Wine one paint of the bar costs about as much as
// deleting fifty files. Four paints a second keep it moving smoothly enough
// and cost the run a few per cent.
constexpr DWORD kBarPaintInterval = 250;

}  // namespace

const TPublished* TScrubForm::Published() const noexcept {
    static const TPublished p = TPublished()
                                    .Field("Label1", &TScrubForm::Label1)
                                    .Field("lblNote", &TScrubForm::lblNote)
                                    .Field("CardList", &TScrubForm::CardList)
                                    .Field("btnOK", &TScrubForm::btnOK)
                                    .Field("btnCancel", &TScrubForm::btnCancel)
                                    .Field("ProgressBar", &TScrubForm::ProgressBar)
                                    .Field("AIniMemo", &TScrubForm::AIniMemo)
                                    .Field("KIniMemo", &TScrubForm::KIniMemo)
                                    .Method("btnCancelClick", &TScrubForm::btnCancelClick)
                                    .Method("FormCreate", &TScrubForm::FormCreate)
                                    .Method("btnOKClick", &TScrubForm::btnOKClick);
    return &p;
}

void TScrubForm::FormCreate(TObject*) {
    VendorName = scrub::VendorWordFromFileName(Application->ExeName());
    SetCaption(VendorName + " Uninstaller");
    lblNote->SetCaption(scrub::NoteText());
    PackagesKey = scrub::PackagesKeyPath(VendorName);
    try {
        LoadPackageList();
    } catch (const Exception&) {
        // A value that cannot be read stops the list where it is; the window
        // still opens with the rows read so far, after the error box.
        Application->HandleException(this);
    }
}

void TScrubForm::LoadPackageList() {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    FValueNames.clear();
    FPackageNames.clear();
    FPackageDirs.clear();
    CardList->Items().Clear();
    if (reg.OpenKey(PackagesKey, false)) FValueNames = reg.GetValueNames();
    for (const std::string& name : FValueNames) {
        const scrub::PackageRow row = scrub::SplitPackageValue(reg.ReadString(name));
        FPackageNames.push_back(row.name);
        FPackageDirs.push_back(row.folder);
        CardList->Items().Add(scrub::RowText(row));
    }
    reg.CloseKey();
    if (CardList->Items().Count() > 0)
        btnOK->SetEnabled(true);
    else
        scrub::TidyUninstallEntry(VendorName);
}

void TScrubForm::btnCancelClick(TObject*) { Close(); }

void TScrubForm::btnOKClick(TObject*) {
    CardList->SetEnabled(false);
    btnOK->SetEnabled(false);
    btnCancel->SetEnabled(false);
    ProgressBar->Show();
    // However the run ends, the window is usable again; an exception then
    // goes on to the standard error box.
    struct Restore {
        TScrubForm& f;
        ~Restore() {
            f.CardList->SetEnabled(true);
            f.btnOK->SetEnabled(true);
            f.btnCancel->SetEnabled(true);
            f.ProgressBar->Hide();
        }
    } restore{*this};

    std::vector<scrub::ScrubRow> rows;
    const int n = CardList->Items().Count();
    for (int i = 0; i < n; ++i) rows.push_back({FPackageNames.at(size_t(i)), FPackageDirs.at(size_t(i)), CardList->Checked(i)});

    // The bar's window is moved and painted at most every kBarPaintInterval:
    // each step of the common control repaints it, which costs more than
    // deleting the file. The steps in between are only counted. Only the
    // part the move invalidated is painted, not the whole bar.
    DWORD lastPaint = GetTickCount();
    int pendingSteps = 0;
    auto update = [&](bool now) {
        if (!now && GetTickCount() - lastPaint < kBarPaintInterval) return;
        if (pendingSteps > 0) ProgressBar->StepBy(pendingSteps * ProgressBar->Step());
        pendingSteps = 0;
        UpdateWindow(ProgressBar->Handle());
        lastPaint = GetTickCount();
    };
    scrub::RemovalProgress progress;
    progress.rowStarted = [&] {
        if (pendingSteps > 0) update(true);  // the row before ends full, as it was shown
        ProgressBar->SetPosition(ProgressBar->Min());
        update(true);
    };
    progress.fileCount = [&](int files) { ProgressBar->SetMax(files); };
    progress.fileDone = [&] {
        ++pendingSteps;
        update(false);
    };
    const bool allTicked = scrub::RemoveTickedPackages(VendorName, rows, progress);
    update(true);  // the last steps, so the bar ends full

    LoadPackageList();
    ProgressBar->Hide();
    if (allTicked && Application->MessageBox(kDriverQuestion, kDriverCaption, MB_YESNO | MB_ICONQUESTION) == IDYES)
        scrub::SweepDriverFiles(VendorName);
}

int DropsweepMain() {
    TApplication app(nullptr);
    RegisterStandardClasses();
    try {
        Application->Initialize();
        Application->CreateForm(ScrubForm);
        Application->Run();
    } catch (...) {
        Application->HandleException(nullptr);
        return 1;
    }
    return 0;
}
