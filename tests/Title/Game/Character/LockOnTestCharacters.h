// What the lock-on tests and benchmark stand a local player and its targets on: a scripted
// projection for the screen tiers (the camera at the origin looking along +z, a point's screen
// position (x / z, y / z)), a pad with the lock toggle and the camera stick, characters with their
// records, parameter row and own target control, and a player holding its lock-on control.
#pragma once

#include <algorithm>
#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/TestCamera.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Operator/PlayerLockTargetCtrl.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"

namespace LockOnTestCharacters {

using ZKTest::ChrParamRow;

// The pad: the lock toggle (request bit 2:13) and the camera stick.
class StickManipulator : public ChrManipulator {
public:
    StickManipulator() : ChrManipulator(ZKKR::GetDefaultHeap()) {}
    ChrCameraStick GetCameraStick(zk_int32 kind) const override { return kind == 0 ? stick : ChrCameraStick{}; }
    ChrCameraStick stick;
};

// A character with its records, its parameter row and its own target control.
class Character : public ZKTest::ChrRecordsTestCharacter {
public:
    Character(zk_uint32 slot, zk_uint8 team) : ChrRecordsTestCharacter(slot, slot + 1), targetCtrl(this) {
        attributes.teamByte = team;
        SetParamRows(main.data.data(), nullptr, nullptr);
        GetGaugeRecord()->SetLimits(100, 100, 0, 0);
        SetVitalValue(100);
    }
    // Stands at p with its lock-on point there too.
    void Place(const Vector4& p) {
        Matrix44 world = Matrix44::Identity();
        world.row[3] = {p.x, p.y, p.z, 1.0f};
        SetWorldMatrix(world);
        targetCtrl.position = world.row[3];
        targetCtrl.targetPoint = world.row[3];
    }
    void Kill() { SetVitalValue(0); }
    ChrParamRow main{0, ZKTest::kChrMainRowSize};
    ZKTest::FakeCharacterTarget targetCtrl;
};

// An operator driving its character here, with the network data the lock changes go out through.
class LockOnOperator : public CharacterOperator {
public:
    explicit LockOnOperator(CharacterCtrl* owner) : CharacterOperator(owner) {}
    using CharacterOperator::SetModeFlags;
};

// A player-bodied character (type 1) driven on this machine.
class Player : public Character {
public:
    explicit Player(zk_uint8 team) : Character(0, team), op(this), lock(ZKKR::GetDefaultHeap()) {
        SetChrType(1);
        m_operator = &op;
        manipulator.Attach(this);
        op.SetManipulator(&manipulator);
        op.Initialize(nullptr);
        op.SetModeFlags(true, true);
        m_lockTargetCtrl = &lock;
        lock.SetOwner(this);
    }
    ~Player() override {
        op.SetManipulator(nullptr);
        m_operator = nullptr;
        m_lockTargetCtrl = nullptr;
    }
    LockOnOperator op;
    StickManipulator manipulator;
    PlayerLockTargetCtrl lock;
};

}  // namespace LockOnTestCharacters
