// The content-item list: the ten entries a started game manager holds, the default entry past the
// count, and the panic of an entry beyond the capacity.
#include "Title/Source/Game/Camera/ContentItemList.h"

#include <gtest/gtest.h>

#include "Fixtures/PanicText.h"
#include "Title/App/GameTestSupport.h"

namespace ContentItemListTest {

// The list is process-wide and reached through static calls, so what one test leaves in it the
// next one finds. One test reads the entries after a game manager has started; the other works
// with no game, fills the list up to its capacity and ends with Fill, which puts the ten entries
// back.
class ContentItemListTest : public GameTestSupport::GameTest {};

TEST_F(ContentItemListTest, AStartedGameManagerHoldsTheTenContentEntries) {
    ASSERT_NE(Start(0), nullptr);
    EXPECT_EQ(ContentItemList::GetCount(), 10u);
    const ContentItemEntry first = GetContentEntry(0);
    EXPECT_EQ(first.item.itemType, 0);
    EXPECT_EQ(first.item.itemId, 5500000u);
    const ContentItemEntry last = GetContentEntry(9);
    EXPECT_EQ(last.item.itemType, 1);
    EXPECT_EQ(last.item.itemId, 11840000u);
    EXPECT_EQ(last.count, 1);
    EXPECT_EQ(last.flags[0], 0);
    EXPECT_EQ(last.flags[1], 0);
    EXPECT_EQ(last.value, -1.0f);
    // Index 10 is the first past the count, 255 is within the capacity but not filled, and
    // 0xFFFFFFFF would pass a signed comparison as -1.
    for (zk_uint32 index : {10u, 255u, 0xFFFFFFFFu}) {
        const ContentItemEntry none = GetContentEntry(index);
        EXPECT_EQ(none.item.itemType, 255);
        EXPECT_EQ(none.item.itemId, 0u);
        EXPECT_EQ(none.item.paramId, 0);
        EXPECT_EQ(none.count, 0);
        EXPECT_EQ(none.value, -1.0f);
    }
}

TEST(ContentItemList, TheEntryBeyondTheCapacityPanics) {
    ContentItemList::Fill();
    while (ContentItemList::GetCount() < ContentItemList::kCapacity) ContentItemList::Append(ContentItemEntry());
    EXPECT_EQ(GetContentEntry(255).count, 0);
    EXPECT_EQ(ZKTest::PanicText([] { ContentItemList::Append(ContentItemEntry()); }), "content item list is full.");
    EXPECT_EQ(ContentItemList::GetCount(), 256u);
    // Fill starts over instead of appending: the count drops from 256 to 10.
    ContentItemList::Fill();
    EXPECT_EQ(ContentItemList::GetCount(), 10u);
}

}  // namespace ContentItemListTest
