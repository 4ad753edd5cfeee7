/*
 * Checks how PoseBuffer turns time-stamped samples into a pose for a given moment, and how Slerp
 * blends two rotations. Between samples the pose is interpolated; past the newest it runs on along
 * the last velocity, up to a cap. A sample older than the newest changes nothing, and the history
 * is bounded.
 */
#include "platform/rooms/pose_buffer.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace gridline {
namespace {

PoseSample At(double t, float x, Vec3 velocity = {}) {
  return {t, {x, 0, 0}, Quat::Identity(), velocity};
}

TEST(PoseBuffer, InterpolatesBetweenAndExtrapolatesPastALittle) {
  PoseBuffer b;
  EXPECT_FALSE(b.At(1.0));
  b.Add(At(1.0, 0, {10, 0, 0}));
  b.Add(At(1.1, 1, {10, 0, 0}));
  b.Add(At(1.2, 2, {10, 0, 0}));
  // 1.15 lies halfway between the samples at 1.1 and 1.2, so x is halfway from 1 to 2.
  EXPECT_NEAR(b.At(1.15)->position.x, 1.5f, 1e-4f);
  EXPECT_NEAR(b.At(0.5)->position.x, 0, 1e-6f) << "before the first: the first";
  // 0.05 s past the newest sample, at 10 units a second, adds 0.5 to its x of 2.
  EXPECT_NEAR(b.At(1.25)->position.x, 2.5f, 1e-4f) << "past the newest, along its velocity";
  EXPECT_NEAR(b.At(9.0)->position.x, 2 + 10 * PoseBuffer::kMaxExtrapolation, 1e-4f)
      << "and no further than the cap";
  b.Add(At(1.15, 99));  // late: older than the newest
  EXPECT_NEAR(b.At(1.15)->position.x, 1.5f, 1e-4f);
}

TEST(PoseBuffer, KeepsABoundedHistory) {
  PoseBuffer b;
  for (int k = 0; k < 100; ++k)
    b.Add(At(k * 0.05, static_cast<float>(k)));
  EXPECT_EQ(b.size(), PoseBuffer::kCapacity);
}

TEST(Slerp, TurnsAtAnEvenRateTheShortWay) {
  const Quat a = Quat::AngleAxis(0, {0, 1, 0});
  const Quat b = Quat::AngleAxis(90, {0, 1, 0});
  const Quat half = Slerp(a, b, 0.5f);
  const Quat expected = Quat::AngleAxis(45, {0, 1, 0});
  // The dot product of two unit quaternions is 1 or -1 when they are the same rotation, so only
  // its size is compared.
  EXPECT_NEAR(std::fabs(half.x * expected.x + half.y * expected.y + half.z * expected.z +
                        half.w * expected.w),
              1, 1e-5f);
  // b and -b are the same rotation: the blend must not swing the long way round.
  const Quat minusB{-b.x, -b.y, -b.z, -b.w};
  const Quat viaMinus = Slerp(a, minusB, 0.5f);
  EXPECT_NEAR(std::fabs(viaMinus.x * expected.x + viaMinus.y * expected.y +
                        viaMinus.z * expected.z + viaMinus.w * expected.w),
              1, 1e-5f);
}

}  // namespace
}  // namespace gridline
