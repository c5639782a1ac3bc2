// Which effects to spawn and which sounds to play when an attack or a bullet hits: read from the
// materials involved, the strength of the hit and the kind of attack through three tables of the
// damage parameters ("DamageEffectMaterialParam", "DamageEffectSfxParam", "DamageEffectSeParam").
// The callers spawn the effects and play the sounds themselves.
//
// Row layouts (little-endian). A material row: 39 entries of 12 bytes (two 32-bit effect ids of
// which the low bytes are used, two level-index bytes, two unused bytes): variant 0 at 0, variant
// 1 at 12, material type t (1 to 34) at 24 + 12 (t - 1), the pair entries 19/5 and 19/14 at 432
// and 444, variant 2 at 456. An effect row: four sub-blocks of five 32-bit effect ids by level
// (modes 0, 1, 3, other) at 0, five further ids at 80, the special id at 100, the flag byte at 104,
// five level bytes at 105, the normal and special level bytes at 110 and 111, the 32-bit extra
// value at 112. The damage parameters hand out only rows that hold these bytes.
//
// Contract: main thread only; the tables are reached through the game manager's attack-hit
// manager (none: every row absent). BuildHitEffects is O(1) but for its row searches.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Sound/SoundID.h"

class GameEntity;

// What the caller says of the hit.
struct HitEffectDescription {
    // Row id in the material table; also the first index of the sound rows.
    zk_int32 materialA = 0;
    // Strength level base, 0 to 4 after adjustment.
    zk_int32 level = 0;
    // Selects the effect sub-block (0, 1, 3, other); 3 skips the first group; also the sound row.
    zk_int32 mode = 0;
    // First and second material types (1 to 34; for the second 0 and 1 mean none).
    zk_int32 materialF = 0;
    zk_int32 materialM = 0;
    // Row id in the material table for the first group.
    zk_int32 materialD = 0;
    // Entry of row D used for the first group (0, 1, 2).
    zk_uint8 variant = 0;
    // The first group's special entry; sound kind override 4.
    zk_uint8 flagP = 0;
    // Sound kind override 5; drops the third sound candidate.
    zk_uint8 flagQ = 0;
    zk_int32 soundKind = 0;
    // Added to the level.
    zk_int8 adjust = 0;
};

// The hit effect record: what the hit reactions spawn and play.
struct HitReactionSet {
    static constexpr zk_int32 kEffectCount = 6;
    static constexpr zk_int32 kSoundCount = 3;
    static constexpr zk_float32 kDefaultRange = 10.0f;

    struct EffectEntry {
        // -1: none.
        zk_int32 effectId = -1;
        // Not 0: the effect is kept (it follows the character).
        zk_uint8 flag = 0;
    };
    struct SoundEntry {
        AppSoundID sound;
        zk_uint8 valid = 0;
    };
    EffectEntry effects[kEffectCount];
    SoundEntry sounds[kSoundCount];
    // The level bytes of the effects found (-1: none): the AI hears them as sound ids.
    zk_int32 aiSoundIds[kEffectCount] = {-1, -1, -1, -1, -1, -1};
    // Their extra values (0: none).
    zk_int32 extras[kEffectCount] = {};
    // What the callers add: the AI sounds' base id, their range and their source.
    zk_int32 baseId = 0;
    zk_float32 range = kDefaultRange;
    GameEntity* source = nullptr;
};

// A material row's four-byte group: two effect ids and their level indices.
struct HitMaterialEntry {
    zk_uint8 effectId1 = 0;
    zk_uint8 effectId2 = 0;
    zk_uint8 levelIndex1 = 0;
    zk_uint8 levelIndex2 = 0;
};

// One effect found in the effect table.
struct HitSfxEntry {
    // -1 when the row is absent.
    zk_int32 effectId = -1;
    zk_uint8 flag = 0;
    zk_int32 levelByte = 0;
    zk_int32 extra = 0;
};

void ResetHitEffects(HitReactionSet& record);
void CopyHitEffects(HitReactionSet& record, const HitReactionSet& source);
// Resets the record and fills it for the hit.
void BuildHitEffects(HitReactionSet& record, const HitEffectDescription& description);

// The group of the type (1 to 34; type 13 reads type 29's); zeros for any other type or a null row.
HitMaterialEntry SelectMaterialEntry(const void* materialRow, zk_int32 type);
// Variants 0 and 1 their entries; 2 its own entry when the material table's data version is 3 or
// more, else entry 0; zeros for any other variant or a null row.
HitMaterialEntry SelectVariantEntry(const void* materialRow, zk_int32 variant);
HitSfxEntry SelectSfxEntry(zk_int32 effectId, zk_int32 levelIndex, zk_int32 level, zk_int32 mode, zk_int32 adjust);
HitSfxEntry SelectSpecialSfxEntry(zk_int32 effectId, zk_int32 levelIndex, zk_int32 level, bool special,
                                  zk_int32 adjust);
