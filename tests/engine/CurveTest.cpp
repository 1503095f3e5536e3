/*
 * Pins curve evaluation by comparing sampled values with results worked out by hand. The
 * ready-made linear and ease shapes come first, then keys with their own tangents, where each
 * segment is a cubic Hermite blend of its two end keys.
 */
#include <gtest/gtest.h>

#include "engine/base/Curve.h"

namespace {

using engine::Curve;

TEST(Curve, LinearIsTheIdentityOnZeroToOneAndFlatOutside) {
    const Curve line = Curve::Linear();
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.9f, 1.0f}) {
        EXPECT_NEAR(line.Evaluate(t), t, 1e-6f) << t;
    }
    EXPECT_FLOAT_EQ(line.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(2.0f), 1.0f);
    // The line runs from (0, 10) to (2, 20), so t = 0.5 is a quarter of the way: 10 + 0.25 * 10 =
    // 12.5.
    EXPECT_NEAR(Curve::Linear(0.0f, 10.0f, 2.0f, 20.0f).Evaluate(0.5f), 12.5f, 1e-5f);
}

TEST(Curve, EaseInOutIsSymmetricAndSlowAtTheEnds) {
    const Curve ease = Curve::EaseInOut();
    EXPECT_FLOAT_EQ(ease.Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(ease.Evaluate(1.0f), 1.0f);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
    // Smoothstep: 3t^2 - 2t^3.
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);
    EXPECT_NEAR(ease.Evaluate(0.75f), 0.84375f, 1e-6f);
    EXPECT_LT(ease.Evaluate(0.05f), 0.05f);
}

TEST(Curve, KeysInAnyOrderWithTangentsShapeTheSegments) {
    // Up with slope 2 at the middle key, then down; given out of order.
    Curve hill({{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 2.0f, -2.0f}});
    EXPECT_FLOAT_EQ(hill.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(hill.Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(hill.Evaluate(1.0f), 0.0f);
    // At s = 0.5 of the first segment: h01 * 1 + h11 * span * inTangent = 0.5 - 0.125 * 0.5 * 2.
    EXPECT_NEAR(hill.Evaluate(0.25f), 0.375f, 1e-6f);
    // Second segment at s = 0.5: h00 * 1 + h10 * span * outTangent = 0.5 + 0.125 * 0.5 * -2.
    EXPECT_NEAR(hill.Evaluate(0.75f), 0.375f, 1e-6f);

    hill.AddKey({2.0f, 5.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(hill.Evaluate(3.0f), 5.0f);
    // A curve without keys gives 0, and a lone key at 0.3 still gives its value at 0.9.
    EXPECT_EQ(Curve().Evaluate(0.5f), 0.0f);
    EXPECT_EQ(Curve({{0.3f, 4.0f, 0.0f, 0.0f}}).Evaluate(0.9f), 4.0f);
}

}  // namespace
