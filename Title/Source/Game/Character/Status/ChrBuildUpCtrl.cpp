/*
 * Turns the build-up amounts of hits into gauge values, and a gauge that would fill into a special
 * effect, or death for the fatal kind. Accumulate is the entry for hits: it either adds through
 * AddBuildUp, which restarts the kind's delay, or lowers the gauge and calls Fire. Update works
 * against it each frame, first running the delay down and then draining at the speed GetDecayTime
 * gives. The gauges and resistances belong to the character's records; only the delays are kept
 * here.
 */
#include "Title/Source/Game/Character/Status/ChrBuildUpCtrl.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/Character/Status/ChrGaugeRecord.h"
#include "Title/Source/Game/Character/Status/ChrHpCtrl.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"

namespace ChrBuildUpCtrlDetail {
// Kind 5 drains with kind 0's pair.
constexpr ChrBuildUpCtrl::KindInfo kKinds[ChrBuildUpCtrl::kKindCount] = {
    {900100, 18, 0x2B4, 0x2B8}, {900200, 0, 0x2C4, 0x2C8}, {900300, 0, 0x2D4, 0x2D8},
    {900400, 0, 0x2CC, 0x2D0},  {900500, 0, 0x2BC, 0x2C0}, {900600, 24, 0x2B4, 0x2B8},
    {901100, 0, 0x2DC, 0x2E0}};
constexpr zk_int32 kKindTwoSecondEffect = 900301;
// A delay counts as run out at or below the float epsilon.
constexpr zk_float32 kDelayEpsilon = 1.1920929e-7f;
constexpr zk_float32 kMaxResistanceFactor = 9999.0f;
constexpr zk_uint8 kSourceKindBuildUp = 4;
constexpr zk_int32 kFatalDamageInfoKind = 3;
constexpr zk_int32 kFatalDamageInfoValue = 110;
constexpr zk_uint32 kControlFlagNoFatalEffect = 8;
}  // namespace ChrBuildUpCtrlDetail

ChrBuildUpTarget::~ChrBuildUpTarget() = default;

const ChrBuildUpCtrl::KindInfo& ChrBuildUpCtrl::GetKindInfo(zk_int32 kind) {
    return ChrBuildUpCtrlDetail::kKinds[IsKind(kind) ? kind : 0];
}

zk_int32 ChrBuildUpCtrl::GetEffectId(zk_int32 kind) const {
    // The character's type is looked up for kind 2 alone; the other kinds take their effect
    // straight from the table.
    if (kind == 2 && ChrType::GetTraits(ChrType::FromCharacter(m_character)).column3 == 0)
        return ChrBuildUpCtrlDetail::kKindTwoSecondEffect;
    return GetKindInfo(kind).effectId;
}

zk_int32 ChrBuildUpCtrl::GetProtectionCategory(zk_int32 kind) {
    // One protection category per kind, numbered as the kinds are.
    return IsKind(kind) ? kind : -1;
}

ChrGaugeMeter* ChrBuildUpCtrl::GetGauge(zk_int32 kind) const {
    return m_character && IsKind(kind) ? &m_character->GetGaugeRecord()->buildUps[kind] : nullptr;
}

zk_float32 ChrBuildUpCtrl::GetResistance(zk_int32 kind) const {
    const ChrStatusRecord* status = m_character ? m_character->GetStatusRecord() : nullptr;
    // The 0 given without a status record means not immune, and it leads GetDecayTime to its
    // largest factor, so the gauge drains very slowly.
    return status && IsKind(kind) ? status->buildUpResistances[kind] : 0.0f;
}

void ChrBuildUpCtrl::AddBuildUp(zk_int32 kind, zk_float32 amount) {
    ChrGaugeMeter* gauge = GetGauge(kind);
    // Written as a negated comparison so that a NaN amount is refused along with 0 and negative
    // ones. A refused amount leaves the delay as it was.
    if (!gauge || !(amount > 0.0f) || GetResistance(kind) >= kImmuneResistance) return;
    m_delays[kind] = kDelay;
    const zk_float32 sum = gauge->value + amount;
    gauge->Set(sum > gauge->maximum ? gauge->maximum : sum);
}

// Serves both the drain of Update and the fall after a full gauge; it leaves the delay alone.
void ChrBuildUpCtrl::ReduceBuildUp(zk_int32 kind, zk_float32 amount) {
    ChrGaugeMeter* gauge = GetGauge(kind);
    if (!gauge) return;
    const zk_float32 lowered = gauge->value - amount;
    gauge->Set(lowered < gauge->minimum ? gauge->minimum : lowered);
}

zk_float32 ChrBuildUpCtrl::GetDecayTime(zk_int32 kind, zk_float32 resistance) const {
    using namespace ChrBuildUpCtrlDetail;
    const ChrGaugeMeter* gauge = GetGauge(kind);
    const void* common = m_character ? m_character->GetCommonRow() : nullptr;
    // Update takes a time of 0 as an order to empty the gauge, so a missing common row clears
    // build-up instead of keeping it.
    if (!gauge || !common) return 0.0f;
    const KindInfo& info = GetKindInfo(kind);
    const zk_float32 low = ReadRow(common, ParamRowField<zk_float32>{info.decayLow});
    const zk_float32 high = ReadRow(common, ParamRowField<zk_float32>{info.decayHigh});
    // Interpolates by how full the gauge is: with a pair of 20 and 60, a value of 50 gives 40. A
    // resistance of 2 then halves that to 20, so more resistance means a faster drain.
    const zk_float32 time =
        static_cast<zk_float32>(low + (high - low) * (static_cast<zk_float64>(gauge->value) * 0.01));
    // A resistance of 0 divides to infinity, which the clamp turns into its largest factor.
    zk_float32 factor = 1.0f / resistance;
    // Catches a negative factor and NaN alike; the resulting time of 0 makes Update empty the
    // gauge.
    if (!(factor >= 0.0f)) factor = 0.0f;
    // The cap also keeps a decay time of 0 at 0, since 0 times infinity would be NaN and miss the
    // special cases in Update.
    if (factor > kMaxResistanceFactor) factor = kMaxResistanceFactor;
    return time * factor;
}

void ChrBuildUpCtrl::Accumulate(zk_int32 kind, zk_float32 amount) {
    ChrGaugeMeter* gauge = GetGauge(kind);
    // A hit without build-up of the kind changes nothing whatever the gauge holds.
    if (!gauge || !(amount > 0.0f)) return;
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status && status->buildUpBlockWord != 0) return;
    const ChrSpEffectCtrl* effects = m_character->GetSpEffectCtrl();
    if (effects && effects->HasCoating(GetProtectionCategory(kind))) return;
    // The amount that would fill the gauge is not added first: at 80 a hit of 30 reaches 110, so
    // the 80 is lowered by 100 and clamped to the gauge's minimum. The 10 points of excess are not
    // carried over.
    if (gauge->value + amount < kFull) {
        AddBuildUp(kind, amount);
        return;
    }
    // Lowered before Fire, so the gauge falls even when Fire returns early without an effect.
    ReduceBuildUp(kind, kFull);
    Fire(kind);
}

void ChrBuildUpCtrl::Fire(zk_int32 kind) {
    using namespace ChrBuildUpCtrlDetail;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    // With this control flag set, the fatal kind only raises the blocked status flag: no effect,
    // no death and no save request follow.
    if (kind == kKindFatal && status && (status->controlFlags & kControlFlagNoFatalEffect) != 0) {
        status->SetStatusFlag(ChrStatusFlag::BuildUpBlocked, true);
        return;
    }
    if (ChrSpEffectCtrl* effects = m_character->GetSpEffectCtrl())
        effects->AddSpEffect(
            SpEffectRequest::Make(GetEffectId(kind), GetKindInfo(kind).stateType, kSourceKindBuildUp));
    if (kind == kKindFatal) {
        // Kill is skipped for a character already at 0 hit points, but the damage info is still
        // written.
        if (ChrHpCtrl* hp = m_character->GetHpCtrl(); hp->GetHp() > 0) hp->Kill();
        if (status) status->SetDamageInfo(kFatalDamageInfoKind, kFatalDamageInfoValue);
    }
    // Any kind that fires for the local player requests a save, and the request comes after the
    // effect and the possible death.
    if (ChrType::GetRole(ChrType::FromCharacter(m_character)) == kChrTypeRoleLocalPlayer) {
        GameWorld* game = GetGameWorld();
        if (SaveLoadSystem* saves = game ? game->GetSaveLoadSystem() : nullptr)
            saves->RequestSave(SaveRequestCode::BuildUpFired);
    }
}

void ChrBuildUpCtrl::Update(zk_float32 frameTime) {
    using namespace ChrBuildUpCtrlDetail;
    if (!m_character) return;
    for (zk_int32 kind = 0; kind < kKindCount; ++kind) {
        const zk_float32 resistance = GetResistance(kind);
        // An immune kind skips its delay and drains at once. For the others the frame that ends
        // the delay does not drain yet: with frames of 0.2 the delay goes 0.5, 0.3, 0.1, -0.1, and
        // draining starts on the fourth frame.
        if (resistance < kImmuneResistance && m_delays[kind] > kDelayEpsilon) {
            m_delays[kind] -= frameTime;
            continue;
        }
        const zk_float32 time = GetDecayTime(kind, resistance);
        zk_float32 drain;
        // Without this case a time of -1 would give a negative drain and fill the gauge.
        if (time == kFrozenDecay) {
            drain = 0.0f;
        } else if (time == 0.0f) {
            drain = kFull;
        } else {
            // A time of 20 and a frame of 0.05 drain 0.25 points. The time is worked out anew each
            // frame, so the speed shifts as the gauge falls if the decay pair differs.
            drain = kFull / time * frameTime;
        }
        ReduceBuildUp(kind, drain);
    }
}
