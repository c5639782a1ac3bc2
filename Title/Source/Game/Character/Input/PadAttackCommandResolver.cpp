/*
 * Turns the logical buttons of both hands into one attack command per hand and frame, and runs the
 * timer of a cast. Update clears the frame's results, steps the attack latch, flick detector and
 * guard toggle, and then resolves each hand: it chooses a kind, looks it up by attack style in the
 * weapon's action category row, and drops it when no motion row exists. The latches, stick history
 * and pending cast live on between frames. SetCastCommand needs a command of sub-type 12, so it
 * builds on an earlier Update. SetPendingCast arms the timer that Update steps last.
 */
#include "Title/Source/Game/Character/Input/PadAttackCommandResolver.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Input/ChrLogicalInput.h"
#include "Title/Source/Game/Character/Input/WeaponHandContext.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/SpEffectView.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace PadAttackCommandResolverDetail {

// WeaponParam: the action-category and weapon-type row ids.
constexpr zk_size_t kWeaponActionCategoryIdAt = 12;
constexpr zk_size_t kWeaponTypeIdAt = 16;
// WeaponTypeParam: the shield byte and the weapon category byte.
constexpr zk_size_t kWeaponTypeShieldAt = 49;
constexpr zk_size_t kWeaponTypeCategoryAt = 53;
// WeaponAttackMotionParam: the sub-type byte.
constexpr zk_size_t kMotionSubTypeAt = 4;
// PlayerCommonParam: the flick detector's values.
constexpr zk_size_t kFlickCooldownAt = 104;
// Read as an unsigned count of frames, while the four values around it are floats.
constexpr zk_size_t kFlickWindowAt = 108;
constexpr zk_size_t kFlickTiltAt = 112;
constexpr zk_size_t kFlickNeutralAt = 116;
constexpr zk_size_t kFlickToleranceAt = 120;
// A history sample this short counts as the stick at rest.
constexpr zk_float32 kRestLength = 0.1f;
// SpellParam: the doubling byte (the second word), the cast entries, the flag byte, and the slot
// kind and the two requirement bytes.
constexpr zk_size_t kSpellDoubleAt = 4;
constexpr zk_size_t kSpellFlagAt = 185;
constexpr zk_size_t kSpellSlotKindAt = 187;
// The first of two neighbouring bytes, 188 and 189, which pair up in order with
// kRequirementAttributes.
constexpr zk_size_t kSpellRequirementAt = 188;
// A cast entry: the cast time, the spell id and the value.
constexpr zk_size_t kEntryTimeAt = 4;
// The entry offsets count from the start of a cast entry, not of the row: for the entry at 20, the
// spell id lies at byte 28 of the row.
constexpr zk_size_t kEntryIdAt = 8;
constexpr zk_size_t kEntryValueAt = 12;
constexpr zk_float32 kMinCastTime = 1.1920929e-7f;
// Attributes the spell requirements test.
constexpr zk_int32 kRequirementAttributes[2] = {6, 7};
// The kind order inside a style block.
constexpr zk_int32 kBlockKinds[10] = {1, 2, 3, 4, 5, 6, 10, 7, 8, 9};

// Copies the bytes because a row is raw memory and the offset need not suit the type's alignment.
// Neither null nor the row's length is checked here, so callers must do both.
zk_int32 I32(const void* row, zk_size_t at) {
    zk_int32 v;
    std::memcpy(&v, static_cast<const zk_uint8*>(row) + at, sizeof(v));
    return v;
}

zk_float32 F32(const void* row, zk_size_t at) {
    zk_float32 v;
    std::memcpy(&v, static_cast<const zk_uint8*>(row) + at, sizeof(v));
    return v;
}

zk_uint8 U8(const void* row, zk_size_t at) {
    return static_cast<const zk_uint8*>(row)[at];
}

CharacterManager* Characters() {
    GameWorld* game = GetGameWorld();
    return game ? game->GetCharacterManager() : nullptr;
}

// The bytes of the SpellParam image from the row on (0 for a row outside it): spell tables keep
// rows of any length, so every spell read is bounded by this.
zk_size_t SpellBytes(const void* spellRow) {
    const CharacterManager* characters = Characters();
    return characters && spellRow ? characters->GetParamTable(ChrParamSlot::SpellParam).BytesFrom(spellRow) : 0;
}

zk_uint8 SpellU8(const void* spellRow, zk_size_t at) {
    return at < SpellBytes(spellRow) ? U8(spellRow, at) : 0;
}

// All four bytes have to lie inside the image: with 6 bytes left, a read at 4 would need 8 and
// gives 0 instead.
zk_int32 SpellI32(const void* spellRow, zk_size_t at) {
    return at + 4 <= SpellBytes(spellRow) ? I32(spellRow, at) : 0;
}

zk_int32 HandCode(zk_int32 hand) {
    return hand == 0 ? EquipData::kSelectorLeft : EquipData::kSelectorRight;
}

// False without a record, so a true result also proves the pointer is not null. Resolve reads the
// record on the strength of that, and StepCastTimer does the same with Active.
bool Settled(const ChrMotionStateRecord* motion, zk_int32 slot) {
    return motion && ChrMotionStateRecord::IsSettled(motion->GetNodeState(slot));
}

bool Active(const ChrMotionStateRecord* motion, zk_int32 slot) {
    return motion && ChrMotionStateRecord::IsActive(motion->GetNodeState(slot));
}

bool Flag(const ChrStatusRecord* status, ChrStatusFlag flag) {
    return status && status->GetStatusFlag(flag);
}

// A result of 0 is ambiguous: it is a hold style of its own and also the answer without a
// character or equipment.
zk_int32 HoldingStyle(const CharacterCtrl* character) {
    const EquipData* equip = character ? character->GetEquipData() : nullptr;
    return equip ? equip->GetHoldStyle() : 0;
}

bool IsPairedStyle(zk_int32 style) {
    return style == 4 || style == 5 || style == 6;
}

bool LastKindIs(const ChrStatusRecord* status, zk_int32 hand, zk_int32 kind) {
    return status && status->ComboWord() != 0 && status->lastAttackHand == hand && status->lastAttackKind == kind;
}

// The fist weapon ids of the special-effect view: the strong-fist ids while its flag is set,
// else the default fists (the second for hand 0, the third for hand 1).
zk_int32 FistWeaponId(const CharacterCtrl* character, zk_int32 hand) {
    const SpEffectView view = SpEffectView::Of(character);
    return hand == 0 ? view.GetFistWeaponId2() : view.GetFistWeaponId3();
}

// The player data's attributes and the inventory's answers the spell test needs.
zk_int32 Attribute(const PlayerGameData* data, zk_int32 n) {
    return data ? data->GetBaseAttribute(n) : 0;
}

}  // namespace PadAttackCommandResolverDetail

// ---- Shared routines

zk_int32 PadAttackCommandResolver::GetAttackStyle(const CharacterCtrl* character, zk_int32 hand) {
    namespace D = PadAttackCommandResolverDetail;
    const EquipData* equip = character ? character->GetEquipData() : nullptr;
    if (!equip) return 0;
    const ChrStatusRecord* status = character->GetStatusRecord();
    // Flag 66 also selects style 2.
    if (D::Flag(status, ChrStatusFlag::LadderAttached)) return 2;
    zk_int32 holding = equip->GetHoldStyle();
    // Style 4 depends on the combo. While one runs, the hand that did not attack last gets attack
    // style 4; in any other case the hold is treated as style 1, so hand 1 gets 2 and hand 0 gets
    // 6.
    if (holding == 4) {
        if (status && status->ComboWord() != 0 && hand != status->lastAttackHand) return 4;
        holding = 1;
    }
    switch (holding) {
        case 0:
            return 1;
        case 1:
            return hand == 1 ? 2 : 6;
        case 2:
        case 3:
            return 3;
        case 5:
        case 6:
            return 5;
        default:
            return 0;
    }
}

zk_int32 PadAttackCommandResolver::GetFixedWeaponId(const CharacterCtrl* character, zk_int32 hand) {
    const zk_int32 type = ChrType::FromCharacter(character);
    // Character types whose trait column is 0 use the two constant ids. The others go through the
    // special-effect view, so their fists can change with the effects on the character.
    if (ChrType::GetTraits(type).column3 == 0) return hand == 0 ? kFixedWeaponHand0 : kFixedWeaponHand1;
    return PadAttackCommandResolverDetail::FistWeaponId(character, hand);
}

PadAttackRows PadAttackCommandResolver::GetFixedWeaponRows(const CharacterCtrl* character, zk_int32 hand) {
    namespace D = PadAttackCommandResolverDetail;
    PadAttackRows rows;
    // Set before the lookups, so the rows are marked as fixed even when no weapon row is found and
    // the pointers stay unset.
    rows.fixedWeapon = 1;
    const CharacterManager* characters = D::Characters();
    if (!characters) return rows;
    rows.weapon = characters->GetWeaponParam(GetFixedWeaponId(character, hand));
    if (!rows.weapon) return rows;
    rows.weaponType = characters->GetWeaponTypeParam(D::I32(rows.weapon, D::kWeaponTypeIdAt));
    rows.actionCategory = characters->GetWeaponActionCategoryParam(D::I32(rows.weapon, D::kWeaponActionCategoryIdAt));
    return rows;
}

PadAttackRows PadAttackCommandResolver::GetHandWeaponRows(const CharacterCtrl* character, zk_int32 hand) {
    PadAttackRows rows;
    const EquipData* equip = character ? character->GetEquipData() : nullptr;
    if (!equip) return rows;
    const zk_int32 code = PadAttackCommandResolverDetail::HandCode(hand);
    rows.weapon = equip->GetWeaponRow(code);
    rows.weaponType = equip->GetWeaponTypeRow(code);
    rows.actionCategory = equip->GetWeaponActionCategoryRow(code);
    return rows;
}

// Byte offset of a kind's motion id in an action category row. Styles 2 to 6 each own a block of
// ten 4-byte ids, 200 bytes together; kinds 11 to 25 follow and are shared by those styles. Kind
// 10 in style 3 is seventh in its block: 40 * 1 + 4 * 6 = 64. Kind 13 lies at 208 in any of them.
// Other styles and kinds give -1.
zk_int32 PadAttackCommandResolver::GetActionCategoryOffset(zk_int32 kind, zk_int32 style) {
    if (style < 2 || style > 6) return -1;
    if (kind >= 11 && kind <= 23) return 200 + 4 * (kind - 11);
    if (kind == 24 || kind == 25) return 252;
    for (zk_int32 i = 0; i < 10; ++i) {
        if (PadAttackCommandResolverDetail::kBlockKinds[i] == kind) return 40 * (style - 2) + 4 * i;
    }
    return -1;
}

zk_int32 PadAttackCommandResolver::GetAttackMotionId(const void* actionCategoryRow, zk_int32 kind, zk_int32 style) {
    const zk_int32 offset = GetActionCategoryOffset(kind, style);
    // The offset is tested before the cast to an unsigned size, which would turn -1 into a huge
    // offset.
    if (!actionCategoryRow || offset < 0) return kNoEntry;
    return PadAttackCommandResolverDetail::I32(actionCategoryRow, static_cast<zk_size_t>(offset));
}

const void* PadAttackCommandResolver::GetAttackMotionRow(const void* actionCategoryRow, zk_int32 kind,
                                                         zk_int32 style) {
    const zk_int32 id = GetAttackMotionId(actionCategoryRow, kind, style);
    if (id == kNoEntry) return nullptr;
    const CharacterManager* characters = PadAttackCommandResolverDetail::Characters();
    return characters ? characters->GetWeaponAttackMotionParam(id) : nullptr;
}

bool PadAttackCommandResolver::IsLastAttackHand(const CharacterCtrl* character, zk_int32 hand) {
    const ChrStatusRecord* status = character ? character->GetStatusRecord() : nullptr;
    return status && status->lastAttackHand == hand;
}

// Picks one of the spell's cast entries, which lie 20 bytes apart from byte 20 on, two per style
// group. Button classes 1 and 3 take the first of a pair, any other class the second. The result
// points into the spell row and is valid only as long as that row.
const zk_uint8* PadAttackCommandResolver::GetCastEntry(const void* spellRow, bool secondWordSet, zk_int32 style,
                                                       zk_int32 buttonClass) {
    if (!spellRow) return nullptr;
    const bool first = buttonClass == 1 || buttonClass == 3;
    zk_size_t at;
    switch (style) {
        case 2:
        case 6:
            at = first ? 20 : 40;
            break;
        case 3:
            at = first ? 60 : 80;
            break;
        case 4:
            at = first ? 100 : 120;
            break;
        case 5:
            // Style 5 has a pair of its own only when the second word is set; otherwise it shares
            // the pair of style 4.
            at = secondWordSet ? (first ? 140 : 160) : (first ? 100 : 120);
            break;
        default:
            return nullptr;
    }
    // An entry the row's image does not hold in full is none.
    if (at + kCastEntrySize > PadAttackCommandResolverDetail::SpellBytes(spellRow)) return nullptr;
    return static_cast<const zk_uint8*>(spellRow) + at;
}

const zk_uint8* PadAttackCommandResolver::GetCastEntry(const void* spellRow, zk_int32 style, zk_int32 buttonClass) {
    namespace D = PadAttackCommandResolverDetail;
    return GetCastEntry(spellRow, D::SpellI32(spellRow, D::kSpellDoubleAt) != 0, style, buttonClass);
}

bool PadAttackCommandResolver::MeetsSpellRequirements(const void* spellRow, const PlayerGameData* data,
                                                      zk_int32 itemId) {
    namespace D = PadAttackCommandResolverDetail;
    if (!spellRow || !data) return false;
    // The bonus packs two reductions, the low byte for the first requirement and the high byte for
    // the second. A bonus of 0x0203 lowers requirements of 12 and 10 to 9 and 8.
    const zk_uint16 bonus = data->GetSpellRequirementBonus(itemId);
    const zk_int32 reductions[2] = {bonus & 0xFF, bonus >> 8};
    for (zk_int32 i = 0; i < 2; ++i) {
        zk_int32 requirement = D::SpellU8(spellRow, D::kSpellRequirementAt + i) - reductions[i];
        // A reduction larger than the requirement must not leave a negative number, so the
        // requirement stops at 0.
        if (requirement < 0) requirement = 0;
        if (D::Attribute(data, D::kRequirementAttributes[i]) < requirement) return false;
    }
    return true;
}

bool PadAttackCommandResolver::IsSpellSlotUsable(const void* spellRow, const void* usableFlags) {
    namespace D = PadAttackCommandResolverDetail;
    if (!spellRow || !usableFlags) return false;
    // SpellU8 would return 0 for a row too short to hold the byte, and 0 is a real slot kind, so
    // the length is tested first.
    if (D::SpellBytes(spellRow) <= D::kSpellSlotKindAt) return false;
    const zk_uint8 kind = D::U8(spellRow, D::kSpellSlotKindAt);
    // Kinds 0 to 3 index the first four bytes of the flags directly; kind 4 has its flag apart
    // from them at byte 83.
    if (kind <= 3) return D::U8(usableFlags, kind) != 0;
    if (kind == 4) return D::U8(usableFlags, 83) != 0;
    return false;
}

zk_int32 PadAttackCommandResolver::UseSpell(const void* spellRow, EquipData* equipment, zk_int32 argument) {
    // Spends from the local player's data. CanCast instead uses the data of the player it resolves
    // for, so the two are not interchangeable for another player.
    PlayerGameData* data = GetLocalPlayerGameData();
    return data ? data->UseSpellByKind(spellRow, equipment, argument) : 0;
}

bool PadAttackCommandResolver::IsItemUseBlocked(const ChrSpEffectCtrl* spEffects) {
    return spEffects && spEffects->HasCoating(5);
}

// ---- Frame

void PadAttackCommandResolver::Reset(CharacterCtrl* character) {
    *this = PadAttackCommandResolver();
    // The assignment above puts every member back to its default, the character pointer included,
    // so the pointer has to be stored after it.
    m_character = character;
}

// Arms the timer without starting it. With pendingSecond at 0, StepCastTimer holds the remaining
// time still until the motion record reports the start of the cast.
void PadAttackCommandResolver::SetPendingCast(zk_float32 remaining, zk_uint8 hand, zk_uint8 multiplicity) {
    m_cast.remainingCastTime = remaining;
    m_cast.pending = 1;
    m_cast.pendingSecond = 0;
    m_cast.castHand = hand;
    m_cast.multiplicity = multiplicity;
}

// Test active before using the row: Update clears active and the spell id each frame but leaves
// spellRow, which can still be that of an earlier cast.
CastCommandHead PadAttackCommandResolver::GetCastCommandHead() const {
    CastCommandHead head;
    head.spellRow = m_cast.spellRow;
    head.spellId = m_cast.spellId;
    head.value = m_cast.value;
    head.active = m_cast.active;
    head.hand = m_cast.hand;
    head.castKind = m_cast.castKind;
    head.zeroByte = m_cast.zeroByte;
    return head;
}

// Returns 1 or 2 for a press of the hand's first or second button, 3 or 4 for a hold, and 0 for
// none. Presses are tested before holds, so hand 1 holding action 0 while pressing action 2 gives
// 2. If both buttons are pressed, the first one wins.
zk_int32 PadAttackCommandResolver::DecodeButton(zk_int32 hand, const ChrLogicalInput* input) {
    if (!input) return 0;
    const zk_int32 first = hand == 0 ? 1 : 0;
    const zk_int32 second = hand == 0 ? 3 : 2;
    if (input->IsPressed(first)) return 1;
    if (input->IsPressed(second)) return 2;
    if (input->IsHeld(first)) return 3;
    if (input->IsHeld(second)) return 4;
    return 0;
}

bool PadAttackCommandResolver::IsButton1(zk_int32 hand, const ChrLogicalInput* input) const {
    return DecodeButton(hand, input) == 1;
}

bool PadAttackCommandResolver::IsButton2(zk_int32 hand, const ChrLogicalInput* input) const {
    return DecodeButton(hand, input) == 2;
}

// True while the ladder node is settled. Resolve then takes the fixed weapon's rows and ChooseKind
// allows just the two plain attacks.
bool PadAttackCommandResolver::IsFixedStyle() const {
    return m_character && PadAttackCommandResolverDetail::Settled(m_character->GetMotionStateRecord(), kNodeSlotLadder);
}

void PadAttackCommandResolver::Update(zk_float32 frameTime, const ChrLogicalInput* input) {
    namespace D = PadAttackCommandResolverDetail;
    // The hand and ammunition members keep their old values here, so a command means something
    // only while its kind is not 0.
    for (AttackCommand& command : m_commands) {
        command.button = 0;
        command.kind = 0;
        command.style = 0;
        command.subType = 0;
        command.fixedWeapon = 0;
        command.attackMotionId = 0;
    }
    m_cast.spellId = 0;
    m_cast.value = 0.0f;
    m_cast.active = 0;
    m_cast.hand = 0;
    m_cast.castKind = 0;
    m_cast.zeroByte = 0;
    // Comes after the clearing, so a frame without character or input still ends with no command
    // instead of last frame's.
    if (!m_character || !input) return;

    // The three steps must run before the hands are resolved: ChooseKind and CanAct read the latch
    // and the flick flag, and a resolved button has to overwrite what the guard toggle wrote for
    // the same hand.
    StepTwoHandLatch();
    StepFlickDetector(frameTime, input);
    StepGuardToggle(input);
    // Flag 8 also forces button 1.
    const bool forced = D::Flag(m_character->GetStatusRecord(), ChrStatusFlag::FellShort);
    for (zk_int32 hand = 0; hand < 2; ++hand) {
        const zk_int32 button = forced ? 1 : DecodeButton(hand, input);
        // Without a button Resolve is not called, which leaves a command from the guard toggle in
        // place.
        if (button != 0) Resolve(hand, button);
    }
    StepCastTimer(frameTime);
}

// Latches once a combo's last attack is one of the listed kinds and lets go only when the combo
// word returns to 0. While latched, CanAct refuses button class 1 and ChooseKind allows class 2
// only its chained follow-ups.
void PadAttackCommandResolver::StepTwoHandLatch() {
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    const zk_int32 combo = status ? status->ComboWord() : 0;
    if (m_twoHandLatch) {
        if (combo == 0) m_twoHandLatch = 0;
        return;
    }
    if (combo == 0) return;
    switch (status->lastAttackKind) {
        case 3:
        case 4:
        case 12:
        case 15:
        case 20:
        case 21:
            m_twoHandLatch = 1;
            break;
        default:
            break;
    }
}

// Detects a quick push of the stick from rest towards the character's front. The stick must first
// stay at exact zero for the neutral time, then reach the tilt within the window of frames. A
// detected flick keeps m_flickFlag up until the cooldown has passed.
void PadAttackCommandResolver::StepFlickDetector(zk_float32 frameTime, const ChrLogicalInput* input) {
    namespace D = PadAttackCommandResolverDetail;
    const CharacterManager* characters = D::Characters();
    const void* common = characters ? characters->GetPlayerCommonParam() : nullptr;
    if (!common) return;
    const zk_float32 cooldown = D::F32(common, D::kFlickCooldownAt);
    zk_uint32 window;
    std::memcpy(&window, static_cast<const zk_uint8*>(common) + D::kFlickWindowAt, sizeof(window));
    const zk_float32 tilt = D::F32(common, D::kFlickTiltAt);
    const zk_float32 neutral = D::F32(common, D::kFlickNeutralAt);
    const zk_float32 tolerance = D::F32(common, D::kFlickToleranceAt);

    if (m_flickFlag) {
        m_flickCooldown += frameTime;
        if (m_flickCooldown >= cooldown) m_flickFlag = 0;
    }
    const zk_float32 x = input->moveX;
    const zk_float32 y = input->moveY;
    const zk_float32 length = std::sqrt(x * x + y * y);
    if (m_waitingForNeutral) {
        if (length <= tilt) {
            m_waitingForNeutral = 0;
        } else {
            // After a flick the stick has to come back to the tilt length or below. Until then the
            // history is filled with full-length samples, so the rest that came before the old
            // flick can't count towards a new one.
            for (StickSample& sample : m_history) sample = StickSample{1.0f, 1.0f, 1.0f, 1.0f};
            return;
        }
    }
    // Shifts from the oldest end, so no sample is overwritten before it has been copied; index 0
    // is the newest.
    for (zk_int32 i = kHistoryLength - 1; i > 0; --i) m_history[i] = m_history[i - 1];
    m_history[0] = StickSample{x, y, length, x};

    if (x == 0.0f && y == 0.0f) {
        m_neutralTime += frameTime;
        m_tiltFrames = 0;
        m_neutralLongEnough = m_neutralTime >= neutral ? 1 : 0;
    } else {
        ++m_tiltFrames;
        m_neutralTime = 0.0f;
        // The rest earned earlier stays good for as many tilted frames as the window holds. With a
        // window of 5, tilted frames 1 to 5 keep it and the sixth drops it.
        if (window < static_cast<zk_uint32>(m_tiltFrames)) m_neutralLongEnough = 0;
    }
    // Written as a negated comparison, so a length that is not a number is rejected as well.
    if (!(length >= tilt) || !m_neutralLongEnough) return;
    // Below 2 there is no older sample to look at, and a window of 0 would wrap around in the
    // subtraction that follows.
    if (window < 2) return;
    // Looks back window - 1 samples but never past the end of the history. Sample 0 is the current
    // push and is skipped.
    const zk_uint32 last = window - 1 < static_cast<zk_uint32>(kHistoryLength - 1) ? window - 1 : kHistoryLength - 1;
    bool flick = false;
    for (zk_uint32 i = 1; i <= last && !flick; ++i) flick = m_history[i].length <= D::kRestLength;
    if (!flick) return;

    // The push as a world direction on the ground, against the character's facing.
    GameWorld* game = GetGameWorld();
    const Matrix44* camera = game && game->GetCameraManager() ? game->GetCurrentCameraMatrix() : nullptr;
    const ChrGameParamCalculator* calculator = m_character->GetGameParamCalculator();
    if (!camera || !calculator) return;
    // Drops the height and normalizes, so the camera's pitch does not weaken one axis of the push.
    // An axis pointing straight up or down has no ground part and becomes zero instead of dividing
    // by zero.
    auto flat = [](const Vector4& axis) {
        const zk_float32 l = std::sqrt(axis.x * axis.x + axis.z * axis.z);
        return l > 0.0f ? Vector4{axis.x / l, 0.0f, axis.z / l, 0.0f} : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    };
    const Vector4 right = flat(camera->row[0]);
    const Vector4 forward = flat(camera->row[2]);
    const Vector4 direction = {x * right.x + y * forward.x, 0.0f, x * right.z + y * forward.z, 0.0f};
    const zk_float32 angle = std::fabs(calculator->GetSignedYawTo(direction).x);
    // A push too far from the facing sets nothing, so a later frame inside the window can still
    // pass if the angle has closed.
    if (angle > tolerance) return;
    m_waitingForNeutral = 1;
    m_flickFlag = 1;
    m_flickCooldown = 0.0f;
}

// A press flips the toggle. While it is on, a held button is simulated each frame: hand 0 comes
// before hand 1 and button 3 before 4, and the first motion of sub-type 13 becomes the command and
// ends the search.
void PadAttackCommandResolver::StepGuardToggle(const ChrLogicalInput* input) {
    namespace D = PadAttackCommandResolverDetail;
    if (input->IsPressed(kGuardToggleButton)) m_guardToggle = m_guardToggle ? 0 : 1;
    // Flag 88 also blocks the guard toggle.
    if (!m_guardToggle || D::Flag(m_character->GetStatusRecord(), ChrStatusFlag::MenuIdle)) return;
    for (zk_int32 hand = 0; hand < 2; ++hand) {
        WeaponHandContext context;
        context.Build(m_character, hand);
        for (zk_int32 button = 3; button <= 4; ++button) {
            const bool first = button == 3;
            zk_int32 kind;
            // These are the kinds ChooseKind gives button classes 3 and 4, so a toggled guard
            // finds the same motion as a held button.
            if (context.twoHanding) {
                kind = first ? 11 : 12;
            } else if (context.dual) {
                kind = first ? 13 : 15;
            } else {
                kind = first ? 1 : 3;
            }
            const void* motion = GetAttackMotionRow(context.actionCategoryRow, kind, context.attackStyle);
            if (!motion || D::U8(motion, D::kMotionSubTypeAt) != 13) continue;
            AttackCommand& command = m_commands[hand];
            command.hand = context.attackStyle == 5 ? context.hand : context.rowHand;
            command.kind = static_cast<zk_uint8>(kind);
            command.button = static_cast<zk_uint8>(button);
            command.style = context.attackStyle;
            command.subType = 13;
            command.fixedWeapon = 0;
            command.attackMotionId = D::I32(motion, 0);
            command.ammunition = nullptr;
            return;
        }
    }
}

// Fills the hand's command, or leaves it as it is when no kind, no motion row or no permission is
// found. The command is stored under the hand whose button was pressed, while its hand member
// names the hand that performs the attack.
void PadAttackCommandResolver::Resolve(zk_int32 hand, zk_int32 button) {
    namespace D = PadAttackCommandResolverDetail;
    if (!m_character || (hand != 0 && hand != 1)) return;
    const zk_int32 kind = ChooseKind(hand, button);
    if (kind == 0) return;
    const zk_int32 holding = D::HoldingStyle(m_character);
    zk_int32 performer = hand;
    // Kinds 11 and 12 are done by the other hand's weapon. For the paired kinds 13 to 15, hold
    // style 5 fixes hand 0 and style 6 hand 1, whichever button was used.
    if (kind == 11 || kind == 12) {
        performer = 1 - hand;
    } else if (kind >= 13 && kind <= 15) {
        performer = holding == 5 ? 0 : holding == 6 ? 1 : hand;
    }
    const PadAttackRows rows =
        IsFixedStyle() ? GetFixedWeaponRows(m_character, hand) : GetHandWeaponRows(m_character, performer);
    const zk_int32 style = GetAttackStyle(m_character, hand);
    const void* motion = GetAttackMotionRow(rows.actionCategory, kind, style);
    if (!motion) return;
    const zk_uint8 subType = D::U8(motion, D::kMotionSubTypeAt);
    const ChrMotionStateRecord* states = m_character->GetMotionStateRecord();
    // Sub-types 8 to 12 are refused during a settled dodge or roll landing unless the permit word
    // is set. Settled returned true by then, so the record is not null.
    if (subType >= 8 && subType <= 12 &&
        (D::Settled(states, kNodeSlotDodge) || D::Settled(states, kNodeSlotRollLanding)) && states->castPermitWord == 0)
        return;
    const zk_uint8 category = rows.weaponType ? D::U8(rows.weaponType, D::kWeaponTypeCategoryAt) : 0;
    const EquipData* equip = m_character->GetEquipData();
    const zk_int32 ammoIndex = button == 1 || button == 3 ? 0 : 1;
    const zk_uint8* ammunition = equip ? equip->GetAmmoRow(category, ammoIndex) : nullptr;
    // A paired attack uses two pieces of ammunition, so with one left kind 13 counts as having
    // none, while kind 1 still has enough.
    const zk_int32 needed = kind >= 13 && kind <= 15 ? 2 : 1;
    if (ammunition && equip->GetAmmoQuantity(category, ammoIndex) < needed) ammunition = nullptr;

    AttackCommand& command = m_commands[hand];
    command.hand = static_cast<zk_uint8>(performer);
    command.button = static_cast<zk_uint8>(button);
    command.kind = static_cast<zk_uint8>(kind);
    command.style = static_cast<zk_uint8>(style);
    command.subType = subType;
    command.fixedWeapon = rows.fixedWeapon;
    command.attackMotionId = D::I32(motion, 0);
    command.ammunition = ammunition;
    // With no ammunition the command stays but its motion is replaced, by one id for categories 1
    // and 2 and another for 3. Other categories keep the motion they had.
    if (subType >= 8 && subType <= 11 && !ammunition) {
        if (category == 1 || category == 2) {
            command.attackMotionId = kNoAmmoBowMotion;
        } else if (category == 3) {
            command.attackMotionId = kNoAmmoCrossbowMotion;
        }
    }
}

// Chooses the attack kind, with 0 for none. The tests run from the most specific situation to the
// plain attack and the first match wins, so their order is the priority. Most special kinds also
// need an id in the category row; without one the search moves on to the next test.
zk_int32 PadAttackCommandResolver::ChooseKind(zk_int32 hand, zk_int32 button) {
    namespace D = PadAttackCommandResolverDetail;
    if (!m_character) return 0;
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    const ChrMotionStateRecord* states = m_character->GetMotionStateRecord();
    if (D::Flag(status, ChrStatusFlag::FellShort) && IsLastAttackHand(m_character, hand)) return 8;
    if (IsFixedStyle()) {
        // On the ladder only presses count: button 1 gives kind 1, button 2 gives kind 3, and
        // holds give 0.
        const bool special = D::Active(states, kNodeSlotLadderIdle) || (states && states->specialActionWord != 0);
        if (special && CanAct(hand, button)) return button == 1 ? 1 : button == 2 ? 3 : 0;
        return 0;
    }
    const EquipData* equip = m_character->GetEquipData();
    if (!equip) return 0;
    const zk_int32 holding = equip->GetHoldStyle();
    const bool twoHanding = (hand == 1 && holding == 2) || (hand == 0 && holding == 3);

    zk_int32 d = button;
    // When two-handing, this hand's button drives the other hand's weapon, so the shield byte is
    // taken from there.
    const void* shieldType = equip->GetWeaponTypeRow(D::HandCode(twoHanding ? 1 - hand : hand));
    const zk_uint8 shield = shieldType ? D::U8(shieldType, D::kWeaponTypeShieldAt) : 0;
    if (shield >= 1 && shield <= 3) {
        // With shield byte 1 to 3 the second button acts as the first. Only d changes; button
        // keeps the real input, which is why button 2 can still give kind 12 when two-handing, or
        // 9 on a flick, inside case 1.
        if (d == 2) d = 1;
        if (d == 4) d = 3;
    }
    if (!CanAct(hand, d)) return 0;
    WeaponHandContext context;
    context.Build(m_character, hand);
    auto entry = [&](zk_int32 kind) {
        return GetAttackMotionId(context.actionCategoryRow, kind, context.attackStyle) != kNoEntry;
    };
    auto lastKind = [&](zk_int32 kind) { return context.LastAttackKindIs(kind); };
    const bool twoHandStyle = holding == 2 || holding == 3;

    switch (d) {
        case 1:
            if (twoHanding) return button == 2 ? 12 : 11;
            // Charge comes before running, and running before the roll and step windows, so an
            // attack that fits several of them takes the earliest.
            if (context.IsCharged() && entry(8)) return 8;
            if (context.IsRunning() && entry(5)) return 5;
            if (context.IsRollWindow() && entry(6)) return 6;
            if (context.IsStepWindow() && entry(10)) return 10;
            if (button == 2 && FlickAllowed(hand) && entry(9)) return 9;
            if (FlickAllowed(hand) && twoHandStyle && entry(17)) return 17;
            if (FlickAllowed(hand) && entry(16)) return 16;
            // Chained follow-ups: a press after kind 1 gives 2, and one after 18 gives 19,
            // provided the row has an id for it.
            if (lastKind(1) && entry(2)) return 2;
            if (lastKind(18) && entry(19)) return 19;
            if (context.IsAlternating() && entry(18)) return 18;
            if (context.dual) {
                const zk_int32 kind = lastKind(13) ? 14 : 13;
                if (entry(kind)) return kind;
            }
            return 1;
        case 2:
            if (twoHanding) return 12;
            // While latched, just the chains 3 to 4, 4 to 3 and 20 to 21 go on. Anything else
            // gives 0, so the plain kinds below can't restart in the middle of a combo.
            if (m_twoHandLatch) {
                if (lastKind(3) && entry(4)) return 4;
                if (lastKind(4) && entry(3)) return 3;
                if (lastKind(20) && entry(21)) return 21;
                return 0;
            }
            if (context.IsCharged() && entry(8)) return 8;
            if (FlickAllowed(hand) && entry(9)) return 9;
            if (TargetInReach(hand) && entry(7)) return 7;
            if (context.IsAlternating() && entry(20)) return 20;
            return context.dual ? 15 : 3;
        case 3:
            // Holds skip the windows, flicks and chains: the hold style alone decides the kind.
            if (twoHanding) return button == 4 ? 12 : 11;
            return context.dual ? 13 : 1;
        case 4:
            if (twoHanding) return 12;
            return context.dual ? 15 : 3;
        default:
            return 0;
    }
}

// Decides whether a hand may act with a button class. A caught character, class 0 and an empty
// hand are refused, and presses also have to pass the latch and the block words. Holds, classes 3
// and 4, leave the block at 0 and are not held back by either.
bool PadAttackCommandResolver::CanAct(zk_int32 hand, zk_int32 buttonClass) const {
    namespace D = PadAttackCommandResolverDetail;
    if (!m_character) return false;
    if (D::Active(m_character->GetMotionStateRecord(), kNodeSlotCaught)) return false;
    if (buttonClass == 0) return false;
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    const zk_int32 holding = D::HoldingStyle(m_character);
    const bool last = IsLastAttackHand(m_character, hand);
    zk_int32 block = 0;
    if (buttonClass == 1) {
        if (m_twoHandLatch) return false;
        // In a paired hold style, the hand that did not attack last is checked against a block
        // word of its own, so it can be free while the last hand is still blocked.
        if (status) block = !last && D::IsPairedStyle(holding) ? status->dualButton1BlockWord : status->button1BlockWord;
    } else if (buttonClass == 2) {
        if (status) {
            block = last ? status->button2BlockWord
                         : D::IsPairedStyle(holding) ? status->dualButton2BlockWord : status->button2BlockWord;
        }
    }
    // An action of kind 1 with its flag byte set overrides the block. A block other than 0 can
    // only have come from the record, so status is not null here.
    if (block != 0 && !(status->actionKind == 1 && status->actionFlagByte != 0)) return false;
    const EquipData* equip = m_character->GetEquipData();
    return equip && equip->GetWeaponRow(D::HandCode(hand)) != nullptr;
}

bool PadAttackCommandResolver::FlickAllowed(zk_int32 hand) const {
    const zk_int32 holding = PadAttackCommandResolverDetail::HoldingStyle(m_character);
    // The two-handing hand gets no flick attacks, since its buttons drive the other hand's weapon.
    if ((holding == 2 && hand == 1) || (holding == 3 && hand == 0)) return false;
    return m_flickFlag != 0;
}

bool PadAttackCommandResolver::TargetInReach(zk_int32 hand) const {
    // The target's status flag and reach value this test needs are not among the records the
    // character code keeps yet, so no target counts as in reach.
    (void)hand;
    return false;
}

// ---- Casts

void PadAttackCommandResolver::SetCastCommand(zk_int32 hand, zk_int32 ignored, zk_int32 argument) {
    namespace D = PadAttackCommandResolverDetail;
    (void)ignored;
    if (!m_character || (hand != 0 && hand != 1)) return;
    // A pending cast must not have its time replaced, and the sub-type of 12 must come from the
    // latest Update, which clears it at the start of each call.
    if (m_cast.pending || m_commands[hand].subType != 12) return;
    EquipData* equip = m_character->GetEquipData();
    const void* spell = equip ? equip->GetSpellRow(-1) : nullptr;
    const zk_int32 style = GetAttackStyle(m_character, hand);
    // Counts double only in style 5, on hand 0 and with the spell's doubling byte set; CanCast
    // then asks for an inventory counter of at least 2.
    const zk_uint8 multiplicity = style == 5 && hand == 0 && D::SpellU8(spell, D::kSpellDoubleAt) != 0 ? 2 : 1;
    zk_int32 kind;
    switch (style) {
        case 2:
        case 6:
            kind = 3;
            break;
        case 3:
            kind = 5;
            break;
        case 4:
            kind = 7;
            break;
        case 5:
            kind = 9;
            break;
        default:
            kind = 0;
            break;
    }
    // Each style starts at the odd kind of a pair, and argument 1 steps down to the even one:
    // style 3 gives 4 for argument 1 and 5 for argument 2. An unknown style ends at -1 or 0, which
    // the next test drops.
    if (argument == 1) {
        kind -= 1;
    } else if (argument != 2) {
        kind = 0;
    }
    if (kind <= 0) return;
    // Tested after the early returns because a successful CanCast has already paid for the spell.
    // Kind 1 marks a cast that failed.
    if (!CanCast(spell, multiplicity, hand)) kind = 1;
    const zk_uint8* entry = GetCastEntry(spell, style, argument);
    m_cast.hand = static_cast<zk_uint8>(hand);
    if (entry && kind != 1) {
        m_cast.spellRow = spell;
        m_cast.active = 1;
        m_cast.castKind = static_cast<zk_uint8>(kind);
        m_cast.spellId = D::I32(entry, D::kEntryIdAt);
        m_cast.value = D::F32(entry, D::kEntryValueAt);
        const zk_float32 time = D::F32(entry, D::kEntryTimeAt);
        // Keeps the stored time above zero even when the row holds 0 or less.
        m_cast.remainingCastTime = time >= D::kMinCastTime ? time : D::kMinCastTime;
        m_cast.pending = 0;
        m_cast.pendingSecond = 0;
        m_cast.spellFlag = D::SpellU8(spell, D::kSpellFlagAt);
        m_cast.castHand = static_cast<zk_uint8>(hand);
        m_cast.multiplicity = multiplicity;
    } else {
        // A failed cast is still reported, through kind 1 and the failure id, but with active at 0
        // and no spell row.
        m_cast.spellRow = nullptr;
        m_cast.active = 0;
        m_cast.castKind = 1;
        m_cast.spellId = kCastFailureId;
        m_cast.value = 0.0f;
    }
}

// Despite being const and named like a test, this spends: its last step uses up the spell. Call it
// once per cast, and keep that step behind all the checks so a refused cast costs nothing.
bool PadAttackCommandResolver::CanCast(const void* spellRow, zk_int32 multiplicity, zk_int32 hand) const {
    PlayerCtrl* player = PlayerCtrl::CastFrom(m_character);
    if (!spellRow || !player) return false;
    EquipData* equip = player->GetEquipData();
    if (!equip) return false;
    if (IsItemUseBlocked(player->GetSpEffectCtrl())) return false;
    if (equip->GetInventoryCounter() < multiplicity) return false;
    const zk_int32 itemId = GetSetItemId(equip, GetSpellSlot(equip, -1));
    // Also guards the last step: MeetsSpellRequirements returns false for null player data, so the
    // data is there when the spell is used.
    if (!MeetsSpellRequirements(spellRow, player->GetGameData(), itemId)) return false;
    const void* usable = equip->GetWeaponTypeRow(hand != 0 ? EquipData::kSelectorRight : EquipData::kSelectorLeft);
    if (!IsSpellSlotUsable(spellRow, usable)) return false;
    // The player being resolved for pays the cast from its own data.
    return player->GetGameData()->UseSpellByKind(spellRow, equip, hand) != 0;
}

// Runs a pending cast and overwrites the cast results Update has just cleared. Leaving the attack
// node at any time cancels the cast and its remaining time.
void PadAttackCommandResolver::StepCastTimer(zk_float32 frameTime) {
    if (!m_cast.pending) return;
    const ChrMotionStateRecord* states = m_character->GetMotionStateRecord();
    if (!PadAttackCommandResolverDetail::Active(states, kNodeSlotAttack)) {
        m_cast.remainingCastTime = 0.0f;
        m_cast.pending = 0;
        m_cast.pendingSecond = 0;
        return;
    }
    m_cast.active = 0;
    // Kind 11 reports a cast with time left. It is set before the countdown, so the frame in which
    // the time runs out still reports 11.
    m_cast.castKind = m_cast.remainingCastTime > 0.0f ? 11 : 0;
    m_cast.hand = m_cast.castHand;
    m_cast.spellId = 0;
    m_cast.value = 0.0f;
    m_cast.spellRow = nullptr;
    if (!m_cast.pendingSecond) {
        // The time stands still until the start word appears. pendingSecond then remembers it, so
        // the word need not stay set for the countdown to go on.
        if (states->castStartWord == 0) return;
        m_cast.pendingSecond = 1;
    }
    m_cast.remainingCastTime -= frameTime;
    // With 0.05 left and frames of 0.03, the first leaves 0.02 and the second ends the cast. A
    // time that lands exactly on 0 stays pending and ends on the next frame, which reports kind 0.
    if (m_cast.remainingCastTime < 0.0f) {
        m_cast.remainingCastTime = 0.0f;
        m_cast.pending = 0;
        m_cast.pendingSecond = 0;
    }
}
