#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/Item2/ItemInventory2Manager.h"
#include "Title/Source/Game/Item2/ItemParamCursor.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Fixtures/SharedBufferHeap.h"
#include "Framework/Source/Resource/ResourceObject.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/World/Manager/GameManager.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"
#include "Title/Source/Game/Map/MapPlayerPlacement.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"

namespace GameDataManagerTest {

using GameTestSupport::Frame;
using GameTestSupport::Lines;

// A heap of the test's own, refusing the allocations whose numbers (from 1) are listed; keeps the
// live blocks and the alignment of every request. Not the default heap: the inventory alone takes
// nearly a quarter of its megabyte, which the rest of the process (threads of other tests among
// it) shares, so whether such a block fitted would depend on what else ran at the time.
class ScriptedHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    explicit ScriptedHeap(std::set<int> refused = {})
        : m_refused(std::move(refused)) {
        SetTarget(m_own.get());
    }
    // Plain allocations count as 8-byte aligned ones.
    void* Allocate(zk_size_t size) override { return AllocateAligned(size, 8); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        alignments.push_back(alignment);
        if (m_refused.count(++m_requests) != 0) return nullptr;
        void* block = ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
        if (block != nullptr) live.insert(block);
        return block;
    }
    void Free(void* block) override {
        EXPECT_EQ(live.erase(block), 1u) << "a block this heap did not give, or freed twice";
        ZKForwardingAllocatorTo::Free(block);
    }
    std::set<void*> live;
    std::vector<zk_size_t> alignments;

private:
    ZKTest::SharedBufferHeap m_own{4u << 20};
    std::set<int> m_refused;
    int m_requests = 0;
};

class GameDataManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameCallLog::Clear();
        GameCallLog::SetEnabled(true);
    }
    void TearDown() override {
        GameCallLog::SetEnabled(false);
        GameCallLog::Clear();
    }
    static Lines TakeLog() {
        Lines lines = GameCallLog::Lines();
        GameCallLog::Clear();
        return lines;
    }
};

TEST_F(GameDataManagerTest, TheRecordsFollowTheLifecycleOnTheManagersAllocator) {
    ScriptedHeap heap;
    {
        GameDataManager data(&heap);
        EXPECT_EQ(data.GetPlayerStatus(), nullptr);
        EXPECT_EQ(data.GetOptionByte(), 0);
        ASSERT_TRUE(data.Setup());
        ASSERT_NE(data.GetPlayerStatus(), nullptr);
        ASSERT_NE(data.GetOptions(), nullptr);
        ASSERT_NE(data.GetSaveSlotSummaries(), nullptr);
        EXPECT_EQ(heap.alignments, (std::vector<zk_size_t>{8, 8, 8}));
        EXPECT_EQ(heap.live.size(), 3u);
        // The pad table's option byte is the options' button assignment.
        EXPECT_EQ(data.GetOptionByte(), 1);
        data.GetOptions()->SetGameByte(GameOptionsRecord::kButtonAssignByte, 0);
        EXPECT_EQ(data.GetOptionByte(), 0);

        // Without a resource manager no item table is asked for.
        data.LoadItemParams(nullptr);
        EXPECT_EQ(data.GetItemParamLoadCount().asked, 0);

        TakeLog();
        EXPECT_EQ(data.CreateInventory(), 1);
        ASSERT_NE(data.GetItemInventory(), nullptr);
        ItemInventory2Manager* manager = data.GetItemInventory()->GetManager();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(data.GetItemInventory()->GetCursor()->GetContainer(), &data.GetItemParams());
        EXPECT_EQ(manager->GetFlags() & ItemInventory2Manager::kPlayStarted, 0);
        data.CreateTempData();
        EXPECT_NE(data.GetTempData(), nullptr);
        // The play starts: the refresh ran.
        EXPECT_EQ(manager->GetFlags() & ItemInventory2Manager::kPlayStarted, ItemInventory2Manager::kPlayStarted);
        EXPECT_EQ(data.GetItemInventory()->GetAttunementSlots(), 14);
        ProgressPlacementSample placed;
        placed.stateWord = 0xDF;
        data.GetPlayerStatus()->Sample(placed);
        EXPECT_FALSE(data.GetPlayerStatus()->IsRestartPending());
        data.MarkStatusDirty();
        EXPECT_TRUE(data.GetPlayerStatus()->IsRestartPending());
        data.Update(Frame(0.25f));
        EXPECT_EQ(data.ReleaseTempData(), 1);
        EXPECT_EQ(data.GetTempData(), nullptr);
        EXPECT_EQ(manager->GetFlags() & ItemInventory2Manager::kPlayStarted, 0);
        EXPECT_TRUE(TakeLog().empty());

        data.ReleaseInventory();
        EXPECT_EQ(data.GetItemInventory(), nullptr);
        EXPECT_TRUE(TakeLog().empty());
        EXPECT_EQ(heap.live.size(), 3u);
    }
    EXPECT_TRUE(heap.live.empty());
}

// The progress record samples the map's player placement only while the first state word holds
// every sampling bit; each such frame is counted.
TEST_F(GameDataManagerTest, ThePlacementIsSampledOnlyWithAllOfItsSamplingBits) {
    ScriptedHeap heap;
    GameDataManager data(&heap);
    MapPlayerPlacement placement;
    placement.position = {1.0f, 2.0f, 3.0f, 1.0f};
    placement.direction = {0.0f, 0.0f, -1.0f, 0.0f};
    placement.areaNumber = 1002;
    placement.firstState = MapPlayerPlacement::kFirstStateBits;
    data.SamplePlacement(placement);  // no record yet: nothing
    EXPECT_EQ(data.GetProgressSampleCount(), 0u);
    ASSERT_TRUE(data.Setup());
    const PlayerStatusRecord& progress = *data.GetPlayerStatus();
    data.SamplePlacement(placement);
    EXPECT_EQ(data.GetProgressSampleCount(), 1u);
    EXPECT_EQ(progress.GetCurrentPosition()[1], 2.0f);
    EXPECT_EQ(progress.GetFacing()[2], -1.0f);
    EXPECT_EQ(progress.GetOldestHistoryArea(), 1002);
    // One bit short (the second word's bits do not count): not sampled.
    placement.firstState = 0xDE;
    placement.secondState = MapPlayerPlacement::kSecondStateBits;
    placement.position.y = 9.0f;
    data.SamplePlacement(placement);
    EXPECT_EQ(data.GetProgressSampleCount(), 1u);
    EXPECT_EQ(progress.GetCurrentPosition()[1], 2.0f);
    // Without a game manager the frame update samples nothing.
    data.Update(Frame(0.25f));
    EXPECT_EQ(data.GetProgressSampleCount(), 1u);
}

TEST_F(GameDataManagerTest, TheDestructorFreesWhatTheStatesLeftBehind) {
    ScriptedHeap heap;
    {
        GameDataManager data(&heap);
        data.Setup();
        ASSERT_EQ(data.CreateInventory(), 1);
        data.CreateTempData();
        // Three records, the inventory with its cursor, manager and countdown value, the temporary
        // data.
        EXPECT_EQ(heap.live.size(), 8u);
    }
    EXPECT_TRUE(heap.live.empty());
}

TEST_F(GameDataManagerTest, AFailedAllocationLeavesItsRecordOutAndTheOperationsOnItDoNothing) {
    // Allocation order: status, options, slot table (Setup); the inventory, its cursor, its
    // manager, the countdown's value (CreateInventory); temporary data (CreateTempData).
    const struct {
        int refused;
        bool status, options, slots, inventory;
        zk_int32 inventoryResult;
        bool tempData;
        zk_int32 releaseResult;
    } cases[] = {
        {1, false, true, true, true, 1, true, 1}, {2, true, false, true, true, 1, true, 1},
        {3, true, true, false, true, 1, true, 1}, {4, true, true, true, false, 0, true, 0},
        {5, true, true, true, true, 0, true, 0},  {6, true, true, true, true, 0, true, 0},
        {8, true, true, true, true, 1, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused);
        ScriptedHeap heap({c.refused});
        {
            GameDataManager data(&heap);
            EXPECT_TRUE(data.Setup());
            EXPECT_EQ(data.GetPlayerStatus() != nullptr, c.status);
            EXPECT_EQ(data.GetOptions() != nullptr, c.options);
            EXPECT_EQ(data.GetSaveSlotSummaries() != nullptr, c.slots);
            EXPECT_EQ(data.CreateInventory(), c.inventoryResult);
            EXPECT_EQ(data.GetItemInventory() != nullptr, c.inventory);
            data.CreateTempData();
            EXPECT_EQ(data.GetTempData() != nullptr, c.tempData);
            data.MarkStatusDirty();
            data.Update(Frame(0.5f));
            if (c.status) {
                EXPECT_TRUE(data.GetPlayerStatus()->IsRestartPending());
            }
            EXPECT_EQ(data.ReleaseTempData(), c.releaseResult);
        }
        EXPECT_TRUE(heap.live.empty());
    }
}

TEST_F(GameDataManagerTest, WithoutAnAllocatorNothingIsCreatedAndNothingBreaks) {
    GameDataManager data(nullptr);
    EXPECT_TRUE(data.Setup());
    EXPECT_EQ(data.GetPlayerStatus(), nullptr);
    EXPECT_EQ(data.CreateInventory(), 0);
    data.CreateTempData();
    data.MarkStatusDirty();
    data.Update(Frame(0.5f));
    EXPECT_EQ(data.ReleaseTempData(), 0);
    data.ReleaseInventory();
    EXPECT_EQ(data.GetTempData(), nullptr);
    EXPECT_EQ(data.GetOptionByte(), 0);
}

TEST_F(GameDataManagerTest, CreatingTwiceReplacesTheRecordsInsteadOfLeakingThem) {
    ScriptedHeap heap;
    {
        GameDataManager data(&heap);
        data.Setup();
        data.Setup();
        EXPECT_EQ(heap.live.size(), 3u);
        data.CreateInventory();
        data.CreateInventory();
        data.CreateTempData();
        data.CreateTempData();
        EXPECT_EQ(heap.live.size(), 8u);
    }
    EXPECT_TRUE(heap.live.empty());
}

// The game manager drives the records through its states: set-up with the world, the item
// parameters while the world loads, the inventory from world-ready to world release, the temporary
// data for each play, the status flag as the player enters.
class GameDataStatesTest : public GameTestSupport::GameTest {};

TEST_F(GameDataStatesTest, TheGameManagersStatesDriveTheRecords) {
    GameManagerImp* manager = Start(0xFFC01FF7);
    ASSERT_NE(manager, nullptr);
    auto step = [&](zk_int32 state) {
        for (int i = 0; i < 200 && manager->GetState() != state; ++i) manager->Step(Frame(0.5f));
        return manager->GetState() == state;
    };
    ASSERT_TRUE(step(kGameStateIdle));
    GameDataManager* data = manager->GetGameDataManager();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetAllocator(), GetGlobalHeapAllocator());
    // The world build asks the game's resource manager for the ten item tables.
    EXPECT_EQ(data->GetItemParamLoadCount().asked, manager->GetResourceManager() != nullptr ? 10 : 0);
    ASSERT_NE(data->GetPlayerStatus(), nullptr);
    ASSERT_NE(data->GetOptions(), nullptr);
    ASSERT_NE(data->GetSaveSlotSummaries(), nullptr);
    EXPECT_EQ(data->GetTempData(), nullptr);
    ASSERT_NE(data->GetItemInventory(), nullptr);
    EXPECT_TRUE(data->GetItemInventory()->IsInitialized());
    ItemInventory2Manager* inventory = data->GetItemInventory()->GetManager();
    EXPECT_EQ(inventory->GetFlags() & ItemInventory2Manager::kPlayStarted, 0);

    manager->RequestStart(GameManagerImp::MakeDefaultStartRecord(), 7);
    ASSERT_TRUE(step(kGameStateInGame));
    EXPECT_TRUE(data->GetPlayerStatus()->IsRestartPending());
    EXPECT_NE(data->GetTempData(), nullptr);
    // The play started with the inventory's refresh.
    EXPECT_EQ(inventory->GetFlags() & ItemInventory2Manager::kPlayStarted, ItemInventory2Manager::kPlayStarted);

    ASSERT_TRUE(manager->RequestReturnToTitle(false));
    ASSERT_TRUE(step(kGameStateIdle));
    EXPECT_EQ(data->GetTempData(), nullptr);
    // The end of the play reset the inventory.
    EXPECT_EQ(inventory->GetFlags() & ItemInventory2Manager::kPlayStarted, 0);

    // Finalize runs the whole unload path from the idle state, the end of a play included.
    DestroyGameManager(GetGlobalHeapAllocator());
}

}  // namespace GameDataManagerTest
