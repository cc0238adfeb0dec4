// Irqdemo's window; see MainUnit.h.
#include "MainUnit.h"

#include <windows.h>

#include <algorithm>

#include "CardLibraries.h"
#include "IRQThreadUnit.h"

std::vector<TCardData> CardData;
TMainForm* MainForm = nullptr;

namespace {

// Fixed values of the watchdog test.
constexpr double kWatchdogTimeoutMs = 2000.0;
constexpr double kWatchdogClockMHz = 2.08333;
constexpr unsigned kPetIntervalMs = 1000;
constexpr unsigned kWaitIntervalMs = 100;
constexpr uint32_t kPets = 3;
// How long closing waits for the workers to end, aborting again meanwhile.
constexpr DWORD kCloseBoundMs = 3000;
// How long a new request waits for the told workers of its card to end
// before its worker starts all the same.
constexpr DWORD kHoldBoundMs = 3000;

char DecimalSeparator() {
    char sep[8] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, sep, sizeof sep) > 1) return sep[0];
    return '.';
}

// Bit 0 of the watchdog's port reads 0 once it has run out.
bool WatchdogExpired(int32_t card) { return (InPortB(CardData[size_t(card)].Base + 4) & 1) == 0; }

}  // namespace

TMainForm::~TMainForm() {
    if (MainForm == this) MainForm = nullptr;
}

const TPublished* TMainForm::Published() const noexcept {
    static const TPublished p = TPublished()
                                    .Field("Panel2", &TMainForm::Panel2)
                                    .Field("CardCombo", &TMainForm::CardCombo)
                                    .Field("ControlPanel", &TMainForm::ControlPanel)
                                    .Field("GenGroup", &TMainForm::GenGroup)
                                    .Field("GenIRQButton", &TMainForm::GenIRQButton)
                                    .Field("GenIRQLabel", &TMainForm::GenIRQLabel)
                                    .Field("AbortButton", &TMainForm::AbortButton)
                                    .Field("COSGroup", &TMainForm::COSGroup)
                                    .Field("COSIRQButton", &TMainForm::COSIRQButton)
                                    .Field("COSDataLabel", &TMainForm::COSDataLabel)
                                    .Field("WDGGroup", &TMainForm::WDGGroup)
                                    .Field("WDGIRQButton", &TMainForm::WDGIRQButton)
                                    .Field("MostlySoftRestartRadio", &TMainForm::MostlySoftRestartRadio)
                                    .Field("SoftRestartRadio", &TMainForm::SoftRestartRadio)
                                    .Field("NoRestartRadio", &TMainForm::NoRestartRadio)
                                    .Field("DisableWDGCheck", &TMainForm::DisableWDGCheck)
                                    .Field("GoWDGButton", &TMainForm::GoWDGButton)
                                    .Field("CancelWDGButton", &TMainForm::CancelWDGButton)
                                    .Field("TempButton", &TMainForm::TempButton)
                                    .Field("TempLabel", &TMainForm::TempLabel)
                                    .Field("StatusButton", &TMainForm::StatusButton)
                                    .Field("StatusLabel", &TMainForm::StatusLabel)
                                    .Field("RebootButton", &TMainForm::RebootButton)
                                    .Field("LogMemo", &TMainForm::LogMemo)
                                    .Field("WDGTime", &TMainForm::WDGTime)
                                    .Method("FormCreate", &TMainForm::FormCreate)
                                    .Method("FormCloseQuery", &TMainForm::FormCloseQuery)
                                    .Method("CardComboChange", &TMainForm::CardComboChange)
                                    .Method("GenIRQButtonClick", &TMainForm::GenIRQButtonClick)
                                    .Method("COSIRQButtonClick", &TMainForm::COSIRQButtonClick)
                                    .Method("AbortButtonClick", &TMainForm::AbortButtonClick)
                                    .Method("WDGIRQButtonClick", &TMainForm::WDGIRQButtonClick)
                                    .Method("GoWDGButtonClick", &TMainForm::GoWDGButtonClick)
                                    .Method("CancelWDGButtonClick", &TMainForm::CancelWDGButtonClick)
                                    .Method("TempButtonClick", &TMainForm::TempButtonClick)
                                    .Method("StatusButtonClick", &TMainForm::StatusButtonClick)
                                    .Method("RebootButtonClick", &TMainForm::RebootButtonClick)
                                    .Method("WDGPetTimer", &TMainForm::WDGPetTimer)
                                    .Method("WDGWaitTimer", &TMainForm::WDGWaitTimer);
    return &p;
}

// ---- Card list and view ----

void TMainForm::FormCreate(TObject*) {
    m_abortRetry = new TTimer(this);
    m_abortRetry->SetEnabled(false);
    m_abortRetry->SetInterval(50);
    m_abortRetry->SetOnTimer([this](TObject* s) { AbortRetryTimer(s); });

    CardCombo->Items().Clear();
    const int32_t n = GetNumCards();
    if (n <= 0) {
        GenGroup->Hide();
        COSGroup->Hide();
        WDGGroup->Hide();
        if (InPortB(0x61) == PORT_DRIVER_MISSING)
            (void)Application->MessageBox(kDriverMissingText, "Warning", MB_OKCANCEL);  // the answer changes nothing
        for (int g = 0; g < ControlPanel->ControlCount(); ++g)
            if (auto* group = dynamic_cast<TWinControl*>(ControlPanel->Controls(g)))
                for (int i = 0; i < group->ControlCount(); ++i) group->Controls(i)->SetEnabled(false);
        LogMemo->SetText(kNoCardsText);
        return;
    }
    CardData.assign(size_t(n), TCardData{});
    for (int32_t i = 0; i < n; ++i) {
        // Preset, so that a failed query shows nothing left from the card before.
        uint32_t deviceId = 0, base = 0, nameSize = kCardNameBuffer;
        char name[kCardNameBuffer] = {};
        const uint32_t r = QueryCardInfo(i, &deviceId, &base, &nameSize, name);
        const std::string cut = CutCardName(name, kCardNameBuffer, nameSize);
        if (r == 0) {
            CardCombo->Items().Add(CardItemText(false, cut, base));
            continue;
        }
        CardCombo->Items().Add(CardItemText(true, cut, base));
        TCardData& card = CardData[size_t(i)];
        card.Base = base;
        ClassifyCard(card, deviceId);
        if (card.IsWDG) (void)WDGInit(i);
        card.Log = IntroText(card);
    }
    CardCombo->SetItemIndex(0);
    CardComboChange(CardCombo);
}

void TMainForm::CardComboChange(TObject*) {
    const int32_t k = CardCombo->ItemIndex();
    if (!ValidCard(k)) return;
    const TCardData& card = CardData[size_t(k)];
    LogMemo->SetText(card.Log);
    LogMemo->SetSelStart(int(card.Log.size()));
    LogMemo->SetSelLength(1);
    GenIRQLabel->SetCaption(IRQCountText(card.IRQCount));
    if (card.PPIs != 0) {
        COSDataLabel->SetCaption(COSDataText(card.LastCOSData));
        COSGroup->Show();
        (void)OutPortB(card.Base + 11, 0);
    } else {
        COSGroup->Hide();
    }
    WDGGroup->SetVisible(card.IsWDG);
    TempLabel->SetCaption("");
    StatusLabel->SetCaption("");
}

void TMainForm::AddLine(int32_t CardNum, std::string_view Line) {
    if (!ValidCard(CardNum)) return;
    CardData[size_t(CardNum)].Log.append(Line).append("\r\n\r\n");
    if (CardNum == CardCombo->ItemIndex()) CardComboChange(CardCombo);
}

void TMainForm::ReceiveGenIRQ(int32_t CardNum) {
    if (!ValidCard(CardNum)) return;
    ++CardData[size_t(CardNum)].IRQCount;
    if (CardNum == CardCombo->ItemIndex()) CardComboChange(CardCombo);
}

void TMainForm::ReceiveCOSData(int32_t CardNum, const TCOSData& COSData) {
    if (!ValidCard(CardNum)) return;
    CardData[size_t(CardNum)].LastCOSData = COSData;  // our own copy
    if (CardNum == CardCombo->ItemIndex()) CardComboChange(CardCombo);
}

// ---- Interrupt detection ----

void TMainForm::StartDetection(int32_t card, uint32_t ppis, std::string_view line) {
    auto* worker = new TIRQThread(true);
    worker->COSPPIs = ppis;
    worker->CardNum = card;
    worker->SetFreeOnTerminate(true);
    worker->OnTerminate = [this](TObject* s) { WorkerEnded(s); };
    m_workers.push_back(worker);
    if (ToldWorkerRunning(card)) {
        m_held.push_back({worker, GetTickCount()});
        m_abortRetry->SetEnabled(true);  // also watches the bound
    } else {
        EndAbortRetries(card);
        worker->Start();
    }
    // The worker's first report needs the main thread, so this line is
    // always logged before it.
    AddLine(card, line);
}

void TMainForm::WorkerEnded(TObject* Sender) {
    m_workers.erase(std::remove(m_workers.begin(), m_workers.end(), Sender), m_workers.end());
    StartHeldWorkers();
}

bool TMainForm::ToldWorkerRunning(int32_t card) const {
    return std::any_of(m_workers.begin(), m_workers.end(), [card](const TIRQThread* w) {
        return w->CardNum == card && w->Terminated() && !w->Suspended();
    });
}

void TMainForm::StartHeldWorkers() {
    const DWORD now = GetTickCount();
    std::vector<TIRQThread*> start;
    std::vector<THeldWorker> still;
    for (const THeldWorker& h : m_held) {
        TIRQThread* w = h.worker;
        // One told to stop ends at once, without a wait.
        if (w->Terminated() || !ToldWorkerRunning(w->CardNum) || now - h.since >= kHoldBoundMs) start.push_back(w);
        else still.push_back(h);
    }
    m_held = still;
    for (TIRQThread* w : start) {
        // From now on an abort retry would cancel this worker's own request.
        if (!w->Terminated()) EndAbortRetries(w->CardNum);
        w->Start();
    }
}

void TMainForm::GenIRQButtonClick(TObject*) {
    const int32_t k = CardCombo->ItemIndex();
    if (!ValidCard(k)) return;
    StartDetection(k, 0, irqtext::DetectGeneric);
}

void TMainForm::COSIRQButtonClick(TObject*) {
    const int32_t k = CardCombo->ItemIndex();
    if (!ValidCard(k)) return;
    StartDetection(k, CardData[size_t(k)].PPIs, irqtext::DetectCOS);
}

void TMainForm::AbortButtonClick(TObject*) {
    const int32_t k = CardCombo->ItemIndex();
    if (!ValidCard(k)) return;
    // Workers of the card that are between waits see this before their next one.
    bool told = false;
    for (TIRQThread* w : m_workers)
        if (w->CardNum == k && !w->Terminated()) {
            w->Terminate();
            told = true;
        }
    const uint32_t r = AbortRequest(k);
    if (told) {
        if (std::find(m_retryCards.begin(), m_retryCards.end(), k) == m_retryCards.end()) m_retryCards.push_back(k);
        m_abortRetry->SetEnabled(true);
    }
    AddLine(k, r != 0 ? irqtext::Aborting : irqtext::NothingToAbort);
    // Held workers of the card were told too: they start, and end at once.
    StartHeldWorkers();
}

void TMainForm::EndAbortRetries(int32_t card) {
    m_retryCards.erase(std::remove(m_retryCards.begin(), m_retryCards.end(), card), m_retryCards.end());
    if (m_retryCards.empty() && m_held.empty()) m_abortRetry->SetEnabled(false);
}

void TMainForm::AbortRetryTimer(TObject*) {
    // A told worker that had just checked before entering its wait is caught
    // by a later abort. A card drops out once its told workers have ended,
    // or when a new request was made on it (EndAbortRetries): an abort then
    // would cancel that request instead.
    std::vector<int32_t> cards;
    for (int32_t c : m_retryCards)
        if (ToldWorkerRunning(c)) cards.push_back(c);
    m_retryCards = cards;
    for (int32_t c : m_retryCards) (void)AbortRequest(c);
    StartHeldWorkers();
    if (m_retryCards.empty() && m_held.empty()) m_abortRetry->SetEnabled(false);
}

void TMainForm::FormCloseQuery(TObject*, bool& CanClose) {
    // Nobody is left watching a counting watchdog after the program ends.
    if (WDGTime->Enabled() && ValidCard(WDGTime->Tag())) (void)WDGStop(WDGTime->Tag());
    WDGTime->SetEnabled(false);
    m_retryCards.clear();
    m_abortRetry->SetEnabled(false);
    const int32_t n = GetNumCards();
    for (int32_t i = 0; i < n; ++i) (void)AbortRequest(i);
    for (TIRQThread* w : m_workers) w->Terminate();
    StartHeldWorkers();  // told, they end at once
    // The window and CardData stay until every worker has made its last
    // report: abort again while any is left, within a bound.
    const DWORD start = GetTickCount();
    while (!m_workers.empty() && GetTickCount() - start < kCloseBoundMs) {
        (void)TThread::CheckSynchronize(50);
        std::vector<int32_t> cards;
        for (TIRQThread* w : m_workers)
            if (std::find(cards.begin(), cards.end(), w->CardNum) == cards.end()) cards.push_back(w->CardNum);
        for (int32_t c : cards) (void)AbortRequest(c);
    }
    CanClose = true;
}

// ---- Watchdog ----

void TMainForm::WDGIRQButtonClick(TObject*) {
    const int32_t k = CardCombo->ItemIndex();
    if (!ValidCard(k)) return;
    const uint32_t action =
        WatchdogAction(SoftRestartRadio->Checked(), MostlySoftRestartRadio->Checked(), DisableWDGCheck->Checked());
    EndAbortRetries(k);
    (void)WDGHandleIRQ(k, action);
    AddLine(k, irqtext::HandlerStarted);
}

void TMainForm::StopWatchdogTest(int32_t c) {
    (void)WDGStop(c);
    WDGTime->SetEnabled(false);
    AddLine(c, irqtext::Cancelled);
}

void TMainForm::GoWDGButtonClick(TObject*) {
    const int32_t k = CardCombo->ItemIndex();
    if (!ValidCard(k)) return;
    // One test at a time: a test running on another card is stopped first,
    // so that no watchdog is left counting with nobody watching it.
    if (WDGTime->Enabled() && WDGTime->Tag() != k && ValidCard(WDGTime->Tag())) StopWatchdogTest(WDGTime->Tag());
    (void)WDGSetTimeout(k, kWatchdogTimeoutMs, kWatchdogClockMHz);
    (void)WDGStart(k);
    AddLine(k, irqtext::TimingStarted);
    CardData[size_t(k)].WDGPets = 0;
    WDGTime->SetEnabled(false);  // the first tick comes a whole interval after the start
    WDGTime->SetTag(k);
    WDGTime->SetOnTimer([this](TObject* s) { WDGPetTimer(s); });
    WDGTime->SetInterval(kPetIntervalMs);
    WDGTime->SetEnabled(true);
}

void TMainForm::WDGPetTimer(TObject*) {
    const int32_t c = WDGTime->Tag();
    if (!ValidCard(c)) return;
    if (WatchdogExpired(c)) {
        AddLine(c, irqtext::TimedOutEarly);
        WDGTime->SetEnabled(false);
        return;
    }
    TCardData& card = CardData[size_t(c)];
    ++card.WDGPets;
    if (card.WDGPets <= kPets) {
        (void)WDGPet(c);
        AddLine(c, PetText(card.WDGPets));
    } else {
        AddLine(c, irqtext::Waiting);
        WDGTime->SetOnTimer([this](TObject* s) { WDGWaitTimer(s); });
        WDGTime->SetInterval(kWaitIntervalMs);
    }
}

void TMainForm::WDGWaitTimer(TObject*) {
    const int32_t c = WDGTime->Tag();
    if (!ValidCard(c)) return;
    if (WatchdogExpired(c)) {
        AddLine(c, irqtext::TimedOut);
        WDGTime->SetEnabled(false);
    }
}

void TMainForm::CancelWDGButtonClick(TObject*) {
    // A running test is cancelled on its own card, whichever card is selected.
    const int32_t k = WDGTime->Enabled() ? WDGTime->Tag() : CardCombo->ItemIndex();
    if (!ValidCard(k)) return;
    StopWatchdogTest(k);
}

void TMainForm::TempButtonClick(TObject*) {
    const int32_t k = CardCombo->ItemIndex();
    if (!ValidCard(k)) return;
    TempLabel->SetCaption(FloatToStrGeneral(WDGReadTemp(k), DecimalSeparator()));
}

void TMainForm::StatusButtonClick(TObject*) {
    const int32_t k = CardCombo->ItemIndex();
    if (!ValidCard(k)) return;
    StatusLabel->SetCaption(StatusText(WDGReadStatus(k)));
}

void TMainForm::RebootButtonClick(TObject*) {
    const uint32_t r = EmergencyReboot();  // at once: no question to the user
    const int32_t k = CardCombo->ItemIndex();
    AddLine(k, r != 0 ? irqtext::Rebooting : irqtext::RebootFailed);
}

// ---- Program block ----

int IrqdemoMain() {
    TApplication app(nullptr);
    RegisterStandardClasses();
    try {
        Application->Initialize();
        Application->CreateForm(MainForm);
        Application->Run();
    } catch (...) {
        Application->HandleException(nullptr);
        return 1;
    }
    return 0;
}
