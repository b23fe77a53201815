// The display scale's rules that hold on every system: the icon sizes of each DPI and the
// fitting of a picture into its place.
#include "support/display_scale.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct FitCase {
  const char* what;
  RECT area;
  LONG width, height;
  RECT fitted;
};

TEST(FitInside, KeepsThePicturesProportionsWholeAndCentred) {
  const FitCase cases[] = {
      {"wider area: full height, centred across", {10, 20, 410, 170}, 400, 300, {110, 20, 310, 170}},
      {"the welcome picture's place at 100 % under Wine", {0, 0, 398, 286}, 400, 300, {8, 0, 389, 286}},
      {"taller area: full width, centred down", {0, 0, 300, 500}, 400, 300, {0, 137, 300, 362}},
      {"same proportions, grown", {5, 5, 805, 605}, 400, 300, {5, 5, 805, 605}},
      // 580 x 337 at 4:3 is 449.33 x 337: 449 wide, the odd pixel on the right.
      {"rounded to the nearest pixel", {0, 0, 580, 337}, 400, 300, {65, 0, 514, 337}},
      {"a picture without a size keeps the area", {1, 2, 3, 4}, 0, 300, {1, 2, 3, 4}},
      {"an empty area stays as it is", {7, 7, 7, 50}, 400, 300, {7, 7, 7, 50}},
      {"far coordinates do not overflow", {INT_MIN, INT_MIN, INT_MAX, 0}, 4, 3,
       {-1431655766, INT_MIN, 1431655765, 0}},
  };
  for (const FitCase& c : cases) {
    const RECT got = FitInside(c.area, c.width, c.height);
    EXPECT_EQ(got.left, c.fitted.left) << c.what;
    EXPECT_EQ(got.top, c.fitted.top) << c.what;
    EXPECT_EQ(got.right, c.fitted.right) << c.what;
    EXPECT_EQ(got.bottom, c.fitted.bottom) << c.what;
  }
}

TEST(IconSizes, AreTheSystemsSmallAndLargeSizesOfEachScale) {
  const struct {
    UINT dpi;
    int small, large;
  } scales[] = {{96, 16, 32}, {120, 20, 40}, {144, 24, 48}, {192, 32, 64}};
  for (const auto& scale : scales) {
    EXPECT_EQ(SmallIconSize(scale.dpi), scale.small) << scale.dpi;
    EXPECT_EQ(LargeIconSize(scale.dpi), scale.large) << scale.dpi;
  }
}

}  // namespace
