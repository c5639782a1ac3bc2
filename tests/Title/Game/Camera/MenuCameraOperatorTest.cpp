// The menu camera over "CameraMenuParam" rows and a scripted stick: its set-up view, the angle
// round trip through the row's yaw correction, the yaw acceleration of a full stick, the reset
// turn with and without keeping the pitch, the transition with and without a row, the pull-in in
// front of a wall, and kept matrices without a character or a row.
#include "Title/Source/Game/Camera/MenuCameraOperator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Fixtures/CameraMenuParamWriter.h"
#include "Platform/Havok/hkpShape.h"
#include "Title/Game/Camera/CameraTableTestSupport.h"
#include "Title/Source/Game/Camera/CameraInput.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace MenuCameraOperatorTest {

constexpr zk_float32 kDt = 0.1f;
constexpr zk_int32 kMenuTable = 5;

class ScriptedInput : public CameraInputSource {
public:
    void Read(CameraInputFrame* out) const override { *out = frame; }
    CameraInputFrame frame;
};

class MenuCameraTest : public CameraTableTestSupport::CameraTableTest {
protected:
    void SetUp() override {
        CameraTableTest::SetUp();
        ZKTest::CameraMenuRowValues turned = base;
        turned.eyeOffset[0] = 1.0f;
        turned.lookOffset[0] = -0.5f;
        turned.lookOffset[2] = 2.0f;
        ZKTest::CameraMenuRowValues zeros = base;
        zeros.pivotOffset[1] = 0.0f;
        zeros.eyeOffset[2] = 0.0f;
        ZKTest::CameraMenuRowValues blended = base;
        blended.transitionInMode = 2;
        blended.transitionInTime = 0.7f;
        blended.transitionOutTime = 1.5f;
        Deliver(kMenuTable, {ZKTest::CameraMenuRow(0, base), ZKTest::CameraMenuRow(1, turned),
                             ZKTest::CameraMenuRow(2, zeros), ZKTest::CameraMenuRow(3, blended),
                             ZKTest::CameraMenuRow(4, base, ZKTest::kCameraMenuRowSize - 4)});
        camera = std::make_unique<MenuCameraOperator>(ZKKR::GetDefaultHeap());
        camera->SetInputSource(&input);
    }
    void TearDown() override {
        camera.reset();
        CameraTableTest::TearDown();
    }
    void SetCameraWords(zk_uint32 word0, zk_uint32 word1) {
        GameOptionsRecord* options = game->GetGameDataManager()->GetOptions();
        ASSERT_NE(options, nullptr);
        options->SetCameraWord(0, word0);
        options->SetCameraWord(1, word1);
        cameras->Initialize();
        cameras->Update(GameFrameRecord{kDt});
    }

    ZKTest::CameraMenuRowValues base;
    ScriptedInput input;
    std::unique_ptr<MenuCameraOperator> camera;
};

TEST_F(MenuCameraTest, SetUpLooksFromTheEyeOffsetAtTheLookPoint) {
    ASSERT_TRUE(camera->Setup(character, 0));
    EXPECT_FLOAT_EQ(camera->m_fieldOfView, 0.8f);
    EXPECT_NEAR(camera->m_aspect, 1280.0f / 720.0f, 1e-6f);
    EXPECT_EQ(camera->m_near, 0.1f);
    EXPECT_EQ(camera->m_far, 5000.0f);
    // The set-up's points hang from the base point: the character's position (10, 0, 20).
    EXPECT_NEAR(camera->m_world.row[3].z, 17.0f, 1e-5f);
    EXPECT_NEAR(camera->m_world.row[2].z, 1.0f, 1e-5f);
    camera->Update(kDt);
    // The update's hang from the pivot 1.5 above it.
    EXPECT_NEAR(camera->m_world.row[3].y, 1.5f, 1e-5f);
    EXPECT_NEAR(camera->m_world.row[3].z, 17.0f, 1e-5f);
    EXPECT_NEAR(camera->GetTargetPoint().y, 1.5f, 1e-5f);
    EXPECT_NEAR(camera->m_world.row[1].y, 1.0f, 1e-5f);
}

TEST_F(MenuCameraTest, GetAnglesGivesBackWhatSetAnglesTook) {
    for (const zk_int32 id : {0, 1, 2}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(camera->Setup(character, id));
        for (const zk_float32 yaw : {0.0f, 1.2f, -2.9f}) {
            camera->SetAngles(0.3f, yaw);
            zk_float32 pitch = 0.0f;
            zk_float32 back = 0.0f;
            camera->GetAngles(&pitch, &back);
            EXPECT_FLOAT_EQ(pitch, 0.3f);
            EXPECT_NEAR(back, yaw, 1e-6f);
            EXPECT_NEAR(camera->GetYaw(), yaw, 1e-6f);
        }
    }
    // The turned row's offsets put the camera's own yaw off the view's.
    camera->Setup(character, 1);
    camera->SetAngles(0.0f, 0.0f);
    EXPECT_NEAR(camera->yaw, -std::atan2(-1.0f, 3.0f) - std::atan2(-1.5f, 5.0f), 1e-6f);
}

TEST_F(MenuCameraTest, AFullStickReachesTheMaximumYawSpeedInTheAccelerationTime) {
    ASSERT_TRUE(camera->Setup(character, 0));
    camera->SetAngles(0.0f, 0.0f);
    input.frame.rightStickX = 1.0f;
    // 0.5 s at 0.1 s a frame.
    for (int i = 1; i <= 5; ++i) {
        camera->Update(kDt);
        EXPECT_NEAR(camera->yawAccel, 0.2f * static_cast<zk_float32>(i), 1e-5f) << i;
    }
    const zk_float32 before = camera->yaw;
    camera->Update(kDt);
    EXPECT_NEAR(camera->yaw - before, 3.0f * kDt, 1e-5f);
    // A sign change starts again from 0.
    input.frame.rightStickX = -1.0f;
    camera->Update(kDt);
    EXPECT_NEAR(camera->yawAccel, -0.2f, 1e-5f);
    // A stick off the horizontal by more than the stick angle turns at the plain speed.
    input.frame.rightStickX = 0.9f;
    input.frame.rightStickY = std::sqrt(1.0f - 0.81f);
    const zk_float32 plain = camera->yaw;
    camera->Update(kDt);
    EXPECT_EQ(camera->yawAccel, 0.0f);
    EXPECT_NEAR(camera->yaw - plain, 0.9f * kDt, 1e-5f);
    EXPECT_LE(camera->pitch, 0.8f);
}

TEST_F(MenuCameraTest, AResetTurnsBehindTheCharacterAndKeepsThePitchOnlyWithTheOption) {
    for (const bool keepPitch : {false, true}) {
        SCOPED_TRACE(keepPitch);
        // Word 0 byte 2 is 0 when the pitch is kept.
        SetCameraWords(keepPitch ? 0x05000000u : 0x05010000u, 0u);
        MenuCameraOperator menu(ZKKR::GetDefaultHeap());
        menu.SetInputSource(&input);
        ASSERT_TRUE(menu.Setup(character, 0));
        menu.SetAngles(0.5f, 2.0f);
        input.frame.buttonWords[2] = MenuCameraOperator::kResetButton;
        menu.Update(kDt);
        input.frame.buttonWords[2] = 0;
        EXPECT_TRUE(menu.resetTurning);
        // Lerp(0.2, 0.6, 2 / pi).
        EXPECT_NEAR(menu.turnDuration, 0.2f + 0.4f * 2.0f / 3.14159265f, 1e-5f);
        for (int i = 0; i < 10; ++i) menu.Update(kDt);
        EXPECT_FALSE(menu.resetTurning);
        EXPECT_NEAR(menu.pitch, keepPitch ? 0.5f : 0.0f, 1e-5f);
        EXPECT_NEAR(menu.yaw, 0.0f, 1e-5f);
    }
}

TEST_F(MenuCameraTest, StickSteeringCancelsAResetTurn) {
    ASSERT_TRUE(camera->Setup(character, 0));
    camera->SetAngles(0.0f, 2.0f);
    input.frame.buttonWords[2] = MenuCameraOperator::kResetButton;
    camera->Update(kDt);
    input.frame.buttonWords[2] = 0;
    input.frame.rightStickY = 0.5f;
    camera->Update(kDt);
    EXPECT_FALSE(camera->resetTurning);
    EXPECT_NEAR(camera->yaw, 2.0f, 1e-5f);
}

TEST_F(MenuCameraTest, TheTransitionComesFromTheRowOrIsAnEaseOfAThirdOfASecond) {
    struct Case {
        zk_int32 id;
        CameraDefaultState expected;
    };
    const Case cases[] = {
        {-1, {{3, 3}, {0.3f, 0.3f}}},
        {4, {{3, 3}, {0.3f, 0.3f}}},  // a row shorter than the camera reads
        {0, {{1, 1}, {0.0f, 0.0f}}},  // mode bytes of 0 read as 1
        {3, {{2, 1}, {0.7f, 1.5f}}},
    };
    for (const Case& c : cases) {
        MenuCameraOperator menu(ZKKR::GetDefaultHeap());
        menu.Setup(character, c.id);
        // Without a row the camera still has a lens to blend towards.
        EXPECT_GT(menu.m_fieldOfView, 0.0f);
        EXPECT_TRUE(std::isfinite(menu.m_second.row[0].x));
        CameraDefaultState state{};
        menu.GetDefaultState(&state);
        EXPECT_EQ(state.flags[0], c.expected.flags[0]) << c.id;
        EXPECT_EQ(state.flags[1], c.expected.flags[1]) << c.id;
        EXPECT_FLOAT_EQ(state.values[0], c.expected.values[0]) << c.id;
        EXPECT_FLOAT_EQ(state.values[1], c.expected.values[1]) << c.id;
    }
    // A negative id leaves the row.
    camera->Setup(character, 3);
    camera->SetParamId(-5);
    EXPECT_EQ(camera->rowId, 3);
}

TEST_F(MenuCameraTest, WithoutACharacterOrARowTheMatrixStays) {
    ASSERT_TRUE(camera->Setup(character, 0));
    camera->Update(kDt);
    const Matrix44 before = camera->m_world;
    input.frame.rightStickX = 1.0f;
    camera->SetParamId(77);
    camera->Update(kDt);
    camera->SetParamId(0);
    camera->SetTarget(nullptr);
    camera->Update(kDt);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(camera->m_world.row[i].x, before.row[i].x);
        EXPECT_EQ(camera->m_world.row[i].z, before.row[i].z);
    }
    EXPECT_EQ(camera->yaw, 0.0f);
}

// A wall across z = 5 (x and y within 2, 0.25 thick) on a layer the camera's collides with.
class MenuSceneTest : public MenuCameraTest {
protected:
    class Box : public PXRigidBody {
    public:
        void SetupBodyInfo(hkpRigidBodyCinfo& info) override { info.m_motionType = hkpMotion::MOTION_FIXED; }
        bool Make(const hkVector4& half) {
            hkpRigidBodyCinfo info;
            hkpBoxShape* box = new hkpBoxShape(half);
            info.m_shape = box;
            SetupBodyInfo(info);
            const bool made = CreateBody(info);
            box->removeReference();
            return made;
        }
    };
    void SetUp() override {
        MenuCameraTest::SetUp();
        world = game->GetPhysicsWorld();
        ASSERT_NE(world, nullptr);
        zk_int32 layer = -1;
        for (zk_int32 l = 0; l < 56 && layer < 0; ++l)
            if (l != 28 && GameManagerImp::GameLayersCollide(28, l)) layer = l;
        ASSERT_GE(layer, 0);
        ASSERT_TRUE(wall.Make(hkVector4{2.0f, 2.0f, 0.25f, 0.0f}));
        wall.SetPosition(Vector4{0.0f, 0.0f, 5.0f, 1.0f});
        wall.SetCollisionFilterInfo(static_cast<zk_uint32>(layer));
        world->AddEntity(&wall);
    }
    void TearDown() override {
        world->RemoveEntity(&wall);
        wall.ReleaseBody();
        MenuCameraTest::TearDown();
    }

    PXWorld* world = nullptr;
    Box wall;
};

TEST_F(MenuSceneTest, AWallBetweenTheCharacterAndTheEyePullsTheCameraInFrontOfIt) {
    // The character stands in front of the wall facing away from it: its eye would be behind it.
    Place(0.0f, {0.0f, 0.0f, 7.0f});
    ASSERT_TRUE(camera->Setup(character, 0));
    camera->Update(kDt);
    EXPECT_GT(camera->m_world.row[3].z, 5.25f);
    EXPECT_LT(camera->m_world.row[3].z, 7.0f);
    EXPECT_GT(camera->m_world.row[2].z, 0.5f);
    // Away from the wall the eye keeps its offset.
    Place(0.0f, {0.0f, 0.0f, 20.0f});
    camera->Update(kDt);
    EXPECT_NEAR(camera->m_world.row[3].z, 17.0f, 1e-5f);
}

TEST_F(MenuSceneTest, ASideProbeOnAWallTurnsTheCameraAwayFromIt) {
    ZKTest::CameraMenuRowValues probing = base;
    probing.avoidProbeLength = 4.0f;
    Deliver(kMenuTable, {ZKTest::CameraMenuRow(0, probing)});
    SetCameraWords(0u, 0x00000100u);  // word 1 byte 1: wall avoidance
    // Looking along +x, first in the open: no probe hits, which lets avoidance act.
    Place(0.0f, {1.0f, 0.0f, -10.0f});
    ASSERT_TRUE(camera->Setup(character, 0));
    camera->SetAngles(0.0f, 1.5707963f);
    camera->Update(kDt);
    ASSERT_TRUE(camera->wallAvoidMode);
    EXPECT_TRUE(camera->avoidActive);
    EXPECT_NEAR(camera->yaw, 1.5707963f, 1e-6f);
    // Then with the wall's face (z = 4.75) behind on the left (+z) only: the left probe hits and
    // the camera swings right of it, to a smaller yaw, at most the turn maximum a frame.
    Place(0.0f, {1.0f, 0.0f, 3.5f});
    camera->Update(kDt);
    EXPECT_NEAR(camera->avoidYawStep, 1.0f * kDt, 1e-5f);
    EXPECT_NEAR(camera->yaw, 1.5707963f - 1.0f * kDt, 1e-5f);
    // Steering by hand suspends it until the probes are clear again.
    input.frame.rightStickX = 0.2f;
    camera->Update(kDt);
    EXPECT_FALSE(camera->avoidActive);
}

}  // namespace MenuCameraOperatorTest
