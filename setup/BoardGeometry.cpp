// Board picture and jumper arithmetic; see BoardGeometry.h.
#include "BoardGeometry.h"

#include <algorithm>

#include "rtl/Rounding.h"

TJumperLayout JumperLayout(int fw, int fh) noexcept {
    TJumperLayout j;
    // For a 34 x 18 image, 34 / 3.5 = 9.71 rounds to t = 10, so x = 11; r is the smaller of 10 / 3
    // = 3 and 4.5 rounded to 4, hence 3.
    j.t = RoundHalfEven(fw / 3.5);
    j.x = j.t + 1;
    j.r = std::min(j.t / 3, RoundHalfEven(fh / 4.0));
    j.cy = fh / 2;
    j.leftPin = {j.x - j.r, j.cy - j.r, j.x + j.r, j.cy + j.r};
    // Mirrors the left pin: the centre lies at fw - x, so at width 34 it is 23 and the box runs
    // from 20 to 26.
    j.rightPin = {fw - j.x - j.r, j.cy - j.r, fw - j.x + j.r, j.cy + j.r};
    j.openBody = {1, 1, fw - 1, fh - 1};
    j.corner = fh / 2;
    j.closedBody = {0, 0, fw, fh};
    return j;
}

void FlatImageSize(TOrientationType o, int width, int height, int& fw, int& fh) noexcept {
    fw = IsTurnedOrientation(o) ? height : width;
    fh = IsTurnedOrientation(o) ? width : height;
}

void TurnedImageSize(TOrientationType o, int fw, int fh, int& width, int& height) noexcept {
    width = IsTurnedOrientation(o) ? fh : fw;
    height = IsTurnedOrientation(o) ? fw : fh;
}

void TurnPixel(TOrientationType o, int fw, int fh, int i, int j, int& x, int& y) noexcept {
    switch (o) {
    case otUp:
        x = i;
        y = j;
        break;
    case otDown:  // half turn
        // The - 1 keeps the result a valid index: at fw = 34, column 0 goes to 33, not to 34
        // outside the image.
        x = fw - 1 - i;
        y = fh - 1 - j;
        break;
    case otLeft:  // quarter turn counter-clockwise: the left pin ends at the bottom
        x = j;
        y = fw - 1 - i;
        break;
    case otRight:  // quarter turn clockwise: the left pin ends at the top
        x = fh - 1 - j;
        y = i;
        break;
    }
}

TBox PictureRect(bool stretch, bool center, int clientWidth, int clientHeight, int width, int height, int pw,
                 int ph) noexcept {
    if (stretch) return {0, 0, clientWidth, clientHeight};
    if (center) {
        // Centres on the control's outer size, not its client area. A picture larger than the
        // control gets a negative corner and keeps its size.
        int left = CenterOffset(width, pw), top = CenterOffset(height, ph);
        return {left, top, left + pw, top + ph};
    }
    return {0, 0, pw, ph};
}

int ScaledHeight(int width, double aspect) noexcept { return RoundHalfEven(width * aspect); }
