/*
 * Checks that copies of an effect handle act on one shared record, and that they all go dead
 * together. Operations made through the copy are read back from the record of the effect instance.
 * Then the effect is deleted through the first handle, after which calls through the copy must
 * change nothing.
 */
#include <gtest/gtest.h>

#include "Title/StandIns/SfxEffectTestSupport.h"

namespace FXCGSfxCtrlTest {

using namespace SfxEffectTestSupport;

TEST(FXCGSfxCtrl, TheFrameworksOperationsReachEveryCopyUntilTheEffectGoesAndNothingAfter) {
    EffectLibrary library;
    FX4CG::FXCGSfxCtrl handle = library.Make(40);
    FFX::FXEffectInstance* instance = handle.GetInstance();
    ASSERT_NE(instance, nullptr);
    FX4CG::FXCGSfxCtrl copy = handle;
    EXPECT_TRUE(copy.IsEmitting());
    copy.SetDirection(Vector4{0.0f, 1.0f, 0.0f, 0.0f});
    const Vector4 points[5] = {{1, 0, 0, 1}, {2, 0, 0, 1}, {3, 0, 0, 1}, {4, 0, 0, 1}, {5, 0, 0, 1}};
    copy.SetTrailPoints(points, 3);
    copy.SetTrailPoints(points, 5);  // more than four: nothing
    copy.SetTrailPoints(points, 1);  // fewer than two: nothing
    copy.Stop(2, 3);
    copy.ScheduleEnd(1.5f, 0);
    FX4CG::FXCGNodeExtension* record = RecordOf(instance);
    EXPECT_EQ(record, handle.GetRecord());
    EXPECT_EQ(record->direction.y, 1.0f);
    EXPECT_EQ(record->trailPointCount, 3);
    // Only the call with three points counted; the refused calls with five and one neither raised
    // the count nor overwrote the stored points.
    EXPECT_EQ(record->trailUpdates, 1);
    EXPECT_EQ(record->trailPoints[2].x, 3.0f);
    EXPECT_EQ(record->stopValues[0], 2);
    EXPECT_EQ(record->stopValues[1], 3);
    EXPECT_FLOAT_EQ(record->scheduledEnd, 1.5f);
    EXPECT_EQ(HandleCount(instance), 2);

    // Deleting through one handle empties both; the other's operations then do nothing.
    handle.DeleteAll();
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_EQ(copy.GetRecord(), nullptr);
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_FALSE(copy.IsEmitting());
    copy.FinishWithFade(1, 0.5f);
    copy.Detach();
    copy.StopEffect();
    // Still the unset value, though the copy asked for a fade of 0.5 after the deletion.
    EXPECT_EQ(record->fadeTime, -1.0f);
    EXPECT_EQ(record->detached, 0);
}

}  // namespace FXCGSfxCtrlTest
