/*
 * Drives a session manager through its life by handing it library events built in the test, and
 * checks its list states, roles, member table, stream key, send queue and notices. The fixture
 * starts Steam, the event manager and the session library before the manager, and takes them down
 * in reverse once the library is idle. A hosted session needs a chosen server and world, then the
 * create call, then the reported success. The library's own tasks move when the Steam callbacks
 * are run. Notices and sync data are reached through a registry that a test must publish first.
 * The last tests write and read the session locator without a manager.
 */
#include "Title/Source/Network/Session/NetSessionManager.h"
#include "Title/Source/Network/Session/NetSyncDataManager.h"

#include <gtest/gtest.h>

#include <memory>

#include <chrono>
#include <cstring>
#include <thread>

#include "ApplicationLibrary/Tessaline2/Source/JTEvent.h"
#include "ApplicationLibrary/Tessaline2/Source/JTEventManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionManager.h"
#include "Platform/Steam/SteamApi.h"
#include "Title/Network/Session/support/NetSessionTestSupport.h"
#include "Title/Source/Network/Session/NetEnemyManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetP2pPacketStream.h"
#include "Title/Source/Network/Session/NetSessionGameHooks.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Source/Network/Session/NetSessionRecord.h"

namespace NetSessionManagerTest {

using namespace NetSessionTestSupport;

// A clock that stands still (sleeps only yield), so the library's threads never run ahead of
// the test.
class StillClock : public ZKKR::ZKClock {
public:
    // Counter and frequency are equal and constant, so every measured interval is zero. Time
    // passes for the manager only through the seconds given to its Update.
    zk_uint64 GetCounter() override { return 1000000000ull; }
    zk_uint64 GetFrequency() override { return 1000000000ull; }
    zk_uint64 GetSystemFileTime() override { return 133000000000000000ull; }
    void SleepMilliseconds(zk_uint32) override { std::this_thread::yield(); }
};

// The summon manager the session manager queues its member and session notices with, and the
// notices as its update replays them to the listeners (a member by the low three hexadecimal
// digits of its id, a departure with its reason's detail and result words).
class RecordingNotices : public NetEventListener {
public:
    NetSummonManager summons{nullptr, nullptr};
    // What was queued since the last call.
    std::vector<std::string> Take() {
        // The update replays the queued notices into OnSessionEvent, which fills m_seen. It must
        // therefore run before the swap, and the swap leaves the list empty for the next call.
        summons.Update(0.0f);
        std::vector<std::string> taken;
        taken.swap(m_seen);
        return taken;
    }
    void OnSessionEvent(NetSessionEventRecord record) override {
        std::string id;
        for (zk_wchar unit : record.text) id.push_back(static_cast<char>(unit));
        // An id ending in 301 gives 769, since the last three digits are read as hexadecimal.
        // Shorter text is kept as it is: substr and stoul would throw on an empty or too short
        // string.
        const std::string member = id.size() >= 3 ? std::to_string(std::stoul(id.substr(id.size() - 3), nullptr, 16)) : id;
        if (record.kind == NetSessionEventRecord::kMemberJoined) m_seen.push_back("joined " + member);
        if (record.kind == NetSessionEventRecord::kMemberLeft)
            m_seen.push_back("left " + member + " " + std::to_string(record.detail) + "/" + std::to_string(record.result));
        if (record.kind == NetSessionEventRecord::kSessionLeft) m_seen.push_back("ended");
    }

private:
    std::vector<std::string> m_seen;
};

JTEvent Event(zk_int32 kind, bool succeeded) {
    return JTEvent(kind, succeeded, 0);
}

// The 64-bit value matters for a departure, where it carries the reason. A join leaves it at 0.
JTEvent PlayerEvent(zk_int32 kind, const ZKJT::JTPlayerDataHandle& player, zk_int64 value64 = 0) {
    return JTEvent(kind, 0, player, value64);
}

// The ids keep their order in the list, which the generator test relies on when it works out the
// chosen index. Success is set by hand because the list constructor used here is not given it.
JTEvent Servers(std::initializer_list<zk_int32> ids) {
    ZKJTD::LibraryVector<ZKJT::JTServerInfo> list(ZKJTD::GetLibraryAllocator());
    for (zk_int32 id : ids) list.push_back(ZKJT::JTServerInfo(id, 0));
    JTEvent event(ZKJT::EVENT_GET_SERVERINFOLIST, list, 0);
    event.succeeded = true;
    return event;
}

// The id given here is what the chosen world later shows as values[0].
JTEvent Worlds(std::initializer_list<zk_int32> ids) {
    ZKJTD::LibraryVector<JTWorldInfo> list(ZKJTD::GetLibraryAllocator());
    for (zk_int32 id : ids) list.push_back(JTWorldInfo(id, 0, 0));
    JTEvent event(ZKJT::EVENT_GET_WORLDINFOLIST, list, 0);
    event.succeeded = true;
    return event;
}

// Steam signed in with the local player set, the session library started by the manager; the
// library's events are handed to the manager by the test.
class NetSessionManagerTest : public PlayersTest {
protected:
    void SetUp() override {
        PlayersTest::SetUp();
        // The still clock goes in before the library starts, so the library's threads read it from
        // the beginning.
        ZKKR::SetClock(&still);
        ASSERT_TRUE(SteamAPI_Init());
        ZKJT::JTEventManager::Initialize();
        ASSERT_TRUE(ZKJT::JTSurveillance::Initialize(nullptr));
        ASSERT_TRUE(ZKJT::JTSurveillance::IsSignedIn());
        manager = new NetSessionManager(nullptr, lock);
        // The registry is only filled here. Until PublishSyncData publishes it, the manager's
        // notices do not reach the recorder.
        syncRegistry.summons = &notices.summons;
        syncRegistry.eventListeners.push_back(&notices);
        ASSERT_TRUE(manager->Initialize());
    }
    void TearDown() override {
        if (GetNetManagerRegistry() == &registry) SetNetManagerRegistry(nullptr);
        // The library finishes what the test started (its tasks move on the platform's
        // callbacks, which only this thread runs), and a session left behind is left.
        Settle();
        // Leaving starts a task of its own, so the library has to settle a second time before it
        // is taken down.
        if (manager->HasSession() && manager->LeaveSession()) Settle();
        // The registry is withdrawn before the sync data it points to is destroyed. The sync data
        // goes before the manager, because it was built with a pointer to it.
        if (GetNetManagerRegistry() == &syncRegistry) SetNetManagerRegistry(nullptr);
        sync.reset();
        delete manager;
        ZKJTD::SessionManager::DeleteInstance();
        ZKJT::JTSurveillance::Finalize();
        ZKJT::JTEventManager::Finalize();
        SteamAPI_Shutdown();
        plat::steam::testing::Reset();
        PlayersTest::TearDown();
    }
    // Runs the platform's callbacks until the library has no task under way. The bound only
    // keeps a broken build from hanging the suite.
    static void Settle() {
        ZKJT::JTSessionManager* library = ZKJT::JTSessionManager::GetInstance();
        // The bound uses the standard steady clock: the test's own clock stands still, so a limit
        // measured with it would never be reached.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Without a library instance there is nothing to wait for and the loop ends at once.
        while (library != nullptr && !library->IsIdle() && std::chrono::steady_clock::now() < end) {
            SteamAPI_RunCallbacks();
            std::this_thread::yield();
        }
    }
    void ChooseWorld() {
        // Lists of one entry make the random choice certain: server 7, then world 3. The events
        // are accepted without an Update in between, and the state goes straight to 5.
        manager->OnLibraryEvent(Servers({7}));
        manager->OnLibraryEvent(Worlds({3}));
        ASSERT_EQ(manager->GetServerListState(), 5);
    }
    // A sync data manager in a published registry, which the member events fill.
    void PublishSyncData() {
        // Call this before the events a test wants to observe, since the managers are reached
        // through the published registry. The sync data keeps to the manager of this fixture, so
        // it is rebuilt for each test.
        sync = std::make_unique<NetSyncDataManager>(manager, nullptr);
        ASSERT_TRUE(sync->Initialize(nullptr));
        syncRegistry.syncData = sync.get();
        SetNetManagerRegistry(&syncRegistry);
    }
    NetManagerRegistry syncRegistry;
    std::unique_ptr<NetSyncDataManager> sync;
    // A session created and reported: the local player hosts it.
    void Host() {
        ChooseWorld();
        ASSERT_TRUE(manager->CreateSession());
        // The create call alone leaves the role at 1, under way. The success event is handed in
        // directly, without waiting for the library's own task, and makes the role 2.
        manager->OnLibraryEvent(Event(ZKJT::EVENT_CREATE_SESSION, true));
        ASSERT_EQ(manager->GetSessionRole(), 2);
    }

    StillClock still;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> lock;
    RecordingNotices notices;
    NetSessionManager* manager = nullptr;
    NetManagerRegistry registry;
    NetEnemyManager enemies{nullptr, nullptr};
};

TEST_F(NetSessionManagerTest, TheServerAndWorldListsStepThroughFiveStatesAndFallBackAfterTenSeconds) {
    EXPECT_EQ(manager->GetServerListState(), 1);
    manager->Update(0.016f);
    EXPECT_EQ(manager->GetServerListState(), 2);
    manager->OnLibraryEvent(Event(ZKJT::EVENT_GET_SERVERINFOLIST, false));
    EXPECT_EQ(manager->GetServerListState(), 1);
    // A failure steps back to the state that asks again and starts a wait of ten seconds.
    EXPECT_EQ(manager->GetRetryTimer(), 10.0f);
    manager->Update(9.5f);
    // 9.5 + 0.25 is 9.75 seconds, still short of ten. The next 0.5 makes 10.25, and the request
    // goes out again.
    manager->Update(0.25f);
    EXPECT_EQ(manager->GetServerListState(), 1);
    manager->Update(0.5f);
    EXPECT_EQ(manager->GetServerListState(), 2);

    manager->OnLibraryEvent(Servers({11, 12, 13}));
    EXPECT_EQ(manager->GetServerListState(), 3);
    // The choice among the three is random here, so only the range is checked. The ids are
    // consecutive, so the range admits no other id.
    EXPECT_GE(manager->GetServer().id, 11);
    EXPECT_LE(manager->GetServer().id, 13);
    manager->Update(0.016f);
    EXPECT_EQ(manager->GetServerListState(), 4);
    manager->OnLibraryEvent(Event(ZKJT::EVENT_GET_WORLDINFOLIST, false));
    // A failed world list falls back to state 3 and not to 1: the server list is not asked for
    // again. The wait is the same, with 5.0 + 5.5 passing ten seconds.
    EXPECT_EQ(manager->GetServerListState(), 3);
    manager->Update(5.0f);
    EXPECT_EQ(manager->GetServerListState(), 3);
    manager->Update(5.5f);
    EXPECT_EQ(manager->GetServerListState(), 4);
    manager->OnLibraryEvent(Worlds({21}));
    EXPECT_EQ(manager->GetServerListState(), 5);
    EXPECT_EQ(manager->GetWorld().values[0], 21);
    EXPECT_EQ(manager->GetRetryTimer(), 0.0f);
    // State 5 is the end of the walk, and further updates do not leave it.
    manager->Update(0.016f);
    EXPECT_EQ(manager->GetServerListState(), 5);
}

TEST_F(NetSessionManagerTest, SessionsAreRefusedBeforeAWorldIsChosenAndWhileOneIsUnderWay) {
    NetSessionRecord record;
    EXPECT_FALSE(manager->CreateSession());
    EXPECT_FALSE(manager->JoinSession(record));
    EXPECT_EQ(manager->GetSessionRole(), 0);
    EXPECT_FALSE(manager->HasSession());

    ChooseWorld();
    ASSERT_TRUE(manager->CreateSession());
    EXPECT_EQ(manager->GetSessionRole(), 1);
    // A refused call must leave the session under way as it was, so the role is checked again
    // after both refusals.
    EXPECT_FALSE(manager->CreateSession());
    EXPECT_FALSE(manager->JoinSession(record));
    EXPECT_EQ(manager->GetSessionRole(), 1);

    // A failed creation releases the session.
    manager->OnLibraryEvent(Event(ZKJT::EVENT_CREATE_SESSION, false));
    EXPECT_EQ(manager->GetSessionRole(), 0);
    EXPECT_FALSE(manager->HasSession());
}

// The game's generator as the session layer draws from it: 7, 8, 9 ... counted.
zk_uint32 g_draws = 0;
// The first draw after a reset is 7, and g_draws holds how many were taken.
zk_uint32 NextDraw() { return 7 + g_draws++; }

TEST_F(NetSessionManagerTest, TheGamesGeneratorChoosesTheServerAndWorldAndGivesFourDrawsPerSession) {
    NetSessionGameHooks hooks;
    hooks.nextRandom = &NextDraw;
    NetSetSessionGameHooks(hooks);
    // The counter is a global, so it is reset before the first draw.
    g_draws = 0;
    // 7 mod 3 is 1, the second server in the list, which has id 12.
    manager->OnLibraryEvent(Servers({11, 12, 13}));  // 7 mod 3
    EXPECT_EQ(manager->GetServer().id, 12);
    // 8 mod 2 is 0, the first world in the list, which has id 21.
    manager->OnLibraryEvent(Worlds({21, 22}));  // 8 mod 2
    EXPECT_EQ(manager->GetWorld().values[0], 21);
    ASSERT_TRUE(manager->CreateSession());
    // Two draws went to the server and the world, and creating the session took four more.
    EXPECT_EQ(g_draws, 2u + 4u);
    EXPECT_NE(Bytes(manager->GetStreamKey(), manager->GetStreamKey() + 16), Bytes(16, 0));
    // The hooks are global too, so the defaults are put back for the tests that follow.
    NetSetSessionGameHooks(NetSessionGameHooks());
}

TEST_F(NetSessionManagerTest, EachSessionGetsAFreshKeyAndAJoinTakesTheHostsKey) {
    ChooseWorld();
    ASSERT_TRUE(manager->CreateSession());
    const Bytes first(manager->GetStreamKey(), manager->GetStreamKey() + 16);
    EXPECT_NE(first, Bytes(16, 0));
    // The failed creation releases the session. Without it the next create call would be refused
    // and the key would not change.
    manager->OnLibraryEvent(Event(ZKJT::EVENT_CREATE_SESSION, false));
    ASSERT_TRUE(manager->CreateSession());
    EXPECT_NE(Bytes(manager->GetStreamKey(), manager->GetStreamKey() + 16), first);
    manager->OnLibraryEvent(Event(ZKJT::EVENT_CREATE_SESSION, false));

    NetSessionRecord record;
    for (int i = 0; i < 16; ++i) record.streamKey[i] = static_cast<zk_uint8>(0xA0 + i);
    // The result is not checked, because only the key is of interest: it must be the record's
    // bytes 0xA0 to 0xAF and not a freshly made one.
    manager->JoinSession(record);
    EXPECT_EQ(Bytes(manager->GetStreamKey(), manager->GetStreamKey() + 16),
              Bytes(record.streamKey, record.streamKey + 16));
}

TEST_F(NetSessionManagerTest, TheSessionEventsFillAndEmptyTheMemberTable) {
    // The enemy manager is entered before the session is hosted, because the creation event is
    // what tells it that a session started.
    syncRegistry.enemies = &enemies;
    PublishSyncData();
    Host();
    EXPECT_TRUE(enemies.IsSessionStarted());
    const ZKJT::JTPlayerDataHandle own = ZKJT::GetCurrentPlayer();
    EXPECT_TRUE(manager->GetMember(0).handle == own);
    // Entry 0 belongs to the local player. A host starts at state 3, ready, while a player who
    // joins starts at 1.
    EXPECT_EQ(manager->GetMember(0).state, 3);
    EXPECT_TRUE(manager->GetStream()->IsSessionAttached());
    // Hosting adds the local player to the table without a joined notice.
    EXPECT_TRUE(notices.Take().empty());

    // The library's report of the local player, and an empty handle, change nothing.
    manager->OnLibraryEvent(PlayerEvent(ZKJT::EVENT_JOIN_PLAYER, own));
    manager->OnLibraryEvent(PlayerEvent(ZKJT::EVENT_JOIN_PLAYER, ZKJT::JTPlayerDataHandle()));
    EXPECT_TRUE(notices.Take().empty());

    // The low three digits 301 to 304 are hexadecimal, so the notices name these players 769 to
    // 772.
    const ZKJT::JTPlayerDataHandle p[4] = {Player(0x0110000100000301ull), Player(0x0110000100000302ull),
                                           Player(0x0110000100000303ull), Player(0x0110000100000304ull)};
    for (const ZKJT::JTPlayerDataHandle& player : p) manager->OnLibraryEvent(PlayerEvent(ZKJT::EVENT_JOIN_PLAYER, player));
    // Entry 0 is taken by the local player, which leaves entries 1 to 3 for p[0] to p[2].
    for (int i = 1; i < 4; ++i) {
        EXPECT_TRUE(manager->GetMember(i).handle == p[i - 1]) << i;
        EXPECT_EQ(manager->GetMember(i).state, 1) << i;
    }
    // The fifth member has no entry, but its layers and managers were told.
    EXPECT_EQ(notices.Take(), (std::vector<std::string>{"joined 769", "joined 770", "joined 771", "joined 772"}));
    // The sync data has three member slots; each join asks for a full send of the own state.
    for (int i = 0; i < 3; ++i) EXPECT_NE(sync->GetMemberObject(p[i]), nullptr) << i;
    EXPECT_EQ(sync->GetMemberObject(p[3]), nullptr);
    // Four players joined but only three requests are counted: the one without a member slot adds
    // none.
    EXPECT_EQ(sync->GetOwnObject()->GetFullSendRequests(), 3);
    EXPECT_EQ(manager->GetLatencyManager()->GetState(p[0]), 1);

    std::vector<ZKJT::JTPlayerDataHandle> others;
    manager->GetOtherMembers(others);
    EXPECT_EQ(others.size(), 3u);
    // Only the host itself is ready so far, as the joined members are still at state 1.
    EXPECT_EQ(manager->GetReadyMemberCount(), 1);
    manager->SetMemberReady(p[1]);
    EXPECT_TRUE(manager->IsMemberReady(p[1]));
    // The list already holds the local player when it is handed in. The result still has that
    // player once, followed by the ready member.
    std::vector<ZKJT::JTPlayerDataHandle> ready{own};
    manager->GetReadyMembers(ready);
    ASSERT_EQ(ready.size(), 2u);
    EXPECT_TRUE(ready[0] == own);
    EXPECT_TRUE(ready[1] == p[1]);

    // The library's 64-bit reason: the detail word low, the result code high.
    manager->OnLibraryEvent(PlayerEvent(ZKJT::EVENT_LEAVE_PLAYER, p[1], static_cast<zk_int64>((zk_uint64(0x8001101Du) << 32) | 4u)));
    // Player p[1] sat in entry 2, and that entry is emptied. The checks below go through the
    // layers that held the player: latency, batches, stream and sync data must each have let go of
    // it.
    EXPECT_EQ(manager->GetMember(2).state, 0);
    EXPECT_FALSE(manager->GetMember(2).handle.IsValid());
    EXPECT_EQ(manager->GetLatencyManager()->GetState(p[1]), 0);
    EXPECT_FALSE(manager->GetBatcher()->FlushMember(p[1]));
    EXPECT_FALSE(manager->GetStream()->FindPeer(p[1]) != nullptr);
    // The low word 4 arrives as the detail and the high word 0x8001101D as the result, which gives
    // "left 770 4/2147553309".
    EXPECT_EQ(notices.Take(), (std::vector<std::string>{"left 770 4/" + std::to_string(0x8001101Du)}));
    EXPECT_EQ(sync->GetMemberObject(p[1]), nullptr);
    EXPECT_NE(sync->GetMemberObject(p[0]), nullptr);

    manager->OnLibraryEvent(Event(ZKJT::EVENT_LEAVE_SESSION, true));
    EXPECT_EQ(manager->GetSessionRole(), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(manager->GetMember(i).state, 0) << i;
    EXPECT_FALSE(manager->HasSession());
    EXPECT_FALSE(manager->GetStream()->IsSessionAttached());
    EXPECT_EQ(manager->GetLatencyManager()->GetState(p[0]), 0);
    // The end of the session empties the whole table but gives a single notice, with no departure
    // for each remaining member.
    EXPECT_EQ(notices.Take(), std::vector<std::string>{"ended"});
}

TEST_F(NetSessionManagerTest, AJoinedSessionStartsTheOwnEntryAsJoined) {
    ChooseWorld();
    // The event alone is enough to enter the joined role, 4, with no join call before it.
    manager->OnLibraryEvent(Event(ZKJT::EVENT_JOIN_SESSION, true));
    EXPECT_EQ(manager->GetSessionRole(), 4);
    EXPECT_EQ(manager->GetMember(0).state, 1);
    // The own state climbs in order: 1 joined, 2 arriving, 3 ready. The check asks for at least
    // the given state.
    EXPECT_FALSE(manager->IsOwnStateAtLeast(2));
    manager->SetOwnArriving();
    EXPECT_EQ(manager->GetMember(0).state, 2);
    manager->SetOwnReady();
    EXPECT_TRUE(manager->IsOwnStateAtLeast(3));
}

TEST_F(NetSessionManagerTest, ACheckedSendFromALocalPlayerNotYetReadyQueuesNothing) {
    ChooseWorld();
    const ZKJT::JTPlayerDataHandle guest = Player(0x0110000100000311ull);
    const Bytes body = Pattern(5);
    // An arriving host, and a guest that has only joined.
    for (zk_int32 own : {2, 1}) {
        ASSERT_TRUE(manager->CreateSession());
        if (own == 2) {
            manager->OnLibraryEvent(Event(ZKJT::EVENT_CREATE_SESSION, true));
            // A created session puts the host at state 3, so this call lowers it to 2, just under
            // what a checked send needs.
            manager->SetOwnArriving();
        } else {
            manager->OnLibraryEvent(Event(ZKJT::EVENT_JOIN_SESSION, true));
        }
        ASSERT_EQ(manager->GetMember(0).state, own);
        manager->OnLibraryEvent(PlayerEvent(ZKJT::EVENT_JOIN_PLAYER, guest));
        manager->SetMemberReady(guest);  // the guest's readiness is not the local player's
        // All three checked sends must both fail and leave the batch empty, which the fill of 0
        // below confirms.
        EXPECT_FALSE(manager->SendToMember(40, body.data(), 5, guest)) << own;
        EXPECT_FALSE(manager->SendToAll(40, body.data(), 5)) << own;
        EXPECT_FALSE(manager->SendToAllExcept(40, body.data(), 5, ZKJT::JTPlayerDataHandle())) << own;
        EXPECT_EQ(manager->GetBatcher()->GetFill(guest), 0u) << own;
        EXPECT_TRUE(manager->SendToMemberUnchecked(40, body.data(), 5, guest)) << own;
        EXPECT_TRUE(manager->SendToAllExceptUnchecked(40, body.data(), 5, ZKJT::JTPlayerDataHandle())) << own;
        // Each 5-byte body takes 8 bytes in the batch, 3 of them overhead, so the two unchecked
        // sends make 16.
        EXPECT_EQ(manager->GetBatcher()->GetFill(guest), 16u) << own;
        // The session must end before the next round, or its create call would be refused. The
        // next round also expects an empty batch again.
        manager->OnLibraryEvent(Event(ZKJT::EVENT_LEAVE_SESSION, true));
    }
}

TEST_F(NetSessionManagerTest, AReadyHostQueuesItsSendsButAloneInTheSessionSendsNoBatch) {
    Host();
    const ZKJT::JTPlayerDataHandle guest = Player(0x0110000100000312ull);
    manager->OnLibraryEvent(PlayerEvent(ZKJT::EVENT_JOIN_PLAYER, guest));
    const Bytes body = Pattern(5);
    ASSERT_TRUE(manager->SendToMember(40, body.data(), 5, guest));
    ASSERT_TRUE(manager->SendToAll(41, body.data(), 5));
    // One packet comes from the direct send and one from the send to all, at 8 bytes each.
    EXPECT_EQ(manager->GetBatcher()->GetFill(guest), 16u);
    // The host is no remote member: sending to the host from it goes nowhere.
    EXPECT_FALSE(manager->SendToHost(40, body.data(), 5));
    EXPECT_FALSE(manager->SendToHostUnchecked(40, body.data(), 5));

    // The library counts the members of the session: the local player alone. The frame's flush
    // sends nothing; the latency meter's ping (8 bytes, queued: counted as sent) waits behind the
    // two packets.
    manager->Update(0.016f);
    // The guest is in the manager's table through the event handed in, but the library never saw
    // it join. The two counts differ, and sending a batch goes by the library's.
    EXPECT_LE(manager->GetMemberCount(), 1);
    EXPECT_FALSE(manager->SendBatch(body.data(), 5, guest));
    EXPECT_FALSE(manager->FlushMember(guest));
    // The ping's 8 bytes and the same 3 bytes of overhead make 11. The earlier 16 are still there,
    // which shows that the flush sent nothing.
    EXPECT_EQ(manager->GetBatcher()->GetFill(guest), 16u + 11u);
    EXPECT_EQ(manager->GetLatencyManager()->GetState(guest), 2);
}

TEST_F(NetSessionManagerTest, ADeliveredMessageFeedsTheLatencyMeterAndTheReceivers) {
    Host();
    const ZKJT::JTPlayerDataHandle guest = Player(0x0110000100000321ull);
    manager->OnLibraryEvent(PlayerEvent(ZKJT::EVENT_JOIN_PLAYER, guest));
    RecordingReceiver receiver;
    ASSERT_TRUE(manager->RegisterPacketReceiver(19, 1, &receiver));
    // A packet type has one receiver: a second registration is refused, even with the same
    // receiver, and so is a null one.
    EXPECT_FALSE(manager->RegisterPacketReceiver(19, 1, &receiver));
    EXPECT_FALSE(manager->RegisterPacketReceiver(18, 1, nullptr));

    // Shorter than the prefix: dropped unread.
    const Bytes message = Concat({{0x10, 0x00, 0x20, 0x00}, Record(19, {1, 2, 3})});
    // Sizes 0 to 3 are all shorter than the four prefix bytes, and the null message is refused
    // although a size of 8 is claimed.
    for (std::size_t size = 0; size < 4; ++size) manager->DeliverMessage(guest, message.data(), static_cast<zk_uint32>(size));
    manager->DeliverMessage(guest, nullptr, 8);
    EXPECT_TRUE(receiver.packets.empty());
    manager->DeliverMessage(guest, message.data(), static_cast<zk_uint32>(message.size()));
    ASSERT_EQ(receiver.packets.size(), 1u);
    // The receiver gets the body alone, without the four prefix bytes or the record's own header.
    EXPECT_EQ(receiver.packets[0].body, (Bytes{1, 2, 3}));
    EXPECT_TRUE(receiver.packets[0].sender == guest);

    // After the answer the prefix's values are the member's: 0x20 hundreds of ms reported.
    manager->Update(0.016f);  // the ping
    // The answer only counts once a ping is out, so the update has to come first.
    manager->GetLatencyManager()->OnReceivePacket(3, Bytes(16).data(), 16, guest);
    manager->DeliverMessage(guest, message.data(), static_cast<zk_uint32>(message.size()));
    zk_uint32 reported = 0, average = 0;
    ASSERT_TRUE(manager->GetLatencyManager()->GetLag(guest, reported, average));
    // The prefix's second word is 0x20, low byte first. That is 32, and 32 hundreds of
    // milliseconds are 3200.
    EXPECT_EQ(reported, 3200u);
    EXPECT_FALSE(manager->IsMemberLagging(guest));
    // A player who is not a member is not lagging either.
    EXPECT_FALSE(manager->IsMemberLagging(Player(0x0110000100000322ull)));

    EXPECT_TRUE(manager->UnregisterPacketReceiver(19));
    // The first removal frees the type, so the second finds nothing to remove.
    EXPECT_FALSE(manager->UnregisterPacketReceiver(19));
}

TEST_F(NetSessionManagerTest, TheSignedInMarkClearsOnTheSignOutAndTheEndOfSignIn) {
    EXPECT_TRUE(manager->IsOnline());
    EXPECT_TRUE(manager->IsNetworkAvailable());
    EXPECT_FALSE(manager->IsDummyServer());
    for (zk_int32 kind : {ZKJT::EVENT_SIGN_OUT, ZKJT::EVENT_END_SIGN}) {
        // Each round signs in again, since the event of the round before cleared the mark.
        ASSERT_TRUE(manager->SignIn());
        EXPECT_TRUE(manager->IsSignedIn());
        manager->OnLibraryEvent(Event(kind, true));
        EXPECT_FALSE(manager->IsSignedIn()) << kind;
    }
}

TEST_F(NetSessionManagerTest, AHostedSessionDescribesItselfToJoinersWithItsKey) {
    Host();
    Settle();  // the library's lobby is made
    NetSessionRecord record;
    // The description needs the library's lobby, which exists only after the callbacks have run.
    // The creation event handed in by Host does not make one.
    ASSERT_TRUE(manager->GetSessionInfo(record));
    EXPECT_EQ(Bytes(record.streamKey, record.streamKey + 16), Bytes(manager->GetStreamKey(), manager->GetStreamKey() + 16));
    std::vector<zk_uint8> locator;
    ASSERT_TRUE(NetWriteSessionLocator(locator, 0, record));
    NetSessionRecord back;
    ASSERT_TRUE(NetReadSessionLocator(locator, 0, back));
    // The key must survive the way through the locator bytes, because a joiner takes the host's
    // key from the record it reads.
    EXPECT_EQ(Bytes(back.streamKey, back.streamKey + 16), Bytes(record.streamKey, record.streamKey + 16));
    EXPECT_EQ(back.searchResult.GetSessionDataSize(), record.searchResult.GetSessionDataSize());

    // The library's member list decides the roles; it will not kick the local player.
    const ZKJT::JTPlayerDataHandle own = ZKJT::GetCurrentPlayer();
    EXPECT_EQ(manager->GetMemberRole(own), 2);
    // A player the library does not list has role 0, while the host has role 2.
    EXPECT_EQ(manager->GetMemberRole(Player(0x0110000100000331ull)), 0);
    EXPECT_FALSE(manager->KickMember(own));
    EXPECT_TRUE(manager->GetHostHandle() == own);
}

// ---- The session locator

class NetSessionLocatorTest : public PlayersTest {
protected:
    NetSessionRecord Valid() {
        NetSessionRecord record;
        zk_uint8 id[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        const zk_uint8 lobby[8] = {9, 8, 7, 6, 5, 4, 3, 2};
        record.searchResult = ZKJT::JTSessionSearchResult(
            ZKJT::JTSessionPropertyList(), ZKTX::ZKWString(u"Host"),
            ZKJTD::PlayerDataManager::GetInstance()->CreateOnlineIDFromBinary(id, 8), lobby, 8);
        // The sixteen key bytes all differ, so a key copied from the wrong position would not
        // compare equal.
        for (int i = 0; i < 16; ++i) record.streamKey[i] = static_cast<zk_uint8>(0x30 + i);
        return record;
    }
};

TEST_F(NetSessionLocatorTest, WritingGrowsAndCutsTheArrayAndReadingGivesTheRecordBack) {
    const NetSessionRecord record = Valid();
    // The filler 0xEE makes it visible that the five bytes before the offset are left alone.
    Bytes bytes(300, 0xEE);
    ASSERT_TRUE(NetWriteSessionLocator(bytes, 5, record));
    ASSERT_GT(bytes.size(), 5u + 16u);
    EXPECT_LE(bytes.size(), 5u + kNetSessionLocatorSize);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 5), Bytes(5, 0xEE));
    // The key comes first, in the sixteen bytes right at the offset, and the search data follows
    // it.
    EXPECT_EQ(Bytes(bytes.begin() + 5, bytes.begin() + 21), Bytes(record.streamKey, record.streamKey + 16));

    NetSessionRecord back;
    ASSERT_TRUE(NetReadSessionLocator(bytes, 5, back));
    EXPECT_EQ(Bytes(back.streamKey, back.streamKey + 16), Bytes(record.streamKey, record.streamKey + 16));
    EXPECT_TRUE(back.searchResult.IsValid());
    // The size read back is that of the eight lobby bytes given in Valid.
    EXPECT_EQ(back.searchResult.GetSessionDataSize(), 8u);

    // Without a valid search result nothing is written and the array stays.
    Bytes untouched(10, 1);
    // The failure must come before the array is resized or written: the whole array is compared,
    // not just the part from the offset on.
    EXPECT_FALSE(NetWriteSessionLocator(untouched, 2, NetSessionRecord()));
    EXPECT_EQ(untouched, Bytes(10, 1));
}

TEST_F(NetSessionLocatorTest, ReadingNeedsTheArrayToEndWithinTheLocatorsBound) {
    Bytes bytes;
    // The array starts empty and the write makes it grow, so its size is exactly that of one
    // locator.
    ASSERT_TRUE(NetWriteSessionLocator(bytes, 0, Valid()));
    const std::size_t written = bytes.size();
    struct Case {
        const char* name;
        Bytes array;
        zk_uint32 offset;
    };
    Bytes padded = bytes;
    // The locator at the front is complete and only zeros follow. It is refused for its length
    // alone, one byte over the bound.
    padded.resize(kNetSessionLocatorSize + 1, 0);
    // The first case starts one byte past the end. The key case has 15 bytes, one short of the
    // key, and the search data case lacks only its last byte.
    const Case cases[] = {
        {"offset past the end", bytes, static_cast<zk_uint32>(written + 1)},
        {"longer than the bound", padded, 0},
        {"shorter than the key", Bytes(bytes.begin(), bytes.begin() + 15), 0},
        {"cut inside the search data", Bytes(bytes.begin(), bytes.end() - 1), 0},
        {"empty", Bytes(), 0},
    };
    for (const Case& one : cases) {
        NetSessionRecord back;
        // Each case reads into a new record, so nothing carries over, and its name is printed when
        // a check fails.
        EXPECT_FALSE(NetReadSessionLocator(one.array, one.offset, back)) << one.name;
    }
}

}  // namespace NetSessionManagerTest
