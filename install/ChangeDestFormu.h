// The destination dialog: the user picks the target folder in a folder tree
// or types it, and OK accepts it, offering to create a folder that is
// missing. Created once at start and shown modally by the installer window's
// "&Change..." button (TMainForm::ChDestButtonClick, defined with the dialog),
// which primes it with the current target and takes the path back.
#pragma once

#include "ui/ExtCtrls.h"
#include "ui/FileCtrl.h"
#include "ui/Forms.h"
#include "ui/StdCtrls.h"

class TChangeDestForm : public TForm {
public:
    using TForm::TForm;
    const char* ClassName() const noexcept override { return "TChangeDestForm"; }
    const TPublished* Published() const noexcept override;

    TPanel* Panel1 = nullptr;
    TLabel* Label1 = nullptr;
    TPanel* DrivePanel = nullptr;
    TDriveComboBox* DriveComboBox = nullptr;
    TDirectoryListBox* DirectoryListBox = nullptr;
    TPanel* PathPanel = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* PathEdit = nullptr;
    TButton* CancelButton = nullptr;
    TButton* OkButton = nullptr;

    void DirectoryListBoxChange(TObject* Sender);
    void OkButtonClick(TObject* Sender);
};

extern TChangeDestForm* ChangeDestForm;
