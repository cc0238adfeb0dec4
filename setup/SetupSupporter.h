// Unit SetupCtrls, its support windows, PCI board list and support timer
// (TSetupSupporter with THelpForm, TTechForm and TPCIForm).
//
// TSetupSupporter gives a board's main window its common frame: a header
// line, the Help, Technical Support and PCI board list windows (all built by
// code at the main window's first idle moment), the File menu entry that shows
// the list again, and a 100 ms timer on a hidden utility window that opens the
// Help window once, shortly after the build. The calibration flags, events
// and entry list are carried; nothing in this system starts a calibration, so
// a tick with only Calibrating set runs no pass.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PciList.h"
#include "rtl/UtilityWindow.h"
#include "ui/Forms.h"
#include "ui/StdCtrls.h"

// Describes one record of the PCI list; empty when it is not one of ours.
using TPCIEvent = std::function<std::string(TObject* Sender, PPCI_COMMON_CONFIG PCC)>;
// The text of one calibration channel.
using TCalibEvent = std::function<std::string(TObject* Sender, uint8_t Channel, bool& ItsAllBad)>;

class THelpForm : public TForm {
public:
    explicit THelpForm(TComponent* owner) : TForm(owner, CreateNewTag{}) {}
    const char* ClassName() const noexcept override { return "THelpForm"; }

    TMemo* HelpMemo = nullptr;
    TLabel* HelpLabel = nullptr;
    TButton* CloseButton = nullptr;
    TButton* StartButton = nullptr;

    // Hides the window and starts the guided tour of the main window's board
    // picture (the first one among its direct children).
    void StartButtonClick(TObject* Sender);
};

class TTechForm : public TForm {
public:
    explicit TTechForm(TComponent* owner) : TForm(owner, CreateNewTag{}) {}
    const char* ClassName() const noexcept override { return "TTechForm"; }

    TMemo* TechMemo = nullptr;
    TButton* CloseButton = nullptr;
};

class TPCIForm : public TForm {
public:
    explicit TPCIForm(TComponent* owner) : TForm(owner, CreateNewTag{}) {}
    const char* ClassName() const noexcept override { return "TPCIForm"; }

    TMemo* PCIMemo = nullptr;
    TButton* CloseButton = nullptr;
};

class TSetupSupporter : public TComponent {
public:
    explicit TSetupSupporter(TComponent* owner);
    ~TSetupSupporter() override;
    const char* ClassName() const noexcept override { return "TSetupSupporter"; }
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    std::string CompanyName;
    std::string CardNameA;
    std::string CardNameB;
    bool UseCardNameB = false;
    std::string CallHow;
    bool MultiPort = false;
    uint8_t Channels = 8;
    bool ChangeButtons = true;
    TPCIEvent OnGetCardString;
    TCalibEvent OnGetCalibString;
    TNotifyEvent OnStopButtonClick;   // stored only
    TNotifyEvent OnStartButtonClick;  // given back to the entry buttons by a calibration reset

    // The card name every text takes at the moment it is built.
    const std::string& CardName() const noexcept { return UseCardNameB ? CardNameB : CardNameA; }

    const TNotifyEvent& OnBeginCalib() const noexcept { return m_onBeginCalib; }
    // Stores the handler and restarts the timer, changed or not.
    void SetOnBeginCalib(TNotifyEvent handler);
    bool Calibrating() const noexcept { return m_calibrating; }
    void SetCalibrating(bool value);
    bool ShowHelpPending() const noexcept { return m_showHelpPending; }

    // Builds the header label and the support windows and reads the PCI list.
    // Run once, at the main window's first idle moment.
    void BuildSupportWindows();
    // Kills the timer, then sets it again (100 ms) while a flag asks for it;
    // EOutOfResources "Not enough timers available" when the system refuses.
    void RestartTimer();

    // Click handler of the three "Close" buttons: hides the button's window.
    void CloseButtonClick(TObject* Sender);
    // Click handler of the File menu entry: shows the PCI list window.
    void DisplayPCIClick(TObject* Sender);

    // What the build made; owned by the main window.
    TLabel* HeaderLabel = nullptr;
    THelpForm* HelpForm = nullptr;
    TTechForm* TechForm = nullptr;
    TPCIForm* PCIForm = nullptr;

    HWND TimerWindow() const noexcept { return m_timerWindow ? m_timerWindow->Handle() : nullptr; }

    // Where a form designer put the icon; kept, shown nowhere.
    int DesignLeft = 0, DesignTop = 0;

    // One calibration entry: a combo box whose items show the channels, a
    // button, and a control hidden at the start of each pass.
    struct TCalibEntry {
        TComboBox* Results = nullptr;
        TButton* Button = nullptr;
        TControl* HiddenDuringPass = nullptr;
    };
    const std::vector<TCalibEntry>& CalibEntries() const noexcept { return m_calibEntries; }

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    LRESULT TimerWndProc(UINT msg, WPARAM wp, LPARAM lp);
    void TimerTick();
    // Reads the PCI list and fills the list window; true when a board of the
    // family was described.
    bool ListBoards();
    void AddMenuEntry(TCustomForm* mainForm);

    bool m_showHelpPending = false;
    bool m_calibrating = false;
    TNotifyEvent m_onBeginCalib;
    std::vector<TCalibEntry> m_calibEntries;
    std::unique_ptr<TUtilityWindow> m_timerWindow;
};
