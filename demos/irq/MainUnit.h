// Irqdemo's window: the card list with a log per card, interrupt detection on
// worker threads (IRQThreadUnit) and the watchdog test driven by the form's
// timer. All card access goes through the outside libraries declared in
// CardLibraries.h. Everything here runs on the main thread; the workers reach
// AddLine, ReceiveGenIRQ and ReceiveCOSData only through Synchronize.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CardText.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"
#include "ui/StdCtrls.h"

class TIRQThread;

// One record per card, indexed by card number (= item index of CardCombo).
// Main thread only.
extern std::vector<TCardData> CardData;

class TMainForm : public TForm {
public:
    using TForm::TForm;
    ~TMainForm() override;
    const char* ClassName() const noexcept override { return "TMainForm"; }
    const TPublished* Published() const noexcept override;

    TPanel* Panel2 = nullptr;
    TComboBox* CardCombo = nullptr;
    TPanel* ControlPanel = nullptr;
    TGroupBox* GenGroup = nullptr;
    TButton* GenIRQButton = nullptr;
    TLabel* GenIRQLabel = nullptr;
    TButton* AbortButton = nullptr;
    TGroupBox* COSGroup = nullptr;
    TButton* COSIRQButton = nullptr;
    TLabel* COSDataLabel = nullptr;
    TGroupBox* WDGGroup = nullptr;
    TButton* WDGIRQButton = nullptr;
    TRadioButton* MostlySoftRestartRadio = nullptr;
    TRadioButton* SoftRestartRadio = nullptr;
    TRadioButton* NoRestartRadio = nullptr;
    TCheckBox* DisableWDGCheck = nullptr;
    TButton* GoWDGButton = nullptr;
    TButton* CancelWDGButton = nullptr;
    TButton* TempButton = nullptr;
    TLabel* TempLabel = nullptr;
    TButton* StatusButton = nullptr;
    TLabel* StatusLabel = nullptr;
    TButton* RebootButton = nullptr;
    TMemo* LogMemo = nullptr;
    TTimer* WDGTime = nullptr;

    // The entry points of the reports (main thread only).
    void AddLine(int32_t CardNum, std::string_view Line);
    void ReceiveGenIRQ(int32_t CardNum);
    void ReceiveCOSData(int32_t CardNum, const TCOSData& COSData);

    void FormCreate(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void CardComboChange(TObject* Sender);
    void GenIRQButtonClick(TObject* Sender);
    void COSIRQButtonClick(TObject* Sender);
    void AbortButtonClick(TObject* Sender);
    void WDGIRQButtonClick(TObject* Sender);
    void GoWDGButtonClick(TObject* Sender);
    void CancelWDGButtonClick(TObject* Sender);
    void TempButtonClick(TObject* Sender);
    void StatusButtonClick(TObject* Sender);
    void RebootButtonClick(TObject* Sender);
    void WDGPetTimer(TObject* Sender);
    void WDGWaitTimer(TObject* Sender);

private:
    void StartDetection(int32_t card, uint32_t ppis, std::string_view line);
    void WorkerEnded(TObject* Sender);
    void AbortRetryTimer(TObject* Sender);
    // Stops the abort retries of a card: a new request is made on it.
    void EndAbortRetries(int32_t card);
    // A worker of the card was told to stop and is still running: it may be
    // inside the library, where its wait can yet become pending.
    bool ToldWorkerRunning(int32_t card) const;
    // Starts the held workers whose card has no told worker running any
    // more, those told to stop themselves, and those held past the bound.
    void StartHeldWorkers();
    // Ends the running watchdog test of card c (if it is one) with a stop.
    void StopWatchdogTest(int32_t c);
    bool ValidCard(int32_t k) const noexcept { return k >= 0 && size_t(k) < CardData.size(); }

    // The workers that have not yet ended, each until its OnTerminate; held
    // ones included.
    std::vector<TIRQThread*> m_workers;
    // Workers told to stop that may have slipped into a new wait before the
    // library saw the abort; the retry timer aborts their card again, for
    // the cards in m_retryCards only.
    TTimer* m_abortRetry = nullptr;
    std::vector<int32_t> m_retryCards;
    // Workers of requests made while a told worker of their card was still
    // running, not yet started: the told worker's wait would take the card
    // first and the library would refuse the new one. The retry timer keeps
    // aborting the told worker meanwhile.
    struct THeldWorker {
        TIRQThread* worker;
        DWORD since;  // GetTickCount when the request was made
    };
    std::vector<THeldWorker> m_held;
};

// The one window; the workers report through it. Null once it is gone.
extern TMainForm* MainForm;

// The program block.
int IrqdemoMain();
