// A character for the enemy reaction tests (damage turn, dodge turn, quick turn, parts): the damage
// tests' character facing +Z at the origin with character, common and move rows the test writes, a
// manipulator whose turn request the test sets and a lock-on whose locked entry and target the
// test sets. TakeFacing reads the facing a turn posted and makes it the character's own.
#pragma once

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/ChrDamageActionTestSupport.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrStatusFlags.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Target/TargetManager.h"

namespace EnemyReactionTestCharacter {

// A manipulator whose turn request (track-target byte, angle) the test sets.
class TurnRequestManipulator : public ChrManipulator {
public:
    TurnRequestManipulator() : ChrManipulator(ZKKR::GetDefaultHeap()) {}
    void GetAiPair(ChrAiPair* out) const override {
        out->value = trackTarget;
        out->amount = angle;
    }
    zk_int32 trackTarget = 0;
    zk_float32 angle = 0.0f;
};

// A lock-on whose locked entry and target the test sets (null: nothing locked).
class SetLockTarget : public CharacterLockTargetCtrl {
public:
    SetLockTarget() : CharacterLockTargetCtrl(ZKKR::GetDefaultHeap()) {}
    LockTargetEntry* GetLockedEntry() const override { return entry; }
    TargetCtrl* GetLockedTarget() const override { return target; }
    LockTargetEntry* entry = nullptr;
    TargetCtrl* target = nullptr;
};

inline Vector4 Yawed(zk_float32 yaw) { return {std::sin(yaw), 0.0f, std::cos(yaw), 0.0f}; }

class Character : public ChrDamageActionTestSupport::TestCharacter {
public:
    Character() {
        calculator.SetOwner(this);
        SetParamRows(main.data.data(), common.data.data(), move.data.data());
        m_lockTargetCtrl = &lock;
        turnManipulator.Attach(this);
        op.SetManipulator(&turnManipulator);
    }
    ~Character() override {
        op.SetManipulator(nullptr);
        turnManipulator.Detach();
        m_lockTargetCtrl = nullptr;
    }
    zk_float32 Yaw() const {
        const Vector4& f = GetWorldMatrix().row[2];
        return std::atan2(f.x, f.z);
    }
    void Face(zk_float32 yaw) {
        Matrix44 world = GetWorldMatrix();
        world.row[2] = Yawed(yaw);
        world.row[0] = {std::cos(yaw), 0.0f, -std::sin(yaw), 0.0f};
        SetWorldMatrix(world);
    }
    // Opens the facing request for this frame; true when something was posted since.
    void OpenFacing() {
        status.SetStatusFlag(ChrStatusFlag::ForcedOrientation, false);
        status.orientationPriority = 0;
    }
    bool FacingPosted() const { return status.GetStatusFlag(ChrStatusFlag::ForcedOrientation); }
    // The yaw posted (NaN when nothing was), taken as the character's facing.
    zk_float32 TakeFacing() {
        if (!FacingPosted()) return NAN;
        const Vector4& q = status.forcedOrientation;
        const zk_float32 yaw = 2.0f * std::atan2(q.y, q.w);
        Face(yaw);
        return yaw;
    }

    ZKTest::ChrParamRow move{0, ZKTest::kChrMoveRowSize};
    TurnRequestManipulator turnManipulator;
    SetLockTarget lock;
};

}  // namespace EnemyReactionTestCharacter
