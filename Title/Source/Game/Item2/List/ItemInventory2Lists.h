// The four kinds of item list: equipment (durability with its gauge, upgrade level and custom
// attribute of weapons, armour and rings), normal (quantities of arrows and items, and the flask
// with its charges and two levels), spell (uses left and slot cost) and the warehouse, which takes
// entries of any kind moved out of the bag. The maximum durability and the spell rows come from the
// character manager's parameter tables; every read of a row stays inside its table. Main thread
// only; no list allocates.
#pragma once

#include "Title/Source/Game/Item2/List/ItemInventory2EachList.h"

// 0 when |durability| ≤ 2^-23, 255 when it is within 2^-23 of the maximum, else the low byte of
// ceil(durability ÷ maximum × 254).
zk_uint8 DurabilityGauge(zk_float32 durability, zk_float32 maximum);
// value × percent × 0.01 in single precision, ceiling (flag 1) or floor, plus 0.1, truncated.
zk_int32 PercentOf(zk_int32 value, zk_int32 percent, zk_int32 ceilingFlag);
// ceil(multiplier × byte 240 + s of the SpellParam row), s the local player's status byte 47; -1
// without the row, the player, or when that byte lies outside the row's table.
zk_int32 GetMaxSpellUses(zk_int32 spellParamId);

class ItemInventory2EquipList : public ItemInventory2EachList {
public:
    bool Initialize(ItemParamCursor* cursor, ItemRecordArray records, InventoryEntry** slots,
                    zk_uint16 propertyCode, zk_uint8 slotCount, zk_uint8 quantityMode) override;
    ItemListResult Restore(InventoryEntry* entry, const zk_uint8* record) override;
    ItemListResult Add(InventoryEntry* entry, ItemAddRequest& request) override;
    void SetDurability(InventoryEntry* entry, zk_float32 value) override;
    void SetReinforceLevel(InventoryEntry* entry, zk_uint8 level) override;
    void SetCustomAttribute(InventoryEntry* entry, zk_uint8 attribute) override;
    void OnAdopt(InventoryEntry* entry) override;
    // The maximum durability of the item by the list's property code; false when the code names
    // no table or the row is missing.
    bool GetMaxDurability(zk_int32 itemId, zk_float32& maximum) const;

private:
    void ClampDurability(InventoryEntry* entry) const;
};

class ItemInventory2NormalList : public ItemInventory2EachList {
public:
    static constexpr zk_int32 kFlaskItemType = 450;

    bool Initialize(ItemParamCursor* cursor, ItemRecordArray records, InventoryEntry** slots,
                    zk_uint16 propertyCode, zk_uint8 slotCount, zk_uint8 quantityMode) override;
    ItemListResult Restore(InventoryEntry* entry, const zk_uint8* record) override;
    ItemListResult Add(InventoryEntry* entry, ItemAddRequest& request) override;
    void Merge(InventoryEntry* entry, ItemAddRequest& request) override;
    bool IsFlask(zk_int32 itemId) const override;
    void ClearFlaskEntry() override { m_flask = nullptr; }
    void OnAdopt(InventoryEntry* entry) override;

    InventoryEntry* GetFlaskEntry() const { return m_flask; }
    zk_uint8 GetFlaskCharges() const;
    zk_uint8 GetFlaskLevel(zk_int32 property) const;
    bool IsFlaskLevelAtMaximum(zk_int32 property) const;
    zk_int32 GetFlaskEffect() const;
    void SetFlaskCharges(zk_uint8 value);
    void UseFlaskCharge();
    void RefillFlask();
    struct FlaskLevelResult {
        bool changed = false;
        zk_uint8 charges = 0;
    };
    FlaskLevelResult SetFlaskLevel(zk_int32 property, zk_int32 level);
    void SetFlaskBonusFlags(zk_uint8 flags);
    zk_uint8 GetFlaskBonusFlags() const { return m_bonusFlags; }
    bool HasFlaskBonus2() const { return (m_bonusFlags & 2u) != 0; }

private:
    void SetUsabilityAndTypeFlags(InventoryEntry* entry) const;
    // Byte 4 of the CordialFlaskLvDataParam row of the uses level (the first row when absent).
    zk_uint8 MaxChargesOfUsesLevel() const;
    void WriteFlask() const;

    InventoryEntry* m_flask = nullptr;
    zk_uint8 m_bonusFlags = 0;
};

class ItemInventory2SpellList : public ItemInventory2EachList {
public:
    ItemListResult Restore(InventoryEntry* entry, const zk_uint8* record) override;
    ItemListResult Add(InventoryEntry* entry, ItemAddRequest& request) override;
    void OnAdopt(InventoryEntry* entry) override;
    // Uses left + delta clamped to 0..maximum; answers how far it went past the maximum.
    zk_int32 AddUses(InventoryEntry* entry, zk_int32 delta);
    void RestoreUsesPercent(zk_int32 percent, zk_int32 ceilingFlag);

private:
    zk_int32 SpellParamId(zk_int32 itemId) const;
};

class ItemInventory2RepositoryList : public ItemInventory2EachList {
public:
    void Adopt(InventoryEntry* entry, const InventoryEntry* source, zk_int16& count) override;
    void OnAdopt(InventoryEntry* entry) override;
};
