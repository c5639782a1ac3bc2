// The characters of the ladder tests and benchmark: each holds its own records, an action control
// with the ladder control and a position fix, an event-trigger control, an operator whose
// manipulator a test drives, a lock-on control that reports a given target, and an assembly with
// its equipped state whose hands the climb puts away and shows.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrAsmTestCtrl.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Event/ChrEventTriggerCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Physics/ChrPositionFixCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace ChrLadderTestWorld {

constexpr zk_uint8 kActive = 2;

class LadderManipulator : public ChrManipulator {
public:
    LadderManipulator() : ChrManipulator(ZKKR::GetDefaultHeap()) {}
    void GetTargetInfo(ChrTargetInfo* out) const override { *out = target; }
    ChrTargetInfo target;
};

class LadderActionCtrl : public CharacterActionCtrl {
public:
    explicit LadderActionCtrl(CharacterCtrl* character) : CharacterActionCtrl(character) {
        m_ladderCtrl = &ladder;
        m_positionFixCtrl = &fix;
    }
    ~LadderActionCtrl() override {
        m_ladderCtrl = nullptr;
        m_positionFixCtrl = nullptr;
    }
    ChrLadderCtrl ladder;
    ChrPositionFixCtrl fix;
};

class LockOn : public CharacterLockTargetCtrl {
public:
    LockOn() : CharacterLockTargetCtrl(ZKKR::GetDefaultHeap()) {}
    TargetCtrl* GetLockedTarget() const override { return locked; }
    TargetCtrl* locked = nullptr;
};

// A character on its own records, locally driven, rung span 2, slide speed 4 m/s, standing in its
// ladder animation (nodes 0 and 16 active). Registered with the game's character manager while
// there is one, so that the handles of the ladder registry resolve to it; the character keeps a
// reference of its own, so the manager's release never destroys it.
class LadderCharacter : public CharacterCtrl {
public:
    explicit LadderCharacter(zk_uint32 slot) : CharacterCtrl(ZKKR::GetDefaultHeap(), slot, 1), action(this) {
        m_statusRecord = &status;
        m_motionStateRecord = &motion;
        m_actionCtrl = &action;
        m_eventTriggerCtrl = &triggers;
        m_operator = &op;
        m_lockTargetCtrl = &lockOn;
        m_appearance = &assembly;
        m_equipData = &equipment;
        move.I32(ChrMoveParamRow::kLadderRungSpan.offset, 2)
            .F32(ChrMoveParamRow::kLadderSlideSpeed.offset, 4.0f);
        SetParamRows(nullptr, nullptr, move.data.data());
        op.SetOwner(this);
        op.SetManipulator(&manipulator);
        manipulator.Attach(this);
        motion.nodeStates[0] = kActive;
        motion.nodeStates[16] = kActive;
        action.fix.Initialize(this);
        MoveTo(0.0f);
        GameWorld* game = GetGameWorld();
        manager = game != nullptr ? game->GetCharacterManager() : nullptr;
        AddReference();
        if (manager != nullptr) {
            AddReference();
            if (!manager->RegisterCharacter(this)) {
                ReleaseReference(this);
                manager = nullptr;
            }
        }
    }
    ~LadderCharacter() override {
        action.ladder.Finalize();
        Unregister();
        op.SetManipulator(nullptr);
        manipulator.Detach();
        m_statusRecord = nullptr;
        m_motionStateRecord = nullptr;
        m_actionCtrl = nullptr;
        m_eventTriggerCtrl = nullptr;
        m_operator = nullptr;
        m_lockTargetCtrl = nullptr;
        m_appearance = nullptr;
        m_equipData = nullptr;
    }
    void MoveTo(zk_float32 y, zk_float32 z = -0.615f) {
        Matrix44 world = Matrix44::Identity();
        world.row[3] = {0.0f, y, z, 1.0f};
        SetWorldMatrix(world);
    }
    zk_float32 Y() const { return GetWorldMatrix().row[3].y; }
    // One frame: the ladder, the position fix, then what the ladder asked of the body.
    void Frame(zk_float32 dt = 0.1f) {
        status.ClearFrameRequests();
        action.ladder.Update(dt);
        action.fix.Update(dt);
        if (status.GetStatusFlag(ChrStatusFlag::ForcedPosition)) {
            Matrix44 world = GetWorldMatrix();
            world.row[3] = status.forcedPosition;
            SetWorldMatrix(world);
        }
        action.ladder.RefreshRung();
    }
    void Input(zk_int32 bit, bool on) { manipulator.SetBit1(bit, on); }
    zk_int32 Counter(zk_int32 n) const { return status.requestCounters[n]; }
    ChrLadderCtrl& Ladder() { return action.ladder; }

    ChrStatusRecord status;
    ChrMotionStateRecord motion;
    LadderActionCtrl action;
    ChrEventTriggerCtrl triggers;
    ChrProxyTestOperator op;
    LadderManipulator manipulator;
    LockOn lockOn;
    ChrAsmTestCtrl assembly;
    EquipData equipment{&assembly.GetEquipSet()};
    ZKTest::ChrParamRow move{0, 764};
    // The manager the character is registered with, or null.
    CharacterManager* manager = nullptr;

    // Leaves the character manager: the ladder registry's handles stop resolving to it.
    void Unregister() {
        if (manager != nullptr) manager->UnregisterCharacter(this);
        manager = nullptr;
    }
};

}  // namespace ChrLadderTestWorld
