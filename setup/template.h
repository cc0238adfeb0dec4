// The board's main window: the picture of the serial board with its hot spots,
// the clock and mode panels that the hot spots carry into their popups, and
// the support component. The handlers keep the drawn jumpers and the choices
// in step in both directions; the tables live in BoardSettings.
#pragma once

#include "SetupCtrls.h"
#include "ui/Forms.h"
#include "ui/Menus.h"
#include "ui/StdCtrls.h"

class TMainForm : public TForm {
public:
    explicit TMainForm(TComponent* owner) : TForm(owner) {}
    const char* ClassName() const noexcept override { return "TMainForm"; }
    const TPublished* Published() const noexcept override;

    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* File1 = nullptr;
    TMenuItem* Help1 = nullptr;
    TMenuItem* Howtousethisprogram1 = nullptr;
    TMenuItem* Exit2 = nullptr;
    TMenuItem* TechnicalSupport1 = nullptr;
    TBoardImage* BoardImage1 = nullptr;
    TBoardHighlight* ClockHighlight = nullptr;
    TBoardHighlight* ModeHighlight0 = nullptr;
    TBoardHighlight* ModeHighlight1 = nullptr;
    TRadioPanel* ClockPanel = nullptr;
    TComboBox* ClockBox = nullptr;
    TRadioPanel* ModePanel = nullptr;
    TTwoJumper* LoadJumper = nullptr;
    TTwoJumper* M2Jumper = nullptr;
    TLabel* Label17 = nullptr;
    TLabel* Label18 = nullptr;
    TLabel* Label1 = nullptr;
    TSetupSupporter* SetSup = nullptr;
    TCheckBox* LoadCheck = nullptr;
    TComboBox* ModeCombo = nullptr;
    TTwoJumper* ClockJumper = nullptr;
    TTwoJumper* R485Jumper1 = nullptr;
    TTwoJumper* R485Jumper0 = nullptr;
    TTwoJumper* M1Jumper = nullptr;
    TLabel* Label2 = nullptr;
    TTwoJumper* AutoJumper = nullptr;
    TLabel* Label0 = nullptr;
    TLabel* Label5 = nullptr;

    void Howtousethisprogram1Click(TObject* Sender);
    void Exit2Click(TObject* Sender);
    void TechnicalSupport1Click(TObject* Sender);
    void ClockBoxChange(TObject* Sender);
    void ClockJumperClick(TObject* Sender);
    void LoadJumperClick(TObject* Sender);
    std::string SetSupGetCardString(TObject* Sender, PPCI_COMMON_CONFIG PCC);
    void LoadCheckClick(TObject* Sender);
    void FormCreate(TObject* Sender);
    void ModeComboChange(TObject* Sender);
    void MJumperClick(TObject* Sender);

private:
    // Builds the support windows at the first idle moment of the loop, once.
    void FirstIdle(TObject* Sender);
};

extern TMainForm* MainForm;

// The program block: application, the main window from its form resource
// (shown maximized), message loop.
int SetupMain();
