// The arithmetic of the setup assistant's board picture and jumpers, kept
// free of Win32 so that it is tested on the host: where a jumper's pins and
// body lie, where each pixel goes when the jumper is turned, where the board
// picture is drawn and how it centres itself on its window.
#pragma once

#include <cstdint>

// The direction a jumper is drawn in. otUp and otDown lie along the width
// (the level group); otLeft and otRight stand along the height (the turned
// group).
enum TOrientationType : uint8_t { otUp, otDown, otLeft, otRight };

inline bool IsTurnedOrientation(TOrientationType o) noexcept { return o == otLeft || o == otRight; }
inline bool SameOrientationGroup(TOrientationType a, TOrientationType b) noexcept {
    return IsTurnedOrientation(a) == IsTurnedOrientation(b);
}

// A box with the Windows rule: left and top inside, right and bottom outside.
struct TBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const TBox&, const TBox&) = default;
};

// Where the parts of a jumper lie in its flat image (FW x FH, the jumper
// lying along FW).
struct TJumperLayout {
    int t = 0;   // Round(FW / 3.5)
    int x = 0;   // centre of the left pin: t + 1
    int r = 0;   // pin radius: Min(t div 3, Round(FH / 4))
    int cy = 0;  // FH div 2
    TBox leftPin, rightPin;
    TBox openBody;     // rounded rectangle of an open jumper
    int corner = 0;    // its corner ellipses are corner x corner
    TBox closedBody;   // rectangle of a closed jumper: the whole image
};
TJumperLayout JumperLayout(int flatWidth, int flatHeight) noexcept;

// The flat image of a control of width x height: the size turned back for
// otLeft and otRight.
void FlatImageSize(TOrientationType o, int width, int height, int& flatWidth, int& flatHeight) noexcept;
// The turned image of a flat image of flatWidth x flatHeight.
void TurnedImageSize(TOrientationType o, int flatWidth, int flatHeight, int& width, int& height) noexcept;
// Where pixel (i, j) of the flat image goes in the turned image.
void TurnPixel(TOrientationType o, int flatWidth, int flatHeight, int i, int j, int& x, int& y) noexcept;

// Left (or Top) of a control of size inner centred in a parent of size
// outer; the division truncates toward zero, so (-101) gives -50.
inline int CenterOffset(int outer, int inner) noexcept { return (outer - inner) / 2; }

// The rectangle the board picture is drawn into: the client area when
// stretched, else the picture's own size, centred in the control (Width x
// Height) when center is on, else at the top-left corner.
TBox PictureRect(bool stretch, bool center, int clientWidth, int clientHeight, int width, int height,
                 int pictureWidth, int pictureHeight) noexcept;

// The height that keeps a picture's proportion at a width (halves to even).
int ScaledHeight(int width, double aspect) noexcept;
