/*
 * Carries out the events on a character's TimeAct tracks: an event step arrives in a controller's
 * OnEvent, which picks the work by the event's type, checks that the parameter block is long
 * enough, and writes to the character's records, counters or sub-controllers. Work that spans an
 * event is paired: a member latch lets the first step apply it, the step with info.left undoes it,
 * and for most such latches the destructor undoes it when the track goes away mid-event. Frame
 * flags have no such pairing and are raised again on each step. ChrCreateTimeActTrackCtrl maps a
 * track type to its controller, and the ghost handler lets through only a few of those types.
 */
#include "Title/Source/Game/Character/Model/Animation/ChrTimeActTrackCtrls.h"

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterParamAccess.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Character/Core/Routine/ChrEffectRoutines.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Damage/ChrDeadActionCtrl.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Model/Effect/CharacterSfxSlotCtrl.h"
#include "Title/Source/Game/Character/Model/Effect/ChrFullBodySfxCtrl.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Model/Animation/ChrTimeActServices.h"
#include "Title/Source/Game/Character/Model/Animation/ChrTimeActTrackParams.h"
#include "Title/Source/Game/Character/Model/EnemyPartsModelCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrGaugeRecord.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectSlotWatcher.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideCtrl.h"
#include "SfxFramework/Source/Slot/SfxSlotCtrl.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Title/Source/Game/World/Manager/RumbleManager.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"

namespace ChrTimeActTrackCtrlsDetail {

// The action flags the tracks raise for the frame.
constexpr zk_uint32 kFlagCollidA = 0x01;
constexpr zk_uint32 kFlagCollidB = 0x02;
// Shares its bit with the motion record's fixed-body flag, so readers of that record see the
// 290002 event under that name.
constexpr zk_uint32 kFlagSecondaryBody = ChrMotionStateRecord::kFrameFlagFixedBody;
// Tells the frame's readers that fadeTimes and fadeByte were filled by a 260004 event; the values
// and this flag are written in the same step.
constexpr zk_uint32 kFlagModelFade = 0x10;
constexpr zk_uint32 kFlagGimmickItem = 0x40;

// Bit 10 of the status control flags: noises are checked against the ground surface.
constexpr zk_uint32 kSurfaceCheckedControl = 1u << 10;
// The weapon rows and the common row hold at least these bytes (their tables check at load).
constexpr zk_uint32 kWeaponRowBytes = ChrMorphemeTimeActTrackParryCtrl::kWindowShareAt + 4;
// Ends just past the last AI sound level, so a row of this size can be read at any valid table
// index. The assertion below ties the size to what the common tables demand at load.
constexpr zk_uint32 kCommonRowBytes =
    ChrMorphemeTimeActTrackAiCtrl::kSoundLevelTableAt + ChrMorphemeTimeActTrackAiCtrl::kSoundLevelCount;
static_assert(kCommonRowBytes <= GetChrParamRequiredRowSize(ChrParamSlot::ChrCommonParam) &&
                  kCommonRowBytes <= GetChrParamRequiredRowSize(ChrParamSlot::EnemyCommonParam),
              "the common tables keep only rows that hold the AI sound levels");

// Indices handed to Raise and Lower. Where an event spans time, a bool in the controller remembers
// the raise, so that one raise gets exactly one lower.
constexpr zk_int32 kParryCounter = 32;
constexpr zk_int32 kGuardCounter = 18;
constexpr zk_int32 kGimmickCounter = 15;
constexpr zk_int32 kItemCounter = 27;
constexpr zk_int32 kPartsCounter = 91;
// The lock-on track is created for track type 2400, but the event it answers is 2600; the two
// numbers are not interchangeable.
constexpr zk_int32 kLockOnEvent = 2600;
constexpr zk_uint8 kRumbleMode = 2;
// The model event values 260003 may pick.
constexpr zk_int32 kModelEventValues[1] = {19};
// Both targets lie 0.2 outside the 0 to 1 range, so the blend passes the full value before the
// event ends: from 0.0 towards 1.2 it crosses 1.0 at about t = 0.83, and from 1.0 towards -0.2 it
// crosses 0.0 at the same t.
constexpr zk_float32 kFadeInTarget = 1.2f;
constexpr zk_float32 kFadeOutTarget = -0.2f;

// The first step of a latched event: the latch was clear.
bool Latch(bool* latch) {
    // Later steps of the same event stop here. The owner has to clear the latch when the event is
    // left, or the next event would start nothing.
    if (*latch) return false;
    *latch = true;
    return true;
}

}  // namespace ChrTimeActTrackCtrlsDetail

// ---- Shared helpers

ChrMotionStateRecord* ChrTimeActTrackCtrlBase::Motion() const {
    // Null without a character as well as without a record, so callers need only the one test.
    return m_character != nullptr ? m_character->GetMotionStateRecord() : nullptr;
}

ChrAttributeRecord* ChrTimeActTrackCtrlBase::Attribute() const {
    return m_character != nullptr ? m_character->GetAttributeRecord() : nullptr;
}

// Only adds bits and never clears them. The flags count for one frame, so the tracks call this on
// each step of an event instead of latching it.
void ChrTimeActTrackCtrlBase::RaiseActionFlags(zk_uint32 bits) const {
    if (ChrMotionStateRecord* motion = Motion()) motion->frameFlags |= bits;
}

void ChrTimeActTrackCtrlBase::SetStatusFlag(ChrStatusFlag flag, bool on) const {
    if (ChrStatusRecord* status = Status()) status->SetStatusFlag(flag, on);
}

// A true answer also proves that m_character is set; StartItemEffect relies on that when it uses
// the character without another test.
bool ChrTimeActTrackCtrlBase::HasBodyEffects() const {
    return m_character != nullptr && ChrType::GetTraits(m_character->GetChrType()).bodyEffects != 0;
}

// ---- Ai (300)

bool ChrMorphemeTimeActTrackAiCtrl::MayEmitAiSound(const CharacterCtrl* character, bool checkSurface) {
    // The surface matters only if the event asks for the check and the character's control flags
    // have bit 10 set; in the other cases the noise is allowed without looking at the ground.
    if (!checkSurface || character == nullptr) return true;
    const ChrStatusRecord* status = character->GetStatusRecord();
    if (status == nullptr || (status->controlFlags & ChrTimeActTrackCtrlsDetail::kSurfaceCheckedControl) == 0)
        return true;
    CharacterParamAccess access;
    access.Init(character);
    // Once the check applies, bit 0 of the material row's first byte decides. A missing row counts
    // as a silent surface.
    const ChrRowBytes material(access.GetMaterialRow(), 1);
    return material.IsPresent() && (material.U8(0) & 1u) != 0;
}

// Uses m_character without a test, so callers must have ruled out null, as OnEvent does. The noise
// is placed where the character stands at this step.
void ChrMorphemeTimeActTrackAiCtrl::Emit(zk_int32 level, zk_float32 radius) const {
    GameWorld* game = GetGameWorld();
    AiManager* ai = game != nullptr ? game->GetAiManager() : nullptr;
    if (ai == nullptr) return;
    Vector4 position;
    m_character->GetPosition(&position);
    ai->AddSound(m_character, position, level, radius);
}

void ChrMorphemeTimeActTrackAiCtrl::OnEvent(const MorphemeTimeActEventInfo& info) {
    using namespace ChrTimeActTrackCtrlsDetail;
    // Only the new-event step gets past this, so one event makes one noise however many steps it
    // lasts.
    if (!info.newEvent || m_character == nullptr) return;
    const ChrTimeActParams params(info);
    const ChrAttributeRecord* attribute = Attribute();
    if (info.type == 300) {
        // Event 300 carries a level index in byte 0 and the surface-check switch in byte 1; radius
        // and base level come from the attribute record.
        if (!params.Has(2) || attribute == nullptr) return;
        const ChrRowBytes common(m_character->GetCommonRow(), kCommonRowBytes);
        if (!common.IsPresent()) return;
        if (!MayEmitAiSound(m_character, params.U8(1) != 0)) return;
        // Read as signed, so a byte of 0xFF is -1 and selects no table entry.
        const zk_int32 index = params.I8(0);
        // The table byte is added to the base: base 3 with a table byte of 5 gives level 8. An
        // index outside the table leaves the base level as it is, and the noise is still emitted.
        zk_int32 level = attribute->aiSoundBaseLevel;
        if (index >= 0 && index < static_cast<zk_int32>(kSoundLevelCount))
            level += common.U8(kSoundLevelTableAt + static_cast<zk_uint32>(index));
        Emit(level, attribute->aiSoundRadius);
    } else if (info.type == 301) {
        // Event 301 brings its own level in byte 0 and its radius as a float at offset 4, hence
        // the 8 bytes. It needs neither the attribute record nor the common row.
        if (!params.Has(8)) return;
        if (!MayEmitAiSound(m_character, params.U8(1) != 0)) return;
        Emit(params.U8(0), params.F32(4));
    }
}

// ---- Parry (1220)

ChrMorphemeTimeActTrackParryCtrl::~ChrMorphemeTimeActTrackParryCtrl() {
    using namespace ChrTimeActTrackCtrlsDetail;
    // A track destroyed before its events were left still holds its raises; without these two
    // lines the counters would stay up.
    if (m_window) Lower(kParryCounter);
    if (m_guard) Lower(kGuardCounter);
}

// Decides whether the parry may start at this step: the window is the last part of the event,
// sized by the share in the weapon row of the hand in use. With an event from 10 to 18 and a share
// of 0.25 it opens once info.from reaches 16, as 6 / 8 = 0.75. A share of 1 opens it at the start,
// a share of 0 only at the end.
bool ChrMorphemeTimeActTrackParryCtrl::WindowOpen(const MorphemeTimeActEventInfo& info) const {
    // Characters without an equipment assembly have no weapon row to ask, so their window covers
    // the whole event.
    if (!ChrEquipAssembly::Has(m_character)) return true;
    const ChrStatusRecord* status = Status();
    const EquipData* equip = m_character->GetEquipData();
    if (status == nullptr || equip == nullptr) return false;
    const zk_int32 hand = status->handByte != 0 ? EquipData::kSelectorRight : EquipData::kSelectorLeft;
    const zk_float32 share =
        ChrRowBytes(equip->GetWeaponRow(hand), ChrTimeActTrackCtrlsDetail::kWeaponRowBytes).F32(kWindowShareAt);
    // Stays 0 up to the event's start. Testing the end first means the division is reached only
    // with start < from < end, so an event of zero length never divides by zero.
    zk_float32 progress = 0.0f;
    if (info.from >= info.end)
        progress = 1.0f;
    else if (info.from > info.start)
        progress = (info.from - info.start) / (info.end - info.start);
    return progress >= 1.0f - share;
}

void ChrMorphemeTimeActTrackParryCtrl::OnEvent(const MorphemeTimeActEventInfo& info) {
    using namespace ChrTimeActTrackCtrlsDetail;
    if (info.type == 1220) {
        // Asked again on each step until the window opens; from then on m_window keeps it open to
        // the event's end, even if the hand or the weapon changes meanwhile.
        if (!m_window && WindowOpen(info)) {
            m_window = true;
            Raise(kParryCounter);
        }
        // The event may be left without the window having opened, so the counter is lowered only
        // if this controller raised it.
        if (info.left && m_window) {
            m_window = false;
            Lower(kParryCounter);
        }
    } else if (info.type == 1230) {
        // Unlike the window above, the guard counter needs the new-event step. An event joined
        // later raises nothing, and the m_guard test below then keeps the counter from being
        // lowered.
        if (info.newEvent && Latch(&m_guard)) Raise(kGuardCounter);
        if (info.left && m_guard) {
            m_guard = false;
            Lower(kGuardCounter);
        }
    }
}

// ---- Gimmick (210000)

void ChrMorphemeTimeActTrackGimmickCtrl::OnEvent(const MorphemeTimeActEventInfo& info) {
    using namespace ChrTimeActTrackCtrlsDetail;
    ChrStatusRecord* status = Status();
    switch (info.type) {
        case 210000:
            // The counter and the signal belong to the start of the event; later steps must not
            // raise the counter again.
            if (!info.newEvent) return;
            Raise(kGimmickCounter);
            SetStatusFlag(ChrStatusFlag::EventSignal, true);
            return;
        case 210099:
            // The item is cleared once, at the start, while the flag after it is raised on each
            // step because it lasts for the frame only.
            if (info.newEvent && ChrEquipAssembly::Has(m_character)) ChrAsm::SetGimmickItem(m_character, 0);
            RaiseActionFlags(kFlagGimmickItem);
            return;
        case 210100:
            if (!info.newEvent || status == nullptr) return;
            status->gimmickBytes[0] = 1;
            status->gimmickBytes[1] = 1;
            return;
        case 210200:
            RaiseActionFlags(ChrMotionStateRecord::kFrameFlagGimmick);
            return;
        default:
            return;
    }
}

// ---- Item (220000)

ChrMorphemeTimeActTrackChrItemCtrl::~ChrMorphemeTimeActTrackChrItemCtrl() {
    // The first phase's effect must not outlive the track, and the counter may still be raised if
    // the event was cut.
    DeleteEffect();
    if (m_counter) Lower(ChrTimeActTrackCtrlsDetail::kItemCounter);
}

// Safe to repeat: the handle is set back to -1, and a negative handle returns at once. The handle
// is also forgotten when the character has no slot control.
void ChrMorphemeTimeActTrackChrItemCtrl::DeleteEffect() {
    if (m_effect < 0) return;
    if (SfxSlotCtrl* slots = m_character != nullptr ? m_character->GetSfxSlotCtrl() : nullptr)
        slots->DeleteSfxByHandleId(m_effect);
    m_effect = -1;
}

void ChrMorphemeTimeActTrackChrItemCtrl::StartItemEffect(const MorphemeTimeActEventInfo& info) {
    const ChrTimeActParams params(info);
    ChrStatusRecord* status = Status();
    // The block holds a dummy polygon id at 0, the phase byte at 4 and a second dummy polygon id
    // at 8, 12 bytes in all.
    if (!params.Has(12) || status == nullptr || !HasBodyEffects()) return;
    const zk_uint8 phase = params.U8(4);
    // The phase indexes itemEffectIds and is added to the slot number, so only 0, 1 and 2 may
    // pass.
    if (phase > 2) return;
    // Phase 0 has a latch of its own because its effect ends with its event. Phases 1 and 2 share
    // the other one, so while either is running the other starts nothing.
    bool* latch = phase == 0 ? &m_firstEffect : &m_laterEffect;
    if (!*latch) {
        *latch = true;
        // Zero or a negative id means the item has no effect for this phase. The latch is already
        // set by then, so the event does not look again on its later steps.
        const zk_int32 effectId = status->itemEffectIds[phase];
        SfxSlotCtrl* slots = m_character->GetSfxSlotCtrl();
        if (effectId > 0 && slots != nullptr) {
            const zk_int32 dummyB = params.I32(8);
            // The second dummy polygon is taken only when the selector is 1 and the id is
            // positive. With ids 5 and 7, selector 1 gives 7 and another selector gives 5; with
            // ids 5 and 0 the answer is 5 either way.
            const zk_int32 dummyPoly = status->itemEffectSelector == 1 && dummyB > 0 ? dummyB : params.I32(0);
            const zk_int32 slot = kFirstEffectSlot + phase;
            ChrTimeActServices* services = GetChrTimeActServices();
            // Each phase has a fixed slot, so whatever an earlier use left there is removed before
            // the new effect goes in.
            services->DeleteSlotSfx(slots, slot);
            const zk_int32 handle = services->CreateSlotSfx(slots, slot, effectId, dummyPoly, false, false);
            if (phase == 0) m_effect = handle;
        }
    }
    if (info.left) {
        // Only the first phase's effect belongs to the event; the others run on by themselves.
        if (phase == 0) DeleteEffect();
        *latch = false;
    }
}

void ChrMorphemeTimeActTrackChrItemCtrl::OnEvent(const MorphemeTimeActEventInfo& info) {
    using namespace ChrTimeActTrackCtrlsDetail;
    switch (info.type) {
        case 220000:
            if (!info.newEvent) return;
            if (ChrStatusRecord* status = Status()) status->itemUseRequest = 1;
            return;
        case 220100:
            // Needs no new-event step: the first step this controller sees raises the counter,
            // even if the event was already under way.
            if (Latch(&m_counter)) Raise(kItemCounter);
            if (info.left && m_counter) {
                m_counter = false;
                Lower(kItemCounter);
            }
            return;
        case 220200:
            StartItemEffect(info);
            return;
        default:
            return;
    }
}

// ---- ChrGenerate (230000)

ChrMorphemeTimeActTrackChrGenerateCtrl::~ChrMorphemeTimeActTrackChrGenerateCtrl() {
    // Cut before its end: the generation it announced did not finish.
    if (m_running) SetStatusFlag(ChrStatusFlag::GenerateCut, true);
}

void ChrMorphemeTimeActTrackChrGenerateCtrl::OnEvent(const MorphemeTimeActEventInfo& info) {
    using namespace ChrTimeActTrackCtrlsDetail;
    if (info.type == 230000) {
        const ChrTimeActParams params(info);
        ChrStatusRecord* status = Status();
        // Announced once per event; the flag tells that a generation is wanted and generateKind,
        // the event's only byte, which one.
        if (!info.newEvent || !params.Has(1) || status == nullptr) return;
        status->SetStatusFlag(ChrStatusFlag::Generate, true);
        status->generateKind = params.U8(0);
    } else if (info.type == 230001) {
        // Set again on each step and cleared on the last one, so it is still true in the
        // destructor only when the event was cut short.
        m_running = true;
        if (info.left) m_running = false;
    }
}

// ---- Dead (240000)

namespace ChrTimeActTrackCtrlsDetail {
ChrDeadActionCtrl* DeadCtrlOf(const CharacterCtrl* character) {
    CharacterActionCtrl* action = character != nullptr ? character->GetActionCtrl() : nullptr;
    return action != nullptr ? action->GetDeadActionCtrl() : nullptr;
}
}  // namespace ChrTimeActTrackCtrlsDetail

ChrMorphemeTimeActTrackDeadCtrl::~ChrMorphemeTimeActTrackDeadCtrl() {
    if (m_set) ResetSelector();
}

// Puts deathKind back to 1, its resting value, which is also what variant 0 selects. The latch is
// cleared first, so the destructor does not reset it a second time.
void ChrMorphemeTimeActTrackDeadCtrl::ResetSelector() {
    m_set = false;
    if (ChrDeadActionCtrl* dead = ChrTimeActTrackCtrlsDetail::DeadCtrlOf(m_character)) dead->deathKind = 1;
}

void ChrMorphemeTimeActTrackDeadCtrl::OnEvent(const MorphemeTimeActEventInfo& info) {
    if (info.type != 240000) return;
    const ChrTimeActParams params(info);
    if (!params.Has(1)) return;
    if (ChrTimeActTrackCtrlsDetail::Latch(&m_set)) {
        // Variant 0 becomes kind 1 and variant 1 becomes kind 2. A higher variant writes nothing
        // here, but the latch is set all the same, so leaving the event still puts the kind back
        // to 1.
        const zk_uint8 variant = params.U8(0);
        ChrDeadActionCtrl* dead = ChrTimeActTrackCtrlsDetail::DeadCtrlOf(m_character);
        if (dead != nullptr && variant <= 1) dead->deathKind = static_cast<zk_uint8>(variant + 1);
    }
    if (info.left) ResetSelector();
}

// ---- ObjGenerate (250000)

void ChrMorphemeTimeActTrackObjGenerateCtrl::OnEvent(const MorphemeTimeActEventInfo& info) {
    if (info.type != 250000) return;
    // The status flag is set once per event. Leaving only rearms the latch; the flag is not
    // cleared by this track.
    if (ChrTimeActTrackCtrlsDetail::Latch(&m_started))
        SetStatusFlag(ChrStatusFlag::ObjGenerate, true);
    if (info.left) m_started = false;
}

// ---- ChrModel (260000)

void ChrMorphemeTimeActTrackChrModelCtrl::Restore() const {
    using namespace ChrTimeActTrackCtrlsDetail;
    // Brings a hidden character back into view: the hidden byte, both render masks, then the
    // full-body effect of its parameter row. Visibility comes first because the effect part
    // returns early when there is no row or no full-body control. OnEvent has already ruled out a
    // null character.
    ChrAttributeRecord* attribute = Attribute();
    if (attribute != nullptr) attribute->hiddenModelByte = 0;
    if (CharacterModelCtrl* model = m_character->GetModelCtrl()) {
        model->SetRenderMask(CharacterModelCtrl::kAllRenderLayers);
        model->SetAttachedRenderMask(CharacterModelCtrl::kAllRenderLayers);
    }
    ChrFullBodySfxCtrl* fullBody = m_character->GetFullBodySfxCtrl();
    const void* row = m_character->GetMainRow();
    if (row == nullptr || fullBody == nullptr) return;
    // The attribute record's mode picks which of the main row's effects apply; without a record,
    // mode 0 is used.
    const CharacterCtrl::FullBodyRows rows =
        CharacterCtrl::ChooseFullBodyRows(attribute != nullptr ? attribute->mode : 0, row);
    fullBody->ApplyParamRow(CharacterCtrl::kSetupFullBodyKey, rows.fullBody);
    // The second effect is optional: 0 in the row means none.
    if (rows.second != 0) SpawnSfxAtDummyPoly(nullptr, rows.second, m_character, kRestoreEffectDummyPoly, 0);
}

void ChrMorphemeTimeActTrackChrModelCtrl::Fade(const MorphemeTimeActEventInfo& info, zk_uint8 direction) {
    using namespace ChrTimeActTrackCtrlsDetail;
    CharacterModelCtrl* model = m_character->GetModelCtrl();
    if (model == nullptr) return;
    // The blend must start from the opacity the model had when the event began. Each step
    // overwrites that opacity, so reading it again later would start the blend from its own
    // result. An event joined midway takes the value at that point.
    if (info.newEvent || info.entered) m_startAlpha = model->GetModel().colour.w;
    // An event without length goes straight to the target. Otherwise t follows the step's end, so
    // the last step reaches 1 and anything past the event is held there.
    const zk_float32 span = info.end - info.start;
    zk_float32 t = span > 0.0f ? (info.to - info.start) / span : 1.0f;
    if (t > 1.0f) t = 1.0f;
    const zk_float32 target = direction == 0 ? kFadeInTarget : direction == 1 ? kFadeOutTarget : 0.0f;
    // From 1.0 with direction 1, the halfway step gives 1.0 + (-0.2 - 1.0) * 0.5 = 0.4. Directions
    // other than 0 and 1 fade towards exactly 0.0.
    model->SetOpacity(m_startAlpha + (target - m_startAlpha) * t);
}

void ChrMorphemeTimeActTrackChrModelCtrl::OnEvent(const MorphemeTimeActEventInfo& info) {
    using namespace ChrTimeActTrackCtrlsDetail;
    if (m_character == nullptr) return;
    const ChrTimeActParams params(info);
    ChrStatusRecord* status = Status();
    switch (info.type) {
        case 260000:
            if (info.newEvent) Restore();
            return;
        case 260001:
            if (params.Has(1)) Fade(info, params.U8(0));
            return;
        case 260003: {
            // The table has one entry; another index names nothing.
            if (!params.Has(1) || status == nullptr) return;
            const zk_uint8 index = params.U8(0);
            if (index < sizeof(kModelEventValues) / sizeof(kModelEventValues[0]))
                status->modelEventValue = kModelEventValues[index];
            return;
        }
        case 260004:
            // Two floats and a byte make up the 9 bytes. They are copied on each step, so the
            // values are always there together with the frame flag raised after them.
            if (!params.Has(9) || status == nullptr) return;
            status->fadeTimes[0] = params.F32(0);
            status->fadeTimes[1] = params.F32(4);
            status->fadeByte = params.U8(8);
            RaiseActionFlags(kFlagModelFade);
            return;
        default:
            return;
    }
}

// ---- ChrParts (270000)

ChrMorphemeTimeActTrackChrPartsCtrl::~ChrMorphemeTimeActTrackChrPartsCtrl() {
    if (m_counter) Lower(ChrTimeActTrackCtrlsDetail::kPartsCounter);
    // Switches off the group that a cut event left on; m_groupIndex still names it.
    if (m_group) SwitchGroup(false);
}

void ChrMorphemeTimeActTrackChrPartsCtrl::SwitchGroup(bool on) const {
    CharacterActionCtrl* action = m_character != nullptr ? m_character->GetActionCtrl() : nullptr;
    // Only enemy and boss action controllers have a parts model; others let the event pass.
    if (EnemyPartsModelCtrl* parts = action != nullptr ? action->GetPartsModelCtrl() : nullptr)
        parts->SwitchPartGroup(m_groupIndex, on);
}

void ChrMorphemeTimeActTrackChrPartsCtrl::OnEvent(const MorphemeTimeActEventInfo& info) {
    using namespace ChrTimeActTrackCtrlsDetail;
    if (info.type == 270000) {
        const ChrTimeActParams params(info);
        if (!params.Has(1)) return;
        // The index is stored once, when the group goes on, and SwitchGroup reads the stored one.
        // On and off therefore reach the same part group whatever later steps carry.
        if (!m_group) {
            m_group = true;
            m_groupIndex = params.U8(0);
            SwitchGroup(true);
        }
        // No latch test is needed: the block above has made sure that m_group is set by now, even
        // if the first step is also the last.
        if (info.left) {
            m_group = false;
            SwitchGroup(false);
        }
    } else if (info.type == 270001) {
        if (Latch(&m_counter)) Raise(kPartsCounter);
        if (info.left && m_counter) {
            m_counter = false;
            Lower(kPartsCounter);
        }
    } else if (info.type == 270002) {
        const ChrTimeActParams params(info);
        if (!params.Has(1) || m_character == nullptr) return;
        // Slots 4 and above would name the table's header, which this event has no business with.
        const zk_uint8 slot = params.U8(0);
        if (slot >= FourSlotTable::kSlotCount) return;
        zk_int32* entry = m_character->GetGaugeSlots()->GetSlot(slot);
        // Sets the slot's first value to the larger of the other two: with 40 and 25 it becomes
        // 40. It is done on each step, so the value is held there for the whole event.
        entry[0] = entry[1] > entry[2] ? entry[1] : entry[2];
    }
}

// ---- ChrMove (280000)

ChrMorphemeTimeActTrackChrMoveCtrl::~ChrMorphemeTimeActTrackChrMoveCtrl() {
    if (m_holding) Release();
}

// Gives back the pin on the character's physical proxy, unless the event asked to keep it; then
// only the latch is cleared and the counter stays raised.
void ChrMorphemeTimeActTrackChrMoveCtrl::Release() {
    m_holding = false;
    if (m_keep) return;
    if (ChrPhysicalProxy* proxy = m_character != nullptr ? m_character->GetPhysicalProxy() : nullptr)
        proxy->LowerPinCounter();
}

void ChrMorphemeTimeActTrackChrMoveCtrl::OnEvent(const MorphemeTimeActEventInfo& info) {
    const ChrTimeActParams params(info);
    if (info.type == 280000) {
        if (!params.Has(1) || m_character == nullptr) return;
        if (ChrTimeActTrackCtrlsDetail::Latch(&m_holding)) {
            if (ChrPhysicalProxy* proxy = m_character->GetPhysicalProxy()) proxy->RaisePinCounter();
            // A nonzero byte makes the pin outlast the event. It holds for the destructor too,
            // since both ways out go through Release.
            if (params.U8(0) != 0) m_keep = true;
        }
        // The latch above guarantees that the pin is held here, so Release does not lower a
        // counter that was never raised.
        if (info.left) Release();
    } else if (info.type == 280100) {
        ChrStatusRecord* status = Status();
        if (!params.Has(4) || status == nullptr) return;
        // The speed counts only together with the fixed-turn flag, and that flag lasts for the
        // frame, so both are written on each step.
        status->fixedTurnSpeed = params.F32(0);
        RaiseActionFlags(ChrMotionStateRecord::kFrameFlagFixedTurn);
    }
}

// ---- ChrCollid (290000)

void ChrMorphemeTimeActTrackChrCollidCtrl::OnEvent(const MorphemeTimeActEventInfo& info) {
    using namespace ChrTimeActTrackCtrlsDetail;
    // Each event type stands for one frame flag and carries no parameters that matter here; the
    // flag stays up for as long as steps keep coming.
    if (info.type == 290000) RaiseActionFlags(kFlagCollidB);
    if (info.type == 290001) RaiseActionFlags(kFlagCollidA);
    if (info.type == 290002) RaiseActionFlags(kFlagSecondaryBody);
}

// ---- Event (300000)

ChrMorphemeTimeActTrackEventCtrl::~ChrMorphemeTimeActTrackEventCtrl() {
    if (m_holding) Release();
    FreeKeyGuide();
}

void ChrMorphemeTimeActTrackEventCtrl::StartKeyGuide(const MorphemeTimeActEventInfo& info) {
    const ChrTimeActParams params(info);
    // One guide per event: a guide already made is kept, whether or not it could be set up.
    if (m_keyGuide != nullptr || m_character == nullptr || !params.Has(1)) return;
    // Made with the character's allocator, which FreeKeyGuide must use again to delete it.
    m_keyGuide = NewGameObject<EventKeyGuideCtrl>(m_character->GetAllocator(), "EventKeyGuideCtrl");
    if (m_keyGuide == nullptr) return;
    EventKeyGuideRequest request;
    // A first byte of 0 asks for the fixed row and action with default options; with another value
    // the request goes out as it was constructed.
    if (params.U8(0) == 0) {
        request.rowId = kKeyGuideId;
        request.actionId = kKeyGuideValue;
        KeyGuideOptions::SetDefault(&request.options);
    }
    // A guide that does not set up is kept until the event ends, so the event asks only once.
    if (m_keyGuide->Setup(request)) m_keyGuide->Place(m_character);
}

void ChrMorphemeTimeActTrackEventCtrl::FreeKeyGuide() {
    // A guide is created only when there is a character, so past this test m_character can be used
    // without checking it.
    if (m_keyGuide == nullptr) return;
    m_keyGuide->Reset();
    DeleteGameObject(m_character->GetAllocator(), m_keyGuide);
}

// Drops the hold at the start of a frame, and the event's step raises it again. EventHold thus
// lives only as long as steps arrive and cannot stay set when the event stops without a last step.
void ChrMorphemeTimeActTrackEventCtrl::BeginFrame() {
    if (m_holding) Release();
}

void ChrMorphemeTimeActTrackEventCtrl::Release() {
    m_holding = false;
    SetStatusFlag(ChrStatusFlag::EventHold, false);
}

void ChrMorphemeTimeActTrackEventCtrl::StartRumble(const MorphemeTimeActEventInfo& info) const {
    using namespace ChrTimeActTrackCtrlsDetail;
    const ChrTimeActParams params(info);
    // The block holds a dummy polygon id, the rumble id passed on as an integer, and three floats:
    // 20 bytes.
    if (!params.Has(20) || m_character == nullptr) return;
    const ChrTypeTraits& traits = ChrType::GetTraits(m_character->GetChrType());
    // Characters of type class 2 with a nonzero role, and those without body effects, shake no
    // pad.
    if ((traits.typeClass == 2 && traits.role != 0) || traits.bodyEffects == 0) return;
    GameWorld* game = GetGameWorld();
    RumbleManager* rumble = game != nullptr ? game->GetRumbleManager() : nullptr;
    Matrix44 matrix = Matrix44::Identity();
    // The rumble starts at the dummy polygon's position. If the character has no matrix for that
    // id there is no place to start from, and the event does nothing.
    if (rumble == nullptr || !m_character->GetDummyPolyMatrix(params.I32(0), &matrix, true)) return;
    const Vector4 position = matrix.row[3];
    (void)rumble->StartPadRumble(params.I32(4), params.F32(8), position, params.F32(12), params.F32(16),
                                 kRumbleMode);
}

void ChrMorphemeTimeActTrackEventCtrl::OnEvent(const MorphemeTimeActEventInfo& info) {
    switch (info.type) {
        case 300000:
            if (ChrTimeActTrackCtrlsDetail::Latch(&m_holding)) SetStatusFlag(ChrStatusFlag::EventHold, true);
            if (info.left) Release();
            return;
        case 300100:
            if (info.newEvent) StartRumble(info);
            return;
        case 300200:
            if (info.newEvent) StartKeyGuide(info);
            if (info.left) FreeKeyGuide();
            return;
        case 300300: {
            const ChrTimeActParams params(info);
            ChrStatusRecord* status = Status();
            // Written on each step and not put back at the end, so the last number stays in the
            // status record.
            if (params.Has(4) && status != nullptr) status->stateNumber = params.I32(0);
            return;
        }
        default:
            return;
    }
}

// ---- LockOn (2400)

ChrMorphemeTimeActTrackLockOnCtrl::~ChrMorphemeTimeActTrackLockOnCtrl() {
    if (m_holding) Lower(kLockOnBlockCounter);
}

void ChrMorphemeTimeActTrackLockOnCtrl::OnEvent(const MorphemeTimeActEventInfo& info) {
    if (info.type != ChrTimeActTrackCtrlsDetail::kLockOnEvent) return;
    // Starts at the first step seen, new or joined midway, and blocks lock-on through the counter
    // until the event is left or the track is destroyed.
    if (ChrTimeActTrackCtrlsDetail::Latch(&m_holding)) Raise(kLockOnBlockCounter);
    if (info.left && m_holding) {
        m_holding = false;
        Lower(kLockOnBlockCounter);
    }
}

// ---- SpEffect (310000)

void ChrMorphemeTimeActTrackSpEffectCtrl::OnEvent(const MorphemeTimeActEventInfo& info) {
    if (info.type != 310000) return;
    const ChrTimeActParams params(info);
    ChrSpEffectSlotWatcher* watcher = m_character != nullptr ? m_character->GetSpEffectSlotWatcher() : nullptr;
    // Effect id at 0, key at 4 and a switch byte at 6: 7 bytes.
    if (!params.Has(7) || watcher == nullptr) return;
    const zk_uint16 key = params.U16(4);
    const zk_int32 effectId = params.I32(0);
    // A kept entry that ended, or that the watcher handed to another event since, is no longer
    // this event's: touching it would keep someone else's effect alive, so the event asks anew.
    const bool kept = m_request != nullptr && m_request->trackKind == 0 && m_request->key == key &&
                      m_request->effectId == effectId && watcher->Touch(m_request);
    // Reached on the first step and again whenever the kept entry no longer matches or its touch
    // fails. While it does match, the touch alone keeps the effect alive and no second entry is
    // taken.
    if (!kept) m_request = watcher->Watch(0, key, effectId, 0, 1, params.U8(6) != 0);
    // Without a free entry the watcher answers its dummy: the handle stays empty and the next step
    // asks again.
    if (watcher->IsNull(m_request)) m_request = nullptr;
    // The watcher lets an entry nobody touches lapse, so the end only forgets it.
    if (info.left) m_request = nullptr;
}

// ---- Factories

TimeActTrack* ChrCreateTimeActTrackCtrl(ZKKR::ZKAllocator* a, const TimeActTrackRecord* track,
                                        CharacterCtrl* c) {
    // Also answers null for a track type without a controller here. A null character is passed on,
    // and the controllers handle it themselves.
    if (a == nullptr || track == nullptr) return nullptr;
    switch (track->type) {
        // The number is the track's type, not the event's. One controller may serve several
        // events: this one answers 300 and 301, and the parry controller answers 1220 and 1230.
        case 300:
            return NewGameObject<ChrMorphemeTimeActTrackAiCtrl>(a, "ChrMorphemeTimeActTrackAiCtrl", track, c);
        case 1220:
            return NewGameObject<ChrMorphemeTimeActTrackParryCtrl>(a, "ChrMorphemeTimeActTrackParryCtrl", track, c);
        case 2400:
            return NewGameObject<ChrMorphemeTimeActTrackLockOnCtrl>(a, "ChrMorphemeTimeActTrackLockOnCtrl", track, c);
        case 210000:
            return NewGameObject<ChrMorphemeTimeActTrackGimmickCtrl>(a, "ChrMorphemeTimeActTrackGimmickCtrl", track,
                                                                     c);
        case 220000:
            return NewGameObject<ChrMorphemeTimeActTrackChrItemCtrl>(a, "ChrMorphemeTimeActTrackChrItemCtrl", track,
                                                                     c);
        case 230000:
            return NewGameObject<ChrMorphemeTimeActTrackChrGenerateCtrl>(
                a, "ChrMorphemeTimeActTrackChrGenerateCtrl", track, c);
        case 240000:
            return NewGameObject<ChrMorphemeTimeActTrackDeadCtrl>(a, "ChrMorphemeTimeActTrackDeadCtrl", track, c);
        case 250000:
            return NewGameObject<ChrMorphemeTimeActTrackObjGenerateCtrl>(
                a, "ChrMorphemeTimeActTrackObjGenerateCtrl", track, c);
        case 260000:
            return NewGameObject<ChrMorphemeTimeActTrackChrModelCtrl>(a, "ChrMorphemeTimeActTrackChrModelCtrl",
                                                                      track, c);
        case 270000:
            return NewGameObject<ChrMorphemeTimeActTrackChrPartsCtrl>(a, "ChrMorphemeTimeActTrackChrPartsCtrl",
                                                                      track, c);
        case 280000:
            return NewGameObject<ChrMorphemeTimeActTrackChrMoveCtrl>(a, "ChrMorphemeTimeActTrackChrMoveCtrl", track,
                                                                     c);
        case 290000:
            return NewGameObject<ChrMorphemeTimeActTrackChrCollidCtrl>(a, "ChrMorphemeTimeActTrackChrCollidCtrl",
                                                                       track, c);
        case 300000:
            return NewGameObject<ChrMorphemeTimeActTrackEventCtrl>(a, "ChrMorphemeTimeActTrackEventCtrl", track, c);
        case 310000:
            return NewGameObject<ChrMorphemeTimeActTrackSpEffectCtrl>(a, "ChrMorphemeTimeActTrackSpEffectCtrl",
                                                                      track, c);
        default:
            return nullptr;
    }
}

// Gives a ghost a reduced set of tracks: weapon, damage action and attack go to the normal
// handler, and five types come from the factory above. The rest answer null, so a ghost makes no
// AI noise, rumble, key guide or special effect through these controllers. A new track type stays
// off for ghosts until it is listed here.
TimeActTrack* GhostChrMorphemeTimeActEventHandler::CreateTrack(TimeActPlayerBase* player,
                                                               const TimeActTrackRecord* track) {
    if (track == nullptr) return nullptr;
    switch (track->type) {
        case kWeaponTrack:
        case kDamageActionTrack:
        case kAttackTrack:
            return ChrMorphemeTimeActEventHandler::CreateTrack(player, track);
        case 1220:
        case 220000:
        case 240000:
        case 260000:
        case 290000:
            return ChrCreateTimeActTrackCtrl(GetAllocator(), track, GetCharacter());
        default:
            return nullptr;
    }
}
