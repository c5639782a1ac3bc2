// A character for the map-action controls (rope, event actions): its own status, motion-state
// and target records, an action control with a position fix, and an operator whose driving the
// test sets, holding a manipulator whose move input, interaction report and linked handle the
// test sets.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Source/Game/Character/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/CharacterCtrl.h"
#include "Title/Source/Game/Character/CharacterOperator.h"
#include "Title/Source/Game/Character/ChrManipulator.h"
#include "Title/Source/Game/Character/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/ChrPositionFixCtrl.h"
#include "Title/Source/Game/Character/ChrStatusRecord.h"
#include "Title/Source/Game/Character/ChrTargetRecord.h"

namespace ChrMapActionTestSupport {

class MapActionManipulator : public ChrManipulator {
public:
    MapActionManipulator() : ChrManipulator(ZKKR::GetDefaultHeap()) {}
    Vector4 GetVector(zk_int32) const override { return input; }
    void GetTargetInfo(ChrTargetInfo* out) const override { *out = info; }
    void GetLinkedHandle(ChrLinkedHandle* out) const override { *out = linked; }
    Vector4 input = {0.0f, 0.0f, 0.0f, 0.0f};
    ChrTargetInfo info;
    ChrLinkedHandle linked;
};

class MapActionOperator : public CharacterOperator {
public:
    using CharacterOperator::SetManipulator;
    using CharacterOperator::SetModeFlags;
};

class MapActionControl : public CharacterActionCtrl {
public:
    explicit MapActionControl(CharacterCtrl* c) : CharacterActionCtrl(c) { m_positionFixCtrl = &fix; }
    ~MapActionControl() override { m_positionFixCtrl = nullptr; }
    ChrPositionFixCtrl fix;
};

class MapActionCharacter : public CharacterCtrl {
public:
    MapActionCharacter() : CharacterCtrl(ZKKR::GetDefaultHeap(), 3, 1), action(this) {
        m_statusRecord = &status;
        m_motionStateRecord = &motion;
        m_targetRecord = &target;
        m_actionCtrl = &action;
        m_operator = &op;
        op.SetManipulator(&manipulator);
        manipulator.Attach(this);
        action.fix.Initialize(this);
        // The move row the position fix reads (tests set its walk speed).
        SetParamRows(nullptr, nullptr, move.data.data());
    }
    ~MapActionCharacter() override {
        manipulator.Detach();
        // The operator would release a manipulator it owns; this one is the character's member.
        op.SetManipulator(nullptr);
        m_statusRecord = nullptr;
        m_motionStateRecord = nullptr;
        m_targetRecord = nullptr;
        m_actionCtrl = nullptr;
        m_operator = nullptr;
    }
    ChrStatusRecord status;
    ChrMotionStateRecord motion;
    ChrTargetRecord target;
    MapActionControl action;
    MapActionOperator op;
    MapActionManipulator manipulator;
    ZKTest::ChrParamRow move{0, 764};
};

}  // namespace ChrMapActionTestSupport
