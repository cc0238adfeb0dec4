// The tinted progress bar's arithmetic (Win32-free).
#include "TintMath.h"

#include <cmath>

namespace {

// Round to nearest, ties to even (the FPU's default mode).
int RoundEven(double v) noexcept { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

TColor BlendColors(TColor a, TColor b, float t) noexcept {
    const float s = 1.0f - t;  // rounded to single precision on purpose
    uint32_t result = 0;
    // Each pass isolates one 8-bit channel, so no carry passes between colours. From 0x0000FF to
    // black at t = 1/3, the low channel is 255 * 2/3 = 170, giving 0x0000AA.
    for (int shift = 0; shift <= 16; shift += 8) {
        const double ca = (uint32_t(a) >> shift) & 0xFF;
        const double cb = (uint32_t(b) >> shift) & 0xFF;
        int c = RoundEven(ca * double(s) + cb * double(t));
        // A t outside 0..1 can push the sum past a byte, and without the clamp the extra bits
        // would spill into the neighbouring channels.
        if (c < 0) c = 0;
        if (c > 255) c = 255;
        result |= uint32_t(c) << shift;
    }
    return TColor(result);
}

std::array<TColor, 5> TintStops(TColor rgb) noexcept {
    const TColor v = TColor(uint32_t(rgb) & 0xFFFFFF);
    return {v, clWhite, v, BlendColors(v, clBlack, 1.0f / 3.0f), BlendColors(v, clBlack, 2.0f / 3.0f)};
}

TColor RowColor(const std::array<TColor, 5>& stops, int row, int lastRow) noexcept {
    if (lastRow <= 0 || row <= 0) return stops[0];
    if (row >= lastRow) return stops[4];
    const float f = static_cast<float>(4.0 * row / lastRow);
    int k = static_cast<int>(std::floor(f));
    const float r = f - static_cast<float>(k);
    // An exact hit returns the stop itself. The k >= 4 test matters when a row just short of
    // lastRow rounds up to 4.0f: stops[k + 1] would then lie past the end.
    if (r == 0.0f || k >= 4) return stops[k > 4 ? 4 : k];
    return BlendColors(stops[k], stops[k + 1], r);
}

int FillColumns(int32_t min, int32_t max, int32_t position, int width) noexcept {
    // Tested before max, so a position at min draws nothing even when min is equal to or above
    // max.
    if (position <= min) return -1;
    if (position >= max) return width > 0 ? width : -1;
    if (width <= 0) return -1;
    int64_t p;
    if (max <= 0) {
        p = 1;  // no scale to measure against: show that something started
    } else {
        p = RoundEven(double(int64_t{position} * width) / double(max));
    }
    if (p <= 0) p = 1;
    else if (p >= width) p = width - 1;
    return static_cast<int>(p);
}
