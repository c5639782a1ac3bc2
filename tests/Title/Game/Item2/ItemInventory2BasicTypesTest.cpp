// The item classification tables: categories, properties, classes, the flask and custom-attribute
// tables, item type flags, the property groups and menu tabs, the equipment menu's groups, and the
// panics of bad indexes.
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Fixtures/MessageTexts.h"

namespace ItemInventory2BasicTypesTest {

// Looks up known codes and indexes in the classification tables and tests the edges of their valid
// ranges. A group is a range of bytes, each the index of a property row, so Codes turns it into
// the rows' codes for comparison. Where two names must share one stretch of a table, the tests
// compare the range pointers instead. Bad input ends in a placeholder answer or in a panic, and
// PanicOf turns the latter into its text.
std::vector<zk_int32> Codes(PropertyRange range) {
    std::vector<zk_int32> codes;
    for (const zk_uint8* at = range.begin; at != range.end; ++at) codes.push_back(GetItemPropertyRow(*at).code);
    return codes;
}

// The panic's message, or "" when nothing stopped.
template <class F>
std::string PanicOf(F&& f) {
    // The panic mode outlives this call, so the old one is put back afterwards. In the throwing
    // mode a panic can be caught here and does not end the run.
    const zk_int32 saved = ZKKR::GetPanicMode();
    ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
    std::string message;
    try {
        f();
    } catch (const corvale2::ZKPanicException& e) {
        message = e.what();
    }
    ZKKR::SetPanicMode(saved);
    return message;
}


TEST(ItemInventory2BasicTypes, CategoriesAndClasses) {
    EXPECT_TRUE(IsItemCategoryValid(6));
    EXPECT_FALSE(IsItemCategoryValid(7));
    EXPECT_FALSE(IsItemCategoryValid(-1));
    EXPECT_EQ(GetItemCategoryEntry(5).firstSlot, 30);
    EXPECT_EQ(GetItemCategoryEntry(5).slotCount, 14);
    EXPECT_EQ(GetItemCategoryEntry(2).hasDurability, 1);
    EXPECT_EQ(GetItemCategoryEntry(3).hasDurability, 0);
    // Categories run from 0 to 6. An index on either side gets a placeholder row and an empty slot
    // range, not a panic.
    for (const zk_int32 bad : {7, -1}) {
        EXPECT_EQ(std::u16string(GetItemCategoryEntry(bad).name), u"----");
        EXPECT_EQ(GetItemCategoryEntry(bad).category, -1);
        EXPECT_EQ(GetCategorySlotRange(bad).begin, 0);
        EXPECT_EQ(GetCategorySlotRange(bad).end, 0);
    }
    // The end is one past the last slot, so category 6 covers slots 44 to 51.
    EXPECT_EQ(GetCategorySlotRange(6).begin, 44);
    EXPECT_EQ(GetCategorySlotRange(6).end, 52);
    // One expected value per class from 0 to 11. Classes 6 and 7 break the rising order with
    // categories 3 and 2, and 255 means no category.
    const zk_uint8 categories[] = {0, 0, 1, 1, 1, 1, 3, 2, 4, 5, 6, 255};
    for (zk_uint32 c = 0; c < 12; ++c) EXPECT_EQ(ItemClassToCategory(c), categories[c]) << c;
    // Class 6 belongs to category 3, which has no durability, and class 7 to category 2, which has
    // one.
    EXPECT_TRUE(ItemClassKeepsQuantity(6));
    EXPECT_FALSE(ItemClassKeepsQuantity(7));
    EXPECT_TRUE(ItemClassHasReinforceLevel(5));
    EXPECT_FALSE(ItemClassHasReinforceLevel(6));
    EXPECT_FALSE(ItemClassHasCustomAttribute(2));
}

TEST(ItemInventory2BasicTypes, PropertiesAndTheirLookUps) {
    EXPECT_EQ(GetItemKindIndex(0), 0);
    // 999 answers 0 just as code 0 does, so a caller cannot tell the two apart by the result.
    EXPECT_EQ(GetItemKindIndex(999), 0);
    EXPECT_EQ(GetItemKindIndex(2000), 35);
    EXPECT_EQ(GetItemKindIndex(610), 22);
    EXPECT_EQ(std::u16string(GetItemPropertyRow(35).name), u"倉庫");
    EXPECT_EQ(GetItemPropertyRow(28).category, 6);
    // Ranges hold row indexes, so a code has to go through GetItemKindIndex before the search.
    EXPECT_TRUE(ContainsPropertyCode(GetInventoryGroup(), GetItemKindIndex(610)));
    EXPECT_FALSE(ContainsPropertyCode(GetInventoryGroup(), GetItemKindIndex(1000)));
    EXPECT_FALSE(ContainsPropertyCode(PropertyRange{nullptr, nullptr}, 1));
    const PropertyRange shop = GetShopGroup();
    // 1500 is third in the shop group, after 1000 and 1400. A miss answers the end of the range.
    EXPECT_EQ(FindPropertyByCode(shop, GetItemKindIndex(1500)), shop.begin + 2);
    EXPECT_EQ(FindPropertyByCode(shop, GetItemKindIndex(10)), shop.end);
}

TEST(ItemInventory2BasicTypes, FlaskCustomAttributeAndItemTypeTables) {
    EXPECT_EQ(GetFlaskPropertyRow(1).value, 1);
    EXPECT_EQ(std::u16string(GetFlaskPropertyRow(0).name), u"使用回数");
    EXPECT_EQ(FindItemTableRow(1), 1);
    EXPECT_EQ(FindItemTableRow(2), 255);
    EXPECT_EQ(GetEffectMeasureRow(0), 0);
    EXPECT_EQ(GetEffectMeasureRow(1), 1);
    for (zk_int32 list = 0; list < 7; ++list) EXPECT_EQ(GetItemListIndex(list), list);

    const CustomAttributeEntry& seven = GetCustomAttributeEntry(7);
    EXPECT_EQ(seven.first, 0);
    EXPECT_EQ(seven.second, 7);
    EXPECT_EQ(seven.third, 3);
    EXPECT_EQ(GetCustomAttributeEntry(1).third, 9);
    {
        // The texts are in place until this block ends. An attribute reads message 20059201 plus
        // its number, so 3 gives 20059204 and 9 gives 20059210. 0 and 10 lie outside and get the
        // bare format.
        ZKTest::MessageTexts texts;
        texts.Set(0, 20059204, u"Fire");
        texts.Set(0, 20059210, u"Ninth");
        EXPECT_EQ(std::u16string(GetCustomAttributeName(3)), u"Fire");
        EXPECT_EQ(std::u16string(GetCustomAttributeName(9)), u"Ninth");
        EXPECT_EQ(std::u16string(GetCustomAttributeName(0)), u"%s");
        EXPECT_EQ(std::u16string(GetCustomAttributeName(10)), u"%s");
    }
    // Without the texts the name is an empty string and not null, which std::u16string could not
    // be built from.
    EXPECT_EQ(std::u16string(GetCustomAttributeName(3)), u"");

    // The flags take two steps: type 3 gives index 4, and index 4 has flags 7. Type 10 leads to
    // index 0, which has no flags.
    EXPECT_EQ(GetItemTypeIndex(3), 4);
    EXPECT_EQ(GetItemTypeFlags(GetItemTypeIndex(3)), 7);
    EXPECT_EQ(GetItemTypeIndex(10), 0);
    EXPECT_EQ(GetItemTypeFlags(GetItemTypeIndex(10)), 0);
    EXPECT_EQ(GetItemTypeFlags(GetItemTypeIndex(7)), 4);
    EXPECT_EQ(GetItemTypeIndex(11), 10);
}

TEST(ItemInventory2BasicTypes, GroupsAndMenuTabs) {
    EXPECT_EQ(GetWeaponsGroup().Size(), 15);
    EXPECT_EQ(Codes(GetWeaponsTo120Group()).back(), 120);
    EXPECT_EQ(Codes(GetArmourGroup()), (std::vector<zk_int32>{400, 410, 420, 430}));
    EXPECT_EQ(GetInventoryGroup().Size(), 28);
    EXPECT_EQ(Codes(GetInventoryGroup()).back(), 900);
    EXPECT_EQ(Codes(GetShopGroup()), (std::vector<zk_int32>{1000, 1400, 1500, 1600, 1700, 1800}));
    EXPECT_EQ(Codes(GetWarehouseGroup()), (std::vector<zk_int32>{2000}));
    // Equal pointers show that the storage range is the group itself and not a copy with the same
    // codes.
    EXPECT_EQ(GetStorageRange(0).begin, GetInventoryGroup().begin);
    EXPECT_EQ(GetStorageRange(1).begin, GetWarehouseGroup().begin);
    EXPECT_EQ(GetFlaskGroup().Size(), 2);
    const std::vector<zk_int32> shortList = Codes(GetShortRowList());
    EXPECT_EQ(shortList.size(), 24u);
    EXPECT_EQ(std::vector<zk_int32>(shortList.end() - 4, shortList.end()),
              (std::vector<zk_int32>{600, 700, 710, 800}));

    // The one-element entries point into the inventory group.
    const PropertyRange arrow = GetInventoryGroupEntry(600);
    EXPECT_EQ(arrow.begin, GetInventoryGroup().begin + 20);
    EXPECT_EQ(arrow.Size(), 1);
    // 1000 is a shop code. The miss answers an empty range at the group's end, so a loop over it
    // does nothing.
    EXPECT_TRUE(GetInventoryGroupEntry(1000).IsEmpty());
    EXPECT_EQ(GetInventoryGroupEntry(1000).begin, GetInventoryGroup().end);
    EXPECT_EQ(GetGestureGroup().code, 900);
    EXPECT_EQ(Codes(GetGestureGroup().range), (std::vector<zk_int32>{900}));

    // A tab's code can differ from the code of the row it shows: tab 9 has 1500 and shows 500.
    const zk_int32 codes[kMenuTabCount] = {700, 10, 130, 140, 150, 400, 410, 420, 430, 1500, 800, 600, 720, 710};
    for (zk_int32 i = 0; i < kMenuTabCount; ++i) EXPECT_EQ(GetMenuTab(i).code, codes[i]) << i;
    EXPECT_EQ(Codes(GetMenuTab(9).range), (std::vector<zk_int32>{500}));  // shop rings show the ring row
    // Every one-element tab points into the inventory group, the shop ring tab at the ring row.
    const struct {
        zk_int32 tab;
        zk_int32 code;
    } entries[] = {{0, 700}, {2, 130}, {3, 140}, {4, 150}, {5, 400}, {6, 410}, {7, 420},
                   {8, 430}, {9, 500}, {10, 800}, {11, 600}, {12, 720}, {13, 710}};
    for (const auto& e : entries) {
        EXPECT_EQ(GetMenuTab(e.tab).range.begin, GetInventoryGroupEntry(e.code).begin) << e.tab;
        EXPECT_EQ(GetMenuTab(e.tab).range.end, GetInventoryGroupEntry(e.code).end) << e.tab;
    }
    // Tab 1 is missing from the table above because it spans 12 rows.
    EXPECT_EQ(GetMenuTab(1).range.Size(), 12);
}

TEST(ItemInventory2BasicTypes, TheEquipmentMenuGroupOfASlot) {
    // Slots 10 and 52 belong to no group and expect a null range with code 0; 52 is one past the
    // last slot of category 6.
    const struct {
        zk_int32 slot;
        PropertyRange range;
        zk_int32 code;
    } cases[] = {
        {2, GetWeaponsGroup(), 1000},          {12, GetInventoryGroupEntry(600), 600},
        {8, GetGauntletsGroup(), 420},         {10, {nullptr, nullptr}, 0},
        {44, GetInventoryGroupEntry(900), 900}, {17, GetRingGroup(), 1500},
        {25, GetInventoryGroupEntry(700), 700}, {31, GetSpellGroup(), 800},
        {6, GetHelmGroup(), 400},              {52, {nullptr, nullptr}, 0},
    };
    for (const auto& c : cases) {
        const PropertyGroupEntry group = GetEquipSlotPropertyGroup(c.slot);
        EXPECT_EQ(group.code, c.code) << c.slot;
        // Pointers are compared, so a range with the same codes in another place would fail.
        EXPECT_EQ(group.range.begin, c.range.begin) << c.slot;
        EXPECT_EQ(group.range.end, c.range.end) << c.slot;
    }
}

TEST(ItemInventory2BasicTypes, BadIndexesStopWithTheirTexts) {
    // The text names the refused index in brackets. Searching with find allows for more text
    // around it in the message.
    EXPECT_NE(PanicOf([] { GetFlaskPropertyRow(2); }).find("PropertyIndexが無効!(2)"), std::string::npos);
    EXPECT_NE(PanicOf([] { GetItemPropertyRow(36); }).find("PropertyIndexが無効!(36)"), std::string::npos);
    EXPECT_NE(PanicOf([] { GetItemPropertyRow(-1); }).find("(-1)"), std::string::npos);
    const std::string attribute = PanicOf([] { GetCustomAttributeEntry(12); });
    EXPECT_NE(attribute.find("不正なカスタム属性[12]が設定されています。\nバグなのでプログラムを修正してください。"),
              std::string::npos);
    // The counter-check: 9 is a valid attribute, so nothing panics and the text stays empty.
    EXPECT_EQ(PanicOf([] { GetCustomAttributeEntry(9); }), "");
}

}  // namespace ItemInventory2BasicTypesTest
