/*
 * Collects one character's commands for a frame as flag bits in three sets plus the values that go
 * with them, and steps the guard, forced attack and cast timers that outlive a frame. Attack, Cast
 * and the other setters store a value and raise its bit; Reset drops the bits but leaves most
 * values, so a value counts as asked for only while its bit is set. PostStep then adds hand
 * commands of its own and can overwrite those already stored. Init must run first to bind the
 * character, and commands that need one do nothing while it is null.
 */
#include "Title/Source/Game/Character/Ai/PlayerAiCommandRecord.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Input/PadEvasionInput.h"
#include "Title/Source/Game/Character/Input/WeaponHandContext.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace PlayerAiCommandRecordDetail {

// WeaponAttackMotionParam: the sub-type byte.
constexpr zk_size_t kMotionSubTypeAt = 4;
// SpellParam: the doubling byte and the flag byte.
constexpr zk_size_t kSpellDoubleAt = 4;
// Copied into the cast state by PrepareCast and shown as the zero byte while the casting attack
// plays.
constexpr zk_size_t kSpellFlagAt = 185;
// A cast entry: the cast time, the spell id and the value.
constexpr zk_size_t kEntryTimeAt = 4;
constexpr zk_size_t kEntryIdAt = 8;
constexpr zk_size_t kEntryValueAt = 12;
// The floor for a cast time, so that a prepared cast never starts at exactly 0, the value
// StepCastTimers takes as "no time left".
constexpr zk_float32 kMinCastTime = 1.1920929e-7f;
// The slot group of the command values (the quick items are EquipSlotOfGroup20's).
constexpr zk_int32 kCommandValueGroup = 44;
// Hold counter 28 goes with the item command; status flag 8 forces an attack.
constexpr zk_int32 kCounterItem = 28;
// The attack sub-types the record treats apart.
constexpr zk_uint8 kSubTypeCast = 12;
constexpr zk_uint8 kSubTypeGuard = 13;
// An attack of this sub-type also raises the side bit of its hand, the same bit PressSide sets.
constexpr zk_uint8 kSubTypeSide = 15;

zk_int32 U8(const void* row, zk_size_t at) {
    return static_cast<const zk_uint8*>(row)[at];
}

// Puts the value together from bytes, lowest first, so the row needs no alignment. The bytes are
// widened to unsigned before shifting, because shifting a large top byte as a signed int could
// overflow.
zk_int32 I32(const void* row, zk_size_t at) {
    const zk_uint8* p = static_cast<const zk_uint8*>(row) + at;
    return static_cast<zk_int32>(static_cast<zk_uint32>(p[0]) | static_cast<zk_uint32>(p[1]) << 8 |
                                 static_cast<zk_uint32>(p[2]) << 16 | static_cast<zk_uint32>(p[3]) << 24);
}

zk_float32 F32(const void* row, zk_size_t at) {
    const zk_uint32 bits = static_cast<zk_uint32>(I32(row, at));
    zk_float32 value;
    // Copying the bits reinterprets them as a float without reading one type through a pointer to
    // another.
    __builtin_memcpy(&value, &bits, sizeof(value));
    return value;
}

bool Active(const ChrMotionStateRecord* motion, zk_int32 slot) {
    return motion != nullptr && ChrMotionStateRecord::IsActive(motion->GetNodeState(slot));
}

// Active and its parent in a transition (bit values 2 and 8).
bool InTransition(const ChrMotionStateRecord* motion, zk_int32 slot) {
    // Both bits have to be set, so the masked state is compared with the whole mask and not just
    // with zero.
    constexpr zk_uint8 kBoth = kNodeStateActive | kNodeStateInTransition;
    return motion != nullptr && (motion->GetNodeState(slot) & kBoth) == kBoth;
}

// A byte of a spell row, read only inside the SpellParam image (0 outside it).
zk_int32 SpellU8(const void* spell, zk_size_t at) {
    const GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    if (spell == nullptr || characters == nullptr) return 0;
    // The table reports how many bytes remain from the row to the end of its image, and the offset
    // must be below that count. Example: with 100 bytes left, offset 185 yields 0 and not a read
    // past the end.
    return at < characters->GetParamTable(ChrParamSlot::SpellParam).BytesFrom(spell) ? U8(spell, at) : 0;
}

// The row holds an entry for the kind in the context's attack style.
bool HasEntry(const WeaponHandContext& context, zk_int32 kind) {
    // ChooseKind asks this before it settles on most kinds, so a weapon without a given move falls
    // through to the next candidate.
    return PadAttackCommandResolver::GetAttackMotionId(context.actionCategoryRow, kind, context.attackStyle) !=
           PadAttackCommandResolver::kNoEntry;
}

// The attack-motion row's fields of a command; sub-type and id 0 without a row.
void FillFromMotion(const void* motion, AttackCommand* command) {
    command->subType = motion != nullptr ? static_cast<zk_uint8>(U8(motion, kMotionSubTypeAt)) : 0;
    command->attackMotionId = motion != nullptr ? I32(motion, 0) : 0;
}

}  // namespace PlayerAiCommandRecordDetail

// Sets the lasting state as well as the per-frame part. Reset does not touch the target, the guard
// hold, the hand commands, the armed state or the pair value, so this is where they get their
// starting values.
void PlayerAiCommandRecord::Init(CharacterCtrl* character) {
    m_character = character;
    for (zk_uint8& byte : m_flags) byte = 0;
    m_directions[0] = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    m_directions[1] = Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    m_directions[2] = Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    m_targetValue = -1;
    m_target = GameEntityHandle();
    m_actionCategory = 0;
    m_commandValue = -1;
    m_byteValues[0] = m_byteValues[1] = 0;
    m_guardHold = 0;
    m_commands[0] = m_commands[1] = AttackCommand{};
    m_cast = CastCommand{};
    // Characters whose type has column 1 at 0 cast only what they may use.
    m_useCheck = character != nullptr && ChrType::GetRole(ChrType::FromCharacter(character)) == 0 ? 1 : 0;
    m_armed = 0;
    m_armTimer = 0.0f;
    m_item = ItemCommand{};
    m_pairFlag = 0;
    m_pairValue = 0.0f;
}

// Drops the flag bits, puts the directions back and clears the visible part of the cast. The guard
// hold survives on purpose of its button pair: type 9 sets it and it lasts until type 10.
void PlayerAiCommandRecord::Reset() {
    for (zk_uint8& byte : m_flags) byte = 0;
    m_directions[0] = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    m_directions[1] = Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    m_directions[2] = Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    ClearFrame();
}

// Clears the seven fields that GetSpecialCommand hands out. The pending marks, the remaining cast
// time, the cast hand and the spell flag stay, since StepCastTimers carries them from frame to
// frame and calls this before it writes new visible values.
void PlayerAiCommandRecord::ClearFrame() {
    m_cast.spellRow = nullptr;
    m_cast.spellId = 0;
    m_cast.value = 0.0f;
    m_cast.active = 0;
    m_cast.hand = 0;
    m_cast.castKind = 0;
    m_cast.zeroByte = 0;
}

// The three sets lie one after another in one byte array. Example: set 2, bit 11 is the second
// byte of that set with mask 8, as 11 / 8 is 1 and 11 % 8 is 3. A set or bit outside the layout is
// ignored.
void PlayerAiCommandRecord::SetBit(zk_int32 set, zk_int32 bit, bool on) {
    static constexpr zk_int32 kFirst[3] = {0, kSet0Bytes, kSet0Bytes + kSet1Bytes};
    static constexpr zk_int32 kBytes[3] = {kSet0Bytes, kSet1Bytes, kSet2Bytes};
    if (set < 0 || set > 2 || bit < 0 || bit >= 8 * kBytes[set]) return;
    zk_uint8& byte = m_flags[kFirst[set] + bit / 8];
    const zk_uint8 mask = static_cast<zk_uint8>(1u << (bit % 8));
    byte = static_cast<zk_uint8>(on ? (byte | mask) : (byte & ~mask));
}

// Uses the same layout as SetBit, so a change to the order or size of the sets has to be made in
// both.
bool PlayerAiCommandRecord::TestBit(zk_int32 set, zk_int32 bit) const {
    static constexpr zk_int32 kFirst[3] = {0, kSet0Bytes, kSet0Bytes + kSet1Bytes};
    static constexpr zk_int32 kBytes[3] = {kSet0Bytes, kSet1Bytes, kSet2Bytes};
    if (set < 0 || set > 2 || bit < 0 || bit >= 8 * kBytes[set]) return false;
    return (m_flags[kFirst[set] + bit / 8] & (1u << (bit % 8))) != 0;
}

void PlayerAiCommandRecord::SetActionCategory(zk_int32 n) {
    if (n < 0) return;
    // The category outlives Reset, so the bit raised with it is what marks it as this frame's
    // request. Category 0 is accepted.
    m_actionCategory = n;
    SetBit(0, 0, true);
}

// Picks the attack kind for a button from the hand's weapon context; the first candidate whose
// condition holds and which has an entry wins, so the order of the tests is the priority. A result
// of 0 means no attack, and Attack then drops the press.
zk_int32 PlayerAiCommandRecord::ChooseKind(zk_int32 hand, zk_int32 button) const {
    namespace D = PlayerAiCommandRecordDetail;
    WeaponHandContext context;
    if (m_character == nullptr || !context.Build(m_character, hand)) return 0;
    const auto entry = [&](zk_int32 kind) { return D::HasEntry(context, kind); };
    const auto last = [&](zk_int32 kind) { return context.LastAttackKindIs(kind); };
    // The choice for button 0, also used by button 1 on a ranged weapon. Example: while running
    // with entries for 5 and 6, the answer is 5 even inside the roll window, because running is
    // tested first.
    const auto first = [&]() -> zk_int32 {
        if (context.twoHanding && entry(11)) return 11;
        if (context.IsCharged() && entry(8)) return 8;
        if (context.IsRunning() && entry(5)) return 5;
        if (context.IsRollWindow() && entry(6)) return 6;
        if (context.IsStepWindow() && entry(10)) return 10;
        // Follow-ups hang on the kind played last. Example: after 1 comes 2 if the weapon has it;
        // after 2 none of these three tests match, so the choice moves on towards 1 or 13.
        if (last(1) && entry(2)) return 2;
        if (last(13) && entry(14)) return 14;
        if (last(18) && entry(19)) return 19;
        if (context.IsAlternating() && entry(18)) return 18;
        if (!context.dual) return 1;
        // With dual set an opening press gives 13, and the press after it gives 14 through the
        // follow-up test above. A weapon without the entry gets 1, which is returned untested.
        const zk_int32 kind = last(13) ? 14 : 13;
        return entry(kind) ? kind : 1;
    };
    switch (button) {
        case 0:
            return first();
        case 1:
            // Both buttons then choose the same kind, but the command still differs: Attack gives
            // button 1 class 2, and the ammunition is looked up by that class.
            if (context.IsRanged()) return first();
            if (context.twoHanding && entry(12)) return 12;
            if (context.IsCharged() && entry(8)) return 8;
            if (last(3) && entry(4)) return 4;
            if (last(20) && entry(21)) return 21;
            if (context.IsAlternating() && entry(20)) return 20;
            if (context.dual && entry(15)) return 15;
            return 3;
        case 2:
            // Style 3 has its own kind here and does not fall back to 16. Two-handing, or a
            // missing entry, yields 0.
            if (context.attackStyle == 3) return !context.twoHanding && entry(17) ? 17 : 0;
            return entry(16) ? 16 : 0;
        case 3:
            return !context.twoHanding && entry(9) ? 9 : 0;
        default:
            return 0;
    }
}

// Fills a command for a kind already chosen. False means there was no usable weapon context, and
// the output is then untouched; a missing motion row is no failure but leaves sub-type and motion
// id at 0.
bool PlayerAiCommandRecord::BuildCommand(zk_int32 hand, zk_int32 kind, zk_int32 buttonClass,
                                         AttackCommand* out) const {
    WeaponHandContext context;
    if (m_character == nullptr || !context.Build(m_character, hand)) return false;
    const void* motion = PadAttackCommandResolver::GetAttackMotionRow(context.actionCategoryRow, kind, context.attackStyle);
    out->hand = context.rowHand;
    out->button = static_cast<zk_uint8>(buttonClass);
    out->kind = static_cast<zk_uint8>(kind);
    out->style = context.attackStyle;
    PlayerAiCommandRecordDetail::FillFromMotion(motion, out);
    out->fixedWeapon = context.IsFixedStyle() ? 1 : 0;
    out->ammunition = context.GetAmmunition(buttonClass);
    return true;
}

// Works on a local command and stores it after the last check, so a refused press leaves the
// hand's stored command as it was.
void PlayerAiCommandRecord::Attack(zk_int32 hand, zk_int32 button) {
    namespace D = PlayerAiCommandRecordDetail;
    if ((hand != 0 && hand != 1) || button < 0 || button > 3) return;
    const zk_int32 kind = ChooseKind(hand, button);
    if (kind == 0) return;
    AttackCommand command;
    // Buttons 1 and 3 become class 2, buttons 0 and 2 class 1.
    if (!BuildCommand(hand, kind, button == 1 || button == 3 ? 2 : 1, &command)) return;
    // Casts go through Cast; a shot needs its ammunition.
    if (command.subType == D::kSubTypeCast) return;
    if (command.subType >= 8 && command.subType <= 11 && command.ammunition == nullptr) return;
    m_commands[hand] = command;
    SetHandBit(hand);
    if (command.subType == D::kSubTypeSide) SetBit(2, hand == 0 ? 1 : 2, true);
}

// Posts a kind 1 attack for the hand and lets PrepareCast fill in the spell. The hand's command is
// blanked before it is rebuilt, so nothing from an earlier attack remains in it.
void PlayerAiCommandRecord::Cast(zk_int32 hand, zk_int32 spellSlot) {
    namespace D = PlayerAiCommandRecordDetail;
    if (hand != 0 && hand != 1) return;
    WeaponHandContext context;
    if (m_character == nullptr || !context.Build(m_character, hand)) return;
    const void* motion = PadAttackCommandResolver::GetAttackMotionRow(context.actionCategoryRow, 1, context.attackStyle);
    AttackCommand& command = m_commands[hand];
    command = AttackCommand{};
    command.hand = static_cast<zk_uint8>(hand);
    command.button = 1;
    command.kind = 1;
    command.style = context.attackStyle;
    D::FillFromMotion(motion, &command);
    if (motion == nullptr) return;
    PrepareCast(command.subType, hand, spellSlot);
    // The hand bit is raised whatever PrepareCast decided, so the attack motion is requested even
    // when no spell data was set.
    SetHandBit(hand);
}

// Changes player data when it succeeds, despite being const: the last step spends a use. The
// cheaper refusals therefore come first, so that a spell the character cannot cast costs nothing.
// Call it once per cast.
bool PlayerAiCommandRecord::MayUseSpell(const void* spell, zk_int32 multiplicity, zk_int32 hand) const {
    PlayerCtrl* player = PlayerCtrl::CastFrom(m_character);
    EquipData* equip = player != nullptr ? player->GetEquipData() : nullptr;
    PlayerGameData* data = player != nullptr ? player->GetGameData() : nullptr;
    if (spell == nullptr || equip == nullptr || data == nullptr) return false;
    // A doubled cast has a multiplicity of 2 and so needs the counter to stand at 2 or more.
    if (equip->GetInventoryCounter() < multiplicity) return false;
    const zk_int32 itemId = GetSetItemId(equip, GetSpellSlot(equip, -1));
    if (!PadAttackCommandResolver::MeetsSpellRequirements(spell, data, itemId)) return false;
    const void* catalyst = equip->GetWeaponTypeRow(hand != 0 ? EquipData::kSelectorRight : EquipData::kSelectorLeft);
    if (!PadAttackCommandResolver::IsSpellSlotUsable(spell, catalyst)) return false;
    // Using the spell takes one of its uses.
    return data->UseSpellByKind(spell, equip, hand) != 0;
}

// Fills the cast state for the spell in the slot. It relies on Cast having checked the character,
// which it uses without a test. A cast that is still pending is left alone.
void PlayerAiCommandRecord::PrepareCast(zk_int32 subType, zk_int32 hand, zk_int32 spellSlot) {
    namespace D = PlayerAiCommandRecordDetail;
    if (subType != D::kSubTypeCast || m_cast.pending != 0) return;
    EquipData* equip = m_character->GetEquipData();
    const void* spell = equip != nullptr ? equip->GetSpellRow(spellSlot) : nullptr;
    const zk_int32 style = PadAttackCommandResolver::GetAttackStyle(m_character, hand);
    // Doubling needs three things at once: style 5, hand 0 and the spell's doubling byte set.
    // Otherwise the cast counts once.
    const zk_uint8 multiplicity = style == 5 && hand == 0 && D::SpellU8(spell, D::kSpellDoubleAt) != 0 ? 2 : 1;
    zk_int32 kind;
    // Maps the attack style to the cast kind; other styles give 0 and leave the cast state
    // unchanged. Example: style 5 gives 8, while styles 2 and 6 share 2.
    switch (style) {
        case 3: kind = 4; break;
        case 4: kind = 6; break;
        case 5: kind = 8; break;
        case 2:
        case 6: kind = 2; break;
        default: kind = 0; break;
    }
    if (kind == 0) return;
    // The check comes first in the condition, so characters without it never reach MayUseSpell and
    // spend no use. A refusal turns the cast into kind 1, the failure.
    if (m_useCheck != 0 && !MayUseSpell(spell, multiplicity, hand)) kind = 1;
    const zk_uint8* entry = kind != 1 ? PadAttackCommandResolver::GetCastEntry(spell, style, 1) : nullptr;
    m_cast.hand = static_cast<zk_uint8>(hand);
    // Reached by a refused spell and by a spell without an entry for this style. Both post the
    // same failed cast, with the failure id and no spell row.
    if (entry == nullptr) {
        m_cast.spellRow = nullptr;
        m_cast.active = 0;
        m_cast.castKind = 1;
        m_cast.spellId = kCastFailureId;
        m_cast.value = 0.0f;
        return;
    }
    m_cast.spellRow = spell;
    m_cast.spellId = D::I32(entry, D::kEntryIdAt);
    m_cast.value = D::F32(entry, D::kEntryValueAt);
    m_cast.active = 1;
    m_cast.castKind = static_cast<zk_uint8>(kind);
    m_cast.zeroByte = 0;
    m_cast.zeroValue = 0.0f;
    const zk_float32 time = D::F32(entry, D::kEntryTimeAt);
    // Example: an entry time of 0 is stored as about 1.19e-7, so the first timer step still
    // reports kind 11; a stored 0 would report 0.
    m_cast.remainingCastTime = time > D::kMinCastTime ? time : D::kMinCastTime;
    m_cast.pending = 0;
    m_cast.spellFlag = D::SpellU8(spell, D::kSpellFlagAt);
    m_cast.pendingSecond = 0;
    m_cast.castHand = static_cast<zk_uint8>(hand);
    m_cast.multiplicity = multiplicity;
}

void PlayerAiCommandRecord::UseItem(zk_int32 slot) {
    namespace D = PlayerAiCommandRecordDetail;
    // The null test stands before the counter test because that one is given the character. Slots
    // 0 to 9 are accepted.
    if (slot < 0 || slot > 9 || m_character == nullptr || !TestItemHoldCounters(m_character)) return;
    const EquipData* equip = m_character->GetEquipData();
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    m_item = ItemCommand{};
    m_item.item = GetSetItemId(equip, EquipSlotOfGroup20(slot));
    // Records the counter as it stood when the item was asked for; later changes to it do not
    // reach this command.
    m_item.counterRaised = status != nullptr && status->requestCounters[D::kCounterItem] != 0 ? 1 : 0;
    SetBit(2, 4, true);
}

void PlayerAiCommandRecord::SetCommandValue(zk_int32 slot) {
    if (slot < 0 || slot > 7) return;
    const EquipData* equip = m_character != nullptr ? m_character->GetEquipData() : nullptr;
    // Slots 0 to 7 map to equipment slots 44 to 51. Example: slot 3 reads equipment slot 47.
    m_commandValue = GetSetItemId(equip, PlayerAiCommandRecordDetail::kCommandValueGroup + slot);
    SetBit(2, 0, true);
}

void PlayerAiCommandRecord::SetByteValue(zk_int32 index, zk_int32 value) {
    // Only the low eight bits are kept, so 300 is stored as 44. Bit 11 announces value 0 and bit
    // 12 value 1.
    if (index == 0 || index == 1) m_byteValues[index] = static_cast<zk_uint8>(value);
    SetBit(2, index == 0 ? 11 : 12, true);
}

// A release raises one bit shared by both hands, so the hand matters only for a press.
void PlayerAiCommandRecord::PressSide(zk_int32 hand, bool pressed) {
    if (!pressed) {
        SetBit(2, 3, true);
        return;
    }
    SetBit(2, hand == 0 ? 1 : 2, true);
}

void PlayerAiCommandRecord::SetTarget(GameEntityHandle target, zk_int32 value) {
    m_target = target;
    m_targetValue = value;
    // The handle and value stay stored after Reset clears this bit, so GetTargetCommand can still
    // return a target that was set in an earlier frame.
    SetBit(2, 16, true);
}

void PlayerAiCommandRecord::CheckTarget(GameEntityHandle target) {
    // Writes the bit either way, so a failed check also clears a success from earlier in the
    // frame. Two empty handles would compare equal, which is why emptiness is ruled out first.
    SetBit(2, 19, !target.IsEmpty() && target == m_target);
}

void PlayerAiCommandRecord::SetPairValue(zk_uint8 flag, zk_float32 value) {
    m_pairFlag = flag;
    m_pairValue = value;
    SetBit(1, 14, true);
}

void PlayerAiCommandRecord::PressButton(zk_int32 type, bool pressed) {
    // False means "not pressed" and never undoes anything, so callers can pass each button's state
    // without clearing what another call has set.
    if (!pressed) return;
    switch (type) {
        case 0:
            m_actionCategory = 3;
            SetBit(0, 0, true);
            break;
        case 1:
            m_actionCategory = 1;
            SetBit(0, 0, true);
            break;
        case 2:
            SetBit(1, 0, true);
            SetBit(1, 1, true);
            break;
        case 4:
            SetBit(1, 2, true);
            break;
        case 5:
            SetBit(1, 3, true);
            break;
        case 6:
        case 7: {
            // The roll (6) and the back step (7) take the load class of the equipment-load ratio.
            const ChrAttributeRecord* state = m_character != nullptr ? m_character->GetAttributeRecord() : nullptr;
            // Without an attribute record the load counts as 0.
            const zk_int32 w = PadEvasionInput::GetEquipLoadClass(state != nullptr ? state->loadFraction : 0.0f);
            if (type == 6) {
                // Bit 5 says a roll was asked for, and at most one of bits 8 and 6 adds the load
                // class. Both are written each time, so a repeated press cannot leave two classes
                // set. Example: class 2 sets bits 5 and 6 and clears 8.
                SetBit(1, 5, true);
                SetBit(1, 8, w == 1);
                SetBit(1, 6, w == 2);
            } else {
                // The same scheme for the back step: bit 9 for the request, bit 11 for class 1 and
                // bit 10 for class 2.
                SetBit(1, 9, true);
                SetBit(1, 11, w == 1);
                SetBit(1, 10, w == 2);
            }
            break;
        }
        case 8:
            SetBit(1, 13, true);
            break;
        case 9:
            // Kept in a field and not in a flag bit, so the guard goes on through the frames'
            // resets until type 10 arrives. StepGuard turns it into a command on each step.
            m_guardHold = 1;
            break;
        case 10:
            m_guardHold = 0;
            break;
        default:
            break;
    }
}

// Renews the guard command while the hold lasts. The hold style decides the hand and kind: 2
// guards with hand 1 and kind 11, 3 with hand 0 and kind 11, 5 and 6 with hand 0 and kind 13, and
// the rest with hand 0 and kind 1.
void PlayerAiCommandRecord::StepGuard() {
    namespace D = PlayerAiCommandRecordDetail;
    const EquipData* equip = m_character->GetEquipData();
    if (m_guardHold == 0 || equip == nullptr) return;
    const zk_int32 holding = equip->GetHoldStyle();
    zk_int32 hand = 0;
    zk_int32 kind = 1;
    if (holding == 2) {
        hand = 1;
        kind = 11;
    } else if (holding == 3) {
        kind = 11;
    } else if (holding == 5 || holding == 6) {
        kind = 13;
    }
    AttackCommand command;
    // The weapon's own motion row decides whether that kind is a guard. If it is another sub-type
    // nothing is posted, so holding guard cannot start an attack.
    if (!BuildCommand(hand, kind, 3, &command) || command.subType != D::kSubTypeGuard) return;
    const zk_int32 target = holding == 2 ? 1 : 0;
    m_commands[target] = command;
    SetHandBit(target);
}

// Posts kind 8 for the hand that attacked last while the status flag is set. It replaces what that
// hand had stored, a guard from StepGuard included.
void PlayerAiCommandRecord::StepForcedAttack() {
    namespace D = PlayerAiCommandRecordDetail;
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status == nullptr || !status->GetStatusFlag(ChrStatusFlag::FellShort)) return;
    const zk_int32 hand = status->lastAttackHand == 1 ? 1 : 0;
    AttackCommand command;
    // Without a weapon context a bare kind 8 command is posted, so the forced attack is requested
    // even then.
    if (!BuildCommand(hand, 8, 1, &command)) {
        command = AttackCommand{};
        command.hand = static_cast<zk_uint8>(hand);
        command.button = 1;
        command.kind = 8;
    }
    m_commands[hand] = command;
    SetHandBit(hand);
}

// Runs two timers that share the cast state: the hold time of a playing cast, and the delay
// between a weapon effect and its trigger. Returns true in a step where the trigger fires, which
// tells PostStep to raise the hand's bit.
bool PlayerAiCommandRecord::StepCastTimers(zk_float32 frameTime) {
    namespace D = PlayerAiCommandRecordDetail;
    const ChrMotionStateRecord* r = m_character->GetMotionStateRecord();
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    // The hold timer runs while the attack that casts plays.
    if (D::Active(r, kNodeSlotAttack)) {
        // Being in this branch proves that the motion record exists, since Active is false for
        // null; that is why it is read below without a test.
        ClearFrame();
        m_cast.hand = m_cast.castHand;
        // Read before the time is reduced, so the step that uses up the last of it still reports
        // 11 and the next one reports 0.
        m_cast.castKind = m_cast.remainingCastTime != 0.0f ? 11 : 0;
        m_cast.zeroByte = m_cast.spellFlag;
        // Latches the start of the cast: once seen, the time keeps running down even if the word
        // drops back to 0. Example: 0.5 left at steps of 0.25 is used up in the second step.
        if (r->castStartWord != 0) m_cast.pendingSecond = 1;
        if (m_cast.pendingSecond != 0) {
            m_cast.remainingCastTime -= frameTime;
            if (m_cast.remainingCastTime <= 0.0f) {
                m_cast.remainingCastTime = 0.0f;
                m_cast.pending = 0;
                m_cast.pendingSecond = 0;
            }
        }
    } else {
        // Leaving the attack drops the remaining time and both marks, so an interrupted cast
        // carries nothing into the next one.
        m_cast.remainingCastTime = 0.0f;
        m_cast.pending = 0;
        m_cast.pendingSecond = 0;
    }
    // The arm timer: a weapon effect that starts arms it, its end disarms it.
    if (m_armed == 0) {
        // Arming needs the effect to be present and starting, so an effect already under way does
        // not arm it.
        if (r != nullptr && r->weaponEffectWord != 0 && r->weaponEffectStartWord != 0) {
            m_cast.pending = 0;
            m_armed = 1;
            // Counting begins with the next step, as arming and counting are separate branches.
            // Example: a delay of 0.5 at steps of 0.25 fires in the second step after the arming
            // one, while a delay of 0 can fire in the arming step itself.
            m_armTimer = status != nullptr ? status->castTriggerDelay : 0.0f;
            m_cast.castHand = status != nullptr ? status->lastAttackHand : 0;
        }
    } else if (r == nullptr || r->weaponEffectWord == 0) {
        m_armed = 0;
    } else if (m_cast.pending == 0) {
        // The delay runs only while the attack plays; leaving the attack before the trigger
        // disarms it.
        if (D::Active(r, kNodeSlotAttack)) {
            m_armTimer -= frameTime;
        } else {
            m_armed = 0;
            m_armTimer = 0.0f;
        }
    }
    // The trigger waits until the delay has run out and basic movement is no longer active in a
    // transition. A cast already pending holds it back too.
    if (m_armed == 0 || m_cast.pending != 0 || m_armTimer > 0.0f || D::InTransition(r, kNodeSlotBasicMovement))
        return false;
    ClearFrame();
    m_cast.hand = m_cast.castHand;
    // Kind 10 marks the trigger, as against 11 for a cast being held. The pending mark set next
    // stops the trigger from firing again on the following step.
    m_cast.castKind = 10;
    m_cast.pending = 1;
    return true;
}

// The character is tested once here for the three steps, which use it unchecked. Their order is
// the priority for a hand's command: the forced attack comes after the guard and overwrites it.
void PlayerAiCommandRecord::PostStep(zk_float32 frameTime) {
    if (m_character == nullptr) return;
    StepGuard();
    StepForcedAttack();
    if (StepCastTimers(frameTime)) SetHandBit(m_cast.hand);
}

// Kind 5 lives in the third entry, so the kind is not the array index. Other kinds are ignored,
// and GetDirection answers them with a zero vector.
void PlayerAiCommandRecord::SetDirection(zk_int32 kind, const Vector4& direction) {
    switch (kind) {
        case 0: m_directions[0] = direction; break;
        case 1: m_directions[1] = direction; break;
        case 5: m_directions[2] = direction; break;
        default: break;
    }
}

Vector4 PlayerAiCommandRecord::GetDirection(zk_int32 kind) const {
    switch (kind) {
        case 0: return m_directions[0];
        case 1: return m_directions[1];
        case 5: return m_directions[2];
        default: return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    }
}

// A bad hand gets a shared empty command, so the returned reference is valid for every argument.
// The command of a good hand may be from an earlier frame, because Reset clears the flag bits and
// not the commands.
const AttackCommand& PlayerAiCommandRecord::GetAttackCommand(zk_int32 hand) const {
    static const AttackCommand kNone{};
    return hand == 0 || hand == 1 ? m_commands[hand] : kNone;
}

// Copies out the visible part of the cast; the timers and pending marks stay inside the record.
CastCommandHead PlayerAiCommandRecord::GetSpecialCommand() const {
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

ChrTargetInfo PlayerAiCommandRecord::GetTargetCommand() const {
    ChrTargetInfo info;
    info.value = m_targetValue;
    info.target = m_target;
    return info;
}

zk_uint8 PlayerAiCommandRecord::GetByteValue(zk_int32 index) const {
    return index == 0 || index == 1 ? m_byteValues[index] : 0;
}
