/*
 * Checks the two functions that keep a window's frame on its screen, with rectangles given as
 * left, top, width and height. FrameWithin changes a frame's width and then fits the result to the
 * screen, while RestorableFrame moves a remembered frame but does not shrink it.
 */
#include <gtest/gtest.h>

#include "ui/common/ScreenFit.h"

namespace pasdeps::testing {
namespace {

TEST(ScreenFit, AFrameGrowsOnlyAsFarAsTheScreenAllowsAndStaysOnIt) {
    // A 1,280 × 800 screen with a 30-pixel panel at its top.
    const QRect screen(0, 30, 1280, 770);
    // The change is added to the frame's width, and minimum is the least width, as long as the
    // screen has room for it.
    struct Row {
        const char* name;
        QRect frame;
        int change;
        int minimum;
        QRect expected;
    };
    // In the second row 465 + 720 gives 1185, which from 600 would end at 1785, so the left edge
    // moves to 1280 - 1185 = 95. In the fifth, 465 - 420 gives 45, which is raised to 200.
    const Row rows[] = {
        {"room to the right: grows there", QRect(100, 100, 465, 441), 400, 200,
         QRect(100, 100, 865, 441)},
        {"too little room to the right: moves left", QRect(600, 100, 465, 441), 720, 200,
         QRect(95, 100, 1185, 441)},
        {"wider than the screen: as wide as it", QRect(100, 100, 465, 441), 1000, 200,
         QRect(0, 100, 1280, 441)},
        {"narrower, where it is", QRect(300, 100, 1185, 441), -420, 200, QRect(300, 100, 765, 441)},
        {"never below its minimum", QRect(300, 100, 465, 441), -420, 200,
         QRect(300, 100, 200, 441)},
        {"taller than the screen: as tall as it", QRect(50, 300, 465, 900), 0, 200,
         QRect(50, 30, 465, 770)},
        {"over the top edge: moved down", QRect(50, 0, 465, 441), 0, 200, QRect(50, 30, 465, 441)},
        {"a minimum wider than the screen gives way", QRect(0, 30, 465, 441), 2000, 1500,
         QRect(0, 30, 1280, 441)},
    };
    for (const Row& row : rows) {
        const QRect result = FrameWithin(row.frame, row.change, row.minimum, screen);
        EXPECT_EQ(result, row.expected) << row.name;
        EXPECT_TRUE(screen.contains(result)) << row.name;
    }
}

TEST(ScreenFit, ARememberedFrameComesBackOnlyWhereItFits) {
    // A frame 900 wide at 1500 moves to 1280 - 900 = 380. Too much width or too much height alone
    // is enough for a refusal, and so is an empty frame.
    const QRect screen(0, 0, 1280, 800);
    EXPECT_EQ(RestorableFrame(QRect(10, 20, 900, 500), screen), QRect(10, 20, 900, 500));
    // From a wider screen at the right: moved in.
    EXPECT_EQ(RestorableFrame(QRect(1500, 20, 900, 500), screen), QRect(380, 20, 900, 500));
    // Larger than this screen: not put back.
    EXPECT_EQ(RestorableFrame(QRect(0, 0, 1600, 500), screen), std::nullopt);
    EXPECT_EQ(RestorableFrame(QRect(0, 0, 900, 900), screen), std::nullopt);
    EXPECT_EQ(RestorableFrame(QRect(), screen), std::nullopt);
}

}  // namespace
}  // namespace pasdeps::testing
