/*
 * Drives a one-shot envelope value that climbs to a peak along a sine curve and then drops back to
 * zero. Start picks the peak and the two phase lengths from the character's param rows, load
 * position and input strength. Update then moves the rising, falling and idle states on, using
 * Step to advance the progress that both phases share. Without a later Start, the ramp stays idle
 * once the fall ends.
 */
#include "Title/Source/Game/Character/Action/ChrActionRamp.h"

#include <cmath>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Action/ChrActionServices.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Damage/ChrDamageAmounts.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"

namespace ChrActionRampDetail {

constexpr zk_float32 kPi = 3.14159265358979323846f;

using ZKVectorHelpers::Lerp;

bool ManipulatorVectorIsZero(const CharacterCtrl* character) {
    const ChrManipulator* manipulator = GetCharacterManipulator(character);
    // No manipulator counts as no input; w is ignored.
    if (manipulator == nullptr) return true;
    const Vector4 v = manipulator->GetVector(0);
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

}  // namespace ChrActionRampDetail

void ChrActionRamp::Start(zk_int32 kind, zk_float32 input) {
    namespace D = ChrActionRampDetail;
    // Restarts even a running ramp from the rising phase. m_value keeps its old level until the
    // next Update.
    m_elapsed = 0.0f;
    m_progress = 0.0f;
    m_state = kStateRising;
    m_kind = kind;
    if (m_character == nullptr) return;
    // The rows are as long as their tables require (checked when the tables load); a missing row
    // reads 0.
    const ChrRowBytes common(m_character->GetCommonRow(),
                             GetChrParamRequiredRowSize(ChrParamSlot::ChrCommonParam));
    const ChrRowBytes move(m_character->GetMoveRow(), GetChrParamRequiredRowSize(ChrParamSlot::ChrMoveParam));
    ChrStatusRecord* status = m_character->GetStatusRecord();
    // This kind ignores input and load: its peak is a plain percentage, without the floor and cap
    // applied below.
    if (kind == kKindLightHit) {
        m_amplitude = common.F32(0x134) * 0.01f;
        m_riseTime = common.F32(0x138);
        m_fallTime = common.F32(0x13C);
        if (status != nullptr) {
            status->rampEndByte = 1;
            status->rampEndTime = m_riseTime + m_fallTime;
        }
        return;
    }
    if (kind < 0 || kind > 3) return;
    const ChrAttributeRecord* attributes = m_character->GetAttributeRecord();
    // The load position as a share of the way from the first threshold to the second.
    const zk_float32 p = InverseLerpClamped(common.F32(0xA4), common.F32(0xA8),
                                            attributes != nullptr ? attributes->loadPosition : 0.0f);
    const bool zeroInput = input <= 0.0f;
    m_riseTime = 0.1f;
    zk_float32 least = 0.0f;
    switch (kind) {
        case 0:
            m_fallTime = D::Lerp(move.F32(0x188), move.F32(0x18C), p);
            least = move.F32(0x168);
            break;
        case 1:
            m_fallTime = D::Lerp(move.F32(0x190), move.F32(0x194), p);
            least = move.F32(0x16C);
            break;
        case 2:
            // Here the manipulator's vector picks the fall time, while the input strength picks
            // the floor.
            m_fallTime = move.F32(D::ManipulatorVectorIsZero(m_character) ? 0x1A0 : 0x198);
            least = move.F32(zeroInput ? 0x174 : 0x170);
            break;
        default:
            m_fallTime = move.F32(zeroInput ? 0x1B0 : 0x1A8);
            least = move.F32(zeroInput ? 0x17C : 0x178);
            break;
    }
    const zk_float32 full = move.F32(0x164);
    // Testing zero input first means a row value of 0 for full never divides: any positive input
    // then gives 1.
    const zk_float32 a = zeroInput ? 0.0f : (input >= full ? 1.0f : input / full);
    zk_float32 amplitude = a * D::Lerp(move.F32(0x180), move.F32(0x184), p);
    const zk_float32 low = least * 0.01f;
    // Example: input 3 of full 10 gives 0.3; times 0.8 is 0.24, so a least of 30 lifts it to 0.3.
    // The negated test also replaces a NaN.
    if (!(amplitude >= low)) amplitude = low;
    if (amplitude > 1.0f) amplitude = 1.0f;
    m_amplitude = amplitude;
    if (status != nullptr) status->rampEndByte = 0;
}

bool ChrActionRamp::Step(zk_float32 time, zk_float32 dt) {
    m_elapsed += dt;
    // A phase of no length (or a row's garbage) ends at once instead of dividing by 0.
    if (!(time > 0.0f)) return true;
    m_rate = 1.0f / time;
    m_progress += m_rate * dt;
    return m_progress >= 1.0f;
}

void ChrActionRamp::Update(zk_float32 dt) {
    namespace D = ChrActionRampDetail;
    if (m_state == kStateRising) {
        const bool done = Step(m_riseTime, dt);
        // With an angle of 90, half progress gives sin 45°, about 0.71 of the peak.
        m_value = std::sin(m_progress * m_angle * D::kPi / 180.0f) * m_amplitude;
        if (done) {
            // Progress may overshoot 1, so the exact peak is set here. Leftover time is dropped,
            // and the fall starts from 0 on the next Update.
            m_value = m_amplitude;
            m_state = kStateFalling;
            m_elapsed = m_progress = 0.0f;
        }
    } else if (m_state == kStateFalling) {
        const bool done = Step(m_fallTime, dt);
        // Mirrors the rise: quick at first, about 0.29 of the peak left halfway at 90 degrees.
        m_value = (1.0f - std::sin(m_progress * m_angle * D::kPi / 180.0f)) * m_amplitude;
        if (done) {
            m_value = 0.0f;
            m_state = kStateIdle;
            m_elapsed = m_progress = 0.0f;
        }
    }
}
