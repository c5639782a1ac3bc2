// A character for the down, death and damage-action tests: the damage tests' records and plain
// action control, an operator whose driving the test sets with a manipulator whose request bits,
// activity count and remote data the test sets, a physics control with a proxy, 100 hit points,
// and character and common rows the tests write.
#pragma once

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Damage/ChrDamageActionPlayer.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicsCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"

namespace ChrDamageActionTestSupport {

// Builds a character from plain members and wires them together in the constructor, so a test
// steers it by writing to those members. The manipulator answers queries by copying out its public
// fields, the operator switches between local and remote driving, and the proxy is placed in the
// physics control. Operator, manipulator and character refer to one another, so the operator lets
// go of the manipulator before the members are destroyed.
class TestManipulator : public ChrManipulator {
public:
    TestManipulator() : ChrManipulator(ZKKR::GetDefaultHeap()) {}
    zk_int32 GetActivityCount() const override { return activity; }
    // The out pointer is untyped and the cast unchecked: the caller must pass a
    // ChrRemoteDamageData, which is overwritten whole. The three getters below follow the same
    // pattern with their own types.
    void GetRemoteDamageData(void* out) const override {
        *static_cast<ChrRemoteDamageData*>(out) = damageData;
    }
    void GetRemoteHitBackData(void* out) const override {
        *static_cast<ChrRemoteHitBackData*>(out) = hitBackData;
    }
    void GetRemoteGrabData(void* out) const override { *static_cast<ChrRemoteGrabData*>(out) = grabData; }
    void GetRemoteStatusData(void* out) const override {
        *static_cast<ChrRemoteStatusData*>(out) = statusData;
    }
    void GetReceivedState(ChrReceivedState* out) const override { *out = received; }
    zk_int32 activity = 0;
    ChrRemoteDamageData damageData;
    ChrRemoteHitBackData hitBackData;
    ChrRemoteGrabData grabData;
    ChrRemoteStatusData statusData;
    ChrReceivedState received;
};

class TestOperator : public CharacterOperator {
public:
    // Both mode flags move together: remote clears the two of them, local sets them.
    void SetRemote(bool remote) { SetModeFlags(!remote, !remote); }
};

class TestCharacter : public ZKTest::ChrRecordsTestCharacter {
public:
    // The rows have initialisers in the class, so their bytes exist by the time the body calls
    // UseRows.
    TestCharacter() : ChrRecordsTestCharacter(3, 1), proxy(this) {
        m_operator = &op;
        m_gameParamCalculator = &calculator;
        m_physicsCtrl = &physics;
        physics.PlaceProxy(&proxy);
        manipulator.Attach(this);
        op.SetManipulator(&manipulator);
        GetGaugeRecord()->SetLimits(100, 100, 0, 0);
        UseRows();
        SetChrType(14);
    }
    // Members die in reverse order of declaration, so the manipulator goes before the operator,
    // which would otherwise be left pointing at it.
    ~TestCharacter() override { op.SetManipulator(nullptr); }
    // Passes raw pointers into the two rows, so it must be called again if either buffer is
    // replaced or resized.
    void UseRows() { SetParamRows(main.data.data(), common.data.data(), nullptr); }
    // Replaces the translation alone, keeping the current rotation, and forces w to 1 whatever p
    // holds.
    void SetPosition(const Vector4& p) {
        Matrix44 world = GetWorldMatrix();
        world.row[3] = {p.x, p.y, p.z, 1.0f};
        SetWorldMatrix(world);
    }
    // Sets the vital value directly, without any hit being delivered.
    void Kill() { SetVitalValue(0); }
    void SetGrounded(bool grounded) { ChrPhysicalProxyTestAccess::SetGrounded(proxy, grounded); }

    TestOperator op;
    TestManipulator manipulator;
    ChrGameParamCalculator calculator;
    ChrPhysicsCtrl physics;
    ChrPhysicalProxy proxy;
    ZKTest::ChrParamRow main{0, ZKTest::kChrMainRowSize};
    ZKTest::ChrParamRow common{0, ZKTest::kChrCommonRowSize};
};

}  // namespace ChrDamageActionTestSupport
