// Progress bar and status bar; see ComCtrls.h.
#include "ui/ComCtrls.h"

#include <commctrl.h>

#include <algorithm>

#include "rtl/SysUtils.h"
#include "ui/Props.h"

// Wraps the progress bar and status bar windows of the common controls library. Both controls keep
// their settings in members, so these can be set before a window exists; InitializeWnd sends the
// stored state to each new window, and later changes go to it as messages. Settings that are
// window styles rebuild the window instead. This function must run before such a window is
// created, so each CreateParams calls it. The static local makes it load the library once; a
// failure is remembered, not tried again, and not reported to the caller.
void InitCommonControlClasses() {
    // The library is loaded here, the first time one of its controls is
    // made, not with the program: a program that shows none at its start
    // does not wait for it (under Wine its loading costs about as much as
    // making and showing a window). From the system folder only, and kept
    // to the end of the process.
    static const bool done = [] {
        HMODULE lib = nullptr;
        try {
            lib = LoadLibraryA((GetSystemDir() + "comctl32.dll").c_str());
        } catch (const Exception&) {
            // An exception leaving the initializer would reach CreateParams, and the next call
            // would try the load again.
            return false;
        }
        if (!lib) return false;
        using Init = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
        auto init = reinterpret_cast<Init>(reinterpret_cast<void*>(GetProcAddress(lib, "InitCommonControlsEx")));
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
        return init && init(&icc) != FALSE;
    }();
    (void)done;
}

// ---------------------------------------------------------------------------
// TProgressBar

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) {
    m_width = 150;
    m_height = 16;
}

void TProgressBar::CreateParams(TCreateParams& p) {
    InitCommonControlClasses();
    TWinControl::CreateParams(p);
    p.winClassName = PROGRESS_CLASSA;
    p.predefinedClass = true;
    if (m_smooth) p.style |= PBS_SMOOTH;
    if (m_orientation == pbVertical) p.style |= PBS_VERTICAL;
}

void TProgressBar::InitializeWnd() {
    TWinControl::InitializeWnd();
    // The range goes first because the control cuts a position to its current range: with its
    // initial 0 to 100, a stored position of 150 would end up as 100.
    SendMessageA(m_handle, PBM_SETRANGE32, WPARAM(m_min), LPARAM(m_max));
    SendMessageA(m_handle, PBM_SETSTEP, WPARAM(m_step), 0);
    SendMessageA(m_handle, PBM_SETPOS, WPARAM(m_position), 0);
}

int TProgressBar::Position() const {
    if (!m_handle) return m_position;
    // The window's own value counts once there is one, since the control limits and wraps the
    // position itself.
    return int(SendMessageA(m_handle, PBM_GETPOS, 0, 0));
}

void TProgressBar::SetPosition(int v) {
    // Cut to the range known now: with 0 to 100, 130 is stored as 100. A larger maximum therefore
    // has to be set before a position that needs it.
    m_position = std::max(m_min, std::min(v, m_max));
    if (m_handle) SendMessageA(m_handle, PBM_SETPOS, WPARAM(v), 0);
}

void TProgressBar::SetMin(int v) {
    m_min = v;
    if (m_handle) SendMessageA(m_handle, PBM_SETRANGE32, WPARAM(m_min), LPARAM(m_max));
    // Keeps the stored position inside the new range, so that a window made later starts from a
    // valid value.
    m_position = std::max(m_position, m_min);
}

void TProgressBar::SetMax(int v) {
    m_max = v;
    if (m_handle) SendMessageA(m_handle, PBM_SETRANGE32, WPARAM(m_min), LPARAM(m_max));
    m_position = std::min(m_position, m_max);
}

void TProgressBar::SetStep(int v) {
    m_step = v;
    if (m_handle) SendMessageA(m_handle, PBM_SETSTEP, WPARAM(v), 0);
}

void TProgressBar::StepIt() {
    if (m_handle) {
        SendMessageA(m_handle, PBM_STEPIT, 0, 0);
        // Reads the result back, so that the stored copy is current when the window is rebuilt.
        m_position = Position();
        return;
    }
    int next = m_position + m_step;
    // Without a window the step wraps by the excess: with a range of 0 to 100, position 95 and
    // step 10, next is 105 and becomes 0 + 5 = 5. A negative step does not wrap; it stops at the
    // minimum below.
    if (next > m_max) next = m_min + (next - m_max);
    m_position = std::max(m_min, std::min(next, m_max));
}

// Goes through SetPosition and so stops at the ends instead of wrapping: 95 plus 10 gives 100 in a
// range of 0 to 100.
void TProgressBar::StepBy(int delta) { SetPosition(Position() + delta); }

void TProgressBar::SetSmooth(bool v) {
    if (v == m_smooth) return;
    m_smooth = v;
    // CreateParams turns the flag into a style, so it takes a new window to show it. The test
    // above spares a rebuild when nothing changes.
    RecreateWnd();
}

void TProgressBar::SetOrientation(TProgressBarOrientation o) {
    if (o == m_orientation) return;
    m_orientation = o;
    RecreateWnd();
}

const TPropTable& TProgressBar::ClassProps() {
    using P = TProps<TProgressBar>;
    // Static and constexpr because the table is passed as a template argument below.
    static constexpr TEnumName kOrientations[] = {{"pbHorizontal", pbHorizontal}, {"pbVertical", pbVertical}};
    static const TPropTable t(&TWinControl::ClassProps(), {
        {"Min", P::Value<&TProgressBar::SetMin, &TReader::Integer>},
        {"Max", P::Value<&TProgressBar::SetMax, &TReader::Integer>},
        {"Position", P::Value<&TProgressBar::SetPosition, &TReader::Integer>},
        {"Step", P::Value<&TProgressBar::SetStep, &TReader::Integer>},
        {"Smooth", P::Value<&TProgressBar::SetSmooth, &TReader::Boolean>},
        {"Orientation", P::Enum<&TProgressBar::SetOrientation, kOrientations>},
    });
    return t;
}

// ---------------------------------------------------------------------------
// TStatusBar

void TStatusPanel::SetText(std::string_view text) {
    m_text = std::string(text);
    // A panel has no window of its own, so each change makes the bar send all its panels again.
    m_bar->UpdatePanels();
}

void TStatusPanel::SetWidth(int w) {
    m_width = w;
    m_bar->UpdatePanels();
}

void TStatusPanel::SetBevel(TStatusPanelBevel b) {
    m_bevel = b;
    m_bar->UpdatePanels();
}

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner) {
    m_width = 185;
    m_height = 19;
    m_color = clBtnFace;
    m_parentColor = false;
    m_align = alBottom;
}

void TStatusBar::CreateParams(TCreateParams& p) {
    InitCommonControlClasses();
    TWinControl::CreateParams(p);
    p.winClassName = STATUSCLASSNAMEA;
    p.predefinedClass = true;
    // Placed by our own alignment, not by the window itself.
    p.style |= CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    if (m_sizeGrip) p.style |= SBARS_SIZEGRIP;
}

void TStatusBar::InitializeWnd() {
    TWinControl::InitializeWnd();
    UpdatePanels();
}

void TStatusBar::UpdatePanels() {
    if (!m_handle) return;
    SendMessageA(m_handle, SB_SIMPLE, m_simplePanel, 0);
    // In simple mode the panels stay stored but are not sent; turning the mode off brings them
    // back through this same method. Part number 255 addresses the simple text.
    if (m_simplePanel) {
        SendMessageA(m_handle, SB_SETTEXTA, 255, LPARAM(m_simpleText.c_str()));
        return;
    }
    if (m_panels.empty()) {
        // A right edge of -1 reaches to the end of the bar. The single empty part replaces
        // whatever panels were shown before.
        int whole = -1;
        SendMessageA(m_handle, SB_SETPARTS, 1, LPARAM(&whole));
        SendMessageA(m_handle, SB_SETTEXTA, 0 | SBT_NOBORDERS, LPARAM(""));
        return;
    }
    // The control wants right edges, not widths: panels of 50, 80 and 100 give 50, 130 and -1, so
    // the last width has no effect on the display.
    std::vector<int> rights;
    int x = 0;
    for (size_t i = 0; i < m_panels.size(); ++i) {
        x += m_panels[i]->Width();
        rights.push_back(i + 1 == m_panels.size() ? -1 : x);  // the last one takes the rest
    }
    SendMessageA(m_handle, SB_SETPARTS, WPARAM(rights.size()), LPARAM(rights.data()));
    for (size_t i = 0; i < m_panels.size(); ++i) {
        // The low byte carries the part index and the drawing flags lie above it, so the two can
        // be joined with OR.
        WPARAM how = WPARAM(i);
        if (m_panels[i]->Bevel() == pbNone) how |= SBT_NOBORDERS;
        else if (m_panels[i]->Bevel() == pbRaised) how |= SBT_POPOUT;
        SendMessageA(m_handle, SB_SETTEXTA, how, LPARAM(m_panels[i]->Text().c_str()));
    }
}

void TStatusBar::SetSimpleText(std::string_view text) {
    m_simpleText = std::string(text);
    // In panel mode the text is only stored, and UpdatePanels sends it when simple mode is turned
    // on. A form file may therefore give SimpleText before SimplePanel.
    if (m_handle && m_simplePanel) SendMessageA(m_handle, SB_SETTEXTA, 255, LPARAM(m_simpleText.c_str()));
}

void TStatusBar::SetSimplePanel(bool v) {
    m_simplePanel = v;
    UpdatePanels();
}

void TStatusBar::SetSizeGrip(bool v) {
    if (v == m_sizeGrip) return;
    m_sizeGrip = v;
    RecreateWnd();
}

TStatusPanel& TStatusBar::Panels(int index) const {
    // The negative test has to come before the cast to size_t, which would turn -1 into a huge
    // index.
    if (index < 0 || index >= PanelCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return *m_panels[size_t(index)];
}

TStatusPanel& TStatusBar::AddPanel() {
    // The vector holds pointers, so a returned panel reference stays valid while more panels are
    // added, until ClearPanels destroys the panels.
    m_panels.push_back(std::make_unique<TStatusPanel>(this));
    UpdatePanels();
    return *m_panels.back();
}

void TStatusBar::ClearPanels() {
    m_panels.clear();
    UpdatePanels();
}

std::string TStatusBar::InspectExtra() const {
    // Reports the text of the current mode only: the simple text, or one line per panel, with an
    // empty line for a panel without text.
    if (m_simplePanel) return m_simpleText;
    std::string out;
    for (size_t i = 0; i < m_panels.size(); ++i) {
        if (i) out += '\n';
        out += m_panels[i]->Text();
    }
    return out;
}

const TPropTable& TStatusBar::ClassProps() {
    using P = TProps<TStatusBar>;
    static const TPropTable t(&TWinControl::ClassProps(), {
        {"SimpleText", P::Value<&TStatusBar::SetSimpleText, &TReader::String>},
        {"SimplePanel", P::Value<&TStatusBar::SetSimplePanel, &TReader::Boolean>},
        {"SizeGrip", P::Value<&TStatusBar::SetSizeGrip, &TReader::Boolean>},
    });
    return t;
}
