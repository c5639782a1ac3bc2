// The follow camera over "CameraExFollowParam" rows, a scripted pad and mouse and a small physics
// scene (a wall, and a see-through map object): following behind the character, skipped updates,
// reset turns with and without keeping the pitch, the lock-on dead zone, the lock-on target's
// camera offset row (blended in and out, or missing), mouse turning with and without impulse
// turning, casts that never report less than 0.1, see-through objects, the floor-surface rule,
// rows whose values overflow, and updates that ask no heap for memory.
#include "Title/Source/Game/Camera/ExFollowCameraOperator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKHeapPoison.h"
#include "Fixtures/CameraExFollowParamWriter.h"
#include "Fixtures/FakeTargets.h"
#include "Platform/Havok/HavokTesting.h"
#include "Platform/Havok/hkpShape.h"
#include "Title/Game/Camera/CameraTableTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Camera/CameraInput.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"

// The C++ heap's calls are counted by replacing its global forms for the whole test binary. The
// address-sanitizer build keeps its own forms, which check that each block goes back through the
// form that made it: there the count is left out and the game and library heaps are still counted.
// The thread-sanitizer build's runtime owns the C++ heap's global forms too: the same holds there.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define EX_FOLLOW_CAMERA_TEST_UNDER_TSAN 1
#endif
#endif
#if !defined(ZK_HEAP_POISONING) && !defined(EX_FOLLOW_CAMERA_TEST_UNDER_TSAN)
#define EX_FOLLOW_CAMERA_TEST_COUNTS_NEW 1
namespace ExFollowCameraOperatorTest {
// Calls of the C++ heap while a test counts them, from any thread (casts may come from workers).
std::atomic<bool> countingNew{false};
std::atomic<long> newCalls{0};
void* CountedNew(std::size_t size) noexcept {
    if (countingNew.load(std::memory_order_relaxed)) newCalls.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
}  // namespace ExFollowCameraOperatorTest

// Every unaligned form, so each block is freed by the allocator that made it.
void* operator new(std::size_t size) {
    if (void* block = ExFollowCameraOperatorTest::CountedNew(size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* block = ExFollowCameraOperatorTest::CountedNew(size)) return block;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return ExFollowCameraOperatorTest::CountedNew(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return ExFollowCameraOperatorTest::CountedNew(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
#endif

namespace ExFollowCameraOperatorTest {

constexpr zk_float32 kDt = 1.0f / 30.0f;

// The pad and mouse of one frame, as a test scripts them.
class ScriptedInput : public CameraInputSource {
public:
    void Read(CameraInputFrame* out) const override { *out = frame; }
    CameraInputFrame frame;
};

zk_float32 Distance(const Vector4& a, const Vector4& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

class ExFollowCameraTest : public CameraTableTestSupport::CameraTableTest {
protected:
    void SetUp() override {
        CameraTableTest::SetUp();
        base.distance = 4.0f;
        ZKTest::CameraExFollowRowValues impulse = base;
        impulse.impulseTurning = 1;
        ZKTest::CameraExFollowRowValues deadZone = base;
        deadZone.lockDeadZone = 10.0f;
        ZKTest::CameraExFollowRowValues huge = base;
        huge.distance = 3.0e38f;
        huge.fov = 3.0e38f;
        huge.pivotOffsetY = 3.0e38f;
        ZKTest::CameraExFollowRowValues tiny = base;
        tiny.fov = 3.0e-42f;
        Deliver(3, {ZKTest::CameraExFollowRow(0, base), ZKTest::CameraExFollowRow(1, impulse),
                    ZKTest::CameraExFollowRow(2, deadZone), ZKTest::CameraExFollowRow(3, huge),
                    ZKTest::CameraExFollowRow(4, tiny)});
        camera = std::make_unique<ExFollowCameraOperator>(ZKKR::GetDefaultHeap());
        camera->SetInputSource(&input);
    }
    void TearDown() override {
        camera.reset();
        CameraTableTest::TearDown();
    }
    void Run(zk_int32 frames) {
        for (zk_int32 i = 0; i < frames; ++i) camera->Update(kDt);
    }
    // The camera manager reads the options' camera words while it runs.
    void SetCameraWords(zk_uint32 word0, zk_uint32 word1) {
        GameOptionsRecord* options = game->GetGameDataManager()->GetOptions();
        ASSERT_NE(options, nullptr);
        options->SetCameraWord(0, word0);
        options->SetCameraWord(1, word1);
        cameras->Initialize();
        cameras->Update(GameFrameRecord{kDt});
    }
    Vector4 Pivot() const { return camera->pivot; }

    ZKTest::CameraExFollowRowValues base;
    ScriptedInput input;
    std::unique_ptr<ExFollowCameraOperator> camera;
};

TEST_F(ExFollowCameraTest, TheCameraSettlesBehindThePivotAtTheRowsDistanceAndLooksAtIt) {
    ASSERT_TRUE(camera->Setup(character, 0));
    EXPECT_FLOAT_EQ(camera->m_fieldOfView, 0.9f);
    EXPECT_NEAR(camera->m_aspect, 1280.0f / 720.0f, 1e-6f);
    Run(120);
    const Vector4 position = camera->m_world.row[3];
    EXPECT_NEAR(Distance(position, Pivot()), 4.0f, 0.05f);
    const Vector4 focus = camera->GetTargetPoint();
    EXPECT_NEAR(focus.x, 10.0f, 1e-4f);
    EXPECT_NEAR(focus.y, 1.4f, 1e-4f);
    EXPECT_NEAR(focus.z, 20.0f, 1e-4f);
    const zk_float32 d = Distance(position, Pivot());
    const Vector4& forward = camera->m_world.row[2];
    EXPECT_NEAR(forward.x, (Pivot().x - position.x) / d, 1e-3f);
    EXPECT_NEAR(forward.y, (Pivot().y - position.y) / d, 1e-3f);
    EXPECT_NEAR(forward.z, (Pivot().z - position.z) / d, 1e-3f);
}

TEST_F(ExFollowCameraTest, AStaleTargetOrATinyFrameTimeSkipsTheUpdateAndKeepsTheMatrix) {
    ASSERT_TRUE(camera->Setup(character, 0));
    Run(10);
    const Matrix44 kept = camera->m_world;
    input.frame.rightStickX = 1.0f;
    camera->Update(0.00005f);
    camera->SetTarget(nullptr);
    camera->Update(kDt);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(camera->m_world.row[r].x, kept.row[r].x);
        EXPECT_EQ(camera->m_world.row[r].z, kept.row[r].z);
    }
}

TEST_F(ExFollowCameraTest, AResetTurnsBehindTheCharacterToTenDegreesOrKeepsThePitch) {
    for (const bool keepPitch : {false, true}) {
        SCOPED_TRACE(keepPitch);
        // Word 0 byte 2 is 0 when the pitch is kept.
        SetCameraWords(keepPitch ? 0x05000000u : 0x05010000u, 0x00000100u);
        ExFollowCameraOperator follow(ZKKR::GetDefaultHeap());
        follow.SetInputSource(&input);
        ASSERT_TRUE(follow.Setup(character, 0));
        follow.SetAngles(0.5f, 1.0f);
        for (int i = 0; i < 30; ++i) follow.Update(kDt);
        const zk_float32 before = follow.pitch;
        input.frame.buttonWords[2] = 0x800u;
        follow.Update(kDt);
        input.frame.buttonWords[2] = 0;
        for (int i = 0; i < 60; ++i) follow.Update(kDt);
        EXPECT_FALSE(follow.resetTurning);
        EXPECT_NEAR(follow.pitch, keepPitch ? before : 0.17453292f, 1e-3f);
        // The character faces +z: the camera looks along it.
        EXPECT_NEAR(follow.yaw, 0.0f, 1e-3f);
    }
}

TEST_F(ExFollowCameraTest, ALockOnTargetInsideTheDeadZoneLeavesPitchAndYaw) {
    ASSERT_TRUE(camera->Setup(character, 2));
    Run(30);
    const zk_float32 pitch = camera->pitch;
    const zk_float32 yaw = camera->yaw;
    for (int i = 0; i < 10; ++i) {
        camera->RequestLockOn({14.0f, 0.0f, 25.0f, 1.0f});
        camera->Update(kDt);
    }
    EXPECT_NEAR(camera->pitch, pitch, 1e-4f);
    EXPECT_NEAR(camera->yaw, yaw, 1e-4f);
}

// A follower with a lock-on control locked on to a second character, whose parameter row names a
// lock-on camera offset row; the character manager holds the offset rows a test installs.
class ExFollowLockOnOffsetTest : public ExFollowCameraTest {
protected:
    class Follower : public ZKTest::DamageTestCharacter {
    public:
        Follower(zk_uint32 slot, zk_uint32 serial) : DamageTestCharacter(slot, serial), lock(ZKKR::GetDefaultHeap()) {
            m_lockTargetCtrl = &lock;
            lock.SetOwner(this);
        }
        ~Follower() override { m_lockTargetCtrl = nullptr; }
        CharacterLockTargetCtrl lock;
    };

    void SetUp() override {
        ExFollowCameraTest::SetUp();
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        follower = new Follower(52, characters->GetNextSerial());
        follower->SetChrType(14);
        follower->AddReference();
        characters->RegisterCharacter(follower);
        Matrix44 world;
        const Vector4 at{10.0f, 0.0f, 20.0f, 1.0f};
        Matrix44::FromPositionYaw(&world, &at, 0.0f);
        follower->SetWorldMatrix(world);
        locked = ZKTest::MakeDamageTestCharacter(characters, 53, 14, false);
        lockedTarget = std::make_unique<ZKTest::FakeCharacterTarget>(locked);
        lockedTarget->PlaceAt(kTargetPoint);
        ZKTest::RegisterTarget(game->GetTargetManager(), lockedTarget.get());
        // Row 7 narrows the field of view to 0.6 over half a second.
        ASSERT_TRUE(tables->Install(
            ChrParamSlot::LockOnCameraOffsetParam,
            ZKTest::WriteChrParamTable({ZKTest::ChrParamRow(7, GetChrParamRequiredRowSize(ChrParamSlot::LockOnCameraOffsetParam))
                                            .F32(0, 0.5f)
                                            .F32(4, 0.6f)})));
        ASSERT_TRUE(camera->Setup(follower, 0));
    }
    void TearDown() override {
        AppLog::SetEnabled(false);
        follower->lock.LockOn(nullptr, 0);
        ZKTest::UnregisterTarget(game->GetTargetManager(), lockedTarget.get());
        lockedTarget.reset();
        camera.reset();
        characters->ClearLists();
        delete follower;
        delete locked;
        tables.reset();
        ExFollowCameraTest::TearDown();
    }
    // The locked character's row names the offset row; the follower locks on to it.
    void LockOnNaming(zk_int32 offsetId) {
        locked->main.Set(ChrParamRow::kLockOnCameraOffsetId, offsetId);
        follower->lock.LockOn(locked, 0);
        ASSERT_NE(follower->lock.GetLockedEntry(), nullptr);
    }
    // Frames of the in-game camera's lock-on request (or, without it, of a camera that is not
    // locked on).
    void RunLocked(zk_int32 frames, bool requested = true) {
        for (zk_int32 i = 0; i < frames; ++i) {
            if (requested) camera->RequestLockOn(kTargetPoint);
            camera->Update(kDt);
        }
    }

    static constexpr Vector4 kTargetPoint{10.0f, 1.0f, 26.0f, 1.0f};
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    Follower* follower = nullptr;
    ZKTest::DamageTestCharacter* locked = nullptr;
    std::unique_ptr<ZKTest::FakeCharacterTarget> lockedTarget;
};

TEST_F(ExFollowLockOnOffsetTest, TheTargetsOffsetRowBlendsInWhileLockedOnAndOutOverThreeSecondsAfter) {
    LockOnNaming(7);
    RunLocked(1);
    EXPECT_TRUE(camera->blender.offsetPresent);
    EXPECT_EQ(camera->blender.offsetId, 7);
    // Half way through the blend the field of view lies between the row's and the offset's.
    RunLocked(6);
    EXPECT_LT(camera->m_fieldOfView, 0.9f);
    EXPECT_GT(camera->m_fieldOfView, 0.6f);
    RunLocked(15);
    EXPECT_NEAR(camera->m_fieldOfView, 0.6f, 1e-5f);
    // The lock-on ends: the offsets go back to zero over 3 s, and the row's own value returns.
    follower->lock.LockOn(nullptr, 0);
    RunLocked(30, false);
    EXPECT_FALSE(camera->blender.offsetPresent);
    EXPECT_GT(camera->m_fieldOfView, 0.6f);
    EXPECT_LT(camera->m_fieldOfView, 0.9f);
    RunLocked(65, false);
    EXPECT_NEAR(camera->m_fieldOfView, 0.9f, 1e-5f);
}

TEST_F(ExFollowLockOnOffsetTest, AMissingOffsetRowLeavesTheOffsetsAndIsReportedOncePerLockOn) {
    AppLog::SetEnabled(true);
    struct Case {
        zk_int32 id;
        int lines;
    };
    // Row 8 is missing; id 0 names no row (and the table has no row 0).
    for (const Case c : {Case{8, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.id);
        ::testing::internal::CaptureStdout();
        for (int lockOn = 0; lockOn < 2; ++lockOn) {
            LockOnNaming(c.id);
            RunLocked(30);
            EXPECT_FALSE(camera->blender.offsetPresent);
            EXPECT_NEAR(camera->m_fieldOfView, 0.9f, 1e-5f);
            follower->lock.LockOn(nullptr, 0);
            RunLocked(1, false);
        }
        const std::string output = ::testing::internal::GetCapturedStdout();
        int lines = 0;
        for (zk_size_t at = output.find("no lock-on camera offset row"); at != std::string::npos;
             at = output.find("no lock-on camera offset row", at + 1))
            ++lines;
        // One line for each of the two lock-ons.
        EXPECT_EQ(lines, 2 * c.lines) << output;
        if (c.lines > 0) EXPECT_NE(output.find("row 8"), std::string::npos) << output;
    }
    // A row that is there afterwards is taken at once.
    LockOnNaming(7);
    RunLocked(1);
    EXPECT_EQ(camera->blender.offsetId, 7);
}

TEST_F(ExFollowCameraTest, TheMouseTurnsOnlyWithImpulseTurningBySensitivity) {
    GameOptionsRecord* options = game->GetGameDataManager()->GetOptions();
    ASSERT_NE(options, nullptr);
    zk_uint8 keyboard[GameOptionsRecord::kKeyboardBlockSize] = {50};
    options->SetKeyboardBlock(keyboard);
    EXPECT_FLOAT_EQ(GetCameraMouseSensitivity(), 0.1f + 50.0f * 0.01f * 1.9f);
    struct Case {
        zk_int32 row;
        bool turns;
    };
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.row);
        ExFollowCameraOperator follow(ZKKR::GetDefaultHeap());
        follow.SetInputSource(&input);
        ASSERT_TRUE(follow.Setup(character, c.row));
        for (int i = 0; i < 30; ++i) follow.Update(kDt);
        const zk_float32 yaw = follow.yaw;
        input.frame.mouseInUse = input.frame.mouseCaptured = true;
        input.frame.mouseX = 20.0f;
        follow.Update(kDt);
        input.frame.mouseX = 0.0f;
        if (c.turns)
            EXPECT_GT(std::fabs(follow.yaw - yaw), 0.01f);
        else
            EXPECT_NEAR(follow.yaw, yaw, 1e-4f);
        input.frame.mouseInUse = input.frame.mouseCaptured = false;
    }
}

TEST_F(ExFollowCameraTest, AFieldOfViewNearZeroIsRaisedToADegreeSoTheProjectionStaysFinite) {
    ASSERT_TRUE(camera->Setup(character, 4));
    Run(2);
    EXPECT_FLOAT_EQ(camera->m_fieldOfView, 0.017453292f);
    for (int r = 0; r < 4; ++r) {
        const Vector4& v = camera->m_second.row[r];
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w)) << r;
    }
}

TEST_F(ExFollowCameraTest, AViewAlmostStraightDownKeepsThePreviousForwardAxis) {
    ASSERT_TRUE(camera->Setup(character, 0));
    Run(10);
    const Vector4 before = camera->m_world.row[2];
    // The unit view direction's horizontal part is 0.002 long (squared 4e-6, under the 1e-5
    // limit), though the unnormalised line from the camera 4 away is longer.
    camera->SetAngles(1.5707963f - 0.002f, 0.0f);
    camera->Update(kDt);
    const Vector4& forward = camera->m_world.row[2];
    EXPECT_NEAR(forward.x, before.x, 1e-6f);
    EXPECT_NEAR(forward.y, before.y, 1e-6f);
    EXPECT_NEAR(forward.z, before.z, 1e-6f);
}

TEST_F(ExFollowCameraTest, ARowWhoseValuesOverflowNeverPutsANaNIntoTheMatrix) {
    ASSERT_TRUE(camera->Setup(character, 0));
    Run(10);
    camera->SetParamId(3);
    input.frame.rightStickX = 0.7f;
    for (int i = 0; i < 60; ++i) {
        camera->Update(kDt);
        for (int r = 0; r < 4; ++r) {
            const Vector4& v = camera->m_world.row[r];
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w)) << i;
        }
        ASSERT_TRUE(std::isfinite(camera->m_second.row[0].x));
    }
}

// A wall across z = 5 (x and y within 2, 0.25 thick) on a layer the camera's collides with, and a
// see-through map object (a box about (0, 1, 13)) the test gives a camera byte.
class ExFollowSceneTest : public ExFollowCameraTest {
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
        ExFollowCameraTest::SetUp();
        world = game->GetPhysicsWorld();
        ASSERT_NE(world, nullptr);
        for (zk_int32 l = 0; l < 56 && layer < 0; ++l)
            if (l != 28 && GameManagerImp::GameLayersCollide(28, l)) layer = l;
        ASSERT_GE(layer, 0);
        ASSERT_TRUE(wall.Make(hkVector4{2.0f, 2.0f, 0.25f, 0.0f}));
        wall.SetPosition(Vector4{0.0f, 0.0f, 5.0f, 1.0f});
        wall.SetCollisionFilterInfo(static_cast<zk_uint32>(layer));
        world->AddEntity(&wall);
        ASSERT_TRUE(object.Make(hkVector4{2.0f, 2.0f, 1.0f, 0.0f}));
        object.SetPosition(Vector4{0.0f, 1.0f, 13.0f, 1.0f});
        object.SetCollisionFilterInfo(static_cast<zk_uint32>(layer));
        mapObject.SetPartType(1);
        mapObject.SetKeptReactionComponent(&reaction);
        mapObject.hasWorldBounds = true;
        mapObject.worldBoundsMin = {-2.0f, -1.0f, 12.0f, 1.0f};
        mapObject.worldBoundsMax = {2.0f, 3.0f, 14.0f, 1.0f};
        object.SetUserData(&objectData);
        world->AddEntity(&object);
    }
    void TearDown() override {
        world->RemoveEntity(&wall);
        world->RemoveEntity(&object);
        wall.ReleaseBody();
        object.ReleaseBody();
        ExFollowCameraTest::TearDown();
    }

    PXWorld* world = nullptr;
    zk_int32 layer = -1;
    Box wall;
    Box object;
    MapEntity mapObject;
    MapObjReactionComponent reaction;
    PXUserDataMapEntity objectData{&mapObject};
};

TEST_F(ExFollowSceneTest, CastsStopAtTheWallAndNeverReportLessThanATenth) {
    ASSERT_TRUE(camera->Setup(character, 0));
    zk_float32 fraction = 0.0f;
    // From just in front of the wall's face straight into it.
    ASSERT_TRUE(camera->CameraCast(character, &fraction, {0.0f, 0.0f, 5.5f, 1.0f}, {0.0f, 0.0f, -4.0f, 0.0f}));
    EXPECT_FLOAT_EQ(fraction, 0.1f);
    ASSERT_TRUE(camera->CameraCast(character, &fraction, {0.0f, 0.0f, 9.0f, 1.0f}, {0.0f, 0.0f, -8.0f, 0.0f}));
    EXPECT_NEAR(fraction, (9.0f - 5.25f - 0.2f) / 8.0f, 0.02f);
    EXPECT_FALSE(camera->CameraCast(character, &fraction, {0.0f, 0.0f, 9.0f, 1.0f}, {0.0f, 0.0f, 2.0f, 0.0f}));
    EXPECT_FLOAT_EQ(fraction, 1.0f);
    // A character standing in front of the wall facing away from it: the camera stops before it.
    Place(0.0f, {0.0f, 0.0f, 7.0f});
    ExFollowCameraOperator follow(ZKKR::GetDefaultHeap());
    follow.SetInputSource(&input);
    ASSERT_TRUE(follow.Setup(character, 0));
    follow.SetAngles(0.0f, 0.0f);
    for (int i = 0; i < 60; ++i) follow.Update(kDt);
    EXPECT_GT(follow.m_world.row[3].z, 5.25f);
    EXPECT_LT(Distance(follow.m_world.row[3], follow.pivot), 2.0f);
    // The unclipped camera point stays on the orbit behind the wall.
    EXPECT_LT(follow.cameraPoint.z, 5.0f);
}

TEST_F(ExFollowSceneTest, ASeeThroughObjectClipsOnlyWhenTheCameraWouldEndInsideIt) {
    ASSERT_TRUE(camera->Setup(character, 0));
    zk_float32 fraction = 0.0f;
    // Solid with camera byte 0.
    ASSERT_TRUE(camera->CameraCast(character, &fraction, {0.0f, 1.0f, 17.0f, 1.0f}, {0.0f, 0.0f, -8.0f, 0.0f}));
    EXPECT_LT(fraction, 0.5f);
    reaction.GetData().cameraFlag = 2;
    // Through the object to z = 9: nothing solid behind it, the camera ends outside, no clip.
    EXPECT_FALSE(camera->CameraCast(character, &fraction, {0.0f, 1.0f, 17.0f, 1.0f}, {0.0f, 0.0f, -8.0f, 0.0f}));
    EXPECT_FLOAT_EQ(fraction, 1.0f);
    EXPECT_EQ(mapObject.cameraHideRequests, 1);
    // Ending at z = 13, inside the object: the camera stops at its near face.
    ASSERT_TRUE(camera->CameraCast(character, &fraction, {0.0f, 1.0f, 17.0f, 1.0f}, {0.0f, 0.0f, -4.0f, 0.0f}));
    EXPECT_NEAR(17.0f - 4.0f * fraction, 14.0f + 0.2f, 0.1f);
    // Without see-through the object is solid again.
    camera->seeThroughEnabled = false;
    ASSERT_TRUE(camera->CameraCast(character, &fraction, {0.0f, 1.0f, 17.0f, 1.0f}, {0.0f, 0.0f, -8.0f, 0.0f}));
    EXPECT_NEAR(17.0f - 8.0f * fraction, 14.2f, 0.1f);
}

TEST_F(ExFollowSceneTest, AFoundFloorSurfaceKeepsTheCameraTwoTenthsAboveIt) {
    ASSERT_TRUE(camera->Setup(character, 0));
    Run(30);
    camera->floorProbeActive = true;
    camera->floorSurfaceFound = true;
    camera->floorProbeTimer = 100.0f;
    camera->floorSurfacePoint = {0.0f, 50.0f, 0.0f, 1.0f};
    camera->floorProbeLength = 0.0f;
    camera->Update(kDt);
    EXPECT_GE(camera->m_world.row[3].y, 50.2f - 1e-4f);
}

// Lock-on, side avoidance and a see-through object all at work: once the first frames have
// warmed the physics layer up, 600 updates ask neither the C++ heap, the game's heap nor the
// rigid-body library for a block.
TEST_F(ExFollowSceneTest, SixHundredUpdatesWithEveryCastAtWorkAllocateNothing) {
    SetCameraWords(0u, 0x00000100u);  // word 1 byte 1: wall avoidance
    reaction.GetData().cameraFlag = 2;
    // Locked on ahead, the camera sits behind the character, in the see-through object.
    Place(0.0f, {0.0f, 0.0f, 17.0f});
    ASSERT_TRUE(camera->Setup(character, 0));
    ASSERT_TRUE(camera->wallAvoidMode);
    input.frame.rightStickX = 0.6f;
    camera->floorProbeActive = true;
    camera->floorProbeTimer = 1.0e9f;
    camera->floorProbeLength = 11.0f;
    const Vector4 target{0.0f, 1.0f, 25.0f, 1.0f};
    for (int i = 0; i < 60; ++i) {
        camera->RequestLockOn(target);
        camera->Update(kDt);
    }
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    const zk_int32 hidesBefore = mapObject.cameraHideRequests;
    // The heaps are the process's: a thread another test of this run left winding down may hold
    // a block at either count. An allocation per update shows in every round, so one round of 600
    // updates that leaves every count where it was shows the camera allocates nothing.
    bool steady = false;
    for (int round = 0; round < 3 && !steady; ++round) {
        const zk_uint32 blocks = heap->GetAllocatedBlockCount();
        const zk_int32 libraryBlocks = plat::havok::testing::GetMemoryCounters().libraryBlocks;
#if defined(EX_FOLLOW_CAMERA_TEST_COUNTS_NEW)
        newCalls = 0;
        countingNew = true;
#endif
        for (int i = 0; i < 600; ++i) {
            camera->RequestLockOn(target);
            camera->Update(kDt);
        }
        steady = heap->GetAllocatedBlockCount() == blocks &&
                 plat::havok::testing::GetMemoryCounters().libraryBlocks == libraryBlocks;
#if defined(EX_FOLLOW_CAMERA_TEST_COUNTS_NEW)
        countingNew = false;
        steady = steady && newCalls.load() == 0;
#endif
    }
    EXPECT_TRUE(steady) << "600 updates allocated in each of three rounds";
    // The casts did run: the see-through object was asked to hide, the matrix stays finite.
    EXPECT_GT(mapObject.cameraHideRequests, hidesBefore);
    for (const Vector4& row : camera->m_world.row) EXPECT_TRUE(std::isfinite(row.x + row.y + row.z + row.w));
}

}  // namespace ExFollowCameraOperatorTest

#undef EX_FOLLOW_CAMERA_TEST_COUNTS_NEW
#undef EX_FOLLOW_CAMERA_TEST_UNDER_TSAN
