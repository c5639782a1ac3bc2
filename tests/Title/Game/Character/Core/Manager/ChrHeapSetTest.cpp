// The character heaps on a "Player Heap" of the game's size: every named sub-heap with its count
// and size, the player containers of each mode at their exact sizes, acquiring and releasing by
// row (exhausted rows, other rows' allocators, rows outside the table), ownership, the shared
// enemy container, and a finalisation that gives every byte back in any mode.
#include "Title/Source/Game/Character/Core/Manager/ChrHeapSet.h"

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Framework/Source/Memory/AppMemoryManager.h"

namespace ChrHeapSetTest {

// This is 30,146,560 bytes. The sub-heaps checked below add up to 8,764,416, so running out of
// parent space is tested with a smaller heap at the end.
constexpr zk_uint32 kPlayerHeapSize = 0x1CC0000;

// A regular heap on a block of its own, as the game manager's "Player Heap".
class ParentHeap {
public:
    explicit ParentHeap(zk_uint32 size) : heap(20) {
        // Nothing in this class frees the block; the MarkBlockOwned call below hands it to the
        // heap. EXPECT is used because a constructor cannot hold gtest's ASSERT macros, which
        // return a value-less result.
        void* block = std::malloc(size);
        EXPECT_TRUE(heap.CreateOnBuffer(block, size, "Player Heap"));
        heap.MarkBlockOwned();
    }
    RegularHeapMemory heap;
};

// A carved heap has its name, is live and holds its size less the heap's own bookkeeping.
void ExpectHeap(HeapMemory& heap, const char* name, zk_uint32 size) {
    EXPECT_STREQ(heap.GetName(), name);
    EXPECT_TRUE(heap.IsLive()) << name;
    EXPECT_LE(heap.GetTotalSize(), size) << name;
    // The allowance for bookkeeping is 4096 bytes. It is added to the total rather than taken from
    // the size, because 1024 - 0x1000 would wrap in unsigned arithmetic for the "Resource" heap.
    EXPECT_GE(heap.GetTotalSize() + 0x1000, size) << name;
}

void ExpectRow(const PlayerEquipHeapContainer::HeapRow& row, zk_int32 count, const char* name,
               zk_uint32 size) {
    // A wrong count ends only this helper, before the loop walks the row; the calling test goes on
    // to its next check.
    ASSERT_EQ(row.count, count) << name;
    for (zk_int32 i = 0; i < row.count; ++i) ExpectHeap(row.heaps[i].heap, name, size);
}

class HeapSetTest : public ::testing::Test {
protected:
    // Declared before the set, so it is destroyed after it: the set's heaps lie inside this block
    // and must go first.
    ParentHeap parent{kPlayerHeapSize};
    ChrHeapSet set;
};

TEST_F(HeapSetTest, ThePlayerHeapIsCarvedIntoTheNamedSubHeaps) {
    // The count is kept outside the fixture and may already include other heaps, so the test
    // compares differences and not absolute numbers.
    const zk_uint32 heapsBefore = AppMemoryManager::GetHeapCount();
    set.Initialize(&parent.heap);
    // Initialize alone selects mode 1, which has all four player containers.
    EXPECT_EQ(set.GetMode(), 1);
    PlayerEquipHeapContainer& equip = set.GetEquipHeaps();
    ExpectRow(equip.GetRow(0), 5, "Head", 0x23000);
    ExpectRow(equip.GetRow(1), 5, "Body", 0x52000);
    ExpectRow(equip.GetRow(2), 5, "Arm", 0x7000);
    ExpectRow(equip.GetRow(3), 5, "Leg", 0x2B000);
    ExpectRow(equip.GetWeapons(), 25, "Weapon", 20480);
    ExpectRow(equip.GetCtrlRow(0), 4, "HeadCtrl", 0x10000);
    ExpectRow(equip.GetCtrlRow(1), 4, "BodyCtrl", 0x1A000);
    ExpectRow(equip.GetCtrlRow(2), 4, "ArmCtrl", 0x3800);
    ExpectRow(equip.GetCtrlRow(3), 4, "LegCtrl", 81920);
    ExpectRow(equip.GetWeaponCtrlRow(0), 4, "WeaponCtrl", 6144);
    ExpectRow(equip.GetWeaponCtrlRow(1), 4, "WeaponCtrl", 6144);
    ExpectHeap(set.GetResidentEquipHeap(), "ResidentEquip", 81920);
    ExpectHeap(set.GetWeaponAnimHeap(), "WeaponAnim", 588800);
    // The size is the exact sum of its contents: 4 * (0xB9000 + 0x400) = 0x2E5000, and 0x1000
    // spare gives 0x2E6000. Changing a container size means changing this one too.
    ExpectHeap(set.GetOwnHeap(), "ChrHeap", 0x2E6000);
    EXPECT_EQ(set.GetResidentEquipAllocator(), set.GetResidentEquipHeap().GetAllocator());
    // Mode 1 at the exact sizes: all four containers fit in "ChrHeap" beside its 4096 spare bytes.
    for (zk_int32 i = 0; i < 4; ++i) {
        PlayerHeapContainer* container = set.GetPlayerHeapContainer(i);
        ASSERT_TRUE(container->IsCreated()) << i;
        ExpectHeap(container->GetControlHeap(), "Control", 0xB9000);
        ExpectHeap(container->GetResourceHeap(), "Resource", 1024);
        // Takes 0xB0000 of the 0xB9000 in one piece, which shows that the memory is really usable.
        // It is never freed, so Finalize below also has to cope with a heap still in use.
        EXPECT_NE(container->GetControlAllocator()->Allocate(0xB0000), nullptr) << i;
    }
    EXPECT_EQ(set.GetPlayerHeapContainer(4), nullptr);
    // "ChrHeap" and each container's two heaps are listed with the application's heaps.
    EXPECT_EQ(AppMemoryManager::GetHeapCount(), heapsBefore + 9);
    set.Finalize();
    EXPECT_EQ(AppMemoryManager::GetHeapCount(), heapsBefore);
}

// Mode 0 keeps one container, mode 1 four and mode 2 three, so the mode number does not rise with
// the number of containers.
TEST_F(HeapSetTest, ModesCreateAndDestroyOnlyTheContainersTheyChange) {
    set.Initialize(&parent.heap);
    ZKKR::ZKAllocator* kept[3];
    // Noted in mode 1 and compared after the switch to mode 2: containers that both modes use must
    // keep their allocators, since a caller may still hold them.
    for (zk_int32 i = 0; i < 3; ++i) kept[i] = set.GetPlayerHeapContainer(i)->GetControlAllocator();
    set.SetPlayerCountMode(2);
    EXPECT_EQ(set.GetMode(), 2);
    for (zk_int32 i = 0; i < 3; ++i) {
        EXPECT_TRUE(set.GetPlayerHeapContainer(i)->IsCreated()) << i;
        EXPECT_EQ(set.GetPlayerHeapContainer(i)->GetControlAllocator(), kept[i]) << i;
    }
    EXPECT_FALSE(set.GetPlayerHeapContainer(3)->IsCreated());
    // A container that is not created still exists as an object, but its allocator is null. That
    // differs from a created one whose heap found no block, which has an allocator that fails.
    EXPECT_EQ(set.GetPlayerHeapContainer(3)->GetControlAllocator(), nullptr);
    set.SetPlayerCountMode(1);
    EXPECT_TRUE(set.GetPlayerHeapContainer(3)->IsCreated());
    ExpectHeap(set.GetPlayerHeapContainer(3)->GetControlHeap(), "Control", 0xB9000);
    set.SetPlayerCountMode(0);
    EXPECT_TRUE(set.GetPlayerHeapContainer(0)->IsCreated());
    for (zk_int32 i = 1; i < 4; ++i) EXPECT_FALSE(set.GetPlayerHeapContainer(i)->IsCreated()) << i;
}

TEST_F(HeapSetTest, FinalisingGivesEveryByteBackInEveryMode) {
    const zk_uint32 freeBefore = parent.heap.GetFreeSize();
    const zk_uint32 heapsBefore = AppMemoryManager::GetHeapCount();
    // The same set goes through three full rounds, so Finalize must also leave it fit for another
    // Initialize.
    for (zk_int32 mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        set.Initialize(&parent.heap);
        set.SetPlayerCountMode(mode);
        EXPECT_EQ(set.GetMode(), mode);
        // Held on purpose and never released, so that Finalize must take back a heap that is still
        // handed out.
        ASSERT_NE(set.GetEquipHeaps().AcquireEquipHeap(0), nullptr);
        // Mode 0 is a player-count mode too: the set still knows it was initialised.
        set.Finalize();
        EXPECT_FALSE(set.IsInitialized());
        // 0 is also a valid mode, so only IsInitialized tells a finalised set from one running in
        // mode 0.
        EXPECT_EQ(set.GetMode(), 0);
        EXPECT_EQ(parent.heap.GetFreeSize(), freeBefore);
        EXPECT_EQ(AppMemoryManager::GetHeapCount(), heapsBefore);
    }
    set.SetPlayerCountMode(1);  // nothing before Initialize
    EXPECT_FALSE(set.GetPlayerHeapContainer(0)->IsCreated());
}

TEST_F(HeapSetTest, PiecesAreHandedOutByRowUntilTheRowIsExhausted) {
    set.Initialize(&parent.heap);
    PlayerEquipHeapContainer& equip = set.GetEquipHeaps();
    std::set<ZKKR::ZKAllocator*> heads;
    for (zk_int32 i = 0; i < 5; ++i) heads.insert(equip.AcquireEquipHeap(ChrEquipHeapInterface::kRowHead));
    EXPECT_EQ(heads.size(), 5u);
    // The set would count a null as one of its five members, so the size alone does not prove five
    // real allocators.
    EXPECT_EQ(heads.count(nullptr), 0u);
    EXPECT_EQ(equip.AcquireEquipHeap(ChrEquipHeapInterface::kRowHead), nullptr);
    // Another row's allocator does not release a head heap.
    ZKKR::ZKAllocator* arm = equip.AcquireEquipHeap(ChrEquipHeapInterface::kRowArm);
    ASSERT_NE(arm, nullptr);
    EXPECT_FALSE(equip.ReleaseEquipHeap(ChrEquipHeapInterface::kRowHead, arm));
    EXPECT_FALSE(equip.ReleaseEquipHeap(ChrEquipHeapInterface::kRowHead, nullptr));
    // The row is still exhausted, so neither refused release above freed a slot.
    EXPECT_EQ(equip.AcquireEquipHeap(ChrEquipHeapInterface::kRowHead), nullptr);
    // The set orders by pointer, so this need not be the first head acquired. Once released it is
    // the row's only free heap, and the next acquire must return it.
    ZKKR::ZKAllocator* head = *heads.begin();
    EXPECT_TRUE(equip.ReleaseEquipHeap(ChrEquipHeapInterface::kRowHead, head));
    EXPECT_EQ(equip.AcquireEquipHeap(ChrEquipHeapInterface::kRowHead), head);

    // Ownership: weapons and the Head and Body rows, not Arm and Leg.
    ZKKR::ZKAllocator* leg = equip.AcquireEquipHeap(ChrEquipHeapInterface::kRowLeg);
    ZKKR::ZKAllocator* body = equip.AcquireEquipHeap(ChrEquipHeapInterface::kRowBody);
    ZKKR::ZKAllocator* weapon = equip.AcquireEquipHeap(ChrEquipHeapInterface::kRowWeapon);
    EXPECT_TRUE(equip.OwnsAllocator(head));
    EXPECT_TRUE(equip.OwnsAllocator(body));
    EXPECT_TRUE(equip.OwnsAllocator(weapon));
    EXPECT_FALSE(equip.OwnsAllocator(arm));
    EXPECT_FALSE(equip.OwnsAllocator(leg));
    EXPECT_TRUE(equip.IsWeaponHeap(weapon));
    EXPECT_FALSE(equip.IsWeaponHeap(body));
    EXPECT_FALSE(equip.IsShared());
    EXPECT_TRUE(equip.ReleaseEquipHeap(ChrEquipHeapInterface::kRowWeapon, weapon));
    // A release finds the heap by its allocator, whether it is in use or not.
    EXPECT_TRUE(equip.ReleaseWeaponHeap(weapon));
}

TEST_F(HeapSetTest, ControllerRowsAndTheWeaponControllersInTwoRows) {
    set.Initialize(&parent.heap);
    PlayerEquipHeapContainer& equip = set.GetEquipHeaps();
    for (zk_int32 row = 0; row < 4; ++row) {
        for (zk_int32 i = 0; i < 4; ++i) EXPECT_NE(equip.AcquireCtrlHeap(row), nullptr) << row;
        EXPECT_EQ(equip.AcquireCtrlHeap(row), nullptr) << row;
    }
    std::vector<ZKKR::ZKAllocator*> weaponCtrl;
    for (zk_int32 i = 0; i < 8; ++i)
        weaponCtrl.push_back(equip.AcquireCtrlHeap(ChrEquipHeapInterface::kRowWeapon));
    EXPECT_EQ(equip.AcquireCtrlHeap(ChrEquipHeapInterface::kRowWeapon), nullptr);
    // The first four come from weapon-controller row 0, the next four from row 1.
    EXPECT_EQ(weaponCtrl[0], equip.GetWeaponCtrlRow(0).heaps[0].heap.GetAllocator());
    EXPECT_EQ(weaponCtrl[4], equip.GetWeaponCtrlRow(1).heaps[0].heap.GetAllocator());
    // Index 6 is the third heap of weapon-controller row 1 (6 - 4 = 2), so the release has to
    // search past row 0.
    EXPECT_TRUE(equip.ReleaseCtrlHeap(ChrEquipHeapInterface::kRowWeapon, weaponCtrl[6]));
    EXPECT_FALSE(equip.ReleaseCtrlHeap(0, weaponCtrl[6]));
    EXPECT_EQ(equip.AcquireCtrlHeap(ChrEquipHeapInterface::kRowWeapon), weaponCtrl[6]);
    EXPECT_TRUE(set.ReleaseAllEquipHeaps());
    // The first call had controller heaps to release and answers true; the second finds none in
    // use and answers false.
    EXPECT_FALSE(set.ReleaseAllEquipHeaps());
    // Row 0 was exhausted at the top of this test, so a heap from it shows that the release
    // covered the controller rows too.
    EXPECT_NE(equip.AcquireCtrlHeap(0), nullptr);
}

TEST_F(HeapSetTest, RowsOutsideTheTableAnswerNullOrFalse) {
    set.Initialize(&parent.heap);
    PlayerEquipHeapContainer& equip = set.GetEquipHeaps();
    ZKKR::ZKAllocator* head = equip.AcquireEquipHeap(0);
    ZKKR::ZKAllocator* ctrl = equip.AcquireCtrlHeap(0);
    for (zk_int32 row : {4, 6, 7, -1, 1000}) {
        EXPECT_EQ(equip.AcquireEquipHeap(row), nullptr) << row;
        EXPECT_EQ(equip.AcquireCtrlHeap(row), nullptr) << row;
        // The allocators passed here are valid and in use, so the refusal can only come from the
        // row number.
        EXPECT_FALSE(equip.ReleaseEquipHeap(row, head)) << row;
        EXPECT_FALSE(equip.ReleaseCtrlHeap(row, ctrl)) << row;
    }
}

TEST_F(HeapSetTest, TheSharedEnemyContainerServesEveryRowWithOneAllocator) {
    ZKKR::ZKAllocator* shared = ZKKR::GetFallbackHeap();
    set.Initialize(&parent.heap, shared);
    EnemyEquipHeapContainer& enemy = set.GetSharedEquip();
    for (zk_int32 row : {0, 3, 5, 9, -2}) {
        EXPECT_EQ(enemy.AcquireEquipHeap(row), shared) << row;
        EXPECT_EQ(enemy.AcquireCtrlHeap(row), shared) << row;
        // There are no slots to give back, so a release succeeds for any of these rows, even with
        // a null allocator.
        EXPECT_TRUE(enemy.ReleaseEquipHeap(row, nullptr)) << row;
        EXPECT_TRUE(enemy.ReleaseCtrlHeap(row, nullptr)) << row;
    }
    EXPECT_TRUE(enemy.OwnsAllocator(shared));
    EXPECT_FALSE(enemy.OwnsAllocator(set.GetResidentEquipAllocator()));
    EXPECT_TRUE(enemy.IsWeaponHeap(nullptr));
    EXPECT_TRUE(enemy.IsShared());
    EXPECT_FALSE(enemy.ReleaseAll());
    set.Finalize();
    // The reference is still good after Finalize because the container belongs to the set; only
    // its allocator is cleared, and the weapon answer turns false with it.
    EXPECT_EQ(enemy.GetAllocator(), nullptr);
    EXPECT_FALSE(enemy.IsWeaponHeap(nullptr));
}

TEST(HeapSetSmallParent, HeapsThatFindNoBlockStayEmptyAndHandOutNothing) {
    ParentHeap small(0x100000);
    ChrHeapSet set;
    set.Initialize(&small.heap);
    PlayerEquipHeapContainer& equip = set.GetEquipHeaps();
    // The five heads fit; the bodies after them do not.
    EXPECT_TRUE(equip.GetRow(0).heaps[4].heap.IsLive());
    // Five heads take 5 * 0x23000 = 716,800 of 1,048,576 bytes. At most 331,776 remain, less than
    // the 335,872 of a single body.
    EXPECT_FALSE(equip.GetRow(1).heaps[4].heap.IsLive());
    EXPECT_FALSE(set.GetOwnHeap().IsLive());
    for (zk_int32 i = 0; i < 5; ++i) {
        ZKKR::ZKAllocator* body = equip.AcquireEquipHeap(ChrEquipHeapInterface::kRowBody);
        // Acquiring looks only at whether a slot is free, so an empty heap is still handed out.
        // Callers learn of the missing memory when Allocate returns null.
        ASSERT_NE(body, nullptr);
        if (!equip.GetRow(1).heaps[i].heap.IsLive()) EXPECT_EQ(body->Allocate(16), nullptr) << i;
    }
    EXPECT_EQ(set.GetPlayerHeapContainer(0)->GetControlAllocator()->Allocate(16), nullptr);
    // Finalising must also work on a set that was only partly carved.
    set.Finalize();
}

}  // namespace ChrHeapSetTest
