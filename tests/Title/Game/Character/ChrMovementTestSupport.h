// What the movement tests and benchmark share: a character that carries its records, a plain action
// control, an operator with a steering manipulator, a physics control with a proxy and a move row
// whose slope groups tests fill.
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

}  // namespace ChrMovementTestSupport
