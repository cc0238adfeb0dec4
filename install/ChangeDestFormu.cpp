// The destination dialog and the installer window's handler that opens it.
#include "ChangeDestFormu.h"

#include "InstallRules.h"
#include "InstallRun.h"
#include "MainUnit.h"
#include "rtl/SysUtils.h"

TChangeDestForm* ChangeDestForm = nullptr;

const TPublished* TChangeDestForm::Published() const noexcept {
    static const TPublished p = TPublished()
                                    .Field("Panel1", &TChangeDestForm::Panel1)
                                    .Field("Label1", &TChangeDestForm::Label1)
                                    .Field("DrivePanel", &TChangeDestForm::DrivePanel)
                                    .Field("DriveComboBox", &TChangeDestForm::DriveComboBox)
                                    .Field("DirectoryListBox", &TChangeDestForm::DirectoryListBox)
                                    .Field("PathPanel", &TChangeDestForm::PathPanel)
                                    .Field("Label2", &TChangeDestForm::Label2)
                                    .Field("PathEdit", &TChangeDestForm::PathEdit)
                                    .Field("CancelButton", &TChangeDestForm::CancelButton)
                                    .Field("OkButton", &TChangeDestForm::OkButton)
                                    .Method("DirectoryListBoxChange", &TChangeDestForm::DirectoryListBoxChange)
                                    .Method("OkButtonClick", &TChangeDestForm::OkButtonClick);
    return &p;
}

void TChangeDestForm::DirectoryListBoxChange(TObject*) { PathEdit->SetText(DirectoryListBox->Directory()); }

void TChangeDestForm::OkButtonClick(TObject*) {
    const auto refuse = [this] {
        Application->MessageBox("Invalid folder name. Please try again.", "Error", MB_ICONERROR);
        SetModalResult(mrNone);
    };
    try {
        const std::string path = PathEdit->Text();
        // A folder the install log cannot hold is refused before the
        // question, so that nothing is created for it: its full path, as the
        // Install button judges it (a relative name takes the current folder's).
        if (TargetCaptionRefusal(path)) return refuse();
        if (!DirectoryExists(path)) {
            const int answer = Application->MessageBox(
                "The folder " + path + " does not exist. Create the new folder?", "Change Destination",
                MB_YESNO | MB_ICONEXCLAMATION);
            if (answer == IDYES) {
                // Whether the folder was made shows in the next step: the
                // list refuses a folder it cannot enter.
                (void)ForceDirectories(path);
                DirectoryListBox->SetDirectory(path);
            }
        }
        // A folder still missing after No is made by the installation run.
        SetModalResult(mrOk);
    } catch (const std::exception&) {
        refuse();
    }
}

void TMainForm::ChDestButtonClick(TObject*) {
    TChangeDestForm& dialog = *ChangeDestForm;
    const std::string target = PathPanel->Caption();
    // Priming is best effort: a drive that is not ready or a folder that
    // cannot be entered leaves the dialog where it stands, without a word.
    try {
        if (!target.empty()) {
            dialog.DriveComboBox->SetDrive(target[0]);
            if (DirectoryExists(target)) dialog.DirectoryListBox->SetDirectory(target);
            else dialog.DirectoryListBox->SetDirectory(State.WinDir.substr(0, 3));
        }
    } catch (const std::exception&) {
        // Silent by design: the dialog opens on whatever it shows.
    }
    dialog.PathEdit->SetText(dialog.DirectoryListBox->Directory());
    if (dialog.ShowModal() == mrOk) PathPanel->SetCaption(dialog.PathEdit->Text());
}
