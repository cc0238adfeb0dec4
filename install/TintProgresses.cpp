// TTintProgress: drawing and the setters that decide when to repaint; TBarPacer.
#include "TintProgresses.h"

#include "ui/FormReader.h"
#include "ui/Props.h"

namespace {

// An inherited property, set as the control classes set it.
template <const char* kName>
void Inherited(TComponent* c, const FormValue& v, TReader& r) {
    // The result of Find is used unchecked, so a name given here must be in TControl's own table.
    TControl::ClassProps().Find(kName)->set(c, v, r);
}

// Named arrays with static storage, because a template argument of type const char* cannot point
// at a string literal.
constexpr char kLeft[] = "Left", kTop[] = "Top", kWidth[] = "Width", kHeight[] = "Height", kAlign[] = "Align",
               kAnchors[] = "Anchors", kColor[] = "Color", kEnabled[] = "Enabled", kHint[] = "Hint",
               kVisible[] = "Visible", kMinWidth[] = "Constraints.MinWidth", kMinHeight[] = "Constraints.MinHeight",
               kMaxWidth[] = "Constraints.MaxWidth", kMaxHeight[] = "Constraints.MaxHeight";

}  // namespace

const TPropTable& TTintProgress::ClassProps() {
    using P = TProps<TTintProgress>;
    static constexpr TEnumName kOrientations[] = {{"pbHorizontal", pbHorizontal}, {"pbVertical", pbVertical}};
    // The parent table is TComponent's, not TControl's, so an inherited control property can be
    // set from a form resource only if it is listed here. That is why Caption is refused.
    static const TPropTable t(&TComponent::ClassProps(), {
        {"Tint", P::Value<&TTintProgress::SetTint, &TReader::Color>},
        {"Min", P::Value<&TTintProgress::SetMin, &TReader::Integer>},
        {"Max", P::Value<&TTintProgress::SetMax, &TReader::Integer>},
        {"Orientation", P::Enum<&TTintProgress::SetOrientation, kOrientations>},
        {"Position", P::Value<&TTintProgress::SetPosition, &TReader::Integer>},
        {"BorderWidth", P::Value<&TTintProgress::SetBorderWidth, &TReader::Integer>},
        {kLeft, Inherited<kLeft>}, {kTop, Inherited<kTop>}, {kWidth, Inherited<kWidth>},
        {kHeight, Inherited<kHeight>}, {kAlign, Inherited<kAlign>}, {kAnchors, Inherited<kAnchors>},
        {kColor, Inherited<kColor>}, {kEnabled, Inherited<kEnabled>}, {kHint, Inherited<kHint>},
        {kMinWidth, Inherited<kMinWidth>}, {kMinHeight, Inherited<kMinHeight>}, {kMaxWidth, Inherited<kMaxWidth>},
        {kMaxHeight, Inherited<kMaxHeight>}, {kVisible, Inherited<kVisible>},
    });
    return t;
}

TTintProgress::TTintProgress(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(Left(), Top(), 150, GetSystemMetrics(SM_CYVSCROLL));
    SetTint(clBlue);
}

void TTintProgress::SetTint(TColor value) {
    // A set bit in the top byte marks a system colour, whose low byte is the index for
    // GetSysColor. It is resolved first because TintStops masks the top byte off and would take
    // the index for a shade of red.
    if (uint32_t(value) & 0xFF000000u) value = TColor(GetSysColor(int(value & 0xFF)));
    m_colors = TintStops(value);
    Invalidate();
}

void TTintProgress::SetMin(int32_t value) {
    if (value == m_min) return;
    m_min = value;
    Invalidate();
}

// Position is not clamped again: with Position 80, lowering Max to 50 leaves 80, which draws as
// full.
void TTintProgress::SetMax(int32_t value) {
    if (value == m_max) return;
    m_max = value;
    Invalidate();
}

void TTintProgress::SetPosition(int32_t value) {
    if (value < m_min) value = m_min;
    else if (value > m_max) value = m_max;
    if (value == m_position) return;
    // Measured before m_position changes, since FilledColumns reads that field.
    const int before = FilledColumns();
    m_position = value;
    // A step that leaves the filled edge where it was changes no pixel; the
    // copy loop sets the position after every file.
    if (FilledColumns() != before) Invalidate();
}

void TTintProgress::SetOrientation(TProgressBarOrientation value) {
    // More than a shortcut: without this return, assigning the current orientation would still
    // swap width and height.
    if (value == m_orientation) return;
    m_orientation = value;
    SetBounds(Left(), Top(), Height(), Width());
}

void TTintProgress::SetBorderWidth(int32_t value) {
    if (value == m_borderWidth) return;
    m_borderWidth = value;
    Invalidate();
}

void TTintProgress::Paint() {
    TCanvas& c = Canvas();
    int x0 = 0, y0 = 0, x1 = Width(), y1 = Height();
    c.SetBrushColor(Color());
    c.FillRect(RECT{x0, y0, x1, y1});

    // Each ring shrinks the rectangle by one pixel on every side. For a 20 x 11 bar with one ring,
    // x0 and y0 end at 1, x1 at 19 and y1 at 10, so the interior is columns 1-18 and rows 1-9,
    // with x1 and y1 just past it.
    for (int ring = 0; ring < m_borderWidth; ++ring) {
        // x1, y1 become the ring's last column and row.
        --x1;
        --y1;
        c.SetPenColor(clBtnShadow);
        c.MoveTo(x0, y0);
        c.LineTo(x1, y0);
        c.MoveTo(x0, y0 + 1);
        c.LineTo(x0, y1);
        c.SetPenColor(clBtnHighlight);
        c.MoveTo(x1, y0 + 1);
        c.LineTo(x1, y1);
        c.MoveTo(x0 + 1, y1);
        // LineTo leaves out its end point, so x1 + 1 is needed to reach the bottom right corner.
        c.LineTo(x1 + 1, y1);
        // The bevel lines stop short of these two corners, where shadow and highlight meet.
        c.SetPixel(x0, y1, clBtnFace);
        c.SetPixel(x1, y0, clBtnFace);
        ++x0;
        ++y0;
    }

    // A vertical bar shows its frame only: no fill direction is defined for it.
    m_paintedColumns = FilledColumns();
    // The painted width is recorded before the early returns, so a vertical or empty bar also
    // counts as drawn and PaintIfChanged does not repaint it each time.
    if (m_orientation != pbHorizontal) return;
    const int columns = FillColumns(m_min, m_max, m_position, x1 - x0);
    if (columns <= 0) return;
    // Negative when the rings leave no interior row, and the loop then does not run.
    const int lastRow = y1 - 1 - y0;
    for (int i = 0; i <= lastRow; ++i) {
        c.SetPenColor(RowColor(m_colors, i, lastRow));
        c.MoveTo(x0, y0 + i);
        c.LineTo(x0 + columns, y0 + i);
    }
}

int TTintProgress::FilledColumns() const noexcept {
    if (m_orientation != pbHorizontal) return 0;
    // As Paint measures it: a border of 0 or below draws no ring and takes no column.
    const int inner = Width() - 2 * (m_borderWidth > 0 ? m_borderWidth : 0);
    return inner > 0 ? FillColumns(m_min, m_max, m_position, inner) : 0;
}

void TTintProgress::PaintIfChanged() {
    // Before the first Paint the optional is empty and unequal to any number, so the first call
    // draws.
    if (m_paintedColumns != FilledColumns()) Repaint();
}

std::string TTintProgress::InspectExtra() const {
    return "Position=" + std::to_string(m_position) + " Max=" + std::to_string(m_max);
}

// m_clock must stay declared before m_shownAt, which is initialised by calling it. The first
// interval therefore runs from construction.
TBarPacer::TBarPacer(TTintProgress& bar, int32_t lastRecord, uint32_t intervalMs, std::function<uint32_t()> clock)
    : m_bar(bar), m_last(lastRecord), m_interval(intervalMs), m_clock(std::move(clock)), m_shownAt(m_clock()) {}

void TBarPacer::RecordDone(int32_t record) {
    m_done = record;
    // Unsigned subtraction survives the clock's wrap: from 0xFFFFFFF0 to 0x54 is still 100 ms.
    if (record == m_last || m_clock() - m_shownAt >= m_interval) Show();
}

void TBarPacer::Show() {
    m_bar.SetPosition(m_done);
    m_bar.PaintIfChanged();
    // Read again after the drawing, so the time spent drawing does not count towards the next
    // interval.
    m_shownAt = m_clock();
}
