// End-to-end tests of Serterm.exe (its Unix path is the first argument)
// under Wine, against a real pseudo-terminal: serial_peer.py, which CTest
// runs around this program, makes a socat pair whose one end is this
// prefix's COM5 and talks on the other end at our request (SerialPeer.h).
// Each test starts its own copy of Serterm and a fresh pair.
#include "ComLines.h"
#include "E2e.h"
#include "SerialPeer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace autodrive;
using namespace e2e;

namespace {

constexpr int kCom = 5;
constexpr Ms kWait(10000);
const std::string kConnectError = "Could not connect. Please check your Com port settings.";

HWND Hwnd(const std::vector<ControlInfo>& c, std::string_view name) {
    return reinterpret_cast<HWND>(Find(c, name).hwnd);
}

struct Terminal {
    Process process;
    HWND form = nullptr;
    std::vector<ControlInfo> controls;

    HWND Control(std::string_view name) const { return Hwnd(controls, name); }
    std::string RichText() const { return GetText(Control("MainRich")); }
    // Waits until the pane shows exactly this text.
    void WaitForRich(const std::string& text) const {
        std::string seen;
        try {
            WaitUntil(
                [&] {
                    seen = RichText();
                    return seen == text;
                },
                kWait, "the pane's text");
        } catch (const DriveError&) {
            std::string boxes;
            for (const WindowInfo& w : TopLevelWindows(process))
                if (w.className == "#32770") boxes += " box \"" + w.caption + "\"";
            ADD_FAILURE() << "the pane shows\n[" << seen << "]\ninstead of\n[" << text << "]" << boxes;
        }
    }
};

Terminal Start() {
    Terminal t{Launch(ProgramArgument(0, "Serterm.exe")), nullptr, {}};
    t.form = WaitForWindow(t.process, " ", kStartWait);
    t.controls = Inspect(t.form);
    return t;
}

void Connect(Terminal& t, const std::string& port, int baudIndex) {
    SetText(t.Control("PortEdit"), port);
    SendMessageA(t.Control("BaudCombo"), CB_SETCURSEL, WPARAM(baudIndex), 0);
    Click(t.controls, "ConnectButton");
    WaitForCaption(t.form, "ConnectButton", "Disconnect", kWait);
}

void TypeLine(const Terminal& t, const std::string& line) {
    // Into the edit first, as a person would after using the top row.
    Click(t.controls, "LineEdit");
    SetText(t.Control("LineEdit"), line);
    PressKey(t.Control("LineEdit"), VK_RETURN);
}

void CloseAndWait(const Terminal& t) {
    CloseForm(t.form);
    EXPECT_NO_THROW((void)t.process.RequireExit(kExitWait));
}

TEST(Terminal, StartsWithPort5At9600TheBlankCaptionCentredAndTheCaretInTheLineEdit) {
    Terminal t = Start();
    EXPECT_EQ(GetText(t.form), " ");
    EXPECT_EQ(Find(t.controls, "PortEdit").caption, "5");
    EXPECT_EQ(GetText(t.Control("BaudCombo")), "9600");
    EXPECT_EQ(Find(t.controls, "BaudCombo").extra,
              "9600\n14400\n19200\n28800\n38400\n57600\n115200\n128000\n256000");
    EXPECT_EQ(Find(t.controls, "ConnectButton").caption, "Connect");
    EXPECT_EQ(Find(t.controls, "Label1").caption, "Com:");
    EXPECT_EQ(Find(t.controls, "Label2").caption, "Baud Rate:");
    EXPECT_EQ(t.RichText(), "");
    RECT r;
    ASSERT_TRUE(GetWindowRect(t.form, &r));
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_NEAR((r.left + r.right) / 2, sw / 2, 2);
    EXPECT_NEAR((r.top + r.bottom) / 2, sh / 2, 2);
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(t.form, nullptr), &gui));
    EXPECT_EQ(gui.hwndFocus, t.Control("LineEdit")) << InspectText(t.form);
    CloseAndWait(t);
}

TEST(Terminal, AnUnmappedPortGivesTheComErrorLettersGiveTheConversionErrorAndAMappedPortThenWorks) {
    SerialPeer peer;
    peer.Pair(kCom);
    Terminal t = Start();
    struct Case {
        const char* port;
        std::string text;  // the box must say this
    };
    const Case cases[] = {{"7", kConnectError}, {"abc", "'abc' is not a valid integer value."}};
    for (const Case& c : cases) {
        SetText(t.Control("PortEdit"), c.port);
        Click(t.controls, "ConnectButton");
        MessageBoxInfo box = FindMessageBox(t.process, kWait);
        EXPECT_NE(box.text.find(c.text), std::string::npos) << c.port << ": " << box.text;
        if (c.text == kConnectError) {
            EXPECT_EQ(box.caption, "Com Error");
            EXPECT_EQ(box.text, kConnectError);
            EXPECT_EQ(box.buttons, std::vector<std::string>{"OK"});
        }
        AnswerMessageBox(box, IDOK);
        EXPECT_EQ(WaitForCaption(t.form, "ConnectButton", "Connect", kWait).caption, "Connect") << c.port;
    }
    // 261 is 5 in its low eight bits.
    Connect(t, "261", 0);
    CloseAndWait(t);
}

TEST(Terminal, TheRateChosenAtConnectReachesTheLineAndTypedLinesGoOutWithOneCarriageReturn) {
    SerialPeer peer;
    peer.Pair(kCom);
    Terminal t = Start();
    Connect(t, "5", 6);  // 115200
    EXPECT_EQ(peer.Baud(), 115200);
    TypeLine(t, "hello");
    EXPECT_EQ(peer.Receive(6, 5000), "hello\r");
    // The edit keeps its text: Enter again sends the line again.
    PressKey(t.Control("LineEdit"), VK_RETURN);
    EXPECT_EQ(peer.Receive(6, 5000), "hello\r");
    EXPECT_EQ(GetText(t.Control("LineEdit")), "hello") << "sending leaves the line in the edit";
    TypeLine(t, "");
    EXPECT_EQ(peer.Receive(1, 5000), "\r");
    t.WaitForRich("hello\r\nhello\r\n\r\n");
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(t.form, nullptr), &gui));
    EXPECT_EQ(gui.hwndFocus, t.Control("LineEdit"));
    CloseAndWait(t);
}

TEST(Terminal, LinesInPiecesWithTheCarriageReturnAtAReadsEndAndManyAtOnceArriveWholeAndInOrder) {
    SerialPeer peer;
    peer.Pair(kCom);
    Terminal t = Start();
    Connect(t, "5", 0);
    std::string expected;
    // Pauses of 60 ms end each read (the line is quiet for more than 5 ms).
    peer.Command("pieces 60 " + Hex("par") + " " + Hex("tial") + " " + Hex("\r"));
    expected += "partial\r\n";
    t.WaitForRich(expected);
    peer.Command("pieces 60 " + Hex("ends at a read's end\r") + " " + Hex("next\r"));
    expected += "ends at a read's end\r\nnext\r\n";
    t.WaitForRich(expected);
    // CR LF: the line feed begins the next line, and the pane shows it as a
    // break of its own.
    peer.Send("one\r\ntwo\r\r");
    expected += "one\r\n\r\ntwo\r\n\r\n";
    t.WaitForRich(expected);
    std::string many;
    for (int i = 0; i < 300; ++i) many += "line " + std::to_string(i) + " of many\r";
    peer.Send(many);
    for (int i = 0; i < 300; ++i) expected += "line " + std::to_string(i) + " of many\r\n";
    t.WaitForRich(expected);
    peer.Send("no end yet");
    Sleep(300);
    EXPECT_EQ(t.RichText(), expected) << "a line without its carriage return must wait";
    CloseAndWait(t);
}

TEST(Terminal, DisconnectThenConnectAgainReopensThePortAndWhatCameMeanwhileArrives) {
    SerialPeer peer;
    peer.Pair(kCom);
    Terminal t = Start();
    Connect(t, "5", 0);
    peer.Send("before\r");
    t.WaitForRich("before\r\n");
    Click(t.controls, "ConnectButton");
    WaitForCaption(t.form, "ConnectButton", "Connect", kWait);
    // While disconnected a typed line is shown and nothing is sent.
    TypeLine(t, "not sent");
    t.WaitForRich("before\r\nnot sent\r\n");
    EXPECT_EQ(peer.Receive(1, 500), "");
    peer.Send("while away\r");
    Connect(t, "5", 0);
    t.WaitForRich("before\r\nnot sent\r\nwhile away\r\n");
    TypeLine(t, "back");
    EXPECT_EQ(peer.Receive(5, 5000), "back\r");
    CloseAndWait(t);
}

TEST(Terminal, ThePeerHangingUpEndsTheConnectionWithAMessageAndConnectWorksAgain) {
    SerialPeer peer;
    peer.Pair(kCom);
    Terminal t = Start();
    Connect(t, "5", 0);
    peer.Send("last\r");
    t.WaitForRich("last\r\n");
    peer.HangUp();
    MessageBoxInfo box = FindMessageBox(t.process, kWait);
    EXPECT_EQ(box.caption, "Com Error");
    EXPECT_NE(box.text.find("Reading from \\\\.\\COM5 failed"), std::string::npos) << box.text;
    AnswerMessageBox(box, IDOK);
    WaitForCaption(t.form, "ConnectButton", "Connect", kWait);
    // The port was released: a new line on the same number connects.
    peer.Pair(kCom);
    Connect(t, "5", 0);
    peer.Send("again\r");
    t.WaitForRich("last\r\nagain\r\n");
    CloseAndWait(t);
}

TEST(Terminal, TextWithoutCarriageReturnsIsShownInLinesOfTheBoundAndNothingIsLost) {
    // A device that ends its lines with line feeds alone sends 100 KB.
    SerialPeer peer;
    peer.Pair(kCom);
    Terminal t = Start();
    Connect(t, "5", 0);
    std::string sent;
    for (int i = 0; sent.size() < 100000; ++i) sent += "reading " + std::to_string(i) + " ok\n";
    peer.Send(sent);
    // The pane shows a line feed as a line break of its own.
    auto shown = [](std::string_view line) {
        std::string out;
        for (char c : line) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out + "\r\n";
    };
    const size_t bound = TLineBuffer::kMaxLine;
    std::string expected;
    size_t at = 0;
    for (; sent.size() - at > bound; at += bound) expected += shown(std::string_view(sent).substr(at, bound));
    ASSERT_EQ(at / bound, 3u) << "100 KB is three bounds and a rest";
    t.WaitForRich(expected);
    Sleep(300);
    EXPECT_EQ(t.RichText(), expected) << "less than the bound waits for its carriage return";
    peer.Send("\r");
    expected += shown(std::string_view(sent).substr(at));
    t.WaitForRich(expected);
    CloseAndWait(t);
}

}  // namespace
