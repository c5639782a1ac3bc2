/*
 * Wears down, regenerates and refills a character's break gauge under a ceiling that follows its
 * status and equipment. The value lives in the character's gauge record and is reached through
 * Meter, which is null while no character is bound. Hits lower it at once through ApplyDamage, but
 * a break marked with SetBroken waits for the next Update, which refills first, then moves the
 * ceiling, then regenerates.
 */
#include "Title/Source/Game/Character/Status/ChrBreakGaugeCtrl.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Status/ChrGaugeRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

namespace ChrBreakGaugeCtrlDetail {
// Without a main row this yields zero, so the base and the regeneration rate are 0 and the
// immunity byte reads as unset.
template <class T>
T RowValue(const CharacterCtrl* character, ParamRowField<T> field) {
    const void* row = character->GetMainRow();
    return row ? ReadRow(row, field) : T{};
}
}  // namespace ChrBreakGaugeCtrlDetail

bool ChrBreakGaugeCtrl::Bind(CharacterCtrl* character) {
    if (!character) return false;
    m_character = character;
    // Neither the alternate base nor the equipment's poise counts yet; the first Update finds the
    // difference from m_lastMaximum and moves the ceiling.
    m_lastMaximum = ChrBreakGaugeCtrlDetail::RowValue(character, ChrParamRow::kBaseBreakGauge);
    ChrGaugeMeter* gauge = Meter();
    gauge->maximum = m_lastMaximum;
    gauge->Set(gauge->value);
    return true;
}

ChrGaugeMeter* ChrBreakGaugeCtrl::Meter() const {
    return m_character ? &m_character->GetGaugeRecord()->breakGauge : nullptr;
}

bool ChrBreakGaugeCtrl::IsAlternate() const {
    const ChrStatusRecord* status = m_character ? m_character->GetStatusRecord() : nullptr;
    return status && status->breakGaugeAlternateWord != 0;
}

zk_float32 ChrBreakGaugeCtrl::ComputeMaximum() const {
    using ChrBreakGaugeCtrlDetail::RowValue;
    if (!m_character) return 0.0f;
    const ChrGameParamCalculator* calculator = m_character->GetGameParamCalculator();
    const zk_float32 base = RowValue(m_character, IsAlternate() ? ChrParamRow::kBaseBreakGaugeAlt
                                                                : ChrParamRow::kBaseBreakGauge);
    return static_cast<zk_float32>(static_cast<zk_float64>(base) +
                                   (calculator ? calculator->GetEquipmentPoise() : 0.0f));
}

void ChrBreakGaugeCtrl::Update(zk_float32 frameTime) {
    ChrGaugeMeter* gauge = Meter();
    if (!gauge) return;
    // Runs before the ceiling is recomputed, so the refill uses the previous maximum: a value of
    // -10 under a maximum of 50 becomes 40.
    if (m_broken) {
        // A hit that drove the gauge below 0 carries its overflow into the refill.
        gauge->Set(gauge->value < 0.0f ? gauge->value + gauge->maximum : gauge->maximum);
        m_broken = false;
    }
    const bool alternate = IsAlternate();
    const zk_float32 maximum = ComputeMaximum();
    // The second Set clamps to the new ceiling: if it falls from 60 to 40, a value of 50 drops to
    // 40, while a rise leaves the value to regeneration.
    if (maximum != m_lastMaximum) {
        gauge->maximum = maximum;
        gauge->Set(gauge->value);
    }
    m_lastMaximum = maximum;
    const zk_float32 rate = ChrBreakGaugeCtrlDetail::RowValue(
        m_character, alternate ? ChrParamRow::kBreakGaugeRegenRateAlt : ChrParamRow::kBreakGaugeRegenRate);
    gauge->Set(gauge->value + rate * frameTime);
    // Placed after regeneration and the update of m_lastMaximum, so a toggle in either direction
    // ends the frame at the new ceiling.
    if (alternate != m_wasAlternate) gauge->Set(m_lastMaximum);
    m_wasAlternate = alternate;
}

void ChrBreakGaugeCtrl::ApplyDamage(zk_float32 amount) {
    if (ChrGaugeMeter* gauge = Meter()) gauge->Set(gauge->value - amount);
}

bool ChrBreakGaugeCtrl::IsBroken() const {
    const ChrGaugeMeter* gauge = Meter();
    if (!gauge || ChrBreakGaugeCtrlDetail::RowValue(m_character, ChrParamRow::kBreakGaugeImmune) != 0)
        return false;
    return gauge->value <= 0.0f;
}

zk_float32 ChrBreakGaugeCtrl::GetValue() const {
    const ChrGaugeMeter* gauge = Meter();
    return gauge ? gauge->value : 0.0f;
}
