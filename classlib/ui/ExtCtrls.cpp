// The panel and the timer; see ExtCtrls.h.
#include "ui/ExtCtrls.h"

#include "ui/Forms.h"
#include "ui/Props.h"

// Draws the panel's frame, face and caption, and drives a timer through a utility window. Paint
// and AdjustClientRect use the same bevel and border fields, so the setters that change those
// fields realign the children as well as repaint. The timer's setters store a value and leave
// UpdateTimer to decide whether a Windows timer should run. Ticks come back through WndProc to
// Timer, which calls the handler.
TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
    m_width = 185;
    m_height = 41;
    m_color = clBtnFace;
}

void TCustomPanel::CreateParams(TCreateParams& p) {
    TCustomControl::CreateParams(p);
    // Assigned, not added, so class styles chosen by the base are dropped. The redraw bits repaint
    // the whole panel on a resize, because bevels and centred text depend on its size.
    p.classStyle = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    p.style |= WS_CLIPCHILDREN;
    p.exStyle |= WS_EX_CONTROLPARENT;
}

// Every bevel other than bvNone takes up room, bvSpace included. With a border of 3 and two bevels
// of width 2, the inset is 3 + 2 + 2 = 7 on each side.
void TCustomPanel::AdjustClientRect(RECT& r) const {
    int inset = m_borderWidth;
    if (m_bevelOuter != bvNone) inset += m_bevelWidth;
    if (m_bevelInner != bvNone) inset += m_bevelWidth;
    InflateRect(&r, -inset, -inset);
}

void TCustomPanel::Paint() {
    RECT r{0, 0, m_width, m_height};
    auto bevel = [&](TBevelCut cut) {
        if (cut == bvNone) return;
        TColor top = cut == bvLowered ? clBtnShadow : clBtnHighlight;
        TColor bottom = cut == bvLowered ? clBtnHighlight : clBtnShadow;
        Frame3D(m_canvas, r, top, bottom, m_bevelWidth);
    };
    bevel(m_bevelOuter);
    InflateRect(&r, -m_borderWidth, -m_borderWidth);
    bevel(m_bevelInner);
    // EraseBackground does nothing for a panel, so this fill has to cover the old pixels inside
    // the frame.
    m_canvas.SetBrushColor(m_color);
    m_canvas.SetBrushClear(false);
    m_canvas.FillRect(r);
    // One line of text, centred vertically, aligned as asked.
    SIZE ext = m_canvas.TextExtent("W");
    RECT t = r;
    // With r from 1 to 40 and text 13 high, t runs from 14 to 27.
    t.top = ((r.bottom + r.top) - ext.cy) / 2;
    t.bottom = t.top + ext.cy;
    UINT flags = DT_EXPANDTABS | DT_VCENTER | DT_SINGLELINE;
    flags |= m_alignment == taCenter ? DT_CENTER : m_alignment == taRightJustify ? DT_RIGHT : DT_LEFT;
    // The grey lasts for this paint only: PaintWindow assigns m_font to the canvas again before
    // the next one.
    if (!m_enabled) m_canvas.Font().SetColor(clGrayText);
    m_canvas.DrawText(m_caption, t, flags);
}

void TCustomPanel::SetAlignment(TAlignment a) {
    if (a == m_alignment) return;
    m_alignment = a;
    Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut b) {
    if (b == m_bevelInner) return;
    m_bevelInner = b;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut b) {
    if (b == m_bevelOuter) return;
    m_bevelOuter = b;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelWidth(int w) {
    if (w == m_bevelWidth) return;
    m_bevelWidth = w;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBorderWidth(int w) {
    if (w == m_borderWidth) return;
    m_borderWidth = w;
    Realign();
    Invalidate();
}

const TPropTable& TCustomPanel::ClassProps() {
    using P = TProps<TCustomPanel>;
    static constexpr TEnumName kBevels[] = {{"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}, {"bvSpace", bvSpace}};
    static const TPropTable t(&TWinControl::ClassProps(), {
        {"Alignment", P::Enum<&TCustomPanel::SetAlignment, kAlignmentNames>},
        {"BevelInner", P::Enum<&TCustomPanel::SetBevelInner, kBevels>},
        {"BevelOuter", P::Enum<&TCustomPanel::SetBevelOuter, kBevels>},
        {"BevelWidth", P::Value<&TCustomPanel::SetBevelWidth, &TReader::Integer>},
        {"BorderWidth", P::Value<&TCustomPanel::SetBorderWidth, &TReader::Integer>},
    });
    return t;
}

// ---------------------------------------------------------------------------
// TTimer

namespace {
constexpr UINT_PTR kTimerId = 1;
}  // namespace

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

TTimer::~TTimer() {
    Destroying();
    // Stopped here while the window still exists; m_window is released only after this body.
    if (m_window && m_running) KillTimer(m_window->Handle(), kTimerId);
}

// An exception from OnTimer leaves through the utility window, which hands it
// to the application's error box: one box per failing tick.
LRESULT TTimer::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER && wp == kTimerId) {
        Timer();
        return 0;
    }
    return DefWindowProcA(m_window->Handle(), msg, wp, lp);
}

// Stops before it starts, so a changed setting begins a full new period. m_running is cleared
// first and set last, so it stays false if SetTimer fails and this throws.
void TTimer::UpdateTimer() {
    if (m_running) {
        KillTimer(m_window->Handle(), kTimerId);
        m_running = false;
    }
    if (m_interval == 0 || !m_enabled || !m_onTimer) return;
    if (!m_window)
        m_window = std::make_unique<TUtilityWindow>([this](UINT msg, WPARAM wp, LPARAM lp) { return WndProc(msg, wp, lp); });
    if (!SetTimer(m_window->Handle(), kTimerId, m_interval, nullptr)) throw EOutOfResources("Not enough timers available");
    m_running = true;
}

void TTimer::SetInterval(unsigned ms) {
    if (ms == m_interval) return;
    m_interval = ms;
    UpdateTimer();
}

void TTimer::SetEnabled(bool v) {
    if (v == m_enabled) return;
    m_enabled = v;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
    m_onTimer = std::move(handler);
    UpdateTimer();
}

// Tests m_enabled again because KillTimer does not remove a WM_TIMER already in the queue.
void TTimer::Timer() {
    if (m_enabled) CallEvent(m_onTimer, this);
}

const TPropTable& TTimer::ClassProps() {
    using P = TProps<TTimer>;
    static const TPropTable t(&TComponent::ClassProps(), {
        // The form gives an integer; the timer takes no negative one.
        {"Interval", P::Code([](TTimer& timer, const FormValue& v, TReader& r) {
             int ms = r.Integer(v);
             // Checked before the cast, which would turn -1 into 4294967295.
             if (ms < 0) r.Fail(v, "Interval cannot be negative");
             timer.SetInterval(unsigned(ms));
         })},
        {"Enabled", P::Value<&TTimer::SetEnabled, &TReader::Boolean>},
        {"OnTimer", P::Event<&TTimer::SetOnTimer>},
        {"Left", P::Value<&TTimer::DesignLeft, &TReader::Integer>},
        {"Top", P::Value<&TTimer::DesignTop, &TReader::Integer>},
    });
    return t;
}
