// The dummy-polygon animation player over a map object whose model and animation set are test
// data: attachment, the readiness gate of Play (nothing made, no hold, when the target is not
// ready), replacing the playing animation while the skeleton and sampler stay, the hold it keeps
// on the target, finishing, and the placement at a dummy polygon.
#include "Title/Source/Game/Map/Animation/MapDmyPolyAnimPlayer.h"

#include <gtest/gtest.h>

#include "Fixtures/MapDmyPolyTarget.h"
#include "Title/Source/Graphics/Animation/Playback/MdlAnimatedSkeleton.h"
#include "Title/Source/Graphics/Animation/Playback/MdlDefaultAnimationControl.h"

namespace MapDmyPolyAnimPlayerTest {

using ZKTest::MapDmyPolyTarget;

TEST(MapDmyPolyAnimPlayerTest, AttachNeedsAnEntityWithABackreadComponentAndNothingPlaysAtFirst) {
    MapDmyPolyAnimPlayer player;
    EXPECT_TRUE(player.IsFinished());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.IsTargetReady());
    EXPECT_FALSE(player.Attach(nullptr));
    MapEntity bare(nullptr, MapEntity::kKindObject);
    EXPECT_FALSE(player.Attach(&bare));
    EXPECT_FALSE(player.Play(MapDmyPolyTarget::kAnimationId));

    MapDmyPolyTarget target({});
    ASSERT_TRUE(target.loaded);
    EXPECT_TRUE(player.Attach(&target.entity));
    EXPECT_EQ(player.GetTarget(), target.backread);
    EXPECT_TRUE(player.IsTargetReady());
    player.Detach();
    EXPECT_EQ(player.GetTarget(), nullptr);
}

TEST(MapDmyPolyAnimPlayerTest, PlayOnATargetNotReadyOrWithoutTheAnimationMakesNothing) {
    MapDmyPolyTarget target({});
    ASSERT_TRUE(target.loaded);
    MapDmyPolyAnimPlayer player;
    ASSERT_TRUE(player.Attach(&target.entity));
    target.backread->ready = false;
    EXPECT_FALSE(player.Play(MapDmyPolyTarget::kAnimationId));
    EXPECT_EQ(player.GetSkeleton(), nullptr);
    EXPECT_EQ(target.backread->hold, 0);
    target.backread->ready = true;
    EXPECT_FALSE(player.Play(77));
    EXPECT_EQ(player.GetSkeleton(), nullptr);
    EXPECT_EQ(target.backread->hold, 0);
}

TEST(MapDmyPolyAnimPlayerTest, PlayingHoldsTheTargetAndASecondAnimationReplacesOnlyTheControl) {
    MapDmyPolyTarget target({});
    ASSERT_TRUE(target.loaded);
    MapDmyPolyAnimPlayer player;
    ASSERT_TRUE(player.Attach(&target.entity));
    target.backread->hold = 1;  // the load switch stays as it is
    ASSERT_TRUE(player.Play(MapDmyPolyTarget::kAnimationId));
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_FALSE(player.IsFinished());
    EXPECT_EQ(target.backread->hold, 3);
    EXPECT_EQ(player.GetModelResource(), target.model.get());
    MdlAnimatedSkeleton* skeleton = player.GetSkeleton();
    player.Advance(0.25f);
    EXPECT_FLOAT_EQ(player.GetControl()->m_localTime, 0.25f);

    // The new control starts from 0 in place of the old one; skeleton and hold stay.
    ASSERT_TRUE(player.Play(MapDmyPolyTarget::kAnimationId));
    EXPECT_EQ(player.GetSkeleton(), skeleton);
    EXPECT_EQ(skeleton->GetControlCount(), 1u);
    EXPECT_FLOAT_EQ(player.GetControl()->m_localTime, 0.0f);
    EXPECT_EQ(target.backread->hold, 3) << "held once";

    player.SetSpeed(2.0f);
    EXPECT_FLOAT_EQ(player.GetControl()->m_speed, 2.0f);
    player.Advance(0.25f);
    EXPECT_FALSE(player.IsFinished());
    player.Advance(0.5f);
    EXPECT_TRUE(player.IsFinished());

    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(player.IsFinished());
    EXPECT_EQ(target.backread->hold, 1);
    EXPECT_EQ(player.GetTarget(), target.backread) << "Stop keeps the target";
    player.Detach();
}

TEST(MapDmyPolyAnimPlayerTest, TheDummyPolyMatrixPutsTheGivenOffsetAtThePolygon) {
    MapDmyPolyTarget target({{17, Vector4{-4.0f, -5.0f, -6.0f, 1.0f}}});
    ASSERT_TRUE(target.loaded);
    Matrix44 world = Matrix44::Identity();
    world.row[3] = Vector4{10.0f, 0.0f, 0.0f, 1.0f};
    target.entity.SetMatrix(world);
    MapDmyPolyAnimPlayer player;
    ASSERT_TRUE(player.Attach(&target.entity));
    ASSERT_TRUE(player.Play(MapDmyPolyTarget::kAnimationId));

    Matrix44 placed = Matrix44::Identity();
    ASSERT_TRUE(player.GetDummyPolyMatrix(17, Vector4{0.0f, 1.0f, 2.0f, 0.0f}, &placed));
    EXPECT_FLOAT_EQ(placed.row[3].x, 6.0f);
    EXPECT_FLOAT_EQ(placed.row[3].y, -4.0f);
    EXPECT_FLOAT_EQ(placed.row[3].z, -4.0f);
    EXPECT_FLOAT_EQ(placed.row[3].w, 1.0f);
    // Its forward axis points along z: the heading is the identity.
    EXPECT_NEAR(placed.row[0].x, 1.0f, 1e-6f);
    EXPECT_NEAR(placed.row[2].z, 1.0f, 1e-6f);

    Matrix44 untouched = world;
    EXPECT_FALSE(player.GetDummyPolyMatrix(18, Vector4{}, &untouched));
    EXPECT_FLOAT_EQ(untouched.row[3].x, 10.0f);
    player.Detach();
}

}  // namespace MapDmyPolyAnimPlayerTest
