/*
 * Works out how wet a character looks and with which liquid, and hands the result to its models
 * and attribute record. While idle, Update lets the coating, the source mode and a pending request
 * compete through TakeStronger, then lets a forced liquid override the winner. The winner is shown
 * at once or reached through a timed fade. The shown amount is written back as a coating and
 * remembered, so each update builds on the one before. Sources are not examined during a fade, so
 * a request that arrives then stays pending until the phase is idle again.
 */
#include "Title/Source/Game/Character/Action/ChrWetCtrl.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectGroup.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/GameWorld.h"

#include <cmath>

namespace ChrWetCtrlDetail {

zk_float32 Clamp01(zk_float32 x) {
    return x < 0.0f ? 0.0f : x > 1.0f ? 1.0f : x;
}

// A value 0..1 as a byte, rounded; values outside are held at the ends.
zk_uint8 ToByte(zk_float32 x) {
    // 0.5 gives 127.5 + 0.5 = 128; without the added half the cast would cut it to 127.
    return static_cast<zk_uint8>(Clamp01(x) * 255.0f + 0.5f);
}

const void* WetRow(zk_int32 row) {
    GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game ? game->GetCharacterManager() : nullptr;
    // Rows outside the table, -1 included, give null, so callers may pass a request's row
    // unchecked.
    return characters && row >= 0 && row < ChrWetCtrl::kRowCount ? characters->GetChrWetParam(row) : nullptr;
}

zk_uint8 CurveOf(zk_int32 row) {
    const void* data = WetRow(row);
    // A missing row reads as type 0, which both curve functions treat as a straight line.
    return data ? ReadRow(data, ChrWetParamRow::kCurveType) : 0;
}

// The wetness row of the coating the special effects carry (-1: none of the three liquids).
zk_int32 CoatingRow(const ChrSpEffectCtrl& effects) {
    const zk_int32 category = effects.GetCoatingStateType();
    for (zk_int32 row = 0; row < ChrWetCtrl::kRowCount; ++row)
        if (ChrWetCtrl::GetCoatingCategory(ChrWetCtrl::kRowCoatingKinds[row]) == category) return row;
    return -1;
}

}  // namespace ChrWetCtrlDetail

bool ChrWetCtrl::Bind(CharacterCtrl* character) {
    m_character = character;
    return character != nullptr;
}

zk_float32 ChrWetCtrl::ApplyCurve(zk_uint8 type, zk_float32 x) {
    const zk_float32 v = ChrWetCtrlDetail::Clamp01(x);
    // For 0.5, type 1 gives 0.25 and type 2 gives 0.75; 0 and 1 map to themselves in every type.
    switch (type) {
        case 1:
            return v * v;
        case 2:
            return 1.0f - (1.0f - v) * (1.0f - v);
        default:
            return v;
    }
}

zk_float32 ChrWetCtrl::ApplyInverseCurve(zk_uint8 type, zk_float32 x) {
    const zk_float32 v = ChrWetCtrlDetail::Clamp01(x);
    // Undoes ApplyCurve for the same type: 0.25 under type 1 and 0.75 under type 2 both return to
    // 0.5. The input is clamped first, so neither root sees a negative number.
    switch (type) {
        case 1:
            return ChrWetCtrlDetail::Clamp01(std::sqrt(v));
        case 2:
            return ChrWetCtrlDetail::Clamp01(1.0f - std::sqrt(1.0f - v));
        default:
            return v;
    }
}

zk_float32 ChrWetCtrl::GetDepthRatio() const {
    if (!m_character) return 0.0f;
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    const ChrAttributeRecord* attributes = m_character->GetAttributeRecord();
    if (!status || status->waterByte == 0) return 0.0f;
    // Height of the water surface above the character's position. It is negative when the surface
    // lies below, and the ratio made from it is not clamped: 0.9 deep at a reference height of 1.8
    // gives 0.5, but 2.7 gives 1.5.
    const zk_float32 depth = status->waterSurfacePoint.y - m_character->GetWorldMatrix().row[3].y;
    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    const bool dip = motion && (motion->GetNodeState(kDipSlot) & kNodeStateActive) != 0;
    // An active dip state or a set wet flag counts as fully wet once its own threshold is reached,
    // whatever the reference height.
    if (dip && depth >= dipThreshold) return 1.0f;
    if (status->wetFlag != 0 && depth >= flagThreshold) return 1.0f;
    // A character without a reference height has no depth ratio to show.
    const zk_float32 height = attributes ? attributes->heightReference : 0.0f;
    return height > 0.0f ? depth / height : 0.0f;
}

void ChrWetCtrl::TakeStronger(Candidate& best, zk_int32 row, zk_float32 amount, bool curve) const {
    const void* data = ChrWetCtrlDetail::WetRow(row);
    if (!data) return;
    const zk_float32 value = curve ? ApplyCurve(ReadRow(data, ChrWetParamRow::kCurveType), amount) : amount;
    // Nothing wet is no state of its own.
    if (!(value > 0.0f)) return;
    // A tie keeps the earlier candidate, so the order of the calls in Update decides between equal
    // amounts.
    if (best.row >= 0 && !(value > best.amount)) return;
    best.row = row;
    best.amount = value;
    best.liquid = ReadRow(data, ChrWetParamRow::kLiquidId);
}

void ChrWetCtrl::Update(zk_float32 frameTime) {
    using namespace ChrWetCtrlDetail;
    if (!m_character) return;
    ChrSpEffectCtrl* effects = m_character->GetSpEffectCtrl();
    if (!effects || !GetGameWorld()) return;
    ChrStatusRecord* status = m_character->GetStatusRecord();

    bool requestArrived = false;
    zk_int32 state = -1;
    zk_float32 amount = 0.0f;
    zk_float32 factor = 1.0f;
    zk_uint8 liquid = 0;
    if (m_phase == kIdle) {
        Candidate best;
        const zk_int32 coatingRow = CoatingRow(*effects);
        // The coating is the one source stored before the curve, so it alone has the curve
        // applied; the others already give shown amounts.
        if (coatingRow >= 0) TakeStronger(best, coatingRow, effects->GetCoatingAmount(), true);
        bool forced = false;
        // Modes 1, 5 and 6 use the water depth for rows 0, 1 and 2. Modes 2 and 4 soak row 0
        // fully, and 4 also forces a transition. Other values add no source.
        switch (m_sourceMode) {
            case 1:
                TakeStronger(best, 0, GetDepthRatio(), false);
                break;
            case 2:
                TakeStronger(best, 0, 1.0f, false);
                break;
            case 4:
                TakeStronger(best, 0, 1.0f, false);
                forced = true;
                break;
            case 5:
                TakeStronger(best, 1, GetDepthRatio(), false);
                break;
            case 6:
                TakeStronger(best, 2, GetDepthRatio(), false);
                break;
            default:
                break;
        }
        bool fromRequest = false;
        if (status && status->wetRequestPending != 0) {
            requestArrived = true;
            const zk_int32 before = best.row;
            const zk_float32 beforeAmount = best.amount;
            TakeStronger(best, status->wetRequestRow, status->wetRequestAmount, false);
            // True only if the request changed the winner; a request weaker than the coating or
            // the mode leaves this false.
            fromRequest = best.row != before || best.amount != beforeAmount;
            // Cleared even when the request lost, so each request is weighed once.
            status->wetRequestPending = 0;
            status->wetRequestRow = 0;
            status->wetRequestAmount = 0.0f;
        }
        // Replaces the winner at full amount, however strong it was. A liquid that no row carries
        // leaves the winner alone.
        if (status && status->forcedLiquidId >= 0) {
            for (zk_int32 row = 0; row < kRowCount; ++row) {
                const void* data = WetRow(row);
                if (data && ReadRow(data, ChrWetParamRow::kLiquidId) == status->forcedLiquidId) {
                    best.row = row;
                    best.amount = 1.0f;
                    best.liquid = ReadRow(data, ChrWetParamRow::kLiquidId);
                    forced = true;
                    fromRequest = false;
                    break;
                }
            }
        }
        const bool found = best.row >= 0;
        // Going from dry to wet fades in unless a request won, which shows at once; between wet
        // states only a forced source fades. A forced source that persists starts a new cross-fade
        // whenever the last one ends, from its amount to the same amount, so the look holds
        // steady.
        if (found && (forced || (m_lastState < 0 && !fromRequest))) {
            m_fromAmount = m_lastAmount;
            m_fromLiquid = m_lastLiquid;
            m_fromState = m_lastState >= 0 ? static_cast<zk_uint8>(m_lastState) : kNone;
            m_toAmount = best.amount;
            m_toLiquid = best.liquid;
            m_toState = static_cast<zk_uint8>(best.row);
            m_clock = 0.0f;
            // One liquid can blend straight between two amounts. Different liquids cannot share a
            // blend, so the old one fades out before the new one appears.
            m_phase = m_toLiquid == m_fromLiquid ? kCrossFade : kFadeOut;
        } else {
            state = best.row;
            amount = best.amount;
            liquid = best.liquid;
        }
    }
    // Not an else branch: a transition begun above takes its first step in this same update.
    if (m_phase != kIdle) {
        m_clock += frameTime;
        const zk_float32 t = Clamp01(m_clock / kPhaseTime);
        const bool over = m_clock >= kPhaseTime;
        switch (m_phase) {
            case kFadeOut:
                amount = m_fromAmount * (1.0f - t);
                // The factor falls faster than the amount: halfway through, the amount is at 0.5
                // of its start and the factor at 0.25.
                factor = (1.0f - t) * (1.0f - t);
                // A fade that began dry has no old state, so this phase yields no result.
                state = m_fromState != kNone ? m_fromState : -1;
                liquid = m_fromLiquid;
                if (over) {
                    m_fromAmount = 0.0f;
                    // The fade-in needs its own full phase time, so the clock restarts, and its
                    // first step comes with the next update.
                    m_clock = 0.0f;
                    m_phase = kFadeIn;
                }
                break;
            case kFadeIn:
                // The amount is at its target from the start; only the factor climbs, reaching 0.5
                // halfway.
                amount = m_toAmount;
                factor = t;
                state = m_toState;
                liquid = m_toLiquid;
                if (over) m_phase = kIdle;
                break;
            default:
                // From 0.2 to 0.8, halfway gives 0.5. The factor stays 1 throughout.
                amount = m_fromAmount + (m_toAmount - m_fromAmount) * t;
                state = m_toState;
                liquid = m_toLiquid;
                if (over) m_phase = kIdle;
                break;
        }
    }

    const bool hasResult = state >= 0;
    // The coating is read back through the curve on a later idle update, so the inverse is stored.
    // With type 1 a shown 0.25 is stored as 0.5 and reads as 0.25 again; storing 0.25 would read
    // as 0.0625 and dry the character a little more each time.
    if (hasResult) ApplyCoatingByKind(kRowCoatingKinds[state], ApplyInverseCurve(CurveOf(state), amount));
    if (!hasResult) {
        amount = 0.0f;
        liquid = 0;
    }
    Push(hasResult, amount, factor, liquid);
    // Only the update that consumed a request can set this, and it tests the amount finally shown,
    // whichever source won. Exactly 0.5 is not enough.
    if (requestArrived && amount > 0.5f && status) {
        status->pendingTorchOffReason = 0;
        status->pendingTorchOff = 1;
    }
    // Kept after the push so that the next transition starts from what was last shown; a state of
    // -1 marks dry.
    m_lastAmount = amount;
    m_lastState = state;
    m_lastLiquid = liquid;
}

zk_int32 ChrWetCtrl::GetCoatingCategory(zk_int32 kind) {
    switch (kind) {
        case 0:
            return SpEffectAbnormal::GetAbnormalKind(SpEffectAbnormal::WaterWetIndex()).number;
        case 1:
            return SpEffectAbnormal::GetAbnormalKind(SpEffectAbnormal::OilWetIndex()).number;
        case 2:
            return SpEffectAbnormal::GetAbnormalKind(SpEffectAbnormal::PoisonWetIndex()).number;
        default:
            return SpEffectAbnormal::GetAbnormalKind(-1).number;
    }
}

void ChrWetCtrl::ApplyCoatingByKind(zk_int32 kind, zk_float32 amount) {
    // Kind 3 passes this range test but has no category of its own, so the comparison with the
    // invalid entry stops it below.
    if (kind < 0 || kind > 3 || !m_character) return;
    ChrSpEffectCtrl* effects = m_character->GetSpEffectCtrl();
    const zk_int32 category = GetCoatingCategory(kind);
    // The invalid entry's category names no coating.
    if (!effects || category == SpEffectAbnormal::GetAbnormalKind(-1).number) return;
    effects->ApplyCoating(static_cast<zk_int8>(category), kCoatingEffects[kind], amount);
}

void ChrWetCtrl::Push(bool hasResult, zk_float32 amount, zk_float32 factor, zk_uint8 liquid) {
    using ChrWetCtrlDetail::ToByte;
    ChrAttributeRecord* attributes = m_character->GetAttributeRecord();
    const zk_float32 blend = attributes ? attributes->appearanceBlend : 1.0f;
    // A blend of 0.8 with a factor of 0.25 gives 0.2. With no result the factor is ignored, so a
    // dry character keeps its plain blend. Update has already checked the character pointer, which
    // this method uses untested.
    const zk_float32 base = hasResult ? blend * factor : blend;
    if (CharacterModelCtrl* model = m_character->GetCharacterModelCtrl())
        model->SetWetness(ToByte(amount), ToByte(amount), ToByte(base), liquid);
    if (ChrAsmCtrl* assembly = m_character->GetAppearance()) {
        if (ChrAsmModel* assemblyModel = assembly->GetModel())
            assemblyModel->SetWetness(amount, amount, base, liquid);
    }
    if (attributes) {
        attributes->wetnessValues[0] = amount;
        attributes->wetnessValues[1] = amount;
        attributes->wetnessBase = base;
        attributes->wetnessLiquid = liquid;
    }
}
