/*
 * Pins how doubles become integers, above all at halves, at the edges of the range and for
 * infinities and NaN.
 */
#include "frame/numbers.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Limits are taken from the platform, since the width of long differs between systems.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr long kLongMax = std::numeric_limits<long>::max();
constexpr long kLongMin = std::numeric_limits<long>::min();

// Rounding comes before wrapping: 40000 - 65536 = -25536, and three full turns plus 5.5 leave 5.5,
// which rounds to the even 6. Values far out of range, infinities and NaN give 0.
TEST(Numbers, CintRoundsHalvesToEvenAndWrapsSixteenBits) {
  const struct {
    double value;
    int expected;
  } cases[] = {
      {2.5, 2},       {3.5, 4},          {-2.5, -2},        {-0.5, 0},         {12.4999, 12},
      {32767, 32767}, {32768, -32768},   {40000, -25536},   {-32769, 32767},   {65536.0 * 3 + 5.5, 6},
      {1e30, 0},      {-1e30, 0},        {kInf, 0},         {-kInf, 0},        {kNaN, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Cint(c.value), c.expected) << c.value;
}

// Unlike Cint, these stop at the nearest limit; NaN has no side and gives 0.
TEST(Numbers, RoundAndFloorSaturateBeyondTheRangeOfLong) {
  EXPECT_EQ(RoundHalfEven(40000.5), 40000);
  EXPECT_EQ(RoundHalfEven(-7.5), -8);
  EXPECT_EQ(FloorInt(-0.25), -1);
  EXPECT_EQ(FloorInt(7.99f), 7);
  for (double huge : {1e19, 1e300, kInf}) {
    EXPECT_EQ(RoundHalfEven(huge), kLongMax) << huge;
    EXPECT_EQ(FloorInt(huge), kLongMax) << huge;
    EXPECT_EQ(RoundHalfEven(-huge), kLongMin) << huge;
    EXPECT_EQ(FloorInt(-huge), kLongMin) << huge;
  }
  EXPECT_EQ(RoundHalfEven(kNaN), 0);
  EXPECT_EQ(FloorInt(kNaN), 0);
}

}  // namespace
