// The item inventory as the game reaches it: the list counts by container, held pieces, the
// flask's bonus flags that last one frame, the shop's hiding items and the saved blocks.
#include "Title/Source/Game/Item2/ItemInventory2.h"

#include "ClassLibrary/IO/ZKMemoryInputStream.h"

#include "Title/Game/Item2/BagTestCatalogue.h"
#include "Title/Source/Game/Item2/ItemDetailRecord.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"
#include "Title/Source/Game/Item2/ItemInventory2Manager.h"

namespace ItemInventory2Test {

using namespace BagTestCatalogue;

// Builds an inventory over the catalogue's container. The tests fill the bag and coffer directly
// through the manager and then check what the inventory's own calls report or change.
class ItemInventoryFacadeTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        inventory = std::make_unique<ItemInventory2>(ZKKR::GetFallbackHeap(), &container);
        // IsInitialized holds as soon as the constructor is done, before Initialize is called.
        ASSERT_TRUE(inventory->IsInitialized());
        ASSERT_TRUE(inventory->Initialize());
    }
    // The manager is reached through the inventory and its pointer is not checked, so use this
    // only while the inventory is initialized.
    ItemInventory2Manager& Manager() { return *inventory->GetManager(); }
    std::unique_ptr<ItemInventory2> inventory;
};

TEST_F(ItemInventoryFacadeTest, ListCountsAndHeldPiecesComeFromTheContainerThatKeepsThem) {
    Manager().GetBag().AddItem(Request(kHerb, 7));
    Manager().GetCoffer().AddItem(Request(kTalisman));
    Manager().GetCoffer().AddItem(Request(kGesture));
    // Row 700 names a bag list, row 900 only a coffer list; row 710 names both, and the bag answers.
    EXPECT_EQ(inventory->GetListCount(GetItemKindIndex(700)), 1);
    EXPECT_EQ(inventory->GetListCount(GetItemKindIndex(900)), 1);
    // The talisman is of this kind and lies in the coffer, yet the count is 0: the bag's list is
    // asked and the coffer's is not added to it.
    EXPECT_EQ(inventory->GetListCount(GetItemKindIndex(710)), 0);
    // An index that is no kind counts 0.
    EXPECT_EQ(inventory->GetListCount(-1), 0);
    EXPECT_EQ(inventory->CountHeld(kHerb, 3), 7);
    EXPECT_EQ(inventory->CountHeld(kTalisman, 3), 1);
    EXPECT_EQ(inventory->CountHeld(0, 3), 0);
    // One entry each for the herb, the talisman and the gesture, so the total covers the bag and
    // the coffer together.
    EXPECT_EQ(inventory->GetEntryCount(), 3);
    EXPECT_FALSE(inventory->IsUniqueItemHeld(kHerb));
    // The play's start, then its end.
    EXPECT_TRUE(inventory->PlayStartRefresh());
    EXPECT_EQ(inventory->GetAttunementSlots(), 14);
    EXPECT_EQ(inventory->GetFreeAttunementSlots(), 14);
    EXPECT_TRUE(inventory->Reset());
    EXPECT_EQ(inventory->GetEntryCount(), 0);
}

TEST_F(ItemInventoryFacadeTest, AcquisitionRemovalAndMovesGoThroughTheManagersChecks) {
    EXPECT_TRUE(inventory->CanAcquire(kHerb, 5));
    EXPECT_FALSE(inventory->CanAcquire(kHerb, 1000));
    // Masked before the comparison, so other bits of the result do not matter.
    EXPECT_EQ(inventory->GetResult() & ItemInventoryResult::kCountAboveMaximum, ItemInventoryResult::kCountAboveMaximum);
    // A request for no pieces is refused.
    ItemAddRequest none = Request(kSword, 0);
    EXPECT_FALSE(inventory->EquipSlotAcquire(0, none));

    Manager().GetBag().AddItem(Request(kHerb, 7));
    // Kept now because the later calls name the entry by its record index.
    const zk_int32 herb = Manager().GetBag().GetLastAdded()->recordIndex;
    // One more than the seven held. The check takes nothing away, so the removal below still
    // starts from 7.
    EXPECT_FALSE(inventory->CanRemove(kHerb, 8));
    EXPECT_TRUE(inventory->RemoveItem(kHerb, 2));
    EXPECT_EQ(inventory->CountHeld(kHerb, 3), 5);
    // 7 - 2 = 5: what can be moved is what the removal left.
    EXPECT_EQ(inventory->MovableCount(herb), 5);
    EXPECT_EQ(inventory->MovableCount(4000), 0);
    EXPECT_TRUE(inventory->MoveWholeEntry(herb));
    // The entry still exists but has gone to the warehouse, and pieces stored there do not count
    // as held.
    EXPECT_EQ(inventory->CountHeld(kHerb, 3), 0);
}

TEST_F(ItemInventoryFacadeTest, RepairingAllRestoresWeaponsArmourAndRingsAndTheSpellSlotsFollowTheAttunement) {
    ItemInventory2BagList& bag = Manager().GetBag();
    bag.AddItem(Request(kSword));
    // The pointer is used again after the next AddItem, so it relies on entries staying where they
    // are when another is added.
    InventoryEntry* sword = bag.GetLastAdded();
    bag.AddItem(Request(kHerb, 3));
    InventoryEntry* herb = bag.GetLastAdded();
    sword->SetDurability(5.0f);
    // Read before the repair, because a durability written into an item's entry would show up as a
    // changed quantity.
    const zk_uint16 herbs = herb->GetQuantity();
    ASSERT_FLOAT_EQ(inventory->GetMaxDurability(kSword), 80.0f);
    inventory->RepairAll();
    EXPECT_FLOAT_EQ(sword->GetDurability(), 80.0f);
    EXPECT_EQ(herb->GetQuantity(), herbs) << "an item keeps no durability: its bytes stay";
    // A new attunement reaches the inventory when the slots are recounted; GetAttunementSlots then
    // gives 5 in place of the 14 of a play's start.
    equipment.attunement = 5;
    inventory->RecountSpellSlots();
    EXPECT_EQ(inventory->GetAttunementSlots(), 5);
    // An inventory made without a heap and a container has nothing to work on: its calls must do
    // nothing and return zeros instead of failing.
    ItemInventory2 none(nullptr, nullptr);
    none.RepairAll();
    EXPECT_EQ(none.GetMaxDurability(kSword), 0.0f);
}

TEST_F(ItemInventoryFacadeTest, TheItemUseFormsReachTheBagsQuickItemsAndPendingUse) {
    ItemInventory2BagList& bag = Manager().GetBag();
    bag.AddItem(Request(kGrass, 3));
    // Gives the record index of the entry that holds the item, or -1 if there is none. The index
    // is what the quick slots and the pending use work with.
    const zk_int32 grass = inventory->FindEntryIndexOf(kGrass);
    ASSERT_GE(grass, 0);
    EXPECT_EQ(inventory->GetEntry(grass)->itemId, kGrass);
    // 4200 lies beyond the shop's last index, 4159, so no container owns it.
    EXPECT_EQ(inventory->GetEntry(4200), nullptr);
    // Inventory slot 18 is a quick item slot, and as the one filled slot it is the selected one.
    inventory->EquipEntryInSlot(18, inventory->GetEntry(grass));
    EXPECT_EQ(inventory->GetSelectedQuickItemIndex(), grass);
    EXPECT_EQ(inventory->GetSelectedQuickItemUseId(), kGrass);
    // The grass's use takes its reserved pieces; its usage row keeps the piece of a use.
    inventory->SetPendingItem(grass, 2);
    ASSERT_TRUE(inventory->HasPendingItem());
    EXPECT_EQ(inventory->ConsumePendingItem(), 2);
    EXPECT_FALSE(inventory->HasPendingItem());
    // The grass has a usage row that keeps its piece, so this call takes none and the count stays
    // 1.
    inventory->ConsumeOneUnlessReusable(kGrass);
    EXPECT_EQ(inventory->CountHeld(kGrass, 3), 1);
    inventory->SetPendingItem(grass, 1);
    // A valid reservation is made first, so this shows that the call cancels it and is not simply
    // ignored.
    inventory->SetPendingItem(-1, 1);
    EXPECT_FALSE(inventory->HasPendingItem()) << "a selection without an entry keeps no reservation";
    inventory->SetPendingItem(grass, 1);
    inventory->SetPendingItem(grass, -1);
    EXPECT_FALSE(inventory->HasPendingItem()) << "a negative count reserves nothing";
    // With no reservation there is nothing to take, and the count below stays 1: the two cancelled
    // reservations cost no piece.
    EXPECT_EQ(inventory->ConsumePendingItem(), 0);
    EXPECT_EQ(inventory->CountHeld(kGrass, 3), 1);
    inventory->NextQuickItem();
    EXPECT_EQ(inventory->GetSelectedQuickItemIndex(), grass) << "the only filled quick slot";

    // Stored pieces are not found for a use; an item without a usage row goes a piece a use.
    bag.AddItem(Request(kHerb, 2));
    // Read while the herb is still in reach, since FindEntryIndexOf no longer finds it after the
    // move below.
    const zk_int32 herb = inventory->FindEntryIndexOf(kHerb);
    inventory->ConsumeOneUnlessReusable(kHerb);
    EXPECT_EQ(inventory->CountHeld(kHerb, 3), 1);
    ASSERT_TRUE(inventory->MoveWholeEntry(herb));
    EXPECT_EQ(inventory->FindEntryIndexOf(kHerb), -1);
    EXPECT_TRUE(ItemInventory2::IsFlaskRow(cursor.GetItemRow(kFlask)));
    EXPECT_FALSE(ItemInventory2::IsFlaskRow(cursor.GetItemRow(kHerb)));
    EXPECT_EQ(inventory->GetFlaskEffect(), 0) << "no flask held";

    ItemInventory2 none(nullptr, nullptr);
    EXPECT_EQ(none.FindEntryIndexOf(kGrass), -1);
    EXPECT_EQ(none.GetSelectedQuickItemIndex(), -1);
    EXPECT_EQ(none.ConsumePendingItem(), 0);
    EXPECT_FALSE(none.HasPendingItem());
}

TEST_F(ItemInventoryFacadeTest, SlotValuesAndStatesAreThoseOfTheEquippedEntries) {
    ItemInventory2BagList& bag = Manager().GetBag();
    bag.AddItem(Request(kSword));
    InventoryEntry* sword = bag.GetLastAdded();
    bag.AddItem(Request(kGauntlets));
    InventoryEntry* gauntlets = bag.GetLastAdded();
    Manager().GetCoffer().AddItem(Request(kGesture));
    InventoryEntry* gesture = Manager().GetCoffer().GetLastAdded();
    // EquipEntry takes the inventory's slot numbers, which are not the equipment slot numbers that
    // GetEntryInEquipmentSlot takes. The checks below tie them together: 0 is equipment slot 1, 8
    // is 8 and 42 is 44.
    bag.EquipEntry(0, kSword, sword->recordIndex);  // inventory slot 0: slot 0 of the right hand
    bag.EquipEntry(8, kGauntlets, gauntlets->recordIndex);
    inventory->EquipEntryInSlot(42, gesture);
    // Written straight into the entry's bytes, so the state calls below must read them from the
    // entry itself.
    sword->UpgradeByte() = 3;
    sword->AttributeByte() = 2;

    EXPECT_EQ(inventory->GetEntryInEquipmentSlot(1), sword);
    // Equipment slot 0 is the left hand's first slot, and nothing is equipped there.
    EXPECT_EQ(inventory->GetEntryInEquipmentSlot(0), nullptr);
    EXPECT_EQ(inventory->GetEntryInEquipmentSlot(8), gauntlets);
    EXPECT_EQ(inventory->GetEntryInEquipmentSlot(44), gesture);
    // -1 and 52 are outside the equipment slots and give null like an empty one.
    EXPECT_EQ(inventory->GetEntryInEquipmentSlot(-1), nullptr);
    EXPECT_EQ(inventory->GetEntryInEquipmentSlot(52), nullptr);

    // The first argument is the slot and the second the hand, 1 for the right. The value is the
    // durability of the entry equipped there.
    inventory->SetWeaponSlotValue(0, 1, 30.0f);
    inventory->SetWeaponSlotValue(0, 0, 20.0f);  // the left hand's slot 0 is empty
    // Still 30 and not 20: the write to the empty left hand must not fall through to the sword.
    EXPECT_FLOAT_EQ(sword->GetDurability(), 30.0f);
    EXPECT_FLOAT_EQ(inventory->GetWeaponSlotValue(0, 1), 30.0f);
    inventory->SetArmorSlotValue(2, 4.0f);
    // Armour slot 2 is where the gauntlets equipped in inventory slot 8 are found.
    EXPECT_FLOAT_EQ(inventory->GetArmorSlotValue(2), 4.0f);
    EXPECT_FLOAT_EQ(inventory->GetRingSlotValue(0), 0.0f);
    inventory->SetRingSlotValue(9, 1.0f);  // no slot: nothing
    // 99 is a value the entries don't have, so it shows whether a call wrote its outputs.
    zk_uint8 level = 99, attribute = 99;
    inventory->GetWeaponSlotState(0, 1, level, attribute);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(attribute, 2);
    level = attribute = 99;
    inventory->GetWeaponSlotState(0, 0, level, attribute);
    EXPECT_EQ(level, 99);  // empty: untouched
    inventory->GetArmorSlotState(2, level, attribute);
    // The outputs still held the 99 from the empty slot, so this 0 was written: the gauntlets are
    // not upgraded.
    EXPECT_EQ(level, 0);

    // The next spell skips the copies of the selected one.
    EXPECT_TRUE(inventory->PlayStartRefresh());
    for (zk_int32 id : {kSpellA, kSpellB}) {
        bag.AddItem(Request(id));
        // The spells go into inventory slots 28 and 29, which the selection counts as 0 and 1.
        // They are different spells, so one step moves from the first to the second.
        bag.EquipEntry(id == kSpellA ? 28 : 29, id, bag.GetLastAdded()->recordIndex);
    }
    EXPECT_EQ(inventory->GetSelectedSpell(), 0);
    inventory->NextSpell();
    EXPECT_EQ(inventory->GetSelectedSpell(), 1);
    ItemInventory2 none(nullptr, nullptr);
    // 255 means no spell selected; it can't be confused with slot 0, the first one.
    EXPECT_EQ(none.GetSelectedSpell(), 255);
    EXPECT_EQ(none.GetEntryInEquipmentSlot(1), nullptr);
}

TEST_F(ItemInventoryFacadeTest, AGrantedListIsGivenWholeOrElementByElement) {
    GrantedList list;
    // 7 is neither of the results a grant writes, 0 and 1, so it marks elements that were not
    // written.
    zk_uint8 results[2] = {7, 7};
    // An empty list is no failure, and it leaves the results as they were.
    EXPECT_EQ(inventory->GrantItemList(list, results), 0);
    EXPECT_EQ(results[0], 7);

    list.ids = {kSword, kHelm};
    EXPECT_EQ(inventory->GrantItemList(list, results), 0);
    EXPECT_EQ(results[0], 1);
    EXPECT_EQ(results[1], 1);

    // A list that does not fit whole but is short by less than the bag's free entries is given
    // element by element, and nothing is reported short.
    list.counts = {0, 1};
    EXPECT_EQ(inventory->GrantItemList(list, results), 0);
    // The sword with a count of 0 is not given, and the helm after it still is. The return value
    // is 0 in both cases, so only the results tell which elements were given.
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], 1);
}

TEST_F(ItemInventoryFacadeTest, AGrantedListShortOfFreeEntriesIsNotGivenAtAll) {
    // A helm granted before; then the bag's ordinary entries and the warehouse take 3,836 of its
    // 3,840 entries: 4 stay free. Each fill step must take an entry, so a full bag ends the fill.
    ItemInventory2BagList& bag = Manager().GetBag();
    ItemAddRequest granted = Request(kHelm);
    // Marks the helm as granted before, which is why the list below needs no new entry for it.
    granted.origin = 1;
    bag.AddItem(granted);
    // An ASSERT inside the lambda leaves only the lambda. That is enough to end its loop when an
    // add takes no entry, which would otherwise repeat without end.
    const auto fillOrdinary = [&] {
        while (bag.GetOrdinaryCounter().used < bag.GetOrdinaryCounter().limit) {
            const zk_int32 before = bag.GetOrdinaryCounter().used;
            bag.AddItem(Request(kSword));
            ASSERT_GT(bag.GetOrdinaryCounter().used, before);
        }
    };
    // A reference, so that the loops below see the count change as entries are moved.
    const ItemInventory2BagList::Counter& warehouse = bag.GetWarehouseCounter();
    // Swords can't be added to the warehouse directly. Each round fills the ordinary entries with
    // swords and moves them over, which makes room for the next round, until the warehouse reaches
    // its limit.
    while (warehouse.used < warehouse.limit) {
        const zk_int32 before = warehouse.used;
        fillOrdinary();
        // The limit is tested again for each record, because the warehouse can fill up in the
        // middle of a scan.
        for (zk_int32 record = 0; record < ItemInventory2BagList::kEntryCount && warehouse.used < warehouse.limit; ++record) {
            const InventoryEntry* entry = bag.GetOwnEntry(record);
            // Leaves out the helm, which must stay granted and in the bag, and the swords that are
            // already in the warehouse.
            if (entry->itemId == kSword && (entry->flags & InventoryEntry::kWarehouse) == 0)
                ASSERT_TRUE(inventory->MoveWholeEntry(record));
        }
        // A round that moves nothing would go on for ever, so it fails the test here.
        ASSERT_GT(warehouse.used, before);
    }
    // The last round's moves made room among the ordinary entries again, so they are filled once
    // more before the free entries are counted.
    fillOrdinary();
    ASSERT_EQ(bag.GetFreeCount(), 4);

    // Six items need new entries; the helm, granted before, needs none.
    GrantedList list;
    list.ids = {kHelm, kSword, kGauntlets, kRing, kSpellA, kSpellB, kSpellC};
    zk_uint8 results[7] = {7, 7, 7, 7, 7, 7, 7};
    // Six new entries are needed and 4 are free, so the list is 6 - 4 = 2 short. That number is
    // returned, and the results keep their 7s because no element was tried.
    EXPECT_EQ(inventory->GrantItemList(list, results), 2);
    EXPECT_EQ(results[0], 7);
    EXPECT_EQ(inventory->CountHeld(kGauntlets, 3), 0);
    // The helm could have been given without a new entry, but it was not: a list refused this way
    // gives nothing at all.
    EXPECT_EQ(inventory->CountHeld(kHelm, 3), 1);
    EXPECT_EQ(bag.GetFreeCount(), 4);
    // Short by no more than the free entries: each element is tried alone, and none is short.
    list.ids = {kGauntlets, kHelm};
    EXPECT_EQ(inventory->GrantItemList(list, results), 0);
    // A return of 0 does not mean that anything was given. Here neither element was, and the
    // results say so.
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], 0);
}

TEST_F(ItemInventoryFacadeTest, DetailRecordsComeFromTheContainerOfTheRecordIndex) {
    Manager().GetBag().AddItem(Request(kHerb, 7));
    const InventoryEntry* herb = Manager().GetBag().GetLastAdded();
    Manager().GetCoffer().AddItem(Request(kTalisman));
    const InventoryEntry* talisman = Manager().GetCoffer().GetLastAdded();
    ASSERT_NE(herb, nullptr);
    ASSERT_NE(talisman, nullptr);
    // The record index alone decides the container: the herb's leads to the bag, and the talisman,
    // passed as an entry below, to the coffer.
    const ItemDetailRecord* record = inventory->GetEntryDetail(herb->recordIndex);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->itemId, kHerb);
    record = inventory->GetEntryDetailOf(talisman);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->itemId, kTalisman);
    // An index that no container owns and a null entry both give null, not an empty record.
    EXPECT_EQ(inventory->GetEntryDetail(4200), nullptr);
    EXPECT_EQ(inventory->GetEntryDetailOf(nullptr), nullptr);
}

TEST_F(ItemInventoryFacadeTest, FlaskBonusFlagsLastUntilTheNextUpdate) {
    Manager().GetBag().AddItem(Request(kFlask));
    // 3 sets the two lowest bits, so the second bonus is among those switched on.
    inventory->SetFlaskBonusFlags(3);
    EXPECT_TRUE(Manager().GetBag().HasFlaskBonus2());
    // The update clears the flags whatever time it is given, so a bonus that should go on has to
    // be set again for each frame.
    inventory->Update(0.5f);
    EXPECT_FALSE(Manager().GetBag().HasFlaskBonus2());
}

TEST_F(ItemInventoryFacadeTest, TheShopHidesLineupsWhoseHidingItemIsHeld) {
    // Row 10 sells the sword and has no flags; the herb is the one thing that can hide it. No
    // conditions object is set in this test, so the shop must learn of the herb through the
    // inventory itself.
    ASSERT_TRUE(itemTables.Install(
        T::kShopLineupParam,
        WriteItemTable({Row(T::kShopLineupParam, 0),
                        Row(T::kShopLineupParam, 10).Set(ShopLineupRow::kItemId, kSword).Set(ShopLineupRow::kHidingItemId, kHerb)})));
    std::vector<ChrParamRow> menu;
    // Row 1000 names shop list 0 and neither a bag nor a coffer list, so GetListCount can get its
    // answer for this kind from nowhere but the shop.
    for (const auto& [code, bag, shop] : std::vector<std::tuple<zk_uint32, zk_uint8, zk_uint8>>{
             {0, 0, 255}, {700, 0, 255}, {1000, 255, 0}})
        menu.push_back(Row(T::kMenuCategoryIconParam, code).Set(MenuCategoryIconRow::kBagList, bag)
                           .Set(MenuCategoryIconRow::kCofferList, zk_uint8{255})
                           .Set(MenuCategoryIconRow::kShopList, shop));
    ASSERT_TRUE(itemTables.Install(T::kMenuCategoryIconParam, WriteItemTable(menu)));
    ItemInventory2ShopList& shop = Manager().GetShop();
    ASSERT_TRUE(shop.LoadShopLineup(10, 10));
    EXPECT_EQ(inventory->GetListCount(GetItemKindIndex(1000)), 1);
    Manager().GetBag().Reset(Manager().GetBlock());
    Manager().GetBag().AddItem(Request(kHerb));
    // Whether a row is hidden is decided while its range is loaded, so the range is loaded again
    // now that the herb is held.
    ASSERT_TRUE(shop.LoadShopLineup(10, 10));
    EXPECT_EQ(inventory->GetListCount(GetItemKindIndex(1000)), 0);
}

TEST_F(ItemInventoryFacadeTest, SavedBlocksGoThroughTheManagerAndTheShop) {
    std::vector<zk_uint8> block(65724, 0);
    // A mark in the block: the loads below show by this byte whether the block was taken (9) or
    // the inventory was reset (0).
    block[5] = 9;
    EXPECT_EQ(inventory->LoadSaveBlock(block.data(), block.size(), 108), InventoryBlockLoad::kLoaded);
    EXPECT_EQ(inventory->GetSaveBlock()[5], 9);
    // Version 104 is refused although the size is right, and the block loaded before is not kept:
    // the byte is 0 again.
    EXPECT_EQ(inventory->LoadSaveBlock(block.data(), block.size(), 104), InventoryBlockLoad::kUnknownVersion);
    EXPECT_EQ(inventory->GetSaveBlock()[5], 0);
    std::vector<zk_uint8> purchases(4004, 0);
    EXPECT_EQ(inventory->LoadShopBlock(purchases.data(), purchases.size()), ShopPurchaseLoad::kLoaded);
    // The same address, not a copy: the block to save is the shop's own table.
    EXPECT_EQ(inventory->GetShopBlock(), Manager().GetShop().GetPurchaseTable());

    // The stream forms read their version's block and the table, and refuse a stream that ends
    // before them, leaving the reset inventory and an empty table.
    ZKIO::ZKMemoryInputStream whole(block.data(), static_cast<zk_uint32>(block.size()));
    EXPECT_EQ(inventory->LoadSaveBlock(whole, 108), InventoryBlockLoad::kLoaded);
    EXPECT_EQ(inventory->GetSaveBlock()[5], 9);
    // Eight bytes fewer than the whole block. That is too short for version 107, but it is exactly
    // what version 105 reads below.
    ZKIO::ZKMemoryInputStream shorter(block.data(), 65716);
    EXPECT_EQ(inventory->LoadSaveBlock(shorter, 107), InventoryBlockLoad::kWrongSize);
    EXPECT_EQ(inventory->GetSaveBlock()[5], 0);
    EXPECT_EQ(Manager().GetState(), 2);
    ZKIO::ZKMemoryInputStream old(block.data(), static_cast<zk_uint32>(block.size()));
    EXPECT_EQ(inventory->LoadSaveBlock(old, 105), InventoryBlockLoad::kLoaded);
    // Version 105 takes 65716 of the 65724 bytes and leaves the last eight in the stream, so
    // whatever follows a block can be read from the right place.
    EXPECT_EQ(old.GetPosition(), 65716u);
    EXPECT_EQ(inventory->GetSaveBlock()[5], 9);
    ZKIO::ZKMemoryInputStream unknown(block.data(), static_cast<zk_uint32>(block.size()));
    EXPECT_EQ(inventory->LoadSaveBlock(unknown, 109), InventoryBlockLoad::kUnknownVersion);
    // One pair, written by hand: id 77 in the first four bytes, 3 pieces after it, and the count 1
    // at offset 4000 behind the room for 500 pairs.
    ZKUT::StoreLittleEndian32(purchases.data(), 77);
    ZKUT::StoreLittleEndian32(purchases.data() + 4, 3);
    ZKUT::StoreLittleEndian16(purchases.data() + 4000, 1);
    ZKIO::ZKMemoryInputStream table(purchases.data(), static_cast<zk_uint32>(purchases.size()));
    EXPECT_EQ(inventory->LoadShopBlock(table, 4004, 0), ShopPurchaseLoad::kLoaded);
    EXPECT_EQ(Manager().GetShop().GetPiecesBought(77), 3);
    // This stream has all the pairs but ends before the count. The load is refused, and the pair
    // for 77 loaded just before is gone as well.
    ZKIO::ZKMemoryInputStream cut(purchases.data(), 4000);
    EXPECT_EQ(inventory->LoadShopBlock(cut, 4004, 0), ShopPurchaseLoad::kWrongSize);
    EXPECT_EQ(Manager().GetShop().GetPurchaseCount(), 0);

    // The countdown's running flag and values.
    EXPECT_TRUE(inventory->IsCountdownStopped());
    inventory->StartCountdown();
    EXPECT_TRUE(inventory->IsCountdownRunning());
    inventory->StopCountdown();
    EXPECT_TRUE(inventory->IsCountdownStopped());
    // Starting and stopping alone gives the countdown no value.
    EXPECT_FALSE(inventory->HasCountdownValue());

    // After Finalize the calls must still be harmless: they return null, false or zeros and start
    // nothing.
    inventory->Finalize();
    EXPECT_FALSE(inventory->IsInitialized());
    EXPECT_EQ(inventory->GetSaveBlock(), nullptr);
    inventory->StartCountdown();
    EXPECT_FALSE(inventory->IsCountdownRunning());
    // Set to 1 first, so the zeros below show that both outputs were written.
    zk_float32 current = 1.0f, previous = 1.0f;
    inventory->GetCountdownValues(current, previous);
    EXPECT_EQ(current, 0.0f);
    EXPECT_EQ(previous, 0.0f);
    EXPECT_EQ(inventory->CountHeld(kHerb, 3), 0);
}

TEST_F(ItemInventoryFacadeTest, PropertyIndexesFollowTheItemsKindAndRows) {
    EXPECT_EQ(inventory->GetItemPropertyIndex(kHerb), GetItemKindIndex(700));
    EXPECT_EQ(inventory->GetItemPropertyIndex(kTalisman), 25);
    EXPECT_EQ(GetItemKindIndex(710), 25);
    EXPECT_EQ(inventory->GetItemPropertyIndex(kGesture), GetItemKindIndex(900));
    // The function returns the index and also writes it to its argument, which is why both are
    // checked.
    zk_uint8 gestures = 0;
    EXPECT_EQ(ItemKindIndex900(gestures), 28);
    EXPECT_EQ(gestures, 28);
    EXPECT_EQ(inventory->GetItemPropertyIndex(kHelm), GetItemKindIndex(400));
    EXPECT_EQ(inventory->GetItemPropertyIndex(kRing), GetItemKindIndex(500));
    // No WeaponTypeParam row for the sword's weapon, no row at all for an unknown item.
    EXPECT_EQ(inventory->GetItemPropertyIndex(kSword), 0);
    EXPECT_EQ(inventory->GetItemPropertyIndex(999999), 0);
    // With its rows, the sword's weapon type names the property code at 304.
    ASSERT_TRUE(chrTables->Install(ChrParamSlot::WeaponParam,
                                   ZKTest::WriteChrParamTable({ChrParamRow(kDefaultWeapon, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam)).I32(16, 5)})));
    // The path for the sword is its weapon's row, then type 5 at offset 16, then code 410 at
    // offset 304 of row 5, whose kind index is the answer. The rows are read at the call, so the
    // inventory needs no reset after these installs.
    ASSERT_TRUE(chrTables->Install(ChrParamSlot::WeaponTypeParam,
                                   ZKTest::WriteChrParamTable({ChrParamRow(5, GetChrParamRequiredRowSize(ChrParamSlot::WeaponTypeParam)).I32(304, 410)})));
    EXPECT_EQ(inventory->GetItemPropertyIndex(kSword), GetItemKindIndex(410));
}

TEST_F(ItemInventoryFacadeTest, DiscardNonPersistentKeepsOnlyWhatLastsBetweenPlays) {
    // The herb and kUsedAsItem have the same figures; the flags value 4 is the one difference
    // between their rows, and it is what keeps the second.
    ASSERT_TRUE(itemTables.Install(
        T::kItemParam, WriteItemTable({Row(T::kItemParam, 0), Item(kHerb, 8, 9, 99),
                                       Item(kUsedAsItem, 8, 9, 99).Set(ItemParamRow::kFlags, zk_uint8{4}),
                                       Item(kTalisman, 10, 41, 1)})));
    ASSERT_TRUE(inventory->Reset());
    Manager().GetBag().AddItem(Request(kHerb, 3));
    Manager().GetBag().AddItem(Request(kUsedAsItem, 2));
    Manager().GetCoffer().AddItem(Request(kTalisman));
    ShopLine line;
    // A purchase is recorded as well, because the shop's table must not last beyond the play
    // either.
    line.shopLineupId = 3;
    line.value = 5;
    ASSERT_TRUE(Manager().GetShop().RecordPurchase(&line, 1));
    EXPECT_EQ(inventory->GetEntryCount(), 3);
    inventory->DiscardNonPersistent();
    EXPECT_EQ(inventory->CountHeld(kHerb, 3), 0);
    // The kept entry is left with both of its pieces.
    EXPECT_EQ(inventory->CountHeld(kUsedAsItem, 3), 2);
    // The coffer is cleared by the same rule as the bag: the talisman's row has no such flag.
    EXPECT_EQ(inventory->CountHeld(kTalisman, 3), 0);
    EXPECT_EQ(inventory->GetEntryCount(), 1);
    EXPECT_EQ(Manager().GetShop().GetPurchaseCount(), 0);
}

}  // namespace ItemInventory2Test
