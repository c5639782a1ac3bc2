// The persistent status of one player character: its eleven attributes and the values derived
// from them (through the character manager's stat tables), its level, its currency with two
// running totals, twenty counters with their sum, the hollow count, the affiliation with its seen
// flags, values and counters, two flag bytes, and its 200-byte save record; what it is asked of
// the player's items (the equipment batch, the slots emptied, repairs, additions) goes to the game
// data manager's item inventory. The selection, spell and playthrough-round members come from
// the base until the player data's own record holds them.
//
// Every per-index operation accepts indices 0-9 (0-19 for the counters) and ignores any other;
// additions stop at the caps. Changes the online service reports mark the save data's
// player-status notice with their item numbers. Recomputing the derived values reads about
// thirty rows by id (binary searches); everything else is O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"

namespace ZKKR {
class ZKAllocator;
}
class CharacterCtrl;
class PlayerCtrl;
class SpEffectView;

// What the character's special-effect view hands the game data: the attribute bonuses with
// their two further words, the hollow-count change, and the inventory byte and float.
struct PlayerEffectBonuses {
    zk_int16 attributes[11] = {};
    zk_int32 words[2] = {};
    zk_int32 hollowChange = 0;
    zk_uint8 inventoryByte = 0;
    zk_float32 inventoryFloat = 1.0f;
};

class PlayerGameData : public PlayerInventoryData {
public:
    static constexpr zk_int32 kAttributeCount = 11;
    // Attributes 0-8 make the level.
    static constexpr zk_int32 kLevelAttributeCount = 9;
    static constexpr zk_int32 kLevelOffset = 53;
    static constexpr zk_int16 kMinAttribute = 1;
    static constexpr zk_int16 kMaxAttribute = 99;
    static constexpr zk_uint32 kMaxCurrency = 999999999u;
    static constexpr zk_int32 kCounterCount = 20;
    static constexpr zk_int32 kMaxCounter = 99999999;
    static constexpr zk_int32 kMaxHollowCount = 32;
    static constexpr zk_int32 kAffiliationCount = 10;
    static constexpr zk_uint32 kSaveRecordSize = 200;
    static constexpr zk_uint32 kRateCount = 7;

    // Save record offsets.
    static constexpr zk_uint32 kSaveAttributesAt = 0;
    static constexpr zk_uint32 kSaveLevelAt = 24;
    static constexpr zk_uint32 kSaveCurrencyAt = 28;
    static constexpr zk_uint32 kSaveTotalAAt = 32;
    static constexpr zk_uint32 kSaveTotalBAt = 36;
    static constexpr zk_uint32 kSaveHitPointsAt = 40;
    static constexpr zk_uint32 kSaveRatesAt = 44;
    static constexpr zk_uint32 kSaveCountersAt = 72;
    static constexpr zk_uint32 kSaveCounterSumAt = 152;
    static constexpr zk_uint32 kSaveHollowAt = 156;
    static constexpr zk_uint32 kSaveAffiliationAt = 157;
    static constexpr zk_uint32 kSaveSeenAt = 158;
    static constexpr zk_uint32 kSaveValuesAt = 168;
    static constexpr zk_uint32 kSaveAffiliationCountersAt = 178;
    static constexpr zk_uint32 kSaveFlagAt = 198;
    static constexpr zk_uint32 kSaveSecondFlagAt = 199;

    // The player-status items the setters mark.
    static constexpr zk_int32 kNoticeAffiliation = 7;
    static constexpr zk_int32 kNoticeHollowB = 8;
    static constexpr zk_int32 kNoticeHollowA = 9;
    static constexpr zk_int32 kNoticeSecondFlagB = 10;
    static constexpr zk_int32 kNoticeAttributes = 16;
    static constexpr zk_int32 kNoticeCurrency = 17;
    static constexpr zk_int32 kNoticeLevel = 18;
    static constexpr zk_int32 kNoticeCurrencyTotal = 20;
    static constexpr zk_int32 kNoticeHollow = 29;
    static constexpr zk_int32 kNoticeSecondFlag = 30;

    // The values derived from the effective attributes, in the derived record's order.
    struct DerivedValues {
        zk_int16 hitPointValue = 0;
        zk_uint8 g1 = 0;
        zk_uint8 g2 = 0;
        zk_int16 g3 = 0;  // the stamina value
        zk_float32 g4 = 0.0f;
        zk_float32 g5 = 0.0f;  // the cast factor
        zk_float32 g6 = 0.0f;
        zk_float32 g7 = 0.0f;
        zk_float32 g8 = 0.0f;
        zk_int32 g9 = 0;
        zk_float32 g10 = 0.0f;
        zk_int32 p[9] = {};  // attribute-attack values p0-p8
        zk_int32 q[4] = {};  // attribute-attack values q0-q3
        zk_float32 r[15] = {};  // r14 the guard factor
        zk_int16 m[3] = {};  // the model's material parameters
    };

    // What the operations that recompute copy as a whole.
    struct StatusBlock {
        zk_int16 baseAttributes[kAttributeCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        zk_int16 effectiveAttributes[kAttributeCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        DerivedValues derived;
        zk_int16 level = 0;
    };

    // The 16-bit views of the status block: Get the bought attributes, GetAfterHeader the
    // effective ones behind them; 0 for an index outside 0-10.
    struct ShortArray {
        static zk_int16 Get(const PlayerGameData& data, zk_int32 n);
        static zk_int16 GetAfterHeader(const PlayerGameData& data, zk_int32 n);
    };

    // Every field its initial value; the owner is not owned (null: a free-standing record, as the
    // menus and tests keep).
    explicit PlayerGameData(ZKKR::ZKAllocator* allocator = nullptr, PlayerCtrl* owner = nullptr);
    PlayerGameData(ZKKR::ZKAllocator* allocator, CharacterCtrl* owner);
    PlayerGameData(const PlayerGameData&) = delete;
    PlayerGameData& operator=(const PlayerGameData&) = delete;

    PlayerCtrl* GetOwner() const { return m_owner; }

    // ---- Attributes
    // False (nothing changed) when any value is outside 1-99; else base = effective = the values,
    // the effect bonuses added, derived values and level recomputed, notices 16 and 18.
    bool Setup(zk_int16 a0, zk_int16 a1, zk_int16 b0, zk_int16 b1, zk_int16 c0, zk_int16 c1, zk_int16 d0,
               zk_int16 d1, zk_int16 e0, zk_int16 e1, zk_int16 last);
    bool SetAttributes(const zk_int16 (&values)[kAttributeCount]);
    // The creators' copy of a row's stats: base = the values as given, unchecked (the derived
    // inputs clamp), then recomputed.
    void CopyAttributes(const zk_int16 (&values)[kAttributeCount]);
    // When the other record is valid (every attribute in 1-99): its attributes copied and
    // recomputed, the cost taken from the currency (floor 0, unless locked), the derived values
    // applied and the vitals clamped. False when refused.
    bool ApplyAttributes(const StatusBlock& other, zk_uint32 cost);
    // The special-effect view's bonuses (none without a view): when its bonus bytes differ from
    // the last applied, recomputed and applied; its hollow change (byte 1) is added for a local
    // player whose type can hollow; a changed inventory byte (byte 4) or float (rate 5) goes to
    // the item inventory for the synchronised local player.
    void ApplyEffectBonuses(const SpEffectView* view);
    // Type 1-11 names attribute 0-10 (the effective value); 0 for another type.
    zk_int16 GetAttribute(zk_int32 type) const;
    zk_int16 GetBaseAttribute(zk_int32 n) const;
    zk_int16 GetEffectiveAttribute(zk_int32 n) const;
    zk_int16 GetLevel() const { return m_status.level; }
    const StatusBlock& GetStatusBlock() const { return m_status; }
    // Another block's effective attributes (its bought ones plus this data's bonus snapshot),
    // derived values and level, as this data computes its own: what the level-up screen's copy
    // shows before it is applied.
    void RecomputeStatus(StatusBlock& block) const;
    const PlayerEffectBonuses& GetBonusSnapshot() const { return m_bonuses; }

    // ---- Derived values
    const DerivedValues& GetDerivedValues() const { return m_status.derived; }
    zk_int16 GetHitPointValue() const { return m_status.derived.hitPointValue; }
    zk_int16 GetStaminaValue() const { return m_status.derived.g3; }
    zk_float32 GetCastFactor() const { return m_status.derived.g5; }
    zk_float32 GetGuardFactor() const { return m_status.derived.r[14]; }
    // p0-p8 (n 0-8) and q0-q3 (n 0-3); 0 outside.
    zk_int32 GetAttackValue(zk_int32 n) const;
    zk_int32 GetAttackValue2(zk_int32 n) const;
    // r0-r14; 0 outside.
    zk_float32 GetDerivedRate(zk_int32 n) const;
    // The owner's maximum hit points and stamina from the derived values (only for ChrType 1-3),
    // vitals clamped and the equipment refreshed. The model takes no material parameters yet (it
    // has no accessors for them).
    void ApplyDerivedValues();
    // ApplyDerivedValues; the character has no hollow-count notice to hand the count to yet.
    void ApplyDerivedValuesAndNotify();
    // The owner's hit points and stamina into their [minimum, maximum].
    void ClampVitals();
    // The equipment of the owner refreshed (nothing without one).
    void RefreshEquipment();

    // ---- Table computations (0 without the tables)
    static zk_int32 GetHitPointValue(const zk_int16 (&attributes)[kAttributeCount]);
    static zk_int32 GetHitPointValueAll1();
    static zk_int32 GetHitPointValueAll99();
    // 100 / GetHitPointValueAll99 (0 when that is not positive).
    static zk_float32 GetMaxHitPointRatio();
    // The currency the level-up from level L costs; false ("no cost": refused) when the level-up
    // cost table has no row for L.
    static bool GetLevelUpCost(zk_int32 level, zk_uint32* cost);

    // ---- Currency (capped at kMaxCurrency) and its totals
    zk_uint32 GetCurrency() const { return m_currency; }
    zk_uint32 GetCurrencyTotalA() const { return m_totalA; }
    zk_uint32 GetCurrencyTotalB() const { return m_totalB; }
    // Each unlocked of the three += n; notices 17, 20, 18.
    void AddCurrency(zk_uint32 n);
    // Floor 0, unless locked.
    void SubtractCurrency(zk_uint32 n);
    // Gives back currency a refused trade took: the held currency only (capped, unless locked);
    // the running totals do not count it again. Notice 17.
    void RefundCurrency(zk_uint32 n);
    void SetCurrencyLock(bool locked) { m_currencyLock = locked ? 1 : 0; }
    bool IsCurrencyLocked() const { return m_currencyLock != 0; }
    void SetCurrencyTotalALock(bool locked) { m_totalALock = locked ? 1 : 0; }
    void SetCurrencyTotalBLock(bool locked) { m_totalBLock = locked ? 1 : 0; }
    // Total B and the counter sum to 0, each unless locked.
    void ClearUnlockedTotals();

    // ---- Counters (capped at kMaxCounter, never below 0, lock-aware)
    void AddCounter(zk_int32 index, zk_int32 n);
    // Counter index (when below 20) and the counter sum each += 1.
    void IncrementCounter(zk_int32 index);
    zk_int32 GetCounter(zk_int32 index) const;
    zk_int32 GetCounterSum() const { return m_counterSum; }
    void SetCounterLock(zk_int32 index, bool locked);
    void SetCounterSumLock(bool locked) { m_counterSumLock = locked ? 1 : 0; }

    // ---- Hollow count (0-32)
    zk_int32 GetHollowCount() const { return m_hollowCount; }
    // Notices 29, 9 and 8.
    void SetHollowCount(zk_int32 n);
    void AddHollowCount(zk_int32 n);
    // The count to 0 (without notices).
    void ResetHollowCount();

    // ---- Affiliation (0-9)
    zk_int32 GetAffiliation() const { return m_affiliation; }
    // Affiliation = n with its seen flag; notice 7.
    void SetAffiliation(zk_int32 n);
    bool GetAffiliationSeen(zk_int32 n) const;
    zk_uint8 GetAffiliationValue(zk_int32 n) const;
    void SetAffiliationValue(zk_int32 n, zk_uint8 v);
    zk_int16 GetAffiliationCounter(zk_int32 n) const;
    // Set and add ignore a negative v; subtract floors at 0; all stop at 32767.
    void SetAffiliationCounter(zk_int32 n, zk_int32 v);
    void AddAffiliationCounter(zk_int32 n, zk_int32 v);
    void SubtractAffiliationCounter(zk_int32 n, zk_int32 v);

    // ---- The two flag bytes (the first the criminal level, the second the criminal count)
    zk_uint8 GetFlagByte() const { return m_flagByte; }
    void SetFlagByte(zk_uint8 value) { m_flagByte = value; }
    zk_uint8 GetSecondFlag() const { return m_secondFlag; }

    // ---- The count kept beside the start value: 1-99 (0 or less stores 1, 100 or more 99)
    void SetClampedCount(zk_int32 value) { m_clampedCount = value <= 0 ? 1 : (value >= 100 ? 99 : value); }
    zk_int32 GetClampedCount() const { return m_clampedCount; }

    // ---- The status byte a peer synchronises (type-66 packets)
    zk_uint8 GetSyncedStatusByte() const { return m_syncedStatusByte; }
    // Stores a value that differs and refreshes the owner's equipment; answers whether it changed.
    bool SetSyncedStatusByte(zk_uint8 value);
    // Notices 30 and 10.
    void SetSecondFlag(zk_uint8 value);

    // ---- The save record (kSaveRecordSize bytes, little-endian)
    // False only for a null record.
    bool WriteSaveRecord(zk_uint8* record) const;
    // Always succeeds for a record (false for null); every field clamps into its range: the
    // hollow count to 32, attributes outside 1-99 keep the current ones, an affiliation outside
    // 0-9 keeps the current one, currencies and counters to their caps (locked ones stay), the
    // owner's hit points raise its ceiling and its seven rates stay in their ranges.
    bool ReadSaveRecord(const zk_uint8* record);

    // ---- The player's items: the game data manager's item inventory (nothing without one). The
    // callers reach them only for the local player.
    static constexpr zk_int32 kEquipSlotCount = 64;
    // One item of an equipment list: its id, count, sub-kind byte and durability.
    struct EquipEntry {
        zk_int32 id = 0;
        zk_int32 count = 0;
        zk_uint8 kind = 255;
        zk_float32 value = -1.0f;
    };
    // The equipment slots a batch gives are taken only between its begin and its end.
    void BeginEquipBatch();
    void EndEquipBatch();
    // The item into the equipment slot (the character's 52 numbering); an entry whose count or id
    // is below 1 is skipped.
    void SetEquipSlot(zk_int32 slot, const EquipEntry& entry);
    // Empties an inventory slot (0-49).
    void ClearEquipSlot(zk_int32 slot);
    // Every carried entry of a category that keeps durability (weapons, armour, rings) back to its
    // item's maximum durability. One walk of the bag.
    void RepairEquipment();
    // One piece of the item.
    void AddItem(zk_int32 itemId);
    // Pieces of a starting item (counts below 1 give nothing), then the inventory finalised: its
    // spell slots recounted against the player's attunement.
    void AddInventoryItem(zk_int32 itemId, zk_int32 count);
    void FinalizeInventory();

    // The pending inventory values last handed to the item inventory.
    zk_uint8 GetPendingInventoryByte() const { return m_pendingInventoryByte; }
    zk_float32 GetPendingInventoryFloat() const { return m_pendingInventoryFloat; }

private:
    void ApplyEffectBonuses(const PlayerEffectBonuses& bonuses);
    friend class PlayerGameDataTestAccess;
    // Effective attributes from the base and the bonus snapshot, then the derived values and
    // the level.
    void Recompute();
    void Notice(zk_int32 item) const;

    ZKKR::ZKAllocator* m_allocator = nullptr;
    PlayerCtrl* m_owner = nullptr;
    StatusBlock m_status;
    PlayerEffectBonuses m_bonuses;
    zk_uint32 m_currency = 0;
    zk_uint8 m_currencyLock = 0;
    zk_uint32 m_totalA = 0;
    zk_uint8 m_totalALock = 0;
    zk_uint32 m_totalB = 0;
    zk_uint8 m_totalBLock = 0;
    zk_int32 m_counters[kCounterCount] = {};
    zk_uint8 m_counterLocks[kCounterCount] = {};
    zk_int32 m_counterSum = 0;
    zk_uint8 m_counterSumLock = 0;
    zk_uint8 m_hollowCount = 0;
    zk_uint8 m_affiliation = 0;
    zk_uint8 m_affiliationSeen[kAffiliationCount] = {};
    zk_uint8 m_affiliationValues[kAffiliationCount] = {};
    zk_int16 m_affiliationCounters[kAffiliationCount] = {};
    zk_uint8 m_flagByte = 0;
    zk_uint8 m_secondFlag = 0;
    zk_uint8 m_syncedStatusByte = 0;
    zk_int32 m_clampedCount = 1;
    zk_uint8 m_pendingInventoryByte = 0;
    zk_float32 m_pendingInventoryFloat = 1.0f;
};

// The local player's game data: the local PlayerCtrl's (null without a game manager, a
// character manager or a local player).
PlayerGameData* GetLocalPlayerGameData();
