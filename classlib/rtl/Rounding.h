// Rounding a floating-point value to an integer the way the class library's
// Round does: to the nearest integer, halves to the even neighbour (2.5 gives
// 2, 3.5 gives 4, -2.5 gives -2). Win32-free.
#pragma once

#include <cmath>

// Relies on the default floating-point rounding mode (to nearest, ties to
// even), which no code of the kit changes.
inline int RoundHalfEven(double v) noexcept { return int(std::nearbyint(v)); }
