// The online player manager, player interface and notify interface over the real client library
// against the loopback world on the in-process path: the collected status becomes the player's
// picture on the server, the character record goes up and comes back through another player's
// login-character read, the notices arrive with their fixed tails and the bell is kept as a flag.
#include "Belko/common/src/Marn2/LoopbackWorldClientsTestSupport.h"

#include "Belko/common/src/Marn2/Marn2PlayerData.pb.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Network/Loopback/LoopbackMultiplayHandlers.h"
#include "Title/Source/Network/Server/AppPlayerCharacterInfo.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrNotifyInterface.h"
#include "Title/Source/Network/Server/NetSvrPlayerInterface.h"
#include "Title/Source/Network/Server/NetSvrPlayerManager.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"

namespace NetSvrPlayerNotifyLoopbackTest {

using LoopbackWorldClientsTest::WorldClient;
using NetworkTest::Bytes;
using NetworkTest::LoopbackCall;

// Four tests drive a manager or interface on alice's client, let Exchange carry the traffic, and
// then look either at the loopback world's stored state or at what a second client, bob's, gets
// back. The stub sources here feed fixed marker values in, so each value checked on the far side
// can be traced to the call that supplied it. Requests that come back as jobs go through RunJob,
// while plain sends need an Exchange by the test itself. The service and game reader pointers are
// static, so the fixture sets or clears them around each test.
struct PlayerSource : public INetSvrPlayerStatusSource {
    NetSvrPlayerStatusSources status;
    bool IsOnlinePlayReady() override { return true; }
    bool GetStatusSources(NetSvrPlayerStatusSources& out) override {
        out = status;
        return true;
    }
    bool GetFullSources(NetSvrPlayerFullSources& out) override {
        // The only full-status value set here; the first test finds it again as game_value 31.
        out.gameValue = 31;
        return true;
    }
    bool SerializeEquipment(zk_uint8* out) override {
        // Index 207 needs a buffer of at least 208 bytes. The marker sits far into the block, so a
        // copy that stops early loses it.
        out[207] = 0xEE;
        return true;
    }
    bool FillAppearance(zk_uint8* out, zk_uint16& count) override {
        out[0] = 0xAA;
        // One appearance byte is reported as filled, matching the single 0xAA written above.
        count = 1;
        return true;
    }
};

// The own place as the game queries read it: map 10020000 on a grid of 10 m cells.
struct Place : public INetSvrGameReader {
    // Tests flip this to play a loaded map without a player character: GetOwnLocation still
    // succeeds while GetPlayerPosition answers false.
    bool hasPlayer = true;
    bool GetOwnLocation(zk_uint32* mapId, zk_int32* areaId) override {
        *mapId = 0x0A020000;
        *areaId = 5;
        return true;
    }
    bool GetPlayerPosition(zk_float32 (&position)[3]) override {
        position[0] = 15.0f;
        position[1] = 2.0f;
        position[2] = 32.5f;
        // The coordinates are written even when the answer is false, so a caller that ignored the
        // result would send 15, 2, 32.5 instead of the zeros the test expects.
        return hasPlayer;
    }
    bool GetMapGrid(zk_uint32, zk_float32 (&origin)[3], zk_float32 (&cellSize)[3]) override {
        for (int i = 0; i < 3; ++i) {
            origin[i] = 0.0f;
            // With the origin at 0 and 10 m cells, the position 15, 2, 32.5 lies in cell 1, 0, 3
            // along the three axes.
            cellSize[i] = 10.0f;
        }
        return true;
    }
};

// Runs a request job to its end over the in-process server.
template <class Fixture>
NetSvrJobResult RunJob(Fixture& fixture, INetSvrJob* job) {
    EXPECT_NE(job, nullptr);
    // EXPECT_NE does not stop the function, so this return keeps a null job from being started.
    // The caller's success check then fails as well.
    if (job == nullptr) return NetSvrJobResult::Failure();
    job->Start();
    // Each round exchanges first and updates second, so the job sees the reply in the same round.
    // The limit of four keeps a job that never finishes from hanging the test; its result is then
    // read as it stands.
    for (int i = 0; i < 4 && !job->IsFinished(); ++i) {
        fixture.Exchange();
        job->Update(0.0f);
    }
    // The result is copied out before DestroyJob, because RunJob takes over the job and the caller
    // must not touch it afterwards.
    const NetSvrJobResult result = job->GetResult();
    DestroyJob(job);
    return result;
}

// Exchange is made public in this class because RunJob is a free function and calls it from
// outside.
class NetSvrPlayerNotifyLoopbackTest : public LoopbackWorldClientsTest::WorldClientsFixture {
protected:
    void SetUp() override {
        // Player ids 11 and 22 are the keys the tests later use to look the two players up in the
        // world.
        alice = &AddClient(11, "alice");
        bob = &AddClient(22, "bob");
        // The interfaces are given the address of these pointers, not the client itself; a pointer
        // holding null is how the tests build an offline interface.
        aliceClient = alice->client;
        bobClient = bob->client;
        chart.BeginActivity(6);
        chart.CompleteActivity(6);
        AbstractNetSvrSubManager::SetServices(nullptr, &chart);
        // Takes and drops what was logged during the setup, so a later call to Lines returns only
        // the test's own messages.
        Lines();
    }
    void TearDown() override {
        // The chart is a member of this fixture and dies with it, so the static pointer must not
        // survive into the next test.
        AbstractNetSvrSubManager::SetServices(nullptr, nullptr);
        NetSvrQuery::SetGameReader(nullptr);
    }
    template <class Message>
    bool LastNotice(zk_uint32 requestId, Message& message) {
        // Searches from the newest notice back, so a repeated request id gives the latest one. If
        // that payload does not parse the answer is false, and older notices are not tried.
        for (auto r = world.notifications.rbegin(); r != world.notifications.rend(); ++r)
            if (r->requestId == requestId) return message.ParseFromArray(r->payload.data(), int(r->payload.size()));
        return false;
    }
    void PutInArea(zk_uint32 playerId, zk_uint32 areaId) {
        Marn2PlayerData::AllStatus status(LoopbackCall::Heap());
        status.mutable_player_location()->set_area_id(areaId);
        // The serialised status sets nothing but the area id, and it is merged into the player's
        // stored status.
        ASSERT_TRUE(world.MergeStatus(playerId, LoopbackCall::Serialise(status)));
    }

public:
    using WorldClientsFixture::Exchange;

protected:
    WorldClient* alice = nullptr;
    WorldClient* bob = nullptr;
    Marn2ClientLib::Marn2Client* aliceClient = nullptr;
    Marn2ClientLib::Marn2Client* bobClient = nullptr;
    NetSvrStateChartManager chart;
};

TEST_F(NetSvrPlayerNotifyLoopbackTest, TheCollectedStatusBecomesThePlayersPictureOnTheServer) {
    PlayerSource source;
    source.status.mapNumber = 10020000;
    source.status.soulLevel = 42;
    source.status.name[0] = u'A';
    source.status.name[1] = u'n';
    NetSvrPlayerInterface player(&aliceClient);
    NetSvrPlayerManager manager(nullptr, &source);
    manager.SetPlayerInterface(&player);
    // A single update is enough to send the status, but the world sees it only after the Exchange
    // that follows.
    manager.Update(0.016f);
    Exchange();
    EXPECT_EQ(manager.GetStatusUploadCount(), 1);

    Marn2PlayerData::AllStatus picture(GetSystemHeapAllocator());
    const Bytes& bytes = world.Player(11).status;
    ASSERT_TRUE(picture.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())));
    EXPECT_EQ(picture.player_location().area_id(), 10020000u);
    EXPECT_EQ(picture.player_status().soul_level(), 42u);
    EXPECT_EQ(picture.player_status().game_value(), 31u);
    EXPECT_EQ(std::string(picture.player_status().character_name().c_str()), "An");
    // Bob sent nothing, so his stored status must stay empty; this catches a status filed under
    // the wrong player.
    EXPECT_TRUE(world.Player(22).status.empty());
}

TEST_F(NetSvrPlayerNotifyLoopbackTest, TheCharacterRecordComesBackThroughAnotherPlayersLoginCharacterRead) {
    NetSvrPlayerInterface mine(&aliceClient);
    NetSvrPlayerInterface theirs(&bobClient);
    EXPECT_EQ(mine.UpdateLoginPlayerCharacter(0, nullptr, 0, nullptr), nullptr) << "nothing to send and nothing to read";
    zk_uint32 characterId = 0;
    // The same arguments as above, but with a place for the id, which is enough for a job to be
    // built.
    ASSERT_TRUE(RunJob(*this, mine.UpdateLoginPlayerCharacter(0, nullptr, 0, &characterId)).IsSuccess());
    ASSERT_NE(characterId, 0u);

    PlayerSource source;
    NetSvrPlayerManager manager(nullptr, &source);
    App_PlayerCharacterInfo info;
    ASSERT_TRUE(manager.BuildCharacterInfo(info));
    // These two values are set by hand after the build, so they test the record's round trip and
    // not the source. The equipment and appearance markers come from PlayerSource.
    info.soulLevel = 99;
    info.playerByte = 5;
    ASSERT_TRUE(mine.UploadCharacterData(characterId, info));
    // The upload answers a bool and not a job, so nothing else moves the traffic before the world
    // is inspected.
    Exchange();
    const NetworkTest::LoopbackCharacter* stored = world.FindCharacter(11, characterId);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->data.size(), AppPlayerCharacterBlob::kSize);
    EXPECT_EQ(stored->data[0], 7);

    NetSvrLoginPlayerCharacter read;
    // Bob's client asks for player 11, so the data can only have come through the server's copy.
    ASSERT_TRUE(RunJob(*this, theirs.GetLoginPlayerCharacter(11, &read)).IsSuccess());
    EXPECT_EQ(read.words[0], 11u);
    EXPECT_EQ(read.words[1], characterId);
    EXPECT_EQ(read.info.appearance[0], 0xAA);
    EXPECT_EQ(read.info.equipment[207], 0xEE);
    EXPECT_EQ(read.info.soulLevel, 99);
    EXPECT_EQ(read.info.playerByte, 5);

    // A stored blob the reader refuses fails the job with code 1.
    world.FindCharacter(11, characterId)->data.resize(100);
    const NetSvrJobResult refused = RunJob(*this, theirs.GetLoginPlayerCharacter(11, &read));
    EXPECT_EQ(refused.GetCode(), 1u);
    EXPECT_EQ(read.info.soulLevel, 99) << "the destination keeps what it had";

    // Without a client: nothing is built.
    Marn2ClientLib::Marn2Client* none = nullptr;
    NetSvrPlayerInterface offline(&none);
    EXPECT_EQ(offline.GetLoginPlayerCharacter(11, &read), nullptr);
    EXPECT_FALSE(offline.UploadCharacterData(1, info));
}

TEST_F(NetSvrPlayerNotifyLoopbackTest, NoticesArriveWithTheOwnPlaceAndTheirFixedTails) {
    NetSvrNotifyInterface notify(nullptr, &aliceClient);
    EXPECT_TRUE(notify.NotifyJoinGuestPlayer(21, 3, 1, 8, 1, 60));  // a game without a world: zeros
    Exchange();
    namespace msg = Marn2RequestMessage;
    msg::RequestNotifyJoinGuestPlayer join(GetSystemHeapAllocator());
    ASSERT_TRUE(LastNotice(1000, join));
    EXPECT_EQ(join.player_id(), 21u);
    EXPECT_EQ(join.event_value(), 60u);
    EXPECT_EQ(join.area_id(), 0u);
    EXPECT_EQ(join.position().x(), 0.0f);

    Place place;
    NetSvrQuery::SetGameReader(&place);
    // Taken while the player character is still present. It must not be 0, because 0 is what the
    // later notice without a character is expected to carry.
    const zk_uint32 cell = NetSvrQuery::OwnCell();
    ASSERT_NE(cell, 0u);
    EXPECT_TRUE(notify.NotifyJoinGuestPlayer(21, 3, 1, 8, 1, 60));
    // Changed before the Exchange, yet the notice for player 21 still has to show z 32.5: the
    // place is read when the notify method is called, not when the data travels.
    place.hasPlayer = false;
    EXPECT_TRUE(notify.NotifyJoinGuestPlayer(22, 3, 1, 8, 1, 60));
    EXPECT_TRUE(notify.NotifyLeaveGuestPlayer(21, 3, 1));
    EXPECT_TRUE(notify.NotifyJoinSession(5, 4, 0, 9));
    EXPECT_TRUE(notify.NotifyLeaveSession(5, 4, 1));
    EXPECT_TRUE(notify.NotifyKillPlayer(2, 1, 7, 4, 1));
    Exchange();
    std::vector<zk_uint32> ids;
    for (const auto& r : world.notifications) ids.push_back(r.requestId);
    // One notice from before the reader was set plus the six above make 7, so index 1 is the first
    // join with a place and index 2 the one without a character.
    EXPECT_EQ(ids.size(), 7u);

    // The own map and cell always; the position only with a player character.
    ASSERT_EQ(world.notifications[1].requestId, 1000u);
    ASSERT_TRUE(join.ParseFromArray(world.notifications[1].payload.data(), int(world.notifications[1].payload.size())));
    EXPECT_EQ(join.area_id(), 10020000u);
    EXPECT_EQ(join.cell_id(), cell);
    EXPECT_EQ(join.position().z(), 32.5f);
    // The same message object is parsed into again; ParseFromArray clears it first, so the zeros
    // below are not left over from the previous notice.
    ASSERT_TRUE(join.ParseFromArray(world.notifications[2].payload.data(), int(world.notifications[2].payload.size())));
    EXPECT_EQ(join.player_id(), 22u);
    EXPECT_EQ(join.area_id(), 10020000u);
    EXPECT_EQ(join.cell_id(), 0u) << "no player character: no cell";
    EXPECT_EQ(join.position().x(), 0.0f);
    EXPECT_EQ(join.position().z(), 0.0f);

    // The leave notices append 0.
    msg::RequestNotifyLeaveGuestPlayer leaveGuest(GetSystemHeapAllocator());
    ASSERT_TRUE(LastNotice(1001, leaveGuest));
    EXPECT_EQ(leaveGuest.player_id(), 21u);
    EXPECT_EQ(leaveGuest.event_value(), 0u);
    msg::RequestNotifyLeaveSession leaveSession(GetSystemHeapAllocator());
    ASSERT_TRUE(LastNotice(1003, leaveSession));
    EXPECT_EQ(leaveSession.host_value(), 5u);
    // The call passed 1 as its last argument, so the 0 here shows that this argument does not end
    // up in event_value.
    EXPECT_EQ(leaveSession.event_value(), 0u);
    msg::RequestNotifyJoinSession joinSession(GetSystemHeapAllocator());
    ASSERT_TRUE(LastNotice(1002, joinSession));
    EXPECT_EQ(joinSession.event_value(), 9u);

    // Without a client every notice answers false.
    Marn2ClientLib::Marn2Client* none = nullptr;
    NetSvrNotifyInterface offline(nullptr, &none);
    EXPECT_FALSE(offline.NotifyLeaveSession(1, 2, 0));
    EXPECT_FALSE(offline.NotifyKillPlayer(1, 2, 3, 4, 5));
    offline.NotifyRingBell(100);
    // Registration succeeds even without a client, and the bell rung just before leaves no flag
    // behind.
    EXPECT_TRUE(offline.RegisterPush());
    EXPECT_FALSE(offline.TakeBellRang());
}

TEST_F(NetSvrPlayerNotifyLoopbackTest, ABellIsKeptAsOneFlagOnlyOnceThePushIsRegistered) {
    // Both players are put in area 100, the same number the bell is rung with.
    PutInArea(11, 100);
    PutInArea(22, 100);
    NetSvrNotifyInterface ringer(nullptr, &aliceClient);
    {
        // The inner block ends the listener's life while bob's client stays connected, which the
        // last step depends on.
        NetSvrNotifyInterface listener(nullptr, &bobClient);
        ringer.NotifyRingBell(100);
        Exchange();
        ASSERT_EQ(world.pushes.size(), 1u) << "the bell reached bob's client";
        EXPECT_FALSE(listener.TakeBellRang()) << "pushed before the registration";
        EXPECT_TRUE(listener.RegisterPush());
        // Registering does not bring back the bell that was pushed earlier.
        EXPECT_FALSE(listener.TakeBellRang());

        ringer.NotifyRingBell(100);
        ringer.NotifyRingBell(100);
        Exchange();
        EXPECT_TRUE(listener.TakeBellRang());
        // The first take cleared the flag, so the second finds nothing although two bells had come
        // in.
        EXPECT_FALSE(listener.TakeBellRang()) << "two bells between takes count as one";
    }
    // The listener is gone and has withdrawn its callback: a later bell reaches nothing of it.
    ringer.NotifyRingBell(100);
    Exchange();
    // One push before the registration, two after it and one after the listener's end make 4: the
    // world still pushes to bob's client when no listener is left.
    EXPECT_EQ(world.pushes.size(), 4u);
}

}  // namespace NetSvrPlayerNotifyLoopbackTest
