// The equipment status simulation: the copy it starts from, the ring conflicts that leave it as it
// was, the slot records it writes as given, the held weapon's slot, the effect list's life on the
// temporary heap (and the comparison without effects when that heap refuses), and the weight total
// without tables.
#include "Title/Source/Game/FrontEnd/FeEquipStatusSimulation.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"

namespace FeEquipStatusSimulationTest {

EquipSetEntry Entry(zk_uint8 type, zk_int32 itemId, zk_int32 paramId) {
    EquipSetEntry entry;
    entry.ref = EquipSlotRef::Init(type, paramId);
    entry.ref.itemId = static_cast<zk_uint32>(itemId);
    entry.quantity = 1;
    return entry;
}

FeItemData Ring(zk_int32 itemId) {
    FeItemData item;
    item.valid = 1;
    item.figures.itemType = kEquipItemTypeRing;
    item.figures.itemId = itemId;
    item.figures.parameterId = itemId;
    return item;
}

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
        if (!created) {
            std::free(block);
            return;
        }
        heap.MarkBlockOwned();
        registered = AppMemoryManager::RegisterHeap(&heap);
    }
    ~TempHeapScope() {
        if (registered) AppMemoryManager::UnregisterHeap(&heap);
        if (created) heap.Release();
    }
    RegularHeapMemory heap{kAppHeapTemp};
    bool created = false;
    bool registered = false;
};

class FeEquipStatusSimulationTest : public ::testing::Test {
protected:
    void SetUp() override {
        worn.Reset();
        EquipSetEntry entries[kEquipSlotCount];
        entries[0] = Entry(kEquipItemTypeWeapon, 100000, 100000);
        entries[16] = Entry(kEquipItemTypeRing, 1000, 1000);
        entries[17] = Entry(kEquipItemTypeRing, 2050, 2050);
        worn.Assign(entries);
        block.equipment = &worn;
    }
    EquipSet worn;
    FeEquipBlock block;
};

TEST_F(FeEquipStatusSimulationTest, RingConflictsAnswerTheFirstRingSlotWearingTheSameIdOrFamily) {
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
        EXPECT_EQ(result.textCategory, c.conflict != 0 ? 7 : 0);
    }
}

TEST_F(FeEquipStatusSimulationTest, AConflictingCandidateLeavesTheSimulationAsItWas) {
    FeEquipStatusSimulation simulation(nullptr, nullptr, &block);
    ASSERT_TRUE(SameSets(simulation.GetParamSet(), worn));
    simulation.SetCandidate(18, Ring(1001), nullptr);
    EXPECT_TRUE(SameSets(simulation.GetParamSet(), worn));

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
    loose.SetSlotRecord(52, Entry(kEquipItemTypeWeapon, 300000, 300000));  // outside: nothing
    EXPECT_EQ(loose.GetParamSet().GetEntry(51).ref.itemType, kEquipItemTypeNone);

    PlayerCtrl player(ZKKR::GetDefaultHeap(), 7, 1);
    EquipSet set;
    EquipData equip(&set);
    EquipStateRecord state;
    state.currentIndex[1] = 1;  // the right hand on its second weapon
    ASSERT_TRUE(equip.ApplyState(state));
    player.SetEquipData(&equip);
    {
        FeEquipStatusSimulation simulation(&player, nullptr, nullptr);
        simulation.SetHeldWeaponRecord(1, Entry(kEquipItemTypeWeapon, 200000, 200000));
        EXPECT_EQ(simulation.GetParamSet().GetEntry(3).ref.itemId, 200000u);
        EXPECT_NE(set.GetEntry(3).ref.itemId, 200000u);
        simulation.SetHeldWeaponRecord(0, Entry(kEquipItemTypeWeapon, 210000, 210000));
        EXPECT_EQ(simulation.GetParamSet().GetEntry(0).ref.itemId, 210000u);
    }
    player.SetEquipData(nullptr);
}

TEST_F(FeEquipStatusSimulationTest, TheEffectListLivesOnTheTemporaryHeapUntilRelease) {
    TempHeapScope temp(1u << 20);
    ASSERT_TRUE(temp.registered);
    ZKKR::ZKAllocator* heap = GetHeapAllocator(kAppHeapTemp);
    ASSERT_EQ(heap, temp.heap.GetAllocator());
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
    TempHeapScope temp(512);
    if (!temp.registered) GTEST_SKIP() << "a heap this small cannot be laid";
    FeEquipStatusSimulation simulation(nullptr, nullptr, &block);
    EXPECT_EQ(simulation.GetEffectList(), nullptr);
    EXPECT_TRUE(SameSets(simulation.GetParamSet(), worn));
    simulation.SetCandidate(18, Ring(3000), nullptr);
    EXPECT_EQ(simulation.GetParamSet().GetEntry(18).ref.itemId, 3000u);
    simulation.Release();
}

TEST(FeEquipStatusSimulation, WithoutAnItemStoreOrTablesNothingIsFoundAndNothingWeighs) {
    EXPECT_EQ(FeFindEquippedSlot(nullptr, nullptr), -1);
    EquipSet set;
    EXPECT_EQ(FeEquipSetWeightTotal(set), 0.0f);
}

}  // namespace FeEquipStatusSimulationTest
