// A small stand-in program for testing the automation driver without the
// real programs: one top-level window that answers the inspection message
// with a dump of fixed controls (two real windows, an EDIT and a BUTTON, and
// windowless ones drawn by the form), shows a message box on a button click,
// reports what input reached it in its StatusLabel, lists a small menu after
// its controls (choosing "File/Say" posts its command) and shows in
// PointerLabel where the mouse pointer last moved over it.
//
// Command line:
//   --caption TEXT     window caption (default "Fake App")
//   --exit-code N      exit code once the window is closed (default 0)
//   --no-window MS     never show a window; exit with the exit code after MS ms
//   --say TEXT         write TEXT to the debug output once the window is shown
#include "ui/InspectProtocol.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// These ids are passed as the menu argument when the buttons are created and come back in the low
// word of WM_COMMAND. FormProc compares only kAskId; the check box toggles itself through
// BS_AUTOCHECKBOX, so its clicks go on to DefWindowProcA.
constexpr int kAskId = 101;
constexpr int kAgreeId = 102;
constexpr int kSayCommand = 0x300;      // File/Say; File/Quiet (0x301) is disabled
constexpr RECT kPanel = {10, 110, 210, 190};      // PathPanel, form client coordinates
// Adding the panel's origin gives the box's place on the form: (20+10, 30+110) to (80+10, 60+110),
// so (30,140) to (90,170). Paint and the click test both do this sum and must agree.
constexpr RECT kInner = {20, 30, 80, 60};         // InnerBox, relative to PathPanel
// Holds each of the four characters that Escape rewrites, so one label exercises them all.
constexpr char kNote[] = "Tab\there\r\nback\\slash";

// One global instance, because the window procedures receive no pointer of their own. All access
// is from the thread that runs the message loop, so nothing is locked.
struct AppState {
    HWND form = nullptr, ask = nullptr, edit = nullptr, agree = nullptr;
    WNDPROC editProc = nullptr;
    UINT inspectMessage = 0;
    int exitCode = 0;
    int innerClicks = 0, enterKeys = 0, enterChars = 0;
    std::string status = "ready";
    std::string pointer = "none";
} g;

// The protocol's escaping, written here independently of the driver's
// parser so that the round trip checks one against the other.
std::string Escape(const std::string& s) {
    // Tabs separate the fields of a dump and line feeds its lines, so neither may appear raw in a
    // caption. The backslash is doubled as well; otherwise a caption holding a backslash followed
    // by "t" would read back as a tab.
    std::string out;
    for (char c : s) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default: out += c;
        }
    }
    return out;
}

// The buffer takes 511 characters and the terminator; longer captions are cut. An empty caption
// and a failed call both give an empty string.
std::string TextOf(HWND h) {
    char buf[512];
    int n = GetWindowTextA(h, buf, sizeof buf);
    return std::string(buf, n > 0 ? n : 0);
}

void Line(std::string& dump, int depth, const char* name, const char* cls, const std::string& caption, bool visible,
          bool enabled, const char* checked, RECT r, HWND h, const char* extra = nullptr) {
    char buf[160];
    // The leading "0" is a placeholder that buf + 1 skips below, so the text joined on begins with
    // a tab. kPanel without a window becomes tab, 10, 110, 200, 80, 0: width and height rather
    // than right and bottom, then the handle in hex.
    std::snprintf(buf, sizeof buf, "%d\t%ld\t%ld\t%ld\t%ld\t%lx", 0, r.left, r.top, r.right - r.left,
                  r.bottom - r.top, static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(h)));
    dump += std::to_string(depth) + '\t' + name + '\t' + cls + '\t' + Escape(caption) + '\t' + (visible ? "1" : "0") +
            '\t' + (enabled ? "1" : "0") + '\t' + checked + (buf + 1);
    // A null extra leaves the field out, while an empty string still adds its tab and so an empty
    // last field. The text is not escaped here; callers must do that themselves.
    if (extra) dump += std::string("\t") + extra;
    dump += '\n';
}

// GetWindowRect answers in screen coordinates. MapWindowPoints treats the RECT as two points and
// shifts both into the form's client area, the system kPanel uses too.
RECT ChildRect(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, g.form, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Lines go parent first, and the depth alone ties a child to its parent: InnerBox at depth 2
// belongs to PathPanel just above it, so the order matters. Captions and the tick are read from
// the live windows on each call. The form's own rectangle stays in screen coordinates.
std::string BuildDump() {
    std::string d;
    RECT formRect;
    GetWindowRect(g.form, &formRect);
    Line(d, 0, "FakeForm", "TFakeForm", TextOf(g.form), true, true, "-", formRect, g.form);
    Line(d, 1, "AskButton", "TButton", TextOf(g.ask), true, true, "-", ChildRect(g.ask), g.ask);
    Line(d, 1, "NameEdit", "TEdit", TextOf(g.edit), true, true, "-", ChildRect(g.edit), g.edit);
    bool ticked = SendMessageA(g.agree, BM_GETCHECK, 0, 0) == BST_CHECKED;
    Line(d, 1, "AgreeCheck", "TCheckBox", TextOf(g.agree), true, true, ticked ? "1" : "0", ChildRect(g.agree),
         g.agree);
    Line(d, 1, "PathPanel", "TPanel", "Path", true, true, "-", kPanel, nullptr);
    Line(d, 2, "InnerBox", "TShape", "", true, true, "-", kInner, nullptr);
    Line(d, 1, "StatusLabel", "TLabel", g.status, true, true, "-", {10, 200, 390, 220}, nullptr);
    Line(d, 1, "NoteLabel", "TLabel", kNote, true, true, "-", {10, 225, 390, 260}, nullptr, "");
    Line(d, 1, "HiddenButton", "TSpeedButton", "Hidden", false, false, "-", {300, 10, 380, 35}, nullptr);
    // The whole list is escaped as one field, so the line feed between items and the tab inside
    // the second cannot break the dump line.
    Line(d, 1, "ItemsList", "TListBox", "", true, true, "-", {220, 45, 380, 100}, nullptr,
         Escape("one\ntwo\tthree").c_str());
    Line(d, 1, "PointerLabel", "TLabel", g.pointer, true, true, "-", {220, 200, 390, 220}, nullptr);
    // Menu items have no rectangle or window; their last field is a command number in decimal.
    // Say1 takes it from kSayCommand, so the number listed is the one FormProc compares with.
    Line(d, 1, "File1", "TMenuItem", "&File", true, true, "0", {}, nullptr, "767");
    Line(d, 2, "Say1", "TMenuItem", "&Say", true, true, "0", {}, nullptr, std::to_string(kSayCommand).c_str());
    Line(d, 2, "Quiet1", "TMenuItem", "&Quiet", true, false, "1", {}, nullptr, "769");
    return d;
}

// A dump shows the new text at once, the screen only at the next WM_PAINT. The background is
// erased too, or a shorter status would leave the tail of the longer one visible.
void SetStatus(std::string s) {
    g.status = std::move(s);
    InvalidateRect(g.form, nullptr, TRUE);
}

// Counts the two messages of an Enter press separately, so the status tells which of them arrived.
// With "hi" in the edit, a real press shows "enter:hi keydown=1 char=0" and then "enter:hi
// keydown=1 char=1": swallowing the key-down does not stop the WM_CHAR, which TranslateMessage has
// already posted.
LRESULT CALLBACK EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_KEYDOWN && wp == VK_RETURN) {
        ++g.enterKeys;
        SetStatus("enter:" + TextOf(h) + " keydown=" + std::to_string(g.enterKeys) +
                  " char=" + std::to_string(g.enterChars));
        return 0;
    }
    if (msg == WM_CHAR && wp == '\r') {
        ++g.enterChars;
        SetStatus("enter:" + TextOf(h) + " keydown=" + std::to_string(g.enterKeys) +
                  " char=" + std::to_string(g.enterChars));
        return 0;  // a single-line edit would beep
    }
    // Everything else must reach the edit's original procedure, or typing, painting and reading
    // its text would stop working.
    return CallWindowProcA(g.editProc, h, msg, wp, lp);
}

void Paint(HWND h) {
    PAINTSTRUCT ps;
    // BeginPaint also marks the area as painted; without it Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(h, &ps);
    RECT panel = kPanel;
    DrawEdge(dc, &panel, EDGE_SUNKEN, BF_RECT);
    RECT inner = {kPanel.left + kInner.left, kPanel.top + kInner.top, kPanel.left + kInner.right,
                  kPanel.top + kInner.bottom};
    FillRect(dc, &inner, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, kPanel.left + 6, kPanel.top + 6, "Path", 4);
    TextOutA(dc, 10, 200, g.status.c_str(), static_cast<int>(g.status.size()));
    EndPaint(h, &ps);
}

LRESULT CALLBACK FormProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // The number is only known at run time, so it cannot be a case label. The test against 0 keeps
    // WM_NULL, which is message 0, from counting as an inspection request when no number was
    // registered.
    if (msg == g.inspectMessage && g.inspectMessage != 0) {
        std::string dump = BuildDump();
        // wp names the window that asked. The reply must be sent, not posted: the data pointer
        // refers to the local string, which has to live until the receiver has handled it. The
        // size leaves out the terminating null.
        COPYDATASTRUCT cds{kInspectCopyDataTag, static_cast<DWORD>(dump.size()), dump.data()};
        SendMessageA(reinterpret_cast<HWND>(wp), WM_COPYDATA, reinterpret_cast<WPARAM>(h),
                     reinterpret_cast<LPARAM>(&cds));
        return kInspectAnswered;
    }
    switch (msg) {
        case WM_COMMAND:
            // BN_CLICKED is 0 as well, so the high word alone cannot tell a menu choice from a
            // button click; the zero lp does, since a control passes its handle there.
            if (LOWORD(wp) == kSayCommand && HIWORD(wp) == 0 && lp == 0) {
                SetStatus("menu:Say");
                return 0;
            }
            if (LOWORD(wp) == kAskId && HIWORD(wp) == BN_CLICKED) {
                // MessageBoxA runs its own message loop, so the form still answers inspection
                // while the box is open. This call returns only after the answer, and a click
                // delivered by SendMessage blocks its sender just as long.
                int r = MessageBoxA(h, "Proceed with\nthe test?", "Fake question", MB_YESNO | MB_ICONQUESTION);
                SetStatus(r == IDYES ? "answer=Yes" : r == IDNO ? "answer=No" : "answer=" + std::to_string(r));
                return 0;
            }
            break;
        case WM_LBUTTONUP: {
            // The halves are signed: 0xFFFF means -1, not 65535, for a point left of or above the
            // client area.
            POINT pt = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
            RECT inner = {kPanel.left + kInner.left, kPanel.top + kInner.top, kPanel.left + kInner.right,
                          kPanel.top + kInner.bottom};
            // PtInRect leaves out the right and bottom edges: (60,155) counts as an inner click,
            // while (90,155) is reported as "click at 90,155".
            if (PtInRect(&inner, pt)) SetStatus("inner clicks=" + std::to_string(++g.innerClicks));
            else SetStatus("click at " + std::to_string(pt.x) + "," + std::to_string(pt.y));
            return 0;
        }
        case WM_MOUSEMOVE:
            // Kept for the dump only; nothing is repainted, as Paint does not draw this text.
            g.pointer = std::to_string(static_cast<short>(LOWORD(lp))) + "," + std::to_string(static_cast<short>(HIWORD(lp)));
            return 0;
        case WM_PAINT:
            Paint(h);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(g.exitCode);
            return 0;
        default:
            break;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int show) {
    std::string caption = "Fake App";
    int noWindowMs = -1;
    std::string say;
    for (int i = 1; i < __argc; ++i) {
        std::string a = __argv[i];
        bool hasValue = i + 1 < __argc;
        if (a == "--caption" && hasValue) caption = __argv[++i];
        else if (a == "--exit-code" && hasValue) g.exitCode = std::atoi(__argv[++i]);
        else if (a == "--no-window" && hasValue) noWindowMs = std::atoi(__argv[++i]);
        else if (a == "--say" && hasValue) say = __argv[++i];
        else return 64;  // unknown argument: a test bug, made visible by the exit code
    }
    // The default of -1 means a window is wanted, so 0 is a valid delay that ends the program at
    // once.
    if (noWindowMs >= 0) {
        Sleep(static_cast<DWORD>(noWindowMs));
        return g.exitCode;
    }
    // Every process that registers the same name gets the same number. This comes before the form
    // is created, so FormProc knows it from its first message.
    g.inspectMessage = RegisterWindowMessageA(kInspectMessageName);
    WNDCLASSA wc{};
    wc.lpfnWndProc = FormProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "FakeAppWindow";
    if (!RegisterClassA(&wc)) return 65;
    g.form = CreateWindowExA(0, wc.lpszClassName, caption.c_str(), WS_OVERLAPPEDWINDOW, 50, 50, 420, 320, nullptr,
                             nullptr, inst, nullptr);
    if (!g.form) return 66;
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    g.ask = CreateWindowExA(0, "BUTTON", "&Ask", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 10, 10, 100, 25,
                            g.form, reinterpret_cast<HMENU>(kAskId), inst, nullptr);
    g.edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 10, 45,
                             200, 22, g.form, nullptr, inst, nullptr);
    g.agree = CreateWindowExA(0, "BUTTON", "I &agree", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 10, 75,
                              150, 20, g.form, reinterpret_cast<HMENU>(kAgreeId), inst, nullptr);
    for (HWND c : {g.ask, g.edit, g.agree}) SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The old procedure is saved for EditProc to forward to. The message loop has not begun, so no
    // input arrives between the swap and the assignment.
    g.editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(g.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProc)));
    ShowWindow(g.form, show == SW_HIDE ? SW_SHOWNORMAL : show);
    // Paints the form right away, so the debug line below follows a window that is already shown
    // and drawn.
    UpdateWindow(g.form);
    if (!say.empty()) OutputDebugStringA(say.c_str());
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    // The final message is WM_QUIT, whose wParam holds the code given to PostQuitMessage.
    return static_cast<int>(m.wParam);
}
