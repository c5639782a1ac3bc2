/*
 * Changes a character's hit points inside its gauge record, holding only the character and the
 * last scaling mode itself. Healing, damage and rescaling work out a new value and write it
 * through SetHp, whose clamp to the record's minimum and base maximum is the last word. Initialize
 * has to succeed first, since without a character the readers give 0 and the writers do nothing.
 * Running out of hit points does not post a death by itself: CheckDeath has to be called
 * afterwards.
 */
#include "Title/Source/Game/Character/Status/ChrHpCtrl.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrGaugeRecord.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

namespace ChrHpCtrlDetail {

// The death request's kind when the hit points run out.
constexpr zk_int32 kZeroHpRequest = 10;

// Takes 64 bits so that a sum can be compared before it is narrowed; the cast is reached only for
// a value between the minimum and the cap.
zk_int32 ClampTo(zk_int64 value, zk_int32 minimum, zk_int32 cap) {
    if (value < minimum) return minimum;
    return value < cap ? static_cast<zk_int32>(value) : cap;
}

// trunc(value * ratio) in double precision, saturated to the 32-bit range.
zk_int32 Scaled(zk_int32 value, zk_float32 ratio) {
    const double product = static_cast<double>(value) * static_cast<double>(ratio);
    // Only NaN differs from itself. It and the out-of-range products are caught here because
    // casting them to an integer is undefined.
    if (!(product == product)) return 0;
    if (product >= 2147483647.0) return 2147483647;
    if (product <= -2147483648.0) return -2147483647 - 1;
    // Truncation goes towards zero, so scaling there and back can lose a point: 101 at 0.5 gives
    // 50, and 50 at 2.0 gives 100.
    return static_cast<zk_int32>(product);
}

}  // namespace ChrHpCtrlDetail

bool ChrHpCtrl::Initialize(CharacterCtrl* character) {
    if (character == nullptr) return false;
    m_character = character;
    // The first SetScaleMode divides by this mode's factor, so it must match the scale the hit
    // points already have.
    m_scaleMode = character->GetVitalsLevel();
    return true;
}

zk_int32 ChrHpCtrl::GetHp() const { return m_character != nullptr ? m_character->GetGaugeRecord()->hitPoints : 0; }

zk_int32 ChrHpCtrl::GetHpCap() const {
    return m_character != nullptr ? m_character->GetGaugeRecord()->baseMaxHitPoints : 0;
}

zk_int32 ChrHpCtrl::GetHpMax() const { return m_character != nullptr ? m_character->GetVitalLimit() : 0; }

zk_float32 ChrHpCtrl::GetHpPercent() const {
    const zk_int32 maximum = GetHpMax();
    if (maximum <= 0) return 0.0f;
    return static_cast<zk_float32>(static_cast<double>(GetHp()) / static_cast<double>(maximum) * 100.0);
}

void ChrHpCtrl::SetHp(zk_int32 value) {
    if (m_character == nullptr) return;
    ChrGaugeRecord* gauge = m_character->GetGaugeRecord();
    gauge->hitPoints = ChrHpCtrlDetail::ClampTo(value, gauge->minHitPoints, gauge->baseMaxHitPoints);
}

void ChrHpCtrl::RestoreHp() { SetHp(GetHpMax()); }

void ChrHpCtrl::Heal(zk_int32 amount) {
    if (m_character == nullptr) return;
    ChrGaugeRecord* gauge = m_character->GetGaugeRecord();
    const zk_int32 maximum = GetHpMax();
    // Also protects hit points already above the effective maximum: without this return the last
    // line would cut them down to it.
    if (gauge->hitPoints >= maximum) return;
    // In 64 bits: a large amount must not wrap the cap below the hit points.
    const zk_int64 cap = gauge->baseMaxHitPoints;
    // With 80 hit points, a cap of 100 and an amount of 50, 80 is not below 50, so the cap is
    // taken.
    const zk_int64 raised =
        gauge->hitPoints < cap - amount ? static_cast<zk_int64>(gauge->hitPoints) + amount : cap;
    SetHp(ChrHpCtrlDetail::ClampTo(raised, gauge->minHitPoints, gauge->baseMaxHitPoints));
    // Second limit, the effective maximum: if that is 90, the 100 just written becomes 90.
    SetHp(gauge->hitPoints < maximum ? gauge->hitPoints : maximum);
}

zk_int32 ChrHpCtrl::ApplyDamage(zk_int32 amount) {
    if (m_character == nullptr || IsOperatorOwnMode(m_character)) return kNoDamage;
    ChrGaugeRecord* gauge = m_character->GetGaugeRecord();
    // Tested before the subtraction, so kReachedZero is answered only by the hit that crosses
    // zero.
    if (gauge->hitPoints <= 0) return kAlreadyZero;
    // In 64 bits: the minimum plus a large amount must not wrap past the hit points.
    const zk_int64 lowered = static_cast<zk_int64>(gauge->minHitPoints) + amount < gauge->hitPoints
                                 ? static_cast<zk_int64>(gauge->hitPoints) - amount
                                 : gauge->minHitPoints;
    SetHp(ChrHpCtrlDetail::ClampTo(lowered, gauge->minHitPoints, gauge->baseMaxHitPoints));
    // Must come before the result is read: a protected character is put back to 1 and the hit
    // answers kDamageTaken, not kReachedZero.
    if (m_character->IsDeathProtected() && gauge->hitPoints <= 0) SetHp(1);
    return gauge->hitPoints <= 0 ? kReachedZero : kDamageTaken;
}

// Goes through ApplyDamage, so its exceptions hold here too: a death-protected character is left
// with 1.
void ChrHpCtrl::Kill() {
    const zk_int32 hp = GetHp();
    ApplyDamage(hp < 0 ? 0 : hp);
}

void ChrHpCtrl::SetScaleMode(zk_uint8 mode) {
    using ChrHpCtrlDetail::Scaled;
    if (m_character == nullptr || mode == m_scaleMode) return;
    const zk_float32 before = GetChrScaleFactor(m_character, m_scaleMode);
    // A factor of 0 cannot be divided by; the ratio 1 then keeps the amounts, and the new mode is
    // still recorded.
    const zk_float32 ratio = before == 0.0f ? 1.0f : GetChrScaleFactor(m_character, mode) / before;
    const zk_int32 maximum = Scaled(GetHpMax(), ratio);
    m_character->SetVitalLimit(maximum < 1 ? 1 : maximum);
    // The cap scales from itself, as the other gauges' caps do: taking it from the current hit
    // points would keep an injured character from ever healing past them.
    ChrGaugeRecord* gauge = m_character->GetGaugeRecord();
    // The cap has to grow before the hit points do, because SetHp clamps to it: at ratio 2, 100 of
    // 100 would otherwise stay 100.
    gauge->baseMaxHitPoints = Scaled(gauge->baseMaxHitPoints, ratio);
    SetHp(Scaled(gauge->hitPoints, ratio));
    // The four gauges behind the hit points: (value, min, cap) each.
    for (zk_int32* slot : m_character->GetGaugeSlots()->slots) {
        // The cap is scaled first and the minimum kept: (40, 0, 100) at ratio 1.5 becomes (60, 0,
        // 150).
        ClampedInt gaugeValue{slot[0], slot[1], Scaled(slot[2], ratio)};
        gaugeValue.Set(Scaled(slot[0], ratio));
        slot[0] = gaugeValue.value;
        slot[2] = gaugeValue.max;
    }
    m_scaleMode = mode;
}

void ChrHpCtrl::UpdateLastStandFlag() {
    ChrStatusRecord* status = m_character != nullptr ? m_character->GetStatusRecord() : nullptr;
    if (status == nullptr) return;
    // Written on every call, true or false, so the flag drops again at the first call after a heal
    // or the end of the protection.
    status->SetStatusFlag(ChrStatusFlag::FakeDead, m_character->IsDeathProtected() && GetHp() == 1);
}

void ChrHpCtrl::CheckDeath() {
    ChrStatusRecord* status = m_character != nullptr ? m_character->GetStatusRecord() : nullptr;
    if (status == nullptr || GetHp() > 0) return;
    // Keeps repeated calls from posting a second request for the same death.
    if (status->GetStatusFlag(ChrStatusFlag::Dying) || status->deathRequestPending != 0) return;
    const ChrAttributeRecord* state = m_character->GetAttributeRecord();
    // Nothing is recorded while the request is held, so a later call posts it once the bit is
    // clear, if the hit points are still out.
    if (state != nullptr && (state->flagWord & ChrAttributeRecord::kDeathRequestHeldBit) != 0) return;
    status->SetDeathRequest(GameEntityHandle(), 0, 0.0f, ChrHpCtrlDetail::kZeroHpRequest, 0);
}
