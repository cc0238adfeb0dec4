// The arithmetic of the tinted progress bar: colour blending, the five
// gradient stops, the colour of each row and the width of the fill.
//
// Win32-free so that the exact rounding (single-precision fractions, ties to
// even) is tested on the host; TTintProgress (TintProgresses.h) only draws
// what these answer.
#pragma once

#include <array>
#include <cstdint>

#include "ui/Colors.h"

// Per channel (red in bits 0-7, green 8-15, blue 16-23): Round(a*S + b*T)
// with S = 1 - T in single precision, the sum in double precision, ties to
// the even integer. The top byte of the result is 0.
[[nodiscard]] TColor BlendColors(TColor a, TColor b, float t) noexcept;

// Top row to bottom row: tint, white, tint, two thirds of the tint, one third.
// `rgb` is a plain RGB value (a system colour must be resolved first).
[[nodiscard]] std::array<TColor, 5> TintStops(TColor rgb) noexcept;

// The colour of interior row i (0 = top) when H is the index of the last row;
// a single row (H = 0) takes the first stop.
[[nodiscard]] TColor RowColor(const std::array<TColor, 5>& stops, int row, int lastRow) noexcept;

// Columns filled in an interior `width` columns wide, or -1 when nothing is
// drawn (position not above min, or no interior). A bar that is not full
// shows at least one and at most width - 1 columns; position >= max fills it.
// The product position * width is formed in 64 bits, so no range overflows,
// and a max of 0 or below with a position under it draws one column.
[[nodiscard]] int FillColumns(int32_t min, int32_t max, int32_t position, int width) noexcept;
