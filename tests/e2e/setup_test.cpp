// End-to-end tests of Setup.exe under Wine: the PCI board list read from a
// registry prepared with reg.exe (as the PCI card finder would leave it), the
// support windows, the Help window's one opening by itself, the menus, the
// jumpers and choices of the two radio panels, and the end of the program.
#include "DebugOutput.h"
#include "E2e.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace autodrive;
using namespace e2e;

namespace {

const char kKey[] = "HKLM\\Software\\SLOTSCAN\\Zelbus\\Parameters";
const char kPciCaption[] = "BX-UART-4L Cards installed";
const Ms kShort(5000);

// Runs Wine's reg.exe with the arguments and waits for it.
void Reg(const std::string& arguments) {
    Process reg = LaunchCommandLine("C:\\windows\\system32\\reg.exe", "reg.exe " + arguments);
    ASSERT_EQ(reg.RequireExit(Ms(20000)), 0u) << "reg.exe " << arguments;
}

void ClearList() {
    Process reg = LaunchCommandLine("C:\\windows\\system32\\reg.exe", "reg.exe delete HKLM\\Software\\SLOTSCAN /f");
    (void)reg.WaitForExit(Ms(20000));  // fails harmlessly when there is nothing to delete
}

void SetCount(unsigned n) { Reg(std::string("add ") + kKey + " /v NumDevices /t REG_DWORD /d " + std::to_string(n) + " /f"); }

struct Record {
    unsigned vendor, device, bar2, irq;
};

std::vector<unsigned char> Bytes(const std::vector<Record>& records) {
    std::vector<unsigned char> data(records.size() * 64, 0);
    for (size_t i = 0; i < records.size(); ++i) {
        unsigned char* r = data.data() + 64 * i;
        const Record& c = records[i];
        r[0] = c.vendor & 0xFF; r[1] = c.vendor >> 8;
        r[2] = c.device & 0xFF; r[3] = c.device >> 8;
        for (int b = 0; b < 4; ++b) r[24 + b] = (c.bar2 >> (8 * b)) & 0xFF;
        r[60] = static_cast<unsigned char>(c.irq);
    }
    return data;
}

std::string Hex(const std::vector<Record>& records, size_t bytes) {
    std::vector<unsigned char> data = Bytes(records);
    data.resize(bytes);
    std::string s;
    char two[3];
    for (unsigned char b : data) {
        std::snprintf(two, sizeof two, "%02x", b);
        s += two;
    }
    return s;
}

void SetRecords(const std::vector<Record>& records, size_t bytes = size_t(-1)) {
    if (bytes == size_t(-1)) bytes = records.size() * 64;
    Reg(std::string("add ") + kKey + " /v PCICommonConfig /t REG_BINARY /d " + Hex(records, bytes) + " /f");
}

// A list too long for reg.exe's command line, written as the finder would
// write it: straight into the registry.
void SetLongList(const std::vector<Record>& records) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\SLOTSCAN\\Zelbus\\Parameters", 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD count = DWORD(records.size());
    const std::vector<unsigned char> data = Bytes(records);
    EXPECT_EQ(RegSetValueExA(key, "NumDevices", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, "PCICommonConfig", 0, REG_BINARY, data.data(), DWORD(data.size())), ERROR_SUCCESS);
    RegCloseKey(key);
}

// What the list shows for a four-port board.
std::string QuadText(unsigned base, unsigned irq) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "BX-UART-4L    Quad-Port Communication Card\r\n   COM-A: %04X\r\n   COM-B: %04X\r\n"
                  "   COM-C: %04X\r\n   COM-D: %04X\r\n   IRQ: %02X",
                  base, base + 8, base + 16, base + 24, irq);
    return text;
}

const char kQuad[] =
    "BX-UART-4L    Quad-Port Communication Card\r\n   COM-A: E000\r\n   COM-B: E008\r\n   COM-C: E010\r\n"
    "   COM-D: E018\r\n   IRQ: 05";
const char kOctal[] =
    "BX-UART-8Q    Octuple-Port Communication Card\r\n   COM-A: D000\r\n   COM-B: D008\r\n   COM-C: D010\r\n"
    "   COM-D: D018\r\n   COM-E: D020\r\n   COM-F: D028\r\n   COM-G: D030\r\n   COM-H: D038\r\n   IRQ: 0B";

// Setup.exe started with the registry as prepared.
class SetupRun {
public:
    SetupRun() : m_process(LaunchKit(ProgramArgument(0, "Setup.exe"))) { m_main = WaitForWindow(m_process, "Setup", kStartWait); }
    Process& P() { return m_process; }
    HWND Main() const { return m_main; }

    HWND Pci() { return WaitForWindow(m_process, kPciCaption, kShort); }
    std::string PciText() { return GetText(reinterpret_cast<HWND>(Find(Inspect(Pci()), "PCIMemo").hwnd)); }
    std::string Header() { return WaitForControl(m_main, "HeaderLabel", [](const ControlInfo&) { return true; }, kShort, "header").caption; }
    // The Help window, once it is up.
    HWND Help() { return WaitForWindow(m_process, "Help", kShort); }
    bool HelpVisible() {
        for (const WindowInfo& w : TopLevelWindows(m_process))
            if (w.caption == "Help") return true;
        return false;
    }

    void Exit() {
        CloseForm(m_main);
        EXPECT_EQ(m_process.RequireExit(kExitWait), 0u);
    }

private:
    Process m_process;
    HWND m_main = nullptr;
};

// What the list window and the header show for the list in the registry.
void ExpectList(const std::string& text, const std::string& header) {
    SetupRun s;
    EXPECT_EQ(s.PciText(), text);
    EXPECT_EQ(s.Header(), header);
    s.Exit();
}

}  // namespace

TEST(SetupPciList, NoKeyIsCreatedEmptyAndNothingIsFound) {
    ClearList();
    ExpectList("No Card Found In Registry", "No BX-UART-4L Found");
    EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, "Software\\SLOTSCAN\\Zelbus\\Parameters"));
}

TEST(SetupPciList, EmptyKey) {
    ClearList();
    Reg(std::string("add ") + kKey + " /f");
    ExpectList("No Card Found In Registry", "No BX-UART-4L Found");
}

TEST(SetupPciList, OneBoardOfEachModel) {
    ClearList();
    SetCount(1);
    SetRecords({{0x5AFE, 0x10D8, 0xE001, 5}});
    ExpectList(kQuad, "BX-UART-4L Setup Program");
    SetRecords({{0x5AFE, 0x1068, 0x0001D001, 11}});
    ExpectList(kOctal, "BX-UART-4L Setup Program");
}

TEST(SetupPciList, AForeignVendorsRecordIsNotOurs) {
    ClearList();
    SetCount(1);
    SetRecords({{0x8086, 0x10D8, 0xE001, 5}});
    ExpectList("No Card Found In Registry", "No BX-UART-4L Found");
}

TEST(SetupPciList, TwoBoardsInRecordOrderAndAThirdCountedButNotStored) {
    ClearList();
    SetCount(2);
    SetRecords({{0x5AFE, 0x1068, 0xD001, 11}, {0x5AFE, 0x10D8, 0xE001, 5}});
    ExpectList(std::string(kOctal) + "\r\n" + kQuad, "BX-UART-4L Setup Program");
    SetCount(3);  // only 128 bytes stored: the third record is not there, no error
    ExpectList(std::string(kOctal) + "\r\n" + kQuad, "BX-UART-4L Setup Program");
}

TEST(SetupPciList, TwoThousandBoardsAreListedWhole) {
    ClearList();
    std::vector<Record> records;
    std::string expected;
    for (unsigned i = 0; i < 2000; ++i) {
        const unsigned base = 0x100 + 0x20 * i, irq = 3 + i % 12;
        records.push_back({0x5AFE, 0x10D8, base | 1, irq});
        expected += (i ? "\r\n" : "") + QuadText(base, irq);
    }
    ASSERT_EQ(QuadText(0xE000, 5), kQuad);
    SetLongList(records);
    SetupRun s;
    const std::string text = s.PciText();
    EXPECT_EQ(text.size(), expected.size());
    EXPECT_TRUE(text == expected) << "the list ends: " << text.substr(text.size() > 200 ? text.size() - 200 : 0);
    EXPECT_EQ(s.Header(), "BX-UART-4L Setup Program");
    s.Exit();
}

TEST(SetupPciList, ACountStoredAsTextCountsNothing) {
    ClearList();
    Reg(std::string("add ") + kKey + " /v NumDevices /t REG_SZ /d 1 /f");
    SetRecords({{0x5AFE, 0x10D8, 0xE001, 5}});
    ExpectList("No Card Found In Registry", "No BX-UART-4L Found");
}

TEST(SetupPciList, MoreBytesThanTheCountIsOneErrorBox) {
    ClearList();
    SetCount(2);
    SetRecords({{0x5AFE, 0x10D8, 0xE001, 5}, {0x5AFE, 0x10D8, 0xE101, 5}, {0x5AFE, 0x10D8, 0xE201, 5}});
    SetupRun s;
    MessageBoxInfo box = FindMessageBox(s.P(), kStartWait);
    EXPECT_EQ(box.text, "Invalid data type for 'PCICommonConfig'.");
    AnswerMessageBox(box, IDOK);
    // The build is not tried again: no second box at later idle moments.
    Sleep(1500);
    EXPECT_THROW((void)FindMessageBox(s.P(), Ms(500)), DriveError);
    // What was made stays: the list window without lines, the header without
    // text; the Help window is not scheduled.
    EXPECT_EQ(s.PciText(), "");
    EXPECT_EQ(s.Header(), "");
    EXPECT_FALSE(s.HelpVisible());
    s.Exit();
}

TEST(SetupHelp, OpensByItselfOnceAndStartHidesIt) {
    ClearList();
    SetupRun s;
    HWND help = s.Help();
    const auto controls = Inspect(help);
    EXPECT_EQ(Find(controls, "HelpLabel").caption, "How to use this program");
    const std::string text = GetText(reinterpret_cast<HWND>(Find(controls, "HelpMemo").hwnd));
    EXPECT_TRUE(text.starts_with("Recommended resolution for this setup program is 800x600 or larger.")) << text;
    EXPECT_TRUE(text.ends_with("\r\n\r\nMake sure to set the jumpers for each port.\r\n\r\nFor a list of BX-UART-4L cards "
                               "installed, click \"Display BX-UART-4L Cards Installed\" under the File menu."))
        << text;
    Click(controls, "CloseButton");
    WaitUntil([&] { return !s.HelpVisible(); }, kShort, "the Help window hidden");
    Sleep(1000);
    EXPECT_FALSE(s.HelpVisible()) << "the Help window came back";
    s.Exit();
}

namespace {

// The captions of the menu bar, in order ("&File", ...).
std::vector<std::string> Bar(HWND form) {
    std::vector<std::string> bar;
    for (const MenuEntry& e : Menu(form))
        if (e.level == 0) bar.push_back(e.caption);
    return bar;
}

// The popup window that shows the named control now.
HWND Holder(Process& p, HWND main, const std::string& name) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (const WindowInfo& w : TopLevelWindows(p)) {
                if (w.hwnd == main) continue;
                try {
                    for (const ControlInfo& c : Inspect(w.hwnd, Ms(2000)))
                        if (c.name == name && c.visible) {
                            found = w.hwnd;
                            return true;
                        }
                } catch (const DriveError&) {
                }
            }
            return false;
        },
        kShort, "a window showing " + name);
    return found;
}

// One panel inside its popup, opened through its menu entry.
class Panel {
public:
    // Without hot spots (no such entry) the panels stay on the main window,
    // hidden, and are driven there.
    Panel(SetupRun& s, const std::string& entry, const std::string& control) {
        m_form = s.Main();
        // The hot spots make their entries at their first paint; once the
        // Help window has come by itself, the start is over.
        (void)s.Help();
        for (const MenuEntry& e : Menu(s.Main()))
            if (e.path == entry) {
                ChooseMenu(s.Main(), entry);
                m_form = Holder(s.P(), s.Main(), control);
            }
    }
    ControlInfo C(const std::string& name) { return Find(Inspect(m_form), name); }
    bool Closed(const std::string& jumper) { return C(jumper).checked.value_or(false); }
    void ClickOn(const std::string& name) {
        const auto before = C(name).checked;
        Click(Inspect(m_form), name);
        WaitUntil([&] { return C(name).checked != before; }, kShort, "the click on " + name);
    }
    // Picks an item as the user would; the window hears CBN_SELCHANGE.
    void Choose(const std::string& combo, int index) {
        const HWND h = reinterpret_cast<HWND>(C(combo).hwnd);
        SendMessageA(h, CB_SETCURSEL, WPARAM(index), 0);
        SendMessageA(GetParent(h), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), CBN_SELCHANGE), LPARAM(h));
    }
    std::string Text(const std::string& combo) { return GetText(reinterpret_cast<HWND>(C(combo).hwnd)); }

    // M1 M2 A8 485(0) 485(1) LD as 0/1, then Terminate: "-" hidden, "0"/"1" shown; LD "x" when disabled.
    std::string Mode() {
        const auto all = Inspect(m_form);
        auto j = [&](const char* n) { return Find(all, n).checked.value_or(false) ? '1' : '0'; };
        const ControlInfo& check = Find(all, "LoadCheck");
        const ControlInfo& ld = Find(all, "LoadJumper");
        std::string s = {j("M1Jumper"), j("M2Jumper"), j("AutoJumper"), j("R485Jumper0"), j("R485Jumper1"), ' ',
                         j("LoadJumper"), ld.enabled ? ' ' : 'x', ' '};
        s += check.visible ? (check.checked.value_or(false) ? "1" : "0") : "-";
        return s;
    }

private:
    HWND m_form = nullptr;
};

}  // namespace

TEST(SetupWindow, MenusAndTheirEntriesWork) {
    ClearList();
    SetupRun s;
    (void)s.Help();
    (void)s.Pci();
    EXPECT_TRUE(IsZoomed(s.Main())) << "the window shows maximized";
    // The hot spots' group stands between File and Help, one entry for the linked pair.
    EXPECT_EQ(Bar(s.Main()), (std::vector<std::string>{"&File", "&Settings", "&Help"}));
    std::vector<std::string> settings;
    for (const MenuEntry& e : Menu(s.Main()))
        if (e.path.starts_with("Settings/")) settings.push_back(e.name);
    EXPECT_EQ(settings, (std::vector<std::string>{"BaudMultiplier1", "PortTermination1"}));
    std::vector<std::string> file;
    for (const MenuEntry& e : Menu(s.Main()))
        if (e.path.starts_with("File/")) file.push_back(e.caption);
    EXPECT_EQ(file, (std::vector<std::string>{"Display BX-UART-4L Cards Installed", "&Exit"}));

    // Help: "Close" hides, the menu entries show the Help and Technical Support windows.
    Click(Inspect(s.Help()), "CloseButton");
    WaitUntil([&] { return !s.HelpVisible(); }, kShort, "the Help window hidden");
    ChooseMenu(s.Main(), "Help/How to use this program");
    (void)s.Help();
    HWND tech = nullptr;
    ChooseMenu(s.Main(), "Help/Technical Support");
    tech = WaitForWindow(s.P(), "Technical Support", kShort);
    const std::string support = GetText(reinterpret_cast<HWND>(Find(Inspect(tech), "TechMemo").hwnd));
    EXPECT_NE(support.find("ORVEX stands ready to provide that help. You can call us between 8 am and 5 pm Pacific "
                           "Time at (800) 555-0199 for any of your product questions."),
              std::string::npos)
        << support;
    // The list window comes back through its File entry.
    Click(Inspect(s.Pci()), "CloseButton");
    ChooseMenu(s.Main(), "File/Display BX-UART-4L Cards Installed");
    (void)s.Pci();

    // "Start" hides the Help window and starts the tour on the board picture.
    Click(Inspect(s.Help()), "StartButton");
    WaitUntil([&] { return !s.HelpVisible(); }, kShort, "the Help window hidden by Start");
    (void)WaitForWindow(s.P(), "Baud Multiplier", kShort);  // the tour begins at the first hot spot

    // "&Exit" ends the program with 0.
    ChooseMenu(s.Main(), "File/Exit");
    EXPECT_EQ(s.P().RequireExit(kExitWait), 0u);
}

// The start-up benchmark times the steps by these lines; their order is
// also the order in which a person sees the windows come.
TEST(SetupWindow, WritesItsStartStepsToTheDebugOutputInOrder) {
    ClearList();
    DebugOutputMonitor monitor;  // listening before the program starts
    SetupRun s;
    (void)monitor.WaitFor(s.P(), "THelpForm: shown", kStartWait);
    std::vector<std::string> steps;
    for (const DebugLine& l : monitor.Lines(s.P().Id()))
        if (std::find(steps.begin(), steps.end(), l.text) == steps.end()) steps.push_back(l.text);
    EXPECT_EQ(steps, (std::vector<std::string>{"Application: starting", "TMainForm: read", "TMainForm: windows made",
                                               "TMainForm: shown", "Application: first idle",
                                               "TPCIForm: windows made", "TPCIForm: shown",
                                               "TMainForm: support windows built", "THelpForm: windows made",
                                               "THelpForm: shown"}));
    s.Exit();
}

TEST(SetupWindow, ProtocolAndJumpersFollowEachOther) {
    ClearList();
    {
        SetupRun s;
        Panel mode(s, "Settings/Port Termination", "ModeCombo");
        // At start: RS-485 two-wire, unterminated.
        EXPECT_EQ(mode.Text("ModeCombo"), "RS-485 (two-wire)");
        EXPECT_EQ(mode.Mode(), "10111 0  0");
        // M1 opened: (open, open) is RS-232; Terminate hidden and unchecked, LD open and disabled.
        mode.ClickOn("M1Jumper");
        EXPECT_EQ(mode.Text("ModeCombo"), "RS-232");
        EXPECT_EQ(mode.Mode(), "00000 0x -");
        s.Exit();
    }
    {
        SetupRun s;
        Panel mode(s, "Settings/Port Termination", "ModeCombo");
        // M2 closed: (closed, closed) is RS-422.
        mode.ClickOn("M2Jumper");
        EXPECT_EQ(mode.Text("ModeCombo"), "RS-422");
        EXPECT_EQ(mode.Mode(), "11000 0  0");
        // Terminate checked closes LD, and LD opened unchecks it.
        mode.ClickOn("LoadCheck");
        EXPECT_EQ(mode.Mode(), "11000 1  1");
        mode.ClickOn("LoadJumper");
        EXPECT_EQ(mode.Mode(), "11000 0  0");
        mode.ClickOn("LoadJumper");
        EXPECT_EQ(mode.Mode(), "11000 1  1");
        // Four-wire keeps LD closed and Terminate checked.
        mode.Choose("ModeCombo", 1);
        EXPECT_EQ(mode.Mode(), "01100 1  1");
        // RS-232 while terminated opens LD; RS-422 after it shows Terminate unchecked, LD open and enabled.
        mode.Choose("ModeCombo", 3);
        EXPECT_EQ(mode.Mode(), "00000 0x -");
        mode.Choose("ModeCombo", 2);
        EXPECT_EQ(mode.Mode(), "11000 0  0");
        s.Exit();
    }
}

TEST(SetupWindow, ClockChoiceAndJumperFollowEachOther) {
    ClearList();
    SetupRun s;
    Panel clock(s, "Settings/Baud Multiplier", "ClockBox");
    EXPECT_EQ(clock.Text("ClockBox"), "1X (up to 115.2Kb)");
    EXPECT_FALSE(clock.Closed("ClockJumper"));
    clock.Choose("ClockBox", 1);
    EXPECT_TRUE(clock.Closed("ClockJumper"));
    clock.ClickOn("ClockJumper");
    EXPECT_EQ(clock.Text("ClockBox"), "1X (up to 115.2Kb)");
    clock.ClickOn("ClockJumper");
    EXPECT_EQ(clock.Text("ClockBox"), "8X (up to 921.6Kb)");
    clock.ClickOn("ClockJumper");
    EXPECT_EQ(clock.Text("ClockBox"), "1X (up to 115.2Kb)");
    s.Exit();
}

namespace {

// Whether the program shows a top-level window with this caption now.
bool Showing(Process& p, const std::string& caption) {
    for (const WindowInfo& w : TopLevelWindows(p))
        if (w.caption == caption) return true;
    return false;
}

// The main window with the Help and board list windows put away, so that
// nothing covers the board picture.
void ClearTheBoard(SetupRun& s) {
    Click(Inspect(s.Help()), "CloseButton");
    Click(Inspect(s.Pci()), "CloseButton");
    WaitUntil([&] { return !s.HelpVisible() && !Showing(s.P(), kPciCaption); }, kShort, "the board uncovered");
}

// The look a hot spot shows, as the inspection dump reports it.
std::string Look(HWND main, const std::string& name) { return Find(Inspect(main), name).extra; }

// A corner of the board picture that no hot spot covers.
void PointAway(HWND main) { MovePointer(Inspect(main), "BoardImage1", -295, -127); }

bool EntryChecked(HWND main, const std::string& path) {
    for (const MenuEntry& e : Menu(main))
        if (e.path == path) return e.checked;
    throw DriveError("no menu entry " + path);
}

}  // namespace

TEST(SetupHotSpots, ThePointerOverAHotSpotOpensItsPopupAndLeavingClosesIt) {
    ClearList();
    SetupRun s;
    ClearTheBoard(s);
    MovePointer(Inspect(s.Main()), "ClockHighlight");
    (void)WaitForWindow(s.P(), "Baud Multiplier", kShort);
    EXPECT_NE(Look(s.Main(), "ClockHighlight"), "normal");
    PointAway(s.Main());
    WaitUntil([&] { return !Showing(s.P(), "Baud Multiplier"); }, kShort, "the popup closed");
    EXPECT_EQ(Look(s.Main(), "ClockHighlight"), "normal");
    // A linked pair: either hot spot shows the one shared window.
    MovePointer(Inspect(s.Main()), "ModeHighlight1");
    HWND port = WaitForWindow(s.P(), "Port Termination", kShort);
    EXPECT_NE(Look(s.Main(), "ModeHighlight0"), "normal");
    EXPECT_EQ(Find(Inspect(port), "ModeCombo").visible, true);
    PointAway(s.Main());
    WaitUntil([&] { return !Showing(s.P(), "Port Termination"); }, kShort, "the shared popup closed");
    s.Exit();
}

TEST(SetupHotSpots, ThePointerMovingIntoThePopupPinsItUntilItLeavesThePopup) {
    ClearList();
    SetupRun s;
    ClearTheBoard(s);
    MovePointer(Inspect(s.Main()), "ClockHighlight");
    HWND popup = WaitForWindow(s.P(), "Baud Multiplier", kShort);
    MovePointer(Inspect(popup), "StatusMemo");
    WaitUntil([&] { return EntryChecked(s.Main(), "Settings/Baud Multiplier"); }, kShort, "the entry checked");
    EXPECT_TRUE(Showing(s.P(), "Baud Multiplier"));
    EXPECT_NE(Look(s.Main(), "ClockHighlight").find("pinned"), std::string::npos);
    PointAway(s.Main());
    WaitUntil([&] { return !Showing(s.P(), "Baud Multiplier"); }, kShort, "the popup closed by leaving it");
    EXPECT_FALSE(EntryChecked(s.Main(), "Settings/Baud Multiplier"));
    s.Exit();
}

namespace {

RECT WindowRect(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return r;
}

// The client area in screen coordinates.
RECT ClientRect(HWND h) {
    RECT r{};
    GetClientRect(h, &r);
    MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The port-termination popup, pinned as a hand pins it: the pointer on a hot
// spot, then inside the popup. The pointer jumps there, and under Wine a
// program that lags behind can see a jump made from another process undone
// for a moment (the X server's report of the old place arrives after the new
// place was set), which closes the popup as a real leave would: then it is
// opened again.
HWND OpenPinnedPopup(SetupRun& s) {
    for (int attempt = 1;; ++attempt) {
        MovePointer(Inspect(s.Main()), "ModeHighlight1");
        HWND popup = WaitForWindow(s.P(), "Port Termination", kShort);
        MovePointer(Inspect(popup), "StatusMemo");
        WaitUntil([&] { return EntryChecked(s.Main(), "Settings/Port Termination"); }, kShort, "the entry checked");
        Sleep(500);
        if (Showing(s.P(), "Port Termination") || attempt == 3) return popup;
    }
}

// The pointer rests a moment, as a hand does, long enough for any program
// to see where it is (Wine looks for a tracked window's leave at the hover
// time, 400 ms).
void Rest() { Sleep(1000); }

}  // namespace

TEST(SetupHotSpots, APinnedPopupClosesHoweverThePointerLeavesIt) {
    ClearList();
    SetupRun s;
    ClearTheBoard(s);
    struct Route {
        const char* across;
        POINT (*inside)(const RECT& outer, const RECT& client);   // in the client area, near the edge
        POINT (*on)(const RECT& outer, const RECT& client);       // on the caption or frame
        POINT (*outside)(const RECT& outer, const RECT& client);  // beyond, over the main window
    };
    const Route routes[] = {
        {"caption", [](const RECT&, const RECT& c) { return POINT{(c.left + c.right) / 2, c.top + 8}; },
         [](const RECT& o, const RECT& c) { return POINT{(c.left + c.right) / 2, (o.top + c.top) / 2}; },
         [](const RECT& o, const RECT& c) { return POINT{(c.left + c.right) / 2, o.top - 30}; }},
        {"left frame", [](const RECT&, const RECT& c) { return POINT{c.left + 8, (c.top + c.bottom) / 2}; },
         [](const RECT& o, const RECT& c) { return POINT{(o.left + c.left) / 2, (c.top + c.bottom) / 2}; },
         [](const RECT& o, const RECT& c) { return POINT{o.left - 30, (c.top + c.bottom) / 2}; }},
        {"bottom frame", [](const RECT&, const RECT& c) { return POINT{(c.left + c.right) / 2, c.bottom - 4}; },
         [](const RECT& o, const RECT& c) { return POINT{(c.left + c.right) / 2, (c.bottom + o.bottom) / 2}; },
         [](const RECT& o, const RECT& c) { return POINT{(c.left + c.right) / 2, o.bottom + 30}; }},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.across);
        HWND popup = OpenPinnedPopup(s);
        const RECT outer = WindowRect(popup), client = ClientRect(popup);
        ASSERT_GT(client.left - outer.left, 1) << "no frame to cross";
        const POINT inside = r.inside(outer, client), on = r.on(outer, client), outside = r.outside(outer, client);
        ASSERT_EQ(GetAncestor(WindowFromPoint(on), GA_ROOT), popup) << "the point is not on the popup's " << r.across;
        ASSERT_EQ(GetAncestor(WindowFromPoint(outside), GA_ROOT), s.Main()) << "the way out leads elsewhere";
        WalkPointerToScreen(inside.x, inside.y);
        WalkPointerToScreen(on.x, on.y);
        Rest();
        EXPECT_TRUE(Showing(s.P(), "Port Termination")) << "closed while the pointer was on its " << r.across;
        WalkPointerToScreen(outside.x, outside.y);
        WaitUntil([&] { return !Showing(s.P(), "Port Termination"); }, kShort,
                  std::string("the popup closed after the pointer left it across its ") + r.across);
        EXPECT_FALSE(EntryChecked(s.Main(), "Settings/Port Termination"));
        // The look comes first; "pinned" may follow until the popup opens again.
        EXPECT_TRUE(Look(s.Main(), "ModeHighlight0").starts_with("normal")) << Look(s.Main(), "ModeHighlight0");
        EXPECT_TRUE(Look(s.Main(), "ModeHighlight1").starts_with("normal")) << Look(s.Main(), "ModeHighlight1");
    }

    // Onto the caption and back stays inside the window: it stays open.
    HWND popup = OpenPinnedPopup(s);
    const RECT outer = WindowRect(popup), client = ClientRect(popup);
    const POINT inside = routes[0].inside(outer, client), on = routes[0].on(outer, client);
    WalkPointerToScreen(inside.x, inside.y);
    WalkPointerToScreen(on.x, on.y);
    Rest();
    WalkPointerToScreen(inside.x, inside.y);
    Rest();
    EXPECT_TRUE(Showing(s.P(), "Port Termination"));
    EXPECT_TRUE(EntryChecked(s.Main(), "Settings/Port Termination"));
    EXPECT_FALSE(Look(s.Main(), "ModeHighlight0").starts_with("normal"));
    s.Exit();
}
