// The frame-rate watch, the penalty list and its saved places, and the duel and online-state
// questions over the recording online services.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Title/Network/Session/support/NetSummonManagerTestSupport.h"
#include "Title/Source/Game/Online/OnlineHandles.h"
#include "ClassLibrary/Network/ZKNetworkService.h"
#include "Fixtures/LocalPlayerFixture.h"
#include "Fixtures/MessageTexts.h"
#include "Fixtures/PenaltyRecordWriter.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Item2/HeldItemsTestSupport.h"
#include "Title/Source/Game/Event/Script/EventConditions.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageComposer.h"
#include "Title/Source/Game/World/Data/GameRegulation.h"
#include "Title/StandIns/OnlineServicesStandInControl.h"
#include "Fixtures/AllowingDuelGame.h"
#include "Title/Source/Game/Online/NetSvrGameDuel.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Network/Server/NetIngameDuelJob.h"
#include "Fixtures/FakeNetLayer.h"
#include "Title/Source/Network/Server/NetSvrProperties.h"

namespace OnlineHandlesTest {

class Online : public ::testing::Test {
protected:
    void SetUp() override {
        InstallRecordingOnlineServices(&services);
        services.PublishRegistry();
    }
    void TearDown() override {
        services.WithdrawRegistry();
        InstallRecordingOnlineServices(nullptr);
    }
    RecordingOnlineServices services;
};

// The online handles in a game in play, whose game data holds the player's item inventory.
class OnlineInGame : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        InstallRecordingOnlineServices(&services);
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
    }
    void TearDown() override {
        InstallRecordingOnlineServices(nullptr);
        GameTest::TearDown();
    }
    RecordingOnlineServices services;
    GameManagerImp* game = nullptr;
};

TEST_F(Online, PenaltiesKeepOneEntryPerPlayerAndCountDownTheLocalOne) {
    ZKTest::InstalledNetSvrManager server;
    services.PublishRegistry();
    ZKTest::TakePlayerStatusMarks(server);
    MultiplayPenaltyList list;
    list.SetServices(&services);
    services.SetPenaltyTime(100.0f);
    ASSERT_TRUE(list.Add(7));
    EXPECT_EQ(ZKTest::TakePlayerStatusMarks(server), (std::vector<zk_int32>{14}));
    services.SetPenaltyTime(300.0f);
    ASSERT_TRUE(list.Add(7));
    EXPECT_EQ(ZKTest::TakePlayerStatusMarks(server), (std::vector<zk_int32>{14}));
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetEntry(0).remaining, 300.0f);

    EXPECT_FALSE(list.Add(0));
    services.multiplayIdle = false;
    EXPECT_FALSE(list.Add(8));
    services.multiplayIdle = true;
    services.loggedIn = false;
    EXPECT_FALSE(list.Add(8));
    services.loggedIn = true;

    services.localIdentity = 7;
    EXPECT_TRUE(list.IsActive());
    ZKTest::TakePlayerStatusMarks(server);
    list.Countdown(299.0f);
    EXPECT_TRUE(ZKTest::TakePlayerStatusMarks(server).empty());
    list.Countdown(1.0f);
    EXPECT_EQ(ZKTest::TakePlayerStatusMarks(server), std::vector<zk_int32>{14});
    EXPECT_FALSE(list.IsActive());

    // A full list takes nothing more but still answers true.
    MultiplayPenaltyList full;
    full.SetServices(&services);
    for (zk_uint32 id = 1; id <= MultiplayPenaltyList::kCapacity; ++id) ASSERT_TRUE(full.Add(id));
    EXPECT_TRUE(full.Add(1000));
    EXPECT_EQ(full.GetCount(), MultiplayPenaltyList::kCapacity);
}

TEST_F(Online, APenaltyTakesTheFloatAtByte20OfThePenaltyBlockOrZeroWithoutARow) {
    const zk_float32 time = 42.5f;
    services.SetPenaltyTime(time);
    MultiplayPenaltyList list;
    list.SetServices(&services);
    ASSERT_TRUE(list.Add(7));
    EXPECT_EQ(list.GetEntry(0).remaining, 42.5f);
    services.penaltyParams = false;
    services.PublishPenaltyParams();
    ASSERT_TRUE(list.Add(7));
    EXPECT_EQ(list.GetEntry(0).remaining, 0.0f);
}

TEST_F(Online, TheSavedPlacesRoundTripAndOnlyRunningTimesImport) {
    MultiplayPenaltyList list;
    list.SetServices(&services);
    services.SetPenaltyTime(50.0f);
    list.Add(3);
    list.Add(4);
    std::vector<zk_uint8> record(MultiplayPenaltyList::kRecordOffset + MultiplayPenaltyList::kRecordBytes + 16, 0xAB);
    ASSERT_TRUE(list.Export(record.data(), record.size()));
    zk_float32 rest;
    std::memcpy(&rest, &record[MultiplayPenaltyList::kRecordOffset + 2 * 8 + 4], 4);
    EXPECT_EQ(rest, -1.0f);

    MultiplayPenaltyList back;
    ASSERT_TRUE(back.Import(record.data(), record.size()));
    ASSERT_EQ(back.GetCount(), 2u);
    EXPECT_EQ(back.GetEntry(1).playerId, 4u);

    // Times of 0, -1 and NaN import as nothing; a short record is refused and changes nothing.
    const zk_float32 times[] = {0.0f, -1.0f, std::nanf("")};
    for (int i = 0; i < 3; ++i) std::memcpy(&record[MultiplayPenaltyList::kRecordOffset + i * 8 + 4], &times[i], 4);
    ASSERT_TRUE(back.Import(record.data(), record.size()));
    EXPECT_EQ(back.GetCount(), 0u);
    EXPECT_FALSE(list.Import(record.data(), MultiplayPenaltyList::kRecordOffset + MultiplayPenaltyList::kRecordBytes - 1));
    EXPECT_EQ(list.GetCount(), 2u);
}

// The record writer places the list at byte 664 on its own, so a wrong offset in the list shows.
TEST(MultiplayPenaltyList, TheSavedPlacesLieAtByte664AndNothingElseOfTheRecordIsWritten) {
    const ZKTest::Bytes saved = ZKTest::WritePenaltyRecord({{7, 30.0f}, {9, -1.0f}, {11, 600.0f}});
    MultiplayPenaltyList list;
    ASSERT_TRUE(list.Import(saved.data(), saved.size()));
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetEntry(0).playerId, 7u);
    EXPECT_EQ(list.GetEntry(0).remaining, 30.0f);
    EXPECT_EQ(list.GetEntry(1).playerId, 11u);
    EXPECT_EQ(list.GetEntry(1).remaining, 600.0f);

    ZKTest::Bytes record(saved.size(), 0xCD);  // the writer's filler
    ASSERT_TRUE(list.Export(record.data(), record.size()));
    EXPECT_EQ(record, ZKTest::WritePenaltyRecord({{7, 30.0f}, {11, 600.0f}}));
}

TEST_F(OnlineInGame, RegulationDiffsWaitForTheGameStateAsWellAsTheServerManager) {
    // A play that is created but not yet in its in-game state holds the diffs back even with the
    // server manager in the world (the manager's own gate is covered by the NetSvrManager tests).
    ZKTest::InstalledNetSvrManager server;
    ASSERT_TRUE(server.IsInitialised());
    ASSERT_TRUE(server.Open());
    server.EnterWorld();
    ASSERT_TRUE(server.IsReadyForRegulationDiffs());
    ASSERT_FALSE(game->IsInGame());
    EXPECT_FALSE(RegulationDiffsAllowed());
    server.registry.server = nullptr;
    EXPECT_FALSE(RegulationDiffsAllowed());
}

TEST_F(OnlineInGame, TheOnlineStateQueryAsksTheServerManagerUnlessTheFlagIsSet) {
    ZKTest::InstalledNetSvrManager server;
    ASSERT_TRUE(server.IsInitialised());
    ASSERT_NE(game->GetNetBasicManager(), nullptr);
    EXPECT_FALSE(QueryOnlineState(0, true));  // not logged in
    ZKTest::SetLoginStatus(server, 1);
    EXPECT_TRUE(QueryOnlineState(0, false));
    EXPECT_FALSE(QueryOnlineState(1, false));
    EXPECT_TRUE(QueryOnlineState(1, true));
    ZKTest::SetLoginStatus(server, 2);  // a failed login
    EXPECT_FALSE(QueryOnlineState(0, true));
    ZKTest::SetLoginStatus(server, 1);
    server.online = false;  // the base manager went offline
    EXPECT_FALSE(QueryOnlineState(0, true));
    server.registry.server = nullptr;
    EXPECT_TRUE(QueryOnlineState(0, true));
    EXPECT_FALSE(QueryOnlineState(0, false));
}

TEST_F(OnlineInGame, DuelStartNeedsTheLocalPlayersGameDataAndTheManagersAvailability) {
    NetSvrDuelManager duelManager(nullptr, nullptr);
    ZKTest::AllowingDuelGame allowing;
    const DuelManagerHandle duel(&duelManager);
    EXPECT_EQ(GetLocalPlayerGameData(), nullptr);
    EXPECT_FALSE(duel.CanStartDuel());  // no local player
    ZKTest::RegisteredLocalPlayer local(game->GetCharacterManager());
    ASSERT_TRUE(local.IsRegistered());
    EXPECT_TRUE(duel.CanStartDuel());
    // The item check belongs to affiliation 16, which the player's data never holds (0 to 9):
    // every affiliation it can hold starts a duel without the item.
    HeldItemsTestSupport::HeldItems held(game->GetGameDataManager(), {62100000, 70});
    ASSERT_TRUE(held.IsReady());
    for (zk_int32 affiliation : {0, 9, 16}) {
        local.Data().SetAffiliation(affiliation);
        EXPECT_LE(local.Data().GetAffiliation(), 9);
        EXPECT_TRUE(duel.CanStartDuel()) << affiliation;
    }
    allowing.allowed = false;
    EXPECT_FALSE(duel.CanStartDuel());
}

TEST_F(Online, DuelWithoutAManagerFailsAndTheOnlineStateQueryNeedsTheBasicManager) {
    EXPECT_FALSE(DuelManagerHandle(nullptr).CanStartDuel());

    // A logged-in server manager, but no game and so no basic manager: the fallback answers.
    ZKTest::InstalledNetSvrManager server;
    ASSERT_TRUE(server.IsInitialised());
    ZKTest::SetLoginStatus(server, 1);
    EXPECT_FALSE(QueryOnlineState(0, false));
    EXPECT_TRUE(QueryOnlineState(0, true));
}

TEST_F(Online, DuelStartNeedsALocalPlayer) {
    // No game, so no local player: whatever the manager's availability, no duel starts.
    NetSvrDuelManager duelManager(nullptr, nullptr);
    ZKTest::AllowingDuelGame allowing;
    const DuelManagerHandle duel(&duelManager);
    for (bool available : {true, false}) {
        allowing.allowed = available;
        EXPECT_FALSE(duel.CanStartDuel()) << available;
    }
}

TEST_F(OnlineInGame, DuelRequestsAndCancelsFollowTheFlowAndThePlayersPermission) {
    ZKTest::RegisteredLocalPlayer local(game->GetCharacterManager());
    ASSERT_TRUE(local.IsRegistered());
    ZKTest::InstalledNetSvrManager server;
    ASSERT_TRUE(server.IsInitialised());
    ASSERT_NE(server.Client(), nullptr);
    server.Client()->loggedIn = true;
    ZKTest::AllowingDuelGame allowing;
    const DuelManagerHandle duel = MakeDuelManagerHandle();
    ASSERT_FALSE(duel.IsEmpty());
    ASSERT_TRUE(duel.RequestDuel(4));
    EXPECT_EQ(server.GetDuelManager()->GetBattleMap().value, 4);
    EXPECT_EQ(ZKTest::DuelJoinJobState(server), kNetSvrJobReady);
    EXPECT_TRUE(duel.IsDuelBusy());
    // The event scripts' duel conditions ask the same manager.
    EXPECT_TRUE(EventConditionNet_IsDuelRunningMatching(true).Evaluate());
    EXPECT_EQ(EventConditionNet_IsDuelEnable(true).Evaluate(), duel.CanStartDuel());
    EXPECT_TRUE(EventConditionNet_IsDuelMatchingCompleted(false).Evaluate());
    EXPECT_FALSE(duel.RequestDuel(3));  // the join runs
    EXPECT_EQ(server.GetDuelManager()->GetBattleMap().value, 4);

    services.playerCharacter = true;
    services.mayCancel = false;
    EXPECT_FALSE(duel.CancelDuel());
    services.mayCancel = true;
    {
        // A multiplay flow is in a phase group: the session is not idle.
        NetRegistryStandIn busy;
        NetSummonManager summons(nullptr, nullptr);
        NetSummonTestSupport::AddJoin(summons, new NetSummonTestSupport::StubJoin())->phaseGroup = 1;
        busy.summons = &summons;
        NetManagerRegistry* before = GetNetManagerRegistry();
        SetNetManagerRegistry(&busy);
        EXPECT_FALSE(duel.CancelDuel());
        EXPECT_TRUE(duel.IsMatchingComplete());
        SetNetManagerRegistry(before);
    }
    ASSERT_TRUE(duel.CancelDuel());
    EXPECT_EQ(ZKTest::DuelJoinJobState(server), kNetSvrJobCancelled);
    server.Update(0.016f);
    EXPECT_FALSE(duel.IsDuelBusy());
    EXPECT_TRUE(EventConditionNet_IsDuelRunningMatching(false).Evaluate());

    EXPECT_FALSE(DuelManagerHandle(nullptr).RequestDuel(1));
    EXPECT_FALSE(DuelManagerHandle(nullptr).CancelDuel());
}

TEST_F(Online, HandlesReachTheListCounterAndBasicManagerAndAnswerNothingWhenEmpty) {
    EXPECT_FALSE(MakePenaltyListHandle().Add(5));
    EXPECT_FALSE(MakePenaltyCounterHandle().IsCounterReached());
    EXPECT_FALSE(MakeNetBasicManagerHandle().IsLoggedIn());
    EXPECT_FALSE(MakeNetBasicManagerHandle().QueryService(0));
    EXPECT_EQ(MakeNetBasicManagerHandle().GetMultiplayRole(), 0);

    // The list and counter are the online properties'; logged in means the manager is online.
    ZKTest::InstalledNetSvrManager server;
    services.PublishRegistry();
    ZKTest::SetLoginStatus(server, 1);
    MultiplayPenaltyList& list = server.GetProperties()->GetAreaLockTable();
    PenaltyCounterRecord& counter = server.GetProperties()->GetPenaltyControl().counter;
    // The basic manager's login flag is what the handle reads.
    NetBasicManager basic;
    basic.SetGameServerLoggedIn(true);
    list.SetServices(&services);
    services.localIdentity = 5;
    ASSERT_TRUE(MakePenaltyListHandle().Add(5));
    EXPECT_TRUE(MakePenaltyListHandle().IsActive());
    EXPECT_EQ(list.GetCount(), 1u);

    // The counter limit is the 16-bit field at byte 34 of the penalty block.
    services.penaltyBlock[34] = 2;
    services.PublishPenaltyParams();
    counter.counter = 1;
    EXPECT_FALSE(MakePenaltyCounterHandle().IsCounterReached());
    counter.counter = 2;
    counter.timer = 0.0f;
    EXPECT_TRUE(MakePenaltyCounterHandle().IsForgivable());
    MakePenaltyCounterHandle().ResetCounter();
    EXPECT_EQ(counter.counter, 0u);

    EXPECT_TRUE(MakeNetBasicManagerHandle().IsEmpty()) << "no game, no basic manager";
    const NetBasicManagerHandle basicHandle(&basic);
    EXPECT_TRUE(basicHandle.IsLoggedIn());
    basic.SetGameServerLoggedIn(false);
    EXPECT_FALSE(basicHandle.IsLoggedIn());
    // Without an NPC phantom manager no phantom makes the role 1.
    struct RoleCase {
        zk_int32 queue;
        bool flow;
        zk_int32 role;
    };
    const RoleCase roles[] = {{1, true, 1}, {0, true, 2}, {-1, true, 2}, {-1, false, 3}, {0, false, 0}};
    for (const RoleCase& c : roles) {
        services.summonQueue = c.queue;
        services.flowRunning = c.flow;
        EXPECT_EQ(basicHandle.GetMultiplayRole(), c.role) << c.queue << c.flow;
    }
    EXPECT_FALSE(basicHandle.IsRole1());  // role 0 from the last case
    services.multiplayState = 6;
    EXPECT_TRUE(basicHandle.IsMultiplayState6());

    // Kind 0 asks the summon-sign manager, kind 1 the break-in manager (neither exists here: no online
    // manager), and neither asks the services.
    for (zk_int32 k = 0; k < 6; ++k) EXPECT_FALSE(basicHandle.QueryService(k)) << k;
    EXPECT_FALSE(basicHandle.QueryService(6));
    EXPECT_FALSE(basicHandle.QueryService(-1));
    const std::vector<std::pair<zk_int32, zk_int32>> asked;
    EXPECT_EQ(services.queries, asked);
}

TEST_F(Online, PenaltyParamsServerCounterAndIdRecords) {
    zk_uint8 params[kPenaltyParamsBytes];
    for (zk_size_t i = 0; i < kPenaltyParamsBytes; ++i) services.penaltyBlock[i] = static_cast<zk_uint8>(i + 1);
    services.PublishPenaltyParams();
    CopyPenaltyParams(params);
    EXPECT_EQ(params[0], 1);
    EXPECT_EQ(params[55], 56);
    services.penaltyParams = false;  // no current row: zeros, whatever the block held
    services.PublishPenaltyParams();
    CopyPenaltyParams(params);
    for (zk_uint8 b : params) EXPECT_EQ(b, 0);

    AddToServerCounter(3);  // no online service manager: nothing
    {
        ZKTest::InstalledNetSvrManager server;
        AddToServerCounter(3);
        AddToServerCounter(4);
        EXPECT_EQ(server.GetPowerStoneReport().pending, 7);
    }

    SignIdRecord ids = {{1, 2, 3, 4}, 5};
    ResetIdFields(ids);
    for (zk_uint16 id : ids.ids) EXPECT_EQ(id, 0xFFFF);
    EXPECT_EQ(ids.tail, 0xFF);
}

TEST_F(Online, SignMessagesAreLookedUpOnlyWithBothTopBitsAndOtherwiseComposed) {
    constexpr zk_int32 kMap = 0x0A020000;  // m10_02_00_00
    services.mapIdBase = kMap - 10;
    SignMessageRecord looked;
    looked.kind = 0xC0000000u;
    looked.areaWord = (0x3Fu << 14) | (10u << 8) | 0xFF;  // area index 10 between unrelated bits
    looked.messageNumber = 321;
    SignMessageRecord composed;
    composed.kind = 0x40000000u;  // one top bit only: composed
    // Templates 0 and 1 with words 5 and 6, conjunction 0.
    const zk_uint8 data[] = {0, 0, 1, 0, 5, 0, 6, 0, 0};
    composed.templateData = data;
    composed.templateSize = sizeof(data);
    EXPECT_EQ(GetMessageText(looked), u"") << "no message repository";
    EXPECT_EQ(GetMessageText(composed), u"ERROR") << "no message repository";

    ZKTest::MessageTexts texts;
    EXPECT_EQ(GetMessageText(looked), u"???") << "the area's messages are not held";
    texts.SetMapMessages(kMap, {{320, u"Beware"}, {321, u"Praise the sun"}});
    EXPECT_EQ(GetMessageText(looked), u"Praise the sun");
    looked.messageNumber = 322;
    EXPECT_EQ(GetMessageText(looked), u"???");

    texts.Set(14, 10, u"<?> ahead");
    texts.Set(14, 11, u"Try <?>");
    texts.Set(16, 5, u"enemy");
    texts.Set(16, 6, u"jumping");
    texts.Set(17, 1, u"therefore");
    EXPECT_EQ(GetMessageText(composed), u"enemy ahead therefore Try jumping");
    const zk_uint8 one[] = {1, 0, 0xFF, 0xFF, 6, 0, 0, 0, 7};  // no second template, no conjunction 7
    composed.templateData = one;
    EXPECT_EQ(GetMessageText(composed), u"Try jumping");
    composed.templateSize = FeComposedMessage::kTemplateDataSize - 1;
    EXPECT_EQ(GetMessageText(composed), u"ERROR");
    // A composed text longer than the composer's buffer keeps what fits before the terminator.
    texts.Set(14, 11, std::u16string(120, u'x'));
    composed.templateSize = sizeof(one);
    EXPECT_EQ(GetMessageText(composed), std::u16string(kComposedMessageCapacity - 1, u'x'));
}

// Without the application's heaps every id falls back to the system heap, so the test registers a
// network heap of its own to tell it apart.
TEST(NetworkStartParams, DefaultsTakeTheNetworkHeapAndTheFifteenServiceSettings) {
    constexpr zk_size_t kHeapSize = 64 << 10;
    std::vector<zk_uint8> block(kHeapSize);
    RegularHeapMemory network(kAppHeapNetwork);
    ASSERT_TRUE(network.CreateOnBuffer(block.data(), kHeapSize, "NetworkHeap"));
    ASSERT_TRUE(AppMemoryManager::RegisterHeap(&network));

    ZKNW::NetworkServiceSettings params;
    params.word = 5;
    params.buffer = block.data();
    params.memorySize = 99;
    params.flag = 1;
    params.serviceSettings[4] = 0;
    MakeDefaultNetworkStartParams(params);
    EXPECT_EQ(params.parentAllocator, network.GetAllocator());
    EXPECT_EQ(params.word, 0u);
    EXPECT_EQ(params.buffer, nullptr);
    EXPECT_EQ(params.memorySize, 0u);
    EXPECT_EQ(params.flag, 0);
    const zk_uint8 defaults[15] = {0, 0, 0, 0, 8, 32, 16, 16, 8, 32, 64, 2, 3, 8, 2};
    EXPECT_EQ(std::memcmp(params.serviceSettings, defaults, 15), 0);

    AppMemoryManager::UnregisterHeap(&network);
    network.Release();
}

TEST(PenaltyCounterRecord, ForgivableNeedsTheLimitAndAnExpiredTimer) {
    PenaltyCounterRecord record;
    record.counter = 3;
    record.timer = 0.0f;
    EXPECT_TRUE(record.IsCounterReached(3));
    EXPECT_TRUE(record.IsForgivable(3));
    record.timer = std::nanf("");
    EXPECT_FALSE(record.IsForgivable(3));
    record.ResetCounter();
    EXPECT_FALSE(record.IsCounterReached(1));
}

TEST_F(OnlineInGame, TheDuelsStartItemLeavesTheInventoryOnceForTheDuelKindOnly) {
    HeldItemsTestSupport::HeldItems held(game->GetGameDataManager(), {62100000});
    ASSERT_TRUE(held.IsReady());
    ASSERT_TRUE(held.Hold(62100000, 3));
    ItemInventory2* inventory = held.GetInventory();
    const zk_int32 before = inventory->CountHeld(62100000, 3);
    ASSERT_EQ(before, 3);
    NetSvrDuelGame::Set(&NetSvrGameDuel::Instance());
    for (zk_uint8 kind : {zk_uint8(17), zk_uint8(16)}) {
        INetSvrJob* job = NetIngameDuelJob::NewConsumeStartItem(kind);
        ASSERT_NE(job, nullptr);
        job->Start();
        EXPECT_TRUE(job->GetResult().IsSuccess());
        DestroyJob(job);
    }
    NetSvrDuelGame::Set(nullptr);
    EXPECT_EQ(inventory->CountHeld(62100000, 3), before - 1);
}

}  // namespace OnlineHandlesTest
