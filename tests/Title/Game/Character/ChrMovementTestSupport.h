// What the movement tests and benchmark share: a character that carries its records, a plain action
// control, an operator with a steering manipulator, a physics control with a proxy and a move row
// whose slope groups tests fill; and a player character for the player's movement control, whose
// stick, rows, lock target and calculator the test sets, with a 60 Hz frame loop.
#pragma once

#include <cmath>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Game/Character/Input/ChrInputTestSupport.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Physics/CharacterMovementCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/ChrActionUtilityTestSupport.h"
#include "Title/Game/Character/PlayerCalculatorFake.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Physics/PlayerMovementCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Physics/Body/PXCharacterRigidBody.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

namespace ChrMovementTestSupport {

// Answers the steering point for its vector kind.
class SteeringManipulator : public ChrManipulator {
public:
    SteeringManipulator() : ChrManipulator(ZKKR::GetDefaultHeap()) {}
    Vector4 GetVector(zk_int32 kind) const override {
        return kind == CharacterMovementCtrl::kVectorSteeringPoint ? steeringPoint
                                                                   : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    }
    Vector4 steeringPoint = {0.0f, 0.0f, 0.0f, 1.0f};
};

class MovementCharacter : public ChrInputTestSupport::InputCharacter {
public:
    MovementCharacter() : action(this), physics(this) {
        m_actionCtrl = &action;
        m_physicsCtrl = &physics;
        physics.PlaceProxy(&proxy);
        m_operator = &characterOperator;
        characterOperator.SetManipulator(&manipulator);
        manipulator.Attach(this);
        SetParamRows(nullptr, nullptr, moveRow.data());
    }
    ~MovementCharacter() override {
        characterOperator.SetManipulator(nullptr);
        manipulator.Detach();
        m_actionCtrl = nullptr;
        m_physicsCtrl = nullptr;
        m_operator = nullptr;
    }
    void SetPosition(const Vector4& position) { m_worldMatrix.row[3] = position; }
    // One slope group of the move row: start and end angle, speed and turn reduction (percent).
    void SetSlopeGroup(zk_uint32 offset, zk_float32 start, zk_float32 end, zk_float32 speed,
                       zk_float32 turn) {
        const zk_float32 values[4] = {start, end, speed, turn};
        std::memcpy(moveRow.data() + offset, values, sizeof values);
    }
    void SetGroundNormal(const Vector4& normal) {
        ChrPhysicalProxyTestAccess::SetGroundNormal(proxy, normal);
    }
    void SetProxyVelocity(const Vector4& velocity) {
        ChrPhysicalProxyTestAccess::SetMeasuredVelocity(proxy, velocity);
    }
    // The velocity the proxy was last asked to move at (its target's).
    void SetProxyDesiredVelocity(const Vector4& velocity) {
        ChrPhysicalProxyTestAccess::SetDesiredVelocity(proxy, velocity);
    }
    // Ground rising ahead along +Z by the angle (radians; negative falls away).
    void SetUphillAlongZ(zk_float32 angle) {
        SetGroundNormal({0.0f, std::cos(angle), -std::sin(angle), 0.0f});
    }

    CharacterActionCtrl action;
    ChrPhysicsCtrl physics;
    ChrPhysicalProxy proxy{this};
    CharacterOperator characterOperator;
    SteeringManipulator manipulator;
    std::vector<zk_uint8> moveRow = std::vector<zk_uint8>(764, 0);
};

// The stick (vector kind 0), the walk-turn and held-facing vectors (kinds 1 and 3), and the
// manipulator's lock-target answer (the pad walks while locked on).
class StickManipulator : public ChrManipulator {
public:
    StickManipulator() : ChrManipulator(ZKKR::GetDefaultHeap()) {}
    Vector4 GetVector(zk_int32 kind) const override {
        switch (kind) {
            case 0:
                return stick;
            case 1:
                return walkTurn;
            case 3:
                return heldFacing;
            default:
                return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
        }
    }
    bool HasLockTarget() const override { return lockTarget; }
    Vector4 stick = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 walkTurn = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 heldFacing = {0.0f, 0.0f, 0.0f, 0.0f};
    bool lockTarget = false;
};

// A player character (the local player's type) on its own records with a plain action control, a
// physics control holding a proxy, the stick manipulator, a lock-target control whose target the
// test sets, the player's calculator and the move and common rows from the row writer. The
// movement control is bound at construction; Step runs frames of 1/60 s.
class PlayerMovementCharacter : public PlayerCtrl {
public:
    static constexpr zk_float32 kFrameTime = 1.0f / 60.0f;

    PlayerMovementCharacter()
        : PlayerCtrl(ZKKR::GetDefaultHeap(), 7, 1), action(this), physics(this), calculator(this) {
        SetChrType(1);
        m_statusRecord = &status;
        m_motionStateRecord = &motion;
        m_targetRecord = &target;
        m_attributeRecord = &attribute;
        m_actionCtrl = &action;
        m_physicsCtrl = &physics;
        physics.PlaceProxy(&proxy);
        m_operator = &characterOperator;
        characterOperator.SetManipulator(&manipulator);
        manipulator.Attach(this);
        m_lockTargetCtrl = &lock;
        m_gameParamCalculator = &calculator;
        SetParamRows(nullptr, commonRow.data.data(), moveRow.data.data());
        bound = movement.Initialize(this);
    }
    ~PlayerMovementCharacter() override {
        movement.Finalize();
        characterOperator.SetManipulator(nullptr);
        manipulator.Detach();
        SetParamRows(nullptr, nullptr, nullptr);
        m_statusRecord = nullptr;
        m_motionStateRecord = nullptr;
        m_targetRecord = nullptr;
        m_attributeRecord = nullptr;
        m_actionCtrl = nullptr;
        m_physicsCtrl = nullptr;
        m_operator = nullptr;
        m_lockTargetCtrl = nullptr;
        m_gameParamCalculator = nullptr;
    }
    // A run of 2.0 at input 0 to 4.0 at input 1, accelerating at 10 and decelerating at 20.
    void SetRunRow(zk_float32 minimum = 2.0f, zk_float32 maximum = 4.0f, zk_float32 acceleration = 10.0f,
                   zk_float32 deceleration = 20.0f) {
        moveRow.Set(ChrMoveParamRow::kRunSpeedMin, minimum)
            .Set(ChrMoveParamRow::kRunSpeedMax, maximum)
            .Set(ChrMoveParamRow::kRunAcceleration, acceleration)
            .Set(ChrMoveParamRow::kRunDeceleration, deceleration);
    }
    void SetProxyVelocity(const Vector4& velocity) {
        ChrPhysicalProxyTestAccess::SetMeasuredVelocity(proxy, velocity);
    }
    void SetNodeState(zk_int32 slot, zk_uint8 state) { motion.nodeStates[slot] = state; }
    // Scripted contacts: the proxy reports these points (in the order added) until they are
    // cleared, as it would after a physics step; a contact may name the body touched (null: none).
    void AddContact(const Vector4& normal, bool valid = true, hkpRigidBody* body = nullptr,
                    const Vector4& point = {0.0f, 0.0f, 0.0f, 1.0f}) {
        if (proxy.GetCharacterBody() == nullptr)
            ChrPhysicalProxyTestAccess::SetCharacterBody(
                proxy, NewGameObject<PXCharacterRigidBody>(GetAllocator(), "PXCharacterRigidBody", GetAllocator()));
        PXCharacterContact contact;
        contact.position = point;
        contact.normal = normal;
        contact.body = body;
        contact.flags = valid ? PXCharacterContact::kPointKnown : 0;
        proxy.GetCharacterBody()->GetContactListener().m_points.push_back(contact);
    }
    void ClearContacts() {
        if (proxy.GetCharacterBody() != nullptr) proxy.GetCharacterBody()->GetContactListener().m_points.clear();
    }
    // A wall ahead whose normal faces back along -Z, turned about +Y by the angle.
    void AddWall(zk_float32 angle) { AddContact({-std::sin(angle), 0.0f, -std::cos(angle), 0.0f}); }
    // Frames of 1/60 s with the stick held; the movement's position follows the character's.
    void Step(zk_int32 frames = 1) {
        for (zk_int32 i = 0; i < frames; ++i) movement.Update(kFrameTime);
    }

    ChrStatusRecord status;
    ChrMotionStateRecord motion;
    ChrTargetRecord target;
    ChrAttributeRecord attribute;
    CharacterActionCtrl action;
    ChrPhysicsCtrl physics;
    ChrPhysicalProxy proxy{this};
    CharacterOperator characterOperator;
    StickManipulator manipulator;
    ChrActionUtilityTest::UtilityLockTarget lock;
    PlayerCalculatorFake calculator;
    ZKTest::ChrParamRow moveRow = ZKTest::ChrMoveRow();
    ZKTest::ChrParamRow commonRow = ZKTest::ChrCommonRow();
    PlayerMovementCtrl movement;
    bool bound = false;
};

}  // namespace ChrMovementTestSupport
