// The installer window and the package it carries.
//
// The installer finds its package through the 12-byte package tag in its own
// image, checks the package's bounds against its own file, reads the header
// and shows the ready window. What it learns (State) is what the installation
// run, the links and the destination dialog read.
#pragma once

#include <memory>
#include <string>

#include "InstallState.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"
#include "ui/StdCtrls.h"

bool IsWindowsNT();

class TMainForm : public TForm {
public:
    using TForm::TForm;
    const char* ClassName() const noexcept override { return "TMainForm"; }
    const TPublished* Published() const noexcept override;

    TLabel* HeadLabel = nullptr;
    TPanel* PathPanel = nullptr;
    TButton* ChDestButton = nullptr;
    TPanel* GoPanel = nullptr;
    TButton* InstallButton = nullptr;
    TButton* OKButton = nullptr;

    void FormCreate(TObject* Sender);
    void OKButtonClick(TObject* Sender);
    void ChDestButtonClick(TObject* Sender);
    void InstallButtonClick(TObject* Sender);

    TInstallState State;

private:
    // Shows a "Load Error" box and ends the program.
    void LoadFailed(const std::string& caption, const std::string& text);
};

extern TMainForm* MainForm;

// The program block: application, forms, message loop.
int InstallMain();
