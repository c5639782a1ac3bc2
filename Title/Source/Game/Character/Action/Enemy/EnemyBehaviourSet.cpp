/*
 * Copies nothing out of the parameter rows: loading an id stores pointers to three attack rows and
 * one combo row, and the accessors decode fields from the raw bytes on demand. An accessor checks
 * its slot or step, asks GetAttackEntry or GetComboEntry for the entry, then hands the result to
 * Word, Float or Byte, which turn a null entry into 0. Load must therefore run before the reads
 * mean anything; until then they give 0. The one value worked out in advance is the bullet flag,
 * found by following the third row's bullet ids into the bullet table.
 */
#include "Title/Source/Game/Character/Action/Enemy/EnemyBehaviourSet.h"

#include <cstring>

#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace EnemyBehaviourSetDetail {

// Attack entry fields.
constexpr zk_int32 kHitDamageIds = 0;
constexpr zk_int32 kGrabDamageIds = 12;
constexpr zk_int32 kAttackParamId = 24;
// Offsets 28 to 31 are four separate single-byte fields, so they are read with Byte; Word at 28
// would merge all four into one number.
constexpr zk_int32 kStepValue = 28;
constexpr zk_int32 kMarkerFlag = 29;
constexpr zk_int32 kSpecialCheck = 30;
constexpr zk_int32 kKind = 31;
// Three 4-byte ids at 32, 36 and 40, ending where the hold threshold starts at 44.
constexpr zk_int32 kBulletIds = 32;
constexpr zk_int32 kHoldThreshold = 44;
constexpr zk_int32 kApproachRange = 48;
constexpr zk_int32 kSwingSpeedA = 52;
constexpr zk_int32 kSwingSpeedB = 56;
constexpr zk_int32 kMoveValue = 60;
constexpr zk_int32 kTurnAngle = 64;
constexpr zk_int32 kBlendFar = 68;
constexpr zk_int32 kBlendNear = 72;
constexpr zk_int32 kShotEffectId = 76;
constexpr zk_int32 kCooldownLo = 80;
constexpr zk_int32 kCooldownHi = 84;
// Combo entry fields.
constexpr zk_int32 kComboRoutes = 4;
// Four 4-byte values, one per step, at 8 to 23. The byte just before, at 7, is the entry's kind,
// whose offset is a class constant.
constexpr zk_int32 kComboHitDamageIds = 8;
constexpr zk_int32 kComboBulletIds = 24;
constexpr zk_int32 kComboValuesA = 40;
constexpr zk_int32 kComboBytes = 56;
constexpr zk_int32 kComboAttackParamIds = 60;
constexpr zk_int32 kComboFlags = 76;
// Seven arrays of four floats back to back, 16 bytes each: 80 + 7 * 16 = 192, exactly where the
// marker flags begin.
constexpr zk_int32 kComboFloats = 80;
constexpr zk_int32 kComboMarkerFlags = 192;
constexpr zk_int32 kComboCooldown = 200;

// Reads byte by byte order rather than by casting the pointer, so host endianness does not matter.
// The result is signed: bytes FF FF FF FF read as -1, which is how an id can be negative. The null
// test lets callers pass an entry look-up straight in.
zk_int32 Word(const zk_uint8* entry, zk_int32 offset) {
    return entry != nullptr ? static_cast<zk_int32>(ZKUT::LoadLittleEndian32(entry + offset)) : 0;
}
zk_float32 Float(const zk_uint8* entry, zk_int32 offset) {
    if (entry == nullptr) return 0.0f;
    const zk_uint32 bits = ZKUT::LoadLittleEndian32(entry + offset);
    zk_float32 value;
    // Copying the bits avoids reading an integer object through a float pointer, which C++
    // aliasing rules forbid. Bytes 00 00 80 3F load as 0x3F800000 and become 1.0.
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
zk_int32 Byte(const zk_uint8* entry, zk_int32 offset) { return entry != nullptr ? entry[offset] : 0; }
// Keeps n inside a three-element array. Without it the read would land in the neighbouring field:
// hit damage slot 3 would be offset 0 + 4 * 3 = 12, the first grab damage id.
bool ValidSlot(zk_int32 n) { return n >= 0 && n < EnemyBehaviourSet::kSlotCount; }
// The same guard for the four-step combo arrays: step 4 of the hit damage ids would be offset 8 +
// 16 = 24, the first combo bullet id.
bool ValidStep(zk_int32 s) { return s >= 0 && s < EnemyBehaviourSet::kComboStepCount; }

}  // namespace EnemyBehaviourSetDetail

void EnemyBehaviourSet::Load(zk_int32 id) {
    // Tested here as well as in the other overload so that an unchanged id skips fetching the game
    // world and its managers.
    if (id == m_id) return;
    GameWorld* game = GetGameWorld();
    Load(id, game != nullptr ? game->GetCharacterManager() : nullptr,
         game != nullptr ? game->GetBulletManager() : nullptr);
}

void EnemyBehaviourSet::Load(zk_int32 id, const CharacterManager* characters, const BulletManager* bullets) {
    if (id == m_id) return;
    // Stored before any look-up, so a row that comes back null stays null until a different id is
    // loaded.
    m_id = id;
    // Clearing comes before the early return below, so a negative id or a null character manager
    // drops the previous set's rows instead of leaving them readable.
    for (const void*& row : m_rows) row = nullptr;
    m_comboRow = nullptr;
    m_comboCount = 0;
    m_bulletFlag = 0;
    if (id < 0 || characters == nullptr) return;
    for (zk_int32 kind = 0; kind < kAttackRowCount; ++kind) m_rows[kind] = characters->GetEnemyBehaviorParam(kind, id);
    zk_size_t comboBytes = 0;
    m_comboRow = characters->GetEnemyComboBehaviorParam(id, &comboBytes);
    if (m_comboRow != nullptr) {
        const zk_size_t whole = comboBytes / kComboEntrySize;
        // Rounds down to whole entries, then caps: 500 bytes give 2 entries, 2000 bytes give 9,
        // cut to 7. The cap is applied before the narrowing cast, so a large byte count cannot
        // overflow the signed count.
        m_comboCount = static_cast<zk_int32>(whole < kComboIndexCount ? whole : kComboIndexCount);
    }
    // The scan needs the third row: without it GetBulletId would return 0 for each slot, and 0
    // passes the negative test below as a real id. On this return the flag stays 0.
    if (m_rows[0] == nullptr || m_rows[2] == nullptr || bullets == nullptr) return;
    for (zk_int32 entry = 0; entry < kAttackEntriesPerRow; ++entry) {
        for (zk_int32 n = 0; n < kSlotCount; ++n) {
            // Attack indexes 20 to 29, the ten entries of the third row.
            const zk_int32 bulletId = GetBulletId(2 * kAttackEntriesPerRow + entry, n);
            // A negative id marks an empty slot; 0 is still looked up.
            if (bulletId < 0) continue;
            const void* bullet = bullets->GetBulletParam(bulletId);
            if (bullet == nullptr) continue;
            if (EnemyBehaviourSetDetail::Float(static_cast<const zk_uint8*>(bullet), kBulletFlagOffset) > 0.0f) {
                m_bulletFlag = 1;
                // One match settles the flag, and this leaves Load altogether, so a step added
                // after the loops would be skipped whenever a match is found.
                return;
            }
        }
    }
}

// Splits a flat index into row and entry. Index 23 gives row 23 / 10 = 2 and entry 23 % 10 = 3, so
// byte offset 3 * 88 = 264 in the third row. The range test must come first, since a negative
// index would otherwise reach outside m_rows.
const zk_uint8* EnemyBehaviourSet::GetAttackEntry(zk_int32 index) const {
    if (index < 0 || index >= kAttackIndexCount) return nullptr;
    const void* row = m_rows[index / kAttackEntriesPerRow];
    return row != nullptr ? static_cast<const zk_uint8*>(row) + (index % kAttackEntriesPerRow) * kAttackEntrySize
                          : nullptr;
}

zk_int32 EnemyBehaviourSet::GetHitDamageId(zk_int32 index, zk_int32 n) const {
    using namespace EnemyBehaviourSetDetail;
    return ValidSlot(n) ? Word(GetAttackEntry(index), kHitDamageIds + 4 * n) : 0;
}
zk_int32 EnemyBehaviourSet::GetGrabDamageId(zk_int32 index, zk_int32 n) const {
    using namespace EnemyBehaviourSetDetail;
    return ValidSlot(n) ? Word(GetAttackEntry(index), kGrabDamageIds + 4 * n) : 0;
}
zk_int32 EnemyBehaviourSet::GetAttackParamId(zk_int32 index) const {
    return EnemyBehaviourSetDetail::Word(GetAttackEntry(index), EnemyBehaviourSetDetail::kAttackParamId);
}
zk_int32 EnemyBehaviourSet::GetStepValue(zk_int32 index) const {
    return EnemyBehaviourSetDetail::Byte(GetAttackEntry(index), EnemyBehaviourSetDetail::kStepValue);
}
bool EnemyBehaviourSet::GetMarkerFlag(zk_int32 index) const {
    return EnemyBehaviourSetDetail::Byte(GetAttackEntry(index), EnemyBehaviourSetDetail::kMarkerFlag) != 0;
}
bool EnemyBehaviourSet::GetSpecialCheck(zk_int32 index) const {
    return EnemyBehaviourSetDetail::Byte(GetAttackEntry(index), EnemyBehaviourSetDetail::kSpecialCheck) != 0;
}
zk_int32 EnemyBehaviourSet::GetKind(zk_int32 index) const {
    return EnemyBehaviourSetDetail::Byte(GetAttackEntry(index), EnemyBehaviourSetDetail::kKind);
}
// The 0 returned for a bad index or slot cannot be told apart from a stored 0; callers that care
// must check GetAttackEntry.
zk_int32 EnemyBehaviourSet::GetBulletId(zk_int32 index, zk_int32 n) const {
    using namespace EnemyBehaviourSetDetail;
    return ValidSlot(n) ? Word(GetAttackEntry(index), kBulletIds + 4 * n) : 0;
}
zk_float32 EnemyBehaviourSet::GetHoldThreshold(zk_int32 index) const {
    return EnemyBehaviourSetDetail::Float(GetAttackEntry(index), EnemyBehaviourSetDetail::kHoldThreshold);
}
zk_float32 EnemyBehaviourSet::GetApproachRange(zk_int32 index) const {
    return EnemyBehaviourSetDetail::Float(GetAttackEntry(index), EnemyBehaviourSetDetail::kApproachRange);
}
zk_float32 EnemyBehaviourSet::GetSwingSpeedA(zk_int32 index) const {
    return EnemyBehaviourSetDetail::Float(GetAttackEntry(index), EnemyBehaviourSetDetail::kSwingSpeedA);
}
zk_float32 EnemyBehaviourSet::GetSwingSpeedB(zk_int32 index) const {
    return EnemyBehaviourSetDetail::Float(GetAttackEntry(index), EnemyBehaviourSetDetail::kSwingSpeedB);
}
zk_float32 EnemyBehaviourSet::GetMoveValue(zk_int32 index) const {
    return EnemyBehaviourSetDetail::Float(GetAttackEntry(index), EnemyBehaviourSetDetail::kMoveValue);
}
zk_float32 EnemyBehaviourSet::GetTurnAngle(zk_int32 index) const {
    return EnemyBehaviourSetDetail::Float(GetAttackEntry(index), EnemyBehaviourSetDetail::kTurnAngle);
}
zk_float32 EnemyBehaviourSet::GetBlendFar(zk_int32 index) const {
    return EnemyBehaviourSetDetail::Float(GetAttackEntry(index), EnemyBehaviourSetDetail::kBlendFar);
}
zk_float32 EnemyBehaviourSet::GetBlendNear(zk_int32 index) const {
    return EnemyBehaviourSetDetail::Float(GetAttackEntry(index), EnemyBehaviourSetDetail::kBlendNear);
}
zk_int32 EnemyBehaviourSet::GetShotEffectId(zk_int32 index) const {
    return EnemyBehaviourSetDetail::Word(GetAttackEntry(index), EnemyBehaviourSetDetail::kShotEffectId);
}

// Returns before drawing when the entry is missing, so the random state is then left as it was.
zk_float32 EnemyBehaviourSet::DrawCooldown(zk_int32 index, XorShiftRandom& random) const {
    using namespace EnemyBehaviourSetDetail;
    const zk_uint8* entry = GetAttackEntry(index >= 0 && index < kAttackIndexCount ? index : 0);
    if (entry == nullptr) return 0.0f;
    const zk_float32 lo = Float(entry, kCooldownLo);
    const zk_float32 upper = Float(entry, kCooldownHi);
    // Keeps the range from being inverted: bounds 5 and 3 become 5 to 5, while 2 and 4 stay as
    // they are.
    return random.GetFloatRange(lo, upper > lo ? upper : lo);
}

zk_float32 EnemyBehaviourSet::DrawCooldown(zk_int32 index) const {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? DrawCooldown(index, game->GetRandom()) : 0.0f;
}

// Tests against the count computed in Load, so a partial entry at the end of the row is never
// handed out. With a count of 2, combo 1 starts at byte 216 and combo 2 gives null.
const zk_uint8* EnemyBehaviourSet::GetComboEntry(zk_int32 combo) const {
    if (m_comboRow == nullptr || combo < 0 || combo >= m_comboCount) return nullptr;
    return static_cast<const zk_uint8*>(m_comboRow) + combo * kComboEntrySize;
}
zk_int32 EnemyBehaviourSet::GetComboKind(zk_int32 combo) const {
    return EnemyBehaviourSetDetail::Byte(GetComboEntry(combo), kComboKindOffset);
}
zk_int32 EnemyBehaviourSet::GetComboRoute(zk_int32 combo, zk_int32 n) const {
    using namespace EnemyBehaviourSetDetail;
    // Limited by slot, not step: there are three route bytes at 4 to 6, and n = 3 would read the
    // kind byte at 7.
    return ValidSlot(n) ? Byte(GetComboEntry(combo), kComboRoutes + n) : 0;
}
zk_int32 EnemyBehaviourSet::GetComboHitDamageId(zk_int32 combo, zk_int32 step) const {
    using namespace EnemyBehaviourSetDetail;
    return ValidStep(step) ? Word(GetComboEntry(combo), kComboHitDamageIds + 4 * step) : 0;
}
zk_int32 EnemyBehaviourSet::GetComboBulletId(zk_int32 combo, zk_int32 step) const {
    using namespace EnemyBehaviourSetDetail;
    return ValidStep(step) ? Word(GetComboEntry(combo), kComboBulletIds + 4 * step) : 0;
}
zk_float32 EnemyBehaviourSet::GetComboValueA(zk_int32 combo, zk_int32 step) const {
    using namespace EnemyBehaviourSetDetail;
    return ValidStep(step) ? Float(GetComboEntry(combo), kComboValuesA + 4 * step) : 0.0f;
}
zk_int32 EnemyBehaviourSet::GetComboByte(zk_int32 combo, zk_int32 step) const {
    using namespace EnemyBehaviourSetDetail;
    return ValidStep(step) ? Byte(GetComboEntry(combo), kComboBytes + step) : 0;
}
zk_int32 EnemyBehaviourSet::GetComboAttackParamId(zk_int32 combo, zk_int32 step) const {
    using namespace EnemyBehaviourSetDetail;
    return ValidStep(step) ? Word(GetComboEntry(combo), kComboAttackParamIds + 4 * step) : 0;
}
bool EnemyBehaviourSet::GetComboFlag(zk_int32 combo, zk_int32 step) const {
    using namespace EnemyBehaviourSetDetail;
    return ValidStep(step) && Byte(GetComboEntry(combo), kComboFlags + step) != 0;
}
zk_float32 EnemyBehaviourSet::GetComboFloat(zk_int32 k, zk_int32 combo, zk_int32 step) const {
    using namespace EnemyBehaviourSetDetail;
    if (k < 0 || k >= kComboFloatCount || !ValidStep(step)) return 0.0f;
    // Array first, then step: k = 2, step 3 reads offset 80 + 32 + 12 = 124. The largest, k = 6
    // and step 3, is 188.
    return Float(GetComboEntry(combo), kComboFloats + 16 * k + 4 * step);
}
bool EnemyBehaviourSet::GetComboMarkerFlag(zk_int32 combo, zk_int32 step) const {
    using namespace EnemyBehaviourSetDetail;
    return ValidStep(step) && Byte(GetComboEntry(combo), kComboMarkerFlags + step) != 0;
}
// A single stored value for the whole combo, unlike the attack entries, whose cool-down is drawn
// between two bounds.
zk_float32 EnemyBehaviourSet::GetComboCooldown(zk_int32 combo) const {
    return EnemyBehaviourSetDetail::Float(GetComboEntry(combo), EnemyBehaviourSetDetail::kComboCooldown);
}
