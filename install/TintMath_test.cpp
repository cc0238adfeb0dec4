// Host tests of the tinted bar's arithmetic: blending with single-precision
// fractions and ties to even, the stops of a tint, the row colours of a
// 9-row interior and the fill width at the edges of the scale.
#include "TintMath.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(TintMath, BlendRoundsEachChannelToTheEvenNeighbour) {
    struct Case {
        TColor a, b;
        float t;
        TColor expected;
    };
    // In the one-third case the red channel is 255 * 2/3 = 170 = 0xAA, and at two thirds green is
    // 255 / 3 = 85 = 0x55. The cases at t = 0 and t = 1 check that each end comes back unchanged.
    const Case cases[] = {
        {0xFF0000, 0xFFFFFF, 0.5f, 0xFF8080},  // 127.5 -> 128
        {0xFF0000, 0xAA0000, 0.5f, 0xD40000},  // 212.5 -> 212
        {0xAA0000, 0x550000, 0.5f, 0x800000},  // 127.5 -> 128
        {0x0000FF, 0x000000, 1.0f / 3.0f, 0x0000AA},
        {0x00FF00, 0x000000, 2.0f / 3.0f, 0x005500},
        {0x123456, 0xABCDEF, 0.0f, 0x123456},
        {0x123456, 0xABCDEF, 1.0f, 0xABCDEF},
        {0x7F000000 | 0x010203, 0x000000, 0.0f, 0x010203},  // top byte dropped
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlendColors(c.a, c.b, c.t), c.expected) << std::hex << c.a << " " << c.b << " t=" << c.t;
}

TEST(TintMath, StopsOfATint) {
    // The second tint has two channels that shrink separately: 0x80 is 128, so two thirds is
    // 85.33, rounded to 0x55, and one third is 42.67, rounded to 0x2B.
    EXPECT_EQ(TintStops(0xFF0000), (std::array<TColor, 5>{0xFF0000, 0xFFFFFF, 0xFF0000, 0xAA0000, 0x550000}));
    EXPECT_EQ(TintStops(0x00FF80), (std::array<TColor, 5>{0x00FF80, 0xFFFFFF, 0x00FF80, 0x00AA55, 0x00552B}));
}

TEST(TintMath, RowsOfANineRowInteriorFollowTheFiveStops) {
    const auto stops = TintStops(0xFF0000);
    // With lastRow 8 the gradient position is i / 2, so even rows land on a stop and odd rows fall
    // midway between two. Row 5 is halfway from 0xFF to 0xAA, 212.5, which ties to 212 = 0xD4.
    const TColor expected[9] = {0xFF0000, 0xFF8080, 0xFFFFFF, 0xFF8080, 0xFF0000,
                                0xD40000, 0xAA0000, 0x800000, 0x550000};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(RowColor(stops, i, 8), expected[i]) << "row " << i;
    // A lastRow of 0 must return before the division by it.
    EXPECT_EQ(RowColor(stops, 0, 0), 0xFF0000) << "a single row";
    // 15 rows (H = 14): row 7 is half height, the tint.
    EXPECT_EQ(RowColor(stops, 7, 14), 0xFF0000);
    EXPECT_EQ(RowColor(stops, 14, 14), 0x550000);
}

TEST(TintMath, FillWidthIsNeverEmptyOrFullUnlessAtTheEnds) {
    struct Case {
        const char* what;
        int32_t min, max, position;
        int width;
        int expected;
    };
    // The huge product, about 3.2e11, needs 39 bits; its quotient rounds to 148 and is cut to 147
    // because the position is still below max. The negative position scales to -74 and is raised
    // to one column.
    const Case cases[] = {
        {"half of 148", 0, 100, 50, 148, 74},
        {"0.148 shows one column", 0, 1000, 1, 148, 1},
        {"147.852 shows 147, not full", 0, 1000, 999, 148, 147},
        {"at max: full", 0, 1000, 1000, 148, 148},
        {"2.5 rounds to 2", 0, 2, 1, 5, 2},
        {"3.5 rounds to 4", 0, 4, 7, 2, 2},
        {"at min: nothing", 0, 100, 0, 148, -1},
        {"below min: nothing", 10, 100, 5, 148, -1},
        {"min does not scale", 40, 100, 50, 148, 74},
        {"past max: full", 0, 10, 50, 148, 148},
        {"no interior", 0, 100, 50, 0, -1},
        {"huge product does not overflow", 0, INT32_MAX, INT32_MAX - 1, 148, 147},
        {"huge max, small position", 0, INT32_MAX, 1, 148, 1},
        {"max 0, position below it", -10, 0, -5, 148, 1},
        {"negative position", -100, 100, -50, 148, 1},
        {"single column: an empty fill becomes one column", 0, 10, 5, 1, 1},
        {"single column: a full fill becomes none", 0, 10, 9, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FillColumns(c.min, c.max, c.position, c.width), c.expected) << c.what;
}

}  // namespace
