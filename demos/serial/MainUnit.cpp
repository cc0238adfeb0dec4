// The terminal window; see MainUnit.h.
#include "MainUnit.h"

#include "rtl/SysUtils.h"

TCom* ComPort = nullptr;
TMainForm* MainForm = nullptr;

namespace {
constexpr const char* kComErrorCaption = "Com Error";
// Posted to the form: the poll that handed out the burst of lines is over;
// show the lines still waiting and paint the pane.
constexpr UINT kShowPane = WM_APP + 1;
}

const TPublished* TMainForm::Published() const noexcept {
    static const TPublished p = TPublished()
                                    .Field("Label1", &TMainForm::Label1)
                                    .Field("Label2", &TMainForm::Label2)
                                    .Field("LineEdit", &TMainForm::LineEdit)
                                    .Field("MainRich", &TMainForm::MainRich)
                                    .Field("PortEdit", &TMainForm::PortEdit)
                                    .Field("BaudCombo", &TMainForm::BaudCombo)
                                    .Field("ConnectButton", &TMainForm::ConnectButton)
                                    .Method("FormCreate", &TMainForm::FormCreate)
                                    .Method("LineEditKeyPress", &TMainForm::LineEditKeyPress)
                                    .Method("ConnectClick", &TMainForm::ConnectClick)
                                    .Method("DisconnectClick", &TMainForm::DisconnectClick);
    return &p;
}

TMainForm::~TMainForm() {
    // The port goes before the controls its handlers show text in.
    if (ComPort == m_port.get()) ComPort = nullptr;
    m_port.reset();
}

void TMainForm::FormCreate(TObject*) {
    m_port = std::make_unique<TCom>();
    ComPort = m_port.get();
    ComPort->OnReadCom = [this](const std::string& data) { ReadCom(data); };
    ComPort->OnComError = [this](const std::string& message) { ComError(message); };
    BaudCombo->SetItemIndex(0);
}

bool TMainForm::DeferPainting() {
    if (m_paintDeferred) return true;
    // A posted message comes after the timer message that is running now and
    // before the next one: the burst is shown within the same poll.
    if (!PostMessageA(Handle(), kShowPane, 0, 0)) return false;
    SendMessageA(MainRich->Handle(), WM_SETREDRAW, FALSE, 0);
    m_paintDeferred = true;
    return true;
}

LRESULT TMainForm::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kShowPane) {
        struct Resume {
            TMainForm& f;
            ~Resume() {
                // Painting comes back even when showing the lines failed.
                f.m_paintDeferred = false;
                HWND pane = f.MainRich->Handle();
                SendMessageA(pane, WM_SETREDRAW, TRUE, 0);
                InvalidateRect(pane, nullptr, TRUE);
                SendMessageA(pane, EM_SCROLLCARET, 0, 0);
            }
        } resume{*this};
        ShowReceived();
        return 0;
    }
    return TForm::WndProc(msg, wp, lp);
}

void TMainForm::ShowLines(const std::vector<std::string>& Lines, TColor Col) {
    (void)DeferPainting();
    // Counted with CR LF per break this is at or past the end, which the
    // control takes as the end.
    MainRich->SetSelStart(MainRich->TextLength() + MainRich->Lines().Count());
    MainRich->SelAttributes().SetColor(Col);
    MainRich->Lines().AddLines(Lines);
    // Through the pane, so that it scrolls to the new lines, and back.
    MainRich->SetFocus();
    LineEdit->SetFocus();
}

void TMainForm::ShowText(const std::string& Text, TColor Col) {
    // Lines received earlier come first, as they came first.
    ShowReceived();
    ShowLines({Text}, Col);
}

void TMainForm::ShowReceived() {
    if (m_received.empty()) return;
    std::vector<std::string> lines;
    lines.swap(m_received);
    ShowLines(lines, clBlack);
}

void TMainForm::ReadCom(const std::string& Data) {
    m_received.push_back(Data);
    // Without the posted message nothing would show them later: now, then.
    if (!DeferPainting()) ShowReceived();
}

void TMainForm::LineEditKeyPress(TObject*, char& Key) {
    if (Key != '\r') return;
    Key = 0;
    const std::string line = LineEdit->WindowText();
    ShowText(line, clBlue);
    (void)ComPort->WriteCom(line);
}

void TMainForm::ConnectClick(TObject*) {
    // Only the low eight bits count: a typed 261 opens the same port as 5.
    const int32_t number = StrToInt(PortEdit->WindowText());
    if (ComPort->OpenCom(static_cast<uint8_t>(number))) {
        if (BaudCombo->ItemIndex() >= 0) ComPort->SetBaud(uint32_t(StrToInt(BaudCombo->Items().Get(BaudCombo->ItemIndex()))));
        ConnectButton->SetCaption("Disconnect");
        ConnectButton->OnClick = [this](TObject* sender) { DisconnectClick(sender); };
    } else {
        Application->MessageBox("Could not connect. Please check your Com port settings.", kComErrorCaption, MB_OK);
    }
}

void TMainForm::ShowDisconnected() {
    ConnectButton->SetCaption("Connect");
    ConnectButton->OnClick = [this](TObject* sender) { ConnectClick(sender); };
}

void TMainForm::DisconnectClick(TObject*) {
    ComPort->CloseCom();
    ShowDisconnected();
}

void TMainForm::ComError(const std::string& Message) {
    ShowDisconnected();
    Application->MessageBox(Message, kComErrorCaption, MB_OK | MB_ICONEXCLAMATION);
}

int SertermMain() {
    TApplication app(nullptr);
    RegisterStandardClasses();
    RegisterRichEdit();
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
