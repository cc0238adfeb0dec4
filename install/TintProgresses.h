// TTintProgress: the installer's windowless progress bar. A sunken frame of
// one-pixel bevels around a bar filled from the left in proportion to
// Position, each row in its own colour from a five-stop vertical gradient
// derived from Tint. Paint is public and PaintIfChanged draws at once,
// because the copy loop that drives it does not let the message loop run.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "TintMath.h"
#include "ui/ComCtrls.h"  // TProgressBarOrientation
#include "ui/Controls.h"

class TTintProgress : public TGraphicControl {
public:
    explicit TTintProgress(TComponent* owner);
    const char* ClassName() const noexcept override { return "TTintProgress"; }
    // What a form resource may set: the bar's own properties (defaults: Tint
    // $FF0000, Orientation pbHorizontal, Position 0, BorderWidth 1; Min and
    // Max always stored) and, of the inherited ones, the place, size, Align,
    // Anchors, Color, Enabled, Hint, Constraints and Visible. No caption, font
    // or click event: a bar shows none.
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    // A system colour is stored as its current RGB value; assigning any
    // tint (the same one too) rebuilds the stops and repaints.
    TColor Tint() const noexcept { return m_colors[2]; }
    void SetTint(TColor value);
    int32_t Min() const noexcept { return m_min; }
    void SetMin(int32_t value);
    int32_t Max() const noexcept { return m_max; }
    void SetMax(int32_t value);
    // Clamped: below Min gives Min, otherwise above Max gives Max.
    int32_t Position() const noexcept { return m_position; }
    void SetPosition(int32_t value);
    TProgressBarOrientation Orientation() const noexcept { return m_orientation; }
    // Keeps the place and swaps width and height.
    void SetOrientation(TProgressBarOrientation value);
    int32_t BorderWidth() const noexcept { return m_borderWidth; }
    void SetBorderWidth(int32_t value);

    const std::array<TColor, 5>& Stops() const noexcept { return m_colors; }

    void Paint() override;
    // Draws at once only when the filled part would look different from the
    // last drawing: the copy loop calls it after every file, and thousands
    // of identical repaints would cost more than the files themselves. It
    // draws through the parent's own painting (WM_PAINT, sent at once), not
    // a DC of its own: Wine puts a window's drawing on the screen when such
    // painting ends or when the program waits, and the copy loop never waits.
    void PaintIfChanged();
    std::string InspectExtra() const override;

private:
    int32_t m_min = 0;
    int32_t m_max = 100;
    int32_t m_position = 0;
    TProgressBarOrientation m_orientation = pbHorizontal;
    int32_t m_borderWidth = 1;
    std::array<TColor, 5> m_colors{};
    std::optional<int> m_paintedColumns;  // what the last Paint filled; none before the first
    int FilledColumns() const noexcept;
};

// Shows on a bar how far a run of records is while the run keeps the message
// loop from running: the run reports each record done, and the bar is drawn
// at most once an interval, after the last record, and whenever the run asks
// (before a write that takes long). Only a drawing gives the bar the count
// of records done: a position that moves the fill marks the bar for drawing,
// under Wine a call to the window server, which after every record of a
// large package cost more than all the drawings together.
class TBarPacer {
public:
    // clock answers milliseconds, as GetTickCount does.
    TBarPacer(TTintProgress& bar, int32_t lastRecord, uint32_t intervalMs,
              std::function<uint32_t()> clock = [] { return uint32_t(GetTickCount()); });
    // Record `record` (1-based) is done; draws when the interval has passed
    // since the last drawing, or when it was the last record.
    void RecordDone(int32_t record);
    // Draws the records done so far at once.
    void Show();

private:
    TTintProgress& m_bar;
    int32_t m_last;
    uint32_t m_interval;
    std::function<uint32_t()> m_clock;
    uint32_t m_shownAt;
    int32_t m_done = 0;
};
