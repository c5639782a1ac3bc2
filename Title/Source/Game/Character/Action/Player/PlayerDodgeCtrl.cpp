/*
 * Turns the request bits into a roll or step of kind 1 to 3 and writes the kind, direction and
 * rate into the status record. The cost is only stored in m_pendingCost here, and the rate is
 * computed from it, so the cost must be set first. The override mode may change the kind, or scale
 * the direction that goes with it.
 */
#include "Title/Source/Game/Character/Action/Player/PlayerDodgeCtrl.h"

#include "Title/Source/Game/Character/Core/Routine/CharacterUtility.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

PlayerDodgeCtrl::~PlayerDodgeCtrl() {
    m_player = nullptr;
}

bool PlayerDodgeCtrl::Initialize(CharacterCtrl* character) {
    // The cast comes first, so a character that is not a player fails before the current binding
    // or the base is touched.
    PlayerCtrl* player = PlayerCtrl::CastFrom(character);
    if (player == nullptr) return false;
    m_player = player;
    return ChrDodgeCtrl::Initialize(character);
}

void PlayerDodgeCtrl::Finalize() {
    m_player = nullptr;
    ChrDodgeCtrl::Finalize();
}

zk_int32 PlayerDodgeCtrl::ApplyOverride(zk_int32 kind, zk_uint8 mode) {
    // Heavier turns 1 into 2 and 2 into 3, and 3 stays the top. Mode 1 passes through unchanged
    // because it acts on the direction only.
    if (mode == kOverrideHeavier) return kind < 3 ? kind + 1 : kind;
    if (mode == kOverrideHeaviest) return 3;
    return kind;
}

Vector4 PlayerDodgeCtrl::OverriddenDirection(zk_int32 kind, zk_int32 scaleKind1, zk_int32 scaleKind2) const {
    const ChrManipulator* manipulator = GetManipulator();
    Vector4 direction = manipulator != nullptr ? manipulator->GetVector(kVectorDodge) : Vector4{};
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    // Kind 3 has no percentage of its own, so it keeps the manipulator's vector even in scale
    // mode.
    if (status->dodgeOverrideMode != kOverrideScale || kind == 3) return direction;
    // The scales are percentages: a stored 150 lengthens the vector by 1.5.
    const zk_float32 scale = status->dodgeScales[kind == 1 ? scaleKind1 : scaleKind2] * 0.01f;
    return Vector4{direction.x * scale, direction.y * scale, direction.z * scale, 1.0f};
}

zk_int32 PlayerDodgeCtrl::StartDodge() {
    if (m_character == nullptr || m_character->GetStatusRecord() == nullptr) return 1;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    const bool free = TestRequestBit(kBitFreeDodge);
    m_pendingCost = free ? 0.0f : GetDodgeStaminaCost(m_character);
    // The heavy bit is tested first and wins when both are set; with neither set the kind is 1.
    const zk_int32 bitKind = TestRequestBit(kBitDodgeHeavy) ? 3 : TestRequestBit(kBitDodgeMedium) ? 2 : 1;
    const zk_int32 kind = ApplyOverride(bitKind, status->dodgeOverrideMode);
    status->dodgeKind = static_cast<zk_uint8>(kind);
    status->dodgeVector =
        OverriddenDirection(kind, ChrStatusRecord::kDodgeScaleRoll1, ChrStatusRecord::kDodgeScaleRoll2);
    const ChrGameParamCalculator* calculator = m_character->GetGameParamCalculator();
    status->dodgeRate = free || calculator == nullptr ? 1.0f : calculator->GetDodgeRateA(m_pendingCost);
    return kind;
}

zk_int32 PlayerDodgeCtrl::StartStep() {
    if (m_character == nullptr || m_character->GetStatusRecord() == nullptr) return 1;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    // No request bit waives this cost, unlike the roll's.
    m_pendingCost = GetStepStaminaCost(m_character);
    const zk_int32 bitKind = TestRequestBit(kBitStepHeavy) ? 3 : TestRequestBit(kBitStepMedium) ? 2 : 1;
    const zk_int32 kind = ApplyOverride(bitKind, status->dodgeOverrideMode);
    status->stepKind = static_cast<zk_uint8>(kind);
    status->dodgeVector =
        OverriddenDirection(kind, ChrStatusRecord::kDodgeScaleStep1, ChrStatusRecord::kDodgeScaleStep2);
    const ChrGameParamCalculator* calculator = m_character->GetGameParamCalculator();
    status->dodgeRate = calculator != nullptr ? calculator->GetDodgeRateB(m_pendingCost) : 1.0f;
    return kind;
}
