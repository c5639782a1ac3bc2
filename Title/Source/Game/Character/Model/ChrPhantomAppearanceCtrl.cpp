/*
 * Decides each frame which appearance preset a character shows and pushes the result to its model,
 * its assembly and both hands. Update gathers the candidate ids, Apply turns the chosen one into a
 * fade between the previous and current id, and StepHandBlend then lays the guard category blend
 * over each hand. The order matters: the hands' shown ids are read before Apply writes them, and
 * the hand blends run last so that they win over Apply. The fade timer, the two ids and the forced
 * flag carry the state from frame to frame.
 */
#include "Title/Source/Game/Character/Model/ChrPhantomAppearanceCtrl.h"

#include <cmath>
#include <limits>

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterParamAccess.h"
#include "Title/Source/Game/Character/Core/ChrRequestRecord.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Graphics/AppModel/AppearancePresets.h"

namespace ChrPhantomAppearanceCtrlDetail {

// Hand blend progress no larger than this counts as zero in StepHandBlend.
constexpr zk_float32 kZero = 1.1920929e-7f;

zk_float32 Clamp01(zk_float32 x) {
    return x < 0.0f ? 0.0f : x > 1.0f ? 1.0f : x;
}

// Appearance ids reach the model as bytes.
zk_uint8 IdByte(zk_int32 id) {
    // Keeps the low eight bits: 203 passes unchanged, while 256 would arrive as 0.
    return static_cast<zk_uint8>(id);
}

ChrAsmModel* AssemblyModel(CharacterCtrl* character) {
    ChrAsmCtrl* assembly = character ? character->GetAppearance() : nullptr;
    // Null if any link of the chain is absent, so callers need to test only this one pointer.
    return assembly ? assembly->GetModel() : nullptr;
}

// The guard category the character's special effects give the side (0: none).
zk_int32 GuardCategory(CharacterCtrl* character, zk_int32 side) {
    const ChrSpEffectCtrl* effects = character->GetSpEffectCtrl();
    return effects ? effects->GetGuardCategory(side) : 0;
}

}  // namespace ChrPhantomAppearanceCtrlDetail

zk_uint8 ChrPhantomAppearanceCtrl::ToPresetKind(zk_uint8 kind) {
    return kind >= 1 && kind <= 4 ? static_cast<zk_uint8>(kind + 1) : 255;
}

zk_int32 ChrPhantomAppearanceCtrl::GetDefaultId() const {
    const ChrAttributeRecord* attributes = m_character ? m_character->GetAttributeRecord() : nullptr;
    if (!attributes) return 0;
    return attributes->vowValueWord > 0 ? attributes->vowValueWord : attributes->vowValueFallbackWord;
}

void ChrPhantomAppearanceCtrl::Update(zk_float32 frameTime) {
    using namespace ChrPhantomAppearanceCtrlDetail;
    if (!m_character) return;
    const zk_int32 defaultId = GetDefaultId();
    if (const ChrRequestRecord* request = m_character->GetRequestRecord(0)) {
        // Written only while the flag is set and kept afterwards, so an event id goes on
        // outranking the default id until a flagged request brings another; a flagged 0 releases
        // it.
        if ((request->flags & ChrRequestRecord::kFlagAppearance) != 0) m_eventId = request->appearanceId;
    }
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    m_effectId = status ? status->appearanceEffectId : 0;

    bool force = false;
    // The flag outlives the effect that set it: once the effect is gone, ids are still applied as
    // forced, without distance variants, until the default id is the one shown.
    if (m_forced) {
        if (defaultId == m_currentId) {
            m_forced = false;
        } else {
            force = true;
        }
    }
    if (m_effectId > 0) {
        force = true;
        m_forced = true;
    }
    // Zero means no choice at each step, so the effect id outranks the event id, and the default
    // id is used when both are 0.
    const zk_int32 chosen = m_effectId != 0 ? m_effectId : m_eventId != 0 ? m_eventId : defaultId;
    // Counted down before Apply, which ends the fade when it finds the timer at or below zero; the
    // clamp at the end of Update comes only after that test.
    if (m_fading) m_fade -= frameTime;

    ChrAsmModel* model = AssemblyModel(m_character);
    // Read before Apply, which may write both hands itself. StepHandBlend compares these ids with
    // the one it set last to notice that something else changed the hand.
    const zk_int32 shownRight = model ? model->GetHandAppearance(kSideRight) : 0;
    const zk_int32 shownLeft = model ? model->GetHandAppearance(kSideLeft) : 0;
    Apply(chosen, force);
    StepHandBlend(m_right, kSideRight, frameTime, shownRight);
    StepHandBlend(m_left, kSideLeft, frameTime, shownLeft);
    if (m_fade < 0.0f) m_fade = 0.0f;
}

void ChrPhantomAppearanceCtrl::Apply(zk_int32 requested, bool force) {
    using namespace ChrPhantomAppearanceCtrlDetail;
    if (!m_character) return;
    bool changed = false;
    const zk_int32 id = force ? requested : SelectVariant(requested, m_character->GetMode(), &changed);
    // A fade starts for a forced id or a distance variant. Another plain id sets no timer: it
    // takes over at once, or joins a fade that is already running.
    if (id != m_currentId && (force || changed)) {
        m_fade = kFadeTime;
        m_fading = true;
    }
    const bool idChanged = id != m_currentId;
    if (idChanged) {
        m_previousId = m_currentId;
        m_currentId = id;
    }
    ChrAsmCtrl* assembly = m_character->GetAppearance();
    ChrAsmModel* assemblyModel = assembly ? assembly->GetModel() : nullptr;
    // With no fade and no new id there is work only if the equipment changed, since the new parts
    // still need the current appearance.
    if (!m_fading && !idChanged && !(assemblyModel && assembly->HasEquipmentChanged())) return;

    if (m_fading && m_fade <= 0.0f) m_fading = false;
    // The fade runs from 1 to 0 and is stretched to 1.2 to -0.2, so both ends overshoot. With 2 s
    // left m is 1.2 and the attribute blend is 1; with 1 s left m is 0.5 and the blend 0; at the
    // very end m nears -0.2 and the blend returns to 1. At rest l is 1, which also gives a blend
    // of 1.
    const zk_float32 l = m_fading ? Clamp01(m_fade * 0.5f) : 1.0f;
    zk_float32 m = l * 1.4f - 0.2f;
    const zk_float32 over = m > 1.0f ? (m - 1.0f) * 5.0f : 0.0f;
    const zk_float32 under = m < 0.0f ? -m * 5.0f : 0.0f;
    if (ChrAttributeRecord* attributes = m_character->GetAttributeRecord())
        attributes->appearanceBlend = Clamp01(over + under);
    // Clamped only after the overshoot has been used; the id blends below need a weight from 0 to
    // 1.
    m = Clamp01(m);

    CharacterModelCtrl* modelCtrl = m_character->GetCharacterModelCtrl();
    if (modelCtrl) modelCtrl->SetAppearanceIds(IdByte(m_currentId), IdByte(m_previousId), m_currentId == 0 ? 255 : 0);
    if (assembly && assemblyModel) {
        if (m_fading) {
            // The weight falls from 1 to 0 during the fade, with the previous id passed first and
            // the current id second.
            assembly->BlendAppearance(m_previousId, m_currentId, m);
            assemblyModel->BlendHandAppearance(kSideLeft, m_previousId, m_currentId, m);
            assemblyModel->BlendHandAppearance(kSideRight, m_previousId, m_currentId, m);
        } else {
            assembly->SetAppearance(m_currentId);
            // Passing the same id twice makes the weight irrelevant and leaves the hand on the
            // current appearance.
            assemblyModel->BlendHandAppearance(kSideLeft, m_currentId, m_currentId, m);
            assemblyModel->BlendHandAppearance(kSideRight, m_currentId, m_currentId, m);
        }
    }
    const AppearancePreset* preset = AppearancePresets::Find(m_currentId);
    // White with alpha 1 and kind 255 is what goes out when the id has no preset or its kind is 0,
    // which clears the tint of an earlier preset.
    Vector4 colour = {1.0f, 1.0f, 1.0f, 1.0f};
    zk_uint8 kind = 255;
    const bool enabled = preset && preset->kind != 0;
    if (enabled) {
        colour.w = preset->alpha;
        kind = ToPresetKind(preset->kind);
    }
    if (modelCtrl) {
        modelCtrl->SetColourMultiplier(colour);
        modelCtrl->SetPresetKind(kind, enabled);
    }
    if (assemblyModel) assemblyModel->SetColourMultiplier(colour);
}

zk_int32 ChrPhantomAppearanceCtrl::SelectVariant(zk_int32 id, zk_int32 mode, bool* changed) const {
    if (changed) *changed = false;
    if (id == 0) return 0;
    const NetReference* reference = NetGetReference();
    if (!reference || !m_character) return id;
    // Infinity stays in place when the mode is not special and has a mode row: no distance is
    // measured then, both comparisons below fail and the id is kept.
    zk_float32 distance = std::numeric_limits<zk_float32>::infinity();
    if (m_character->IsModeSpecial() || !GetChrStandInTables().FindModeRow(mode)) {
        if (!reference->MeasureToCharacter(m_character, &distance)) return id;
    }
    const void* row = FindChrNetworkPhantomParam(mode);
    const zk_float32 nearDistance = row ? ReadRow(row, ChrNetworkPhantomParamRow::kNearDistance) : kDefaultNearDistance;
    const zk_float32 farDistance = row ? ReadRow(row, ChrNetworkPhantomParamRow::kFarDistance) : kDefaultFarDistance;
    zk_int32 variant = 0;
    // Only these four ids have distance variants; others return as they came, with changed left
    // false.
    switch (id) {
        case 1:
            variant = 1;
            break;
        case 2:
            variant = 2;
            break;
        case 6:
            variant = 3;
            break;
        case 7:
            variant = 4;
            break;
        default:
            return id;
    }
    // With the default distances, id 6 (variant 3) becomes 203 at distance 5, 103 at 15, and stays
    // 6 at 25. A distance exactly on a limit falls into the farther band.
    zk_int32 result = id;
    if (distance < nearDistance) {
        result = 200 + variant;
    } else if (distance < farDistance) {
        result = 100 + variant;
    }
    if (changed) *changed = result != id;
    return result;
}

void ChrPhantomAppearanceCtrl::StepHandBlend(HandBlend& blend, zk_int32 side, zk_float32 frameTime,
                                             zk_int32 shownId) {
    using namespace ChrPhantomAppearanceCtrlDetail;
    ChrAsmModel* model = AssemblyModel(m_character);
    // A model can only be found through a non-null character, so the model test must come first
    // for the character to be dereferenced here.
    if (!model || !m_character->GetSpEffectCtrl()) return;
    const zk_int32 category = GuardCategory(m_character, side);
    const bool active = category != 0;
    const zk_float32 delay = active ? blend.delay : 0.0f;
    const zk_float32 ramp = active ? blend.inTime : blend.outTime;
    // Progress is a fraction of this total, delay included. With the default times a blend in
    // lasts 0.75 + 1.0 = 1.75 s; blending out has no delay and takes outTime from full progress.
    const zk_float32 total = delay + ramp;
    if (active) {
        zk_float32 t = blend.progress * total + frameTime;
        if (t > total) t = total;
        // A total of zero would divide by zero, so the blend jumps straight to its end instead.
        blend.progress = total > 0.0f ? t / total : 1.0f;
        blend.category = category;
    } else {
        zk_float32 t = blend.progress * total - frameTime;
        if (t < 0.0f) t = 0.0f;
        blend.progress = total > 0.0f ? t / total : 0.0f;
        // The category is kept while blending out, because the hand still shows it, and dropped
        // once progress reaches 0.
        if (blend.progress == 0.0f) blend.category = 0;
    }
    // Time past the delay, negative while waiting. After 1.25 s of a default blend in, a is 0.5
    // and c is 0.5; before 0.75 s c stays 0.
    const zk_float32 a = blend.progress * total - delay;
    zk_float32 c = 0.0f;
    if (a >= 0.0f) {
        c = ramp <= 0.0f ? 1.0f : a / ramp;
        if (c < 0.0f) c = 0.0f;
    }
    bool reset = true;
    if (std::fabs(blend.progress) > kZero) {
        blend.dirty = true;
        // If the hand no longer shows the id set last, the blend starts over from the current
        // appearance rather than continuing on a changed model.
        reset = shownId != blend.lastId;
    }
    // A hand with no progress and nothing to undo is left alone. The flag makes the restore below
    // run once after a blend ends.
    if (!blend.dirty) return;
    if (reset) {
        blend.progress = 0.0f;
        model->BlendHandAppearance(side, m_currentId, m_currentId, 1.0f);
        blend.lastId = m_currentId;
        blend.dirty = false;
    } else {
        // The weight belongs to the current appearance, so it shrinks as the category's share c
        // grows.
        model->BlendHandAppearance(side, m_currentId, blend.category, 1.0f - c);
        blend.lastId = blend.category;
    }
}
