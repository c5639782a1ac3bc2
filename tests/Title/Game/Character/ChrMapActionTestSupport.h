// A character for the map-action controls (rope, event actions): its own status, motion-state
// and target records, an action control with a position fix, and an operator whose driving the
// test sets, holding a manipulator whose move input, interaction report and linked handle the
// test sets.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include <vector>

#include "Title/Source/Game/Character/Event/ChrEventSubActionCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Physics/ChrPositionFixCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"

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
    ChrEventActionCtrl* FindEventActionCtrl() override { return eventAction; }
    ChrPositionFixCtrl fix;
    // The event action control the character answers with (not owned; null: none).
    ChrEventActionCtrl* eventAction = nullptr;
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
        m_attributeRecord = nullptr;
    }
    // An attribute record the test keeps (not owned; null: none).
    void SetAttributeRecordForTest(ChrAttributeRecord* attributes) { m_attributeRecord = attributes; }
    ChrStatusRecord status;
    ChrMotionStateRecord motion;
    ChrTargetRecord target;
    MapActionControl action;
    MapActionOperator op;
    MapActionManipulator manipulator;
    ZKTest::ChrParamRow move{0, 764};
};

// A sub-action that answers from its fields and logs its calls by name ("Accept", "EnterPhase2", ...).
class ChrEventSubActionFake : public ChrEventSubActionCtrl {
public:
    explicit ChrEventSubActionFake(zk_int32 slot) : slot(slot) {}
    zk_int32 Accept(CharacterCtrl*, const ChrEventRequest&) override {
        calls.push_back("Accept");
        return acceptAnswer;
    }
    zk_float32 GetPlayRate(const ChrEventContext& context) override {
        lastContext = context;
        return playRate;
    }
    zk_int32 GetMotionVariant(CharacterCtrl*, GameEntity*, zk_int32) override { return motionVariant; }
    void SetupApproach(ChrEventApproach* out, const ChrEventContext& context) override {
        calls.push_back("SetupApproach");
        lastContext = context;
        *out = approach;
    }
    void GetHandTargets(ChrEventHandTargets* out, const ChrEventContext&) override { *out = hands; }
    bool IsApproachReady(ChrEventApproach*, const ChrEventContext&) override { return approachAgain; }
    bool IsCancellable() override { return cancellable; }
    void Reset() override {
        calls.push_back("Reset");
        ChrEventSubActionCtrl::Reset();
    }
    void EnterPhase2(const ChrEventContext&) override { calls.push_back("EnterPhase2"); }
    zk_int32 UpdatePhase2(const ChrEventContext&) override { return nextPhase[0]; }
    void ExitPhase2(const ChrEventContext&) override { calls.push_back("ExitPhase2"); }
    void EnterPhase3(const ChrEventContext&) override { calls.push_back("EnterPhase3"); }
    zk_int32 UpdatePhase3(const ChrEventContext&) override { return nextPhase[1]; }
    void ExitPhase3(const ChrEventContext&) override { calls.push_back("ExitPhase3"); }
    void EnterPhase4(const ChrEventContext&) override { calls.push_back("EnterPhase4"); }
    zk_int32 UpdatePhase4(const ChrEventContext&) override { return nextPhase[2]; }
    void ExitPhase4(const ChrEventContext&) override { calls.push_back("ExitPhase4"); }
    void EnterPhase5(const ChrEventContext&) override { calls.push_back("EnterPhase5"); }
    zk_int32 UpdatePhase5(const ChrEventContext&) override { return nextPhase[3]; }
    void ExitPhase5(const ChrEventContext&) override { calls.push_back("ExitPhase5"); }
    void SetReleased(bool on) { m_released = on ? 1 : 0; }
    void SetCancel(bool on) { m_cancel = on ? 1 : 0; }

    zk_int32 slot;
    zk_int32 acceptAnswer = 0;
    zk_float32 playRate = 1.0f;
    zk_int32 motionVariant = 0;
    ChrEventApproach approach;
    ChrEventHandTargets hands;
    bool approachAgain = false;
    bool cancellable = true;
    // The next phase UpdatePhaseN answers, index N - 2.
    zk_int32 nextPhase[4] = {2, 3, 4, 5};
    std::vector<const char*> calls;
    ChrEventContext lastContext;
};

}  // namespace ChrMapActionTestSupport
