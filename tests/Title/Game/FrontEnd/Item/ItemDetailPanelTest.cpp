/*
 * Checks the tables and rules behind the detail panel on plain values, without a layout scene. A
 * category picks a stat layout, and the layout's kind is in turn the key to the row of help ids;
 * kind 172 means nothing to show in both tables. The other tests cover the look of a compared stat
 * and the two cost lines of an item. The player and inventory fakes are not passed to the
 * functions under test, so they have to be constructed before the calls and stay alive during
 * them.
 */
#include "Title/Source/Game/FrontEnd/Item/ItemDetailPanel.h"

#include <gtest/gtest.h>

#include <string>

#include "Title/Source/Game/FrontEnd/Item/FeCostLine.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemProperty.h"
#include "Title/Source/Game/FrontEnd/Item/ItemSelectDialog.h"
#include "Title/Game/FrontEnd/support/FeItemInventoryFake.h"
#include "Title/Game/FrontEnd/support/FeLocalPlayerMenuSourceFake.h"

namespace ItemDetailPanelTest {

FeItemValueText Value(zk_int32 id, zk_int32 value) {
    FeItemValueText text;
    text.id = id;
    text.value = static_cast<zk_uint32>(value);
    return text;
}

TEST(ItemDetailPanelTest, EachCategoryPicksItsLayoutRowsAndMarker) {
    struct Case {
        zk_uint8 category;
        zk_uint32 kind;
        zk_uint32 rootId;
        zk_int32 rows;
        zk_uint8 marker;
        zk_int32 firstStat;
        zk_int32 lastStat;
    };
    // Categories 0, 1 and 5 have layouts of 19, 10 and 5 rows. The others, 255 included, share the
    // empty one with kind 172, root 0 and marker 0.
    const Case cases[] = {
        {0, 175, 99992547, 19, 8, 51, 58},  {1, 174, 99992546, 10, 5, 17, 58},
        {5, 173, 99992545, 5, 4, 65, 63},   {2, 172, 0, 0, 0, 0, 0},
        {3, 172, 0, 0, 0, 0, 0},            {4, 172, 0, 0, 0, 0, 0},
        {6, 172, 0, 0, 0, 0, 0},            {255, 172, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.category));
        const ItemStatLayout& layout = ItemDetailPanel::LayoutForCategory(c.category);
        EXPECT_EQ(layout.kind, c.kind);
        EXPECT_EQ(layout.rootId, c.rootId);
        ASSERT_EQ(layout.rowCount, c.rows);
        EXPECT_EQ(layout.marker, c.marker);
        // With no rows there is no first stat, and rows - 1 would index before the array.
        if (c.rows > 0) {
            EXPECT_EQ(layout.statIds[0], c.firstStat);
            EXPECT_EQ(layout.statIds[c.rows - 1], c.lastStat);
        }
        // Without a scene the layout still sets the marker the icon help reads.
        ItemDetailPanel panel;
        // Applies the weapon layout first, so the marker is 8 beforehand. An empty layout must
        // then really write its 0 and cannot pass on the initial value.
        panel.ApplyLayout(ItemDetailPanel::LayoutForCategory(0));
        panel.ApplyLayout(layout);
        EXPECT_EQ(panel.GetMarker(), c.marker);
    }
    // The armour layout's eighth row is the empty stat.
    EXPECT_EQ(ItemDetailPanel::LayoutForCategory(1).statIds[7], 0);
}

TEST(ItemDetailPanelTest, CompareStatLookFollowsDirectionOrPlayerAttribute) {
    FeMenuTest::FakeLocalPlayer player;
    // For stat 51 this number takes the place of the reference: 21 is above 20 and looks worse,
    // while 20 and 3 are met and look normal.
    player.stats[8] = 20;  // stat 51's attribute
    struct Case {
        zk_int32 stat;
        zk_int32 value;
        zk_int32 reference;
        FeValueLook look;
    };
    const Case cases[] = {
        // 41: higher is better.
        {41, 120, 100, FeValueLooks::kBetter},
        {41, 80, 100, FeValueLooks::kWorse},
        {41, 100, 100, FeValueLooks::kNormal},
        // 58: lower is better.
        {58, 5, 10, FeValueLooks::kBetter},
        {58, 12, 10, FeValueLooks::kWorse},
        // 65: no direction.
        {65, 1, 9, FeValueLooks::kNormal},
        // 51: tied to an attribute; the reference does not matter.
        {51, 21, 0, FeValueLooks::kWorse},
        {51, 20, 99, FeValueLooks::kNormal},
        {51, 3, 0, FeValueLooks::kNormal},
    };
    for (const Case& c : cases) {
        // Packs the stat and the value into one number, so 41120 in a failure message means stat
        // 41 with value 120.
        SCOPED_TRACE(c.stat * 1000 + c.value);
        EXPECT_EQ(CompareStatLook(Value(c.stat, c.value), Value(c.stat, c.reference), c.stat), c.look);
    }
}

TEST(ItemDetailPanelTest, HelpRowsByLayoutKindWithTheEmptyDefault) {
    EXPECT_EQ(FindCategoryHelpRow(175).rootId, 99992547u);
    EXPECT_EQ(FindCategoryHelpRow(175).helpIds[16], 909338);
    EXPECT_EQ(FindCategoryHelpRow(174).helpIds[7], 909338);
    EXPECT_EQ(FindCategoryHelpRow(174).helpIds[8], 0);
    EXPECT_EQ(FindCategoryHelpRow(173).helpIds[0], 909200);
    // The empty kind itself and two kinds without a row, below and above the known ones, all end
    // at the row for 172.
    for (zk_uint32 kind : {172u, 0u, 176u}) {
        const CategoryHelpRow& row = FindCategoryHelpRow(kind);
        EXPECT_EQ(row.kind, 172u);
        for (zk_int32 id : row.helpIds) EXPECT_EQ(id, 0);
    }
}

// Copies the text into a string, so that the comparison is by characters and not by address.
std::u16string Text(const FeCostLine& line) { return std::u16string(line.value); }

TEST(ItemDetailPanelTest, CostLinesByMaterialAndHeldCount) {
    FeItemTest::FakeInventory inventory;
    // Two pieces of material 700 are held. A need of 3 reads "3/2", need before held, and takes
    // look 152 on part 99993015, while a need of 2 reads "2/2" and keeps the normal look.
    inventory.held[700] = 2;
    struct Case {
        const char* name;
        FeItemInfoRecord info;
        FeTextId countLabel;
        std::u16string countValue;
        FeTextId materialLabel;
        std::u16string materialValue;
        zk_uint32 materialAnimation;
        zk_uint32 materialPart;
    };
    // An item with a material shows no number on the count line, only the label 70201. With the
    // counts hidden the material line keeps its label but drops the numbers, and its look stays
    // 103 although 3 are needed and 2 held.
    const Case cases[] = {
        {"invalid", {7, 300, 700, 3, 0, 1}, {0, 0}, u"", {0, 0}, u"", 103, 99993010},
        {"currency only", {7, 300, 0, 0, 1, 1}, {12, 20201}, u"7", {0, 0}, u"", 103, 99993010},
        {"short of material", {7, 300, 700, 3, 1, 1}, {12, 70201}, u"", {8, 700}, u"3/2", 152, 99993015},
        {"enough material", {7, 0, 700, 2, 1, 1}, {12, 70201}, u"", {8, 700}, u"2/2", 103, 99993010},
        {"counts hidden", {7, 0, 700, 3, 1, 0}, {12, 70201}, u"", {8, 700}, u"", 103, 99993010},
        {"negative count", {-12, 0, 0, 0, 1, 1}, {12, 20201}, u"-12", {0, 0}, u"", 103, 99993010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FeCostLine count = FeCostLine::MakeCountLine(c.info);
        EXPECT_EQ(count.label.category, c.countLabel.category);
        EXPECT_EQ(count.label.id, c.countLabel.id);
        EXPECT_EQ(Text(count), c.countValue);
        // The count line has the same look in every case; a shortage shows on the material line
        // only.
        EXPECT_EQ(count.animation, 103u);
        EXPECT_EQ(count.textColourSwitch, 1);
        const FeCostLine material = FeCostLine::MakeMaterialLine(c.info);
        EXPECT_EQ(material.label.category, c.materialLabel.category);
        EXPECT_EQ(material.label.id, c.materialLabel.id);
        EXPECT_EQ(Text(material), c.materialValue);
        EXPECT_EQ(material.animation, c.materialAnimation);
        EXPECT_EQ(material.lookPart, c.materialPart);
    }
}

}  // namespace ItemDetailPanelTest
