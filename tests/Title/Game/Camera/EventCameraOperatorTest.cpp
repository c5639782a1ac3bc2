// The event camera: the transition without and with a row, the framing of the character and the
// event point along their line (centre, extra distance, lateral offset), the swap and mirror
// decided against the follow camera, the line of two equal points, the pitch limit, the pitch
// taken from the follow camera, and the eye pulled in front of a wall.
#include "Title/Source/Game/Camera/EventCameraOperator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Fixtures/CameraSubCameraParamWriter.h"
#include "Platform/Havok/hkpShape.h"
#include "Title/Game/Camera/CameraTableTestSupport.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace EventCameraOperatorTest {

constexpr zk_int32 kEventTable = 7;

class EventSubCameraTest : public CameraTableTestSupport::CameraTableTest {
protected:
    // The row of id 1, and a camera following the character with it (character at (10, 0, 20)).
    void Use(const ZKTest::CameraEventRowValues& values) {
        Deliver(kEventTable, {ZKTest::CameraEventRow(1, values)});
        camera.Setup(character, 1);
    }
    // A follow camera at the point, looking along +z.
    static PerspectiveCameraOperator FollowAt(const Vector4& at) {
        PerspectiveCameraOperator follow;
        follow.m_world = Matrix44::Identity();
        follow.m_world.row[3] = {at.x, at.y, at.z, 1.0f};
        return follow;
    }

    EventCameraOperator camera{ZKKR::GetFallbackHeap()};
};

TEST_F(EventSubCameraTest, WithoutARowTheTransitionIsTheDefaultAndNothingMoves) {
    camera.Setup(character, 1);
    // Without a row the camera still has a lens to blend towards.
    EXPECT_GT(camera.m_fieldOfView, 0.0f);
    EXPECT_GT(camera.m_far, camera.m_near);
    EXPECT_TRUE(std::isfinite(camera.m_second.row[0].x) && std::isfinite(camera.m_second.row[2].z));
    CameraDefaultState state{};
    camera.GetDefaultState(&state);
    EXPECT_EQ(state.flags[0], 3);
    EXPECT_EQ(state.flags[1], 3);
    EXPECT_FLOAT_EQ(state.values[0], 0.2f);
    EXPECT_FLOAT_EQ(state.values[1], 0.2f);
    camera.m_world.row[3] = {1.0f, 2.0f, 3.0f, 1.0f};
    camera.Update(0.1f);
    EXPECT_EQ(camera.m_world.row[3].y, 2.0f);
    camera.SetParamId(-4);
    EXPECT_EQ(camera.rowId, 1);

    ZKTest::CameraEventRowValues values;
    values.transitionOutMode = 0;
    Use(values);
    camera.GetDefaultState(&state);
    EXPECT_EQ(state.flags[0], 2);
    EXPECT_EQ(state.flags[1], 1);
    EXPECT_FLOAT_EQ(state.values[0], 0.5f);
    EXPECT_FLOAT_EQ(state.values[1], 0.25f);
    EXPECT_FLOAT_EQ(camera.m_fieldOfView, 0.8f);
    // A row's field of view that gives no projection keeps the last lens.
    for (const zk_float32 fov : {0.0f, -1.0f, 3.5f}) {
        values.fov = fov;
        Use(values);
        camera.Update(0.1f);
        EXPECT_FLOAT_EQ(camera.m_fieldOfView, 0.8f) << fov;
        EXPECT_TRUE(std::isfinite(camera.m_second.row[0].x)) << fov;
    }
    // A row shorter than the camera reads is absent.
    Deliver(kEventTable, {ZKTest::CameraEventRow(1, values, 57)});
    camera.GetDefaultState(&state);
    EXPECT_EQ(state.flags[0], 3);
}

TEST_F(EventSubCameraTest, TheEyeStandsBehindTheCentreOnTheLineWithTheLateralOffset) {
    ZKTest::CameraEventRowValues values;
    values.eyeOffset[0] = 1.0f;
    values.eyeOffset[1] = 0.5f;
    Use(values);
    // The follow camera stands at the character's side of the line, to its left (seen from the
    // event point): neither swapped nor mirrored.
    camera.StartFromFollowCamera(FollowAt({9.0f, 1.0f, 15.0f}), {10.0f, 0.0f, 30.0f, 1.0f});
    ASSERT_FALSE(camera.swapped);
    ASSERT_FALSE(camera.mirrored);
    camera.Update(1.0f / 30.0f);
    // Centre (10, 0, 25); the eye 5 + 2 behind it, the look point 5 ahead, both moved by (1, 0.5, 0).
    EXPECT_NEAR(camera.centre.z, 25.0f, 1e-4f);
    EXPECT_NEAR(camera.eye.x, 11.0f, 1e-4f);
    EXPECT_NEAR(camera.eye.y, 0.5f, 1e-4f);
    EXPECT_NEAR(camera.eye.z, 18.0f, 1e-4f);
    EXPECT_NEAR(camera.GetTargetPoint().z, 30.0f, 1e-4f);
    EXPECT_NEAR(camera.m_world.row[3].z, 18.0f, 1e-4f);
    EXPECT_NEAR(camera.m_world.row[2].z, 1.0f, 1e-4f);
    // Mirrored, the lateral offset goes to the other side.
    camera.mirrored = true;
    camera.Update(1.0f / 30.0f);
    EXPECT_NEAR(camera.eye.x, 9.0f, 1e-4f);
}

TEST_F(EventSubCameraTest, AFollowCameraBehindTheEventPointSwapsThePointsAndItsSideMirrors) {
    struct Case {
        zk_float32 followX, followZ;
        zk_uint8 allowSwap, allowMirror;
        bool swapped, mirrored;
    };
    // The event point is at (10, 0, 30), the character at (10, 0, 20).
    const Case cases[] = {
        {11.0f, 15.0f, 1, 1, false, true},  {9.0f, 15.0f, 1, 1, false, false}, {11.0f, 40.0f, 1, 1, true, false},
        {9.0f, 40.0f, 1, 1, true, true},    {9.0f, 40.0f, 0, 1, false, false}, {11.0f, 40.0f, 0, 1, false, true},
        {11.0f, 15.0f, 1, 0, false, false}, {9.0f, 40.0f, 1, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.followX << " " << c.followZ << " swap " << int(c.allowSwap) << " mirror "
                                        << int(c.allowMirror));
        ZKTest::CameraEventRowValues values;
        values.allowSwap = c.allowSwap;
        values.allowMirror = c.allowMirror;
        values.pitchOffset = 0.25f;
        values.pitchFromFollowCamera = 1;
        Use(values);
        camera.swapped = camera.mirrored = false;
        camera.pitchOffset = 0.25f;
        camera.StartFromFollowCamera(FollowAt({c.followX, 1.0f, c.followZ}), {10.0f, 0.0f, 30.0f, 1.0f});
        EXPECT_EQ(camera.swapped, c.swapped);
        EXPECT_EQ(camera.mirrored, c.mirrored);
        const Vector4& eventPoint = c.swapped ? camera.pointA : camera.pointB;
        EXPECT_EQ(eventPoint.z, 30.0f);
        EXPECT_EQ(camera.GetEventPoint().z, 30.0f);
        // The level follow camera gives pitch 0 either way.
        EXPECT_EQ(camera.pitchOffset, 0.0f);
        camera.Update(1.0f / 30.0f);
        // Swapped, the character becomes point B: the camera looks from the event point's side.
        EXPECT_NEAR(camera.m_world.row[2].z, c.swapped ? -1.0f : 1.0f, 1e-4f);
    }
}

TEST_F(EventSubCameraTest, EqualPointsGiveTheLineAlongZAndThePitchStaysWithinItsLimit) {
    ZKTest::CameraEventRowValues values;
    values.yawOffset = 0.0f;
    Use(values);
    camera.StartFromFollowCamera(FollowAt({10.0f, 1.0f, 15.0f}), {10.0f, 0.0f, 20.0f, 1.0f});
    camera.Update(1.0f / 30.0f);
    EXPECT_NEAR(camera.m_world.row[2].x, 0.0f, 1e-5f);
    EXPECT_NEAR(camera.m_world.row[2].z, 1.0f, 1e-5f);
    EXPECT_NEAR(camera.eye.z, 18.0f, 1e-4f);

    // A vertical line kept: straight up is held at the limit, as is a pitch offset past it.
    values.keepVerticalLine = 1;
    Use(values);
    camera.SetEventPoint({10.0f, 10.0f, 20.0f, 1.0f});
    camera.Update(1.0f / 30.0f);
    const Vector4& up = camera.m_world.row[2];
    EXPECT_NEAR(std::atan2(up.y, std::sqrt(up.x * up.x + up.z * up.z)), EventCameraOperator::kPitchLimit, 1e-4f);
    values.keepVerticalLine = 0;
    values.pitchOffset = 3.0f;
    Use(values);
    camera.SetEventPoint({10.0f, 0.0f, 30.0f, 1.0f});
    camera.Update(1.0f / 30.0f);
    const Vector4& down = camera.m_world.row[2];
    EXPECT_NEAR(std::atan2(down.y, std::sqrt(down.x * down.x + down.z * down.z)), -EventCameraOperator::kPitchLimit, 1e-4f);
    EXPECT_TRUE(std::isfinite(camera.m_world.row[0].x));
}

TEST_F(EventSubCameraTest, ThePitchOffsetComesFromTheFollowCameraWhenTheRowSaysSo) {
    ZKTest::CameraEventRowValues values;
    values.pitchFromFollowCamera = 1;
    values.pitchOffset = 0.7f;
    Use(values);
    PerspectiveCameraOperator follow = FollowAt({10.0f, 3.0f, 15.0f});
    // Looking 30 degrees down.
    follow.m_world.row[1] = {0.0f, 0.8660254f, 0.5f, 0.0f};
    follow.m_world.row[2] = {0.0f, -0.5f, 0.8660254f, 0.0f};
    camera.StartFromFollowCamera(follow, {10.0f, 0.0f, 30.0f, 1.0f});
    EXPECT_NEAR(camera.pitchOffset, 0.5235988f, 1e-5f);
    camera.Update(1.0f / 30.0f);
    EXPECT_NEAR(camera.pitchOffset, 0.5235988f, 1e-5f);
    EXPECT_NEAR(camera.m_world.row[2].y, -0.5f, 1e-4f);
}

// A wall across z = 19 between the character (z = 20) and the eye (z = 18), on a layer the
// camera's collides with.
class EventSubCameraSceneTest : public EventSubCameraTest {
protected:
    class Wall : public PXRigidBody {
    public:
        void SetupBodyInfo(hkpRigidBodyCinfo& info) override { info.m_motionType = hkpMotion::MOTION_FIXED; }
        bool Make() {
            hkpRigidBodyCinfo info;
            hkpBoxShape* box = new hkpBoxShape(hkVector4{3.0f, 3.0f, 0.1f, 0.0f});
            info.m_shape = box;
            SetupBodyInfo(info);
            const bool made = CreateBody(info);
            box->removeReference();
            return made;
        }
    };
    void SetUp() override {
        EventSubCameraTest::SetUp();
        world = game->GetPhysicsWorld();
        ASSERT_NE(world, nullptr);
        zk_int32 layer = -1;
        for (zk_int32 l = 0; l < 56 && layer < 0; ++l)
            if (l != 28 && GameManagerImp::GameLayersCollide(28, l)) layer = l;
        ASSERT_GE(layer, 0);
        ASSERT_TRUE(wall.Make());
        wall.SetPosition(Vector4{10.0f, 0.0f, 19.0f, 1.0f});
        wall.SetCollisionFilterInfo(static_cast<zk_uint32>(layer));
        world->AddEntity(&wall);
    }
    void TearDown() override {
        world->RemoveEntity(&wall);
        wall.ReleaseBody();
        EventSubCameraTest::TearDown();
    }
    PXWorld* world = nullptr;
    Wall wall;
};

TEST_F(EventSubCameraSceneTest, TheEyeIsPulledInFrontOfAWallBetweenItAndTheCharacter) {
    ZKTest::CameraEventRowValues values;
    values.basePointMode = 1;
    Use(values);
    camera.StartFromFollowCamera(FollowAt({10.0f, 1.0f, 15.0f}), {10.0f, 0.9f, 30.0f, 1.0f});
    camera.Update(1.0f / 30.0f);
    // The cast runs from the character's raised point (10, 0.9, 20) towards (10, 0.9, 18).
    EXPECT_GT(camera.eye.z, 19.0f);
    EXPECT_LT(camera.eye.z, 20.0f);
    EXPECT_NEAR(camera.eye.y, 0.9f, 1e-4f);
    EXPECT_GT(camera.look.z, 20.0f);
    EXPECT_LT(camera.look.z, 30.0f);
    EXPECT_NEAR(camera.m_world.row[3].z, camera.eye.z, 1e-4f);
    // The phantom's region runs from the character's position to the eye of the last update.
    EXPECT_EQ(camera.probe.GetStart().z, 20.0f);
    EXPECT_FLOAT_EQ(camera.probe.GetHalfSize().x, 3.5f);
}

}  // namespace EventCameraOperatorTest
