/*
 * Keeps a character's poise gauge between empty and a ceiling that follows the parameter row,
 * equipment and status bonus. The gauge lives in the character's gauge record, so this class holds
 * just the character pointer and what the last Update saw: ceiling, freeze and alternate word.
 * Update first refreshes the ceiling, then regenerates, then handles a toggle of the alternate
 * word, and stores the freeze and alternate states last because the earlier steps compare against
 * them. Without a bound character the methods do nothing or answer 0, null or false.
 */
#include "Title/Source/Game/Character/Status/ChrPoiseCtrl.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Status/ChrGaugeRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/SpEffectView.h"

namespace ChrPoiseCtrlDetail {
zk_float32 RowFloat(const CharacterCtrl* character, ParamRowField<zk_float32> field) {
    const void* row = character->GetMainRow();
    return row ? ReadRow(row, field) : 0.0f;
}
}  // namespace ChrPoiseCtrlDetail

ChrPoiseCtrl::~ChrPoiseCtrl() {
    m_character = nullptr;
}

bool ChrPoiseCtrl::Bind(CharacterCtrl* character) {
    if (!character) return false;
    m_character = character;
    return true;
}

ChrGaugeMeter* ChrPoiseCtrl::Meter() const {
    return m_character ? &m_character->GetGaugeRecord()->poise : nullptr;
}

bool ChrPoiseCtrl::IsFrozen() const {
    const ChrStatusRecord* status = m_character ? m_character->GetStatusRecord() : nullptr;
    return status && status->poiseFreeze != 0;
}

bool ChrPoiseCtrl::IsAlternate() const {
    const ChrStatusRecord* status = m_character ? m_character->GetStatusRecord() : nullptr;
    return status && status->poiseAlternateWord != 0;
}

zk_float32 ChrPoiseCtrl::ComputeMaximum() const {
    if (!m_character) return 0.0f;
    const ChrGameParamCalculator* calculator = m_character->GetGameParamCalculator();
    // The three parts are added in double and narrowed once at the end. A missing row or
    // calculator counts as 0 rather than voiding the sum.
    const zk_float64 sum = static_cast<zk_float64>(ChrPoiseCtrlDetail::RowFloat(m_character, ChrParamRow::kBasePoise)) +
                           (calculator ? calculator->GetEquipmentPoise() : 0.0f) +
                           SpEffectView::Of(m_character).GetByte3();
    return static_cast<zk_float32>(sum);
}

void ChrPoiseCtrl::Update(zk_float32 frameTime) {
    ChrGaugeMeter* poise = Meter();
    if (!poise) return;
    const zk_float32 maximum = ComputeMaximum();
    // Writing the value back through Set clamps it to the new ceiling. With 80 poise, a ceiling
    // falling from 100 to 60 leaves 60, while one rising to 120 leaves 80: a higher ceiling grants
    // no poise by itself.
    if (maximum != m_lastMaximum) {
        poise->maximum = maximum;
        poise->Set(poise->value);
    }
    m_lastMaximum = maximum;
    // Must run before m_wasFrozen is overwritten below, since the end of a freeze is seen as
    // "frozen last time, not frozen now".
    Regenerate(frameTime);
    const bool alternate = IsAlternate();
    // Refills on a change in either direction, even during a freeze, and overrides whatever
    // regeneration has just written.
    if (alternate != m_wasAlternate) poise->Set(m_lastMaximum);
    m_wasFrozen = IsFrozen();
    m_wasAlternate = alternate;
}

void ChrPoiseCtrl::Regenerate(zk_float32 frameTime) {
    ChrGaugeMeter* poise = Meter();
    if (!poise || IsFrozen()) return;
    // A gauge at 0 when the freeze ends jumps to the ceiling in one step; one left at 5 carries on
    // from 5 at the normal rate.
    if (m_wasFrozen && poise->value <= 0.0f) {
        ResetToMax();
        return;
    }
    const zk_float32 rate = ChrPoiseCtrlDetail::RowFloat(
        m_character, IsAlternate() ? ChrParamRow::kPoiseRegenRateAlt : ChrParamRow::kPoiseRegenRate);
    poise->Set(poise->value + rate * frameTime);
}

void ChrPoiseCtrl::ResetToMax() {
    if (ChrGaugeMeter* poise = Meter()) poise->Set(poise->maximum);
}

void ChrPoiseCtrl::ApplyDamage(zk_float32 amount) {
    if (ChrGaugeMeter* poise = Meter()) poise->Set(poise->value - amount);
}

bool ChrPoiseCtrl::HasPoise() const {
    const ChrGaugeMeter* poise = Meter();
    return poise && poise->value > 0.0f;
}
