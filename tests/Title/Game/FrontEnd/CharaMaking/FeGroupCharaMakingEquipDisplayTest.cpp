// The equipment display: the gift's items follow the class's last item of each list that takes
// them and are cut off at the list's end, the weapon and protector lists stay the class's, a
// missing row reads as a zero row, and the items whose cells stay hidden.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Title/Game/FrontEnd/CharaMaking/FeCharaMakingPageTestSupport.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeGroupCharaMakingEquipDisplay.h"

namespace FeGroupCharaMakingEquipDisplayTest {

using FeCharaMakingPageTest::World;

// Status rows by id; every other call does nothing.
class RowSink : public FeCharaMakingPageTest::QuietSink {
public:
    const zk_uint8* FindStatusRow(zk_int32 id, zk_size_t& rowSize) const override {
        const auto found = rows.find(id);
        if (found == rows.end()) return nullptr;
        rowSize = found->second.size();
        return found->second.data();
    }

    // A row of 296 bytes with the item ids written from the offset on.
    void SetItems(zk_int32 id, zk_size_t offset, const std::vector<zk_int32>& items) {
        std::vector<zk_uint8>& row = rows[id];
        row.resize(296);
        for (size_t i = 0; i < items.size(); ++i)
            for (int b = 0; b < 4; ++b)
                row[offset + 4 * i + b] = static_cast<zk_uint8>(static_cast<zk_uint32>(items[i]) >> (8 * b));
    }
    std::map<zk_int32, std::vector<zk_uint8>> rows;
};

std::vector<zk_int32> Items(const zk_uint8* row, zk_size_t offset, zk_int32 count) {
    std::vector<zk_int32> items;
    for (zk_int32 i = 0; i < count; ++i) {
        zk_uint32 v = 0;
        for (int b = 0; b < 4; ++b) v |= static_cast<zk_uint32>(row[offset + 4 * i + b]) << (8 * b);
        items.push_back(static_cast<zk_int32>(v));
    }
    return items;
}

TEST(FeGroupCharaMakingEquipDisplay, TheGiftsItemsFollowTheClasssLastItemAndAreCutOffAtTheListsEnd) {
    World world;
    RowSink sink;
    world.CmdList().SetPlayerSink(&sink);
    sink.SetItems(20, 36, {101, 102, 0, 0, 0, 0, 0, 0, 0, 0});
    sink.SetItems(20, 136, {21001100, 7, 0});
    sink.SetItems(20, 236, {0, 0});
    sink.SetItems(500, 36, {201, 202, 203, 204, 205, 206, 207, 208, 209, 210});
    sink.SetItems(500, 136, {901, 902, 903});
    sink.SetItems(500, 236, {301, 302});
    FeGroupCharaMakingEquipDisplay& display = *world.Pages().equipDisplay;
    display.ShowClassAndGift(20, 500);
    const zk_uint8* row = display.GetMergedRow();
    EXPECT_EQ(Items(row, 36, 10), (std::vector<zk_int32>{101, 102, 201, 202, 203, 204, 205, 206, 207, 208}));
    EXPECT_EQ(Items(row, 236, 2), (std::vector<zk_int32>{301, 302}));
    EXPECT_EQ(Items(row, 136, 3), (std::vector<zk_int32>{21001100, 7, 0})) << "weapons stay the class's";

    display.ShowClassAndGift(20, 0);
    EXPECT_EQ(Items(display.GetMergedRow(), 36, 3), (std::vector<zk_int32>{101, 102, 0})) << "no gift: the class alone";
    display.ShowClassAndGift(77, 500);
    EXPECT_EQ(Items(display.GetMergedRow(), 36, 2), (std::vector<zk_int32>{201, 202})) << "a missing class row is zero";
    EXPECT_EQ(Items(display.GetMergedRow(), 136, 1), (std::vector<zk_int32>{0}));
    world.CmdList().SetPlayerSink(nullptr);
}

TEST(FeGroupCharaMakingEquipDisplay, EmptyAndPlaceholderItemsLeaveTheirCellHidden) {
    for (zk_int32 item : {0, -1, 3400000, 21001100, 21001101, 21001102, 21001103})
        EXPECT_TRUE(FeGroupCharaMakingEquipDisplay::IsHiddenItem(item)) << item;
    for (zk_int32 item : {1, 3400001, 21001099, 21001104, 100000})
        EXPECT_FALSE(FeGroupCharaMakingEquipDisplay::IsHiddenItem(item)) << item;
}

}  // namespace FeGroupCharaMakingEquipDisplayTest
