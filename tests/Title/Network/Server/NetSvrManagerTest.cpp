#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Belko/common/src/Marn2/RequestStatusStandIn.h"
#include "Fixtures/FakeNetLayer.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Network/Server/NetSvrClientInterfaceStandIn.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrMemory.h"
#include "Title/Source/Network/Server/NetSvrOnlineSaveRecord.h"
#include "Title/Source/Network/Server/NetSvrRegulationDiffList.h"
#include "Title/Source/Network/Server/NetSvrSubManagersStandIn.h"

namespace {

// Refuses the Initialize of the sub-manager at one index of the creation table.
class RefusingManager : public NetSvrManager {
public:
    RefusingManager(ZKKR::ZKAllocator* allocator, zk_int32 refused) : NetSvrManager(allocator), m_refused(refused) {}

protected:
    void OnSubManagersCreated() override {
        static_cast<NetSvrFakeSubManager*>(GetSubManagers()[m_refused])->initializeResult = false;
    }

private:
    zk_int32 m_refused;
};

void CompleteStatus(Marn2Sv::RequestStatusEntityBase* status, zk_uint32 code) {
    zk_uint8 body[16] = {};
    body[3] = zk_uint8(code);  // big-endian result code
    const zk_uint8* data = body;
    zk_uint32 size = sizeof(body);
    status->OnResponse(&data, &size);
}

struct NetSvrManagerTest : public ::testing::Test {
    ZKTest::NetworkHeapFixture network;
    ZKTest::FakeNetLayer layer;
    NetSvrManager manager{network.GetAllocator(), &layer};

    void SetUp() override { ASSERT_TRUE(network.IsLive()); }
    void EnterWorldLoggedIn() {
        ASSERT_TRUE(manager.Initialize(nullptr));
        ASSERT_TRUE(manager.Open());
        manager.EnterWorld();
        manager.GetLoginManager()->loginStatus = 1;
        manager.GetClientInterface()->loggedIn = true;
        manager.GetClientInterface()->clientExists = true;
    }
    NetSvrFakeSubManager* Fake(zk_int32 index) {
        return static_cast<NetSvrFakeSubManager*>(manager.GetSubManagers()[index]);
    }
};

}  // namespace

TEST_F(NetSvrManagerTest, PhasesAreRefusedOutsideTheirOrderAndTeardownWorksFromAnyPhase) {
    const zk_uint32 heapsBefore = AppMemoryManager::GetHeapCount();
    EXPECT_FALSE(manager.Open());
    ASSERT_TRUE(manager.Initialize(nullptr));
    EXPECT_FALSE(manager.Initialize(nullptr));
    EXPECT_EQ(manager.CountSubManagers(), 11);
    EXPECT_EQ(manager.CountFakeSubManagers(), 11);
    const zk_int32 ids[11] = {8, 11, 3, 5, 3, 2, 6, 7, 9, 10, 13};
    for (zk_int32 i = 0; i < 11; ++i) EXPECT_EQ(manager.GetSubManagers()[i]->GetId(), ids[i]) << i;
    EXPECT_EQ(AppMemoryManager::GetHeapCount(), heapsBefore + 2);

    ASSERT_TRUE(manager.Open());
    EXPECT_FALSE(manager.Open());
    manager.EnterWorld();
    EXPECT_EQ(manager.GetPhase(), NetSvrManager::kPhaseInWorld);
    EXPECT_FALSE(manager.Open());
    manager.Close();  // refused in the world
    EXPECT_EQ(manager.GetPhase(), NetSvrManager::kPhaseInWorld);
    EXPECT_EQ(Fake(3)->calls.login, 1);

    manager.~NetSvrManager();
    EXPECT_EQ(manager.GetPhase(), NetSvrManager::kPhaseCreated);
    EXPECT_EQ(AppMemoryManager::GetHeapCount(), heapsBefore);
    ::new (static_cast<void*>(&manager)) NetSvrManager(network.GetAllocator(), &layer);
}

TEST_F(NetSvrManagerTest, ARefusedSubManagerInitializeDestroysAll) {
    const zk_uint32 heapsBefore = AppMemoryManager::GetHeapCount();
    RefusingManager refusing(network.GetAllocator(), 4);
    EXPECT_FALSE(refusing.Initialize(nullptr));
    EXPECT_EQ(refusing.GetPhase(), NetSvrManager::kPhaseCreated);
    EXPECT_TRUE(refusing.GetSubManagers().empty());
    EXPECT_EQ(refusing.GetJobRunner(), nullptr);
    EXPECT_EQ(AppMemoryManager::GetHeapCount(), heapsBefore);
}

TEST_F(NetSvrManagerTest, JobResultsReachEveryManagerOfTheOwnerId) {
    ASSERT_TRUE(manager.Initialize(nullptr));
    manager.DispatchJobResult(3, 7, NetSvrJobResult::Success());
    manager.DispatchJobResult(16, 1, NetSvrJobResult::Success());
    std::vector<zk_int32> reached;
    for (zk_int32 i = 0; i < 11; ++i)
        if (!Fake(i)->calls.finishedKinds.empty()) reached.push_back(i);
    EXPECT_EQ(reached, (std::vector<zk_int32>{2, 4}));  // the player and preview-character managers

    // A sub-manager's job goes through the runner to the job heap and back to its owner.
    Fake(6)->StartJob(2, 0, nullptr);
    manager.Update(0.016f);
    ASSERT_EQ(Fake(6)->calls.finishedResults.size(), 1u);
    EXPECT_EQ(Fake(6)->calls.finishedResults[0], NetSvrJobResult::Failure());
}

TEST_F(NetSvrManagerTest, LostPlatformConnectionResetsOnceWithReasonTwo) {
    EnterWorldLoggedIn();
    manager.Update(0.016f);
    EXPECT_TRUE(layer.storedReasons.empty());
    layer.platformUp = false;
    manager.Update(0.016f);
    manager.Update(0.016f);
    EXPECT_EQ(layer.storedReasons, (std::vector<zk_int32>{2}));
    EXPECT_EQ(layer.offlineSwitches, 1);
    EXPECT_EQ(layer.sessionEndings, (std::vector<zk_int32>{1}));
}

TEST_F(NetSvrManagerTest, LowFrameRateTripsAfterThirtySecondsAndIsClearedByItsReset) {
    EnterWorldLoggedIn();
    struct Step {
        zk_float32 fps;
        zk_float32 clock;
    };
    // 15.1 is not low: the watch keeps restarting.
    for (const Step& step : {Step{15.1f, 0.0f}, Step{15.1f, 20.0f}, Step{15.1f, 40.0f}}) {
        layer.frameRate = step.fps;
        layer.clock = step.clock;
        manager.Update(0.016f);
    }
    EXPECT_NE(manager.GetWatchdog().GetState(), LowFrameRateWatch::kFired);
    for (const Step& step : {Step{15.0f, 50.0f}, Step{15.0f, 60.0f}, Step{15.0f, 79.9f}}) {
        layer.frameRate = step.fps;
        layer.clock = step.clock;
        manager.Update(0.016f);
    }
    EXPECT_NE(manager.GetWatchdog().GetState(), LowFrameRateWatch::kFired);
    layer.clock = 80.0f;
    manager.Update(0.016f);
    ASSERT_EQ(manager.GetWatchdog().GetState(), LowFrameRateWatch::kFired);
    manager.Update(0.016f);
    EXPECT_EQ(layer.storedReasons, (std::vector<zk_int32>{7}));
    EXPECT_NE(manager.GetWatchdog().GetState(), LowFrameRateWatch::kFired);
    // A later login is not reset at once.
    layer.online = true;
    layer.frameRate = 60.0f;
    manager.GetLoginManager()->loginStatus = 1;
    manager.Update(0.016f);
    EXPECT_EQ(layer.storedReasons.size(), 1u);
}

TEST_F(NetSvrManagerTest, ReasonTablePicksTheSessionEnding) {
    const zk_int32 expected[9] = {1, 1, 1, 0, 1, 1, 1, 1, 1};
    for (zk_int32 reason = 0; reason < 9; ++reason)
        EXPECT_EQ(NetSvrManager::SessionEndingOperation(reason), expected[reason]) << reason;
    EXPECT_EQ(NetSvrManager::SessionEndingOperation(-1), 1);
    EXPECT_EQ(NetSvrManager::SessionEndingOperation(9), 1);
}

TEST_F(NetSvrManagerTest, ResetWithoutPermissionForActivitySevenLogsOutOnly) {
    ASSERT_TRUE(manager.Initialize(nullptr));
    manager.ResetOnline();  // a fresh chart does not permit 7
    EXPECT_EQ(manager.GetLoginManager()->logouts, 1);
    EXPECT_EQ(Fake(3)->calls.reset, 0);
    EXPECT_EQ(layer.summonResets, 0);
    EXPECT_TRUE(layer.storedReasons.empty());

    manager.GetStateChart().BeginActivity(6);
    manager.GetStateChart().CompleteActivity(6);
    manager.ResetOnline();
    EXPECT_EQ(Fake(3)->calls.reset, 1);
    EXPECT_EQ(layer.summonResets, 1);
}

TEST_F(NetSvrManagerTest, PowerStonesAreSentOnceWithTheirRecordAndCoolDown) {
    EnterWorldLoggedIn();
    manager.GetLoginManager()->loginCharacterId = 77;
    Marn2ClientLib::RequestStatusForDefault* status = ZKTest::NewRequestStatus();
    Marn2Sv::RequestStatusEntityBase* holder = nullptr;
    Marn2Sv::RequestStatusEntityBase::MarkPending(status, &holder);
    NetSvrClientInterface* client = manager.GetClientInterface();
    client->nextStatus = status;

    manager.AddPowerStone(3);
    manager.Update(0.5f);
    ASSERT_EQ(client->powerStoneRequests.size(), 1u);
    const NetSvrClientInterface::PowerStoneRequest& request = client->powerStoneRequests[0];
    EXPECT_EQ(request.requestId, 1011u);
    EXPECT_EQ(request.characterId, 77u);
    EXPECT_EQ(request.count, 3);
    ASSERT_EQ(request.data.size(), 120u);
    EXPECT_EQ(request.data[0], 101);
    EXPECT_EQ(request.data[16], '0');
    EXPECT_EQ(request.data[16 + 2 * 15], 'F');
    EXPECT_EQ(request.data[50], 'A');
    EXPECT_EQ(manager.GetPowerStoneReport().inFlight, 3);
    EXPECT_FLOAT_EQ(manager.GetPowerStoneReport().coolDown, 2.0f);

    // Nothing goes while the status is incomplete, even after the cool-down.
    manager.AddPowerStone(1);
    for (zk_int32 i = 0; i < 6; ++i) manager.Update(0.5f);
    EXPECT_EQ(client->powerStoneRequests.size(), 1u);
    // A failed registration clears the in-flight count and is not sent again.
    CompleteStatus(status, 1);
    manager.Update(0.5f);
    ASSERT_EQ(client->powerStoneRequests.size(), 2u);
    EXPECT_EQ(client->powerStoneRequests[1].count, 1);
    for (zk_int32 i = 0; i < 10; ++i) manager.Update(0.5f);
    EXPECT_EQ(client->powerStoneRequests.size(), 2u);
    EXPECT_EQ(manager.GetPowerStoneReport().inFlight, 0);
    holder->Release();
    status->Release();
}

TEST_F(NetSvrManagerTest, OperationsMoveTheFeatureState) {
    ASSERT_TRUE(manager.Initialize(nullptr));
    manager.SetMultiplayMode(2);
    manager.SetMultiplayMode(2);
    EXPECT_EQ(manager.GetPlayerManager()->changedStatusItems, (std::vector<zk_int32>{21}));
    manager.RequestPlayerStatusUpload();
    EXPECT_EQ(manager.GetPlayerManager()->uploadRequests, 1);
    layer.mapNumber = 1002;
    manager.NotifyRingBell();
    EXPECT_EQ(manager.GetClientInterface()->ringBells, (std::vector<zk_int32>{1002}));
    manager.GetProperties()->bellReceived = true;
    manager.ClearBellReceived();
    EXPECT_FALSE(manager.IsBellReceived());
}

TEST_F(NetSvrManagerTest, TextPushesArriveInOrderOnlyOnceTheReceiverIsSet) {
    NetSvrClientInterface early(network.GetAllocator());
    early.PushTextMessage({u"lost", 0, 0});
    ASSERT_TRUE(manager.Initialize(nullptr));
    NetSvrClientInterface* client = manager.GetClientInterface();
    client->PushTextMessage({u"first", 1, 0});
    client->PushTextMessage({u"second", 2, 0});
    manager.Update(0.016f);
    EXPECT_EQ(layer.shownMessages, (std::vector<std::u16string>{u"first", u"second"}));
    manager.Update(0.016f);
    EXPECT_EQ(layer.shownMessages.size(), 2u);
}

TEST_F(NetSvrManagerTest, RegulationDiffsQueueWithTheRegulationManagerAndAreAllowedOnlyInTheWorld) {
    NetSvrRegulationDiffList list;
    list.diffs.resize(2);
    list.diffs[0].fileName = "first";
    list.diffs[1].fileName = "second";
    RegulationManager::Destroy();
    manager.OnRegulationDiff(list);  // no regulation manager: dropped, no crash

    ASSERT_TRUE(RegulationManager::InitRegulation());
    RegulationManager* regulation = RegulationManager::Get();
    manager.OnRegulationDiff(list);
    EXPECT_EQ(regulation->GetPendingCount(), 2u);
    RegulationManager::Destroy();

    EXPECT_FALSE(manager.IsReadyForRegulationDiffs());
    ASSERT_TRUE(manager.Initialize(nullptr));
    ASSERT_TRUE(manager.Open());
    EXPECT_FALSE(manager.IsReadyForRegulationDiffs());
    manager.EnterWorld();
    EXPECT_TRUE(manager.IsReadyForRegulationDiffs());
    manager.LeaveWorld();
    EXPECT_FALSE(manager.IsReadyForRegulationDiffs());
}

TEST_F(NetSvrManagerTest, OnlineStateNeedsTheBaseManagerOnlineAndALogin) {
    EXPECT_FALSE(manager.IsOnline());  // no login manager yet
    EnterWorldLoggedIn();
    EXPECT_TRUE(manager.IsOnline());
    layer.online = false;
    EXPECT_FALSE(manager.IsOnline());
    layer.online = true;
    manager.GetLoginManager()->loginStatus = 3;
    EXPECT_FALSE(manager.IsOnline());
    manager.GetLoginManager()->loginStatus = 1;
    manager.SetHost(nullptr);  // no multiplayer layer: offline
    EXPECT_FALSE(manager.IsOnline());
}

TEST_F(NetSvrManagerTest, HeapsAreCarvedFromHeapTwelveAndServeBySize) {
    ASSERT_TRUE(manager.Initialize(nullptr));
    NetSvrMemory* memory = manager.GetMemory();
    EXPECT_STREQ(memory->GetJobHeap()->GetName(), "NetworkJob");
    EXPECT_STREQ(memory->GetLibraryHeap()->GetName(), "NetworkLib");
    EXPECT_EQ(memory->GetJobHeap()->GetParent(), &network.GetHeap());
    EXPECT_EQ(memory->GetJobHeap()->GetTotalSize() <= 0x10000u, true);
    EXPECT_EQ(memory->GetAllocator(1), memory->GetAllocator(3));

    auto& small = memory->GetJobHeap()->GetDynamicHeap().GetHeapImpl();
    void* fits = memory->GetAllocator(0)->Allocate(128);
    void* over = memory->GetAllocator(0)->Allocate(129);
    EXPECT_TRUE(small.IsSmallObjectPage(fits));
    EXPECT_FALSE(small.IsSmallObjectPage(over));
    memory->GetAllocator(0)->Free(fits);
    memory->GetAllocator(0)->Free(over);

    void* front = memory->GetAllocator(1)->Allocate(64);
    void* back = memory->GetAllocator(2)->Allocate(64);
    void* backLater = memory->GetAllocator(2)->Allocate(64);
    EXPECT_LT(front, back);
    EXPECT_LT(backLater, back);  // top-down
    memory->GetAllocator(2)->Free(backLater);
    memory->GetAllocator(2)->Free(back);
    memory->GetAllocator(1)->Free(front);
}

TEST_F(NetSvrManagerTest, OnlineSaveRecordRoundTripsAndLoadsOlderVersions) {
    ASSERT_TRUE(manager.Initialize(nullptr));
    NetSvrOnlineSaveRecord record;
    std::memset(record.bytes, 0xAB, sizeof(record.bytes));
    manager.ClearOnlineSaveRecord(record);
    EXPECT_EQ(record.ReadU32(NetSvrOnlineSaveRecord::kOwnBloodstainPlacement), 0xFFFFFFFFu);
    EXPECT_EQ(record.ReadU32(NetSvrOnlineSaveRecord::kAreaLockTable + 4), 0xBF800000u);
    EXPECT_EQ(record.bytes[17], 0xAB);   // padding is not touched
    EXPECT_EQ(record.bytes[124], 0xAB);  // nor the history stream

    NetSvrFakeSubManager* messages = manager.GetBloodMessageManager();
    messages->hasHistory = false;
    EXPECT_FALSE(manager.SaveOnlineData(record));  // no history
    messages->hasHistory = true;
    messages->history = {1, 2, 3};
    messages->partBytes[messages->partBytes.size() - 400] = 42;  // first rated id
    ASSERT_TRUE(manager.SaveOnlineData(record));
    EXPECT_EQ(record.bytes[NetSvrOnlineSaveRecord::kRatedList], 42);

    // An older save: 1164 bytes read over a cleared record.
    NetSvrOnlineSaveRecord older;
    manager.ClearOnlineSaveRecord(older);
    std::memcpy(older.bytes, record.bytes, NetSvrOnlineSaveRecord::kOlderSize);
    ASSERT_TRUE(manager.LoadOnlineData(older));
    EXPECT_TRUE(messages->RatedMessageIds().empty());
    EXPECT_EQ(messages->history, (std::vector<zk_uint8>{1, 2, 3}));

    // Loading stops at the first failing part: the summon-sign part after the message part.
    messages->loadResult = false;
    manager.GetSummonSignManager()->partBytes[0] = 9;
    EXPECT_FALSE(manager.LoadOnlineData(record));
    EXPECT_EQ(manager.GetSummonSignManager()->partBytes[0], 9);

    // A history length past the stream is refused.
    messages->loadResult = true;
    record.WriteU32(NetSvrOnlineSaveRecord::kHistoryStream, 0xFFFFFFFFu);
    EXPECT_FALSE(manager.LoadOnlineData(record));
}
