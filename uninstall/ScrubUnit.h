// The uninstaller's one window: the list of recorded installations, the
// removal run behind "&OK" and the driver-file sweep it may offer.
//
// Everything the window needs comes from its own file name (the vendor word)
// and from what install recorded; the work on disk and registry is in
// ScrubFiles, so that this unit only keeps the list, the controls and the
// questions in step.
#pragma once

#include <string>
#include <vector>

#include "ui/Buttons.h"
#include "ui/CheckLst.h"
#include "ui/ComCtrls.h"
#include "ui/Forms.h"
#include "ui/StdCtrls.h"

extern std::string VendorName;   // from the program's own file name
extern std::string PackagesKey;  // "\SOFTWARE\" + VendorName + "\Installed Packages"

class TScrubForm : public TForm {
public:
    using TForm::TForm;
    const char* ClassName() const noexcept override { return "TScrubForm"; }
    const TPublished* Published() const noexcept override;

    TLabel* Label1 = nullptr;
    TLabel* lblNote = nullptr;
    TCheckListBox* CardList = nullptr;
    TBitBtn* btnOK = nullptr;
    TBitBtn* btnCancel = nullptr;
    TProgressBar* ProgressBar = nullptr;
    TMemo* AIniMemo = nullptr;
    TMemo* KIniMemo = nullptr;

    void btnCancelClick(TObject* Sender);
    void FormCreate(TObject* Sender);
    void btnOKClick(TObject* Sender);

    // Fills the list and the row lists from `Installed Packages`; tidies the
    // uninstall entry when nothing is listed.
    void LoadPackageList();

private:
    // Row i of CardList belongs to entry i of the two row lists; never sorted.
    std::vector<std::string> FValueNames;
    std::vector<std::string> FPackageNames;
    std::vector<std::string> FPackageDirs;
};

extern TScrubForm* ScrubForm;

// The program block: application, window, message loop.
int DropsweepMain();
