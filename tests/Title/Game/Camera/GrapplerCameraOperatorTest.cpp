// The grappler camera: nothing without a row, the variant digit by sector, the key blend modes and
// the start and end blends, the camera animation of the character's binder played in the
// character's frame (variant by facing, the field of view and look scale channels), a binder
// animation that does not drive the camera bone, the collision modes against a wall (the first
// ending the camera through the camera manager in the same frame), the body reach, the angles
// handed over, and the release of everything on reset.
#include "Title/Source/Game/Camera/GrapplerCameraOperator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Fixtures/CameraBinderWriter.h"
#include "Fixtures/CameraSubCameraParamWriter.h"
#include "Platform/Havok/hkpShape.h"
#include "Title/Game/Camera/CameraTableTestSupport.h"
#include "Title/Source/Game/Camera/CameraRigidBody.h"
#include "Title/Source/Game/Camera/IngameCameraOperator.h"
#include "Title/Source/Physics/Data/PXSkeletonMapper.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/Animation/File/HavokSkeletalAnimationContainer.h"
#include "Title/Source/Graphics/Animation/Skeleton/SkeletonBoneMapping.h"

namespace GrapplerCameraOperatorTest {

constexpr zk_int32 kGrapplerTable = 6;
constexpr zk_float32 kDt = 1.0f / 30.0f;
constexpr zk_int32 kAnimation = 12345;

// Reads its binder from the bytes a test gives and keeps the path it was asked for.
class BinderGrappler : public GrapplerCameraOperator {
public:
    using GrapplerCameraOperator::GrapplerCameraOperator;
    std::vector<zk_uint8> binder;
    std::u16string path;
    zk_int32 loads = 0;

protected:
    bool LoadCameraBinder(HavokSkeletalAnimationContainer* into, const zk_wchar* asked) override {
        path = asked;
        ++loads;
        return into->Load(binder.data(), static_cast<zk_uint32>(binder.size()), nullptr);
    }
};

class GrapplerCameraTest : public CameraTableTestSupport::CameraTableTest {
protected:
    void SetUp() override {
        CameraTableTest::SetUp();
        // Binding needs a skeleton mapper cache; the physics system's when it runs.
        if (GetSkeletonMapperCache() == nullptr) {
            mappers = new PXSkeletonMapperCache(ZKKR::GetFallbackHeap());
            SetSkeletonMapperCache(mappers);
        }
        cameras->SetActiveOperator(CameraManager::kIngameSlot);
    }
    void TearDown() override {
        camera.Terminate();
        if (mappers != nullptr) {
            SetSkeletonMapperCache(nullptr);
            delete mappers;
        }
        CameraTableTest::TearDown();
    }
    void Use(const ZKTest::CameraGrapplerRowValues& values) {
        Deliver(kGrapplerTable, {ZKTest::CameraGrapplerRow(1, values)});
        camera.Setup(character, 1);
    }
    // A follow camera 4 behind the character's position, level, looking at it.
    static PerspectiveCameraOperator Follow() {
        PerspectiveCameraOperator follow;
        follow.m_world = Matrix44::Identity();
        follow.m_world.row[3] = {10.0f, 1.0f, 16.0f, 1.0f};
        follow.m_fieldOfView = 0.9f;
        follow.m_near = 0.1f;
        follow.m_far = 5000.0f;
        return follow;
    }
    void Play(zk_float32 startFraction = 0.0f) {
        camera.PlayCameraAnimation(kAnimation, false, startFraction);
        camera.StartFromFollowCamera(Follow());
    }

    PXSkeletonMapperCache* mappers = nullptr;
    BinderGrappler camera{ZKKR::GetFallbackHeap()};
};

TEST_F(GrapplerCameraTest, WithoutARowNothingUpdatesAndTheTransitionIsTheDefault) {
    camera.Setup(character, 1);
    CameraDefaultState state{};
    camera.GetDefaultState(&state);
    EXPECT_EQ(state.flags[0], 3);
    EXPECT_EQ(state.flags[1], 3);
    EXPECT_FLOAT_EQ(state.values[0], 0.3f);
    EXPECT_FLOAT_EQ(state.values[1], 0.3f);
    EXPECT_FALSE(camera.HasNoEndBlend());
    camera.m_world.row[3] = {1.0f, 2.0f, 3.0f, 1.0f};
    camera.Update(kDt);
    camera.PlayCameraAnimation(kAnimation, false, 0.0f);
    EXPECT_EQ(camera.m_world.row[3].y, 2.0f);
    EXPECT_EQ(camera.loads, 0);
    EXPECT_FLOAT_EQ(camera.m_fieldOfView, GrapplerCameraOperator::kFieldOfView);

    ZKTest::CameraGrapplerRowValues values;
    values.transitionInMode = 0;
    Use(values);
    camera.GetDefaultState(&state);
    EXPECT_EQ(state.flags[0], 1);
    EXPECT_EQ(state.flags[1], 3);
    EXPECT_FLOAT_EQ(state.values[0], 0.4f);
    EXPECT_FLOAT_EQ(state.values[1], 0.6f);
    EXPECT_TRUE(camera.HasNoEndBlend());
}

TEST(GrapplerCameraVariant, TheVariantIsTheSectorOfTheFacingSeenFromTheView) {
    struct Case {
        zk_int32 n;
        bool noCentring;
        Vector4 facing;
        zk_int32 variant;
    };
    const zk_float32 s = std::sin(1.0f), c = std::cos(1.0f);
    const Case cases[] = {
        {4, false, {s, 0.0f, c, 0.0f}, 1},   {4, true, {s, 0.0f, c, 0.0f}, 0},   {1, false, {s, 0.0f, c, 0.0f}, 0},
        {4, false, {-s, 0.0f, c, 0.0f}, 3},  {4, true, {-s, 0.0f, c, 0.0f}, 3},  {4, false, {0.0f, 0.0f, -1.0f, 0.0f}, 2},
        {4, false, {0.0f, 0.0f, 1.0f, 0.0f}, 0}, {4, true, {0.0f, 0.0f, 1.0f, 0.0f}, 0},
        // A facing without a horizontal part counts as straight ahead.
        {3, false, {0.0f, 1.0f, 0.0f, 0.0f}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.n << " " << k.noCentring << " " << k.facing.x << " " << k.facing.z);
        EXPECT_EQ(GrapplerCameraOperator::VariantDigit(k.n, k.noCentring, {0.0f, 0.3f, 2.0f, 0.0f}, k.facing), k.variant);
    }
}

TEST(GrapplerCameraBlender, KeyBlendModesWeighTheirShareOfTheDuration) {
    EXPECT_FLOAT_EQ(GrapplerCameraKeyBlender::Weight(1, 0.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(GrapplerCameraKeyBlender::Weight(2, 0.25f, 1.0f), 0.25f);
    EXPECT_FLOAT_EQ(GrapplerCameraKeyBlender::Weight(3, 0.5f, 1.0f), 0.875f);
    EXPECT_FLOAT_EQ(GrapplerCameraKeyBlender::Weight(3, 2.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(GrapplerCameraKeyBlender::Weight(2, 0.5f, 0.0f), 1.0f);

    GrapplerCameraKeyBlender blender;
    blender.Clear();
    GrapplerCameraKey far = GrapplerCameraKey::Cleared();
    far.eye = {10.0f, 0.0f, 0.0f, 1.0f};
    far.target = {10.0f, 0.0f, 1.0f, 1.0f};
    far.fieldOfView = 0.5f;
    // The start blend from the start key (the cleared one) to the sample, linear over 1 s.
    blender.Configure(2, 1.0f, 2, 0.5f, false);
    blender.Start(false, 0.0f, 2.0f);
    ASSERT_TRUE(blender.inRunning);
    blender.Sample(far, 0.5f);
    blender.Advance(0.5f);
    EXPECT_FLOAT_EQ(blender.current.eye.x, 5.0f);
    blender.Advance(0.6f);
    EXPECT_FLOAT_EQ(blender.current.eye.x, 10.0f);
    EXPECT_FLOAT_EQ(blender.current.fieldOfView, 0.5f);
    EXPECT_FALSE(blender.inRunning);
    // A start past the blend's time runs no start blend.
    blender.Start(false, 0.75f, 2.0f);
    EXPECT_FALSE(blender.inRunning);
    // The end blend starts once a sample is within its time of the end and returns to the start.
    blender.Sample(far, 1.4f);
    blender.Advance(0.0f);
    EXPECT_FALSE(blender.outRunning);
    blender.Sample(far, 1.75f);
    ASSERT_TRUE(blender.outRunning);
    blender.Advance(0.0f);
    EXPECT_FLOAT_EQ(blender.current.eye.x, 5.0f);
    blender.Advance(0.25f);
    EXPECT_FLOAT_EQ(blender.current.eye.x, 0.0f);
}

TEST_F(GrapplerCameraTest, TheVariantOfTheFacingPlaysInTheCharactersFrameWithItsChannels) {
    // Four variants, each camera bone 3 ahead of the character, 2 up and v to the side.
    std::vector<ZKTest::CameraBinderAnimation> animations;
    for (zk_int32 v = 0; v < 4; ++v)
        animations.push_back(ZKTest::StillCameraAnimation(kAnimation, v, static_cast<float>(v), 2.0f, -3.0f, 0.6f, 2.0f));
    // Another animation id's variant is not counted.
    animations.push_back(ZKTest::StillCameraAnimation(kAnimation + 1, 0, 9.0f, 9.0f, 9.0f));
    camera.binder = ZKTest::MakeCameraBinder(animations);
    cameras->GetView(-1)->world = Matrix44::Identity();
    Place(1.0f, {10.0f, 0.0f, 20.0f, 1.0f});
    Use(ZKTest::CameraGrapplerRowValues{});
    Play();
    EXPECT_EQ(camera.path, std::u16string(u"chr:/model/chr/c0000.cambnd"));
    ASSERT_NE(camera.control, nullptr);
    ASSERT_NE(camera.body, nullptr);
    camera.Update(kDt);
    // Variant 1 (centred sectors): its bone at (1, 2, -3) is the eye (-1, 2, 3) once turned half
    // a turn, looking 2 along the bone's -z axis turned, in the character's frame.
    EXPECT_NEAR(camera.localEye.x, -1.0f, 1e-4f);
    EXPECT_NEAR(camera.localEye.y, 2.0f, 1e-4f);
    EXPECT_NEAR(camera.localEye.z, 3.0f, 1e-4f);
    EXPECT_NEAR(camera.localTarget.z, 5.0f, 1e-4f);
    EXPECT_NEAR(camera.m_fieldOfView, 0.6f, 1e-5f);
    Matrix44 frame;
    character->GetWorldMatrix(&frame);
    Vector4 eye;
    const Vector4 local{-1.0f, 2.0f, 3.0f, 1.0f};
    Vector4::Transform(&eye, &local, &frame);
    EXPECT_NEAR(camera.m_world.row[3].x, eye.x, 1e-4f);
    EXPECT_NEAR(camera.m_world.row[3].z, eye.z, 1e-4f);
    EXPECT_NEAR(camera.m_world.row[2].x, frame.row[2].x, 1e-4f);
    const Vector4 focus = camera.GetTargetPoint();
    EXPECT_NEAR(focus.z, eye.z + 2.0f * frame.row[2].z, 1e-4f);
    // The body anchor follows the eye.
    EXPECT_NEAR(camera.bodyAnchor.x, eye.x, 1e-4f);

    // Sectors from angle 0: variant 0.
    camera.Reset();
    ZKTest::CameraGrapplerRowValues values;
    values.variantNoCentring = 1;
    Use(values);
    Play();
    camera.Update(kDt);
    EXPECT_NEAR(camera.localEye.x, 0.0f, 1e-4f);
}

TEST_F(GrapplerCameraTest, ALensChannelThatGivesNoProjectionKeepsTheLastLens) {
    // The binder's field of view channel is file data: not finite, 0 or past half a turn.
    for (const float fieldOfView : {std::nanf(""), INFINITY, 0.0f, 3.5f}) {
        SCOPED_TRACE(fieldOfView);
        camera.Reset();
        camera.binder = ZKTest::MakeCameraBinder({ZKTest::StillCameraAnimation(kAnimation, 0, 1.0f, 2.0f, -3.0f, fieldOfView)});
        Use(ZKTest::CameraGrapplerRowValues{});
        camera.m_fieldOfView = 0.8f;
        Play();
        ASSERT_NE(camera.control, nullptr);
        camera.Update(kDt);
        EXPECT_FLOAT_EQ(camera.m_fieldOfView, 0.8f);
        for (const Vector4& row : camera.m_second.row) {
            EXPECT_TRUE(std::isfinite(row.x) && std::isfinite(row.y) && std::isfinite(row.z) && std::isfinite(row.w));
        }
    }
}

TEST_F(GrapplerCameraTest, AFirstKeyPastTheFloatRangeNeitherPlacesTheBodyNorStopsLaterKeys) {
    // The first key of the file's animation is not finite; the later ones place the eye.
    ZKTest::CameraBinderAnimation animation = ZKTest::StillCameraAnimation(kAnimation, 0, 1.0f, 2.0f, -3.0f);
    animation.frames.insert(animation.frames.begin(), animation.frames.front());
    animation.frames.front().key.t[0] = std::nanf("");
    camera.binder = ZKTest::MakeCameraBinder({animation});
    ZKTest::CameraGrapplerRowValues values;
    values.blendStartFlag = 1;
    Use(values);
    Play();
    ASSERT_NE(camera.control, nullptr);
    // Neither the body nor its anchor starts at the key's place.
    ASSERT_NE(camera.body, nullptr);
    EXPECT_TRUE(std::isfinite(camera.bodyAnchor.x));
    EXPECT_TRUE(std::isfinite(camera.body->GetPosition().x));
    camera.Update(0.75f);
    EXPECT_TRUE(std::isfinite(camera.localEye.x));
    EXPECT_TRUE(std::isfinite(camera.m_world.row[3].x));
}

TEST_F(GrapplerCameraTest, AnAnimationThatDoesNotDriveTheCameraBoneOrAMissingBinderPlaysNothing) {
    ZKTest::CameraBinderAnimation unbound = ZKTest::StillCameraAnimation(kAnimation, 0, 1.0f, 2.0f, 3.0f);
    unbound.bindsCameraBone = false;
    camera.binder = ZKTest::MakeCameraBinder({unbound});
    Use(ZKTest::CameraGrapplerRowValues{});
    Play();
    EXPECT_EQ(camera.control, nullptr);
    camera.Update(kDt);
    // The cleared key: the eye at the character, looking along its z axis.
    EXPECT_NEAR(camera.m_world.row[3].x, 10.0f, 1e-4f);
    EXPECT_NEAR(camera.m_world.row[3].z, 20.0f, 1e-4f);
    EXPECT_NEAR(camera.m_world.row[2].z, 1.0f, 1e-4f);

    camera.Reset();
    camera.binder = {0x01, 0x02, 0x03};
    Play();
    EXPECT_EQ(camera.loads, 2);
    EXPECT_EQ(camera.control, nullptr);
    EXPECT_EQ(camera.skeleton, nullptr);
    // Reset releases everything it holds.
    camera.Reset();
    EXPECT_EQ(camera.container, nullptr);
    EXPECT_EQ(camera.body, nullptr);
    EXPECT_EQ(camera.animated, nullptr);
}

TEST_F(GrapplerCameraTest, TheStartBlendComesFromTheFollowViewAndTheStartFlagTurnsTheAnimation) {
    // The camera bone turned half a turn: the animated camera looks back along -z at the character.
    ZKTest::CameraBinderAnimation turned = ZKTest::StillCameraAnimation(kAnimation, 0, 0.0f, 1.0f, -4.0f);
    for (ZKTest::CameraAnimationFrame& frame : turned.frames) {
        frame.key.q[1] = 1.0f;
        frame.key.q[3] = 0.0f;
    }
    camera.binder = ZKTest::MakeCameraBinder({turned});
    ZKTest::CameraGrapplerRowValues values;
    values.blendInMode = 2;
    values.blendInTime = 1.0f;
    Use(values);
    Play();
    // At the start the camera stands where the follow camera stood (4 behind the character).
    EXPECT_NEAR(camera.localEye.z, -4.0f, 1e-4f);
    camera.Update(0.5f);
    // Halfway to the animation's eye at (0, 1, 4).
    EXPECT_NEAR(camera.localEye.z, 0.0f, 1e-4f);
    camera.Update(0.6f);
    EXPECT_NEAR(camera.localEye.z, 4.0f, 1e-4f);

    EXPECT_NEAR(camera.localTarget.z, 3.0f, 1e-4f);
    // With the start flag the animation is turned to continue from the follow camera's side: the
    // follow camera looks along +z, the animated camera along -z, so it is turned half a turn.
    camera.Reset();
    values.blendInMode = 0;
    values.blendStartFlag = 1;
    Use(values);
    Play();
    camera.Update(kDt);
    EXPECT_NEAR(camera.localEye.z, -4.0f, 1e-3f);
    EXPECT_NEAR(camera.localTarget.z, -3.0f, 1e-3f);
}

TEST_F(GrapplerCameraTest, TheAnglesHandedOverAreTheViewsWithoutAnEndBlendElseTheFrames) {
    camera.binder = ZKTest::MakeCameraBinder({ZKTest::StillCameraAnimation(kAnimation, 0, 3.0f, 0.0f, 0.0f)});
    Place(0.5f, {10.0f, 0.0f, 20.0f, 1.0f});
    Use(ZKTest::CameraGrapplerRowValues{});
    Play();
    camera.Update(kDt);
    zk_float32 pitch = 1.0f, yaw = 0.0f;
    camera.GetAngles(&pitch, &yaw);
    EXPECT_NEAR(pitch, 0.0f, 1e-5f);
    EXPECT_NEAR(yaw, 0.5f, 1e-5f);
    camera.m_world.row[2] = {1.0f, 0.0f, 0.0f, 0.0f};
    camera.GetAngles(&pitch, &yaw);
    EXPECT_NEAR(yaw, 1.5707963f, 1e-5f);
    ZKTest::CameraGrapplerRowValues values;
    values.blendOutMode = 2;
    Use(values);
    camera.m_world.row[2] = {1.0f, 0.0f, 0.0f, 0.0f};
    camera.GetAngles(&pitch, &yaw);
    EXPECT_NEAR(yaw, 0.5f, 1e-5f);
}

TEST_F(GrapplerCameraTest, ABodyFartherFromItsAnchorThanItsReachHoldsTheEye) {
    Use(ZKTest::CameraGrapplerRowValues{});
    camera.StartFromFollowCamera(Follow());
    ASSERT_NE(camera.body, nullptr);
    // The cleared key puts the eye on the character; the body stays where it was made.
    const Vector4 at = camera.body->GetPosition();
    struct Case {
        zk_uint8 mode;
        Vector4 anchor;
        zk_float32 frameZ;
        zk_float32 eyeZ;
    };
    const Case cases[] = {
        // Within reach: nothing.
        {2, {10.0f, 0.0f, 20.2f, 1.0f}, 20.0f, 20.0f},
        {2, {10.0f, 0.0f, 23.0f, 1.0f}, 20.0f, 23.0f},
        // At the reach from the body towards the eye.
        {3, {10.0f, 0.0f, 23.0f, 1.0f}, 22.0f, 20.3f},
        {1, {10.0f, 0.0f, 23.0f, 1.0f}, 22.0f, 22.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        ZKTest::CameraGrapplerRowValues values;
        values.bodyMode = c.mode;
        values.bodyRadius = 0.3f;
        Use(values);
        camera.bodyAnchor = c.anchor;
        camera.frame.row[3].z = c.frameZ;
        camera.Update(kDt);
        EXPECT_NEAR(camera.m_world.row[3].z, c.eyeZ, 1e-4f);
        EXPECT_EQ(camera.bodyAnchor.z, camera.m_world.row[3].z);
    }
    EXPECT_EQ(at.z, 20.0f);
}

// A wall across z = 20.5 (x and y within 3) on a layer the eye cast's filter collides with: with
// the cleared key the cast runs from (10, 0, 21) back to the eye at the character (10, 0, 20).
class GrapplerCameraSceneTest : public GrapplerCameraTest {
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
        GrapplerCameraTest::SetUp();
        world = game->GetPhysicsWorld();
        ASSERT_NE(world, nullptr);
        zk_int32 layer = -1;
        for (zk_int32 l = 0; l < 56 && layer < 0; ++l)
            if (l != 31 && l != 28 && GameManagerImp::GameLayersCollide(31, l)) layer = l;
        ASSERT_GE(layer, 0);
        ASSERT_TRUE(wall.Make());
        wall.SetPosition(Vector4{10.0f, 0.0f, 20.5f, 1.0f});
        wall.SetCollisionFilterInfo(static_cast<zk_uint32>(layer));
        world->AddEntity(&wall);
    }
    void TearDown() override {
        world->RemoveEntity(&wall);
        wall.ReleaseBody();
        GrapplerCameraTest::TearDown();
    }
    PXWorld* world = nullptr;
    Wall wall;
};

TEST_F(GrapplerCameraSceneTest, AnObstacleHoldsTheEyeAtTheAnchorOrTheHitOrEndsTheCamera) {
    ZKTest::CameraGrapplerRowValues values;
    values.collisionMode = 2;
    Use(values);
    camera.StartFromFollowCamera(Follow());
    camera.bodyAnchor = {10.0f, 0.0f, 19.0f, 1.0f};
    camera.Update(kDt);
    EXPECT_NEAR(camera.m_world.row[3].z, 19.0f, 1e-4f);

    values.collisionMode = 3;
    Use(values);
    camera.Update(kDt);
    EXPECT_GT(camera.m_world.row[3].z, 20.3f);
    EXPECT_LT(camera.m_world.row[3].z, 20.9f);

    // Mode 1 removes the camera's request through the camera manager in the same frame.
    IngameCameraOperator* ingame = cameras->GetIngameCamera();
    if (ingame == nullptr) {
        ASSERT_TRUE(cameras->CreateOperator(CameraManager::kIngameSlot));
        ingame = cameras->GetIngameCamera();
        ASSERT_TRUE(ingame->Initialize());
    }
    values.collisionMode = 1;
    Deliver(kGrapplerTable, {ZKTest::CameraGrapplerRow(1, values)});
    ingame->SetTarget(character);
    CameraRequest request;
    request.kind = 6;
    request.parameterId = 1;
    const zk_int32 id = ingame->AddRequest(request);
    ASSERT_GT(id, 0);
    EXPECT_EQ(ingame->grappler.GetRequestId(), id);
    ASSERT_EQ(ingame->GetRequests().size(), 1u);
    ingame->follow.turnTargetYaw = 5.0f;
    ingame->grappler.Update(kDt);
    EXPECT_TRUE(ingame->GetRequests().empty());
    // Its out-transition is the one back to the follow camera, which takes the grappler's angles
    // (the row has no end blend).
    EXPECT_EQ(ingame->GetReturnMode(), 3);
    EXPECT_FLOAT_EQ(ingame->GetReturnDuration(), 0.6f);
    EXPECT_TRUE(ingame->follow.resetImmediate);
    EXPECT_NEAR(ingame->follow.turnTargetYaw, 0.0f, 1e-4f);

    // A request with an animation id resets the grappler and plays that animation: the binder is
    // looked for (the game's file service has none here, so nothing plays).
    request.first = 5;
    ASSERT_GT(ingame->AddRequest(request), 0);
    EXPECT_NE(ingame->grappler.container, nullptr);
    EXPECT_EQ(ingame->grappler.control, nullptr);
    ASSERT_NE(ingame->grappler.body, nullptr);
}

}  // namespace GrapplerCameraOperatorTest
