// The coffer: kind-1 items in their two lists with record indexes 3840-4095, the gesture slots
// 42-49 in the saved block, restoring and the pool limit.
#include "Title/Source/Game/Item2/List/ItemInventory2CofferList.h"

#include "Title/Game/Item2/BagTestCatalogue.h"

namespace ItemInventory2CofferListTest {

using namespace BagTestCatalogue;
using Call = RecordingEquipment::SlotCall;

// Every test starts with an empty coffer laid over the saved block, so a check can compare the
// list's own state with the bytes it has written.
class CofferTest : public CatalogueTest {
protected:
    // The base runs first because the coffer takes its cursor and block. A failed Reset ends the
    // test here, before its body could use the coffer.
    void SetUp() override {
        CatalogueTest::SetUp();
        coffer = std::make_unique<ItemInventory2CofferList>(ZKKR::GetFallbackHeap(), &cursor);
        ASSERT_TRUE(coffer->Reset(block.data()));
    }
    // Hands back the entry the coffer reports as last added. It says nothing about whether this
    // particular request was accepted, so the refused items below are judged by the free count
    // instead.
    InventoryEntry* Add(zk_int32 itemId, zk_int16 count = 1) {
        coffer->AddItem(Request(itemId, count));
        return coffer->GetLastAdded();
    }
    std::unique_ptr<ItemInventory2CofferList> coffer;
};

TEST_F(CofferTest, KindOneItemsGoToTheirListsAndOthersStayOut) {
    InventoryEntry* gesture = Add(kGesture);
    ASSERT_NE(gesture, nullptr);
    EXPECT_EQ(gesture->recordIndex, 3840);
    EXPECT_EQ(coffer->GetGestureList().GetCount(), 1);
    // Records are 16 bytes long and start at byte 4 of the block: 3840 × 16 + 4 = 61444.
    EXPECT_EQ(ZKUT::LoadLittleEndian32(block.data() + 61444), static_cast<zk_uint32>(kGesture));
    InventoryEntry* talisman = Add(kTalisman);
    EXPECT_EQ(talisman->recordIndex, 3841);
    EXPECT_EQ(coffer->GetItemList().GetCount(), 1);
    EXPECT_EQ(coffer->CountPiecesOnly(kTalisman, 3), 1);

    // Stackable kinds and other kinds are not the coffer's.
    Add(kHerb, 5);
    Add(kSword);
    // 256 entries less the gesture and the talisman leave 254, so the herbs and the sword took
    // none.
    EXPECT_EQ(coffer->GetFreeCount(), 254);

    // The talisman is in the coffer but not in the gesture list, so equipping it leaves slot 42
    // empty, and 0xFFFF is the saved mark for an empty slot.
    coffer->EquipGesture(42, kTalisman, talisman->recordIndex);
    EXPECT_EQ(coffer->GetGestureSlot(42), nullptr);
    EXPECT_EQ(SlotRecord(42), 0xFFFF);

    // The pool is the only limit: the 257th entry is not added.
    coffer->AddItem(Request(kTalisman, 300));
    // 254 of the 300 talismans fit, one entry each, and the rest find no room.
    EXPECT_EQ(coffer->GetFreeCount(), 0);
    EXPECT_FALSE(coffer->HasRoom(1));
    EXPECT_EQ(coffer->GetItemList().GetCount() + coffer->GetGestureList().GetCount(), 256);
}

TEST_F(CofferTest, GestureSlotsReplaceAndEmptyThemselvesInTheSavedBlock) {
    InventoryEntry* first = Add(kGesture);
    InventoryEntry* second = Add(kGesture);
    // Dropping the calls recorded so far lets the whole vector be compared with the one call that
    // follows.
    equipment.Clear();
    coffer->EquipGesture(43, kGesture, first->recordIndex);
    // The equipment is told a slot number two higher than the coffer's: 43 becomes 45 here, and 47
    // becomes 49 below.
    EXPECT_EQ(equipment.slots, (std::vector<Call>{{45, kGestureParam, 1}}));
    coffer->EquipGesture(43, kGesture, second->recordIndex);
    EXPECT_EQ(coffer->GetGestureSlot(43), second);
    // Replacing a gesture must also clear the flag of the one pushed out, or two entries would
    // claim the same slot.
    EXPECT_EQ(first->flags & InventoryEntry::kEquipped, 0);
    EXPECT_EQ(SlotRecord(43), second->recordIndex);
    // This lookup takes the equipment's number, 45, and not the coffer's 43.
    EXPECT_EQ(coffer->GetEquippedEntry(45), second);

    // The same gesture into 47 leaves 43 empty.
    coffer->EquipGesture(47, kGesture, second->recordIndex);
    EXPECT_EQ(coffer->GetGestureSlot(43), nullptr);
    EXPECT_EQ(SlotRecord(43), 0xFFFF);
    EXPECT_EQ(SlotRecord(47), second->recordIndex);
    equipment.Clear();
    coffer->UnequipGestureSlot(47);
    EXPECT_EQ(equipment.slots, (std::vector<Call>{{49, -1, 1}}));
    EXPECT_EQ(SlotRecord(47), 0xFFFF);
    EXPECT_EQ(second->flags & InventoryEntry::kEquipped, 0);

    // Removing an equipped gesture empties its slot.
    coffer->EquipGesture(44, kGesture, first->recordIndex);
    EXPECT_EQ(coffer->RemoveFromEntry(first->recordIndex, 1), 0);
    EXPECT_EQ(coffer->GetGestureSlot(44), nullptr);
    EXPECT_EQ(SlotRecord(44), 0xFFFF);
    EXPECT_EQ(coffer->GetFreeCount(), 255);
}

TEST_F(CofferTest, RestoresOnlyKindOneRecords) {
    zk_uint8 record[16] = {};
    ZKUT::StoreLittleEndian32(record, kGesture);
    // Restoring puts the item at the index it was saved under, not at the first free one.
    coffer->RestoreEntry(record, 3900);
    EXPECT_EQ(coffer->GetOwnEntry(3900)->itemId, kGesture);
    EXPECT_EQ(coffer->GetFreeCount(), 255);
    ZKUT::StoreLittleEndian32(record, kSword);
    coffer->RestoreEntry(record, 3901);
    EXPECT_EQ(coffer->GetOwnEntry(3901)->itemId, 0);
    EXPECT_EQ(coffer->GetFreeCount(), 255);
    coffer->RestoreEntry(record, 100);  // not the coffer's index
    ZKUT::StoreLittleEndian32(record, 0);  // no item, whatever the first type row says
    coffer->RestoreEntry(record, 3902);
    EXPECT_EQ(coffer->GetFreeCount(), 255);
    // The restored entry at 3900 does not move the starting point: the next new item still gets
    // the lowest index.
    EXPECT_EQ(Add(kTalisman)->recordIndex, 3840);

    GrantedList granted;
    // This talisman differs from the one before in Request's third argument. The purge takes one
    // of the two out and leaves a count of 1.
    coffer->AddItem(Request(kTalisman, 1, 1));
    coffer->PurgeGranted(granted);
    EXPECT_EQ(coffer->GetItemList().GetCount(), 1);
}

}  // namespace ItemInventory2CofferListTest
