// The behaviour rows of an enemy's current attack set: the three single-attack rows
// (EnemyBehaviorParam, EnemyBehaviorSecondParam, EnemyBehaviorThirdParam; attack indexes 0-9,
// 10-19, 20-29, one 88-byte entry each) and the combo row (EnemyComboBehaviorParam, 216-byte
// entries), all found by one behaviour id. Load is O(1) while the id stays the same; a new id
// costs four row look-ups and up to thirty bullet-row look-ups. Every accessor is O(1) and reads
// 0 for an index, step or slot outside what the loaded rows hold, so indexes that come from peers
// can never read past a row.
//
// The rows come from the regulation, which may come from the server: the attack tables only keep
// rows of ten whole entries (GetChrParamRequiredRowSize), and a combo row holds as many whole
// entries as it owns bytes for, at most kComboIndexCount.
//
// Contract: main thread only. The rows stay valid while the character manager keeps its tables.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterManager;
class BulletManager;
class XorShiftRandom;

class EnemyBehaviourSet {
public:
    static constexpr zk_int32 kAttackEntrySize = 88;
    static constexpr zk_int32 kAttackEntriesPerRow = 10;
    static constexpr zk_int32 kAttackRowCount = 3;
    static constexpr zk_int32 kAttackIndexCount = kAttackEntriesPerRow * kAttackRowCount;
    static constexpr zk_int32 kAttackRowSize = kAttackEntrySize * kAttackEntriesPerRow;
    static constexpr zk_int32 kComboEntrySize = 216;
    // The combo cool-downs an attack controller keeps: no more combos are addressed.
    static constexpr zk_int32 kComboIndexCount = 7;
    static constexpr zk_int32 kComboStepCount = 4;
    static constexpr zk_int32 kComboFloatCount = 7;
    static constexpr zk_int32 kSlotCount = 3;
    // The combo entry's kind byte and the kind that disables an attack or a combo.
    static constexpr zk_int32 kComboKindOffset = 7;
    static constexpr zk_int32 kDisabledKind = 4;
    // The bullet row's float that makes a third-row bullet count for the bullet flag.
    static constexpr zk_int32 kBulletFlagOffset = 76;

    EnemyBehaviourSet() = default;

    // The game's character and bullet managers (none without a game).
    void Load(zk_int32 id);
    // The same with the managers given (null: no rows, no bullet rows). Nothing happens when id is
    // the loaded one; a negative id loads no rows.
    void Load(zk_int32 id, const CharacterManager* characters, const BulletManager* bullets);

    zk_int32 GetId() const { return m_id; }
    bool HasFirstRow() const { return m_rows[0] != nullptr; }
    const void* GetRow(zk_int32 row) const { return row >= 0 && row < kAttackRowCount ? m_rows[row] : nullptr; }
    const void* GetComboRow() const { return m_comboRow; }
    // The whole combo entries the combo row holds (0 to kComboIndexCount).
    zk_int32 GetComboCount() const { return m_comboCount; }
    // Computed at load: a third-row entry shoots a bullet whose row has a positive value at 76.
    bool GetBulletFlag() const { return m_bulletFlag != 0; }

    // ---- Attack entries: index 0-29 (anything else reads 0), n = 0-2.
    // The entry's 88 bytes, or null without its row or outside 0-29.
    const zk_uint8* GetAttackEntry(zk_int32 index) const;
    zk_int32 GetHitDamageId(zk_int32 index, zk_int32 n) const;
    zk_int32 GetGrabDamageId(zk_int32 index, zk_int32 n) const;
    zk_int32 GetAttackParamId(zk_int32 index) const;
    // The byte at 28.
    zk_int32 GetStepValue(zk_int32 index) const;
    bool GetMarkerFlag(zk_int32 index) const;
    bool GetSpecialCheck(zk_int32 index) const;
    zk_int32 GetKind(zk_int32 index) const;
    zk_int32 GetBulletId(zk_int32 index, zk_int32 n) const;
    zk_float32 GetHoldThreshold(zk_int32 index) const;
    zk_float32 GetApproachRange(zk_int32 index) const;
    zk_float32 GetSwingSpeedA(zk_int32 index) const;
    zk_float32 GetSwingSpeedB(zk_int32 index) const;
    zk_float32 GetMoveValue(zk_int32 index) const;
    zk_float32 GetTurnAngle(zk_int32 index) const;
    zk_float32 GetBlendFar(zk_int32 index) const;
    zk_float32 GetBlendNear(zk_int32 index) const;
    zk_int32 GetShotEffectId(zk_int32 index) const;
    // A cool-down between the entry's bounds (lo at 80, hi the larger of 80 and 84) by one draw on
    // the random state; an index outside 0-29 uses entry 0 of the first row. 0 without the entry.
    zk_float32 DrawCooldown(zk_int32 index, XorShiftRandom& random) const;
    // The same on the game manager's shared random state (0 without a game).
    zk_float32 DrawCooldown(zk_int32 index) const;

    // ---- Combo entries: combo 0 to GetComboCount() - 1, step 0-3 (anything else reads 0).
    // The entry's 216 bytes, or null outside the entries the row holds.
    const zk_uint8* GetComboEntry(zk_int32 combo) const;
    zk_int32 GetComboKind(zk_int32 combo) const;
    // Route bytes 0-2.
    zk_int32 GetComboRoute(zk_int32 combo, zk_int32 n) const;
    zk_int32 GetComboHitDamageId(zk_int32 combo, zk_int32 step) const;
    zk_int32 GetComboBulletId(zk_int32 combo, zk_int32 step) const;
    zk_float32 GetComboValueA(zk_int32 combo, zk_int32 step) const;
    zk_int32 GetComboByte(zk_int32 combo, zk_int32 step) const;
    zk_int32 GetComboAttackParamId(zk_int32 combo, zk_int32 step) const;
    bool GetComboFlag(zk_int32 combo, zk_int32 step) const;
    // Array k = 0-6 of the seven per-step float arrays (offsets 80 + 16k).
    zk_float32 GetComboFloat(zk_int32 k, zk_int32 combo, zk_int32 step) const;
    bool GetComboMarkerFlag(zk_int32 combo, zk_int32 step) const;
    zk_float32 GetComboCooldown(zk_int32 combo) const;

private:
    zk_int32 m_id = -1;
    const void* m_rows[kAttackRowCount] = {nullptr, nullptr, nullptr};
    const void* m_comboRow = nullptr;
    zk_int32 m_comboCount = 0;
    zk_int32 m_bulletFlag = 0;
};
