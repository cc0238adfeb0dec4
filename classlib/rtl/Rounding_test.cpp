/*
 * Checks RoundHalfEven against a table of exact ties, near misses such as 2.5001 giving 3, and
 * quotients such as 18 / 4.0, where 4.5 gives 4.
 */
#include "rtl/Rounding.h"

#include <gtest/gtest.h>

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double in;
        int out;
    };
    const Case cases[] = {
        {0.5, 0},   {1.5, 2},     {2.5, 2},       {3.5, 4},    {-0.5, 0},  {-1.5, -2}, {-2.5, -2},
        {12.5, 12}, {264.44, 264}, {5.5, 6},      {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {0.0, 0},
        {34 / 3.5, 10}, {32 / 3.5, 9}, {40 / 3.5, 11}, {18 / 4.0, 4}, {10 / 4.0, 2}, {22 / 4.0, 6},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}
