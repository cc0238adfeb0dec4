// Unit SetupCtrls, its support windows, PCI board list and support timer;
// see SetupSupporter.h.
#include "SetupSupporter.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

#include "BoardImage.h"
#include "rtl/Exception.h"
#include "rtl/Handles.h"
#include "rtl/Rounding.h"
#include "ui/Menus.h"
#include "ui/Props.h"
#include "ui/StdCtrls.h"

namespace {

// Builds the windows that accompany a board's main window, fills one of them with the boards
// recorded in the registry, and opens the Help window from a timer. BuildSupportWindows does this
// in one pass: it makes each window, lets ListBoards read the count and then the records, picks
// the header text from the result, and last of all asks for the timer. RestartTimer runs that
// timer only while m_calibrating or m_showHelpPending is set. The main window owns what is built,
// so Notification clears a pointer when its object goes, and the tick and the menu handler test
// theirs before use.
constexpr UINT_PTR kSupportTimerId = 1;
constexpr UINT kSupportTimerMs = 100;
// Anchored on all four sides, a control keeps its distance to every edge and so stretches with its
// window; this is what the memos get.
constexpr TAnchors kAllAnchors = (1u << akLeft) | (1u << akTop) | (1u << akRight) | (1u << akBottom);
// Without akLeft or akRight a button keeps its width and its relative place across the window, so
// one centred at a third of the width stays there when the window is resized.
constexpr TAnchors kBottomOnly = 1u << akBottom;

// Line breaks are written as CR LF pairs because a Windows edit control does not break a line at a
// lone LF.
const char kHelpText[] =
    "Recommended resolution for this setup program is 800x600 or larger. On a lower resolution the screen will get "
    "crowded quickly. On a higher resolution, you will probably want to drag these dialogs bigger.\r\n\r\n"
    "Place the cursor over the yellow circles for information on that jumper or switch setting. Blue circles (if any) "
    "provide information on standard and optional features of the card. Red circles (if any) handle calibration. "
    "Click on the circle to make the dialog remain on-screen.\r\n\r\n"
    "Setup(yellow) circles should be performed with the card out of the computer, so you can change the jumpers and "
    "switches.\r\n\r\n"
    "If there are calibration(red) circles, run this setup program again once the card is installed. Repeat the "
    "setup circles (using the same settings) to configure this program, then perform the calibration circles.";

// What the registry tells about a value without handing over its bytes: a REG_ type code and a
// size in bytes.
struct ValueInfo {
    DWORD type = 0;
    DWORD size = 0;
};

// Passes no data buffer, so the registry reports type and size only. A null key, which is what a
// failed open leaves, counts as a missing value, so callers need no check of their own.
std::optional<ValueInfo> QueryInfo(HKEY key, const char* name) {
    ValueInfo info;
    if (!key || RegQueryValueExA(key, name, nullptr, &info.type, nullptr, &info.size) != ERROR_SUCCESS)
        return std::nullopt;
    return info;
}

// The value's bytes as stored now; asks again when it grew meanwhile.
std::optional<pcilist::RegValue> QueryValue(HKEY key, const char* name, DWORD size) {
    // Each round offers a buffer of the size last reported. If 128 bytes were expected and the
    // value has grown to 192, the call answers ERROR_MORE_DATA with got = 192 and the next round
    // asks with 192.
    for (;;) {
        pcilist::RegValue v;
        v.data.resize(size);
        DWORD got = size;
        const LONG rc = RegQueryValueExA(key, name, nullptr, reinterpret_cast<DWORD*>(&v.type),
                                         v.data.empty() ? nullptr : v.data.data(), &got);
        if (rc == ERROR_MORE_DATA) {
            size = got;
            continue;
        }
        if (rc != ERROR_SUCCESS) return std::nullopt;
        // Cuts the buffer when the value shrank meanwhile. The minimum matters for size 0: no
        // buffer is passed then, so the call succeeds and puts the full stored size into got, and
        // resizing to that would invent zero bytes.
        v.data.resize(std::min<DWORD>(got, size));
        return v;
    }
}

// "NumDevices": only a four-byte REG_DWORD is read at all.
int32_t ReadCount(HKEY key) {
    // A missing value, another type or another size all give 0, which ListBoards takes as no
    // boards.
    std::optional<ValueInfo> info = QueryInfo(key, pcilist::kCountName);
    if (!info || info->type != REG_DWORD || info->size != 4) return 0;
    return pcilist::CountFrom(QueryValue(key, pcilist::kCountName, 4));
}

// "PCICommonConfig" for count records; its type and size are judged before
// its bytes are read.
pcilist::Records ReadConfig(HKEY key, int32_t count) {
    std::optional<ValueInfo> info = QueryInfo(key, pcilist::kRecordsName);
    if (count <= 0 || !info) return pcilist::ReadRecords(count, std::nullopt);
    // Must come before QueryValue, so that a value that does not suit the count is turned down
    // before a buffer of its size is allocated. An exception from here passes through ListBoards
    // and ends the build.
    pcilist::CheckRecordsValue(count, info->type, info->size);
    return pcilist::ReadRecords(count, QueryValue(key, pcilist::kRecordsName, info->size));
}

// Moves the visible controls so that their common extent starts at the
// client area's top-left corner, then sizes the client area to that extent.
void FitToControls(TCustomForm* form) {
    // The extremes start reversed, so the first visible control sets all four. For the Technical
    // Support window the memo spans 8 to 313 across and starts at 8, and the button ends at 130
    // down; the extent is 305 by 122 and both controls move 8 up and 8 left.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int i = 0; i < form->ControlCount(); ++i) {
        TControl* c = form->Controls(i);
        if (!c->Visible()) continue;
        left = std::min(left, c->Left());
        top = std::min(top, c->Top());
        right = std::max(right, c->Left() + c->Width());
        bottom = std::max(bottom, c->Top() + c->Height());
    }
    // No visible control was found: the window keeps its size, and the subtraction below never
    // sees the INT_MAX and INT_MIN start values.
    if (left == INT_MAX) return;
    for (int i = 0; i < form->ControlCount(); ++i) {
        TControl* c = form->Controls(i);
        if (c->Visible() && (left != 0 || top != 0)) c->SetBounds(c->Left() - left, c->Top() - top, c->Width(), c->Height());
    }
    // Width and height in one step: a window that shows already is resized
    // once, not twice.
    form->SetBounds(form->Left(), form->Top(), form->Width() - form->ClientWidth() + (right - left),
                    form->Height() - form->ClientHeight() + (bottom - top));
}

// The owner frees the control; the parent is the window it appears in. With a null parent the
// control stays off any window until the caller sets one, as MakeMemo and MakeButton do.
template <class T>
T* Make(TComponent* owner, TWinControl* parent, const char* name) {
    T* c = new T(owner);
    c->SetName(name);
    if (parent) c->SetParent(parent);
    return c;
}

// The memo and the button are made whole before they go onto their window:
// on a window that shows already, a change of the scroll bars afterwards
// would make the memo's window a second time.
TMemo* MakeMemo(TCustomForm* form, const char* name, int left, int top, int width, int height) {
    TMemo* m = Make<TMemo>(form, nullptr, name);
    m->SetBounds(left, top, width, height);
    m->SetReadOnly(true);
    m->SetScrollBars(ssVertical);
    m->SetParent(form);
    return m;
}

// Buttons are 73 by 25; the centring sums in BuildSupportWindows repeat the 73, so both must
// change together.
TButton* MakeButton(TCustomForm* form, const char* name, const char* caption, int left, int top) {
    TButton* b = Make<TButton>(form, nullptr, name);
    b->SetCaption(caption);
    b->SetBounds(left, top, 73, 25);
    b->SetParent(form);
    return b;
}

void SetFont(TFont& f, const char* name, int points) {
    // One change rather than three: each change of a control's font makes
    // a new font and lays the control out again with it.
    TFont bold;
    bold.Assign(f);
    bold.SetName(name);
    bold.SetSize(points);
    bold.SetStyle(1u << fsBold);
    f.Assign(bold);
}

}  // namespace

// Hides the Help window first, so it is out of the way before the tour begins and is hidden even
// when there is no main window or no picture. Perform delivers the message directly to the
// control, without the message queue.
void THelpForm::StartButtonClick(TObject*) {
    Hide();
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    if (!main) return;
    for (int i = 0; i < main->ControlCount(); ++i)
        if (auto* picture = dynamic_cast<TBoardImage*>(main->Controls(i))) {
            picture->Perform(WM_STARTTOUR, 0, 0);
            return;
        }
}

TSetupSupporter::TSetupSupporter(TComponent* owner) : TComponent(owner) {
    // Made in the constructor, so the window already exists when a property such as OnBeginCalib
    // is written and restarts the timer. The callback holds this, which is why the destructor ends
    // the window explicitly.
    m_timerWindow = std::make_unique<TUtilityWindow>(
        [this](UINT msg, WPARAM wp, LPARAM lp) { return TimerWndProc(msg, wp, lp); });
}

TSetupSupporter::~TSetupSupporter() {
    // Sets the destroying state first; from here on RestartTimer returns at once, whoever calls
    // it.
    Destroying();
    // Going away: the timer is only stopped, never set again, and nothing
    // here may throw.
    m_calibrating = false;
    m_showHelpPending = false;
    if (m_timerWindow) KillTimer(m_timerWindow->Handle(), kSupportTimerId);
    // Destroyed here rather than with the members, so no further message can reach TimerWndProc
    // while the rest of the object is taken apart.
    m_timerWindow.reset();
}

// Called for each component registered with FreeNotification when it is freed. The windows can go
// before this component does, and a pointer left behind would be used by the next tick or menu
// click.
void TSetupSupporter::Notification(TComponent* c, TOperation op) {
    TComponent::Notification(c, op);
    if (op != opRemove) return;
    if (c == HeaderLabel) HeaderLabel = nullptr;
    if (c == HelpForm) HelpForm = nullptr;
    if (c == TechForm) TechForm = nullptr;
    if (c == PCIForm) PCIForm = nullptr;
}

void TSetupSupporter::RestartTimer() {
    // Without the window there is nothing to attach a timer to, and during destruction none may be
    // set again.
    if (!m_timerWindow || HasState(csDestroying)) return;
    const HWND h = m_timerWindow->Handle();
    // Killing first covers both cases: with both flags off the timer just stays stopped, and with
    // one on the 100 ms start afresh, so the next tick counts from the latest call.
    KillTimer(h, kSupportTimerId);
    if ((m_calibrating || m_showHelpPending) && !SetTimer(h, kSupportTimerId, kSupportTimerMs, nullptr))
        throw EOutOfResources("Not enough timers available");
}

void TSetupSupporter::SetCalibrating(bool value) {
    // An equal value leaves a running timer alone, so repeated writes do not keep putting off the
    // next tick.
    if (value == m_calibrating) return;
    m_calibrating = value;
    RestartTimer();
}

void TSetupSupporter::SetOnBeginCalib(TNotifyEvent handler) {
    m_onBeginCalib = std::move(handler);
    RestartTimer();
}

LRESULT TSetupSupporter::TimerWndProc(UINT msg, WPARAM wp, LPARAM lp) {
    // Everything but the timer message gets the standard window answer. The timer id is not looked
    // at, since kSupportTimerId is the one timer set on this window.
    if (msg != WM_TIMER) return DefWindowProcA(TimerWindow(), msg, wp, lp);
    TimerTick();  // the utility window shows what it throws
    return 0;
}

void TSetupSupporter::TimerTick() {
    if (!m_showHelpPending) return;  // a calibration pass: none in this system
    if (HelpForm) HelpForm->Show();
    // Cleared before RestartTimer, which then stops the timer unless Calibrating still asks for
    // it. A window timer repeats until it is killed, so without this the Help window would come
    // back every 100 ms after being closed.
    m_showHelpPending = false;
    RestartTimer();
}

void TSetupSupporter::CloseButtonClick(TObject* Sender) {
    // Finds the window through the clicked button's parent, so one handler serves all three
    // windows. Hiding instead of freeing keeps the PCI list ready for DisplayPCIClick to show
    // again.
    if (auto* c = dynamic_cast<TControl*>(Sender))
        if (TWinControl* window = c->Parent()) window->Hide();
}

void TSetupSupporter::DisplayPCIClick(TObject*) {
    if (PCIForm) PCIForm->Show();
}

// Looks through the top-level items for the exact caption "&File"; a main window without a menu,
// or with the caption "File", gets no entry and no error. Only the first match is used.
void TSetupSupporter::AddMenuEntry(TCustomForm* main) {
    TMainMenu* menu = main->Menu();
    if (!menu) return;
    TMenuItem* items = menu->Items();
    for (int i = 0; i < items->Count(); ++i) {
        TMenuItem* file = items->Items(i);
        if (file->Caption() != "&File") continue;
        // Owned by the File item, so it is freed together with the menu it sits in.
        auto* entry = new TMenuItem(file);
        entry->SetName("DisplayPCI");
        entry->SetCaption("Display " + CardName() + " Cards Installed");
        entry->OnClick = [this](TObject* s) { DisplayPCIClick(s); };
        file->Insert(0, entry);
        return;
    }
}

// Works in two stages: the records are copied out of the registry and the key is closed, and only
// then is the event handler called and the memo filled. The caller must have made PCIForm and its
// PCIMemo and set OnGetCardString.
bool TSetupSupporter::ListBoards() {
    pcilist::Records records;
    {
        // Query rights only, but creation allowed: a missing key is made,
        // empty, where the user may; a failed open just finds nothing.
        TRegKey key;  // closed on every path out
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, pcilist::kKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_QUERY_VALUE, nullptr, key.Out(), nullptr) != ERROR_SUCCESS)
            (void)key.Release();  // nothing was opened
        const int32_t count = ReadCount(key.Get());
        // Leaves before the memo is touched; the caller then writes the "No Card Found In
        // Registry" text.
        if (count <= 0) return false;
        records = ReadConfig(key.Get(), count);
    }
    TStrings& lines = PCIForm->PCIMemo->Lines();
    bool found = false;
    // A copy, so the function being called stays valid even if the handler assigns OnGetCardString
    // while it runs.
    const TPCIEvent describe = OnGetCardString;
    // However long the list, the window takes it in one go and draws it once.
    lines.BeginUpdate();
    // Begin and end must pair up even when the event handler throws; otherwise the memo would stay
    // in its update state. The error itself goes on to the caller.
    try {
        lines.Clear();
        for (const std::string& text : pcilist::Describe(records, pcilist::kMakerVendorId, [&](const uint8_t* rec) {
                 return describe(this, reinterpret_cast<PPCI_COMMON_CONFIG>(rec));
             })) {
            lines.Add(text);
            found = true;
        }
    } catch (...) {
        lines.EndUpdate();
        throw;
    }
    lines.EndUpdate();
    return found;
}

void TSetupSupporter::BuildSupportWindows() {
    // In a form designer the component is only an icon, so no windows are made there.
    if (HasState(csDesigning)) return;
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    if (!main) throw EInvalidOperation("The support windows need the application's main window");
    // A copy taken once, so the header, captions, menu entry and help sentence of one build all
    // carry the same name.
    const std::string card = CardName();

    // 1. Header label.
    HeaderLabel = Make<TLabel>(main, main, "HeaderLabel");
    FreeNotification(HeaderLabel);
    HeaderLabel->SetAlign(alTop);
    HeaderLabel->SetAlignment(taCenter);
    SetFont(HeaderLabel->Font(), "Arial", 18);

    // 2. Help window.
    HelpForm = new THelpForm(main);
    HelpForm->SetName("HelpForm");
    FreeNotification(HelpForm);
    HelpForm->SetCaption("Help");
    HelpForm->SetFormStyle(fsStayOnTop);
    HelpForm->SetPosition(poMainFormCenter);
    HelpForm->HelpLabel = Make<TLabel>(HelpForm, HelpForm, "HelpLabel");
    HelpForm->HelpLabel->SetCaption("How to use this program");
    HelpForm->HelpLabel->SetAlign(alTop);
    HelpForm->HelpLabel->SetAlignment(taCenter);
    SetFont(HelpForm->HelpLabel->Font(), "Arial", 12);
    HelpForm->HelpMemo = MakeMemo(HelpForm, "HelpMemo", 0, 24, 305, 73);
    HelpForm->HelpMemo->SetText(kHelpText);
    if (MultiPort) HelpForm->HelpMemo->Lines().Add("\r\nMake sure to set the jumpers for each port.");
    // Worked out from the memo: 73 + 32 = 105, which is the memo's bottom edge at 24 + 73 = 97
    // plus a gap of 8.
    const int buttonTop = HelpForm->HelpMemo->Height() + 32;
    HelpForm->CloseButton = MakeButton(HelpForm, "CloseButton", "Close", 0, buttonTop);
    HelpForm->CloseButton->SetCancel(true);
    HelpForm->CloseButton->OnClick = [this](TObject* s) { CloseButtonClick(s); };
    HelpForm->StartButton = MakeButton(HelpForm, "StartButton", "Start", 0, buttonTop);
    {
        THelpForm* help = HelpForm;
        // Captures the form and not the supporter, because starting the tour needs nothing but the
        // form and the main window.
        help->StartButton->OnClick = [help](TObject* s) { help->StartButtonClick(s); };
    }
    // Must precede the fit: the top-aligned label takes the client area's full width and counts in
    // the extent, so a wider client area would leave the window wider than its memo.
    HelpForm->SetClientWidth(HelpForm->HelpMemo->Width());
    FitToControls(HelpForm);
    // Anchors are set after the fit and before the scaling. Earlier, the fit's own resize would
    // stretch the memo; later, the enlarged window would leave it at its small size.
    HelpForm->HelpMemo->SetAnchors(kAllAnchors);
    const int cw = HelpForm->ClientWidth();
    // Centres the buttons at one third and two thirds. With a client width of 305, Close lands at
    // 101 - 36 = 65 and Start at 203 - 36 = 167.
    HelpForm->CloseButton->SetLeft(cw / 3 - 73 / 2);
    HelpForm->CloseButton->SetAnchors(kBottomOnly);
    HelpForm->StartButton->SetLeft((2 * cw) / 3 - 73 / 2);
    HelpForm->StartButton->SetAnchors(kBottomOnly);
    // Larger screens get a proportionally larger Help window.
    const double scale = std::max(1.0, double(Screen->Width()) / 640.0);
    HelpForm->SetBounds(HelpForm->Left(), HelpForm->Top(), RoundHalfEven(HelpForm->Width() * scale),
                        RoundHalfEven(HelpForm->Height() * scale));

    // 3. Technical Support window.
    TechForm = new TTechForm(main);
    TechForm->SetName("TechForm");
    FreeNotification(TechForm);
    TechForm->SetCaption("Technical Support");
    TechForm->SetFormStyle(fsStayOnTop);
    TechForm->SetPosition(poDefaultPosOnly);
    TechForm->TechMemo = MakeMemo(TechForm, "TechMemo", 8, 8, 305, 89);
    TechForm->TechMemo->SetText(
        "There are several ways to get technical support. First and fastest is to skim the relevant sections of the "
        "manual. However, some questions require personal assistance, and " +
        CompanyName + " stands ready to provide that help. You can call us " + CallHow +
        " for any of your product questions.\r\n\r\nIn order to provide the best and fastest support possible, we ask "
        "that you be at your computer when you call, and have the " +
        CompanyName + " product manual and Software Master CD at hand.");
    TechForm->CloseButton = MakeButton(TechForm, "CloseButton", "Close", 165, 105);
    TechForm->CloseButton->SetCancel(true);
    TechForm->CloseButton->OnClick = [this](TObject* s) { CloseButtonClick(s); };
    FitToControls(TechForm);
    TechForm->TechMemo->SetAnchors(kAllAnchors);
    // Centred again once the fitted width is known: (305 - 73) / 2 = 116.
    TechForm->CloseButton->SetLeft((TechForm->ClientWidth() - 73) / 2);
    TechForm->CloseButton->SetAnchors(kBottomOnly);

    // Stays true without a card handler: nothing is looked up then, so the header must not claim
    // that no board was found.
    bool found = true;
    if (OnGetCardString) {
        // 5. Help sentence and menu entry.
        HelpForm->HelpMemo->Lines().Add("\r\nFor a list of " + card + " cards installed, click \"Display " + card +
                                        " Cards Installed\" under the File menu.");
        AddMenuEntry(main);
        // 6. PCI list window: visible at once, first painted after the build.
        PCIForm = new TPCIForm(main);
        PCIForm->SetName("PCIForm");
        FreeNotification(PCIForm);
        PCIForm->SetCaption(card + " Cards installed");
        PCIForm->SetFormStyle(fsStayOnTop);
        PCIForm->SetPosition(poDefaultPosOnly);
        PCIForm->Show();
        PCIForm->PCIMemo = MakeMemo(PCIForm, "PCIMemo", 8, 8, 305, 89);
        SetFont(PCIForm->PCIMemo->Font(), "Arial", 10);
        // Centred by the outer width before the fit, which then moves it left together with the
        // memo.
        PCIForm->CloseButton = MakeButton(PCIForm, "CloseButton", "Close", (PCIForm->Width() - 73) / 2, 105);
        PCIForm->CloseButton->SetCancel(true);
        PCIForm->CloseButton->OnClick = [this](TObject* s) { CloseButtonClick(s); };
        FitToControls(PCIForm);
        PCIForm->PCIMemo->SetAnchors(kAllAnchors);
        PCIForm->CloseButton->SetAnchors(kBottomOnly);
        // 7. The PCI list.
        found = ListBoards();
    }

    // 8. Header.
    if (found) {
        HeaderLabel->SetCaption(card + " Setup Program");
    } else {
        if (PCIForm) PCIForm->PCIMemo->SetText("No Card Found In Registry");
        HeaderLabel->SetCaption("No " + card + " Found");
    }

    // 9. The Help window opens at the first tick.
    m_showHelpPending = true;
    RestartTimer();
}

const TPropTable& TSetupSupporter::ClassProps() {
    using S = TSetupSupporter;
    using P = TProps<S>;
    // Built on the first call and then shared by all instances; it is linked to the TComponent
    // table for the inherited properties. OnBeginCalib goes through its setter, so reading it from
    // a form also restarts the timer.
    static const TPropTable t(&TComponent::ClassProps(), {
        {"CompanyName", P::Value<&S::CompanyName, &TReader::String>},
        {"CardNameA", P::Value<&S::CardNameA, &TReader::String>},
        {"CardNameB", P::Value<&S::CardNameB, &TReader::String>},
        {"UseCardNameB", P::Value<&S::UseCardNameB, &TReader::Boolean>},
        {"CallHow", P::Value<&S::CallHow, &TReader::String>},
        {"MultiPort", P::Value<&S::MultiPort, &TReader::Boolean>},
        // The form gives an integer; a channel count fits a byte.
        {"Channels", P::Code([](S& supporter, const FormValue& v, TReader& r) {
             const int n = r.Integer(v);
             // Checked before the narrowing to a byte, where 256 would turn into 0 unnoticed.
             if (n < 0 || n > 255) r.Fail(v, "Channels must be between 0 and 255");
             supporter.Channels = uint8_t(n);
         })},
        {"ChangeButtons", P::Value<&S::ChangeButtons, &TReader::Boolean>},
        {"OnBeginCalib", P::Event<&S::SetOnBeginCalib>},
        {"OnGetCardString", P::Event<&S::OnGetCardString>},
        {"OnGetCalibString", P::Event<&S::OnGetCalibString>},
        {"OnStopButtonClick", P::Event<&S::OnStopButtonClick>},
        {"OnStartButtonClick", P::Event<&S::OnStartButtonClick>},
        // Where a form designer put the icon; kept, shown nowhere.
        {"Left", P::Value<&S::DesignLeft, &TReader::Integer>},
        {"Top", P::Value<&S::DesignTop, &TReader::Integer>},
    });
    return t;
}
