// The board's main window: the board picture with its hot spots, the two
// explanation panels with their jumpers, the menu and the support component.
#pragma once

#include "SetupCtrls.h"
#include "ui/Forms.h"

class TMainForm : public TForm {
public:
    using TForm::TForm;
    const char* ClassName() const noexcept override { return "TMainForm"; }
    const TPublished* Published() const noexcept override;

    TBoardImage* BoardImage1 = nullptr;
};

extern TMainForm* MainForm;

// The program block: application, the main window from its form resource,
// message loop.
int SetupMain();
