// The equipment status simulation: the copy it starts from, the ring conflicts that leave it as it
// was, the slot records it writes as given, the held weapon's slot, the effect list's life on the
// temporary heap (and the comparison without effects when that heap refuses), and the weight total
// without tables.
#include "Title/Source/Game/FrontEnd/FeEquipStatusSimulation.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Item2/HeldItemsTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"

namespace FeEquipStatusSimulationTest {

// Init takes only the type and the parameter id, so the item id is written afterwards. Keeping the
// two apart lets a test give them different values.
EquipSetEntry Entry(zk_uint8 type, zk_int32 itemId, zk_int32 paramId) {
    EquipSetEntry entry;
    entry.ref = EquipSlotRef::Init(type, paramId);
    entry.ref.itemId = static_cast<zk_uint32>(itemId);
    entry.quantity = 1;
    return entry;
}

// Uses one number as item id and parameter id, so a ring's family can be read straight from the
// argument: 1005 belongs to family 100.
FeItemData Ring(zk_int32 itemId) {
    FeItemData item;
    item.valid = 1;
    item.figures.itemType = kEquipItemTypeRing;
    item.figures.itemId = itemId;
    item.figures.parameterId = itemId;
    return item;
}

// Compares the item reference, quantity and durability of every slot; level and attribute are not
// part of it. Durability is compared exactly, which suits sets that are plain copies of each
// other.
bool SameSets(const EquipSet& a, const EquipSet& b) {
    for (zk_int32 slot = 0; slot < kEquipSlotCount; ++slot) {
        const EquipSetEntry& x = a.GetEntry(slot);
        const EquipSetEntry& y = b.GetEntry(slot);
        if (x.ref.itemId != y.ref.itemId || x.ref.paramId != y.ref.paramId || x.ref.itemType != y.ref.itemType ||
            x.quantity != y.quantity || x.durability != y.durability)
            return false;
    }
    return true;
}

// Heap 14 laid on a block of the given size while the fixture lives.
class TempHeapScope {
public:
    explicit TempHeapScope(zk_size_t size) {
        void* block = std::malloc(size);
        created = heap.CreateOnBuffer(block, size, "TempHeap");
        // A heap that could not be laid has not taken the block, so it is freed here, and both
        // flags stay false for the destructor.
        if (!created) {
            std::free(block);
            return;
        }
        // From here on the block belongs to the heap. That is why the destructor calls only
        // Release and does not free the block itself.
        heap.MarkBlockOwned();
        registered = AppMemoryManager::RegisterHeap(&heap);
    }
    // Unregisters before releasing, so that GetHeapAllocator cannot hand out a heap that is
    // already gone.
    ~TempHeapScope() {
        if (registered) AppMemoryManager::UnregisterHeap(&heap);
        if (created) heap.Release();
    }
    RegularHeapMemory heap{kAppHeapTemp};
    // Kept apart from registered because a heap can be laid and still be refused at registration;
    // it then needs the release but not the unregistering.
    bool created = false;
    bool registered = false;
};

class FeEquipStatusSimulationTest : public ::testing::Test {
protected:
    void SetUp() override {
        worn.Reset();
        EquipSetEntry entries[kEquipSlotCount];
        entries[0] = Entry(kEquipItemTypeWeapon, 100000, 100000);
        // The rings in slots 16 and 17 are of families 100 and 205. Slot 18 stays empty and is the
        // place where the tests try their candidates.
        entries[16] = Entry(kEquipItemTypeRing, 1000, 1000);
        entries[17] = Entry(kEquipItemTypeRing, 2050, 2050);
        worn.Assign(entries);
        // The block only points at the worn set, so a change to the set after this line is seen
        // through the block too.
        block.equipment = &worn;
    }
    EquipSet worn;
    FeEquipBlock block;
};

TEST_F(FeEquipStatusSimulationTest, RingConflictsAnswerTheFirstRingSlotWearingTheSameIdOrFamily) {
    // The same id answers text 2224010, another ring of the family 2224020. By whole division 1005
    // / 10 is 100, like 1000 in slot 16, and 2051 / 10 is 205, like 2050 in slot 17, while 3000
    // gives 300 and meets no one. Ring 1003 would clash with slot 16, but that is the slot being
    // refilled.
    const struct {
        zk_int32 slot;
        zk_int32 itemId;
        zk_uint8 conflict;
        zk_int32 text;
    } cases[] = {
        {18, 1000, 1, 2224010},  // the same ring in slot 16
        {18, 1005, 1, 2224020},  // its family (id / 10)
        {18, 2051, 1, 2224020},
        {18, 3000, 0, 0},
        {16, 1003, 0, 0},   // the target slot itself does not count
        {2, 1000, 0, 0},    // not a ring slot
    };
    for (const auto& c : cases) {
        const FeRingConflict result = FeCheckRingConflict(worn, c.slot, Ring(c.itemId).ToEquipRecord(), nullptr, nullptr);
        EXPECT_EQ(result.conflict, c.conflict) << c.slot << " " << c.itemId;
        EXPECT_EQ(result.textId, c.text) << c.slot << " " << c.itemId;
        // The text's category is set only together with a conflict; without one both text fields
        // are 0.
        EXPECT_EQ(result.textCategory, c.conflict != 0 ? 7 : 0);
    }
}

TEST_F(FeEquipStatusSimulationTest, AConflictingCandidateLeavesTheSimulationAsItWas) {
    FeEquipStatusSimulation simulation(nullptr, nullptr, &block);
    // Makes sure the simulation starts as a copy of the worn set; without that the comparison
    // after the refused candidate would prove nothing.
    ASSERT_TRUE(SameSets(simulation.GetParamSet(), worn));
    // 1001 / 10 is 100, the family worn in slot 16, so the candidate is dropped before anything is
    // written.
    simulation.SetCandidate(18, Ring(1001), nullptr);
    EXPECT_TRUE(SameSets(simulation.GetParamSet(), worn));

    // Family 300 is not worn, so this candidate goes into the copy, with a durability of -1.
    simulation.SetCandidate(18, Ring(3000), nullptr);
    EXPECT_EQ(simulation.GetParamSet().GetEntry(18).ref.itemId, 3000u);
    EXPECT_EQ(simulation.GetParamSet().GetEntry(18).durability, -1.0f);
    EXPECT_EQ(worn.GetEntry(18).ref.itemType, kEquipItemTypeNone);  // the source is never touched
}

TEST_F(FeEquipStatusSimulationTest, SlotRecordsAreWrittenAsGivenAndHeldWeaponsFollowTheHandsIndex) {
    FeEquipStatusSimulation loose(nullptr, nullptr, &block);
    loose.SetSlotRecord(0, EquipSetEntry::MakeEmpty());  // no bare hand filled in
    EXPECT_EQ(loose.GetParamSet().GetEntry(0).ref.itemType, kEquipItemTypeNone);
    loose.SetHeldWeaponRecord(1, Entry(kEquipItemTypeWeapon, 200000, 200000));  // no character: index 0
    EXPECT_EQ(loose.GetParamSet().GetEntry(1).ref.itemId, 200000u);
    // Slot 51 is read afterwards to show that the record for 52 was not put into the last slot
    // instead.
    loose.SetSlotRecord(52, Entry(kEquipItemTypeWeapon, 300000, 300000));  // outside: nothing
    EXPECT_EQ(loose.GetParamSet().GetEntry(51).ref.itemType, kEquipItemTypeNone);

    PlayerCtrl player(ZKKR::GetDefaultHeap(), 7, 1);
    EquipSet set;
    EquipData equip(&set);
    EquipStateRecord state;
    // The two hands alternate through the weapon slots, so hand 1 at index 1 is slot 1 + 2 * 1 =
    // 3. Hand 0 is still at index 0 and stays with slot 0.
    state.currentIndex[1] = 1;  // the right hand on its second weapon
    ASSERT_TRUE(equip.ApplyState(state));
    player.SetEquipData(&equip);
    {
        // Built from the character this time, yet it still works on its own copy: slot 3 changes
        // in the simulation and not in the character's set. The inner scope ends the simulation
        // before the equipment is taken from the player.
        FeEquipStatusSimulation simulation(&player, nullptr, nullptr);
        simulation.SetHeldWeaponRecord(1, Entry(kEquipItemTypeWeapon, 200000, 200000));
        EXPECT_EQ(simulation.GetParamSet().GetEntry(3).ref.itemId, 200000u);
        EXPECT_NE(set.GetEntry(3).ref.itemId, 200000u);
        simulation.SetHeldWeaponRecord(0, Entry(kEquipItemTypeWeapon, 210000, 210000));
        EXPECT_EQ(simulation.GetParamSet().GetEntry(0).ref.itemId, 210000u);
    }
    // The equipment is declared after the player and so destroyed before it. Taking it off here
    // keeps the player's destructor from meeting a dangling pointer.
    player.SetEquipData(nullptr);
}

TEST_F(FeEquipStatusSimulationTest, TheEffectListLivesOnTheTemporaryHeapUntilRelease) {
    // The temporary heap has to be registered before the simulation is built, because the
    // constructor already makes the effect list there.
    TempHeapScope temp(1u << 20);
    ASSERT_TRUE(temp.registered);
    ZKKR::ZKAllocator* heap = GetHeapAllocator(kAppHeapTemp);
    ASSERT_EQ(heap, temp.heap.GetAllocator());
    // The block count before the simulation exists is the measure for Release: coming back to
    // exactly this number means that nothing was left on the heap.
    const zk_uint32 before = heap->GetAllocatedBlockCount();

    FeEquipStatusSimulation simulation(nullptr, nullptr, &block);
    ASSERT_NE(simulation.GetEffectList(), nullptr);
    EXPECT_GT(heap->GetAllocatedBlockCount(), before);
    EXPECT_EQ(ZKKR::GetAllocatorOf(simulation.GetEffectList()), heap);
    simulation.Release();
    EXPECT_EQ(simulation.GetEffectList(), nullptr);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), before);
    simulation.Release();  // harmless again
    EXPECT_EQ(simulation.GetCharacter(), nullptr);
}

TEST_F(FeEquipStatusSimulationTest, ARefusingTemporaryHeapGivesAComparisonWithoutEffects) {
    // With 512 bytes there are two outcomes: the heap cannot be laid at all and the test is
    // skipped, or it is laid but has no room for the effect list.
    TempHeapScope temp(512);
    if (!temp.registered) GTEST_SKIP() << "a heap this small cannot be laid";
    FeEquipStatusSimulation simulation(nullptr, nullptr, &block);
    EXPECT_EQ(simulation.GetEffectList(), nullptr);
    EXPECT_TRUE(SameSets(simulation.GetParamSet(), worn));
    // Candidates must still be taken without an effect list; only the effects are missing from the
    // comparison.
    simulation.SetCandidate(18, Ring(3000), nullptr);
    EXPECT_EQ(simulation.GetParamSet().GetEntry(18).ref.itemId, 3000u);
    simulation.Release();
}

TEST(FeEquipStatusSimulation, WithoutAnItemStoreOrTablesNothingIsFoundAndNothingWeighs) {
    // -1 stands for no slot, since 0 is a real one.
    EXPECT_EQ(FeFindEquippedSlot(nullptr, nullptr), -1);
    EquipSet set;
    EXPECT_EQ(FeEquipSetWeightTotal(set), 0.0f);
}

// A game in play with weapon, armour and ring rows that carry weights, and goods item 5 in the bag.
class FeEquipStatusSimulationWorldTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    static constexpr zk_int32 kSword = 100000;
    static constexpr zk_int32 kHelm = 200000;
    static constexpr zk_int32 kRing = 300;
    static constexpr zk_int32 kGoods = 5;

    void SetUp() override {
        HandleWorldTest::SetUp();
        using ZKTest::ChrParamRow;
        // Needs the character side that the base class sets up, so it can only come after the base
        // SetUp.
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        ChrParamRow sword(kSword, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam));
        // Each kind of row keeps its weight at its own offset: 32 for weapons, 52 for armour and 0
        // for rings. Each row is made at the size its table requires.
        sword.F32(32, 3.5f);
        ChrParamRow helm(kHelm, GetChrParamRequiredRowSize(ChrParamSlot::ArmorParam));
        helm.F32(52, 4.25f);
        ChrParamRow ring(kRing, GetChrParamRequiredRowSize(ChrParamSlot::RingParam));
        ring.F32(0, 0.5f);
        ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponParam, ZKTest::WriteChrParamTable({sword})));
        ASSERT_TRUE(tables->Install(ChrParamSlot::ArmorParam, ZKTest::WriteChrParamTable({helm})));
        ASSERT_TRUE(tables->Install(ChrParamSlot::RingParam, ZKTest::WriteChrParamTable({ring})));
        items = std::make_unique<HeldItemsTestSupport::HeldItems>(game->GetGameDataManager(),
                                                                  std::vector<zk_int32>{kGoods});
        ASSERT_TRUE(items->Hold(kGoods, 3));
    }
    // Takes things down in the reverse order of SetUp: the items and tables rest on the game,
    // which the base class ends last.
    void TearDown() override {
        items.reset();
        tables.reset();
        HandleWorldTest::TearDown();
    }
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    std::unique_ptr<HeldItemsTestSupport::HeldItems> items;
};

// Expected are two swords, a helm and a ring, 3.5 + 3.5 + 4.25 + 0.5 = 11.75. The swords in slots
// 10 and 20 have a valid row, so each would add 3.5 if its slot were counted.
TEST_F(FeEquipStatusSimulationWorldTest, TheWeightTotalSumsWeaponArmourAndRingSlotsOnly) {
    EquipSetEntry entries[kEquipSlotCount];
    entries[0] = Entry(kEquipItemTypeWeapon, kSword, kSword);
    entries[5] = Entry(kEquipItemTypeWeapon, kSword, kSword);
    entries[9] = Entry(kEquipItemTypeProtector, kHelm, kHelm);
    entries[19] = Entry(kEquipItemTypeRing, kRing, kRing);
    entries[16] = Entry(kEquipItemTypeRing, 301, 301);  // no row: weighs nothing
    entries[10] = Entry(kEquipItemTypeWeapon, kSword, kSword);  // a quiver slot is not counted
    entries[20] = Entry(kEquipItemTypeWeapon, kSword, kSword);  // nor an item slot
    EquipSet set;
    set.Assign(entries);
    EXPECT_FLOAT_EQ(FeEquipSetWeightTotal(set), 3.5f + 3.5f + 4.25f + 0.5f);
}

TEST_F(FeEquipStatusSimulationWorldTest, AnEntryWornInAnotherSlotLeavesItEmptyFirst) {
    ItemInventory2* inventory = items->GetInventory();
    const InventoryEntry* entry = inventory->GetEntry(inventory->FindEntryIndexOf(kGoods));
    ASSERT_NE(entry, nullptr);
    // Equipping takes the converted slot order, while the lookups below take and answer the plain
    // slot number 22.
    inventory->EquipEntryInSlot(ConvertEquipSlotOrder(22), entry);
    ASSERT_EQ(inventory->GetEntryInEquipmentSlot(22), entry);
    EXPECT_EQ(FeFindEquippedSlot(inventory, entry), 22);

    EquipSetEntry entries[kEquipSlotCount];
    // The set repeats what the inventory wears in slot 22, so that its emptying can be seen in the
    // simulation.
    entries[22] = Entry(kEquipItemTypeGoods, kGoods, kGoods);
    EquipSet worn;
    worn.Assign(entries);
    const FeEquipBlock block{&worn, nullptr};
    FeEquipStatusSimulation simulation(nullptr, nullptr, &block);
    FeItemData goods;
    goods.valid = 1;
    goods.figures.itemType = kEquipItemTypeGoods;
    goods.figures.itemId = kGoods;
    goods.figures.parameterId = kGoods;
    // The inventory entry tells the simulation that this item is already worn in 22. Moving it to
    // 23 therefore clears 22 first, or the one entry would stand in two slots.
    simulation.SetCandidate(23, goods, entry);

    const EquipSetEntry& emptied = simulation.GetParamSet().GetEntry(22);
    // A cleared slot is not all zeros: its type is 255 and its durability -1, while the parameter
    // id, quantity, level and attribute are 0.
    EXPECT_EQ(emptied.ref.itemType, 255);
    EXPECT_EQ(emptied.ref.paramId, 0);
    EXPECT_EQ(emptied.quantity, 0);
    EXPECT_EQ(emptied.level, 0);
    EXPECT_EQ(emptied.attribute, 0);
    EXPECT_EQ(emptied.durability, -1.0f);
    EXPECT_EQ(simulation.GetParamSet().GetEntry(23).ref.itemId, static_cast<zk_uint32>(kGoods));
    EXPECT_EQ(inventory->GetEntryInEquipmentSlot(22), entry);  // the real equipment is untouched
}

}  // namespace FeEquipStatusSimulationTest
