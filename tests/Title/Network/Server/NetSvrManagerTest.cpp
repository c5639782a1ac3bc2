/*
 * Drives the game-server manager through its phases, its frames and the events of the multiplayer
 * layer, and reads the effects from a fake layer, a recording client and a recording sub-manager.
 * Each fixture test gets its own heap, layer and manager. Most tests call Initialize, some go on
 * to Open and EnterWorld, then change fields of the layer and call Update, which takes in the new
 * state. EnterWorldLoggedIn covers the whole way to a logged-in manager in the world. What the
 * manager did then shows in the layer's logs, the client's notices and the state chart.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Belko/common/src/Marn2/RequestStatusForDefault.h"
#include "Fixtures/FakeNetLayer.h"
#include "Title/Source/Network/Server/NetSvrBreakInManager.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Network/Server/NetSvrBloodMessageHistory.h"
#include "Title/Source/Network/Server/NetSvrBloodMessageManager.h"
#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrProperties.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Fixtures/RecordingNetClient.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrMemory.h"
#include "Title/Source/Network/Server/NetSvrOnlineSaveRecord.h"
#include "Title/Source/Network/Server/NetSvrPlayerManager.h"
#include "Title/Source/Network/Server/NetSvrPreviewChrManager.h"
#include "Title/Source/Network/Server/NetSvrMirrorKnightAvailability.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrRegulationDiffList.h"
#include "Fixtures/RecordingSvrSubManager.h"
#include "Title/Source/Network/Server/NetSvrDuelManager.h"
#include "Title/Source/Network/Server/NetSvrSummonSignManager.h"
#include "Title/Source/Network/Server/NetSvrVisitorManager.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"

namespace {

// Does nothing on the events; only its address is needed, to fill a place in the layer's listener
// list.
struct QuietSignListener : SignEventListener {
    void OnBlockEnter(const zk_int32&, zk_int32) override {}
    void OnBlockLeave(const zk_int32&, zk_int32) override {}
    void OnSignUsed(zk_uint32) override {}
    void OnSignUseEnded(zk_uint32, zk_int32) override {}
    void OnPreviewStart(zk_uint32) override {}
    void OnPreviewEnd(zk_uint32) override {}
};

// Refuses the Initialize of the sub-manager at one index of the creation table.
// A manager with one recording sub-manager after the eleven features, under the break-in
// feature's id (9), so that what reaches every sub-manager or every one of an id can be followed.
class RecordingManager : public NetSvrManager {
public:
    RecordingManager(ZKKR::ZKAllocator* allocator, INetSvrManagerHost* host = nullptr, bool refuse = false)
        : NetSvrManager(allocator, host), m_refuse(refuse) {}
    ZKTest::RecordingSvrSubManager* Recorder() const {
        // The recorder is added last, so it is at the back of the list. Before Initialize and
        // after a failed one the list is empty and the answer is null. The pointer holds only as
        // long as the sub-managers do.
        return GetSubManagers().empty() ? nullptr : dynamic_cast<ZKTest::RecordingSvrSubManager*>(GetSubManagers().back());
    }

protected:
    void OnSubManagersCreated() override {
        // Called during Initialize, once the features are made. The flag has to be set here,
        // before the recorder's own Initialize is called and answers with it. A null from
        // AddSubManager is passed over.
        if (ZKTest::RecordingSvrSubManager* made = AddSubManager<ZKTest::RecordingSvrSubManager>(9, "recorder"))
            made->initializeResult = !m_refuse;
    }

private:
    bool m_refuse;
};

void CompleteStatus(Marn2Sv::RequestStatusEntityBase* status, zk_uint32 code) {
    zk_uint8 body[16] = {};
    // Only the lowest byte is set, so codes up to 255 can be given: code 1 becomes 00 00 00 01.
    body[3] = zk_uint8(code);  // big-endian result code
    const zk_uint8* data = body;
    zk_uint32 size = sizeof(body);
    status->OnResponse(&data, &size);
}

// The manager is declared after the heap, the layer and the client maker, since it uses them all
// and must be destroyed before them.
struct NetSvrManagerTest : public ::testing::Test {
    ZKTest::NetworkHeapFixture network;
    ZKTest::FakeNetLayer layer;
    ZKTest::RecordingNetClientMaker clients;
    RecordingManager manager{network.GetAllocator(), &layer};

    void SetUp() override {
        ASSERT_TRUE(network.IsLive());
        // Must come before Initialize. The client is made with this maker, and clients.made can be
        // used only from then on.
        manager.SetClientMaker(&clients.maker);
    }
    void EnterWorldLoggedIn() {
        ASSERT_TRUE(manager.Initialize(nullptr));
        ASSERT_TRUE(manager.Open());
        manager.EnterWorld();
        // Sets the status directly, without running a login. The recording client has its own
        // flag, so both have to be set for the two sides to agree.
        ZKTest::SetLoginStatus(manager, 1);
        ASSERT_NE(clients.made, nullptr);
        clients.made->loggedIn = true;
    }
    ZKTest::RecordingSvrSubManager* Recorder() const { return manager.Recorder(); }
};

}  // namespace

TEST_F(NetSvrManagerTest, PhasesAreRefusedOutsideTheirOrderAndTeardownWorksFromAnyPhase) {
    const zk_uint32 heapsBefore = AppMemoryManager::GetHeapCount();
    // Open needs an initialized manager, and a refused call must leave it able to go through the
    // phases in order afterwards.
    EXPECT_FALSE(manager.Open());
    ASSERT_TRUE(manager.Initialize(nullptr));
    EXPECT_FALSE(manager.Initialize(nullptr));
    EXPECT_EQ(manager.CountSubManagers(), 12);  // the eleven features and the test's recorder
    // Eleven of the twelve are real features; only the recorder counts as a fake.
    EXPECT_EQ(manager.CountFakeSubManagers(), 1);
    EXPECT_EQ(manager.GetSubManagers()[5], static_cast<AbstractNetSvrSubManager*>(manager.GetSummonSignManager()));
    EXPECT_EQ(manager.GetSubManagers()[8], manager.GetBreakInManager());
    EXPECT_EQ(manager.GetSubManagers()[9], manager.GetVisitorManager());
    EXPECT_EQ(manager.GetSubManagers()[10], static_cast<AbstractNetSvrSubManager*>(manager.GetDuelManager()));
    EXPECT_NE(manager.GetPreviewChrManager(), nullptr);
    EXPECT_EQ(manager.GetSubManagers()[4], manager.GetPreviewChrManager());
    EXPECT_NE(manager.GetBloodMessageManager(), nullptr);
    EXPECT_NE(manager.GetPlayerManager(), nullptr);
    // Ids need not be unique: 3 stands at index 2 and at index 4, so an id names a group of
    // sub-managers. Index 8 is the break-in feature with id 9, which the recorder shares.
    const zk_int32 ids[11] = {8, 11, 3, 5, 3, 2, 6, 7, 9, 10, 13};
    for (zk_int32 i = 0; i < 11; ++i) EXPECT_EQ(manager.GetSubManagers()[i]->GetId(), ids[i]) << i;
    // The two heaps are the job heap and the library heap that Initialize carves out.
    EXPECT_EQ(AppMemoryManager::GetHeapCount(), heapsBefore + 2);

    ASSERT_TRUE(manager.Open());
    EXPECT_FALSE(manager.Open());
    manager.EnterWorld();
    EXPECT_EQ(manager.GetPhase(), NetSvrManager::kPhaseInWorld);
    EXPECT_FALSE(manager.Open());
    manager.Close();  // refused in the world
    EXPECT_EQ(manager.GetPhase(), NetSvrManager::kPhaseInWorld);
    // Entering the world tells the sub-managers of the login once, and the refused Open and Close
    // do not repeat it.
    EXPECT_EQ(Recorder()->calls.login, 1);

    // Destroyed from the world: its heaps are gone (the object is made again for the fixture).
    manager.~RecordingManager();
    // The count is back where it began although LeaveWorld, Close and Finalize were not called:
    // the destructor does the whole teardown. Since the fixture destroys its member again at the
    // end, a living object has to be put back into the same storage.
    EXPECT_EQ(AppMemoryManager::GetHeapCount(), heapsBefore);
    ::new (static_cast<void*>(&manager)) RecordingManager(network.GetAllocator(), &layer);
}

TEST_F(NetSvrManagerTest, ARefusedSubManagerInitializeDestroysAll) {
    const zk_uint32 heapsBefore = AppMemoryManager::GetHeapCount();
    // A second manager beside the fixture's, without a layer, whose recorder answers false to
    // Initialize.
    RecordingManager refusing(network.GetAllocator(), nullptr, true);
    refusing.SetClientMaker(&clients.maker);
    // One refusing sub-manager fails the whole call and puts the manager back to the created
    // phase, with no sub-managers, job runner or heaps left behind.
    EXPECT_FALSE(refusing.Initialize(nullptr));
    EXPECT_EQ(refusing.GetPhase(), NetSvrManager::kPhaseCreated);
    EXPECT_TRUE(refusing.GetSubManagers().empty());
    EXPECT_EQ(refusing.GetJobRunner(), nullptr);
    EXPECT_EQ(AppMemoryManager::GetHeapCount(), heapsBefore);
}

TEST_F(NetSvrManagerTest, JobResultsReachEveryManagerOfTheOwnerId) {
    ASSERT_TRUE(manager.Initialize(nullptr));
    // The first number is the owner id and the second the job's kind, so the recorder notes the 7.
    manager.DispatchJobResult(9, 7, NetSvrJobResult::Success());
    // A result for an id that nobody has is dropped without an effect.
    manager.DispatchJobResult(16, 1, NetSvrJobResult::Success());
    // The recorder shares id 9 with the break-in feature; no sub-manager has id 16.
    EXPECT_EQ(Recorder()->calls.finishedKinds, (std::vector<zk_int32>{7}));

    // A sub-manager's job goes through the runner to the job heap and back to its owner.
    Recorder()->StartJob(3, 0, nullptr);
    // One update is enough to run the job and bring its result back to the owner.
    manager.Update(0.016f);
    // Entry 0 is the result dispatched directly above. Entry 1 comes from the job, with its kind 3
    // and the failure that it ended with.
    ASSERT_EQ(Recorder()->calls.finishedResults.size(), 2u);
    EXPECT_EQ(Recorder()->calls.finishedKinds[1], 3);
    EXPECT_EQ(Recorder()->calls.finishedResults[1], NetSvrJobResult::Failure());
}

TEST_F(NetSvrManagerTest, LostPlatformConnectionResetsOnceWithReasonTwo) {
    EnterWorldLoggedIn();
    // A healthy connection first, to show that an ordinary frame stores no reason.
    manager.Update(0.016f);
    EXPECT_TRUE(layer.storedReasons.empty());
    layer.platformUp = false;
    manager.Update(0.016f);
    // The platform is still down in this second update, but the online state has already been
    // reset, so nothing is stored or switched again.
    manager.Update(0.016f);
    EXPECT_EQ(layer.storedReasons, (std::vector<zk_int32>{2}));
    EXPECT_EQ(layer.offlineSwitches, 1);
    // The session ending for reason 2 is operation 1, as the reason table further down gives it.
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
        // The manager takes both the frame rate and the clock from the layer, so 40 seconds pass
        // here in three calls.
        layer.frameRate = step.fps;
        layer.clock = step.clock;
        manager.Update(0.016f);
    }
    EXPECT_NE(manager.GetWatchdog().GetState(), LowFrameRateWatch::kFired);
    // A rate of exactly 15 counts as low. Timing starts at 50, so at 79.9 only 29.9 seconds have
    // passed, and 80.0 completes the 30.
    for (const Step& step : {Step{15.0f, 50.0f}, Step{15.0f, 60.0f}, Step{15.0f, 79.9f}}) {
        layer.frameRate = step.fps;
        layer.clock = step.clock;
        manager.Update(0.016f);
    }
    EXPECT_NE(manager.GetWatchdog().GetState(), LowFrameRateWatch::kFired);
    layer.clock = 80.0f;
    // This update only brings the watch to fired, which the check below still sees. The reset with
    // reason 7 follows in the next update, and that also clears the watch.
    manager.Update(0.016f);
    ASSERT_EQ(manager.GetWatchdog().GetState(), LowFrameRateWatch::kFired);
    manager.Update(0.016f);
    EXPECT_EQ(layer.storedReasons, (std::vector<zk_int32>{7}));
    EXPECT_NE(manager.GetWatchdog().GetState(), LowFrameRateWatch::kFired);
    // A later login is not reset at once.
    layer.online = true;
    // A good frame rate, with the layer put back online, gives the conditions under which a fresh
    // login must last.
    layer.frameRate = 60.0f;
    ZKTest::SetLoginStatus(manager, 1);
    manager.Update(0.016f);
    // Still the single 7: had the watch stayed fired, this login would have been reset as well.
    EXPECT_EQ(layer.storedReasons.size(), 1u);
}

TEST_F(NetSvrManagerTest, ReasonTablePicksTheSessionEnding) {
    // Only reason 3 ends with operation 0. Reasons outside the table, such as -1 and 9, are
    // answered with 1 instead of being used as an index.
    const zk_int32 expected[9] = {1, 1, 1, 0, 1, 1, 1, 1, 1};
    for (zk_int32 reason = 0; reason < 9; ++reason)
        EXPECT_EQ(NetSvrManager::SessionEndingOperation(reason), expected[reason]) << reason;
    EXPECT_EQ(NetSvrManager::SessionEndingOperation(-1), 1);
    EXPECT_EQ(NetSvrManager::SessionEndingOperation(9), 1);
}

TEST_F(NetSvrManagerTest, ThePlayerManagerUploadsThroughTheClientInterfacesPlayerInterface) {
    // The game as far as the upload needs it: online play ready, equipment and appearance there.
    struct ReadyGame : public INetSvrPlayerStatusSource {
        bool IsOnlinePlayReady() override { return true; }
        bool SerializeEquipment(zk_uint8*) override { return true; }
        bool FillAppearance(zk_uint8*, zk_uint16&) override { return true; }
    } game;
    manager.SetPlayerStatusSource(&game);
    ASSERT_TRUE(manager.Initialize(nullptr));
    NetSvrPlayerManager* player = manager.GetPlayerManager();
    ASSERT_NE(player, nullptr);
    manager.Update(0.016f);
    EXPECT_EQ(player->GetStatusUploadCount(), 0) << "not logged in: activity 1 may not start";
    // Activity 6, begun and completed, moves the chart to logged in without a login being run, and
    // that permits the upload.
    manager.GetStateChart().BeginActivity(6);
    manager.GetStateChart().CompleteActivity(6);
    manager.Update(0.016f);
    EXPECT_EQ(player->GetStatusUploadCount(), 1);
    // The character data was built and handed over once; the client, never connected, sends
    // nothing, and it is not tried again.
    EXPECT_FALSE(player->IsCharacterDataPending());
    EXPECT_EQ(player->GetCharacterUploadCount(), 0);
    manager.Update(0.016f);
    EXPECT_EQ(player->GetStatusUploadCount(), 1) << "nothing marked since";
    // A mark is what causes an upload. With one changed item the next update sends exactly one
    // more.
    manager.MarkPlayerStatusChanged(16);
    manager.Update(0.016f);
    EXPECT_EQ(player->GetStatusUploadCount(), 2);
}

TEST_F(NetSvrManagerTest, ResetWithoutPermissionForActivitySevenLogsOutOnly) {
    ASSERT_TRUE(manager.Initialize(nullptr));
    ZKTest::SetLoginStatus(manager, 1);
    manager.ResetOnline();  // a fresh chart does not permit 7
    // The login itself ends in either case; the sub-managers and the layer are told only if the
    // chart permits activity 7.
    EXPECT_EQ(manager.GetLoginStatus(), 0);
    EXPECT_EQ(Recorder()->calls.reset, 0);
    EXPECT_EQ(layer.summonResets, 0);
    EXPECT_TRUE(layer.storedReasons.empty());

    // With activity 6 completed the chart permits activity 7, so the same call now also resets the
    // recorder and the layer's summon state.
    manager.GetStateChart().BeginActivity(6);
    manager.GetStateChart().CompleteActivity(6);
    manager.ResetOnline();
    EXPECT_EQ(Recorder()->calls.reset, 1);
    EXPECT_EQ(layer.summonResets, 1);
}

TEST_F(NetSvrManagerTest, PowerStonesAreSentOnceWithTheirRecordAndCoolDown) {
    EnterWorldLoggedIn();
    Marn2ClientLib::RequestStatusForDefault* status = ZKTest::NewRequestStatus();
    Marn2Sv::RequestStatusEntityBase* holder = nullptr;
    // Puts the status into the pending state and stores a reference in holder. That reference is
    // released at the end besides the test's own.
    Marn2Sv::RequestStatusEntityBase::MarkPending(status, &holder);
    ZKTest::RecordingPlayerClient& player = clients.made->player;
    // The recording client gives this status to the requests that follow, so the test decides when
    // they complete.
    player.nextStatus = status;

    manager.AddPowerStone(3);
    manager.Update(0.5f);
    ASSERT_EQ(player.powerStones.size(), 1u);
    const ZKTest::RecordingPlayerClient::PowerStone& request = player.powerStones[0];
    EXPECT_EQ(request.characterId, 0u);  // no character registered by a sync
    EXPECT_EQ(request.count, 3u);
    // The record that goes with the request has a fixed size of 120 bytes and starts with 101.
    ASSERT_EQ(request.data.size(), 120u);
    EXPECT_EQ(request.data[0], 101);
    EXPECT_EQ(request.data[16], '0');
    // Characters take two bytes each, so the one at index 15 of the text that starts at byte 16 is
    // at 16 + 30 = 46.
    EXPECT_EQ(request.data[16 + 2 * 15], 'F');
    EXPECT_EQ(request.data[50], 'A');
    // The three stones count as in flight until their request is answered.
    EXPECT_EQ(manager.GetPowerStoneReport().inFlight, 3);
    EXPECT_FLOAT_EQ(manager.GetPowerStoneReport().coolDown, 2.0f);

    // Nothing goes while the status is incomplete, even after the cool-down.
    manager.AddPowerStone(1);
    // Six updates make 3.0 seconds, longer than the cool-down of 2.0, so only the incomplete
    // status holds the next request back.
    for (zk_int32 i = 0; i < 6; ++i) manager.Update(0.5f);
    EXPECT_EQ(player.powerStones.size(), 1u);
    // A failed registration clears the in-flight count and is not sent again.
    CompleteStatus(status, 1);
    // One update takes in the failure and sends the waiting stone. The count is 1 and not 4, since
    // the three failed stones are not added again.
    manager.Update(0.5f);
    ASSERT_EQ(player.powerStones.size(), 2u);
    EXPECT_EQ(player.powerStones[1].count, 1u);
    // Five more seconds, well past the cool-down, with nothing added: no further request may go
    // out.
    for (zk_int32 i = 0; i < 10; ++i) manager.Update(0.5f);
    EXPECT_EQ(player.powerStones.size(), 2u);
    EXPECT_EQ(manager.GetPowerStoneReport().inFlight, 0);
    holder->Release();
    status->Release();
}

TEST_F(NetSvrManagerTest, OperationsMoveTheFeatureState) {
    ASSERT_TRUE(manager.Initialize(nullptr));
    // Takes away the marks that exist after Initialize, so that only those made below are
    // compared.
    ZKTest::TakePlayerStatusMarks(manager);
    manager.SetMultiplayMode(2);
    // Setting the mode it already has is no change, so the two calls leave a single mark for item
    // 21.
    manager.SetMultiplayMode(2);
    EXPECT_EQ(ZKTest::TakePlayerStatusMarks(manager), (std::vector<zk_int32>{21}));
    manager.GetPlayerManager()->OnLogout();
    // The request only marks the status as dirty. No update runs here, so the sending itself is
    // not part of the check.
    manager.RequestPlayerStatusUpload();
    EXPECT_TRUE(manager.GetPlayerManager()->IsStatusDirty());
    // The notice names the map the layer reports, so this number comes back in the text below.
    layer.mapNumber = 1002;
    manager.NotifyRingBell();
    EXPECT_EQ(clients.made->notify.notices, (std::vector<std::string>{"RingBell 1002 0"}));
    // Another player's bell reaches the properties at the next update, once.
    clients.made->notify.Push(Marn2ClientLib::Marn2Notify::kRingBellPush);
    // A pushed bell waits in the client until the manager's next update takes it over.
    EXPECT_FALSE(manager.IsBellReceived());
    manager.Update(0.016f);
    EXPECT_TRUE(manager.IsBellReceived());
    manager.ClearBellReceived();
    // The push was used up by the first update, so the cleared flag must stay cleared.
    manager.Update(0.016f);
    EXPECT_FALSE(manager.IsBellReceived());
}

TEST_F(NetSvrManagerTest, TextPushesArriveInOrderOnlyOnceTheReceiverIsSet) {
    ASSERT_TRUE(manager.Initialize(nullptr));
    NetSvrClientInterface* client = manager.GetClientInterface();
    const ZKUT::ZKDateTime date;
    // Messages carry a language code and only those in the game's own language are shown, so the
    // test asks for that code.
    const zk_uint32 language = static_cast<zk_uint32>(NetSvrQuery::LanguageCode());
    client->SetReceiver(nullptr);
    // Without a receiver the message is dropped at once. It must not turn up after the receiver is
    // set.
    client->OnTextMessagePush(ZKTX::ZKString("lost"), date, language, 0);
    client->SetReceiver(&manager);
    client->OnTextMessagePush(ZKTX::ZKString("first"), date, language, 1);
    // One above the own language code, so it is left out without disturbing the order of the two
    // around it.
    client->OnTextMessagePush(ZKTX::ZKString("other language"), date, language + 1, 1);
    client->OnTextMessagePush(ZKTX::ZKString("second"), date, language, 2);
    EXPECT_TRUE(layer.shownMessages.empty());  // delivered with the next frame
    manager.Update(0.016f);
    EXPECT_EQ(layer.shownMessages, (std::vector<std::u16string>{u"first", u"second"}));
    // Showing a message takes it out of the queue, so a second update adds nothing.
    manager.Update(0.016f);
    EXPECT_EQ(layer.shownMessages.size(), 2u);
}

TEST_F(NetSvrManagerTest, RegulationDiffsQueueWithTheRegulationManagerAndAreAllowedOnlyInTheWorld) {
    NetSvrRegulationDiffList list;
    list.diffs.resize(2);
    list.diffs[0].fileName = "first";
    list.diffs[1].fileName = "second";
    // The regulation manager is global, so one that another test may have made is removed first.
    RegulationManager::Destroy();
    manager.OnRegulationDiff(list);  // no regulation manager: dropped, no crash

    ASSERT_TRUE(RegulationManager::InitRegulation());
    RegulationManager* regulation = RegulationManager::Get();
    manager.OnRegulationDiff(list);
    // Each diff of the list is queued as an entry of its own, so two diffs give two pending
    // entries.
    EXPECT_EQ(regulation->GetPendingCount(), 2u);
    RegulationManager::Destroy();

    EXPECT_FALSE(manager.IsReadyForRegulationDiffs());
    ASSERT_TRUE(manager.Initialize(nullptr));
    ASSERT_TRUE(manager.Open());
    // An open manager is not enough; only the in-world phase lets diffs through, and leaving the
    // world ends that again.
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
    // Only login status 1 counts as logged in. With 3 the answer is no although the layer is
    // online.
    ZKTest::SetLoginStatus(manager, 3);
    EXPECT_FALSE(manager.IsOnline());
    ZKTest::SetLoginStatus(manager, 1);
    manager.SetHost(nullptr);  // no multiplayer layer: offline
    EXPECT_FALSE(manager.IsOnline());
}

TEST_F(NetSvrManagerTest, HeapsAreCarvedFromHeapTwelveAndServeBySize) {
    ASSERT_TRUE(manager.Initialize(nullptr));
    NetSvrMemory* memory = manager.GetMemory();
    EXPECT_STREQ(memory->GetJobHeap()->GetName(), "NetworkJob");
    EXPECT_STREQ(memory->GetLibraryHeap()->GetName(), "NetworkLib");
    // The job heap is taken from the fixture's heap, so it cannot outlive it.
    EXPECT_EQ(memory->GetJobHeap()->GetParent(), &network.GetHeap());
    // At most 0x10000, which is 64 KiB.
    EXPECT_EQ(memory->GetJobHeap()->GetTotalSize() <= 0x10000u, true);
    // Two indices lead to the same allocator, so what is allocated through 1 can be freed through
    // 3.
    EXPECT_EQ(memory->GetAllocator(1), memory->GetAllocator(3));

    // Blocks of up to 128 bytes come from small-object pages, and 129 is the first size that does
    // not.
    auto& small = memory->GetJobHeap()->GetDynamicHeap().GetHeapImpl();
    void* fits = memory->GetAllocator(0)->Allocate(128);
    void* over = memory->GetAllocator(0)->Allocate(129);
    EXPECT_TRUE(small.IsSmallObjectPage(fits));
    EXPECT_FALSE(small.IsSmallObjectPage(over));
    memory->GetAllocator(0)->Free(fits);
    memory->GetAllocator(0)->Free(over);

    void* front = memory->GetAllocator(1)->Allocate(64);
    // Allocator 2 serves the same heap from its other end, so its blocks lie above those of
    // allocator 1 and each later one lies lower.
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
    // A known pattern shows which bytes ClearOnlineSaveRecord leaves alone.
    std::memset(record.bytes, 0xAB, sizeof(record.bytes));
    manager.ClearOnlineSaveRecord(record);
    EXPECT_EQ(record.ReadU32(NetSvrOnlineSaveRecord::kOwnBloodstainPlacement), 0xFFFFFFFFu);
    EXPECT_EQ(record.ReadU32(NetSvrOnlineSaveRecord::kAreaLockTable + 4), 0xBF800000u);
    EXPECT_EQ(record.bytes[17], 0xAB);   // padding is not touched
    EXPECT_EQ(record.bytes[124], 0xAB);  // nor the history stream

    // The history goes into bytes 124-661 in its saved form (list version 5, no records yet), the
    // manager's rated list to 1164.
    NetSvrBloodMessageHistory* history = manager.GetBloodMessageHistory();
    ASSERT_NE(history, nullptr);
    BloodMessageInfo own;
    own.valid = 1;
    own.messageId = 77;
    own.placement.mapId = 0x0A010000;
    // The first of the own messages. It is found again by its id 77 through all the saves and
    // loads below.
    history->AddOwn(own);
    ASSERT_TRUE(manager.SaveOnlineData(record));
    // The id reaches the manager only through the load that follows, because the record is the one
    // place where it is written.
    record.WriteU32(NetSvrOnlineSaveRecord::kRatedList, 42);  // a rated id as a save holds it
    ASSERT_TRUE(manager.LoadOnlineData(record));
    // Wipes the id out of the record, so the 42 read after the next save must come from the
    // manager's memory.
    std::memset(record.bytes + NetSvrOnlineSaveRecord::kRatedList, 0xAB, 8);
    ASSERT_TRUE(manager.SaveOnlineData(record));
    EXPECT_EQ(record.ReadU32(NetSvrOnlineSaveRecord::kHistoryStream), NetSvrBloodMessageHistory::kListVersion);
    EXPECT_EQ(record.ReadU32(NetSvrOnlineSaveRecord::kHistoryStream + 4), 1u);
    // The stream starts with the list version and the count, four bytes each. In the message that
    // follows, four bytes of version and one of validity come before the id, so it is at offset 8
    // + 5 = 13.
    EXPECT_EQ(record.ReadU32(NetSvrOnlineSaveRecord::kHistoryStream + 8 + 5), 77u);  // after version and valid
    EXPECT_EQ(record.ReadU32(NetSvrOnlineSaveRecord::kRatedList), 42u);

    // The summon-sign manager's kept place for the own sign and its floor value.
    NetSvrSignPlacement place;
    place.mapId = 0x0A020000;
    place.x = 1.5f;
    place.yaw = -0.25f;
    place.cellId = 0x00030004;
    manager.GetSummonSignManager()->SetOwnSignPlace(place);  // no game: floor -1
    ASSERT_TRUE(manager.SaveOnlineData(record));
    EXPECT_EQ(record.ReadU32(NetSvrOnlineSaveRecord::kOwnSignFloor), 0xFFFFFFFFu);
    EXPECT_EQ(record.ReadU32(NetSvrOnlineSaveRecord::kOwnSignPlacement), 0x0A020000u);
    // The placement is stored as a block, with the map id at its start and the cell id 20 bytes
    // in.
    EXPECT_EQ(record.ReadU32(NetSvrOnlineSaveRecord::kOwnSignPlacement + 20), 0x00030004u);
    // Replaces the kept place with a default one, so the values compared after the load can come
    // only from the record.
    manager.GetSummonSignManager()->SetOwnSignPlace(NetSvrSignPlacement());
    ASSERT_TRUE(manager.LoadOnlineData(record));
    const NetSvrSignPlacement loaded = manager.GetSummonSignManager()->GetLastPlacePlacement();
    EXPECT_EQ(loaded.mapId, place.mapId);
    // Both values are exact as floats and are stored without conversion, so they can be compared
    // for equality.
    EXPECT_EQ(loaded.x, place.x);
    EXPECT_EQ(loaded.yaw, place.yaw);
    EXPECT_EQ(loaded.cellId, place.cellId);
    EXPECT_EQ(manager.GetSummonSignManager()->GetLastPlaceFloor(), 0xFFFFFFFFu);

    // The properties write and read their own places of the record.
    NetSvrProperties* properties = manager.GetProperties();
    properties->AddToCounter4(12);
    properties->CountOfflineDeath();
    ASSERT_TRUE(manager.SaveOnlineData(record));
    EXPECT_EQ(record.ReadU32(NetSvrOnlineSaveRecord::kCounter4), 12u);
    EXPECT_EQ(record.bytes[NetSvrOnlineSaveRecord::kOfflineDeathCount], 1);
    // Properties and history are both emptied before the load; otherwise the checks would pass on
    // values that never left memory.
    properties->Close();
    history->Clear();
    ASSERT_TRUE(manager.LoadOnlineData(record));
    EXPECT_EQ(properties->GetCounter4(), 12);
    EXPECT_EQ(properties->GetOfflineDeathCount(), 1);
    ASSERT_EQ(history->GetOwnCount(), 1u);
    EXPECT_EQ(history->GetOwn(0).messageId, 77u);
    EXPECT_EQ(manager.GetBloodMessageManager()->GetRatedIds(), std::vector<zk_uint32>{42});

    // An older save: 1164 bytes read over a cleared record keep the history, not the rated list.
    NetSvrOnlineSaveRecord older;
    manager.ClearOnlineSaveRecord(older);
    // kOlderSize is 1164, the offset at which the rated list begins. The copy therefore brings
    // everything before the list, and the list stays as the clearing left it.
    std::memcpy(older.bytes, record.bytes, NetSvrOnlineSaveRecord::kOlderSize);
    ASSERT_TRUE(manager.LoadOnlineData(older));
    // Loading replaces the rated list instead of adding to it, so the 42 loaded before is gone.
    EXPECT_TRUE(manager.GetBloodMessageManager()->GetRatedIds().empty());
    EXPECT_EQ(history->GetOwnCount(), 1u);

    // A history of another list version fails the load and leaves the history as it was.
    record.WriteU32(NetSvrOnlineSaveRecord::kHistoryStream, 4);
    // The stream now claims version 4 while the manager writes version 5. The version is refused
    // before the present history is given up, so the own message is still there.
    EXPECT_FALSE(manager.LoadOnlineData(record));
    EXPECT_EQ(history->GetOwnCount(), 1u);

    // Eleven own messages (the parameters allowed more) do not fit the area: nothing is saved.
    history->SetCapacities(12, 10);
    // Ten more messages, ids 100 to 109, join id 77 and make eleven.
    for (zk_uint32 id = 100; id < 110; ++id) {
        own.messageId = id;
        history->AddOwn(own);
    }
    ASSERT_EQ(history->GetOwnCount(), 11u);
    // The counter is now 13 in memory. If the record still holds 12 after the failed save, the
    // properties were not written before the history was found not to fit.
    properties->AddToCounter4(1);
    EXPECT_FALSE(manager.SaveOnlineData(record));
    EXPECT_EQ(record.ReadU32(NetSvrOnlineSaveRecord::kCounter4), 12u) << "no part written";
}

TEST_F(NetSvrManagerTest, SignListenerIsRegisteredWhileOpenAndEventsReachTheirFeatures) {
    ASSERT_TRUE(manager.Initialize(nullptr));
    ASSERT_TRUE(manager.Open());
    // Open registers the manager with the layer as its only listener.
    ASSERT_EQ(layer.signListeners.size(), 1u);
    EXPECT_EQ(layer.signListeners[0], static_cast<SignEventListener*>(&manager));
    EXPECT_FALSE(layer.AddSignListener(&manager));  // held already

    SignEventListener& listener = *layer.signListeners[0];
    const zk_int32 map = 10020000;
    // The whole round of events is sent without a game behind it, so each feature has to cope with
    // a sign it cannot look up.
    listener.OnBlockEnter(map, 4);
    listener.OnSignUsed(7);
    listener.OnSignUseEnded(7, 3);
    listener.OnPreviewStart(9);
    listener.OnPreviewEnd(9);
    listener.OnBlockLeave(map, 4);
    // The blood-message manager reads nothing from a sign the game cannot show it (no game here).
    EXPECT_EQ(manager.GetBloodMessageHistory()->GetReadCount(), 0u);
    // Nor does the summon-sign manager preview a sign the game does not show.
    EXPECT_EQ(manager.GetSummonSignManager()->GetPreviewCache().GetCurrentSign(), 0u);

    manager.EnterWorld();
    // Close is refused in the world, so the manager has to leave it first. Only Close takes the
    // listener out of the list.
    manager.LeaveWorld();
    manager.Close();
    EXPECT_TRUE(layer.signListeners.empty());

    // A sign manager that holds three listeners refuses it, and the manager opens all the same.
    QuietSignListener others[3];
    layer.signListeners = {&others[0], &others[1], &others[2]};
    EXPECT_TRUE(manager.Open());
    // The list still holds just the three others. A refused registration does not make Open fail.
    EXPECT_EQ(layer.signListeners.size(), 3u);
}

TEST_F(NetSvrManagerTest, SessionOutcomesNotifyTheServerAndReachTheChannelsFeatures) {
    ASSERT_TRUE(manager.Initialize(nullptr));
    // The list belongs to the recording client and fills up over the whole test, so its expected
    // content below covers all the reports made until then.
    std::vector<std::string>& notices = clients.made->notify.notices;
    // The summon-sign manager's side of these is followed in its own tests and end to end.
    struct Case {
        zk_uint8 channel;
        const char* summon;
        const char* breakIn;
        const char* visitor;
        const char* duel;
    };
    // Joining: channel 0 tells every feature, 1-4 one, 5 none.
    const Case joins[] = {{0, "JoinEvent 2", "MultiplayEvent 2", "VisitStep 2", "DuelPhase 2"},
                          {1, "JoinEvent 2", nullptr, nullptr, nullptr},
                          {2, nullptr, "MultiplayEvent 2", nullptr, nullptr},
                          {3, nullptr, nullptr, "VisitStep 2", nullptr},
                          {4, nullptr, nullptr, nullptr, "DuelPhase 2"},
                          {5, nullptr, nullptr, nullptr, nullptr}};
    // The duel feature's phase 2 completes activity 13, which each case begins first.
    NetSvrStateChartManager& chart = manager.GetStateChart();
    auto expectOnly = [&](const Case& c) {
        // The duel feature shows its part through the chart: if the outcome reached it, activity
        // 13 has been completed and is no longer running.
        EXPECT_EQ(!chart.IsActivityRunning(13), c.duel != nullptr) << "channel " << int(c.channel) << " duel";
        // An activity left running is cancelled, so that the next case can begin it anew.
        if (chart.IsActivityRunning(13)) chart.CancelActivity(13);
    };
    for (const Case& c : joins) {
        NetSvrSessionRecord record;
        record.channel = c.channel;
        chart.BeginActivity(13);
        // The first number of the outcome is its kind. Kind 2 is the step that completes activity
        // 13.
        manager.ReportJoinOutcome(record, NetSvrJoinOutcome{2, 5, 6});
        expectOnly(c);
    }
    EXPECT_TRUE(notices.empty());  // kind 2 tells the server nothing

    // No accept outcome concerns the duel feature, so activity 13 must still be running in each of
    // these cases, even on channel 0.
    const Case accepts[] = {{0, "SummonEvent 1", "SessionMemberEvent 1", "VisitorSessionEvent 1", nullptr},
                            {2, nullptr, "SessionMemberEvent 1", nullptr, nullptr},
                            {4, nullptr, nullptr, nullptr, nullptr}};
    for (const Case& c : accepts) {
        NetSvrSessionRecord record;
        record.channel = c.channel;
        chart.BeginActivity(13);
        manager.ReportAcceptOutcome(record, nullptr, NetSvrAcceptOutcome{1, 9});
        expectOnly(c);
    }

    // The summon-sign manager hears its channel's joins with the record's character type as the
    // sign kind: a summons taken (activity 13) ends in the summoner's world (2), leaving for home
    // (3) begins the away activity and being back (4) completes it; another channel's join does not.
    chart.BeginActivity(6);
    chart.CompleteActivity(6);  // logged in, alone
    // Stands in for a summons that was taken; the join of kind 2 below needs this activity to be
    // running.
    chart.BeginActivity(NetSvrSummonSignManager::kBeingSummonedActivity);
    NetSvrSessionRecord signRecord;
    signRecord.channel = NetSvrSessionRecord::kChannelSummonSign;
    signRecord.characterType = 1;
    // The join ends the being-summoned activity and moves the chart to visiting.
    manager.ReportJoinOutcome(signRecord, NetSvrJoinOutcome{2, 0, 0});
    EXPECT_EQ(chart.GetChart().state, NetSvrStateChartManager::kVisiting);
    manager.ReportJoinOutcome(signRecord, NetSvrJoinOutcome{3, 0, 0});
    EXPECT_TRUE(chart.IsActivityRunning(NetSvrSummonSignManager::kAwayActivity));
    // Same record and same kind, but on the break-in channel: the summon-sign manager must not
    // take this as its own way home.
    signRecord.channel = NetSvrSessionRecord::kChannelBreakIn;
    manager.ReportJoinOutcome(signRecord, NetSvrJoinOutcome{4, 0, 0});
    EXPECT_TRUE(chart.IsActivityRunning(NetSvrSummonSignManager::kAwayActivity)) << "another channel's join";
    signRecord.channel = NetSvrSessionRecord::kChannelSummonSign;
    manager.ReportJoinOutcome(signRecord, NetSvrJoinOutcome{4, 0, 0});
    // Only the matching channel ends the away activity, and the chart returns from visiting to
    // alone.
    EXPECT_FALSE(chart.IsActivityRunning(NetSvrSummonSignManager::kAwayActivity));
    EXPECT_EQ(chart.GetChart().state, NetSvrStateChartManager::kAlone);

    // The server notices carry the phantom type of the character type and the break-in flag.
    NetSvrSessionRecord record;
    record.characterType = 5;  // phantom type 11
    record.value1 = 100;
    record.value2 = 200;
    record.value3 = 1;
    record.channel = NetSvrSessionRecord::kChannelBreakIn;
    // Kind 5 tells the server of a joined session and kind 6 of one that was left. The notice
    // reads 31, phantom type 11, 1 for the break-in channel, then 32.
    manager.ReportJoinOutcome(record, NetSvrJoinOutcome{5, 31, 32});
    manager.ReportJoinOutcome(record, NetSvrJoinOutcome{6, 31, 0});
    record.channel = NetSvrSessionRecord::kChannelSummonSign;
    record.characterType = 19;  // no phantom type
    // On the accepting side kinds 5 and 6 report a guest that comes or goes. Type 19 has phantom
    // type -1, which the notice carries as the unsigned 4294967295, and the break-in flag is 0 on
    // the summon-sign channel.
    manager.ReportAcceptOutcome(record, nullptr, NetSvrAcceptOutcome{5, 44});
    manager.ReportAcceptOutcome(record, nullptr, NetSvrAcceptOutcome{6, 0});
    // Sends no notice, which is why the list below has only four entries.
    manager.ReportAcceptOutcome(record, nullptr, NetSvrAcceptOutcome{4, 0});
    // The own map and cell of a game without a world are 0, and so is the position.
    EXPECT_EQ(notices, (std::vector<std::string>{"JoinSession 31 11 1 32", "LeaveSession 31 11 1 0",
                                                 "JoinGuestPlayer 100 4294967295 0 200 1 44 0 0",
                                                 "LeaveGuestPlayer 100 4294967295 0 0"}));
    EXPECT_EQ(clients.made->notify.position.x, 0.0f);
    // Kind 4 is counted by the properties: type 19 is category 3, which no counter keeps.
    for (zk_int32 category = 0; category < 3; ++category) EXPECT_EQ(manager.GetProperties()->GetCategoryCount(category), 0);
    record.characterType = 5;
    // Type 5 belongs to category 0, so the same report that had no effect for type 19 now raises
    // one counter.
    manager.ReportAcceptOutcome(record, nullptr, NetSvrAcceptOutcome{4, 0});
    EXPECT_EQ(manager.GetProperties()->GetCategoryCount(0), 1);
}

TEST(NetSvrQuery, PhantomTypesOfCharacterTypes) {
    // Type 17 still has a phantom type, while 18 and above and a negative type are answered with
    // -1.
    const zk_int32 cases[][2] = {{0, 0}, {1, 2}, {5, 11}, {17, 8}, {18, -1}, {19, -1}, {20, -1}, {-1, -1}};
    for (const auto& c : cases) EXPECT_EQ(NetSvrQuery::PhantomType(c[0]), c[1]) << c[0];
}

TEST_F(NetSvrManagerTest, MultiplayIdleStartAndLeaveFollowTheSummonManager) {
    ASSERT_TRUE(manager.Initialize(nullptr));
    // The first four fields are what the layer reports and the last is the expected answer.
    struct IdleCase {
        bool phantom;
        zk_int32 session;
        bool busy;
        bool modeFlag;
        bool idle;
    };
    // A phantom, or session state 3, is idle even while the summon manager is busy. Otherwise a
    // set mode flag gives idle only while it is not busy, and without the flag the answer is no.
    const IdleCase idle[] = {{true, 0, true, false, true},  {false, 3, true, false, true},
                             {false, 0, true, true, false}, {false, 2, false, true, true},
                             {false, 0, false, false, false}};
    for (const IdleCase& c : idle) {
        layer.nonPlayerPhantom = c.phantom;
        layer.sessionState = c.session;
        layer.summonBusy = c.busy;
        layer.modeFlag = c.modeFlag;
        EXPECT_EQ(manager.IsMultiplayIdle(), c.idle) << c.phantom << c.session << c.busy << c.modeFlag;
    }

    // Assigning a new layer sets all its fields back but keeps its address, so the manager's
    // pointer to it stays valid.
    layer = ZKTest::FakeNetLayer{};
    // With a quiet layer the state chart alone decides; the two cases below each add one thing in
    // the layer that forbids a start.
    EXPECT_EQ(manager.CanStartMultiplay(), manager.GetStateChart().CanStartActivity(NetSvrManager::kMultiplayActivity));
    layer.controlState = 1;
    EXPECT_FALSE(manager.CanStartMultiplay());
    layer.controlState = 0;
    layer.sessionState = 2;
    EXPECT_FALSE(manager.CanStartMultiplay());

    // The last two fields count what LeaveMultiplay does: it leaves the session, asks the player
    // first, or does nothing. No case does both.
    struct LeaveCase {
        bool owner;
        zk_int32 session;
        zk_int32 control;
        bool phantom;
        bool busy;
        zk_int32 leaves;
        zk_int32 prompts;
    };
    const LeaveCase leave[] = {
        {false, 3, 0, false, false, 1, 0},  // an idle guest in a session leaves it
        {false, 0, 3, false, true, 0, 1},   // a busy guest is asked
        {true, 3, 0, false, false, 0, 1},   // the world's owner is asked
        {true, 0, 0, true, false, 0, 1},    // a summoned phantom: asked
        {true, 0, 0, false, false, 0, 0},   // nothing going on
        {false, 0, 0, false, false, 0, 0},
    };
    for (const LeaveCase& c : leave) {
        // A fresh layer for each case also sets the two counters back to zero.
        layer = ZKTest::FakeNetLayer{};
        layer.worldOwner = c.owner;
        layer.sessionState = c.session;
        layer.controlState = c.control;
        layer.nonPlayerPhantom = c.phantom;
        layer.summonBusy = c.busy;
        manager.LeaveMultiplay();
        EXPECT_EQ(layer.sessionLeaves, c.leaves) << c.owner << c.session << c.control << c.phantom;
        EXPECT_EQ(layer.returnPrompts, c.prompts) << c.owner << c.session << c.control << c.phantom;
    }
    manager.SetHost(nullptr);
    manager.LeaveMultiplay();  // no multiplayer layer: nothing
    // Without a layer there is nobody to ask, and the answer is no instead of a failure.
    EXPECT_FALSE(manager.IsMultiplayIdle());
}

TEST_F(NetSvrManagerTest, ForwardedOperationsReachTheirFeatureAndAnswerEmptyWithoutIt) {
    // Before Initialize no feature exists: every answer is the empty one.
    zk_uint64 ids[2] = {5, 5};
    // Both values start as 5, so the zeros below must have been written by the call and are not
    // left over.
    manager.GetLoginIds(ids);
    EXPECT_EQ(ids[0], 0u);
    EXPECT_EQ(ids[1], 0u);
    EXPECT_FALSE(manager.CanPlaceSummonSign(1));
    EXPECT_FALSE(manager.CanStartBreakIn(1));
    EXPECT_FALSE(manager.IsVisitKindFree(5));
    bool available = true;
    manager.HasAvailableVisitKind(&available);
    EXPECT_FALSE(available);
    // A null output pointer is accepted and simply gets no answer.
    manager.HasAvailableVisitKind(nullptr);
    zk_int32 currency[2] = {7, 7};
    // The pair is overwritten with zeros even though no feature exists to record the death.
    manager.RecordDeath(currency);
    EXPECT_EQ(currency[0], 0);
    EXPECT_EQ(currency[1], 0);
    manager.DiscardOwnBloodstain();

    ASSERT_TRUE(manager.Initialize(nullptr));
    // Empties the list of marks, so that the check at the end sees only what the operations below
    // have marked.
    ZKTest::TakePlayerStatusMarks(manager);
    // Before any login: no ids and a zero user name.
    manager.GetLoginIds(ids);
    EXPECT_EQ(ids[0], 0u);
    EXPECT_EQ(ids[1], 0u);
    zk_uint8 name[NetSvrManager::kUserNameBytes];
    // Filled with 0xFF so that a name which is left unwritten could not pass for one of zeros.
    std::memset(name, 0xFF, sizeof(name));
    manager.GetLoginUserName(name);
    for (zk_uint8 byte : name) EXPECT_EQ(byte, 0);

    ASSERT_NE(manager.GetBreakInManager(), nullptr);
    layer.bloodstainHost.carried = 300;
    manager.PlaceSummonSign(2);
    EXPECT_FALSE(manager.CanPlaceSummonSign(2));  // a game that allows nothing
    // Asking for a sign that the game does not allow is refused quietly, and nothing is kept as
    // placed.
    EXPECT_FALSE(manager.GetSummonSignManager()->GetOwnSign().placed);
    manager.WithdrawSummonSign();
    manager.UseSign(0x11);
    // Queueing does not test whether the break-in could start, so the entry is taken although the
    // answer to the next call is no.
    manager.QueueBreakIn(4);
    EXPECT_FALSE(manager.CanStartBreakIn(4));
    manager.SetVisitKindEnabled(11, true);
    EXPECT_FALSE(manager.IsVisitKindFree(11));  // no multiplayer layer
    // Enabled and free are separate: kind 11 is enabled, yet not free. Kind 12 was never enabled.
    EXPECT_TRUE(manager.IsVisitKindEnabled(11));
    EXPECT_FALSE(manager.IsVisitKindEnabled(12));
    manager.HasAvailableVisitKind(&available);
    EXPECT_FALSE(available);  // no online bootstrap
    manager.RecordDeath(currency);
    EXPECT_EQ(currency[0], 0);
    // The second value is the 300 the player carried, and the new own bloodstain holds the same
    // amount.
    EXPECT_EQ(currency[1], 300);
    EXPECT_EQ(manager.GetBloodstainManager()->GetOwnCurrency(), 300u);
    manager.RetrieveOwnBloodstain(0x22);  // no such sign: the bloodstain stays
    // The failed retrieval left the bloodstain in place, so this call has one to discard and marks
    // the player status for it.
    manager.DiscardOwnBloodstain();

    EXPECT_EQ(manager.GetBreakInManager()->GetQueueCount(), 1);  // queued, though type 4 can never start
    EXPECT_TRUE(layer.bloodstainHost.log.empty());
    EXPECT_FALSE(manager.GetBloodstainManager()->HasOwnBloodstain());
    // The status mark comes before the discard, and only once a player feature exists.
    EXPECT_EQ(ZKTest::TakePlayerStatusMarks(manager), (std::vector<zk_int32>{NetSvrManager::kOwnBloodstainStatusItem}));
}

TEST_F(NetSvrManagerTest, TheMirrorKnightAvailabilityGoesToTheServerOnlyWhenItChanges) {
    // Opens the layer's gate. While it is closed nothing is published, as the test after this one
    // shows.
    layer.mirrorKnightGate = true;
    ASSERT_TRUE(manager.Initialize(nullptr));
    ASSERT_TRUE(manager.Open());
    manager.EnterWorld();
    NetSvrMirrorKnightAvailability* knight = manager.GetMirrorKnightAvailability();
    ASSERT_NE(knight, nullptr);
    auto published = [&] {
        std::vector<std::string> out;
        // Keeps only the notices that begin with MirrorKnight, since other features write to the
        // same list. Searching with rfind from position 0 tests just the start of the text.
        for (const std::string& notice : clients.made->notify.notices)
            if (notice.rfind("MirrorKnight", 0) == 0) out.push_back(notice);
        return out;
    };
    EXPECT_TRUE(knight->Enable());
    // Three updates but one notice: the value is sent when it differs from the last one sent, not
    // with each frame.
    for (int i = 0; i < 3; ++i) manager.Update(0.1f);
    EXPECT_EQ(published(), (std::vector<std::string>{"MirrorKnight 1"}));
    EXPECT_TRUE(knight->Disable());
    for (int i = 0; i < 3; ++i) manager.Update(0.1f);
    EXPECT_EQ(published(), (std::vector<std::string>{"MirrorKnight 1", "MirrorKnight 0"}));
    // The object exists only in the world, so the knight pointer must not be used after this call.
    manager.LeaveWorld();
}

TEST_F(NetSvrManagerTest, MirrorKnightAvailabilityExistsOnlyInTheWorld) {
    ASSERT_TRUE(manager.Initialize(nullptr));
    ASSERT_TRUE(manager.Open());
    EXPECT_EQ(manager.GetMirrorKnightAvailability(), nullptr);
    manager.EnterWorld();
    ASSERT_NE(manager.GetMirrorKnightAvailability(), nullptr);
    manager.Update(0.1f);  // the gate of the plain layer is closed: nothing published
    EXPECT_TRUE(clients.made->notify.notices.empty());
    // With the gate closed and no change asked for, nothing is waiting to be sent.
    EXPECT_TRUE(manager.GetMirrorKnightAvailability()->IsSettled());
    manager.LeaveWorld();
    EXPECT_EQ(manager.GetMirrorKnightAvailability(), nullptr);
}

TEST_F(NetSvrManagerTest, VisitJoinStepsReachTheVisitorManagerForTheRecordsVisitorKind) {
    ASSERT_TRUE(manager.Initialize(nullptr));
    NetSvrStateChartManager& chart = manager.GetStateChart();
    chart.BeginActivity(6);
    // Activity 6 completed means logged in and alone, the state from which a visit can be taken
    // up.
    chart.CompleteActivity(6);
    chart.BeginActivity(NetSvrVisitorManager::kBeingVisitedActivity);  // a visit request accepted
    NetSvrSessionRecord record;
    record.channel = NetSvrSessionRecord::kChannelVisitor;
    // Type 11 is a visitor kind, so the visitor manager accepts the join steps of this record.
    record.characterType = 11;
    manager.ReportJoinOutcome(record, NetSvrJoinOutcome{2, 0, 0});  // joined: visiting
    EXPECT_EQ(chart.GetChart().state, NetSvrStateChartManager::kVisiting);
    manager.ReportJoinOutcome(record, NetSvrJoinOutcome{3, 0, 0});
    EXPECT_TRUE(chart.IsActivityRunning(NetSvrVisitorManager::kAwayActivity));
    record.characterType = 7;  // not a visitor kind: ignored
    // The channel and the step are right and only the character type differs, so it alone keeps
    // the away activity running.
    manager.ReportJoinOutcome(record, NetSvrJoinOutcome{4, 0, 0});
    EXPECT_TRUE(chart.IsActivityRunning(NetSvrVisitorManager::kAwayActivity));
    record.characterType = 11;
    manager.ReportJoinOutcome(record, NetSvrJoinOutcome{4, 0, 0});  // back home
    EXPECT_FALSE(chart.IsActivityRunning(NetSvrVisitorManager::kAwayActivity));
    EXPECT_EQ(chart.GetChart().state, NetSvrStateChartManager::kAlone);
}
