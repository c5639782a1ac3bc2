/*
 * Splits a dodge or step into two moments. StartDodge and StartStep read the manipulator's request
 * bits, write the move's data to the status record and leave its cost in m_pendingCost. Update,
 * run with each frame's time, watches the two node-state slots and hands that cost to the stamina
 * control once the state is entered. Without a manipulator the request bits read as unset and the
 * direction as a zero vector.
 */
#include "Title/Source/Game/Character/Action/Locomotion/ChrDodgeCtrl.h"

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Core/Routine/CharacterUtility.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Action/ChrStaminaCtrl.h"

ChrDodgeCtrl::~ChrDodgeCtrl() {
    m_character = nullptr;
}

bool ChrDodgeCtrl::Initialize(CharacterCtrl* character) {
    if (character == nullptr) return false;
    m_character = character;
    return true;
}

void ChrDodgeCtrl::Finalize() {
    m_character = nullptr;
}

ChrManipulator* ChrDodgeCtrl::GetManipulator() const {
    const CharacterOperator* characterOperator =
        m_character != nullptr ? m_character->GetOperator() : nullptr;
    return characterOperator != nullptr ? characterOperator->GetManipulator() : nullptr;
}

bool ChrDodgeCtrl::TestRequestBit(zk_int32 bit) const {
    const ChrManipulator* manipulator = GetManipulator();
    return manipulator != nullptr && manipulator->TestBit1(bit);
}

void ChrDodgeCtrl::Update(zk_float32 frameTime) {
    if (m_character == nullptr) return;
    // The last state is saved before the new one is read. The hold time survives the release
    // update: after 0.2 held, the first update without input still reports 0.2 and the next one
    // sets 0, which leaves one update to read the length of the press.
    m_previouslyHeld = m_held;
    m_held = TestRequestBit(kBitDodgeInput) ? 1 : 0;
    if (m_held != 0)
        m_holdTime += frameTime;
    else if (m_previouslyHeld == 0)
        m_holdTime = 0.0f;
    ChargeOnEntry(kNodeSlotDodge, kChargeDodge);
    ChargeOnEntry(kNodeSlotStep, kChargeStep);
}

void ChrDodgeCtrl::ChargeOnEntry(zk_int32 slot, zk_int32 kind) {
    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    constexpr zk_uint8 kEntered = kNodeStateActive | kNodeStateFlag;
    // Both bits must be set together; the active bit alone charges nothing and leaves the cost
    // pending.
    if (motion == nullptr || (motion->GetNodeState(slot) & kEntered) != kEntered) return;
    const CharacterActionCtrl* action = m_character->GetActionCtrl();
    if (ChrStaminaCtrl* stamina = action != nullptr ? action->GetStaminaCtrl() : nullptr)
        stamina->Consume(m_pendingCost, kind);
    // Clearing the cost makes the charge happen once: while the state lasts, later updates consume
    // 0.
    m_pendingCost = 0.0f;
}

zk_int32 ChrDodgeCtrl::StartDodge() {
    if (m_character == nullptr) return 1;
    const bool free = TestRequestBit(kBitFreeDodge);
    // Stored before the rate is worked out, because the rate is computed from it. It replaces any
    // cost still pending.
    m_pendingCost = free ? 0.0f : GetDodgeStaminaCost(m_character);
    // Heavy is tested first, so heavy and medium together give 3.
    const zk_int32 kind = TestRequestBit(kBitDodgeHeavy) ? 3 : TestRequestBit(kBitDodgeMedium) ? 2 : 1;
    if (ChrStatusRecord* status = m_character->GetStatusRecord()) {
        const ChrManipulator* manipulator = GetManipulator();
        status->dodgeVector = manipulator != nullptr ? manipulator->GetVector(kVectorDodge) : Vector4{};
        status->dodgeKind = static_cast<zk_uint8>(kind);
        const ChrGameParamCalculator* calculator = m_character->GetGameParamCalculator();
        status->dodgeRate = free || calculator == nullptr ? 1.0f : calculator->GetDodgeRateA(m_pendingCost);
    }
    return kind;
}

zk_int32 ChrDodgeCtrl::StartStep() {
    if (m_character == nullptr) return 1;
    m_pendingCost = GetStepStaminaCost(m_character);
    const zk_int32 kind = TestRequestBit(kBitStepHeavy) ? 3 : TestRequestBit(kBitStepMedium) ? 2 : 1;
    if (ChrStatusRecord* status = m_character->GetStatusRecord()) {
        const ChrManipulator* manipulator = GetManipulator();
        status->dodgeVector = manipulator != nullptr ? manipulator->GetVector(kVectorDodge) : Vector4{};
        const ChrGameParamCalculator* calculator = m_character->GetGameParamCalculator();
        status->dodgeRate = calculator != nullptr ? calculator->GetDodgeRateB(m_pendingCost) : 1.0f;
        status->stepKind = static_cast<zk_uint8>(kind);
    }
    return kind;
}
