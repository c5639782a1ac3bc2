/*
 * Replaces the base's target pitch and roll with the status record's slope angles, which count
 * only while the tilt request is set.
 */
#include "Title/Source/Game/Character/Action/Player/PlayerMoveIkCtrl.h"

#include <algorithm>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

bool PlayerMoveIkCtrl::Bind(CharacterCtrl* character) {
    // The cast gives null for a non-player, yet the result is the base's alone; the angle queries
    // read m_character, not m_player.
    m_player = PlayerCtrl::CastFrom(character);
    return ChrMoveIkCtrl::Bind(character);
}

zk_float32 PlayerMoveIkCtrl::GetTargetPitch() const {
    const ChrStatusRecord* status = m_character != nullptr ? m_character->GetStatusRecord() : nullptr;
    if (status == nullptr || status->slopeTiltRequest == 0) return 0.0f;
    // A slope of 120 gives 90, and -100 gives -90.
    return std::clamp(status->slopePitchDegrees, -kTiltLimitDegrees, kTiltLimitDegrees);
}

zk_float32 PlayerMoveIkCtrl::GetTargetRoll() const {
    const ChrStatusRecord* status = m_character != nullptr ? m_character->GetStatusRecord() : nullptr;
    if (status == nullptr || status->slopeTiltRequest == 0) return 0.0f;
    return std::clamp(status->slopeRollDegrees, -kTiltLimitDegrees, kTiltLimitDegrees);
}
