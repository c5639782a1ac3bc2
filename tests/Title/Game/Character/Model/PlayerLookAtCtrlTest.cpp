// The player's head over a running game: the eye on the head bone, the limits by weapon, hand and
// item use, easing back without a target, the turn rate towards a lock target beyond the head's
// reach, targets inside the body, the default target that follows the camera, the published
// pitch, and a character without the head's bones.
#include "Title/Source/Game/Character/Model/PlayerLookAtCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Fixtures/TestCamera.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

namespace PlayerLookAtCtrlTest {

using ZKTest::ChrParamRow;

// With the yaw speed of 1 that most tests load, one frame turns the head 0.1 radian at full speed
// and 0.05 at half ramp, which is where the expected steps come from.
constexpr zk_float32 kFrame = 0.1f;
// The arctangent estimate's largest error, with a little room.
constexpr zk_float32 kAngleTolerance = 0.007f;
// Eight head values: yaw min, yaw max, pitch max, pitch min, two unused, yaw speed, pitch speed.
using HeadValues = std::vector<zk_float32>;
// Three radians to either side leaves nearly the whole circle free, so a test that loads its own
// narrower set is the one that meets a clamp. The fifth and sixth values are placeholders that
// keep the two speeds at indexes 6 and 7.
const HeadValues kWideLimits = {-3.0f, 3.0f, 1.5f, -1.5f, 0.0f, 0.0f, 1.0f, 1.0f};

// Makes SetModeFlags callable from the tests: the constructor of LookCharacter turns both flags on
// for a locally driven player, and the pitch test turns both off to make the same character a
// remote one.
class LookOperator : public CharacterOperator {
public:
    explicit LookOperator(CharacterCtrl* owner) : CharacterOperator(owner) {}
    using CharacterOperator::SetModeFlags;
};

class Manipulator : public ChrManipulator {
public:
    Manipulator() : ChrManipulator(ZKKR::GetDefaultHeap()) {}
};

// A target whose look-at point differs from its lock-on point.
class LookTarget : public ZKTest::FakeCharacterTarget {
public:
    using ZKTest::FakeCharacterTarget::FakeCharacterTarget;
    // Answers a point of its own, while the lock-on point stays in targetPoint. LockAt fills both,
    // so a test can place them apart and tell which of the two a result was measured to.
    void GetAimPoint(Vector4* out) const override { *out = lookAtPosition; }
    Vector4 lookAtPosition{0.0f, 0.0f, 0.0f, 1.0f};
};

// The local player's type (driven here, with its network data) with its records, common and move
// rows, equipment and lock-on control, standing at (5, 0, 5) facing +z. Its pose has a pelvis at
// height 1 and a head 0.5 above it and 0.1 forward, so with unturned bones the eye is at
// (0.05, 2, 0.2).
class LookCharacter : public ZKTest::ChrRecordsTestCharacter {
public:
    // The base class is given plain pointers to members of this object, so the destructor has to
    // take them back before the members go.
    LookCharacter() : ChrRecordsTestCharacter(0, 1), op(this), lock(ZKKR::GetDefaultHeap()), pose(ZKKR::GetDefaultHeap()) {
        SetChrType(1);
        // The rows are passed as pointers to their own bytes. A later SetHeadValues or move.Set
        // therefore reaches the character with no second call here, and a row must not be replaced
        // by one with another buffer while the character is in use.
        SetParamRows(main.data.data(), common.data.data(), move.data.data());
        m_equipData = &equip;
        m_lockTargetCtrl = &lock;
        lock.SetOwner(this);
        m_operator = &op;
        manipulator.Attach(this);
        op.SetManipulator(&manipulator);
        op.Initialize(nullptr);
        op.SetModeFlags(true, true);
        Matrix44 world = Matrix44::Identity();
        world.row[3] = {5.0f, 0.0f, 5.0f, 1.0f};
        SetWorldMatrix(world);
        // Both limit sets start out equal, so switching the attack word changes no limit unless a
        // test writes different values into one of them.
        SetHeadValues(ChrCommonParamRow::kLookLimits, kWideLimits);
        SetHeadValues(ChrCommonParamRow::kLookLimitsAnimationDriven, kWideLimits);
    }
    // Members are destroyed before the base class, so the base's pointers to them are cleared
    // here. The operator lets go of the manipulator first because the manipulator, declared after
    // it, is destroyed before it.
    ~LookCharacter() override {
        op.SetManipulator(nullptr);
        m_operator = nullptr;
        m_lockTargetCtrl = nullptr;
        m_equipData = nullptr;
        DropPose();
    }
    using CharacterCtrl::SetChrType;
    // A pose of the named bones (the second a child of the first), the head turned by the
    // quaternion.
    void BuildPose(const std::vector<std::u16string>& names, const Vector4& headRotation = {0.0f, 0.0f, 0.0f, 1.0f}) {
        // Dropping the old pose first lets a test call this again on the same character, as the
        // bone test does to swap the skeleton under an attached controller.
        DropPose();
        // The parent list covers one or two bones, with -1 for the root, so names must hold one or
        // two entries. An empty list would also index local[0] out of range; a test that wants no
        // pose calls DropPose instead.
        skeleton = MakeTestSkeleton(names, names.size() > 1 ? std::vector<zk_int16>{-1, 0} : std::vector<zk_int16>{-1});
        ASSERT_NE(skeleton, nullptr);
        // Translations are relative to the parent: the pelvis at (0, 1, 0) and the head at (0,
        // 0.5, 0.1) from it put the head at (0, 1.5, 0.1) in model space.
        std::vector<BoneTransform> local(names.size(), BoneTransform::Identity());
        local[0].translation = {0.0f, 1.0f, 0.0f, 1.0f};
        if (names.size() > 1) {
            local[1].translation = {0.0f, 0.5f, 0.1f, 1.0f};
            local[1].rotation = headRotation;
        }
        ASSERT_TRUE(pose.Init(skeleton, local.data()));
    }
    // The pose is released before the skeleton it was built on gives up its reference. The null
    // check lets this run before a pose was ever built, and again from the destructor.
    void DropPose() {
        pose.Release();
        if (skeleton != nullptr) skeleton->Unref();
        skeleton = nullptr;
    }
    // The skeleton pointer doubles as the sign that a pose exists, so after DropPose the character
    // answers null, which is how the "no pose" case is made.
    ModelBonePose* GetBonePose() const override { return skeleton != nullptr ? const_cast<ModelBonePose*>(&pose) : nullptr; }
    // Writes as many consecutive fields as there are values, starting at the first one given;
    // eight values fill one limit set in the order described at HeadValues. The count is not
    // checked against the row.
    void SetHeadValues(ParamRowField<zk_float32> first, const HeadValues& values) {
        for (zk_uint32 i = 0; i < values.size(); ++i) common.Set(first.At(i), values[i]);
    }
    // The local point in the world, for the standing place.
    Vector4 World(const Vector4& local) const {
        Vector4 out;
        Vector4::Transform(&out, &local, &GetWorldMatrix());
        return out;
    }

    ChrParamRow main{0, ZKTest::kChrMainRowSize};
    ChrParamRow common = ZKTest::ChrCommonRow();
    ChrParamRow move = ZKTest::ChrMoveRow();
    EquipData equip;
    LookOperator op;
    Manipulator manipulator;
    CharacterLockTargetCtrl lock;
    ModelBonePose pose;
    // Holds one reference, given back in DropPose; null whenever there is no pose.
    MdlSkeleton* skeleton = nullptr;
};

// Runs each test in a started game with a test camera, one player and one registered target that
// wraps a second character. A test normally calls Attached, sets rows and status words, locks on
// through LockAt and then updates the controller.
class PlayerLookAtTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        targets = game->GetTargetManager();
        camera = game->GetCameraManager();
        ASSERT_TRUE(targets != nullptr && camera != nullptr && game->GetCharacterManager() != nullptr);
        ASSERT_NE(ZKTest::UseTestCamera(camera), nullptr);
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(game->GetCharacterManager());
        player = std::make_unique<LookCharacter>();
        other = std::make_unique<ZKTest::ChrRecordsTestCharacter>(1, 2);
        target = std::make_unique<LookTarget>(other.get());
        ZKTest::RegisterTarget(targets, target.get());
    }
    void TearDown() override {
        // Users go before what they use: the controller points at the player, the target is
        // unregistered before it is freed and wraps the other character, and the table installer
        // was built on the game's character manager, so it goes before the game is torn down.
        look.reset();
        ZKTest::UnregisterTarget(targets, target.get());
        target.reset();
        other.reset();
        player.reset();
        tables.reset();
        GameTest::TearDown();
    }
    void InstallPlayerRow(const ChrParamRow& row) {
        ASSERT_TRUE(tables->Install(ChrParamSlot::PlayerCommonParam, ZKTest::WriteChrParamTable({row})));
    }
    // The left weapon 100 names weapon type 1, the right weapon 200 type 2 (rows the test gives).
    void InstallWeaponTypes(const ChrParamRow& leftType, const ChrParamRow& rightType) {
        ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponParam,
                                    ZKTest::WriteChrParamTable({ChrParamRow(kLeftWeapon, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam)).I32(16, 1),
                                                                ChrParamRow(kRightWeapon, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam)).I32(16, 2)})));
        // Works on copies and overwrites their ids, so the rows match the type numbers 1 and 2
        // written at offset 16 of the weapon rows whatever ids the caller gave them.
        ChrParamRow left = leftType;
        ChrParamRow right = rightType;
        left.id = 1;
        right.id = 2;
        ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponTypeParam, ZKTest::WriteChrParamTable({left, right})));
    }
    // Without weapons both hands hold the bare hand, which has no row here.
    void HoldWeapons(bool held) {
        player->equip.SetWeapon(0, 0, held ? kLeftWeapon : 0);
        player->equip.SetWeapon(1, 0, held ? kRightWeapon : 0);
    }
    static constexpr zk_int32 kLeftWeapon = 100;
    static constexpr zk_int32 kRightWeapon = 200;
    // The controller attached to the player with the pose of a pelvis and a head.
    PlayerLookAtCtrl& Attached() {
        player->BuildPose({u"Pelvis", u"Head"});
        look = std::make_unique<PlayerLookAtCtrl>();
        // An EXPECT, because the fatal ASSERT form returns without a value and cannot be used in a
        // function that returns a reference.
        EXPECT_TRUE(look->Attach(player.get()));
        return *look;
    }
    // Locks the player on to the target, whose lock-on and look-at points are these local points.
    void LockAt(const Vector4& lockOnLocal, const Vector4& lookAtLocal) {
        // The local points are turned into world points with the player's matrix as it is now, so
        // a test that moves or turns the player must do so before calling this.
        target->targetPoint = player->World(lockOnLocal);
        target->lookAtPosition = player->World(lookAtLocal);
        player->lock.LockOn(other.get(), 0);
        // Without this check a failed lock would quietly turn a case into one without a target,
        // where a turn rate of 0 is the normal answer.
        ASSERT_NE(player->lock.GetLockedTarget(), nullptr);
    }
    void SetCameraPitch(zk_float32 cy) {
        // Sets the camera's forward row to a unit vector, so cy is the sine of the pitch and must
        // lie between -1 and 1. For example, 0.5 gives (0, 0.5, 0.866), 30 degrees up.
        camera->GetView(-1)->world.row[2] = {0.0f, cy, std::sqrt(1.0f - cy * cy), 0.0f};
    }

    GameManagerImp* game = nullptr;
    TargetManager* targets = nullptr;
    CameraManager* camera = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    std::unique_ptr<LookCharacter> player;
    std::unique_ptr<ZKTest::ChrRecordsTestCharacter> other;
    std::unique_ptr<LookTarget> target;
    std::unique_ptr<PlayerLookAtCtrl> look;
};

// In the character's local space, for the unturned pose: the head at (0, 1.5, 0.1) plus (0.05,
// 0.5, 0.1). It does not hold for a pose built with a head rotation.
const Vector4 kEye{0.05f, 2.0f, 0.2f, 1.0f};

// Leaves w out, so a test that cares about it checks it separately. A tolerance of 0 demands exact
// equality.
void ExpectNear(const Vector4& actual, const Vector4& expected, zk_float32 tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Uses the exact arctangent, so the error of the controller's estimate shows in the difference
// rather than cancelling out. Straight ahead is 0 and +x is positive.
zk_float32 TrueYaw(const Vector4& v) {
    return std::atan2(v.x, v.z);
}

// ---- Angles

TEST(PlayerLookAtCtrlAngles, TheArctangentEstimateStaysWithinItsErrorInBothHalvesAndAnswersARightAngleForXZero) {
    // Sweeps y from 0 upwards with x of either sign. The steps do not land on x = 0 exactly, so
    // that case has its own checks below.
    for (zk_float32 angle = 0.0f; angle <= 3.14159f; angle += 0.05f) {
        const zk_float32 y = std::sin(angle);
        const zk_float32 x = std::cos(angle);
        EXPECT_NEAR(PlayerLookAtCtrl::Atan2Estimate(y, x), std::atan2(y, x), 0.0062f) << angle;
    }
    EXPECT_FLOAT_EQ(PlayerLookAtCtrl::Atan2Estimate(1.0f, 0.0f), 1.5707964f);
    // Differs from std::atan2, which gives 0 here: an x of zero is answered with a right angle
    // whatever y is.
    EXPECT_FLOAT_EQ(PlayerLookAtCtrl::Atan2Estimate(0.0f, 0.0f), 1.5707964f);
    // The slope is 1e30, and its square would exceed the range of a 32-bit float.
    EXPECT_NEAR(PlayerLookAtCtrl::Atan2Estimate(1.0f, 1e-30f), 1.5707964f, 1e-6f) << "a steep slope does not overflow";
    // Yaw is positive towards +x; pitch is negative below the pelvis forward's height.
    EXPECT_LT(PlayerLookAtCtrl::YawOf({-1.0f, 0.0f, 1.0f, 0.0f}), 0.0f);
    // The height of 5 has no influence: x = 1 and z = -1 give 135 degrees, or 2.356 radians.
    EXPECT_NEAR(PlayerLookAtCtrl::YawOf({1.0f, 5.0f, -1.0f, 0.0f}), 2.3561945f, 0.0062f);
    EXPECT_NEAR(PlayerLookAtCtrl::PitchOf({0.0f, -0.5f, 0.8660254f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}), -0.5235988f, 0.0062f);
    // Minus ten degrees is halfway up the twenty-degree ramp and its sign is dropped; 1 radian,
    // about 57 degrees, is past the ramp's end and gives 1.
    EXPECT_NEAR(PlayerLookAtCtrl::Ramp(-0.1745329f), 0.5f, 1e-6f);
    EXPECT_EQ(PlayerLookAtCtrl::Ramp(1.0f), 1.0f);
}

// ---- Attaching

TEST_F(PlayerLookAtTest, AttachFindsTheBonesAndPutsTheEyeAheadOfTheHeadAlongItsTurnedAxis) {
    // The head turned a quarter about up: its local position plus the eye offset (0.05, 0.5, 0.1)
    // turns to (0.1, 0.5, -0.05), added to its model-space position (0, 1.5, 0.1).
    player->BuildPose({u"Pelvis", u"Head"}, {0.0f, 0.70710678f, 0.0f, 0.70710678f});
    PlayerLookAtCtrl ctrl;
    EXPECT_EQ(ctrl.GetHeadBone(), -1);
    ASSERT_TRUE(ctrl.Attach(player.get()));
    EXPECT_EQ(ctrl.GetPelvisBone(), 0);
    EXPECT_EQ(ctrl.GetHeadBone(), 1);
    const Vector4 eye{0.1f, 2.0f, 0.05f, 1.0f};
    ExpectNear(ctrl.GetEyePoint(), eye);
    ExpectNear(ctrl.GetAimDirection(), {0.0f, 0.0f, 1.0f, 0.0f});
    // Attaching puts the look point one unit ahead of the eye; after an update it lies three units
    // along the head's direction, as the easing test expects.
    ExpectNear(ctrl.GetLookPoint(), {eye.x, eye.y, eye.z + 1.0f, 1.0f});
    ExpectNear(ctrl.GetPelvisForward(), {0.0f, 0.0f, 1.0f, 0.0f});
    EXPECT_FALSE(ctrl.Attach(other.get())) << "attached once";
    EXPECT_EQ(ctrl.GetOwner(), player.get());
}

TEST_F(PlayerLookAtTest, WithoutBothHeadBonesAttachFailsAndEveryUpdateLeavesTheHeadAndTheRecordsAlone) {
    struct Case {
        const char* name;
        std::vector<std::u16string> attachBones;
        // The pose the update meets (empty: the same).
        std::vector<std::u16string> updateBones;
        bool attaches;
        bool detach;
    };
    const Case cases[] = {
        {"no head", {u"Pelvis", u"Neck"}, {}, false, false},
        {"no pelvis", {u"Hips", u"Head"}, {}, false, false},
        {"no pose", {}, {}, false, false},
        {"the pose lost the bones since", {u"Pelvis", u"Head"}, {u"Pelvis"}, true, false},
        {"released", {u"Pelvis", u"Head"}, {}, true, true},
    };
    // Far to the side and above the eye, so an update that did run would turn the head and write
    // both records.
    LockAt({20.0f, 2.0f, 1.0f, 1.0f}, {20.0f, 5.0f, 1.0f, 1.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.attachBones.empty()) {
            player->DropPose();
        } else {
            player->BuildPose(c.attachBones);
        }
        PlayerLookAtCtrl ctrl;
        EXPECT_EQ(ctrl.Attach(player.get()), c.attaches);
        EXPECT_EQ(ctrl.HasBones(), c.attaches);
        EXPECT_TRUE(ctrl.IsAttached()) << "the character stays stored";
        // Swaps the pose after a successful attach. The remembered head index 1 then lies beyond a
        // pose of one bone, so the update has to check the bones again instead of relying on what
        // Attach found.
        if (!c.updateBones.empty()) player->BuildPose(c.updateBones);
        if (c.detach) {
            ctrl.Detach();
            EXPECT_FALSE(ctrl.IsAttached());
            EXPECT_EQ(ctrl.GetHeadBone(), -1);
            EXPECT_EQ(ctrl.GetPelvisBone(), -1);
        }
        const Vector4 lookPoint = ctrl.GetLookPoint();
        const Vector4 targetPoint = ctrl.GetTargetPoint();
        // Marker values that differ from what an update would write here, so that even a written 0
        // is noticed.
        player->status.lookPitch = 7.0f;
        player->status.targetTurnRate = 9.0f;
        ctrl.Update(kFrame);
        ctrl.Update(kFrame);
        EXPECT_EQ(player->status.lookPitch, 7.0f);
        EXPECT_EQ(player->status.targetTurnRate, 9.0f);
        ExpectNear(ctrl.GetAimDirection(), {0.0f, 0.0f, 1.0f, 0.0f}, 0.0f);
        ExpectNear(ctrl.GetLookPoint(), lookPoint, 0.0f);
        ExpectNear(ctrl.GetTargetPoint(), targetPoint, 0.0f);
        // Holds for the case that attached successfully too: Attach loads no limits, and the
        // update stops before it reaches them.
        EXPECT_EQ(ctrl.GetYawMax(), 0.0f) << "no limits loaded";
    }
}

// ---- Easing back, limits

TEST_F(PlayerLookAtTest, WithoutATargetTheHeadEasesBackAtYawSpeedAndSlowsLinearlyInsideTheLastTwentyDegrees) {
    PlayerLookAtCtrl& ctrl = Attached();
    struct Case {
        zk_float32 startDegrees;
        // The turn of one frame at yaw speed 1, towards straight ahead.
        zk_float32 step;
    };
    // The step is yaw speed times frame time times the ramp: 40 and 30 degrees are past the ramp
    // and give 0.1, 10 degrees gives 0.1 * 10 / 20 = 0.05, and 5 degrees gives 0.025.
    const Case cases[] = {{40.0f, 0.1f}, {-30.0f, 0.1f}, {10.0f, 0.05f}, {-5.0f, 0.025f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startDegrees);
        const zk_float32 start = c.startDegrees * 3.14159265f / 180.0f;
        ctrl.SetLookDirection({std::sin(start), 0.0f, std::cos(start), 0.0f});
        ctrl.Update(kFrame);
        const Vector4 dir = ctrl.GetAimDirection();
        const zk_float32 turned = TrueYaw(dir) - start;
        // The turn goes against the sign of the start angle. An angle error of 0.0062 on a ramp of
        // 0.349 radian changes a 0.1 step by about 0.0018, which the tolerance just covers.
        EXPECT_NEAR(turned, start > 0.0f ? -c.step : c.step, 0.002f);
        EXPECT_NEAR(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z, 1.0f, 1e-5f);
        EXPECT_EQ(dir.y, 0.0f) << "a level target leaves the pitch";
        ExpectNear(ctrl.GetTargetPoint(), {kEye.x, kEye.y, kEye.z + 1.0f, 1.0f});
        ExpectNear(ctrl.GetLookPoint(), {kEye.x + 3.0f * dir.x, kEye.y, kEye.z + 3.0f * dir.z, 1.0f});
        // This is the yaw of the target as seen from the eye, not of the head, so it is 0 although
        // the head is still turned.
        EXPECT_EQ(ctrl.GetYaw(), 0.0f);
        EXPECT_EQ(player->status.targetTurnRate, 0.0f);
    }
}

TEST_F(PlayerLookAtTest, TheLimitsComeFromTheCommonRowMirroredForTheFirstHandOrScaledByTheWeaponOrFromThePlayerRow) {
    PlayerLookAtCtrl& ctrl = Attached();
    player->SetHeadValues(ChrCommonParamRow::kLookLimits, {-0.5f, 1.0f, 0.8f, -0.6f, 9.0f, 9.0f, 2.0f, 3.0f});
    player->SetHeadValues(ChrCommonParamRow::kLookLimitsAnimationDriven,
                          {-0.25f, 0.5f, 0.4f, -0.3f, 9.0f, 9.0f, 1.0f, 1.5f});
    // The first hand's weapon doubles every value, the second's multiplies by four.
    ChrParamRow first(1, 308);
    ChrParamRow second(2, 308);
    for (zk_uint32 i = 0; i < 8; ++i) {
        first.Set(WeaponTypeParamRow::kLookLimitFactors.At(i), 2.0f);
        second.Set(WeaponTypeParamRow::kLookLimitFactors.At(i), 4.0f);
    }
    InstallWeaponTypes(first, second);
    ChrParamRow playerRow = ZKTest::PlayerCommonRow();
    const HeadValues itemUse = {-0.1f, 0.2f, 0.3f, -0.4f, 9.0f, 9.0f, 0.5f, 0.6f};
    for (zk_uint32 i = 0; i < 8; ++i) playerRow.Set(PlayerCommonParamRow::kItemUseLookLimits.At(i), itemUse[i]);
    InstallPlayerRow(playerRow);

    struct Case {
        const char* name;
        zk_uint8 hand;
        bool driven;
        bool itemUse;
        bool weaponRows;
        // yaw min, yaw max, pitch max, pitch min, yaw speed, pitch speed
        zk_float32 expected[6];
    };
    // Mirroring swaps the two yaw limits and negates them. In the fourth case the animation-driven
    // yaw (-0.25, 0.5) is doubled to (-0.5, 1) and then mirrored to (-1, 0.5). The first two cases
    // hold weapons as well, yet stay unscaled, and item use takes precedence over the
    // animation-driven set.
    const Case cases[] = {
        {"second hand", 1, false, false, true, {-0.5f, 1.0f, 0.8f, -0.6f, 2.0f, 3.0f}},
        {"the first hand mirrors the yaw", 0, false, false, true, {-1.0f, 0.5f, 0.8f, -0.6f, 2.0f, 3.0f}},
        {"animation-driven, second hand's weapon", 1, true, false, true, {-1.0f, 2.0f, 1.6f, -1.2f, 4.0f, 6.0f}},
        {"animation-driven, first hand's weapon, mirrored", 0, true, false, true, {-1.0f, 0.5f, 0.8f, -0.6f, 2.0f, 3.0f}},
        {"animation-driven without a weapon row", 1, true, false, false, {-0.25f, 0.5f, 0.4f, -0.3f, 1.0f, 1.5f}},
        {"item use: the player row, not mirrored", 0, true, true, true, {-0.1f, 0.2f, 0.3f, -0.4f, 0.5f, 0.6f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->status.handByte = c.hand;
        player->motionState.attackActiveWord = c.driven ? 1 : 0;
        player->motionState.nodeStates[kNodeSlotItemUse] = c.itemUse ? kNodeStateActive : 0;
        HoldWeapons(c.weaponRows);
        ctrl.LoadParameters();
        const zk_float32 got[6] = {ctrl.GetYawMin(),  ctrl.GetYawMax(),   ctrl.GetPitchMax(),
                                   ctrl.GetPitchMin(), ctrl.GetYawSpeed(), ctrl.GetPitchSpeed()};
        for (zk_int32 i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(got[i], c.expected[i]) << i;
    }
}

// ---- Turn rate, near targets

TEST_F(PlayerLookAtTest, ALockTargetBeyondTheYawLimitsGivesTheMoveRowsTurnRateOrTheWeaponScaledAimRate) {
    PlayerLookAtCtrl& ctrl = Attached();
    // Written to both sets, so that the attack word changes which rate applies but not whether the
    // target is outside.
    const HeadValues narrow = {-0.5f, 0.5f, 1.0f, -1.0f, 0.0f, 0.0f, 1.0f, 1.0f};
    player->SetHeadValues(ChrCommonParamRow::kLookLimits, narrow);
    player->SetHeadValues(ChrCommonParamRow::kLookLimitsAnimationDriven, narrow);
    player->move.Set(ChrMoveParamRow::kLockedTurnRate, 2.5f).Set(ChrMoveParamRow::kAimTurnRate, 4.0f);
    ChrParamRow weapon(2, 308);
    weapon.Set(WeaponTypeParamRow::kAimTurnRateFactor, 0.5f);
    InstallWeaponTypes(ChrParamRow(1, 308), weapon);
    InstallPlayerRow(ZKTest::PlayerCommonRow());
    player->status.handByte = 1;

    struct Case {
        const char* name;
        bool outside;
        bool driven;
        bool aimTurn;
        bool turnHold;
        bool itemUse;
        bool weaponRow;
        zk_float32 rate;
    };
    // The aim rate is the move row's 4 times the second hand's weapon factor 0.5, giving 2;
    // without a weapon row it stays 4. The plain locked rate of 2.5 is not scaled by the weapon.
    const Case cases[] = {
        {"inside the limits", false, false, false, false, false, true, 0.0f},
        {"outside", true, false, false, false, false, true, 2.5f},
        {"outside, held by the turn-hold word", true, false, false, true, false, true, 0.0f},
        {"outside while using an item", true, false, false, false, true, true, 0.0f},
        {"animation-driven without the aim turn", true, true, false, false, false, true, 0.0f},
        {"animation-driven with the aim turn", true, true, true, false, false, true, 2.0f},
        {"the aim turn without a weapon row", true, true, true, false, false, false, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seen from the eye, (10, 2, 1) is at a yaw of about 1.49, beyond the limit of 0.5, and
        // (1, 2, 10) at about 0.10, within it.
        const Vector4 at = c.outside ? Vector4{10.0f, 2.0f, 1.0f, 1.0f} : Vector4{1.0f, 2.0f, 10.0f, 1.0f};
        LockAt(at, at);
        player->motionState.attackActiveWord = c.driven ? 1 : 0;
        player->motionState.wordsA[3] = c.aimTurn ? 1 : 0;
        player->motionState.wordsA[1] = c.turnHold ? 1 : 0;
        player->motionState.nodeStates[kNodeSlotItemUse] = c.itemUse ? kNodeStateActive : 0;
        HoldWeapons(c.weaponRow);
        // Not a rate that any case expects, so a result of 0 proves the update wrote it.
        player->status.targetTurnRate = -1.0f;
        ctrl.Update(kFrame);
        EXPECT_FLOAT_EQ(player->status.targetTurnRate, c.rate);
    }
    // The last case left a rate of 4 in the status record, so the 0 below shows that losing the
    // lock clears it.
    player->lock.LockOn(nullptr, 0);
    player->motionState = ChrMotionStateRecord();
    ctrl.Update(kFrame);
    EXPECT_EQ(player->status.targetTurnRate, 0.0f) << "no lock";
}

TEST_F(PlayerLookAtTest, ATargetInsideTheBodyRadiusHasItsYawMeasuredFromTheOriginAFartherOneFromTheEye) {
    PlayerLookAtCtrl& ctrl = Attached();
    const Vector4 at{0.3f, 2.0f, 0.1f, 1.0f};  // 0.316 from the origin, horizontally
    LockAt(at, at);
    struct Case {
        zk_float32 radius;
        zk_float32 yaw;
    };
    // The target lies 0.1 behind the eye, so the two origins give clearly different yaws: about
    // 1.25 from the character's origin with radius 0.5, and about 1.95 from the eye with radius
    // 0.2.
    const Case cases[] = {
        {0.5f, TrueYaw(at)},
        {0.2f, std::atan2(at.x - kEye.x, at.z - kEye.z)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        player->common.Set(ChrCommonParamRow::kCapsuleRadius, c.radius);
        ctrl.Update(kFrame);
        EXPECT_NEAR(ctrl.GetYaw(), c.yaw, kAngleTolerance);
    }
}

// ---- Targets and the published pitch

TEST_F(PlayerLookAtTest, TheDefaultTargetFollowsTheCameraPitchOutsideThePlayerRowsAnglesWhileTheLocalPlayerFollows) {
    PlayerLookAtCtrl& ctrl = Attached();
    InstallPlayerRow(ZKTest::PlayerCommonRow()
                         .Set(PlayerCommonParamRow::kLookFollowUpAngle, 0.2f)
                         .Set(PlayerCommonParamRow::kLookFollowDownAngle, 0.3f));
    struct Case {
        const char* name;
        zk_int8 type;
        bool driven;
        bool follow;
        zk_float32 cy;
        bool follows;
    };
    // As rise over run, a cy of 0.5 is 0.577, above tan(0.2) = 0.203, and -0.4 is -0.436, below
    // -tan(0.3) = -0.309. The values 0.15 (0.152) and -0.25 (-0.258) fall between the two and give
    // a level target.
    const Case cases[] = {
        {"neither word: straight ahead", 1, false, false, 0.5f, false},
        {"animation-driven, above tan(0.2)", 1, true, false, 0.5f, true},
        {"look-follow, below -tan(0.3)", 1, false, true, -0.4f, true},
        {"within the angles up: level", 1, true, false, 0.15f, false},
        {"within the angles down: level", 1, false, true, -0.25f, false},
        {"another player's type: straight ahead", 2, true, true, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->SetChrType(c.type);
        player->motionState.attackActiveWord = c.driven ? 1 : 0;
        player->status.lookFollowWord = c.follow ? 1 : 0;
        SetCameraPitch(c.cy);
        const bool followsWord = c.type == 1 && (c.driven || c.follow);
        // Levelling drops the height but keeps the camera's horizontal length, so the target is
        // then slightly less than one unit away: 0.989 for a cy of 0.15.
        const Vector4 expected =
            !followsWord ? Vector4{0.0f, 0.0f, 1.0f, 0.0f}
                         : Vector4{0.0f, c.follows ? c.cy : 0.0f, std::sqrt(1.0f - c.cy * c.cy), 0.0f};
        const Vector4 got = ctrl.GetDefaultTarget(kEye);
        ExpectNear(got, {kEye.x + expected.x, kEye.y + expected.y, kEye.z + expected.z, 1.0f});
        EXPECT_EQ(got.w, 1.0f);
    }
    // Without the player row the head follows the camera's pitch whatever it is.
    tables->Clear(ChrParamSlot::PlayerCommonParam);
    // Restores the local player's type; the attack and look-follow words are still on from the
    // last case. The same 0.15 that gave a level target above is now followed.
    player->SetChrType(1);
    SetCameraPitch(0.15f);
    ExpectNear(ctrl.GetDefaultTarget(kEye), {kEye.x, kEye.y + 0.15f, kEye.z + std::sqrt(1.0f - 0.0225f), 1.0f});
}

TEST_F(PlayerLookAtTest, TheHeadAimsAtTheLookAtPointAndTheLookPitchGoesToTheLockOnPointOrARemoteCharactersRecord) {
    PlayerLookAtCtrl& ctrl = Attached();
    // The player stands facing +x: its local +z is the world's +x.
    Matrix44 world = Matrix44::Identity();
    // A quarter turn makes local and world axes differ, so a point left in the wrong space fails
    // the checks. It is set before LockAt, which converts through this matrix.
    world.row[0] = {0.0f, 0.0f, -1.0f, 0.0f};
    world.row[2] = {1.0f, 0.0f, 0.0f, 0.0f};
    world.row[3] = {5.0f, 0.0f, 5.0f, 1.0f};
    player->SetWorldMatrix(world);
    // The pitch max of 0.6 is below 45 degrees (0.785), so the lock-on point's pitch is clamped,
    // while the pitch min of -1.5 leaves the downward 45 degrees untouched.
    const HeadValues limits = {-3.0f, 3.0f, 0.6f, -1.5f, 0.0f, 0.0f, 1.0f, 1.0f};
    player->SetHeadValues(ChrCommonParamRow::kLookLimits, limits);
    // 45 degrees up to the lock-on point, 45 degrees down to the look-at point.
    const Vector4 lockOn{kEye.x, kEye.y + 2.0f, kEye.z + 2.0f, 1.0f};
    const Vector4 lookAt{kEye.x, kEye.y - 2.0f, kEye.z + 2.0f, 1.0f};
    ChrSyncState received;
    received.lookPitch = 0.3f;
    // Stored once and present in all four cases; it shows in the result just for the remote
    // character without a lock, since a lock is measured instead.
    player->op.GetNetworkData()->ReceiveGhostState(received);

    struct Case {
        const char* name;
        bool locked;
        bool remote;
        zk_float32 lookPitch;
    };
    const Case cases[] = {
        {"locked: towards the lock-on point, clamped to pitch max", true, false, 0.6f},
        {"remote and locked: measured", true, true, 0.6f},
        {"remote without a lock: its record's pitch", false, true, 0.3f},
        {"local without a lock: towards the default target", false, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.locked) {
            LockAt(lockOn, lookAt);
        } else {
            player->lock.LockOn(nullptr, 0);
        }
        player->op.SetModeFlags(!c.remote, !c.remote);
        ctrl.Update(kFrame);
        // The full 0.6 is there after a single frame, although a pitch speed of 1 moves the head
        // at most 0.1, so the published pitch is not the eased head direction.
        EXPECT_NEAR(player->status.lookPitch, c.lookPitch, kAngleTolerance);
        if (c.locked) {
            ExpectNear(ctrl.GetTargetPoint(), lookAt, 1e-4f);
            EXPECT_NEAR(ctrl.GetPitch(), -0.7853982f, kAngleTolerance) << "the head aims at the look-at point";
        }
    }
}

}  // namespace PlayerLookAtCtrlTest
