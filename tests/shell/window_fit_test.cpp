/*
 * Checks how fitted_window_rect places a window inside a work area, given its inner size and its
 * outer size with the frame, and how physical_pixels scales logical pixels by a display factor. A
 * window larger than 90 % of the area is shrunk and a fitting one keeps its size. Either way it is
 * centred, and a minimum size larger than the fitted page is lowered to the page.
 */
#include "app/window_fit.h"

#include <gtest/gtest.h>

#include <limits>

namespace pelorin {
namespace {

struct FitCase {
  const char* name;
  double scale;
  WorkArea area;
  std::uint32_t inner_width, inner_height, outer_width, outer_height;
  FittedRect expected;
};

TEST(FittedWindowRect, WorkedExamples) {
  const FitCase cases[] = {
      {"fits", 1.0, {0, 0, 1920, 1040}, 1440, 900, 1456, 939, {1440, 897, 900, 640, 232, 52}},
      {"small screen", 1.25, {0, 0, 1366, 728}, 1800, 1125, 1820, 1174, {1210, 607, 1125, 607, 68, 36}},
      {"second monitor", 1.0, {1920, 0, 1280, 984}, 1440, 900, 1456, 939, {1136, 847, 900, 640, 1984, 49}},
  };
  // For "small screen" the frame is 20 by 49, the outer size shrinks to 1230 by 656 and the page
  // to 1210 by 607. That is centred at (1366-1230)/2 = 68 and (728-656)/2 = 36, and the minimum
  // height of 800 drops to 607.
  for (const auto& c : cases) {
    const auto fitted = fitted_window_rect(c.area, c.inner_width, c.inner_height, c.outer_width, c.outer_height,
                                           physical_pixels(900, c.scale), physical_pixels(640, c.scale));
    ASSERT_TRUE(fitted) << c.name;
    EXPECT_EQ(*fitted, c.expected) << c.name;
  }
}

TEST(FittedWindowRect, GivesNothingWhenTheFrameOrThePageCannotFit) {
  // 90 % of 100 is 90: narrower than a 95-pixel frame.
  EXPECT_FALSE(fitted_window_rect({0, 0, 100, 1000}, 800, 600, 895, 620, 0, 0));
  EXPECT_FALSE(fitted_window_rect({0, 0, 1000, 100}, 800, 600, 820, 695, 0, 0));
  // The frame takes all of the 90 %: no pixel left for the page.
  EXPECT_FALSE(fitted_window_rect({0, 0, 100, 1000}, 800, 600, 890, 600, 0, 0));
  EXPECT_FALSE(fitted_window_rect({0, 0, 0, 0}, 800, 600, 800, 600, 0, 0));
  EXPECT_FALSE(fitted_window_rect({0, 0, 1920, 1080}, 0, 600, 0, 600, 0, 0));
}

TEST(FittedWindowRect, AWindowThatFitsKeepsItsSizeButIsCentredAndGetsItsMinimum) {
  const auto fitted = fitted_window_rect({-1280, 30, 1280, 800}, 1000, 600, 1000, 600, 900, 640);
  ASSERT_TRUE(fitted);
  EXPECT_EQ(*fitted, (FittedRect{1000, 600, 900, 600, -1280 + 140, 30 + 100}));
}

TEST(FittedWindowRect, OuterSmallerThanInnerCountsAsNoFrameAndAnOddPixelGoesRightAndDown) {
  // An outer size below the inner one gives no frame, so x is (1921-1440)/2 = 240.5 and y is
  // (1081-900)/2 = 90.5, and both are taken down.
  const auto fitted = fitted_window_rect({0, 0, 1921, 1081}, 1440, 900, 100, 100, 0, 0);
  ASSERT_TRUE(fitted);
  EXPECT_EQ(fitted->x, 240);
  EXPECT_EQ(fitted->y, 90);
}

TEST(PhysicalPixels, RoundsHalvesAwayFromZeroAndClamps) {
  EXPECT_EQ(physical_pixels(900, 1.5), 1350u);
  EXPECT_EQ(physical_pixels(640, 1.25), 800u);
  EXPECT_EQ(physical_pixels(1, 2.5), 3u);
  EXPECT_EQ(physical_pixels(0, 2.0), 0u);
  EXPECT_EQ(physical_pixels(4294967295.0, 2.0), std::numeric_limits<std::uint32_t>::max());
}

}  // namespace
}  // namespace pelorin
