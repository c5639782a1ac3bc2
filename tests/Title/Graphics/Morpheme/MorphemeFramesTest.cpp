#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Title/Source/Graphics/Morpheme/MorphemeChrCtrl.h"
#include "Title/Source/Graphics/Morpheme/MorphemeMotionCtrl.h"
#include "Title/Source/Graphics/Morpheme/MorphemeMotionSeams.h"

namespace MorphemeFramesTestSupport {

void ExpectVector(const Vector4& actual, float x, float y, float z, float w) {
    EXPECT_NEAR(actual.x, x, 1e-5f);
    EXPECT_NEAR(actual.y, y, 1e-5f);
    EXPECT_NEAR(actual.z, z, 1e-5f);
    EXPECT_NEAR(actual.w, w, 1e-5f);
}

// A physics world that records the casts it is asked and answers a scripted hit.
class RecordingRayWorld : public MorphemeRayCastWorld {
public:
    bool IsReady() const override { return ready; }
    void CastRay(const Vector4& start, const Vector4& displacement, zk_uint32 filter, MorphemeRayHit& hit) override {
        starts.push_back(start);
        rays.push_back(displacement);
        filters.push_back(filter);
        hit = answer;
    }
    bool ready = true;
    MorphemeRayHit answer;
    std::vector<Vector4> starts;
    std::vector<Vector4> rays;
    std::vector<zk_uint32> filters;
};

// Installs the world for one test and always takes it away again.
class ScopedRayWorld {
public:
    explicit ScopedRayWorld(MorphemeRayCastWorld* world) { SetMorphemeRayCastWorld(world); }
    ~ScopedRayWorld() { SetMorphemeRayCastWorld(nullptr); }
};

}  // namespace MorphemeFramesTestSupport

using namespace MorphemeFramesTestSupport;

TEST(MorphemeFramesTest, PositionsSwapYZAndTurnHalfAboutY) {
    const Vector4 game = {1.0f, 2.0f, 3.0f, 1.0f};
    // Turned half a turn about Y: (-1, 2, -3); then Y and Z exchanged.
    ExpectVector(MorphemeFrames::PositionToNetwork(game), -1.0f, -3.0f, 2.0f, 1.0f);
    ExpectVector(MorphemeFrames::PositionToGame(MorphemeFrames::PositionToNetwork(game)), 1.0f, 2.0f, 3.0f, 1.0f);
    ExpectVector(MorphemeFrames::PositionToGame({4.0f, 5.0f, 6.0f, 0.0f}), -4.0f, 6.0f, -5.0f, 0.0f);
    // Directions are only swapped.
    ExpectVector(MorphemeFrames::SwapYZ(game), 1.0f, 3.0f, 2.0f, 1.0f);
}

TEST(MorphemeFramesTest, QuaternionsConvertTheSameWayInBothDirections) {
    const Vector4 q = {0.1f, 0.2f, 0.3f, 0.9f};
    ExpectVector(MorphemeFrames::ConvertQuaternion(q), 0.1f, 0.3f, 0.2f, -0.9f);
    ExpectVector(MorphemeFrames::ConvertQuaternion(MorphemeFrames::ConvertQuaternion(q)), 0.1f, 0.2f, 0.3f, 0.9f);
}

TEST(MorphemeChrCtrlTest, MotionTranslatesInThePreviousOrientation) {
    MorphemeChrCtrl controller;
    EXPECT_EQ(controller.GetMotionFlag(), 1);
    ExpectVector(controller.GetPosition(), 0.0f, 0.0f, 0.0f, 1.0f);
    const float half = std::sqrt(0.5f);
    const Vector4 quarterTurnY = {0.0f, half, 0.0f, half};
    const Vector4 forward = {0.0f, 0.0f, 1.0f, 0.0f};

    controller.ApplyMotion(forward, quarterTurnY);  // moves along +Z, then faces +X
    ExpectVector(controller.GetPosition(), 0.0f, 0.0f, 1.0f, 1.0f);
    ExpectVector(controller.GetOrientation(), 0.0f, half, 0.0f, half);
    ExpectVector(controller.GetPreviousOrientation(), 0.0f, 0.0f, 0.0f, 1.0f);

    controller.ApplyMotion(forward, {0.0f, 0.0f, 0.0f, 1.0f});  // forward is now +X
    ExpectVector(controller.GetPosition(), 1.0f, 0.0f, 1.0f, 1.0f);
    ExpectVector(controller.GetPreviousPosition(), 0.0f, 0.0f, 1.0f, 1.0f);
}

TEST(MorphemeChrCtrlTest, DegenerateOrientationsNormaliseToZeroOrNaN) {
    MorphemeChrCtrl zero;
    zero.ApplyMotion({0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f});
    ExpectVector(zero.GetOrientation(), 0.0f, 0.0f, 0.0f, 0.0f);

    MorphemeChrCtrl huge;
    huge.SetOrientation({0.0f, 0.0f, 0.0f, 3e30f});
    huge.ApplyMotion({0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 3e30f});  // product overflows
    EXPECT_TRUE(std::isnan(huge.GetOrientation().x));
    EXPECT_TRUE(std::isnan(huge.GetOrientation().w));
}

TEST(MorphemeChrCtrlTest, CastRayGoesToTheWorldInTheGameFrameWithFilter30) {
    RecordingRayWorld world;
    world.answer.hit = true;
    world.answer.fraction = 0.5f;
    world.answer.normal = {0.0f, 1.0f, 0.0f, 0.0f};
    ScopedRayWorld scope(&world);
    MorphemeChrCtrl controller;

    float distance = -1.0f;
    NMP::Vector3 position;
    NMP::Vector3 normal;
    ASSERT_TRUE(controller.CastRay({1.0f, 2.0f, 3.0f, 1.0f}, {0.0f, -10.0f, 0.0f, 0.0f}, distance, position, normal,
                                   nullptr));
    ASSERT_EQ(world.filters.size(), 1u);
    EXPECT_EQ(world.filters[0], MorphemeChrCtrl::kRayCastFilter);
    EXPECT_EQ(world.filters[0], 30u);
    ExpectVector(world.starts[0], -1.0f, 3.0f, -2.0f, 1.0f);
    ExpectVector(world.rays[0], 0.0f, 0.0f, -10.0f, 0.0f);
    // Hit at (-1, 3, -7) in the game, back in the network frame; the normal only swaps.
    EXPECT_FLOAT_EQ(distance, 5.0f);
    EXPECT_NEAR(position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(position.y, 7.0f, 1e-5f);
    EXPECT_NEAR(position.z, 3.0f, 1e-5f);
    EXPECT_NEAR(normal.y, 0.0f, 1e-6f);
    EXPECT_NEAR(normal.z, 1.0f, 1e-6f);

    world.answer.fraction = -2.0f;  // a negative fraction hits at the start
    ASSERT_TRUE(controller.CastRay({1.0f, 2.0f, 3.0f, 1.0f}, {0.0f, -10.0f, 0.0f, 0.0f}, distance, position, normal,
                                   nullptr));
    EXPECT_FLOAT_EQ(distance, 0.0f);
    EXPECT_NEAR(position.z, 3.0f, 1e-5f);
}

TEST(MorphemeChrCtrlTest, CastRayMissesWithoutAReadyWorldOrAHit) {
    MorphemeChrCtrl controller;
    float distance = -1.0f;
    NMP::Vector3 position;
    NMP::Vector3 normal;
    const NMP::Vector3 start{0.0f, 0.0f, 0.0f, 1.0f};
    const NMP::Vector3 ray{0.0f, -1.0f, 0.0f, 0.0f};
    EXPECT_FALSE(controller.CastRay(start, ray, distance, position, normal, nullptr));  // no world

    RecordingRayWorld world;
    ScopedRayWorld scope(&world);
    world.ready = false;
    EXPECT_FALSE(controller.CastRay(start, ray, distance, position, normal, nullptr));
    EXPECT_TRUE(world.filters.empty());  // not asked while not ready

    world.ready = true;  // ready, but the ray hits nothing
    EXPECT_FALSE(controller.CastRay(start, ray, distance, position, normal, nullptr));
    EXPECT_EQ(world.filters.size(), 1u);
    EXPECT_FLOAT_EQ(distance, -1.0f);
}
