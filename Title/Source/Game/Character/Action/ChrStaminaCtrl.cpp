/*
 * Takes charges from the stamina meter and refills it frame by frame, with three countdown timers
 * between the two. Consume lowers the meter and starts timers; Update runs them down and then
 * regenerates unless the recovery-block counter is held. The status record's counters are shared
 * with other holders, so this class adds at most one count per timer and uses the running timer as
 * the mark that the count is its own. Initialize must supply an owner first, since charges and
 * updates do nothing without one.
 */
#include "Title/Source/Game/Character/Action/ChrStaminaCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"

namespace ChrStaminaCtrlDetail {

constexpr zk_int32 kRegenLoadId = 29;
// Rows are read through untyped pointers, so the build stops here if a table could accept rows too
// short for this field.
static_assert(ChrParamRow::kEmptyStaminaLower.End() <= GetChrParamRequiredRowSize(ChrParamSlot::ChrParam) &&
                  ChrParamRow::kEmptyStaminaLower.End() <=
                      GetChrParamRequiredRowSize(ChrParamSlot::EnemyParam),
              "the character tables keep rows that hold the stamina fields");
static_assert(ChrCommonParamRow::kStaminaExhaustionTime.End() <=
                      GetChrParamRequiredRowSize(ChrParamSlot::ChrCommonParam) &&
                  ChrCommonParamRow::kStaminaExhaustionTime.End() <=
                      GetChrParamRequiredRowSize(ChrParamSlot::EnemyCommonParam),
              "the common tables keep rows that hold the stamina times");

// A missing row reads 0.
zk_float32 RowOrZero(const void* row, ParamRowField<zk_float32> field) {
    return row != nullptr ? ReadRow(row, field) : 0.0f;
}

zk_float32 Clamp(zk_float32 value, zk_float32 low, zk_float32 high) {
    // The upper bound is applied last, so high wins if low lies above it.
    return std::min(std::max(value, low), high);
}

void Raise(ChrStatusRecord* status, zk_int32 counter) {
    if (status != nullptr) ++status->requestCounters[counter];
}

void Lower(ChrStatusRecord* status, zk_int32 counter) {
    // Stops at 0, so a release with no count left cannot drive the counter negative.
    if (status != nullptr && status->requestCounters[counter] > 0) --status->requestCounters[counter];
}

}  // namespace ChrStaminaCtrlDetail

zk_float32 ChrStaminaCtrl::s_pauseTime = 0.1f;

ChrStaminaCtrl::~ChrStaminaCtrl() {
    Finalize();
}

bool ChrStaminaCtrl::Initialize(CharacterCtrl* owner) {
    if (owner == nullptr) return false;
    m_owner = owner;
    return true;
}

void ChrStaminaCtrl::Finalize() {
    namespace D = ChrStaminaCtrlDetail;
    // A timer above 0 means one count is still held, so it is given back before the timers are
    // cleared; otherwise the counter would stay raised and keep blocking. The owner must still
    // exist here, because its status record is reached through it.
    if (m_owner != nullptr) {
        ChrStatusRecord* status = m_owner->GetStatusRecord();
        if (m_pauseTimer > 0.0f) D::Lower(status, ChrStatusRecord::kCounterRecoveryBlock);
        if (m_penaltyTimer > 0.0f) D::Lower(status, ChrStatusRecord::kCounterStaminaPenalty);
    }
    m_pauseTimer = 0.0f;
    m_penaltyTimer = 0.0f;
    m_exhaustionTimer = 0.0f;
    m_owner = nullptr;
}

void ChrStaminaCtrl::Consume(zk_float32 amount, zk_int32 kind) {
    namespace D = ChrStaminaCtrlDetail;
    if (m_owner == nullptr) return;
    // Only characters whose type has 0 in column 1 pay, except for kind 5.
    if (kind != kKindEveryone && ChrType::GetRole(ChrType::FromCharacter(m_owner)) != 0) return;
    const ChrAttributeRecord* attributes = m_owner->GetAttributeRecord();
    const zk_float32 cost =
        kind == kKindScaled && attributes != nullptr ? amount * attributes->staminaCostScale : amount;
    // The size is tested without its sign, so a negative amount passes: -5 adds 5 to the stamina,
    // up to the maximum, and still starts the pause.
    if (std::fabs(cost) <= kNegligibleCost) return;
    ChrGaugeMeter& stamina = m_owner->GetGaugeRecord()->stamina;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    const zk_float32 rest = stamina.value - cost;
    if (rest > 0.0f) {
        stamina.value = D::Clamp(rest, stamina.minimum, stamina.maximum);
    } else {
        // Used up: what remains is held to the character row's band for an emptying charge.
        const void* main = m_owner->GetMainRow();
        // With 10 left, a cost of 30 and a band of -15 to 0, the rest of -20 is held to -15, and
        // then the meter's own minimum has the last word. A missing row makes the band 0 to 0.
        const zk_float32 lower = D::RowOrZero(main, ChrParamRow::kEmptyStaminaLower);
        const zk_float32 upper = D::RowOrZero(main, ChrParamRow::kEmptyStaminaUpper);
        zk_float32 held = rest;
        if (held < lower)
            held = lower;
        else if (held > upper)
            held = upper;
        stamina.value = D::Clamp(held, stamina.minimum, stamina.maximum);
        const void* common = m_owner->GetCommonRow();
        m_exhaustionTimer = D::RowOrZero(common, ChrCommonParamRow::kStaminaExhaustionTime);
        const zk_float32 penalty = D::RowOrZero(common, ChrCommonParamRow::kStaminaPenaltyTime);
        if (penalty > 0.0f) {
            // A penalty already running is restarted without a second count, because its end gives
            // back only one.
            if (m_penaltyTimer == 0.0f) D::Raise(status, ChrStatusRecord::kCounterStaminaPenalty);
            m_penaltyTimer = penalty;
        }
    }
    // Tested before the timer is overwritten: a charge during a pause restarts the pause but must
    // not raise the counter again, since Update lowers it once.
    if (m_pauseTimer <= 0.0f && s_pauseTime > 0.0f) D::Raise(status, ChrStatusRecord::kCounterRecoveryBlock);
    m_pauseTimer = s_pauseTime;
}

void ChrStaminaCtrl::Update(zk_float32 frameTime) {
    namespace D = ChrStaminaCtrlDetail;
    if (m_owner == nullptr) return;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    // With a 0.1 s pause and frames of 0.04 s the timer reads 0.06, then 0.02, and ends on the
    // third update. Timers step before the block test, so regeneration can resume in the same
    // update that gives the count back.
    if (m_pauseTimer != 0.0f) {
        m_pauseTimer -= frameTime;
        if (m_pauseTimer <= 0.0f) {
            m_pauseTimer = 0.0f;
            D::Lower(status, ChrStatusRecord::kCounterRecoveryBlock);
        }
    }
    if (m_exhaustionTimer != 0.0f) m_exhaustionTimer = std::max(m_exhaustionTimer - frameTime, 0.0f);
    if (m_penaltyTimer != 0.0f) {
        m_penaltyTimer -= frameTime;
        if (m_penaltyTimer <= 0.0f) {
            m_penaltyTimer = 0.0f;
            D::Lower(status, ChrStatusRecord::kCounterStaminaPenalty);
        }
    }
    // Anything that holds counter 34 blocks regeneration.
    if (status != nullptr && status->requestCounters[ChrStatusRecord::kCounterRecoveryBlock] != 0) return;
    ChrGaugeMeter& stamina = m_owner->GetGaugeRecord()->stamina;
    const void* main = m_owner->GetMainRow();
    // At a rate of 0.5, a recovery of 40 per second and a frame of 0.05 s, this adds 1.
    stamina.value = D::Clamp(
        stamina.value + GetRegenRate() * D::RowOrZero(main, ChrParamRow::kRecoveryPerSecond) * frameTime,
        stamina.minimum, stamina.maximum);
    // Added whole on each update that gets here, without the frame time or the regeneration rate.
    // The block test above skips it too.
    if (ChrType::GetTraits(ChrType::FromCharacter(m_owner)).column3 == 0 && status != nullptr &&
        status->requestCounters[ChrStatusRecord::kCounterFlatRecovery] != 0)
        stamina.value = D::Clamp(stamina.value + D::RowOrZero(main, ChrParamRow::kFlatRecovery),
                                 stamina.minimum, stamina.maximum);
}

bool ChrStaminaCtrl::IsEmpty() const {
    return m_owner == nullptr || m_owner->GetGaugeRecord()->stamina.value <= 0.0f;
}

zk_float32 ChrStaminaCtrl::GetUsable() const {
    // Can be 0 while IsEmpty is false: stamina may already have regenerated while the exhaustion
    // timer still runs.
    if (m_owner == nullptr || m_exhaustionTimer > 0.0f) return 0.0f;
    return m_owner->GetGaugeRecord()->stamina.value;
}

zk_float32 ChrStaminaCtrl::GetRegenRate() const {
    if (m_owner == nullptr) return 0.0f;
    const ChrGameParamCalculator* calculator = m_owner->GetGameParamCalculator();
    // A missing calculator counts as no reduction and missing effects as a factor of 1. A
    // reduction of 0.2, effects of 1.5 and an override of 2 give 0.8 x 1.5 x 2 = 2.4; the product
    // is not clamped.
    zk_float32 rate =
        1.0f -
        (calculator != nullptr ? calculator->GetLoadReduction(ChrStaminaCtrlDetail::kRegenLoadId) : 0.0f);
    const ChrSpEffectCtrl* effects = m_owner->GetSpEffectCtrl();
    rate *= effects != nullptr ? effects->GetEngineRate(ChrSpEffectCtrl::kRateStatus) : 1.0f;
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    if (status != nullptr && status->recoveryOverrideWord != 0) rate *= status->recoveryOverride;
    return rate;
}
