// One frame of fifty player characters' locomotion in a game in play: for each character its
// movement control (stick to velocity, facing turn and locomotion word, the wall factor over a fixed
// set of proxy contacts: two walls and a floor), its turn control (the stick sweeps round, so turns
// are asked now and then), its dodge control (a roll every 40 frames) and its move IK (terrain
// weights on a pitch that changes every frame, the body tilt, and two feet that lift and land, so
// the locks release and probe the ground of the physics world again).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "BenchCheck.h"
#include "GameInPlayBench.h"
#include "Fixtures/ChrParamWriter.h"
#include "Platform/Havok/hkpEntity.h"
#include "Title/Game/Character/ChrActionUtilityTestSupport.h"
#include "Title/Game/Character/ChrMovementTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrMoveIkCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerDodgeCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerTurnCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Physics/PlayerMovementCtrl.h"
#include "Title/Source/Game/Character/SpEffect/ChrGameRules.h"
#include "Title/Source/Physics/Body/PXCharacterRigidBody.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXWorld.h"

namespace PlayerLocomotionBenchDetail {

constexpr zk_int32 kCharacters = 50;
constexpr zk_float32 kFrameTime = 1.0f / 60.0f;
constexpr zk_int32 kRollPeriod = 40;
constexpr zk_int32 kWarmUpFrames = 120;
constexpr zk_uint32 kJumpPeriod = 50;
constexpr zk_uint32 kStepPeriod = 30;

class MovementVelocityAction : public CharacterActionCtrl {
public:
    MovementVelocityAction(CharacterCtrl* character, const PlayerMovementCtrl* movement)
        : CharacterActionCtrl(character), m_movement(movement) {}
    Vector4 GetMoveVelocity() const override { return m_movement->GetMoveVector(); }

private:
    const PlayerMovementCtrl* m_movement;
};

class FixedGround : public PXRigidBody {
public:
    void SetupBodyInfo(hkpRigidBodyCinfo& info) override { info.m_motionType = hkpMotion::MOTION_FIXED; }
};

// A locally driven player character on its own records and rows, with the four controls bound.
class LocomotionCharacter : public PlayerCtrl {
public:
    explicit LocomotionCharacter(const Vector4& position)
        : PlayerCtrl(ZKKR::GetDefaultHeap(), 7, 1), action(this, &movement), calculator(this) {
        SetChrType(1);
        m_statusRecord = &status;
        m_motionStateRecord = &motion;
        m_targetRecord = &target;
        m_attributeRecord = &attribute;
        m_actionCtrl = &action;
        m_gameParamCalculator = &calculator;
        m_lockTargetCtrl = &lock;
        m_operator = &op;
        op.SetLocallyDriven(true);
        op.SetManipulator(&manipulator);
        manipulator.Attach(this);
        m_physicsCtrl = &physics;
        physics.PlaceProxy(&proxy);
        m_worldMatrix = Matrix44::Identity();
        m_worldMatrix.row[3] = position;
        motion.nodeStates[kNodeSlotBasicMovement] = kNodeStateResolved | kNodeStateActive;
        // A run of 2 to 5, the move IK's reference speeds, the common row's tilt limits and rates.
        move.Set(ChrMoveParamRow::kRunSpeedMin, 2.0f)
            .Set(ChrMoveParamRow::kRunSpeedMax, 5.0f)
            .Set(ChrMoveParamRow::kRunAcceleration, 10.0f)
            .Set(ChrMoveParamRow::kRunDeceleration, 20.0f)
            .Set(ChrMoveParamRow::kTurnRateLow, 360.0f)
            .Set(ChrMoveParamRow::kTurnRateHigh, 360.0f)
            .Set(ChrMoveParamRow::kTerrainIkSpeed, 8.0f)
            .Set(ChrMoveParamRow::kSlopeIkSpeed, 6.0f);
        common.Set(ChrCommonParamRow::kSlopeTiltEnable, zk_uint8{1})
            .Set(ChrCommonParamRow::kSlopePitchLimit, 20.0f)
            .Set(ChrCommonParamRow::kSlopeRollLimit, 20.0f)
            .Set(ChrCommonParamRow::kSlopePitchRate, 180.0f)
            .Set(ChrCommonParamRow::kSlopeRollRate, 180.0f);
        SetParamRows(nullptr, common.data.data(), move.data.data());
        // The fixed contact set: two walls ahead at either side and the floor (which the wall
        // factor skips).
        ChrPhysicalProxyTestAccess::SetCharacterBody(
            proxy, NewGameObject<PXCharacterRigidBody>(GetAllocator(), "PXCharacterRigidBody", GetAllocator()));
        AddContact({-std::sin(0.4f), 0.0f, -std::cos(0.4f), 0.0f});
        AddContact({std::sin(0.9f), 0.0f, -std::cos(0.9f), 0.0f});
        AddContact({0.0f, 1.0f, 0.0f, 0.0f});
        bound = movement.Initialize(this);
        turn.SetMovementCtrl(&movement);
        bound = turn.Initialize(this) && bound;
        bound = dodge.Initialize(this) && bound;
        bound = ik.Bind(this) && bound;
    }
    ~LocomotionCharacter() override {
        ik.Unbind();
        dodge.Finalize();
        turn.Finalize();
        movement.Finalize();
        proxy.Finalise();
        op.SetManipulator(nullptr);
        manipulator.Detach();
        SetParamRows(nullptr, nullptr, nullptr);
        m_statusRecord = nullptr;
        m_motionStateRecord = nullptr;
        m_targetRecord = nullptr;
        m_attributeRecord = nullptr;
        m_actionCtrl = nullptr;
        m_gameParamCalculator = nullptr;
        m_lockTargetCtrl = nullptr;
        m_operator = nullptr;
        m_physicsCtrl = nullptr;
    }
    void AddContact(const Vector4& normal) {
        PXCharacterContact contact;
        contact.position = m_worldMatrix.row[3];
        contact.normal = normal;
        contact.body = nullptr;
        contact.flags = PXCharacterContact::kPointKnown;
        proxy.GetCharacterBody()->GetContactListener().m_points.push_back(contact);
    }

    // One frame: the stick, the four controls in the action control's order, the feet.
    void Frame(zk_uint32 frame, zk_int32 index) {
        const zk_float32 t = static_cast<zk_float32>(frame) * kFrameTime + 0.37f * static_cast<zk_float32>(index);
        // The stick sweeps slowly and jumps a third of a turn every 50 frames.
        const zk_uint32 shifted = frame + static_cast<zk_uint32>(index) * 7u;
        const zk_float32 sweep = 0.5f * t + 2.0943951f * static_cast<zk_float32>(shifted / kJumpPeriod);
        manipulator.stick = {0.7f * std::sin(sweep), 0.0f, 0.7f * std::cos(sweep), 0.0f};
        attribute.groundPitch = 0.3f * std::sin(0.9f * t);
        attribute.groundRoll = 0.2f * std::cos(0.7f * t);
        movement.SetPosition(m_worldMatrix.row[3]);
        movement.SetFacingDirection(m_worldMatrix.row[2]);
        movement.Update(kFrameTime);
        const Vector4 v = movement.GetMoveVector();
        topSpeedSquared = std::fmax(topSpeedSquared, v.x * v.x + v.z * v.z);
        const Vector4 facing = movement.GetFacingDirection();
        m_worldMatrix.FromForward(&facing);
        turn.Update(kFrameTime);
        if (turnWord != status.turnRequestWord && status.turnRequestWord != 0) ++turnRequests;
        turnWord = status.turnRequestWord;
        status.turnRequestWord = 0;
        if ((frame + static_cast<zk_uint32>(index)) % kRollPeriod == 0) dodge.StartDodge();
        dodge.Update(kFrameTime);
        ik.UpdateTerrainWeights(kFrameTime);
        ik.UpdateBodyTilt(kFrameTime);
        // The feet step in turn, half a cycle apart: a lift of 0.25 in one frame releases a lock,
        // and each landing probes the ground again.
        const zk_uint32 phase = shifted % kStepPeriod;
        const zk_float32 left = phase < kStepPeriod / 3 ? 0.25f : 0.0f;
        const zk_float32 right = (phase + kStepPeriod / 2) % kStepPeriod < kStepPeriod / 3 ? 0.25f : 0.0f;
        ik.UpdateFootLock(0, {-0.15f, left, 0.0f, 1.0f});
        ik.UpdateFootLock(1, {0.15f, right, 0.0f, 1.0f});
        for (zk_int32 foot = 0; foot < 2; ++foot) {
            const bool locked = ik.IsFootLocked(foot);
            if (locked && !wasLocked[foot]) ++locks;
            wasLocked[foot] = locked;
        }
    }

    ChrStatusRecord status;
    ChrMotionStateRecord motion;
    ChrTargetRecord target;
    ChrAttributeRecord attribute;
    PlayerMovementCtrl movement;
    MovementVelocityAction action;
    PlayerCalculatorFake calculator;
    ChrActionUtilityTest::UtilityLockTarget lock;
    ChrProxyTestOperator op;
    ChrMovementTestSupport::StickManipulator manipulator;
    ChrPhysicsCtrl physics{this};
    ChrPhysicalProxy proxy{this};
    ZKTest::ChrParamRow move = ZKTest::ChrMoveRow();
    ZKTest::ChrParamRow common = ZKTest::ChrCommonRow();
    PlayerTurnCtrl turn;
    PlayerDodgeCtrl dodge;
    ChrMoveIkCtrl ik;
    bool bound = false;
    zk_float32 topSpeedSquared = 0.0f;
    zk_int32 turnWord = 0;
    zk_int32 turnRequests = 0;
    // Locks taken (a foot that locks again after a lift counts again).
    zk_int32 locks = 0;
    bool wasLocked[2] = {false, false};
};

void PlayerLocomotionFiftyCharacters(benchmark::State& state) {
    GameInPlayBench::RunInPlay(state, [&state](GameManagerImp* game, GameFrameRecord&) {
        // The player's common row: turns past 45 degrees (slow and fast alike), fast above half
        // the reference speed.
        ChrParamTableTestSupport::ChrParamTableInstaller tables(game->GetCharacterManager());
        // (A row shorter than the table's row check asks for is refused, leaving no row at all.)
        ZKTest::ChrParamRow playerRow(0, GetChrParamRequiredRowSize(ChrParamSlot::PlayerCommonParam));
        playerRow.F32(0x24, 0.785f).F32(0x28, 0.785f).F32(0x2C, 0.785f).F32(0x30, 50.0f);
        const ZKTest::Bytes playerTable = ZKTest::WriteChrParamTable({playerRow});
        ZKBench::Require(tables.Install(ChrParamSlot::PlayerCommonParam, playerTable) &&
                             GetPlayerCommonRow() != nullptr,
                         "the player's common row is installed");
        // The ground: the top of a large fixed sphere at height 0, on a layer the foot ray sees.
        zk_uint32 layer = 64;
        for (zk_uint32 l = 0; l < 56 && layer == 64; ++l)
            if (GameManagerImp::GameLayersCollide(ChrMoveIkCtrl::kProbeFilter, static_cast<zk_int32>(l))) layer = l;
        FixedGround ground;
        ZKBench::Require(layer < 64 && ground.CreateSphereAt({0.0f, -1000.0f, 0.0f, 1000.0f}), "the ground is made");
        ground.SetCollisionFilterInfo(layer);
        game->GetPhysicsWorld()->AddEntity(&ground);

        std::vector<std::unique_ptr<LocomotionCharacter>> characters;
        bool bound = true;
        for (zk_int32 i = 0; i < kCharacters; ++i) {
            const Vector4 at = {static_cast<zk_float32>(i % 10) * 2.0f - 9.0f, 0.0f,
                                static_cast<zk_float32>(i / 10) * 2.0f - 4.0f, 1.0f};
            characters.push_back(std::make_unique<LocomotionCharacter>(at));
            bound = bound && characters.back()->bound;
        }
        ZKBench::Require(bound, "every character binds its movement, turn, dodge and move IK");
        zk_uint32 frame = 0;
        for (; frame < kWarmUpFrames; ++frame)
            for (zk_int32 i = 0; i < kCharacters; ++i) characters[static_cast<size_t>(i)]->Frame(frame, i);
        bool worked = true;
        for (const auto& c : characters) {
            worked = worked && c->topSpeedSquared > 1.0f && c->turnRequests > 0 && c->locks > 2 &&
                     c->status.footLockWeight == ChrMoveIkCtrl::kFootLockWeight && c->status.dodgeKind != 0;
        }
        ZKBench::Require(worked, "every character moves, asks for a turn, rolls and locks its feet again after lifts");

        for (auto _ : state) {
            for (zk_int32 i = 0; i < kCharacters; ++i) characters[static_cast<size_t>(i)]->Frame(frame, i);
            ++frame;
            benchmark::DoNotOptimize(characters[kCharacters - 1]->status.unevenTerrainWeight);
        }
        state.SetItemsProcessed(state.iterations() * kCharacters);
        characters.clear();
        game->GetPhysicsWorld()->RemoveEntity(&ground);
    });
}
BENCHMARK(PlayerLocomotionFiftyCharacters);

}  // namespace PlayerLocomotionBenchDetail
