#include "common/ImageRect.h"

#include <gtest/gtest.h>

TEST(ImageRect, FitImageRect)
{
    struct
    {
        CRect rc;
        int w, h, nAlign;
        CRect expected;
    } cases[] = {
        {CRect(0, 0, 100, 100), 200, 50, 2, CRect(0, 37, 100, 63)},
        {CRect(0, 0, 100, 100), 50, 50, 1, CRect(25, 0, 75, 50)},
        {CRect(0, 0, 100, 100), 50, 50, 2, CRect(25, 25, 75, 75)},
        {CRect(0, 0, 100, 100), 50, 50, 3, CRect(25, 50, 75, 100)},
        // Both sides too large: the larger ratio wins.
        {CRect(0, 0, 100, 100), 400, 200, 2, CRect(0, 25, 100, 75)},
        {CRect(0, 0, 100, 100), 200, 400, 1, CRect(25, 0, 75, 100)},
        {CRect(0, 0, 100, 100), 200, 200, 2, CRect(0, 0, 100, 100)},
        // Only the height too large.
        {CRect(0, 0, 100, 100), 50, 200, 2, CRect(37, 0, 63, 100)},
        // Never enlarged; odd remainders shrink both sides alike.
        {CRect(0, 0, 100, 100), 33, 33, 2, CRect(33, 33, 67, 67)},
        {CRect(10, 20, 110, 120), 50, 50, 1, CRect(35, 20, 85, 70)},
        {CRect(10, 20, 110, 120), 50, 50, 3, CRect(35, 70, 85, 120)},
        // Left unchanged: no height, or an alignment other than 1 to 3.
        {CRect(0, 0, 100, 100), 200, 0, 2, CRect(0, 0, 100, 100)},
        {CRect(0, 0, 100, 100), 50, 50, 0, CRect(0, 0, 100, 100)},
        {CRect(0, 0, 100, 100), 50, 50, 4, CRect(0, 0, 100, 100)},
        {CRect(0, 0, 100, 100), 50, 50, -1, CRect(0, 0, 100, 100)},
        // An empty rectangle gives an empty picture place, no fault.
        {CRect(5, 5, 5, 5), 50, 50, 2, CRect(5, 5, 5, 5)},
    };
    for (const auto& c : cases)
    {
        CRect rc = c.rc;
        FitImageRect(rc, c.w, c.h, c.nAlign);
        EXPECT_EQ(rc, c.expected) << c.w << "x" << c.h << " align " << c.nAlign << " got (" << rc.left << ","
                                  << rc.top << "," << rc.right << "," << rc.bottom << ")";
    }
}
