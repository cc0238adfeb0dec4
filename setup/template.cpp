// The board's main window; see template.h.
#include "template.h"

TMainForm* MainForm = nullptr;

const TPublished* TMainForm::Published() const noexcept {
    static const TPublished p = TPublished().Field("BoardImage1", &TMainForm::BoardImage1);
    return &p;
}

int SetupMain() {
    TApplication app(nullptr);
    RegisterSetupClasses();
    try {
        Application->Initialize();
        Application->CreateForm(MainForm);
        Application->Run();
    } catch (...) {
        // A form resource that cannot be read (a corrupt picture among
        // others) ends here: the standard error box, then the end.
        Application->HandleException(nullptr);
        return 1;
    }
    return 0;
}
