// The event flags: numbering and blocks, listeners, the guest copy and what goes to the peers, the
// rest and the new playthrough, the map slots, the save part and the area image.
#include <cstring>

#include <gtest/gtest.h>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/LocalPlayerFixture.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Game/Event/EventFlagsTestSupport.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorDeadCounter.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/StandIns/PlacedMapAreas.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"
#include "Title/Source/Network/Session/NetP2pPacketObjects.h"

using namespace EventFlagsTestSupport;

namespace EventFlagManagerTest {

class FlagTest : public EventFlagsTest {
protected:
    // The flag's byte in the block's bytes.
    zk_uint8 ByteOf(zk_uint32 flagId) const {
        const EventFlagBlock* block = flags->FindBlock(EventFlagManager::BlockOf(flagId));
        return block != nullptr ? block->data[EventFlagManager::BitOf(flagId) / 8] : 0;
    }
};

TEST_F(FlagTest, FlagIdsNameTheirBlockAndBitMostSignificantFirst) {
    EXPECT_EQ(EventFlagManager::AreaBlockOf(kMap10_02), 10200u);
    EXPECT_EQ(EventFlagManager::AreaBlockOf(kMap10_18), 11800u);
    EXPECT_EQ(EventFlagManager::AreaBlockOf(kMap20_21), 22100u);
    // Blocks 10 and 20 exist from the map entry; the area blocks once the area loads.
    EXPECT_NE(flags->FindBlock(10), nullptr);
    EXPECT_NE(flags->FindBlock(20), nullptr);
    EXPECT_EQ(flags->FindBlock(10200), nullptr);
    flags->OnAreaLoaded(kMap10_02);
    for (zk_uint32 block : {10200u, 10201u, 10202u}) {
        ASSERT_NE(flags->FindBlock(block), nullptr) << block;
        EXPECT_EQ(flags->FindBlock(block)->size, 25u);
    }
    flags->OnAreaLoaded(kMap10_18);
    EXPECT_TRUE(flags->SetFlagRaw(118000081, true));
    EXPECT_EQ(flags->GetBuffer()->ownAreaBlocks[1][10], 0x40);  // map index 1, byte 10, mask 0x40
    EXPECT_TRUE(flags->GetFlag(118000081));

    const struct {
        zk_uint32 id;
        bool settable;
    } cases[] = {{102000199, true}, {102000200, false}, {102020000, true}, {102030000, false},
                 {100000, true},    {109999, true},     {300000, false},   {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(flags->SetFlagRaw(c.id, true), c.settable);
        EXPECT_EQ(flags->GetFlag(c.id), c.settable);
    }
    EXPECT_EQ(ByteOf(102000199), 0x01);
    EXPECT_EQ(flags->GetBuffer()->ownBlock10[0], 0x80);
}

TEST_F(FlagTest, GlobalBlocksReadFalseBeforeTheFirstMapEntry) {
    EventFlagManager fresh(GetGlobalHeapAllocator());
    fresh.Create();
    EXPECT_FALSE(fresh.SetFlagRaw(100000, true));
    EXPECT_FALSE(fresh.GetFlag(100000));
    EXPECT_FALSE(fresh.GetFlag(200005));
    fresh.OnMapEnter();
    EXPECT_TRUE(fresh.SetFlagRaw(200005, true));
    fresh.OnMapLeave();
    EXPECT_FALSE(fresh.GetFlag(200005));
    // The own copy keeps the bit for the next entry.
    fresh.OnMapEnter();
    EXPECT_TRUE(fresh.GetFlag(200005));
    fresh.OnMapLeave();
    fresh.Destroy();
}

TEST_F(FlagTest, ListenersHashByTheWrappedProductAndHearNewestFirst) {
    EXPECT_EQ(EventFlagActionCtrl::BucketOf(118000081), 17u);  // (id * 137) mod 2^32, then % 31
    EXPECT_EQ(EventFlagManager::BucketOf(11800), (11800u * 137u) % 31u);
    flags->OnAreaLoaded(kMap10_18);
    std::vector<std::pair<const RecordingListener*, zk_uint8>> log;
    RecordingListener first(&log), second(&log), other(&log);
    first.Listen(118000081);
    second.Listen(118000081);
    other.Listen(118000082);
    EXPECT_EQ(flags->GetActionCtrl()->GetBucketHead(17), &second);

    EXPECT_TRUE(flags->SetEventFlag(118000081, true));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].first, &second);
    EXPECT_EQ(log[1].first, &first);
    EXPECT_EQ(log[0].second, 1);
    EXPECT_TRUE(other.heard.empty());
    // Unchanged: false, and nobody hears of it.
    log.clear();
    EXPECT_FALSE(flags->SetEventFlag(118000081, true));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(first.IsSet());

    // NotifyAll walks buckets 0 to 30, each newest first, with the current values.
    const zk_uint32 lowBucketFlag = 100000;  // bucket (100000 * 137) % 31
    RecordingListener low(&log);
    low.Listen(lowBucketFlag);
    ASSERT_LT(EventFlagActionCtrl::BucketOf(lowBucketFlag), 17u);
    ASSERT_GT(EventFlagActionCtrl::BucketOf(118000082), 17u);
    flags->GetActionCtrl()->NotifyAll();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], std::make_pair(static_cast<const RecordingListener*>(&low), zk_uint8(0)));
    EXPECT_EQ(log[1], std::make_pair(static_cast<const RecordingListener*>(&second), zk_uint8(1)));
    EXPECT_EQ(log[2], std::make_pair(static_cast<const RecordingListener*>(&first), zk_uint8(1)));
    EXPECT_EQ(log[3], std::make_pair(static_cast<const RecordingListener*>(&other), zk_uint8(0)));

    // Unlisten and a second Listen leave the bucket whole.
    second.Unlisten();
    EXPECT_EQ(second.GetFlagId(), 0u);
    first.Listen(118000081);
    first.Listen(118000081);
    log.clear();
    EXPECT_TRUE(flags->SetEventFlag(118000081, false));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].first, &first);
}

TEST_F(FlagTest, ListenersOutliveTheEventManagerQuietly) {
    // A listener destroyed while registered leaves its bucket.
    {
        RecordingListener gone;
        gone.Listen(100001);
    }
    EXPECT_EQ(flags->GetActionCtrl()->GetBucketHead(EventFlagActionCtrl::BucketOf(100001)), nullptr);
    // The game goes first: its control lets the listener go, so destroying it later touches nothing.
    auto listener = std::make_unique<RecordingListener>();
    listener->Listen(100000);
    ASSERT_EQ(listener->GetFlagId(), 100000u);
    flags->ReleaseTable();
    loadedMaps.Clear();
    DestroyGameManager(GetGlobalHeapAllocator());
    maps = nullptr;
    flags = nullptr;
    values = nullptr;
    events = nullptr;
    EXPECT_FALSE(listener->IsSet());
    EXPECT_EQ(listener->GetFlagId(), 0u);
    listener.reset();
    RecordingListener late;
    late.Listen(100000);
    EXPECT_EQ(late.GetFlagId(), 0u);
}

TEST_F(FlagTest, AControlThatGoesFirstLetsItsListenersGo) {
    auto survivor = std::make_unique<RecordingListener>();
    survivor->Listen(100002);
    flags->Destroy();
    EXPECT_EQ(survivor->GetFlagId(), 0u);
    survivor->Unlisten();
    survivor.reset();
}

// Removes listeners while it is told: itself, another, or both.
class RemovingListener : public RecordingListener {
public:
    void OnFlagChanged(zk_uint8 value) override {
        RecordingListener::OnFlagChanged(value);
        if (victim != nullptr) victim->reset();
        if (leave) Unlisten();
    }
    std::unique_ptr<RecordingListener>* victim = nullptr;
    bool leave = false;
};

TEST_F(FlagTest, AListenerMayRemoveItselfOrOthersWhileTold) {
    ASSERT_TRUE(flags->SetFlagRaw(100000, true));
    for (bool all : {false, true}) {
        SCOPED_TRACE(all);
        // Newest first: first, then next, then last.
        auto last = std::make_unique<RecordingListener>();
        last->Listen(100000);
        auto next = std::make_unique<RecordingListener>();
        next->Listen(100000);
        RemovingListener first;
        first.Listen(100000);
        first.victim = &next;
        first.leave = true;
        if (all)
            flags->GetActionCtrl()->NotifyAll();
        else
            flags->GetActionCtrl()->Notify(100000, 1);
        EXPECT_EQ(first.heard, std::vector<zk_uint8>{1});
        EXPECT_EQ(next, nullptr);
        EXPECT_EQ(last->heard, std::vector<zk_uint8>{1});
        EXPECT_EQ(first.GetFlagId(), 0u);
        EXPECT_EQ(flags->GetActionCtrl()->GetBucketHead(EventFlagActionCtrl::BucketOf(100000)), last.get());
    }
}

TEST_F(FlagTest, AGuestChangesOnlyAreaFlagsInTheGuestCopyAndTellsThePeers) {
    BecomeGuest();
    flags->OnAreaLoaded(kMap10_02);
    EXPECT_FALSE(flags->SetEventFlag(100000, true));  // (id / 10000) % 100 = 10: not below 3
    EXPECT_FALSE(flags->GetFlag(100000));
    EXPECT_TRUE(flags->SetEventFlag(102010005, true));
    EXPECT_EQ(flags->GetBuffer()->guestSlotMapIds[0], kMap10_02);
    EXPECT_EQ(flags->GetBuffer()->guestAreaBlocks1[0][0], 0x04);
    EXPECT_EQ(flags->GetBuffer()->ownAreaBlocks1[0][0], 0);
    const auto sent = Sent(EventFlagManager::kFlagPacketType);
    ASSERT_EQ(sent.size(), 1u);
    std::vector<zk_uint8> packet(8, 0);
    ZKUT::StoreLittleEndian32(packet.data(), 102010005);
    packet[4] = 1;
    EXPECT_EQ(sent[0], packet);
    // A peer's packet applies raw: no filter, nothing sent back.
    EXPECT_TRUE(flags->SetFlagRaw(100000, true));
    EXPECT_EQ(flags->GetBuffer()->guestBlock10[0], 0x80);
    EXPECT_EQ(Sent(EventFlagManager::kFlagPacketType).size(), 1u);
    // Leaving the map empties the guest copy.
    flags->OnMapLeave();
    EXPECT_EQ(flags->GetBuffer()->guestBlock10[0], 0);
    EXPECT_EQ(flags->GetBuffer()->guestSlotMapIds[0], -1);
}

TEST_F(FlagTest, TheHostSendsEachChangeOnlineAndNothingOffline) {
    EXPECT_TRUE(flags->SetEventFlag(100001, true));
    EXPECT_TRUE(session.sent.empty());
    GoOnline();
    EXPECT_TRUE(flags->SetEventFlag(100002, true));
    EXPECT_FALSE(flags->SetEventFlag(100002, true));
    EXPECT_TRUE(flags->SetEventFlag(100002, false));
    const auto sent = Sent(EventFlagManager::kFlagPacketType);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0][4], 1);
    EXPECT_EQ(sent[1][4], 0);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(sent[1].data()), 100002u);
}

TEST_F(FlagTest, APeersFlagPacketSetsTheFlagWithoutResendingAndTheHostKeepsItsOwnWorldsFlags) {
    GoOnline();
    flags->OnAreaLoaded(kMap10_02);
    ASSERT_NE(NetGetBasicManagerGame(), nullptr) << "the game's online link installs the packet hooks";
    NetP2pPacketEventFlag packet;
    const auto receive = [&packet](zk_uint32 flagId, zk_uint8 state) {
        zk_uint8 body[8] = {};
        ZKUT::StoreLittleEndian32(body, flagId);
        body[4] = state;
        packet.OnReceivePacket(32, body, sizeof body, NetSessionTestSupport::NetTestMember(2));
    };
    // The host: a guest may change area flags of its maps, nothing else of the host's world.
    receive(100000, 1);
    EXPECT_FALSE(flags->GetFlag(100000));
    receive(102010005, 1);
    EXPECT_TRUE(flags->GetFlag(102010005));
    receive(102010005, 0);
    EXPECT_FALSE(flags->GetFlag(102010005));
    // A guest takes every flag the session sends.
    session.hostPeer = NetSessionTestSupport::NetTestMember(2);
    receive(100000, 1);
    EXPECT_TRUE(flags->GetFlag(100000));
    EXPECT_TRUE(Sent(EventFlagManager::kFlagPacketType).empty()) << "nothing sent back";
}

TEST_F(FlagTest, ARestClearsTheThirdAreaBlocksAndTellsEveryListener) {
    flags->OnAreaLoaded(kMap10_02);
    ASSERT_TRUE(flags->SetFlagRaw(102020003, true));
    ASSERT_TRUE(flags->SetFlagRaw(102010003, true));
    ASSERT_TRUE(flags->SetFlagRaw(102000003, true));
    RecordingListener third, second;
    third.Listen(102020003);
    second.Listen(102010003);
    flags->ClearRestFlags();
    EXPECT_FALSE(flags->GetFlag(102020003));
    EXPECT_TRUE(flags->GetFlag(102010003));
    EXPECT_TRUE(flags->GetFlag(102000003));
    EXPECT_EQ(third.heard, std::vector<zk_uint8>{0});
    EXPECT_EQ(second.heard, std::vector<zk_uint8>{1});
}

TEST_F(FlagTest, ANewPlaythroughKeepsTheListedSetFlagsAndMarksItself) {
    flags->OnAreaLoaded(kMap10_02);
    HoldFlagList({{9999999, 100050}, {10000000, 100051}, {10000001, 100052}, {10000002, 102010001},
                  {10010000, 100053}});
    for (zk_uint32 id : {100050u, 100051u, 102010001u, 100053u, 100060u}) ASSERT_TRUE(flags->SetFlagRaw(id, true));
    std::vector<zk_uint32> listed;
    flags->CollectListedIds(listed, 10000000, 10009999);
    EXPECT_EQ(listed, (std::vector<zk_uint32>{100051, 100052, 102010001}));
    RecordingListener kept, marked;
    kept.Listen(100051);
    marked.Listen(EventFlagManager::kNewPlaythroughFlag);

    ZKTest::RegisteredLocalPlayer player(game->GetCharacterManager());
    ASSERT_TRUE(player.IsRegistered());
    const struct {
        zk_int32 round;
        bool later;
    } rounds[] = {{2, false}, {3, true}};
    for (const auto& r : rounds) {
        SCOPED_TRACE(r.round);
        game->GetGameDataManager()->GetPlayerStatus()->SetRound(r.round);
        flags->BeginNextPlaythrough();
        EXPECT_FALSE(flags->GetFlag(100050));  // outside the listed rows
        EXPECT_TRUE(flags->GetFlag(100051));
        EXPECT_FALSE(flags->GetFlag(100052));  // listed, but was not set
        EXPECT_TRUE(flags->GetFlag(102010001));
        EXPECT_FALSE(flags->GetFlag(100053));  // a value's row
        EXPECT_FALSE(flags->GetFlag(100060));
        EXPECT_EQ(flags->GetBuffer()->ownBlock10[12], 0x08);  // 100100
        EXPECT_EQ(flags->GetBuffer()->ownBlock10[13], r.later ? 0x02 : 0x00);  // 100110
        for (zk_uint32 id : {100050u, 100060u}) flags->SetFlagRaw(id, true);
    }
    // Each kept bit came back with value 1 (twice: one per playthrough); the mark once.
    EXPECT_EQ(kept.heard, (std::vector<zk_uint8>{1, 1}));
    EXPECT_EQ(marked.heard, (std::vector<zk_uint8>{1, 1}));
}

TEST_F(FlagTest, ANewPlaythroughLeavesKeptAreaFlagsWithTheirMap) {
    flags->OnAreaLoaded(kMap10_02);
    HoldFlagList({{10000000, 102010001}});
    ASSERT_TRUE(flags->SetFlagRaw(102010001, true));
    flags->BeginNextPlaythrough();
    EXPECT_EQ(flags->GetBuffer()->ownSlotMapIds[0], kMap10_02);
    std::vector<zk_uint8> block(8648, 0xEE);
    const zk_int32 mapIds[3] = {kMap10_02, -1, -1};
    ASSERT_TRUE(flags->SaveFlags(block.data(), block.size(), mapIds));
    EXPECT_EQ(block[4580 + 4], 0x40);  // 102010001, b+1 of m10_02
    // Another map loaded into the next world does not share the kept bytes.
    flags->OnMapLeave();
    flags->OnMapEnter();
    loadedMaps.Set(maps, {kMap20_21, kMap10_18, kMap10_02});
    flags->OnAreaLoaded(kMap20_21);
    EXPECT_FALSE(flags->GetFlag(221010001));
    EXPECT_EQ(flags->GetBuffer()->ownSlotMapIds[1], kMap20_21);
    flags->OnAreaLoaded(kMap10_02);
    EXPECT_TRUE(flags->GetFlag(102010001));
    // A slot without listed blocks is freed as before.
    flags->OnMapUnloaded(kMap20_21);
    flags->BeginNextPlaythrough();
    EXPECT_EQ(flags->GetBuffer()->ownSlotMapIds[0], kMap10_02);
    EXPECT_EQ(flags->GetBuffer()->ownSlotMapIds[1], -1);
}

TEST_F(FlagTest, ANewPlaythroughAsAGuestSetsNoMark) {
    BecomeGuest();
    flags->BeginNextPlaythrough();
    EXPECT_FALSE(flags->GetFlag(EventFlagManager::kNewPlaythroughFlag));
    EXPECT_TRUE(session.sent.empty());
}

TEST_F(FlagTest, AnUnloadedMapKeepsItsFirstBlockAndLosesTheOthers) {
    flags->OnAreaLoaded(kMap10_02);
    for (zk_uint32 id : {102000007u, 102010007u, 102020007u}) ASSERT_TRUE(flags->SetFlagRaw(id, true));
    flags->OnMapUnloaded(kMap10_02);
    for (zk_uint32 block : {10200u, 10201u, 10202u}) EXPECT_EQ(flags->FindBlock(block), nullptr);
    EXPECT_EQ(flags->GetBuffer()->ownSlotMapIds[0], -1);
    flags->OnAreaLoaded(kMap10_02);
    EXPECT_TRUE(flags->GetFlag(102000007));
    EXPECT_FALSE(flags->GetFlag(102010007));
    EXPECT_FALSE(flags->GetFlag(102020007));
}

TEST_F(FlagTest, SlotsOfMapsNoLongerLoadedAreReleasedWithTheirBlocks) {
    flags->OnAreaLoaded(kMap10_02);
    flags->OnAreaLoaded(kMap10_18);
    flags->OnAreaLoaded(kMap10_10);
    ASSERT_TRUE(flags->SetFlagRaw(102010001, true));
    // m10_02 left without its unload; m20_21 takes its slot, and the blocks of m10_02 that
    // pointed there go with it.
    loadedMaps.Set(maps, {kMap20_21, kMap10_18, kMap10_10});
    flags->OnAreaLoaded(kMap20_21);
    EXPECT_EQ(flags->GetBuffer()->ownSlotMapIds[0], kMap20_21);
    EXPECT_EQ(flags->FindBlock(10201), nullptr);
    EXPECT_EQ(flags->FindBlock(10202), nullptr);
    EXPECT_FALSE(flags->GetFlag(221010001));
    ASSERT_TRUE(flags->SetFlagRaw(221010001, true));
    // With every slot held by a loaded map, a fourth map gets no blocks at all.
    flags->OnAreaLoaded(kUnknownMap);
    const zk_uint32 b = EventFlagManager::AreaBlockOf(kUnknownMap);
    for (zk_uint32 block : {b, b + 1, b + 2}) EXPECT_EQ(flags->FindBlock(block), nullptr);
    EXPECT_TRUE(flags->GetFlag(221010001));
    // A map outside the map table has no first block in the own copy.
    flags->OnMapUnloaded(kMap10_10);
    flags->OnAreaLoaded(kUnknownMap);
    EXPECT_EQ(flags->FindBlock(b), nullptr);
    EXPECT_NE(flags->FindBlock(b + 1), nullptr);
}

TEST_F(FlagTest, TheSavePartPlacesEachBlockAndReadsBackUnlessAreasAreKept) {
    flags->OnAreaLoaded(kMap10_02);
    flags->OnAreaLoaded(kMap10_18);
    for (zk_uint32 id : {100000u, 200001u, 102000002u, 118000003u, 102010004u, 102020005u, 118010006u})
        ASSERT_TRUE(flags->SetFlagRaw(id, true));
    std::vector<zk_uint8> block(8648, 0xEE);
    const zk_int32 mapIds[3] = {kMap10_18, kMap10_02, -1};
    EXPECT_FALSE(flags->SaveFlags(block.data(), EventFlagManager::kSaveBytes - 1, mapIds));
    ASSERT_TRUE(flags->SaveFlags(block.data(), block.size(), mapIds));
    EXPECT_EQ(block[0], 0x80);                    // 100000
    EXPECT_EQ(block[1252], 0x40);                 // 200001
    EXPECT_EQ(block[2504], 0x20);                 // 102000002, map index 0
    EXPECT_EQ(block[2504 + 25], 0x10);            // 118000003, map index 1
    EXPECT_EQ(block[4580 + 4], 0x02);             // entry 0 is m10_18: its b+1 (118010006)
    EXPECT_EQ(block[4580 + 316 + 4], 0x08);       // entry 1 is m10_02: b+1 (102010004)
    EXPECT_EQ(block[4580 + 316 + 32], 0x04);      // and b+2 (102020005)
    EXPECT_EQ(block[4580 + 632 + 4], 0);          // entry 2: none
    EXPECT_EQ(block[1250], 0xEE);                 // the gaps are the caller's

    // The caller writes the map ids; a reader over the block gets them back into the slots of their
    // entries, and a second save gives the same bytes.
    for (zk_int32 k = 0; k < 3; ++k) ZKUT::StoreLittleEndian32(&block[4580 + 316 * k], static_cast<zk_uint32>(mapIds[k]));
    EventFlagManager reader(GetGlobalHeapAllocator());
    reader.Create();
    ASSERT_TRUE(reader.LoadFlags(block.data(), block.size(), false));
    EXPECT_EQ(reader.GetBuffer()->ownSlotMapIds[0], kMap10_18);
    EXPECT_EQ(reader.GetBuffer()->ownSlotMapIds[1], kMap10_02);
    EXPECT_EQ(reader.GetBuffer()->ownSlotMapIds[2], -1);
    std::vector<zk_uint8> again(block);
    ASSERT_TRUE(reader.SaveFlags(again.data(), again.size(), mapIds));
    EXPECT_EQ(again, block);
    reader.OnMapEnter();
    reader.OnAreaLoaded(kMap10_02);
    EXPECT_TRUE(reader.GetFlag(102010004));
    EXPECT_TRUE(reader.GetFlag(100000));
    reader.OnMapLeave();

    // Keeping the areas reads only the global parts; a map the map manager does not know stays out.
    EventFlagManager keeper(GetGlobalHeapAllocator());
    keeper.Create();
    ZKUT::StoreLittleEndian32(&block[4580 + 316], static_cast<zk_uint32>(kUnknownMap));
    ASSERT_TRUE(keeper.LoadFlags(block.data(), block.size(), true));
    EXPECT_EQ(keeper.GetBuffer()->ownBlock10[0], 0x80);
    EXPECT_EQ(keeper.GetBuffer()->ownSlotMapIds[0], -1);
    ASSERT_TRUE(keeper.LoadFlags(block.data(), block.size(), false));
    EXPECT_EQ(keeper.GetBuffer()->ownSlotMapIds[0], kMap10_18);
    EXPECT_EQ(keeper.GetBuffer()->ownSlotMapIds[1], -1);
    EXPECT_FALSE(keeper.LoadFlags(block.data(), EventFlagManager::kSaveBytes - 1, false));
}

TEST_F(FlagTest, TheAreaImageCarriesTheOwnCopyIntoAPeersGuestCopy) {
    flags->OnAreaLoaded(kMap10_18);
    for (zk_uint32 id : {100000u, 200001u, 118000002u, 118010003u, 118020004u}) ASSERT_TRUE(flags->SetFlagRaw(id, true));
    zk_uint8 image[EventFlagManager::kAreaImageSize] = {};
    EXPECT_FALSE(flags->GetAreaImage(image, kMap10_02));  // no slot holds it
    ASSERT_TRUE(flags->GetAreaImage(image, kMap10_18));
    EXPECT_EQ(image[0], 0x80);
    EXPECT_EQ(image[1250], 0x40);
    EXPECT_EQ(image[2500], 0x20);
    EXPECT_EQ(image[2525], 0x10);
    EXPECT_EQ(image[2550], 0x08);

    EventFlagManager peer(GetGlobalHeapAllocator());
    peer.Create();
    RecordingListener listener;
    ASSERT_TRUE(peer.ApplyAreaImage(image, kMap10_18));
    EXPECT_EQ(peer.GetBuffer()->guestSlotMapIds[0], kMap10_18);
    EXPECT_EQ(peer.GetBuffer()->guestAreaBlocks2[0][0], 0x08);
    EXPECT_EQ(peer.GetBuffer()->guestBlock20[0], 0x40);
    EXPECT_EQ(peer.GetBuffer()->ownBlock10[0], 0);
    ASSERT_TRUE(peer.ApplyAreaImage(image, kMap10_18));  // the same slot again
    ASSERT_TRUE(peer.ApplyAreaImage(image, kMap10_02));
    ASSERT_TRUE(peer.ApplyAreaImage(image, kMap20_21));
    EXPECT_FALSE(peer.ApplyAreaImage(image, kMap10_10));  // no guest slot left
}

TEST_F(FlagTest, TheBossRoomForgetsItsDeadAndTheRestMapRaisesItsValue) {
    // The boss room's generator 844 has died once; while its flag is clear the count goes.
    MapAreaCtrl area;
    area.mapId = kMap10_18;
    area.buildStep = 12;
    ZKTest::SetMapAreaCtrl(maps, 1, &area);
    EnemyGeneratorDeadCounter* counter = game->GetEnemyGeneratorManager()->GetDeadCounter();
    ASSERT_NE(counter, nullptr);
    counter->Reset();
    const ZKTest::Bytes rows = ZKTest::WriteChrParamTable({ZKTest::ChrParamRow(844, 64)});
    const ParamTable table(rows.data(), rows.size());
    counter->BuildTable(kMap10_18, &table);
    counter->Increment(1, 844);
    ASSERT_EQ(counter->GetCount(1, 844), 1);
    flags->OnAreaLoaded(kMap10_18);
    EXPECT_EQ(counter->GetCount(1, 844), 0);
    // With the boss beaten the count stays.
    counter->Increment(1, 844);
    ASSERT_TRUE(flags->SetFlagRaw(118000081, true));
    flags->OnMapUnloaded(kMap10_18);
    flags->OnAreaLoaded(kMap10_18);
    EXPECT_EQ(counter->GetCount(1, 844), 1);
    ZKTest::SetMapAreaCtrl(maps, 1, nullptr);

    // The rest map: with its flag set, global value 28 rises past the bonfire's rest level (0
    // while no bonfire table is built), once.
    flags->OnAreaLoaded(kMap10_10);
    EXPECT_EQ(values->GetGlobalValue(28), 0);
    ASSERT_TRUE(flags->SetFlagRaw(110000086, true));  // block 11000 is the map's first block
    for (zk_int32 pass = 0; pass < 2; ++pass) {
        flags->OnMapUnloaded(kMap10_10);
        flags->OnAreaLoaded(kMap10_10);
        EXPECT_EQ(values->GetGlobalValue(28), 1);
    }
}

}  // namespace EventFlagManagerTest
