// The follow camera's parameter blender: row selection with blends, pending and override rows,
// the eased blend and its half-way switches, refused rows, lock-on offsets and impacts.
#include "Title/Source/Game/Camera/ExFollowCameraParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Fixtures/CameraExFollowParamWriter.h"
#include "Title/Game/Camera/CameraTableTestSupport.h"

namespace ExFollowCameraParamTest {

// Checks how a camera row is chosen, blended over time and layered with offsets and impacts. The
// fixture delivers a small table holding two usable rows and three that must be refused, and the
// blender then looks rows up by id. Each fixture test first starts row 1 with time 0 to get a
// settled base, then requests a change and drives it with Step, reading the result from
// currentRow. The last test needs no table, because it parses offset and impact rows straight from
// bytes.
class ExFollowBlenderTest : public CameraTableTestSupport::CameraTableTest {
protected:
    void SetUp() override {
        CameraTableTest::SetUp();
        ZKTest::CameraExFollowRowValues a;
        a.fov = 1.0f;
        a.distance = 4.0f;
        a.blendTime = 1.0f;
        // Copying a keeps every field not set below equal, including the blend time of 1.0 s that
        // a negative StartBlend time falls back on.
        ZKTest::CameraExFollowRowValues b = a;
        b.fov = 2.0f;
        b.distance = 8.0f;
        b.kindFlag = 3;
        b.lockUpdatesFollowPitch = 1;
        b.faceForwardUpdatesFollowPitch = 1;
        b.lockFreeLook = 1;
        b.impulseTurning = 1;
        b.moveRelativeYaw = 1;
        ZKTest::CameraExFollowRowValues wrongKind = a;
        wrongKind.kind = 6;
        ZKTest::CameraExFollowRowValues notFinite = a;
        notFinite.pitchMax = std::numeric_limits<zk_float32>::quiet_NaN();
        ZKTest::CameraExFollowRowValues infinite = a;
        infinite.distance = std::numeric_limits<zk_float32>::infinity();
        // Rows 3 to 5 differ from row 1 in one field each, so a refusal can only come from that
        // field. Id 99 is left out on purpose and serves as the missing row.
        Deliver(3, {ZKTest::CameraExFollowRow(1, a), ZKTest::CameraExFollowRow(2, b),
                    ZKTest::CameraExFollowRow(3, wrongKind), ZKTest::CameraExFollowRow(4, notFinite),
                    ZKTest::CameraExFollowRow(5, infinite)});
    }
};

TEST_F(ExFollowBlenderTest, TimeZeroSwitchesAtOnceAndTheBlendIdAnswersWithoutChange) {
    ExFollowParamBlender blender;
    ASSERT_TRUE(blender.StartBlend(1, 0.0f));
    EXPECT_FALSE(blender.blendActive);
    // With time 0 all three rows take the new values at once, so a later blend has a valid start
    // row.
    for (const CameraExFollowParamRow* row : {&blender.fromRow, &blender.currentRow, &blender.toRow})
        EXPECT_FLOAT_EQ(row->fov(), 1.0f);
    ASSERT_TRUE(blender.StartBlend(2, 1.0f));
    ASSERT_TRUE(blender.blendActive);
    blender.Step(0.25f);
    // The same id mid-blend changes nothing: the blend keeps running from where it was.
    EXPECT_TRUE(blender.StartBlend(2, 0.0f));
    EXPECT_TRUE(blender.blendActive);
    // Had the repeated call been honoured, its time of 0 would have ended the blend; elapsed time
    // still at 0.25 shows that it was ignored.
    EXPECT_FLOAT_EQ(blender.blendElapsed, 0.25f);
    EXPECT_FLOAT_EQ(blender.fromRow.fov(), 1.0f);
}

TEST_F(ExFollowBlenderTest, RowsOfAnotherKindNonFiniteOrMissingAreRefusedAndChangeNothing) {
    ExFollowParamBlender blender;
    ASSERT_TRUE(blender.StartBlend(1, 0.0f));
    for (zk_int32 id : {3, 4, 5, 99}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(blender.StartBlend(id, 0.0f));
        // The id is what tells a refusal from an accepted row here, since rows 3 to 5 carry the
        // same fov as row 1.
        EXPECT_EQ(blender.blendId, 1);
        EXPECT_FLOAT_EQ(blender.currentRow.fov(), 1.0f);
    }
}

TEST_F(ExFollowBlenderTest, ABlendEasesTheFloatsAndSwitchesTheBytesAndIntegersHalfWay) {
    ExFollowParamBlender blender;
    ASSERT_TRUE(blender.StartBlend(1, 0.0f));
    // A negative time takes the row's own blend time (1.0 s).
    ASSERT_TRUE(blender.StartBlend(2, -1.0f));
    EXPECT_FLOAT_EQ(blender.blendDuration, 1.0f);
    blender.Step(0.25f);
    // The ease is e = 1 - (1 - t)^2, so t = 0.25 gives 1 - 0.5625 = 0.4375 of the way from row 1
    // to row 2.
    EXPECT_FLOAT_EQ(blender.currentRow.fov(), 1.0f + 0.4375f);
    EXPECT_FLOAT_EQ(blender.currentRow.distance(), 4.0f + 4.0f * 0.4375f);
    // This is a reference to the live row, not a snapshot, so its checks have to come before the
    // next Step.
    const CameraExFollowParamRow& early = blender.currentRow;
    EXPECT_EQ(early.kindFlag(), 0);
    EXPECT_EQ(early.lockUpdatesFollowPitch() + early.faceForwardUpdatesFollowPitch() + early.lockFreeLook() +
                  early.impulseTurning() + early.moveRelativeYaw(),
              0);
    // Time reaches 0.30 and e = 1 - 0.49 = 0.51. The bytes and integers switch although less than
    // half the time has passed, so the half-way point is measured on the eased value.
    blender.Step(0.05f);
    EXPECT_NEAR(blender.currentRow.fov(), 1.51f, 1e-5f);
    const CameraExFollowParamRow& late = blender.currentRow;
    EXPECT_EQ(late.kindFlag(), 3);
    EXPECT_EQ(late.lockUpdatesFollowPitch() + late.faceForwardUpdatesFollowPitch() + late.lockFreeLook() +
                  late.impulseTurning() + late.moveRelativeYaw(),
              5);
    // The total of 1.05 s passes the 1.0 s duration. The end row also becomes the start row, ready
    // for the next blend.
    blender.Step(0.75f);
    EXPECT_FALSE(blender.blendActive);
    EXPECT_FLOAT_EQ(blender.currentRow.fov(), 2.0f);
    EXPECT_FLOAT_EQ(blender.fromRow.fov(), 2.0f);
}

TEST_F(ExFollowBlenderTest, AnIdSetDuringABlendWaitsAndAnOverrideOnlyRecordsIt) {
    ExFollowParamBlender blender;
    ASSERT_TRUE(blender.StartBlend(1, 0.0f));
    // With no blend running, the id starts one immediately, using the row's own 1.0 s.
    blender.SetParamId(2);
    EXPECT_EQ(blender.requestedParamId, 2);
    ASSERT_TRUE(blender.blendActive);
    blender.SetParamId(1);
    EXPECT_EQ(blender.pendingParamId, 1);
    EXPECT_EQ(blender.blendId, 2);
    blender.Step(1.5f);  // the blend ends
    // The Step that finishes a blend leaves the pending id alone; the following Step picks it up
    // and clears it to -1.
    EXPECT_EQ(blender.pendingParamId, 1);
    blender.Step(0.1f);  // the pending row starts
    EXPECT_EQ(blender.pendingParamId, -1);
    EXPECT_EQ(blender.blendId, 1);

    ExFollowParamBlender held;
    ASSERT_TRUE(held.StartBlend(1, 0.0f));
    ASSERT_TRUE(held.ApplyParamOverride(2, 0.0f));
    EXPECT_TRUE(held.overrideActive);
    // Row 5 would be refused by StartBlend, yet its id is recorded: under an override the request
    // is only stored, neither started nor queued as pending.
    held.SetParamId(5);
    EXPECT_EQ(held.requestedParamId, 5);
    EXPECT_EQ(held.blendId, 2);
    EXPECT_EQ(held.pendingParamId, -1);
    held.SetParamId(1);
    // Ending the override goes back to the latest requested id, which is 1 by now and no longer 5.
    EXPECT_TRUE(held.EndParamOverride(0.0f));
    EXPECT_FALSE(held.overrideActive);
    EXPECT_EQ(held.blendId, 1);
    EXPECT_FLOAT_EQ(held.currentRow.fov(), 1.0f);
}

TEST_F(ExFollowBlenderTest, LockOnOffsetsBlendFromTheRowsFieldAndNeverLandOnZero) {
    ExFollowParamBlender blender;
    ASSERT_TRUE(blender.StartBlend(1, 0.0f));
    LockOnCameraOffsetRow from;
    from.values[1] = -1.0f;  // pivotOffset x
    from.duration = 1.0f;
    blender.StartOffsetBlend(from, 7);
    // Stepping past the 1.0 s duration settles the offsets at -1, the start value for the second
    // blend.
    blender.Step(2.0f);
    ASSERT_FALSE(blender.offsetBlendActive);
    EXPECT_FLOAT_EQ(blender.currentRow.pivotOffsetX(), -1.0f);

    LockOnCameraOffsetRow to;
    to.duration = 1.0f;
    to.values[0] = 2.0f;  // fov from the row's 1.0
    to.values[1] = 1.0f;  // pivotOffset x: -1 to +1 crosses 0 at e = 0.5
    blender.StartOffsetBlend(to, 8);
    // Solving 1 - (1 - t)^2 = 0.5 gives t = 1 - sqrt(0.5), about 0.293 s of the 1.0 s blend.
    const zk_float32 half = 1.0f - std::sqrt(0.5f);  // e = 0.5
    blender.Step(half);
    // The first offsets set no fov, so the blend starts from the row's 1.0 and is at 1.5 half way
    // to 2.0. Starting from 0 would give 1.0.
    EXPECT_FLOAT_EQ(blender.offsetCurrent.values[0], 1.5f);
    EXPECT_FLOAT_EQ(blender.currentRow.fov(), 1.5f);
    const zk_float32 x = blender.offsetCurrent.values[1];
    // An exact zero is replaced by 0.0001, but rounding in the square root may leave a tiny
    // non-zero value instead, so both results are accepted.
    EXPECT_TRUE(x == 0.0001f || std::fabs(x) < 1e-5f) << x;
    EXPECT_NE(x, 0.0f);

    blender.EndOffsets();
    EXPECT_FALSE(blender.offsetPresent);
    // The way back takes 3.0 s whatever duration the offsets had, hence the 3.5 s step below.
    EXPECT_FLOAT_EQ(blender.offsetTo.duration, 3.0f);
    blender.Step(3.5f);
    EXPECT_FLOAT_EQ(blender.currentRow.fov(), 1.0f);
    EXPECT_FLOAT_EQ(blender.currentRow.pivotOffsetX(), 0.0f);
}

TEST_F(ExFollowBlenderTest, AnImpactSwingsOverFiveSegmentsOfItsHoldAndThenEnds) {
    ExFollowParamBlender blender;
    ASSERT_TRUE(blender.StartBlend(1, 0.0f));
    CameraExFollowImpactRow impact;
    impact.holdTime = 1.0f;
    impact.fovPercent = 50.0f;
    impact.distancePercent = 200.0f;
    impact.swingCount = 2;
    impact.fovPercentSwing = 150.0f;
    impact.distancePercentSwing = 100.0f;
    blender.StartImpact(impact);
    struct Sample {
        zk_float32 at;
        zk_float32 swing;
    };
    // Sample times are absolute while Step takes a delta, so the loop subtracts the time already
    // stepped.
    zk_float32 elapsed = 0.0f;
    // Segments of 0.2 s: 0, 2 and 4 swing from the swing percentages back to the hold's; 1 and 3
    // rest at the hold's.
    for (const Sample& s : {Sample{0.0001f, 1.0f}, Sample{0.1f, 0.5f}, Sample{0.3f, 0.0f}, Sample{0.45f, 0.75f},
                            Sample{0.7f, 0.0f}, Sample{0.9f, 0.5f}}) {
        SCOPED_TRACE(s.at);
        blender.Step(s.at - elapsed);
        elapsed = s.at;
        // At 0.45 s, segment 2 is a quarter done, so swing is 0.75 and fov is (50 + 100 * 0.75) *
        // 0.01 = 1.25 times the row's 1.0. Distance is 4 * (200 - 75) * 0.01 = 5.0.
        EXPECT_NEAR(blender.currentRow.fov(), (50.0f + (150.0f - 50.0f) * s.swing) * 0.01f, 5e-3f);
        EXPECT_NEAR(blender.currentRow.distance(), 4.0f * (200.0f - 100.0f * s.swing) * 0.01f, 5e-3f);
    }
    // This brings the time to 1.1 s, past the 1.0 s hold, and the row's own fov returns.
    blender.Step(0.2f);
    EXPECT_FALSE(blender.impactActive);
    EXPECT_FLOAT_EQ(blender.currentRow.fov(), 1.0f);
}

TEST(ExFollowParamRows, OffsetAndImpactRowsWithNonFiniteValuesAreRefused) {
    zk_float32 values[16] = {};
    values[5] = 0.5f;
    ZKTest::Bytes good = ZKTest::LockOnCameraOffsetRowBytes(2.0f, values);
    LockOnCameraOffsetRow offsets;
    ASSERT_TRUE(LockOnCameraOffsetRow::Read(good.data(), &offsets));
    EXPECT_FLOAT_EQ(offsets.duration, 2.0f);
    EXPECT_FLOAT_EQ(offsets.values[5], 0.5f);
    // The bad value sits in the last slot, so a check that stopped short of the array's end would
    // miss it.
    values[15] = std::numeric_limits<zk_float32>::infinity();
    ZKTest::Bytes bad = ZKTest::LockOnCameraOffsetRowBytes(1.0f, values);
    EXPECT_FALSE(LockOnCameraOffsetRow::Read(bad.data(), &offsets));
    // A refused read leaves the output as it was: duration is still 2.0 from the good row, not 1.0
    // from the bad one.
    EXPECT_FLOAT_EQ(offsets.duration, 2.0f);

    ZKTest::CameraExFollowImpactRowValues impact;
    impact.swingCount = 3;
    impact.fovPercentSwing = 70.0f;
    CameraExFollowImpactRow read;
    // The row is a temporary whose bytes live only until this call has finished, so the pointer
    // must not be kept for later use.
    ASSERT_TRUE(CameraExFollowImpactRow::Read(ZKTest::CameraExFollowImpactRow(1, impact).data.data(), &read));
    EXPECT_EQ(read.swingCount, 3);
    EXPECT_FLOAT_EQ(read.fovPercentSwing, 70.0f);
    impact.holdTime = std::numeric_limits<zk_float32>::quiet_NaN();
    EXPECT_FALSE(CameraExFollowImpactRow::Read(ZKTest::CameraExFollowImpactRow(1, impact).data.data(), &read));
}

}  // namespace ExFollowCameraParamTest
