// Stand-in for: character controls — character parameter calculators and equipment attribute data
// What the item detail asks of the character code to show a weapon's or an armour's figures: the
// weapon and armour figure calculators, the custom-attribute row and attribute ratios of a weapon
// reinforcement row, and the stat factors of the player's status. No character code provides them
// yet; until it does they come from a provider a test installs, and without one (the running
// game) every weapon and armour fill fails, so the menus show an empty record. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// What the weapon calculator is given: the weapon's id and rows, the upgrade level (low byte) and
// custom attribute (high byte), the durability, the stat factor and two further inputs.
struct WeaponFigureInput {
    zk_int32 weaponId = 0;
    const void* weaponRow = nullptr;
    const void* typeRow = nullptr;
    const void* reinforceRow = nullptr;
    const void* attributeRow = nullptr;
    zk_uint16 upgradeAndAttribute = 0;
    zk_float32 durability = 0.0f;
    zk_float32 statFactor = 0.0f;
    zk_int32 extra[2] = {0, 0};
};
struct WeaponFigures {
    zk_int16 first[8] = {};
    zk_float32 second[10] = {};
    zk_int16 third = 0;
};
struct ArmorFigureInput {
    const void* armorRow = nullptr;
    const void* reinforceRow = nullptr;
    zk_uint8 upgradeLevel = 0;
    zk_uint8 customAttribute = 0;
    zk_float32 durability = 0.0f;
    zk_float32 statFactor = 0.0f;
    zk_int32 extra = 0;
};
struct ArmorFigures {
    zk_int16 figures[13] = {};
};

class ItemFigureCalculators {
public:
    static constexpr zk_int32 kAttributeRatioCount = 10;
    virtual ~ItemFigureCalculators() = default;
    virtual void CalcWeaponFigures(WeaponFigures& out, const WeaponFigureInput& in) const = 0;
    virtual void CalcArmorFigures(ArmorFigures& out, const ArmorFigureInput& in) const = 0;
    // The attribute's row of status values (at least nine signed 32-bit words), or null.
    virtual const void* GetCustomAttributeRow(const void* reinforceRow, zk_uint8 attribute) const = 0;
    // Ten percentages of the attribute.
    virtual void GetAttributeRatios(const void* reinforceRow, zk_uint8 attribute,
                                    zk_float32 (&out)[kAttributeRatioCount]) const = 0;
    // 0 to 1 from four of the status's stats against four requirements of the row.
    virtual zk_float32 GetWeaponStatFactor(const void* weaponRow, const void* status, zk_int32 handMode) const = 0;
    virtual zk_float32 GetArmorStatFactor(const void* armorRow, const void* status) const = 0;
};
// Not owned; null: none.
void SetItemFigureCalculators(const ItemFigureCalculators* calculators);
const ItemFigureCalculators* GetItemFigureCalculators();
