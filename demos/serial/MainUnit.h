// The terminal window: pick a COM port and a baud rate, connect, type lines
// that are sent each with a carriage return, read the lines that come back.
// Sent lines show in blue and received lines in black in one rich-text pane.
//
// The one button toggles between connecting and disconnecting by changing
// its caption and its click handler together.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Com.h"
#include "ui/Forms.h"
#include "ui/RichEdit.h"
#include "ui/StdCtrls.h"

// The port of the terminal window: made by FormCreate, owned by the window and
// freed with it, so its timer never calls into a window that is gone.
extern TCom* ComPort;

class TMainForm : public TForm {
public:
    using TForm::TForm;
    ~TMainForm() override;
    const char* ClassName() const noexcept override { return "TMainForm"; }
    const TPublished* Published() const noexcept override;

    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* LineEdit = nullptr;
    TRichEdit* MainRich = nullptr;
    TEdit* PortEdit = nullptr;
    TComboBox* BaudCombo = nullptr;
    TButton* ConnectButton = nullptr;

    void FormCreate(TObject* Sender);
    void LineEditKeyPress(TObject* Sender, char& Key);
    void ConnectClick(TObject* Sender);
    void DisconnectClick(TObject* Sender);

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    // Received lines wait in m_received until the poll that handed them out
    // is over, then go into the pane together: one edit of the pane and one
    // focus round per burst instead of per line.
    void ReadCom(const std::string& Data);
    // The port closed itself after a failure of the line.
    void ComError(const std::string& Message);
    void ShowText(const std::string& Text, TColor Col);
    // ShowText for many lines of one colour at once.
    void ShowLines(const std::vector<std::string>& Lines, TColor Col);
    // Shows the received lines still waiting, before anything else is shown.
    void ShowReceived();
    void ShowDisconnected();
    // Stops painting the pane until the burst is over and posts the message
    // that shows the waiting lines and paints; false when it cannot be posted.
    bool DeferPainting();
    bool m_paintDeferred = false;
    std::unique_ptr<TCom> m_port;
    std::vector<std::string> m_received;
};

extern TMainForm* MainForm;

// The program block: application, the main form, message loop.
int SertermMain();
