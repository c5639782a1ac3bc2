/*
 * Turns the description of a hit into a record of effects and sounds, without spawning or playing
 * anything. BuildHitEffects picks up to three material entries from rows D and A, resolves the two
 * effect ids of each through the effect table, then names up to three sounds with
 * AppSoundID::SetHitId. The Select functions do the byte reading and level arithmetic. Absent rows
 * travel as default entries instead of errors, so a partly filled or empty record is a normal
 * result.
 */
#include "Title/Source/Game/Sound/SoundHitEffects.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"

namespace SoundHitEffectsDetail {

constexpr zk_size_t kEntrySize = 12;
constexpr zk_size_t kTypeEntriesAt = 24;
constexpr zk_size_t kPairEntriesAt = 432;
constexpr zk_size_t kVariant2At = 456;
constexpr zk_int32 kVariant2DataVersion = 3;

constexpr zk_size_t kFurtherIdsAt = 80;
constexpr zk_size_t kSpecialIdAt = 100;
constexpr zk_size_t kFlagAt = 104;
constexpr zk_size_t kLevelBytesAt = 105;
constexpr zk_size_t kNormalLevelAt = 110;
constexpr zk_size_t kSpecialLevelAt = 111;
constexpr zk_size_t kExtraAt = 112;

DamageParamContainer* Container() {
    GameWorld* game = GetGameWorld();
    AttackHitManager* hits = game != nullptr ? game->GetAttackHitManager() : nullptr;
    return hits != nullptr ? &hits->GetDamageParams() : nullptr;
}

zk_int32 EffectVariant() {
    GameWorld* game = GetGameWorld();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    return data != nullptr ? data->GetEffectVariant() : 0;
}

zk_int32 I32(const void* row, zk_size_t at) {
    return static_cast<zk_int32>(ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(row) + at));
}

zk_uint8 U8(const void* row, zk_size_t at) { return static_cast<const zk_uint8*>(row)[at]; }

// Only the low byte of each 32-bit id survives, so a stored 300 reads as 44. Ids therefore stay at
// or below 255, clear of the 1000 and 2000 offsets that ResolveId adds.
HitMaterialEntry EntryAt(const void* row, zk_size_t at) {
    HitMaterialEntry entry;
    entry.effectId1 = static_cast<zk_uint8>(I32(row, at) & 0xFF);
    entry.effectId2 = static_cast<zk_uint8>(I32(row, at + 4) & 0xFF);
    entry.levelIndex1 = U8(row, at + 8);
    entry.levelIndex2 = U8(row, at + 9);
    return entry;
}

zk_int32 Clamp(zk_int32 value) { return value < 0 ? 0 : value > 4 ? 4 : value; }

// A level index of 1 to 5 replaces the level by 0 to 4; any other index keeps it.
zk_int32 ChooseLevel(zk_int32 levelIndex, zk_int32 level) {
    return levelIndex >= 1 && levelIndex <= 5 ? levelIndex - 1 : level;
}

// The effects whose entries take their id at the level without the adjustment.
bool IsFixedLevelId(zk_int32 id) { return id == 7 || id == 8 || id == 9 || id == 1008 || id == 2008; }

// The effect row id of a table lookup: the effect variant's offset when the table has that row.
zk_int32 ResolveId(const DamageParamContainer& params, zk_int32 id) {
    // Falls back to the plain id when the variant has no row of its own: effect 12 under variant 2
    // becomes 2012 if that row exists and stays 12 otherwise. The callers test IsFixedLevelId on
    // this result, which is why that list also holds 1008 and 2008.
    const zk_int32 variant = EffectVariant();
    const zk_int32 offset = variant == 1 ? 1000 : variant == 2 ? 2000 : 0;
    if (offset != 0 && id >= 0 && params.FindDamageEffectSfxParam(static_cast<zk_uint32>(id + offset)) != nullptr)
        return id + offset;
    return id;
}

// Rejects negatives before the unsigned cast, which would turn -1 into row 4294967295.
const void* SfxRow(const DamageParamContainer& params, zk_int32 id) {
    return id >= 0 ? params.FindDamageEffectSfxParam(static_cast<zk_uint32>(id)) : nullptr;
}

// The id is passed on as found, so it may be zero or negative; BuildHitEffects discards those.
HitSfxEntry Finish(const void* row, zk_int32 effectId, zk_int32 levelByte) {
    HitSfxEntry entry;
    entry.effectId = effectId;
    entry.flag = U8(row, kFlagAt) != 0 ? 1 : 0;
    entry.levelByte = levelByte;
    entry.extra = I32(row, kExtraAt);
    return entry;
}

// Appends to a list of six that ignores what comes after.
template <class T>
void Append(T (&list)[HitReactionSet::kEffectCount], zk_int32& count, const T& value) {
    if (count < HitReactionSet::kEffectCount) list[count++] = value;
}

}  // namespace SoundHitEffectsDetail

// Also restores baseId, range and source to their defaults. BuildHitEffects starts with this, so a
// caller has to fill those three after building, not before.
void ResetHitEffects(HitReactionSet& record) { record = HitReactionSet(); }

void CopyHitEffects(HitReactionSet& record, const HitReactionSet& source) { record = source; }

HitMaterialEntry SelectMaterialEntry(const void* materialRow, zk_int32 type) {
    using namespace SoundHitEffectsDetail;
    // The range check guards the unsigned arithmetic below, where type 0 would wrap to a huge
    // offset. Type 34 is the last that fits: 24 + 12 * 33 = 420, ending at 432 where the pair
    // entries begin.
    if (materialRow == nullptr || type < 1 || type > 34) return HitMaterialEntry();
    if (type == 13) type = 29;
    return EntryAt(materialRow, kTypeEntriesAt + kEntrySize * static_cast<zk_size_t>(type - 1));
}

HitMaterialEntry SelectVariantEntry(const void* materialRow, zk_int32 variant) {
    using namespace SoundHitEffectsDetail;
    if (materialRow == nullptr) return HitMaterialEntry();
    switch (variant) {
        case 0:
            return EntryAt(materialRow, 0);
        case 1:
            return EntryAt(materialRow, kEntrySize);
        case 2: {
            // Older material tables have no variant-2 entry.
            const DamageParamContainer* params = Container();
            // Without the parameters the version cannot be asked, so entry 0 is used as for an old
            // table.
            const bool current = params != nullptr &&
                                 !params->IsDataVersionBelow(DamageParamContainer::kDamageEffectMaterialParam,
                                                             kVariant2DataVersion);
            return EntryAt(materialRow, current ? kVariant2At : 0);
        }
        default:
            return HitMaterialEntry();
    }
}

HitSfxEntry SelectSfxEntry(zk_int32 effectId, zk_int32 levelIndex, zk_int32 level, zk_int32 mode, zk_int32 adjust) {
    using namespace SoundHitEffectsDetail;
    const DamageParamContainer* params = Container();
    if (params == nullptr) return HitSfxEntry();
    const zk_int32 id = ResolveId(*params, effectId);
    const void* row = SfxRow(*params, id);
    if (row == nullptr) return HitSfxEntry();
    const zk_int32 chosen = ChooseLevel(levelIndex, level);
    const zk_int32 adjusted = Clamp(chosen + adjust);
    // The effect id and the level byte can come from different levels. With level index 3, adjust
    // 1 and effect 7, chosen is 2 and adjusted is 3: the id is read at level 2, the level byte at
    // 105 + 3 = 108.
    const zk_int32 idLevel = IsFixedLevelId(id) ? Clamp(chosen) : adjusted;
    // Mode 3 at level 2 reads offset (2 * 5 + 2) * 4 = 48. The highest offset, 76, ends at 80,
    // where the further ids start.
    const zk_size_t block = mode == 0 ? 0 : mode == 1 ? 1 : mode == 3 ? 2 : 3;
    const zk_int32 found = I32(row, (block * 5 + static_cast<zk_size_t>(idLevel)) * 4);
    return Finish(row, found, U8(row, kLevelBytesAt + static_cast<zk_size_t>(adjusted)));
}

HitSfxEntry SelectSpecialSfxEntry(zk_int32 effectId, zk_int32 levelIndex, zk_int32 level, bool special,
                                  zk_int32 adjust) {
    using namespace SoundHitEffectsDetail;
    const DamageParamContainer* params = Container();
    if (params == nullptr) return HitSfxEntry();
    const zk_int32 id = ResolveId(*params, effectId);
    const void* row = SfxRow(*params, id);
    if (row == nullptr) return HitSfxEntry();
    if (special) return Finish(row, I32(row, kSpecialIdAt), U8(row, kSpecialLevelAt));
    // Level 3 with adjust -1 reads the id at 80 + 4 * 2 = 88; a fixed-level effect ignores the
    // adjustment and reads at 92. The level byte does not depend on the level here.
    const zk_int32 adjusted = Clamp(ChooseLevel(levelIndex, level) + (IsFixedLevelId(id) ? 0 : adjust));
    return Finish(row, I32(row, kFurtherIdsAt + 4 * static_cast<zk_size_t>(adjusted)), U8(row, kNormalLevelAt));
}

void BuildHitEffects(HitReactionSet& record, const HitEffectDescription& d) {
    using namespace SoundHitEffectsDetail;
    ResetHitEffects(record);
    const DamageParamContainer* params = Container();
    if (params == nullptr) return;
    const auto materialRow = [params](zk_int32 id) {
        return id >= 0 ? params->FindDamageEffectMaterialParam(static_cast<zk_uint32>(id)) : nullptr;
    };

    HitMaterialEntry first;
    if (d.materialA != 0 && d.materialA != 1) {
        if (const void* rowD = materialRow(d.materialD)) first = SelectVariantEntry(rowD, d.variant);
    }
    HitMaterialEntry second;
    HitMaterialEntry third;
    bool secondMaterial = false;
    if (const void* rowA = materialRow(d.materialA)) {
        const auto pair = [&d](zk_int32 a, zk_int32 b) {
            return (d.materialF == a && d.materialM == b) || (d.materialF == b && d.materialM == a);
        };
        // Either order of the two materials matches. A pair has one combined entry, so third stays
        // zero and secondMaterial false, which lets second spawn its effects below.
        if (pair(19, 5)) {
            second = EntryAt(rowA, kPairEntriesAt);
        } else if (pair(19, 14)) {
            second = EntryAt(rowA, kPairEntriesAt + kEntrySize);
        } else {
            second = SelectMaterialEntry(rowA, d.materialF);
            third = SelectMaterialEntry(rowA, d.materialM);
            secondMaterial = d.materialM != 0 && d.materialM != 1;
        }
    }

    zk_int32 effects = 0;
    zk_int32 levels = 0;
    zk_int32 extras = 0;
    // The effect list advances separately from the other two: an entry added without its effect
    // still takes a place in aiSoundIds and extras, so equal indices need not belong to the same
    // effect.
    const auto add = [&](const HitSfxEntry& found, bool withEffect) {
        if (found.effectId <= 0) return;
        if (withEffect) {
            HitReactionSet::EffectEntry entry;
            entry.effectId = found.effectId;
            entry.flag = found.flag;
            Append(record.effects, effects, entry);
        }
        Append(record.aiSoundIds, levels, found.levelByte);
        Append(record.extras, extras, found.extra);
    };
    if (d.mode != 3) {
        add(SelectSpecialSfxEntry(first.effectId1, first.levelIndex1, d.level, d.flagP != 0, d.adjust), true);
        add(SelectSpecialSfxEntry(first.effectId2, first.levelIndex2, d.level, d.flagP != 0, d.adjust), true);
    }
    // When materialM counts as a second material, the entry of materialF gives only its level
    // bytes and extras; the effects from row A then come from third alone.
    add(SelectSfxEntry(second.effectId1, second.levelIndex1, d.level, d.mode, d.adjust), !secondMaterial);
    add(SelectSfxEntry(second.effectId2, second.levelIndex2, d.level, d.mode, d.adjust), !secondMaterial);
    add(SelectSfxEntry(third.effectId1, third.levelIndex1, d.level, d.mode, d.adjust), true);
    add(SelectSfxEntry(third.effectId2, third.levelIndex2, d.level, d.mode, d.adjust), true);

    const ParamTable sounds = params->GetTable(DamageParamContainer::kDamageEffectSeParam);
    const zk_int32 candidates[3] = {d.materialF, d.materialM,
                                    d.materialD == d.materialF || d.flagQ != 0 ? 0 : d.materialD};
    zk_int32 set = 0;
    for (zk_int32 candidate : candidates) {
        // Zero has to be skipped here, because SetHitId answers a zero index with a valid dummy
        // sound, which would use up a slot.
        if (candidate == 0 || set >= HitReactionSet::kSoundCount) continue;
        HitReactionSet::SoundEntry& slot = record.sounds[set];
        zk_uint8 valid = 0;
        AppSoundID id;
        id.SetHitId(valid, sounds, d.soundKind, d.mode, d.materialA, candidate, d.flagP != 0, d.flagQ != 0);
        // A rejected id leaves set where it is, so valid sounds fill the slots from the front
        // without gaps.
        if (valid == 0) continue;
        slot.sound = id;
        slot.valid = 1;
        ++set;
    }
}
