// The bag: counters and the free ring, routing and stacking, removal with its slot notices, the
// warehouse, restoring and purging; its equipment slots, quick items, spells and pending uses;
// and a fixed-seed random run that checks the bag's bookkeeping after every step.
#include "Title/Source/Game/Item2/List/ItemInventory2BagList.h"

#include <random>

#include "Title/Game/Item2/BagTestCatalogue.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"

namespace ItemInventory2BagListTest {

using namespace BagTestCatalogue;
using Call = RecordingEquipment::SlotCall;

// Drives one bag over a saved block that lives outside it and reads the results back from three
// sides: the bag's getters, the bytes it writes into the block, and the calls that a recording
// equipment object collects. SetUp resets the bag onto the block before a test body runs. Add
// wraps a request and hands back an entry, whose recordIndex leads to its 16-byte record and into
// the slot records. Tests that compare slot calls clear the recorder first. The random run
// replaces hand-picked results with ExpectConsistent.
class BagTest : public CatalogueTest {
protected:
    void SetUp() override {
        // The base fixture goes first: Reset builds the lists from the installed menu table, so
        // the catalogue must be in place by then.
        CatalogueTest::SetUp();
        bag = std::make_unique<ItemInventory2BagList>(ZKKR::GetFallbackHeap(), &cursor);
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs on a bag
        // that refused its block.
        ASSERT_TRUE(bag->Reset(block.data()));
    }
    // Adds and answers the entry that took the last pieces.
    InventoryEntry* Add(zk_int32 itemId, zk_int16 count = 1, zk_uint8 origin = 0) {
        // The pieces can spread over several entries, and the answer is just the last one. 50
        // arrows added to a stack of 60 fill that stack to 99 and answer the new entry with 11.
        bag->AddItem(Request(itemId, count, origin));
        return bag->GetLastAdded();
    }
    // A member of the derived fixture is destroyed before the base, so the bag is gone before
    // anything CatalogueTest owns.
    std::unique_ptr<ItemInventory2BagList> bag;
};

TEST_F(BagTest, CountersKeepTheirLastPlaceAndTheRingReusesFreedEntriesLast) {
    Add(kSword, 1000);
    // The room queries hold one place back. The numbers fit a limit of 1788: 1000 + 788 reaches it
    // and is refused, while 1000 + 787 is accepted and leaves 1.
    EXPECT_EQ(bag->GetOrdinaryCounter().used, 1000);
    EXPECT_FALSE(bag->HasRoom(788));
    EXPECT_TRUE(bag->HasRoom(787));
    EXPECT_EQ(bag->GetRoomLeft(787), 1);

    const ItemAddRequest origin2 = Request(kSword, 1, 2);
    Add(kSword, 3, 2);
    EXPECT_EQ(bag->GetOrigin2Counter().used, 3);
    // With 3 of 4 places used the query already says no, yet the next Add still takes the fourth
    // place. The Add after that is dropped.
    EXPECT_FALSE(bag->HasRoomFor(origin2, 1));
    Add(kSword, 1, 2);
    EXPECT_EQ(bag->GetOrigin2Counter().used, 4);
    Add(kSword, 1, 2);
    EXPECT_EQ(bag->GetOrigin2Counter().used, 4);

    // Resetting onto the same block empties the bag and puts the ring back in index order, so the
    // ten swords take entries 0 to 9.
    ASSERT_TRUE(bag->Reset(block.data()));
    Add(kSword, 10);
    EXPECT_EQ(bag->RemoveFromEntry(3, 1), 0);
    EXPECT_EQ(bag->RemoveFromEntry(7, 1), 0);
    EXPECT_EQ(bag->RemoveFromEntry(7, 1), 0);  // a free entry: nothing happens
    // Ten entries taken and two given back leave 8 in use. Freeing entry 7 a second time would
    // make this 3840 - 7.
    EXPECT_EQ(bag->GetFreeCount(), 3840 - 8);
    EXPECT_EQ(Add(kSword)->recordIndex, 10);
    EXPECT_EQ(Add(kSword)->recordIndex, 11);
    // Freed entries join the ring's tail in the order they were freed. Walking back from the first
    // free entry, 12, therefore meets 7, then 3, then 3839, which was the tail before the
    // removals.
    const InventoryEntry* first = bag->GetFreeFirst();
    EXPECT_EQ(first->recordIndex, 12);
    EXPECT_EQ(first->previous->recordIndex, 7);
    EXPECT_EQ(first->previous->previous->recordIndex, 3);
    EXPECT_EQ(first->previous->previous->previous->recordIndex, 3839);
}

TEST_F(BagTest, StacksFillUnequippedFirstAndTellEquippedSlots) {
    InventoryEntry* full = Add(kArrow, 99);
    bag->EquipEntry(14, kArrow, full->recordIndex);
    InventoryEntry* partial = Add(kArrow, 60);
    ASSERT_NE(partial, full);
    // A stack holds 99 arrows. Of these 50, 39 go to the partial stack (60 + 39 = 99) and the
    // other 11 start a new entry.
    InventoryEntry* fresh = Add(kArrow, 50);
    EXPECT_EQ(full->GetQuantity(), 99);
    EXPECT_EQ(partial->GetQuantity(), 99);
    ASSERT_NE(fresh, partial);
    EXPECT_EQ(fresh->GetQuantity(), 11);

    bag->EquipEntry(15, kArrow, fresh->recordIndex);
    equipment.Clear();
    // The equipped stack is the one with room left, so it takes the 5: 11 + 5 = 16. The notice
    // uses the equipment's numbering, 13 for inventory slot 15, and gives the stack's total, not
    // the pieces added.
    Add(kArrow, 5);
    EXPECT_EQ(fresh->GetQuantity(), 16);
    EXPECT_EQ(equipment.slots, (std::vector<Call>{{13, kArrowParam, 16}}));

    // An item that merges into an equipped quick item reports the stack's quantity.
    InventoryEntry* herb = Add(kHerb, 2);
    // Quick items shift the other way: inventory slot 18 is reported as 20.
    bag->EquipEntry(18, kHerb, herb->recordIndex);
    equipment.Clear();
    Add(kHerb, 3);
    EXPECT_EQ(equipment.slots, (std::vector<Call>{{20, kHerb, 5}}));

    // No list for the material: nothing changes.
    const zk_uint16 free = bag->GetFreeCount();
    // The request sits in a variable so that its count can be read after the call; a count still
    // at 7 shows that no piece was taken off it.
    const ItemAddRequest material = Request(kMaterial, 7);
    bag->AddItem(material);
    EXPECT_EQ(material.count, 7);
    EXPECT_EQ(bag->GetFreeCount(), free);
    EXPECT_EQ(bag->GetOrdinaryCounter().used, 3840 - free);
}

TEST_F(BagTest, AMenuTableOfEightByteEntriesInitialisesNoList) {
    InstallMenu(false);
    // Reset reads the menu table installed at that moment, so it has to run again after
    // InstallMenu. It still answers true; the missing lists show when RouteList finds none and Add
    // changes nothing.
    ASSERT_TRUE(bag->Reset(block.data()));
    EXPECT_EQ(bag->RouteList(kArrow), nullptr);
    Add(kArrow, 5);
    EXPECT_EQ(bag->GetFreeCount(), 3840);
    EXPECT_EQ(bag->GetOrdinaryCounter().used, 0);
}

TEST_F(BagTest, RemovalTakesUnequippedEntriesFirstAndNeverTheWarehouse) {
    InventoryEntry* equipped = Add(kGrass, 4);
    bag->EquipEntry(18, kGrass, equipped->recordIndex);
    InventoryEntry* loose = Add(kGrass, 3);
    // The case needs two grass entries, one equipped and one loose. Had they merged, the order of
    // removal could not be seen.
    ASSERT_NE(loose, equipped);
    const zk_int16 looseIndex = loose->recordIndex;
    equipment.Clear();
    // The loose entry gives its 3 pieces and is freed; the equipped one gives the remaining 2 of
    // its 4 and keeps its slot.
    bag->RemoveByItemId(kGrass, 5);
    EXPECT_EQ(bag->GetOwnEntry(looseIndex)->itemId, 0);
    EXPECT_EQ(equipped->GetQuantity(), 2);
    EXPECT_EQ(equipment.slots, (std::vector<Call>{{20, kGrass, 2}}));
    // The quantity is at byte 8 of the entry's record and has to change together with the entry in
    // memory.
    EXPECT_EQ(ZKUT::LoadLittleEndian16(block.data() + 16 * equipped->recordIndex + 8), 2);

    // Count -1 takes the whole entry, its slot and its record.
    EXPECT_EQ(bag->RemoveCount(bag->RouteList(kGrass), equipped, -1), -3);
    EXPECT_EQ(bag->GetSlot(18), nullptr);
    EXPECT_EQ(SlotRecord(18), 0xFFFF);
    // The grass was the one equipped quick item, so nothing is left to select.
    EXPECT_EQ(bag->GetSelectedQuickItemSlot(), ItemInventory2BagList::kNoSelection);

    InventoryEntry* stored = Add(kArrow, 20);
    bag->ToggleWarehouse(stored->recordIndex);
    // These 5 must start a new entry in the bag instead of joining the stored 20. The removal of
    // 999 then takes these 5 and stops.
    Add(kArrow, 5);
    bag->RemoveByItemId(kArrow, 999);
    EXPECT_EQ(stored->itemId, kArrow);
    EXPECT_EQ(stored->GetQuantity(), 20);
    EXPECT_EQ(bag->GetWarehouseCounter().used, 1);
    EXPECT_EQ(bag->GetOrdinaryCounter().used, 0);
}

TEST_F(BagTest, TheWarehouseMovesEntriesBetweenCounters) {
    InventoryEntry* sword = Add(kSword);
    bag->ToggleWarehouse(sword->recordIndex);
    EXPECT_NE(sword->flags & InventoryEntry::kWarehouse, 0);
    EXPECT_EQ(bag->GetOrdinaryCounter().used, 0);
    EXPECT_EQ(bag->GetWarehouseCounter().used, 1);
    // Bit 0 of record byte 5 mirrors the warehouse flag; RestoreEntry needs it to put a saved
    // entry back into the warehouse.
    EXPECT_EQ(block[16 * sword->recordIndex + 5] & 1, 1);
    bag->ToggleWarehouse(sword->recordIndex);
    EXPECT_EQ(sword->flags & InventoryEntry::kWarehouse, 0);
    EXPECT_EQ(bag->GetOrdinaryCounter().used, 1);
    EXPECT_EQ(bag->GetWarehouseCounter().used, 0);
    EXPECT_EQ(block[16 * sword->recordIndex + 5] & 1, 0);

    InventoryEntry* granted = Add(kSword, 1, 2);
    // Entries of origin 2 cannot be stored: the toggle is ignored and the movable count is 0.
    bag->ToggleWarehouse(granted->recordIndex);
    EXPECT_EQ(granted->flags & InventoryEntry::kWarehouse, 0);
    EXPECT_EQ(bag->GetMovableCount(granted->recordIndex), 0);

    InventoryEntry* arrows = Add(kArrow, 30);
    EXPECT_EQ(bag->GetMovableCount(arrows->recordIndex), 30);
    // The entry serves as a pattern here: 90 arrows appear in the warehouse and the bag keeps its
    // 30. The stored stack then has room for 99 - 90 = 9, which limits what can be moved.
    bag->AddToWarehouse(arrows, 90);
    EXPECT_EQ(bag->GetMovableCount(arrows->recordIndex), 9);
    bag->MoveCount(arrows->recordIndex, 9);
    EXPECT_EQ(arrows->GetQuantity(), 21);
    zk_int32 pieces = 0, entries = 0;
    // With 4 as the last argument the stored pieces are counted, 90 + 9 = 99, without the 21 left
    // in the bag.
    bag->CountPieces(pieces, entries, kArrow, 4);
    EXPECT_EQ(pieces, 99);
    // Code 2000 leads to the warehouse list and 600 to the bag's arrow list, so the two look-ups
    // find different arrow entries.
    EXPECT_EQ(bag->CountListEntries(GetItemKindIndex(2000)), 1);
    EXPECT_EQ(bag->GetFirstEntry(GetItemKindIndex(600)), arrows);

    // With no arrows stored and a full warehouse nothing moves.
    ASSERT_TRUE(bag->Reset(block.data()));
    InventoryEntry* model = Add(kSword);
    // Swords do not stack, so 2048 single additions fill 2048 places, and one more is dropped. The
    // pattern entry itself stays in the bag and is not used up.
    for (zk_int32 i = 0; i < 2048; ++i) bag->AddToWarehouse(model, 1);
    EXPECT_EQ(bag->GetWarehouseCounter().used, 2048);
    bag->AddToWarehouse(model, 1);
    EXPECT_EQ(bag->GetWarehouseCounter().used, 2048);
    InventoryEntry* more = Add(kArrow, 30);
    EXPECT_EQ(bag->GetMovableCount(more->recordIndex), 0);
    EXPECT_EQ(bag->GetMovableCount(model->recordIndex), 0);
}

TEST_F(BagTest, RestoresRecordsIntoTheirListsAndTheWarehouse) {
    // Built by hand in the saved layout: item id in bytes 0 to 3, flags in byte 5, quantity from
    // byte 8.
    zk_uint8 record[16] = {};
    ZKUT::StoreLittleEndian32(record, kArrow);
    record[5] = 1;  // warehouse
    ZKUT::StoreLittleEndian16(record + 8, 12);
    // Restoring takes the named entry out of the middle of the ring, not the first free one,
    // because an entry and its record share one index.
    bag->RestoreEntry(record, 77);
    const InventoryEntry* restored = bag->GetOwnEntry(77);
    EXPECT_EQ(restored->GetQuantity(), 12);
    EXPECT_NE(restored->flags & InventoryEntry::kWarehouse, 0);
    EXPECT_EQ(bag->GetWarehouseCounter().used, 1);
    EXPECT_EQ(bag->GetOrdinaryCounter().used, 0);
    EXPECT_EQ(bag->GetFreeCount(), 3839);
    EXPECT_EQ(bag->GetLastAdded(), restored);
    bag->RestoreEntry(record, 77);  // already in use
    EXPECT_EQ(bag->GetWarehouseCounter().used, 1);

    // A record of an item without a list gives its entry back.
    ZKUT::StoreLittleEndian32(record, kMaterial);
    bag->RestoreEntry(record, 78);
    EXPECT_EQ(bag->GetOwnEntry(78)->itemId, 0);
    // Still 3839, for entry 77 alone. If entry 78 were not given back, this would be 3838.
    EXPECT_EQ(bag->GetFreeCount(), 3839);
    EXPECT_EQ(bag->GetOrdinaryCounter().used, 0);
    // The next take still starts with the ring's first.
    EXPECT_EQ(Add(kSword)->recordIndex, 0);
}

TEST_F(BagTest, RequestsRecordSpacesAndGrantedItems) {
    InventoryEntry* arrows = Add(kArrow, 30);
    // The request starts with other values (sword, count 9, origin 1, level 4), so a field that
    // BuildAddRequest failed to overwrite would show.
    ItemAddRequest request = Request(kSword, 9, 1);
    request.upgradeLevel = 4;
    bag->BuildAddRequest(request, arrows->recordIndex, 7);
    EXPECT_EQ(request.origin, 0);
    EXPECT_EQ(request.itemId, kArrow);
    EXPECT_EQ(request.durability, -1.0f);
    EXPECT_EQ(request.count, 7);
    EXPECT_EQ(request.upgradeLevel, 0);
    EXPECT_EQ(request.customAttribute, 0);
    bag->BuildAddRequest(request, 3000, 1);  // no entry: unchanged
    EXPECT_EQ(request.itemId, kArrow);

    // 4100 and 3900 both lie past the bag's own entries 0 to 3839 and fall into different spaces.
    // 0xFFFF answers an index that belongs to none.
    EXPECT_EQ(ItemInventory2BagList::RecordIndexSpace(4100), 3);
    EXPECT_EQ(ItemInventory2BagList::RecordIndexSpace(3900), 1);
    EXPECT_EQ(ItemInventory2BagList::RecordIndexSpace(4200), 0xFFFF);
    EXPECT_EQ(ItemInventory2BagList::RecordIndexSpace(-1), 0xFFFF);
    EXPECT_EQ(ItemInventory2BagList::FirstSlotOfCode(399), -1);
    EXPECT_EQ(ItemInventory2BagList::FirstSlotOfCode(398), 0);
    EXPECT_EQ(ItemInventory2BagList::FirstSlotOfCode(950), 42);

    // Entries of origin 1 are judged by the list: the herb is on it and stays, the sword is not
    // and goes. The arrows have origin 0 and stay although they are not listed either.
    InventoryEntry* kept = Add(kHerb, 3, 1);
    InventoryEntry* purged = Add(kSword, 1, 1);
    GrantedList granted;
    granted.ids = {kHerb};
    bag->PurgeGranted(granted);
    EXPECT_EQ(kept->GetQuantity(), 3);
    EXPECT_EQ(purged->itemId, 0);
    EXPECT_EQ(arrows->GetQuantity(), 30);
}

TEST_F(BagTest, SlotsFitTheirItemsAndNameCharacterSlots) {
    // The inventory and the character swap the two slots of a pair: 0 and 1, 2 and 3, 4 and 5. The
    // mapping is its own inverse, so one function converts in both directions.
    constexpr zk_int32 kCharacterSlots[6] = {1, 0, 3, 2, 5, 4};
    for (zk_int32 i = 0; i < 6; ++i) {
        const zk_int32 character = ItemInventory2BagList::WeaponSlotToCharacterSlot(i);
        EXPECT_EQ(character, kCharacterSlots[i]);
        EXPECT_EQ(ItemInventory2BagList::WeaponSlotToCharacterSlot(character), i);
    }
    InventoryEntry* sword = Add(kSword);
    equipment.Clear();
    bag->EquipEntry(2, kSword, sword->recordIndex);
    ASSERT_EQ(equipment.weapons.size(), 1u);
    EXPECT_EQ(equipment.weapons[0].slot, 3);
    EXPECT_EQ(equipment.weapons[0].paramId, kDefaultWeapon);
    // Both look-ups speak the character's numbering, so the sword in inventory slot 2 is found
    // under 3.
    EXPECT_EQ(bag->GetEquippedEntry(3), sword);
    EXPECT_EQ(bag->FindWeaponSlotOfEntry(sword->recordIndex), 3);

    InventoryEntry* bolts = Add(kBolt, 10);
    InventoryEntry* gauntlets = Add(kGauntlets);
    // Tries both entries in each inventory slot. A refused equip must also leave the present entry
    // alone: in slot 16 the gauntlets come after the bolts and must not clear them.
    for (zk_int32 slot = 0; slot < 42; ++slot) {
        bag->EquipEntry(slot, kBolt, bolts->recordIndex);
        bag->EquipEntry(slot, kGauntlets, gauntlets->recordIndex);
        EXPECT_EQ(bag->GetSlot(slot) == bolts, slot == 16 || slot == 17) << slot;
        EXPECT_EQ(bag->GetSlot(slot) == gauntlets, slot == 8) << slot;
    }
    // A refused equip changes nothing; a wrong item id is refused too.
    std::vector<zk_uint8> before = block;
    bag->EquipEntry(0, kBolt, bolts->recordIndex);
    bag->EquipEntry(6, kSword, sword->recordIndex);
    // Comparing the whole block catches a stray write to a record that the getters would not show.
    EXPECT_EQ(block, before);
    EXPECT_EQ(bag->GetSlot(0), nullptr);

    // Slot records start at byte 65540 and take 2 bytes each: 65540 + 2 * 30 = 65600. An empty
    // slot is stored as 0xFFFF.
    bag->SetSlotRecordIndex(30, -1);
    EXPECT_EQ(ZKUT::LoadLittleEndian16(block.data() + 65600), 0xFFFF);

    InventoryEntry* variant = Add(kUsedAsItem);
    EXPECT_EQ(bag->GetUseItemId(variant), kUsedAsItem);
    InventoryEntry* chest = Add(kChestVariant);
    // With this chest piece equipped the same entry answers another item id, so an id asked for
    // earlier cannot be kept across a change of armour.
    bag->EquipEntry(7, kChestVariant, chest->recordIndex);
    EXPECT_EQ(bag->GetUseItemId(variant), kUsedAsVariant);

    EXPECT_FLOAT_EQ(bag->GetArmorSlotDurability(2), 5.0f);  // gauntlets' own durability
    bag->UnequipSlot(8);
    // An empty armour slot answers from the character tables, 12 for slot 2 and 10 for slot 0.
    // Once the tables are taken away below, the answer is 1.
    EXPECT_FLOAT_EQ(bag->GetArmorSlotDurability(2), 12.0f);
    EXPECT_FLOAT_EQ(bag->GetArmorSlotDurability(0), 10.0f);
    EXPECT_FLOAT_EQ(bag->GetWeaponSlotDurability(1, 1), 5.0f);  // position 3: inventory slot 2, the sword
    EXPECT_FLOAT_EQ(bag->GetWeaponSlotDurability(0, 0), 80.0f);  // position 0: inventory slot 1, empty
    InstallCharacterTables(false);
    EXPECT_FLOAT_EQ(bag->GetArmorSlotDurability(2), 1.0f);
    // 6 is one past the weapon positions 0 to 5 and means that the entry is in no weapon slot; the
    // bolts sit in 16 and 17.
    EXPECT_EQ(bag->FindWeaponSlotOfEntry(bolts->recordIndex), 6);
}

TEST_F(BagTest, SpellsAreTrimmedToTheAttunementAndMoveDown) {
    // The attunement has to be set before equipping, since a spell that does not fit into it is
    // not equipped.
    bag->SetAttunementSlots(14);
    InventoryEntry* a = Add(kSpellA);
    InventoryEntry* b = Add(kSpellB);
    InventoryEntry* c = Add(kSpellC);
    bag->EquipEntry(28, kSpellA, a->recordIndex);
    bag->EquipEntry(29, kSpellB, b->recordIndex);
    bag->EquipEntry(30, kSpellC, c->recordIndex);
    EXPECT_EQ(bag->CountFilledSpellSlots(), 3);
    EXPECT_EQ(bag->SumSpellSlotCost(), 5);
    EXPECT_EQ(bag->GetSelectedSpell(), 0);

    // Unequipping 29 moves 30-41 down and rewrites each of them.
    equipment.Clear();
    bag->UnequipSlot(29);
    EXPECT_EQ(bag->GetSlot(29), c);
    EXPECT_EQ(SlotRecord(29), c->recordIndex);
    EXPECT_EQ(SlotRecord(30), 0xFFFF);
    // 13 notices cover inventory slots 29 to 41. The first reports C at its new place, 29 as 31;
    // the second reports slot 30, now empty, with -1.
    EXPECT_EQ(equipment.slots.size(), 13u);
    EXPECT_EQ(equipment.slots[0], (Call{31, kSpellParamBase + 2, 1}));
    EXPECT_EQ(equipment.slots[1], (Call{32, -1, 1}));

    // Rebuilds the order A, B, C in slots 28 to 30, because the trimming below goes by position.
    bag->EquipEntry(29, kSpellB, b->recordIndex);
    bag->UnequipSlot(30);
    bag->EquipEntry(30, kSpellC, c->recordIndex);
    ASSERT_EQ(bag->GetSlot(29), b);
    // The three spells cost 5 and C costs 1, so A and B need 4. With 3 attunement slots B is
    // dropped, and the running sum goes on from 4, which shuts C out too.
    equipment.attunement = 3;
    bag->RecomputeAttunement();
    EXPECT_EQ(bag->GetAttunementSlots(), 3);
    EXPECT_EQ(bag->GetSlot(28), a);
    EXPECT_EQ(bag->GetSlot(29), nullptr);  // C (cost 1) would fit, but the sum keeps B's cost
    EXPECT_EQ(bag->CountFilledSpellSlots(), 1);
    EXPECT_EQ(b->flags & InventoryEntry::kEquipped, 0);

    // 3 + 20 is cut to 14, the number of spell slots from 28 to 41, both in the bag and in the
    // saved byte.
    bag->SetExtraAttunement(20);
    EXPECT_EQ(block[61442], 14);
    EXPECT_EQ(bag->GetAttunementSlots(), 14);

    // Equipping beyond the attunement slots equips nothing.
    bag->SetAttunementSlots(3);
    // A in slot 28 together with B would need 4 of the 3 attunement slots. Slot 29 is checked as
    // well because spells move down to close gaps.
    bag->EquipEntry(33, kSpellB, b->recordIndex);
    EXPECT_EQ(bag->GetSlot(33), nullptr);
    EXPECT_EQ(bag->GetSlot(29), nullptr);
}

TEST_F(BagTest, SpellsOfOneItemStandTogetherAndTheSelectionFollows) {
    bag->SetAttunementSlots(14);
    InventoryEntry* a = Add(kSpellA);
    InventoryEntry* b = Add(kSpellB);
    InventoryEntry* again = Add(kSpellA);
    bag->EquipEntry(28, kSpellA, a->recordIndex);
    bag->EquipEntry(29, kSpellB, b->recordIndex);
    // The second A moves from 31 to stand beside the first, which pushes B from 29 to 30 and
    // closes the gap. The slot records must follow the move.
    bag->EquipEntry(31, kSpellA, again->recordIndex);
    EXPECT_EQ(bag->GetSlot(28), a);
    EXPECT_EQ(bag->GetSlot(29), again);
    EXPECT_EQ(bag->GetSlot(30), b);
    EXPECT_EQ(SlotRecord(29), again->recordIndex);
    EXPECT_EQ(SlotRecord(30), b->recordIndex);
    EXPECT_EQ(SlotRecord(31), 0xFFFF);

    // The next spell skips the copies of the selected one; with only one item it stays.
    EXPECT_EQ(bag->GetSelectedSpell(), 0);
    bag->SelectNextSpell();
    EXPECT_EQ(bag->GetSelectedSpell(), 2);
    EXPECT_EQ(block[61441], 2);
    bag->SetSelectedSpell(1);  // the search starts from A at 0 and passes its copy at 1
    EXPECT_EQ(bag->GetSelectedSpell(), 2);
    // The uses are summed over the copies of the selected item: 5 for B alone, 5 + 5 = 10 for the
    // two entries of A.
    EXPECT_EQ(bag->GetSpellStackUses(), 5);
    bag->SetSelectedSpell(0);
    EXPECT_EQ(bag->GetSelectedSpell(), 0);
    EXPECT_EQ(bag->GetSpellStackUses(), 10);
    bag->SetSelectedSpell(40);
    EXPECT_EQ(bag->GetSelectedSpell(), 40);
    EXPECT_EQ(block[61441], 0);  // stored without a write

    // Refilling: the equipped copies share their item's budget, the last slot first.
    a->UsesLeft() = 0;
    again->UsesLeft() = 0;
    b->UsesLeft() = 0;
    bag->SetAttunementSlots(14);
    // The budget is 60 percent of an item's full uses. The two copies of A hold 10, so 6 are
    // handed out: 5 to the later slot and 1 to the first. B gets 3 of its 5.
    bag->RestoreEquippedSpellUses(60, 1);
    EXPECT_EQ(again->UsesLeft(), 5);
    EXPECT_EQ(a->UsesLeft(), 1);
    EXPECT_EQ(b->UsesLeft(), 3);
}

TEST_F(BagTest, EntryChangesGoThroughTheirListAndAskForARefresh) {
    InventoryEntry* sword = Add(kSword);
    InventoryEntry* herb = Add(kHerb, 3);
    bag->SetDurabilityOf(sword->recordIndex, 40.0f);
    EXPECT_FLOAT_EQ(sword->GetDurability(), 40.0f);
    // A loose entry changes without asking for a refresh; the upgrade and attribute changes below,
    // made with the sword equipped, ask for one each.
    EXPECT_TRUE(equipment.refreshes.empty());
    bag->EquipEntry(0, kSword, sword->recordIndex);
    bag->SetUpgradeOf(sword->recordIndex, 3);
    bag->SetAttributeOf(sword->recordIndex, 2);
    // The 20 must land nowhere. If the two slot numberings were mixed up, the sword would end at
    // 20 and not at 30.
    bag->SetWeaponSlotDurability(0, 0, 20.0f);  // position 0 is inventory slot 1: empty
    bag->SetWeaponSlotDurability(0, 1, 30.0f);  // position 1 is inventory slot 0
    EXPECT_FLOAT_EQ(sword->GetDurability(), 30.0f);
    // Both start at 99 so that an output left unwritten fails the checks.
    zk_uint8 level = 99, attribute = 99;
    bag->GetWeaponSlotUpgrade(0, 1, level, attribute);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(attribute, 2);
    EXPECT_EQ(equipment.refreshes, (std::vector<PlayerEquipData::RefreshReason>{PlayerEquipData::kWeaponUpgrade,
                                                                                PlayerEquipData::kWeaponAttribute}));
    // Herbs are kept by quantity, so setting a durability must leave their 3 pieces alone.
    bag->SetEntryDurability(herb, 7.0f);
    EXPECT_EQ(herb->GetQuantity(), 3);

    // An entry of origin 2 leaves the bag when it is unequipped, with every piece of its item.
    InventoryEntry* lent = Add(kSword, 1, 2);
    const zk_int16 lentIndex = lent->recordIndex;
    bag->EquipEntry(4, kSword, lentIndex);
    // This also takes the ordinary sword equipped in slot 0, whose slot and saved record have to
    // be cleared with it.
    bag->UnequipSlot(4);
    EXPECT_EQ(bag->GetOwnEntry(lentIndex)->itemId, 0);
    EXPECT_EQ(bag->GetOrigin2Counter().used, 0);
    EXPECT_EQ(sword->itemId, 0);
    EXPECT_EQ(bag->GetSlot(0), nullptr);
    EXPECT_EQ(SlotRecord(0), 0xFFFF);
}

TEST_F(BagTest, QuickItemsAreListedAndSelectedInTurn) {
    InventoryEntry* herbs[3] = {Add(kHerb, 1), nullptr, nullptr};
    herbs[1] = Add(kGrass, 1);
    herbs[2] = Add(kUsedAsItem, 1);
    bag->EquipEntry(19, kHerb, herbs[0]->recordIndex);
    bag->EquipEntry(26, kGrass, herbs[1]->recordIndex);
    bag->EquipEntry(27, kUsedAsItem, herbs[2]->recordIndex);
    // A quick position is the inventory slot less 18, so slots 19, 26 and 27 are positions 1, 8
    // and 9.
    EXPECT_EQ(bag->GetSelectedQuickItemSlot(), 1);
    bag->SelectQuickItemFrom(8);
    EXPECT_EQ(bag->GetSelectedQuickItemSlot(), 8);
    zk_uint16 list[4] = {};
    // The list starts at the selection and wraps round: 8, 9, then 1. The place left over gets
    // 0xFFFF.
    bag->ListQuickItems(list, 4);
    EXPECT_EQ(list[0], herbs[1]->recordIndex);
    EXPECT_EQ(list[1], herbs[2]->recordIndex);
    EXPECT_EQ(list[2], herbs[0]->recordIndex);
    EXPECT_EQ(list[3], 0xFFFF);

    bag->SelectNextQuickItem();
    EXPECT_EQ(bag->GetSelectedQuickItemSlot(), 9);
    bag->SelectNextQuickItem();
    EXPECT_EQ(bag->GetSelectedQuickItemSlot(), 1);
    EXPECT_EQ(block[61440], 1);
    // A marker in the saved byte. Position 12 lies outside 0 to 9, so it becomes the selection
    // without being saved, and the 77 survives.
    block[61440] = 77;
    bag->SelectQuickItemFrom(12);
    EXPECT_EQ(bag->GetSelectedQuickItemSlot(), 12);
    EXPECT_EQ(block[61440], 77);
    bag->ListQuickItems(list, 2);
    EXPECT_EQ(list[0], 0xFFFF);

    // Unequipping the selected item selects the next filled slot, then none.
    bag->SelectQuickItemFrom(9);
    // From position 9 the search wraps round and finds 1, although 8 is still filled. Unequipping
    // 26 later does not touch the selection; unequipping 19 leaves nothing to select.
    bag->UnequipSlot(27);
    EXPECT_EQ(bag->GetSelectedQuickItemSlot(), 1);
    bag->UnequipSlot(26);
    bag->UnequipSlot(19);
    EXPECT_EQ(bag->GetSelectedQuickItemSlot(), ItemInventory2BagList::kNoSelection);
}

TEST_F(BagTest, PendingUsesReserveThenConsume) {
    InventoryEntry* sword = Add(kSword);
    InventoryEntry* grass = Add(kGrass, 2);
    bag->SetPendingItem(grass, 1);
    EXPECT_TRUE(bag->HasPendingItem());
    // A sword cannot be used this way, and asking for it also drops the grass that was reserved
    // before.
    bag->SetPendingItem(sword, 1);
    EXPECT_FALSE(bag->HasPendingItem());

    // Usability 0 with fewer pieces than the count: cleared, nothing used.
    bag->SetPendingItem(grass, 2);
    // The quantity is checked at the time of use: the stack has shrunk to 1, below the 2 reserved.
    grass->SetQuantity(1);
    EXPECT_EQ(bag->ConsumePendingItem(), 0);
    EXPECT_FALSE(bag->HasPendingItem());
    EXPECT_EQ(grass->GetQuantity(), 1);
    bag->SetPendingItem(grass, 1);
    EXPECT_EQ(bag->ConsumePendingItem(), 1);  // removed on use: the last piece goes
    EXPECT_EQ(grass->itemId, 0);
    EXPECT_EQ(bag->GetPendingFlags() & ItemInventory2BagList::kPendingItemUsed, 1);

    InventoryEntry* flask = Add(kFlask);
    // A flask pays with a charge and not with a piece, so the entry stays in the bag.
    ASSERT_EQ(flask->Usability(), 2);
    const zk_uint8 charges = flask->FlaskCharges();
    ASSERT_GT(charges, 0);
    bag->SetPendingItem(flask, 1);
    EXPECT_EQ(bag->ConsumePendingItem(), 1);
    EXPECT_EQ(flask->FlaskCharges(), charges - 1);

    InventoryEntry* arrow = Add(kArrow, 1);
    bag->EquipEntry(14, kArrow, arrow->recordIndex);
    // Arrow position 0 is inventory slot 14. Using the single arrow frees the entry, empties the
    // slot and clears the reservation, so a second call answers false.
    bag->SetPendingArrow(0);
    EXPECT_EQ(bag->GetPendingArrowIndex(), arrow->recordIndex);
    EXPECT_TRUE(bag->ConsumePendingArrow());
    EXPECT_EQ(bag->GetPendingArrowIndex(), -1);
    EXPECT_EQ(arrow->itemId, 0);
    EXPECT_EQ(bag->GetSlot(14), nullptr);
    EXPECT_FALSE(bag->ConsumePendingArrow());

    bag->SetAttunementSlots(5);
    InventoryEntry* spell = Add(kSpellA);
    ASSERT_EQ(spell->UsesLeft(), 5);
    bag->EquipEntry(28, kSpellA, spell->recordIndex);
    // Reserves the selected spell, here A in slot 28. Its use costs one of the 5 uses and the
    // entry stays equipped.
    bag->SetPendingSpell();
    EXPECT_TRUE(bag->ConsumePendingSpell());
    EXPECT_EQ(spell->UsesLeft(), 4);
    EXPECT_EQ(bag->GetSpellStackUses(), 4);
}

// A reservation outlives its entry's place: the entry may go to the warehouse before the use is
// consumed.
TEST_F(BagTest, APendingUseNeverTakesFromAListThatDoesNotHoldTheEntry) {
    InventoryEntry* arrow = Add(kArrow, 1);
    bag->EquipEntry(14, kArrow, arrow->recordIndex);
    bag->SetPendingArrow(0);
    bag->ToggleWarehouse(arrow->recordIndex);
    ASSERT_NE(arrow->flags & InventoryEntry::kWarehouse, 0);
    EXPECT_FALSE(bag->ConsumePendingArrow());
    EXPECT_EQ(arrow->itemId, kArrow);
    EXPECT_EQ(arrow->GetQuantity(), 1);
    EXPECT_EQ(bag->GetWarehouseCounter().used, 1);
    // The warehouse list still begins with the arrow and ends after it (a freed head would lead
    // the walk into the free ring).
    const InventoryEntry* first = bag->GetFirstEntry(GetItemKindIndex(2000));
    ASSERT_EQ(first, arrow);
    EXPECT_EQ(first->next, nullptr);

    // Removing through a list that does not hold the entry changes nothing.
    InventoryEntry* herb = Add(kHerb, 3);
    // The arrow list does not hold the herb, so the count comes back untouched as -1; taking the 3
    // pieces would have given -4.
    EXPECT_EQ(bag->RemoveCount(bag->RouteList(kArrow), herb, -1), -1);
    EXPECT_EQ(herb->itemId, kHerb);
    EXPECT_EQ(bag->RouteList(kHerb)->GetCount(), 1);
    InventoryEntry* stored = Add(kSword);
    bag->ToggleWarehouse(stored->recordIndex);
    // RouteList goes by the item id and answers the bag's sword list, while the stored sword is
    // linked into the warehouse list.
    EXPECT_EQ(bag->RemoveCount(bag->RouteList(kSword), stored, 1), 1);
    EXPECT_EQ(stored->itemId, kSword);
    EXPECT_EQ(bag->GetWarehouseCounter().used, 2);
    EXPECT_EQ(bag->CountListEntries(GetItemKindIndex(2000)), 2);
}

// Checks that the counters, the free count, the list counts, the slot references and the saved
// records describe the same bag.
void ExpectConsistent(ItemInventory2BagList& bag, const std::vector<zk_uint8>& block, zk_int32 step) {
    // Counts ordinary, origin 2 and warehouse entries, in this order.
    zk_int32 used[3] = {};
    zk_int32 inUse = 0;
    for (zk_int32 i = 0; i < ItemInventory2BagList::kEntryCount; ++i) {
        const InventoryEntry* entry = bag.GetOwnEntry(i);
        const zk_int32 savedId = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(block.data() + 16 * i));
        // Free entries are compared too, so a record that keeps its id after a removal is caught.
        ASSERT_EQ(savedId, entry->itemId) << "step " << step << " entry " << i;
        if (entry->itemId == 0) continue;
        ++inUse;
        // The warehouse flag is tested before the origin, because a stored entry is counted by the
        // warehouse and no longer by its old counter.
        if ((entry->flags & InventoryEntry::kWarehouse) != 0) ++used[2];
        else if (entry->origin == 2) ++used[1];
        else ++used[0];
    }
    ASSERT_EQ(bag.GetOrdinaryCounter().used, used[0]) << "step " << step;
    ASSERT_EQ(bag.GetOrigin2Counter().used, used[1]) << "step " << step;
    ASSERT_EQ(bag.GetWarehouseCounter().used, used[2]) << "step " << step;
    ASSERT_EQ(bag.GetFreeCount(), ItemInventory2BagList::kEntryCount - inUse) << "step " << step;
    zk_int32 listed = 0;
    for (zk_int32 group = 0; group < ItemInventory2BagList::kGroupCount; ++group) {
        for (zk_int32 n = 0; n < ItemInventory2BagList::GetGroupSize(group); ++n) {
            ItemInventory2EachList* list = bag.GetList(group, n);
            zk_int32 walked = 0;
            // Walks the links instead of relying on GetCount, so that an entry lost from the chain
            // shows up.
            for (const InventoryEntry* e = list->GetFirst(); e != nullptr; e = e->next) ++walked;
            ASSERT_EQ(walked, list->GetCount()) << "step " << step << " group " << group;
            listed += walked;
        }
    }
    // The warehouse list is among these groups, so the lists together must hold as many entries as
    // are in use. An entry in no list or in two would break the sum.
    ASSERT_EQ(listed, inUse) << "step " << step;
    for (zk_int32 slot = 0; slot < 42; ++slot) {
        const InventoryEntry* entry = bag.GetSlot(slot);
        const zk_uint16 saved = ZKUT::LoadLittleEndian16(block.data() + 65540 + 2 * slot);
        if (entry == nullptr) {
            ASSERT_EQ(saved, 0xFFFF) << "step " << step << " slot " << slot;
            continue;
        }
        ASSERT_NE(entry->itemId, 0) << "step " << step << " slot " << slot;
        ASSERT_NE(entry->flags & InventoryEntry::kEquipped, 0) << "step " << step << " slot " << slot;
        // Storing an equipped entry must therefore empty its slot.
        ASSERT_EQ(entry->flags & InventoryEntry::kWarehouse, 0) << "step " << step << " slot " << slot;
        ASSERT_EQ(saved, entry->recordIndex) << "step " << step << " slot " << slot;
    }
}

TEST_F(BagTest, ARandomRunKeepsTheBookkeepingInStep) {
    const zk_int32 items[] = {kArrow, kBolt, kGrass, kHerb, kFlask, kMaterial, kSword, kHelm, kGauntlets, kRing,
                              kSpellA, kSpellB, kSpellC, kChestVariant, kUsedAsItem};
    bag->SetAttunementSlots(6);
    // The fixed seed lets a failing step be reached again by running the same build.
    std::mt19937 random(20261230u);
    for (zk_int32 step = 0; step < 3000; ++step) {
        const zk_int32 item = items[random() % std::size(items)];
        // Such an index may name a free, a carried or a stored entry, and the calls below have to
        // cope with all three.
        const zk_int32 index = static_cast<zk_int32>(random() % 64);
        switch (random() % 6) {
            case 0:
            case 1:
                // Up to 120 pieces goes past a full arrow stack of 99, which forces splits. About
                // one request in eight has origin 2, the others 0 or 1.
                bag->AddItem(Request(item, static_cast<zk_int16>(1 + random() % 120), random() % 8 == 0 ? 2 : random() % 2));
                break;
            case 2:
                bag->RemoveByItemId(item, static_cast<zk_int32>(random() % 50));
                break;
            case 3:
                bag->ToggleWarehouse(index);
                break;
            case 4: {
                const InventoryEntry* entry = bag->GetOwnEntry(index);
                // The item id is read from the entry, 0 if it is free, so it matches the index.
                // The slot is drawn without regard to the item, so refusals are covered as well.
                bag->EquipEntry(static_cast<zk_int32>(random() % 42), entry->itemId, index);
                break;
            }
            default:
                if (random() % 2 == 0) bag->MoveCount(index, static_cast<zk_int32>(1 + random() % 30));
                else bag->UnequipSlot(static_cast<zk_int32>(random() % 42));
                break;
        }
        ExpectConsistent(*bag, block, step);
        // An ASSERT leaves just the helper it stands in. Without this check the loop would run on
        // and report the same broken state at later steps.
        if (HasFatalFailure()) return;
    }
}

}  // namespace ItemInventory2BagListTest
