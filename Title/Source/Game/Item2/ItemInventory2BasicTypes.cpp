/*
 * Builds the item classification tables at compile time and answers lookups into them by linear
 * search or by checked index. A property row is addressed in two ways: by its code, which IndexOf
 * turns into a row number, and by that row number, which the property group arrays store as single
 * bytes. Groups are handed out as pointer ranges into static arrays, so a caller has nothing to
 * free. Depending on the function, a failed lookup gives a neutral row or value, an empty range,
 * or a panic that does not return. Nothing here changes at run time, so the calls need no order.
 */
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

namespace ItemInventory2BasicTypes {

// The row number is the category value, and the last two numbers are the first slot and the slot
// count. The runs do not follow row order: rings start at 16, arrows at 12. Slots 10 and 11 belong
// to no row, so the counts add up to 50 of the 52.
constexpr ItemCategoryEntry kCategories[kItemCategoryCount] = {
    {u"武器", 1, 0, 0, 6},       {u"防具", 1, 1, 6, 4},       {u"指輪", 1, 2, 16, 4},
    {u"矢", 0, 3, 12, 4},        {u"道具", 0, 4, 20, 10},     {u"スペル", 0, 5, 30, 14},
    {u"ジェスチャ", 0, 6, 44, 8},
};
// Answers for a category outside the table. Its slot count of 0 makes GetCategorySlotRange give
// the empty run [0, 0).
constexpr ItemCategoryEntry kDefaultCategory = {u"----", 0, -1, 0, 0};

// The row position is the property index, so inserting or moving a row renumbers the ones after
// it. The groups below follow through IndexOf, but a number stored elsewhere would not. Row 0 also
// answers for an unknown code, and category 255 equals kNoItemCategory.
constexpr ItemPropertyRow kProperties[kItemPropertyCount] = {
    {0, u"----", 255},
    {10, u"短剣", 0},
    {20, u"直剣", 0},
    {30, u"両手剣", 0},
    {40, u"曲剣", 0},
    {50, u"特大剣", 0},
    {60, u"双刃剣", 0},
    {70, u"刺剣", 0},
    {80, u"斧", 0},
    {90, u"槌", 0},
    {100, u"槍", 0},
    {110, u"グラブ", 0},
    {120, u"鞭", 0},
    {130, u"射撃", 0},
    {140, u"触媒", 0},
    {150, u"盾", 0},
    {400, u"兜", 1},
    {410, u"鎧", 1},
    {420, u"小手", 1},
    {430, u"具足", 1},
    {500, u"指輪", 2},
    {600, u"矢＆ボルト", 3},
    {610, u"【使用禁止・出力必須】矢", 3},
    {620, u"【使用禁止・出力必須】ボルト", 3},
    {700, u"アクティブ", 4},
    {710, u"パッシブ", 4},
    {720, u"ソース", 4},
    {800, u"スペル", 5},
    {900, u"ジェスチャー", 6},
    {1000, u"ショップ武器", 0},
    {1400, u"ショップ防具", 1},
    {1500, u"ショップ指輪", 2},
    {1600, u"ショップ矢", 3},
    {1700, u"ショップアイテム", 4},
    {1800, u"ショップスペル", 5},
    {2000, u"倉庫", 255},
};

// Each value equals its row number, so FindItemTableRow maps 0 to 0 and 1 to 1.
constexpr FlaskPropertyRow kFlaskProperties[kFlaskPropertyCount] = {{u"使用回数", 0}, {u"効果量", 1}};

// Indexed by the attribute itself. For 1 to 9 the third number is 10 minus the attribute, so
// attribute 1 ends in 9 and attribute 9 in 1.
constexpr CustomAttributeEntry kCustomAttributes[kCustomAttributeCount] = {
    {0, 0, 0}, {3, 3, 9}, {1, 1, 8}, {2, 2, 7}, {4, 4, 6}, {5, 5, 5}, {6, 6, 4}, {0, 7, 3}, {0, 8, 2}, {0, 9, 1},
};

// Rows are found by kind through GetItemTypeIndex. Flag value 4 is what the manager's
// FinishRoomCheck tests to count room by stacks instead of by one total.
struct TypeFlagRow {
    zk_uint8 kind;
    zk_uint8 flags;
};
// The kinds are not in order: kind 8 is row 1 and kind 3 is row 4. Kind 10 has no row, so its
// lookup falls back to row 0.
constexpr TypeFlagRow kTypeFlags[] = {{0, 0}, {8, 0}, {1, 0}, {2, 0}, {3, 7}, {4, 7},
                                      {5, 5}, {6, 4}, {7, 4}, {9, 0}, {11, 0}};

// Code 400, for example, gives 16. With 36 rows the result fits a byte easily.
constexpr zk_uint8 IndexOf(zk_int32 code) {
    for (zk_int32 i = 0; i < kItemPropertyCount; ++i)
        if (kProperties[i].code == code) return static_cast<zk_uint8>(i);
    // A missing code is indistinguishable from code 0, whose row is also 0.
    return 0;
}

// The groups hold property indexes, each the row of a fixed code (0 should a code leave the table).
constexpr zk_uint8 kFlaskGroup[] = {0, 1};
// The order matters: GetWeaponsTo120Group and the second menu tab take the first twelve elements
// by position.
constexpr zk_uint8 kWeapons[] = {IndexOf(10),  IndexOf(20),  IndexOf(30),  IndexOf(40),  IndexOf(50),
                                 IndexOf(60),  IndexOf(70),  IndexOf(80),  IndexOf(90),  IndexOf(100),
                                 IndexOf(110), IndexOf(120), IndexOf(130), IndexOf(140), IndexOf(150)};
// GetHelmGroup to GetLeggingsGroup pick elements 0 to 3 by position, so this order must match
// them.
constexpr zk_uint8 kArmour[] = {IndexOf(400), IndexOf(410), IndexOf(420), IndexOf(430)};
constexpr zk_uint8 kRing[] = {IndexOf(500)};
constexpr zk_uint8 kSpell[] = {IndexOf(800)};
// The codes run from 10 to 900 in table order, so element i holds property index i + 1.
constexpr zk_uint8 kInventory[] = {
    IndexOf(10),  IndexOf(20),  IndexOf(30),  IndexOf(40),  IndexOf(50),  IndexOf(60),  IndexOf(70),
    IndexOf(80),  IndexOf(90),  IndexOf(100), IndexOf(110), IndexOf(120), IndexOf(130), IndexOf(140),
    IndexOf(150), IndexOf(400), IndexOf(410), IndexOf(420), IndexOf(430), IndexOf(500), IndexOf(600),
    IndexOf(610), IndexOf(620), IndexOf(700), IndexOf(710), IndexOf(720), IndexOf(800), IndexOf(900)};
constexpr zk_uint8 kShop[] = {IndexOf(1000), IndexOf(1400), IndexOf(1500), IndexOf(1600), IndexOf(1700),
                              IndexOf(1800)};
constexpr zk_uint8 kWarehouse[] = {IndexOf(2000)};
// The start-up code's short list: the inventory group without the two reserved arrow codes, the
// source items and the gestures.
constexpr zk_uint8 kShortList[] = {
    IndexOf(10),  IndexOf(20),  IndexOf(30),  IndexOf(40),  IndexOf(50),  IndexOf(60),
    IndexOf(70),  IndexOf(80),  IndexOf(90),  IndexOf(100), IndexOf(110), IndexOf(120),
    IndexOf(130), IndexOf(140), IndexOf(150), IndexOf(400), IndexOf(410), IndexOf(420),
    IndexOf(430), IndexOf(500), IndexOf(600), IndexOf(700), IndexOf(710), IndexOf(800)};
// The elements are single bytes, so sizeof is the element count. The build fails if an entry is
// added to or lost from one of these lists.
static_assert(sizeof(kInventory) == 28 && sizeof(kShortList) == 24 && sizeof(kWeapons) == 15);

// Taking the array by reference keeps its length N, which a plain pointer would lose.
template <zk_size_t N>
constexpr PropertyRange Whole(const zk_uint8 (&group)[N]) {
    return {group, group + N};
}
// Bounds are not checked, so first + count must stay within the array.
constexpr PropertyRange Slice(const zk_uint8* group, zk_int32 first, zk_int32 count) {
    return {group + first, group + first + count};
}
// The one-element range of the inventory group that holds the code (empty at the group's end).
constexpr PropertyRange InventoryEntry(zk_int32 code) {
    // Compares codes through the property table because the group itself stores only indexes. Code
    // 700 is found at element 23.
    for (zk_int32 i = 0; i < static_cast<zk_int32>(sizeof(kInventory)); ++i)
        if (kProperties[kInventory[i]].code == code) return Slice(kInventory, i, 1);
    // Begin and end both point one past the last element, which IsEmpty reports as empty.
    return Slice(kInventory, sizeof(kInventory), 0);
}

// The range and the code beside it are independent: the ring tab lists the row of code 500 but
// carries code 1500. Codes 610, 620 and 900 are in the inventory group but in no tab.
constexpr PropertyGroupEntry kMenuTabs[kMenuTabCount] = {
    {InventoryEntry(700), 700},  {Slice(kWeapons, 0, 12), 10}, {InventoryEntry(130), 130},
    {InventoryEntry(140), 140},  {InventoryEntry(150), 150},  {InventoryEntry(400), 400},
    {InventoryEntry(410), 410},  {InventoryEntry(420), 420},  {InventoryEntry(430), 430},
    {InventoryEntry(500), 1500}, {InventoryEntry(800), 800},  {InventoryEntry(600), 600},
    {InventoryEntry(720), 720},  {InventoryEntry(710), 710},
};

// Being noreturn, it lets callers index the table right after their bounds test without another
// branch.
[[noreturn]] void BadPropertyIndex(zk_int32 index) {
    ZK_PANIC("PropertyIndexが無効!(%d)", index);
}

// The elements are unsigned, so only the upper bound needs a test. An empty range, even one of two
// null pointers, passes without a read.
void CheckRange(PropertyRange range) {
    for (const zk_uint8* at = range.begin; at != range.end; ++at)
        if (*at >= kItemPropertyCount) BadPropertyIndex(*at);
}

}  // namespace ItemInventory2BasicTypes

namespace IIBT = ItemInventory2BasicTypes;

bool IsItemCategoryValid(zk_int32 category) {
    return category >= 0 && category < kItemCategoryCount;
}

// The reference is to constant data and stays valid. Both -1 and 255 reach the default row.
const ItemCategoryEntry& GetItemCategoryEntry(zk_int32 category) {
    return IsItemCategoryValid(category) ? IIBT::kCategories[category] : IIBT::kDefaultCategory;
}

// The end is exclusive: category 5 starts at 30 with 14 slots and gives [30, 44).
SlotRange GetCategorySlotRange(zk_int32 category) {
    const ItemCategoryEntry& entry = GetItemCategoryEntry(category);
    return {entry.firstSlot, entry.firstSlot + entry.slotCount};
}

// The numbering is not parallel: class 6 goes to category 3 and class 7 to category 2, so the
// class cannot be shifted or divided into a category.
zk_uint8 ItemClassToCategory(zk_uint32 itemClass) {
    switch (itemClass) {
        case 0:
        case 1:
            return 0;
        case 2:
        case 3:
        case 4:
        case 5:
            return 1;
        case 6:
            return 3;
        case 7:
            return 2;
        case 8:
            return 4;
        case 9:
            return 5;
        case 10:
            return 6;
        default:
            return kNoItemCategory;
    }
}

bool ItemClassKeepsQuantity(zk_uint32 itemClass) {
    return itemClass == 6 || itemClass == 8 || itemClass == 10;
}
// The argument is unsigned, so one comparison covers 0 to 5. These are the classes
// ItemClassToCategory sends to categories 0 and 1.
bool ItemClassHasReinforceLevel(zk_uint32 itemClass) {
    return itemClass <= 5;
}
bool ItemClassHasCustomAttribute(zk_uint32 itemClass) {
    return itemClass <= 1;
}

const ItemPropertyRow& GetItemPropertyRow(zk_int32 propertyIndex) {
    if (propertyIndex < 0 || propertyIndex >= kItemPropertyCount) IIBT::BadPropertyIndex(propertyIndex);
    return IIBT::kProperties[propertyIndex];
}

// The largest index, 35, fits the signed byte of PropertyIndex.
PropertyIndex GetItemKindIndex(zk_int32 propertyCode) {
    return static_cast<PropertyIndex>(IIBT::IndexOf(propertyCode));
}

zk_uint8& ItemKindIndex900(zk_uint8& out) {
    out = static_cast<zk_uint8>(GetItemKindIndex(900));
    return out;
}

// The given index is turned into its code and the codes are compared. A bad index panics even when
// the range is empty.
const zk_uint8* FindPropertyByCode(PropertyRange range, zk_int32 propertyIndex) {
    const zk_int16 code = GetItemPropertyRow(propertyIndex).code;
    // Must come before the loop, which indexes the property table with each element unchecked.
    IIBT::CheckRange(range);
    for (const zk_uint8* at = range.begin; at != range.end; ++at)
        if (IIBT::kProperties[*at].code == code) return at;
    return range.end;
}

bool ContainsPropertyCode(PropertyRange range, zk_int32 propertyIndex) {
    return FindPropertyByCode(range, propertyIndex) != range.end;
}

const FlaskPropertyRow& GetFlaskPropertyRow(zk_int32 flaskPropertyIndex) {
    if (flaskPropertyIndex < 0 || flaskPropertyIndex >= kFlaskPropertyCount) IIBT::BadPropertyIndex(flaskPropertyIndex);
    return IIBT::kFlaskProperties[flaskPropertyIndex];
}

zk_uint8 FindItemTableRow(zk_int32 value) {
    for (zk_int32 i = 0; i < kFlaskPropertyCount; ++i)
        if (IIBT::kFlaskProperties[i].value == value) return static_cast<zk_uint8>(i);
    return 255;
}

// A negative number converted to unsigned becomes huge and so panics here too.
const CustomAttributeEntry& GetCustomAttributeEntry(zk_uint32 attribute) {
    if (attribute >= kCustomAttributeCount)
        ZK_PANIC("不正なカスタム属性[%u]が設定されています。\nバグなのでプログラムを修正してください。", attribute);
    return IIBT::kCustomAttributes[attribute];
}

const zk_wchar* GetCustomAttributeName(zk_uint32 attribute) {
    if (attribute == 0 || attribute >= kCustomAttributeCount) return u"%s";
    // Attribute 1 takes the first message id and attribute 9 the id eight above it.
    FeTextId text;
    text.category = 0;
    text.id = kCustomAttributeFirstMessageId + static_cast<zk_int32>(attribute) - 1;
    // A message file without the text gives the empty name.
    return text.GetText();
}

// An unknown kind gives row 0, the same answer as kind 0, whose flags are 0.
zk_int32 GetItemTypeIndex(zk_uint32 kind) {
    for (zk_int32 i = 0; i < static_cast<zk_int32>(sizeof(IIBT::kTypeFlags) / sizeof(IIBT::kTypeFlags[0])); ++i)
        if (IIBT::kTypeFlags[i].kind == kind) return i;
    return 0;
}

zk_uint8 GetItemTypeFlags(zk_int32 typeIndex) {
    constexpr zk_int32 count = static_cast<zk_int32>(sizeof(IIBT::kTypeFlags) / sizeof(IIBT::kTypeFlags[0]));
    return typeIndex >= 0 && typeIndex < count ? IIBT::kTypeFlags[typeIndex].flags : 0;
}

zk_uint8 GetItemTypeKind(zk_int32 typeIndex) {
    constexpr zk_int32 count = static_cast<zk_int32>(sizeof(IIBT::kTypeFlags) / sizeof(IIBT::kTypeFlags[0]));
    return typeIndex >= 0 && typeIndex < count ? IIBT::kTypeFlags[typeIndex].kind : 0;
}

PropertyRange GetFlaskGroup() { return IIBT::Whole(IIBT::kFlaskGroup); }
PropertyRange GetWeaponsGroup() { return IIBT::Whole(IIBT::kWeapons); }
PropertyRange GetWeaponsTo120Group() { return IIBT::Slice(IIBT::kWeapons, 0, 12); }
PropertyRange GetArmourGroup() { return IIBT::Whole(IIBT::kArmour); }
PropertyRange GetHelmGroup() { return IIBT::Slice(IIBT::kArmour, 0, 1); }
PropertyRange GetChestGroup() { return IIBT::Slice(IIBT::kArmour, 1, 1); }
PropertyRange GetGauntletsGroup() { return IIBT::Slice(IIBT::kArmour, 2, 1); }
PropertyRange GetLeggingsGroup() { return IIBT::Slice(IIBT::kArmour, 3, 1); }
PropertyRange GetRingGroup() { return IIBT::Whole(IIBT::kRing); }
PropertyRange GetSpellGroup() { return IIBT::Whole(IIBT::kSpell); }
PropertyRange GetInventoryGroup() { return IIBT::Whole(IIBT::kInventory); }
PropertyRange GetShopGroup() { return IIBT::Whole(IIBT::kShop); }
PropertyRange GetWarehouseGroup() { return IIBT::Whole(IIBT::kWarehouse); }
PropertyRange GetInventoryGroupEntry(zk_int32 propertyCode) { return IIBT::InventoryEntry(propertyCode); }
PropertyGroupEntry GetGestureGroup() { return {IIBT::InventoryEntry(900), 900}; }
PropertyRange GetShortRowList() { return IIBT::Whole(IIBT::kShortList); }

// The null range for other indexes compares equal at both ends, so a loop over it does nothing.
PropertyRange GetStorageRange(zk_int32 index) {
    if (index == 0) return GetInventoryGroup();
    if (index == 1) return GetWarehouseGroup();
    return {nullptr, nullptr};
}

PropertyGroupEntry GetMenuTab(zk_int32 index) {
    if (index < 0 || index >= kMenuTabCount) return {{nullptr, nullptr}, 0};
    return IIBT::kMenuTabs[index];
}

// Weapon slots carry code 1000 and ring slots 1500, though their ranges list the rows of codes 10
// to 150 and 500. Armour is told apart by slot number, 6 to 9, because each piece has a group of
// its own.
PropertyGroupEntry GetEquipSlotPropertyGroup(zk_int32 slot) {
    const EquipSlotKind kind = GetEquipSlotInfo(slot).kind;
    if (kind == kEquipSlotKindWeapon) return {GetWeaponsGroup(), 1000};
    if (kind == kEquipSlotKindRing) return {GetRingGroup(), 1500};
    if (kind == kEquipSlotKindItem) return {IIBT::InventoryEntry(700), 700};
    if (kind == kEquipSlotKindAmmunition) return {IIBT::InventoryEntry(600), 600};
    if (slot == 6) return {GetHelmGroup(), 400};
    if (slot == 7) return {GetChestGroup(), 410};
    if (slot == 8) return {GetGauntletsGroup(), 420};
    if (slot == 9) return {GetLeggingsGroup(), 430};
    if (kind == kEquipSlotKindSpell) return {GetSpellGroup(), 800};
    if (kind == kEquipSlotKindGesture) return GetGestureGroup();
    return {{nullptr, nullptr}, 0};
}

zk_uint8 GetEffectMeasureRow(zk_int32 kind) {
    return FindItemTableRow(kind);
}

// Callers can tell a list outside 0 to 6 by the 255, which is no list number.
zk_uint8 GetItemListIndex(zk_int32 list) {
    return list >= 0 && list < 7 ? static_cast<zk_uint8>(list) : 255;
}
