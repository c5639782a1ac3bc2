/*
 * Spreads a short shift over several frames by issuing forced-position requests. StartMove stores
 * the offset and raises a flag; the next Update turns that flag into an active move and advances
 * it until progress reaches 1.
 */
#include "Title/Source/Game/Character/Physics/ChrOffsetMove.h"

#include <algorithm>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Action/ChrActionUtilityServices.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

void ChrOffsetMove::Initialise(CharacterCtrl* character) {
    m_character = character;
    m_duration = 1.0f / kRate;
}

void ChrOffsetMove::StartMove(const Vector4& direction, zk_float32 factor) {
    // Written as a negated comparison so that a NaN factor is refused too.
    if (!(factor > 0.0f) || !m_character) return;
    ChrActionUtilityServices* services = GetChrActionUtilityServices();
    const zk_float32 distance = services ? services->GetMoveDistance(m_character) : 0.0f;
    if (!(distance > 0.0f)) return;
    m_start = 1;
    m_offset.x = distance * factor * direction.x;
    m_offset.z = distance * factor * direction.z;
}

void ChrOffsetMove::Update(zk_float32 dt) {
    if (m_start) {
        m_progress = 0.0f;
        m_start = 0;
        m_active = 1;
    }
    if (!m_active) return;
    // A negative frame time would walk the move back past its start.
    const zk_float32 step = std::min(kRate * std::max(dt, 0.0f), 1.0f - m_progress);
    ChrStatusRecord* status = m_character ? m_character->GetStatusRecord() : nullptr;
    if (status && step > 0.0f) {
        // Steps are fractions of the whole offset: frames of 0.04 s give 0.4, 0.4 and a cut 0.2.
        // The base is the character's current place, so other movement is kept.
        const Vector4& position = m_character->GetWorldMatrix().row[3];
        status->RequestForcedPosition({position.x + step * m_offset.x, position.y + step * m_offset.y,
                                       position.z + step * m_offset.z, 1.0f},
                                      0);
    }
    m_progress += step;
    if (m_progress >= 1.0f) {
        m_progress = 1.0f;
        m_active = 0;
    }
}
