// What the tests of the player's turn, dodge and jump controls and of the pad's evasion input
// share: a player character facing +z at the origin on its own records, locally driven, whose
// manipulator answers the vectors the test sets, whose action control answers a set velocity,
// with a physics control holding its proxy, a lock-on control that answers a set target, a move
// row (reference speed at 32) and a calculator whose roll and step rates mark their source; a
// movement control whose move state the test sets; and a test with the game in play, whose
// character manager takes the player's common row and the equipment-load row the test gives.
#pragma once

#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/GameInPlay.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Game/Character/ScriptedMovementCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicsCtrl.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace PlayerLocomotionTestCharacter {

class VectorManipulator : public ChrManipulator {
public:
    VectorManipulator() : ChrManipulator(ZKKR::GetDefaultHeap()) {}
    Vector4 GetVector(zk_int32 kind) const override {
        return kind >= 0 && kind < 8 ? vectors[kind] : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    }
    Vector4 vectors[8] = {};
};

class VelocityActionCtrl : public CharacterActionCtrl {
public:
    explicit VelocityActionCtrl(CharacterCtrl* character) : CharacterActionCtrl(character) {}
    Vector4 GetMoveVelocity() const override { return velocity; }
    Vector4 velocity = {0.0f, 0.0f, 0.0f, 0.0f};
};

class SomeTarget : public ZKTest::FakeCharacterTarget {
public:
    TargetKind GetKind() const override { return kTargetKindCharacter; }
};

class SetLockTarget : public CharacterLockTargetCtrl {
public:
    SetLockTarget() : CharacterLockTargetCtrl(ZKKR::GetDefaultHeap()) {}
    TargetCtrl* GetLockedTarget() const override { return target; }
    TargetCtrl* target = nullptr;
};

// The roll rate is a tenth of the cost plus 1, the step rate a hundredth plus 2; every cost's
// lack-of-stats factor is 1.
class MarkingCalculator : public ChrGameParamCalculator {
public:
    zk_float32 GetLackOfStatsFactorUpById(zk_int32, zk_float32) const override { return 1.0f; }
    zk_float32 GetDodgeRateA(zk_float32 x) const override { return 1.0f + 0.1f * x; }
    zk_float32 GetDodgeRateB(zk_float32 x) const override { return 2.0f + 0.01f * x; }
};

// A movement control in the move state the test sets.
using StateMovement = ScriptedMovementCtrl;

class LocomotionPlayer : public PlayerCtrl {
public:
    LocomotionPlayer() : PlayerCtrl(ZKKR::GetDefaultHeap(), 7, 1), action(this) {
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
        SetParamRows(main.data.data(), common.data.data(), move.data.data());
        // Costs: base 10 (common row 36) times 2 for a roll (44) and 3 for a step (40).
        common.F32(36, 10.0f).F32(44, 2.0f).F32(40, 3.0f);
        motion.nodeStates[kNodeSlotBasicMovement] = kNodeStateActive;
    }
    ~LocomotionPlayer() override {
        proxy.Finalise();
        op.SetManipulator(nullptr);
        manipulator.Detach();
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
    void SetFacing(const Vector4& facing) { m_worldMatrix.row[2] = facing; }
    void SetStick(const Vector4& direction) { manipulator.vectors[0] = direction; }
    void SetProxyVelocity(const Vector4& velocity) { ChrPhysicalProxyTestAccess::SetMeasuredVelocity(proxy, velocity); }
    void SetGrounded(bool grounded) { ChrPhysicalProxyTestAccess::SetGrounded(proxy, grounded); }

    ChrStatusRecord status;
    ChrMotionStateRecord motion;
    ChrTargetRecord target;
    ChrAttributeRecord attribute;
    VelocityActionCtrl action;
    MarkingCalculator calculator;
    SetLockTarget lock;
    SomeTarget someTarget;
    ChrProxyTestOperator op;
    VectorManipulator manipulator;
    ChrPhysicsCtrl physics{this};
    ChrPhysicalProxy proxy{this};
    ZKTest::ChrParamRow main{0, 355};
    ZKTest::ChrParamRow common{0, ZKTest::kChrCommonRowSize};
    ZKTest::ChrParamRow move{0, 764};
};

class LocomotionGameTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(game->GetCharacterManager());
        player = std::make_unique<LocomotionPlayer>();
    }
    void TearDown() override {
        player.reset();
        tables.reset();
        GameTest::TearDown();
    }
    // The table of the slot holds the one row.
    void InstallRow(ChrParamSlot slot, const ZKTest::ChrParamRow& row) {
        ASSERT_TRUE(tables->Install(slot, ZKTest::WriteChrParamTable({row})));
    }

    GameManagerImp* game = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    std::unique_ptr<LocomotionPlayer> player;
};

}  // namespace PlayerLocomotionTestCharacter
