// The set of content items being granted, built from content-item records, and the inventory's
// grant and purge of granted items driven by it.
#include "Title/Source/Game/Event/Result/GrantedContentItemSet.h"

#include <memory>
#include <vector>

#include "Title/Game/Item2/BagTestCatalogue.h"
#include "Title/Source/Game/Camera/ContentItemList.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/Item2/ItemInventory2Manager.h"

namespace GrantedContentItemSetTest {

using namespace BagTestCatalogue;

// Gives the item reference and the count, which are the two things a granted record takes over.
// The count is 1 unless a case asks for more.
ContentItemEntry Content(zk_int32 itemId, zk_uint16 count = 1) {
    ContentItemEntry entry;
    entry.item = EquipSlotRef::InitFromItem(0, itemId);
    entry.count = count;
    return entry;
}

TEST(GrantedContentItemSet, HoldsOneRecordPerEntryInOrderAndIsEmptyWithoutEntries) {
    // 300 entries are more than the set can hold; it has to keep the first kCapacity of them and
    // drop the rest.
    std::vector<ContentItemEntry> many;
    for (zk_int32 i = 0; i < 300; ++i) many.push_back(Content(1000 + i));
    const struct {
        const char* name;
        std::vector<ContentItemEntry> entries;
        zk_int32 count;
    } cases[] = {
        {"none", {}, 0},
        {"two", {Content(5500000, 1), Content(11800000, 3)}, 2},
        {"more than the list holds", many, GrantedContentItemSet::kCapacity},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty case passes a null pointer with size 0, so the constructor must not read
        // through the pointer before looking at the size.
        const GrantedContentItemSet set(c.entries.empty() ? nullptr : c.entries.data(),
                                        static_cast<zk_uint32>(c.entries.size()));
        ASSERT_EQ(set.GetElementCount(), c.count);
        for (zk_int32 i = 0; i < c.count; ++i) {
            const GrantedItemRecord record = set.GetElement(i);
            EXPECT_EQ(record.itemId, static_cast<zk_int32>(c.entries[i].item.itemId)) << i;
            EXPECT_EQ(record.count, c.entries[i].count) << i;
            EXPECT_EQ(record.upgradeLevel, 0);
            EXPECT_EQ(record.customAttribute, 0);
        }
        // The positions just before and just after the records. Both give an all-zero record, so a
        // caller cannot tell a bad index from an empty record by an error.
        for (const zk_int32 past : {-1, c.count}) {
            const GrantedItemRecord record = set.GetElement(past);
            EXPECT_EQ(record.itemId, 0) << past;
            EXPECT_EQ(record.count, 0) << past;
        }
    }
}

TEST(GrantedContentItemSet, FromTheListHoldsTheGamesContentAndKeepsItsCopy) {
    ContentItemList::Fill();
    const GrantedContentItemSet set = GrantedContentItemSet::FromContentItemList();
    ASSERT_EQ(set.GetElementCount(), static_cast<zk_int32>(ContentItemList::GetCount()));
    // Without this an empty content list would skip the loop and the case would pass without
    // comparing anything.
    ASSERT_GT(set.GetElementCount(), 0);
    for (zk_int32 i = 0; i < set.GetElementCount(); ++i) {
        EXPECT_EQ(set.GetElement(i).itemId, static_cast<zk_int32>(GetContentEntry(static_cast<zk_uint32>(i)).item.itemId));
        EXPECT_EQ(set.GetElement(i).count, 1);
    }
    // The list grows by one after the set was made. The set still has the old count, which is one
    // less than the list's, so it does not follow the list.
    ContentItemList::Append(Content(42));
    EXPECT_EQ(set.GetElementCount(), static_cast<zk_int32>(ContentItemList::GetCount()) - 1);
    // The list is shared, so it is filled again for the cases that follow.
    ContentItemList::Fill();
}

class GrantedContentPurgeTest : public CatalogueTest {
protected:
    void SetUp() override {
        // The base set-up goes first because the inventory is built on the fixture's container.
        CatalogueTest::SetUp();
        inventory = std::make_unique<ItemInventory2>(ZKKR::GetFallbackHeap(), &container);
        ASSERT_TRUE(inventory->Initialize());
    }
    std::unique_ptr<ItemInventory2> inventory;
};

TEST_F(GrantedContentPurgeTest, GrantedItemsTheSetNoLongerNamesLoseAPieceAndAnEmptySetPurgesThemAll) {
    // Two items granted before (origin 1) and one found (origin 0), which no purge touches.
    ItemInventory2BagList& bag = inventory->GetManager()->GetBag();
    bag.AddItem(Request(kSword, 1, 1));
    bag.AddItem(Request(kHelm, 1, 1));
    bag.AddItem(Request(kRing));
    ASSERT_EQ(inventory->GetEntryCount(), 3);
    const ContentItemEntry both[] = {Content(kSword), Content(kHelm)};
    // Both granted items are named, so nothing is lost.
    inventory->ReleaseUnlisted(GrantedContentItemSet(both, 2));
    EXPECT_EQ(inventory->GetEntryCount(), 3);
    // The size 1 cuts the array after the sword, so the helm is no longer named and loses its one
    // piece.
    inventory->ReleaseUnlisted(GrantedContentItemSet(both, 1));
    EXPECT_EQ(inventory->CountHeld(kSword, 3), 1);
    EXPECT_EQ(inventory->CountHeld(kHelm, 3), 0);
    // An empty set means that nothing is granted any more, not that there is nothing to do: the
    // sword goes, while the ring with origin 0 stays.
    inventory->ReleaseUnlisted(GrantedContentItemSet(nullptr, 0));
    EXPECT_EQ(inventory->CountHeld(kSword, 3), 0);
    EXPECT_EQ(inventory->CountHeld(kRing, 3), 1);
}

}  // namespace GrantedContentItemSetTest
