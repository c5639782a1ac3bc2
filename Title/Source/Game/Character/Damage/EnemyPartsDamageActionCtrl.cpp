/*
 * Wears down the durability of a body part that was hit and raises that part's reaction on an
 * update. ApplyDamageValues wears the part's gauge entry before the base applies the damage, and
 * marks the part in m_pendingParts unless the character hit itself. Update runs the base and then
 * RaisePartReaction, which takes one part off that mask and writes its reaction to the status
 * record. Both steps and the hit effect materials read the part's row through FindPartRow.
 */
#include "Title/Source/Game/Character/Damage/EnemyPartsDamageActionCtrl.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Model/EnemyPartsModelCtrl.h"
#include "Title/Source/Game/Character/Status/ChrGaugeRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"

namespace EnemyPartsDamageActionCtrlDetail {
// BossPartsParam: the durability entry number + 1 (0: none), the reaction number (negative: none)
// and the hit value.
constexpr ParamRowField<zk_uint8> kPartEntry{0};
constexpr ParamRowField<zk_int8> kPartReaction{1};
constexpr ParamRowField<zk_int32> kPartHitValue{4};

zk_int64 Clamp(zk_int64 v, zk_int64 lower, zk_int64 upper) {
    return v < lower ? lower : v > upper ? upper : v;
}
}  // namespace EnemyPartsDamageActionCtrlDetail

EnemyPartsDamageActionCtrl::~EnemyPartsDamageActionCtrl() = default;

bool EnemyPartsDamageActionCtrl::Initialise(CharacterCtrl* character) {
    // A failed base binding returns before the mask is cleared, so parts already waiting stay as
    // they were.
    if (!ChrDamageActionCtrl::Initialise(character)) return false;
    m_pendingParts = 0;
    return true;
}

void EnemyPartsDamageActionCtrl::Update(zk_float32 dt) {
    ChrDamageActionCtrl::Update(dt);
    RaisePartReaction();
}

const void* EnemyPartsDamageActionCtrl::FindPartRow(zk_int32 part) const {
    if (m_character == nullptr) return nullptr;
    GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    if (characters == nullptr) return nullptr;
    return characters->GetBossPartsParam(EnemyPartsModelCtrl::PartRowId(m_character, part));
}

zk_int32 EnemyPartsDamageActionCtrl::ApplyPartDurability(zk_uint8 part, zk_int32 damage, bool fromSelf) {
    namespace D = EnemyPartsDamageActionCtrlDetail;
    // Cleared before the early returns, so a hit that wears nothing does not leave the entry of an
    // earlier hit behind.
    m_lastPartEntry = -1;
    if (part == 0 || m_character == nullptr) return -1;
    const void* row = FindPartRow(part);
    // The row stores the entry number plus one: 3 means entry 2, while 0 gives -1, the same as a
    // missing row. The part is marked as waiting before this number is checked, so a part without
    // durability can still react.
    const zk_int32 entryNumber = row != nullptr ? static_cast<zk_int32>(ReadRow(row, D::kPartEntry)) - 1 : -1;
    // Only parts 0-19 have a waiting bit; a higher part number wears its entry but has no reaction.
    if (!fromSelf && part < kPendingPartCount) m_pendingParts |= 1u << part;
    // A row naming a fifth or later entry names none the character has.
    if (entryNumber < 0 || entryNumber >= static_cast<zk_int32>(FourSlotTable::kSlotCount)) return -1;
    zk_int32* entry = m_character->GetGaugeSlots()->GetSlot(static_cast<zk_uint32>(entryNumber));
    // The slot's words are the current value, the lower bound and the upper bound.
    zk_int64 remaining = entry[0];
    const zk_int64 lower = entry[1];
    const zk_int64 upper = entry[2];
    // An entry already at 0 or below is left alone, though its number is still returned. With a
    // lower bound of 0, damage 30 takes 100 down to 70, but takes 20 to the bound, 0, because 30 +
    // 0 is not below 20.
    if (remaining > 0) {
        // In 64 bits: a huge hit or bound must not wrap round.
        remaining = static_cast<zk_int64>(damage) + lower < remaining ? remaining - damage : lower;
        // Negative damage can lift the value past the upper bound: 90 with damage -30 gives 120,
        // which an upper bound of 100 cuts to 100.
        remaining = D::Clamp(remaining, lower, upper);
        // While the part hold is on, a hit leaves the part whole.
        if (HasPartHold(m_character) && remaining <= 0) remaining = D::Clamp(1, lower, upper);
        // The bounds come from 32-bit words, so the clamped value fits the narrowing cast.
        entry[0] = static_cast<zk_int32>(remaining);
    }
    m_lastPartEntry = entryNumber;
    return entryNumber;
}

void EnemyPartsDamageActionCtrl::RaisePartReaction() {
    namespace D = EnemyPartsDamageActionCtrlDetail;
    if (m_pendingParts == 0 || m_character == nullptr) return;
    for (zk_int32 i = 0; i < kPendingPartCount; ++i) {
        const zk_uint32 bit = 1u << i;
        if ((m_pendingParts & bit) == 0) continue;
        // The bit goes before the checks below, and each of them returns instead of trying the
        // next part. A part that cannot react therefore uses up its update and is not retried.
        // With parts 3 and 7 waiting, this update takes 3 and the next one takes 7.
        m_pendingParts &= ~bit;
        ChrStatusRecord* status = m_character->GetStatusRecord();
        if (status == nullptr || status->GetStatusFlag(ChrStatusFlag::DeathRequested) || status->GetStatusFlag(ChrStatusFlag::Dead))
            return;
        const void* row = FindPartRow(i);
        if (row == nullptr) return;
        const zk_int8 reaction = ReadRow(row, D::kPartReaction);
        if (reaction < 0) return;
        status->SetStatusFlag(ChrStatusFlag::PartReaction, true);
        status->damagedPartNumber = reaction;
        return;
    }
}

void EnemyPartsDamageActionCtrl::ComputeDamage(ChrDamageValues* values, const DamageSource& source,
                                               const HitContext& context, const ReactionRequest& request,
                                               const ChrAttackPower& power) {
    ChrDamageActionCtrl::ComputeDamage(values, source, context, request, power);
    // Set after the base call, so nothing the base writes to this field can replace the hit's
    // part.
    values->bodyPart = context.bodyPartIndex;
}

void EnemyPartsDamageActionCtrl::ApplyDamageValues(DamageResult* result, const ChrDamageValues& values,
                                                   const HitContext& context, const ChrAttackPower& power) {
    // The null test keeps a missing m_character from matching an owner that casts to null, which
    // would count as a hit on itself.
    const bool fromSelf = m_character != nullptr && CharacterCtrl::CastFrom(context.rootOwner) == m_character;
    ApplyPartDurability(context.bodyPartIndex, values.totalDamage, fromSelf);
    ChrDamageActionCtrl::ApplyDamageValues(result, values, context, power);
}

void EnemyPartsDamageActionCtrl::GetHitEffectValues(zk_int32 (&out)[4], const HitContext& context) const {
    namespace D = EnemyPartsDamageActionCtrlDetail;
    GetDefenderMaterials(out);
    // A part sounds and looks like what it is made of, not like the body.
    if (context.bodyPartIndex != 0) {
        // Without a row the body's materials stay; the first and fourth values are the body's in
        // either case.
        if (const void* row = FindPartRow(context.bodyPartIndex)) out[1] = out[2] = ReadRow(row, D::kPartHitValue);
    }
}
