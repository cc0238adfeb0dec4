// The board's main window; see template.h.
#include "template.h"

#include "BoardSettings.h"

// Runs the main window and keeps its choices and drawn jumpers in step. SetupMain registers the
// control classes, creates the form and runs the loop; Published ties names to fields and
// handlers, and FormCreate applies the first choices. From then on a changed combo box sets
// jumpers through the board tables, and a clicked jumper sets its combo box or check box. The
// support windows are built later, at the first idle moment.
TMainForm* MainForm = nullptr;

// Holds member pointers, not addresses, so one table built at the first call serves whatever
// instance asks. The handlers use fields such as ModeCombo without a null check and so depend on
// their entries here.
const TPublished* TMainForm::Published() const noexcept {
    using F = TMainForm;
    static const TPublished p = TPublished()
                                    .Field("MainMenu1", &F::MainMenu1)
                                    .Field("File1", &F::File1)
                                    .Field("Help1", &F::Help1)
                                    .Field("Howtousethisprogram1", &F::Howtousethisprogram1)
                                    .Field("Exit2", &F::Exit2)
                                    .Field("TechnicalSupport1", &F::TechnicalSupport1)
                                    .Field("BoardImage1", &F::BoardImage1)
                                    .Field("ClockHighlight", &F::ClockHighlight)
                                    .Field("ModeHighlight0", &F::ModeHighlight0)
                                    .Field("ModeHighlight1", &F::ModeHighlight1)
                                    .Field("ClockPanel", &F::ClockPanel)
                                    .Field("ClockBox", &F::ClockBox)
                                    .Field("ModePanel", &F::ModePanel)
                                    .Field("LoadJumper", &F::LoadJumper)
                                    .Field("M2Jumper", &F::M2Jumper)
                                    .Field("Label17", &F::Label17)
                                    .Field("Label18", &F::Label18)
                                    .Field("Label1", &F::Label1)
                                    .Field("SetSup", &F::SetSup)
                                    .Field("LoadCheck", &F::LoadCheck)
                                    .Field("ModeCombo", &F::ModeCombo)
                                    .Field("ClockJumper", &F::ClockJumper)
                                    .Field("R485Jumper1", &F::R485Jumper1)
                                    .Field("R485Jumper0", &F::R485Jumper0)
                                    .Field("M1Jumper", &F::M1Jumper)
                                    .Field("Label2", &F::Label2)
                                    .Field("AutoJumper", &F::AutoJumper)
                                    .Field("Label0", &F::Label0)
                                    .Field("Label5", &F::Label5)
                                    .Method("Howtousethisprogram1Click", &F::Howtousethisprogram1Click)
                                    .Method("Exit2Click", &F::Exit2Click)
                                    .Method("TechnicalSupport1Click", &F::TechnicalSupport1Click)
                                    .Method("ClockBoxChange", &F::ClockBoxChange)
                                    .Method("ClockJumperClick", &F::ClockJumperClick)
                                    .Method("LoadJumperClick", &F::LoadJumperClick)
                                    .Method("SetSupGetCardString", &F::SetSupGetCardString)
                                    .Method("LoadCheckClick", &F::LoadCheckClick)
                                    .Method("FormCreate", &F::FormCreate)
                                    .Method("ModeComboChange", &F::ModeComboChange)
                                    .Method("MJumperClick", &F::MJumperClick);
    return &p;
}

void TMainForm::FormCreate(TObject*) {
    ModeCombo->SetItemIndex(0);
    // Called directly because setting the index does not do it; the jumpers then match entry 0
    // from the start.
    ModeComboChange(this);
    ClockBox->SetItemIndex(0);
    ClockBoxChange(this);
    Application->OnIdle = [this](TObject* s) { FirstIdle(s); };
}

void TMainForm::FirstIdle(TObject*) {
    // Unhooked before the build, so that a build that fails is reported once
    // and never tried again.
    Application->OnIdle = nullptr;
    SetSup->BuildSupportWindows();
    MarkStep("TMainForm", "support windows built");
}

void TMainForm::ModeComboChange(TObject*) {
    const std::optional<board::Protocol> p = board::ProtocolFor(ModeCombo->ItemIndex());
    // An index without a protocol leaves the jumpers and the check box as they were.
    if (!p) return;
    M1Jumper->SetClosed(p->m1);
    M2Jumper->SetClosed(p->m2);
    AutoJumper->SetClosed(p->a8);
    R485Jumper0->SetClosed(p->r485);
    R485Jumper1->SetClosed(p->r485);
    LoadCheck->SetVisible(p->terminateVisible);
    // Unchecking fires the check box's click, which opens LD.
    if (!p->terminateVisible) LoadCheck->SetChecked(false);
    LoadJumper->SetEnabled(p->terminateVisible);
}

// Works from both M1Jumper and M2Jumper, whichever was clicked; the click has already toggled it,
// so Closed() gives the new state. The whole protocol is then applied, so AutoJumper, both R485
// jumpers and the load controls follow.
void TMainForm::MJumperClick(TObject* Sender) {
    // Setting the index fires no change event: the protocol is applied here.
    ModeCombo->SetItemIndex(board::ProtocolFromModeJumpers(M1Jumper->Closed(), M2Jumper->Closed()));
    ModeComboChange(Sender);
}

void TMainForm::ClockBoxChange(TObject*) { ClockJumper->SetClosed(board::ClockJumperClosedFor(ClockBox->ItemIndex())); }

// Unlike the mode jumpers, nothing has to be applied afterwards: the clicked jumper is the only
// thing the clock choice sets.
void TMainForm::ClockJumperClick(TObject*) { ClockBox->SetItemIndex(board::ClockIndexFor(ClockJumper->Closed())); }

// Also runs when ModeComboChange clears the box, so a protocol without termination ends with
// LoadJumper open as well as disabled.
void TMainForm::LoadCheckClick(TObject*) { LoadJumper->SetClosed(LoadCheck->Checked()); }

// Changing the check box runs LoadCheckClick, which finds the jumper already
// in place: the pair does not loop.
void TMainForm::LoadJumperClick(TObject*) { LoadCheck->SetChecked(LoadJumper->Closed()); }

std::string TMainForm::SetSupGetCardString(TObject*, PPCI_COMMON_CONFIG PCC) {
    return board::CardDescription(reinterpret_cast<const uint8_t*>(PCC));
}

void TMainForm::Howtousethisprogram1Click(TObject*) {
    // The support windows are built only in FirstIdle, so a menu choice made before that, or after
    // a failed build, may find no HelpForm and then does nothing.
    if (SetSup->HelpForm) SetSup->HelpForm->Show();
}

void TMainForm::TechnicalSupport1Click(TObject*) {
    if (SetSup->TechForm) SetSup->TechForm->Show();
}

void TMainForm::Exit2Click(TObject*) { Close(); }

int SetupMain() {
    TApplication app(nullptr);
    // Comes before CreateForm, which has to find classes such as TTwoJumper when it reads the form
    // resource.
    RegisterSetupClasses();
    try {
        Application->Initialize();
        Application->CreateForm(MainForm);
        Application->Run();
    } catch (...) {
        // A form resource that cannot be read (a corrupt picture among
        // others) ends here: the standard error box, then the end.
        Application->HandleException(nullptr);
        // WinMain returns this as the exit code, so 1 tells a failure caught here from a normal
        // end.
        return 1;
    }
    return 0;
}
