/*
 * Checks the jumper and board picture arithmetic with plain numbers, so no window or bitmap is
 * needed. Most tests walk a table of inputs with results worked out by hand. The turn is checked
 * from two sides: fixed corners settle its direction, and a sweep over the whole image shows that
 * no pixel is lost or doubled. The picture tests cover centring, the choice of rectangle and the
 * rounding of a scaled height.
 */
#include "BoardGeometry.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

// The sizes are chosen so that each limit on the pin radius decides at least once: t / 3 for the
// 34 x 18 image, the height for the 40 x 10 one.
TEST(JumperLayout, PinsAndBodyFollowTheSize) {
    struct Case {
        int fw, fh;
        int t, x, r, cy;
        TBox left, right, body;
        int corner;
    };
    const Case cases[] = {
        {34, 18, 10, 11, 3, 9, {8, 6, 14, 12}, {20, 6, 26, 12}, {1, 1, 33, 17}, 9},
        {32, 16, 9, 10, 3, 8, {7, 5, 13, 11}, {19, 5, 25, 11}, {1, 1, 31, 15}, 8},
        // Round(10 / 4) = Round(2.5) = 2: the pins shrink with the height.
        {40, 10, 11, 12, 2, 5, {10, 3, 14, 7}, {26, 3, 30, 7}, {1, 1, 39, 9}, 5},
        // Round(22 / 4) = Round(5.5) = 6, so t div 3 = 3 decides.
        {34, 22, 10, 11, 3, 11, {8, 8, 14, 14}, {20, 8, 26, 14}, {1, 1, 33, 21}, 11},
    };
    for (const Case& c : cases) {
        TJumperLayout j = JumperLayout(c.fw, c.fh);
        SCOPED_TRACE(std::to_string(c.fw) + "x" + std::to_string(c.fh));
        EXPECT_EQ(j.t, c.t);
        EXPECT_EQ(j.x, c.x);
        EXPECT_EQ(j.r, c.r);
        EXPECT_EQ(j.cy, c.cy);
        EXPECT_EQ(j.leftPin, c.left);
        EXPECT_EQ(j.rightPin, c.right);
        EXPECT_EQ(j.openBody, c.body);
        EXPECT_EQ(j.corner, c.corner);
        // The extra parentheses keep the macro from splitting the braced box at its commas.
        EXPECT_EQ(j.closedBody, (TBox{0, 0, c.fw, c.fh}));
    }
}

// Goes from control size to flat size and back, so the two functions must undo each other: an 18 x
// 34 control turned left has a 34 x 18 flat image.
TEST(JumperTurn, SizesFollowTheOrientation) {
    struct Case {
        TOrientationType o;
        int w, h, fw, fh;
    };
    const Case cases[] = {{otUp, 34, 18, 34, 18}, {otDown, 34, 18, 34, 18}, {otLeft, 18, 34, 34, 18}, {otRight, 18, 34, 34, 18}};
    for (const Case& c : cases) {
        int fw, fh, w, h;
        FlatImageSize(c.o, c.w, c.h, fw, fh);
        EXPECT_EQ(fw, c.fw);
        EXPECT_EQ(fh, c.fh);
        TurnedImageSize(c.o, fw, fh, w, h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

// Pins down the direction of each turn. Swapping otLeft and otRight would still map every pixel
// once, so the sweep below could not notice it.
TEST(JumperTurn, CornersGoWhereTheTurnTakesThem) {
    // The flat image's corners: top-left (0,0), top-right (FW-1,0),
    // bottom-left (0,FH-1), in a 34 x 18 image.
    struct Case {
        TOrientationType o;
        int i, j, x, y;
    };
    const Case cases[] = {
        {otUp, 0, 0, 0, 0},     {otUp, 33, 0, 33, 0},     {otUp, 0, 17, 0, 17},
        {otDown, 0, 0, 33, 17}, {otDown, 33, 0, 0, 17},   {otDown, 0, 17, 33, 0},
        // Counter-clockwise: the left end (i = 0) goes to the bottom.
        {otLeft, 0, 0, 0, 33},  {otLeft, 33, 0, 0, 0},    {otLeft, 0, 17, 17, 33},
        // Clockwise: the left end goes to the top.
        {otRight, 0, 0, 17, 0}, {otRight, 33, 0, 17, 33}, {otRight, 0, 17, 0, 0},
    };
    for (const Case& c : cases) {
        int x, y;
        TurnPixel(c.o, 34, 18, c.i, c.j, x, y);
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.x, c.y)) << int(c.o) << " (" << c.i << "," << c.j << ")";
    }
}

TEST(JumperTurn, EveryOrientationIsAOneToOneMapOntoTheTurnedImage) {
    for (TOrientationType o : {otUp, otDown, otLeft, otRight}) {
        int w, h;
        TurnedImageSize(o, 34, 18, w, h);
        // The set drops duplicates, so two pixels sent to the same place leave it short of the
        // full count.
        std::set<std::pair<int, int>> seen;
        for (int j = 0; j < 18; ++j)
            for (int i = 0; i < 34; ++i) {
                int x, y;
                TurnPixel(o, 34, 18, i, j, x, y);
                // A fatal check: the test ends at the first pixel outside the image instead of
                // reporting hundreds.
                ASSERT_TRUE(x >= 0 && x < w && y >= 0 && y < h) << int(o);
                seen.insert({x, y});
            }
        // The turned image also has 612 pixels, so 612 distinct places inside it mean that it is
        // filled without gaps.
        EXPECT_EQ(seen.size(), 34u * 18u) << int(o);
    }
}

TEST(JumperTurn, GroupsPairLevelAndTurned) {
    EXPECT_TRUE(SameOrientationGroup(otUp, otDown));
    EXPECT_TRUE(SameOrientationGroup(otLeft, otRight));
    EXPECT_FALSE(SameOrientationGroup(otUp, otLeft));
    EXPECT_FALSE(SameOrientationGroup(otRight, otDown));
}

TEST(BoardPicture, CentringTruncatesTowardZero) {
    struct Case {
        int outer, inner, offset;
    };
    // For 499 and 600 the difference is -101, which gives -50 where rounding down would give -51;
    // 0 and 3 give -1, not -2.
    const Case cases[] = {{831, 600, 115}, {500, 600, -50}, {499, 600, -50}, {600, 600, 0}, {601, 600, 0}, {0, 3, -1}};
    for (const Case& c : cases) EXPECT_EQ(CenterOffset(c.outer, c.inner), c.offset) << c.outer << " " << c.inner;
}

TEST(BoardPicture, PictureRectStretchWinsOverCenter) {
    struct Case {
        bool stretch, center;
        int cw, ch, w, h, pw, ph;
        TBox rect;
    };
    // The second case has a client area smaller than the control, which shows that stretching
    // follows the client size. In the oversized one, (100 - 301) / 2 = -100 and the right edge is
    // -100 + 301 = 201.
    const Case cases[] = {
        {true, false, 600, 264, 600, 264, 300, 100, {0, 0, 600, 264}},
        {true, true, 598, 262, 600, 264, 300, 100, {0, 0, 598, 262}},
        {false, true, 600, 264, 600, 264, 300, 100, {150, 82, 450, 182}},
        // A picture larger than the control: negative corner, unscaled.
        {false, true, 100, 50, 100, 50, 301, 151, {-100, -50, 201, 101}},
        {false, false, 600, 264, 600, 264, 300, 100, {0, 0, 300, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureRect(c.stretch, c.center, c.cw, c.ch, c.w, c.h, c.pw, c.ph), c.rect);
}

// A factor of 0.5 is exact in binary, so these are true halves: 12.5 goes down to 12 and 13.5 up
// to 14.
TEST(BoardPicture, ScaledHeightRoundsHalvesToEven) {
    EXPECT_EQ(ScaledHeight(600, 264.0 / 600.0), 264);
    EXPECT_EQ(ScaledHeight(601, 264.0 / 600.0), 264);
    EXPECT_EQ(ScaledHeight(25, 50.0 / 100.0), 12);
    EXPECT_EQ(ScaledHeight(27, 50.0 / 100.0), 14);
}
