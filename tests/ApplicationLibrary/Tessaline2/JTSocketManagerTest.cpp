/*
 * Exercises the socket manager, the multi-stream that passes one write on to several streams, the
 * lobby and connection handles, and the channel table of a single socket. The manager tests share
 * one started manager with a remote and a local player handle, and mostly ask with no socket
 * registered, so they pin down the answers of the empty state. The channel tests build their own
 * sockets and bind a recording fake to each. Results are read from return values and from the log
 * captured by the fixture, which a test clears before a step whose lines it counts.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTSocketManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ApplicationLibrary/Tessaline2/JTSessionTestSupport.h"
#include "ApplicationLibrary/Tessaline2/JTTestSupport.h"
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ClassLibrary/Network/ZKSocket.h"

namespace JTSocketManagerTest {

using JTTestSupport::SessionLibraryTest;
using ZKJTD::SocketManager;

// Registers a player under the given id and returns its handle. The local player takes its own
// path, because it must be marked and set in the player manager before its handle can be read back
// from there.
ZKJT::JTPlayerDataHandle MakePlayer(std::uint64_t steamId, bool local) {
    std::uint8_t binary[8];
    // The lowest byte goes first: 0x0110000100000042 gives binary[0] = 0x42 and binary[7] = 0x01.
    // Shifting makes this order independent of the byte order of the machine.
    for (int i = 0; i < 8; ++i) binary[i] = static_cast<std::uint8_t>(steamId >> (8 * i));
    ZKJTD::PlayerDataManager* players = ZKJTD::PlayerDataManager::GetInstance();
    ZKJTD::SteamPlayerData data(players->CreateOnlineIDFromBinary(binary, 8), "player");
    if (local) {
        // The mark is set on the data before it is handed over, so SetLocalPlayer receives a
        // record that already says it is local.
        data.MarkAsLocalPlayer();
        players->SetLocalPlayer(data);
        return players->GetLocalPlayer();
    }
    return players->GetOrCreateHandle(data);
}

// The manager started for the test (on the fixture's manual clock).
class JTSocketManagerTest : public SessionLibraryTest {
protected:
    // The player manager starts before the socket manager and before MakePlayer, which goes
    // through it. The log is cleared last, so a test that expects an exact number of lines does
    // not count those of the start-up.
    void SetUp() override {
        SessionLibraryTest::SetUp();
        ZKJTD::PlayerDataManager::Start();
        SocketManager::Startup();
        manager = SocketManager::GetInstance();
        remote = MakePlayer(0x0110000100000042ull, false);
        local = MakePlayer(0x0110000100000001ull, true);
        log.Clear();
    }
    // Gives back both handles while the managers still exist, then the one manager reference taken
    // in SetUp. A test that uses up that reference itself has to call Startup again before it
    // ends.
    void TearDown() override {
        remote.Release();
        local.Release();
        SocketManager::Shutdown();
        SessionLibraryTest::TearDown();
    }

    // Borrowed from SocketManager, which owns it. It dangles once the last Shutdown has run, so a
    // test that goes that far must fetch the instance again.
    SocketManager* manager = nullptr;
    ZKJT::JTPlayerDataHandle remote;
    ZKJT::JTPlayerDataHandle local;
};

// The remote player has no socket index, so its lookups work with -1. For it a channel counts as
// closed, while for the local player the answer is not closed and no lookup is logged.
TEST_F(JTSocketManagerTest, WithNothingRegisteredEveryQuestionGetsTheEmptyAnswer) {
    ZKJTD::LibraryVector<JTDataType> types(ZKJTD::GetLibraryAllocator());
    types.push_back(JTDataType::Control());
    types.push_back(JTDataType::GameData());
    const JTDataType game = JTDataType::GameData();

    EXPECT_TRUE(manager->AreAllChannelsClosed(types, remote));
    EXPECT_TRUE(log.Has(u"ソケットのインデックスが不正です[-1]", ZKJT::LOG_LEVEL_INFO));
    log.Clear();
    EXPECT_FALSE(manager->AreAllChannelsClosed(types, local));
    // An empty log shows that the local player was answered without searching for an index, since
    // that search would have logged the -1 line seen above.
    EXPECT_EQ(log.Size(), 0u);

    EXPECT_TRUE(manager->IsChannelClosed(game, remote));
    EXPECT_FALSE(manager->IsChannelClosed(game, local));
    // The stream getters return null for either player, with and without the voice flag, so a
    // caller has to test the pointer even for the local player.
    for (const ZKJT::JTPlayerDataHandle* player : {&remote, &local}) {
        for (bool voice : {false, true}) {
            EXPECT_EQ(manager->GetInputStream(game, *player, true, voice), nullptr);
            EXPECT_EQ(manager->GetOutputStream(game, *player, true, voice), nullptr);
        }
    }
    char qos[64] = {};
    EXPECT_FALSE(manager->GetQoSInfo(game, remote, qos));

    log.Clear();
    zk_int32 value = 0;
    EXPECT_FALSE(manager->GetSocketOption(game, 1, &value, sizeof(value)));
    EXPECT_FALSE(manager->SetSocketOption(game, 1, &value, sizeof(value)));
    // One line comes from the read and one from the write. Both look for a socket of the data type
    // first and give up when there is none.
    EXPECT_EQ(log.Count(u"ソケットが見つからないのでソケットオプションをいじれない", ZKJT::LOG_LEVEL_DEBUG), 2);

    log.Clear();
    // Closing towards the local player is silent. For the remote player the request is logged,
    // followed by the index it resolved to, which is -1 here, so exactly two lines appear.
    manager->CloseChannel(game, local);
    EXPECT_EQ(log.Size(), 0u);
    manager->CloseChannel(game, remote);
    EXPECT_EQ(log.Count(u"チャンネルのクローズ : ID=", ZKJT::LOG_LEVEL_INFO), 1);
    EXPECT_TRUE(log.Has(u"インデックス : -1", ZKJT::LOG_LEVEL_INFO));
    EXPECT_EQ(log.Size(), 2u);

    log.Clear();
    // A default-constructed handle names no player. It is refused with a warning and gives the
    // same -1 as a valid player without an index, so only the log tells the two cases apart.
    EXPECT_EQ(manager->FindSocketIndex(ZKJT::JTPlayerDataHandle()), -1);
    EXPECT_TRUE(log.Has(u"無効なプレイヤーハンドルです。ソケットインデックスを取得できません。", ZKJT::LOG_LEVEL_WARNING));
}

TEST_F(JTSocketManagerTest, SixtyFourIndicesThenNoneAndAStepWithoutSocketsFreesThem) {
    std::vector<ZKJT::JTPlayerDataHandle> players;
    // One player more than there are indices. The ids start at 0x1000 above the common base, so
    // they do not collide with the fixture's remote (0x42) and local (0x01) players.
    for (zk_int32 i = 0; i < 65; ++i) players.push_back(MakePlayer(0x0110000100001000ull + i, false));
    // Indices are handed out in ascending order from 0. The check is an ASSERT because the later
    // expectations rely on players[i] holding index i.
    for (zk_int32 i = 0; i < 64; ++i) ASSERT_EQ(manager->AssignSocketIndex(players[i]), i);
    EXPECT_EQ(manager->AssignSocketIndex(players[64]), -1);
    // A player keeps the index it has.
    EXPECT_EQ(manager->AssignSocketIndex(players[7]), 7);
    EXPECT_EQ(manager->FindSocketIndex(players[63]), 63);
    EXPECT_EQ(manager->AssignSocketIndex(ZKJT::JTPlayerDataHandle()), -1);

    // No socket holds a channel of any index, so the step gives every index back.
    manager->Update();
    for (zk_int32 i = 0; i < 64; ++i) EXPECT_EQ(manager->FindSocketIndex(players[i]), -1) << i;
    // The player refused with -1 before now gets the lowest free index, which shows that the table
    // can really be used again after the step.
    EXPECT_EQ(manager->AssignSocketIndex(players[64]), 0);
    manager->ReleaseSocketIndex(0);
}

TEST_F(JTSocketManagerTest, ResolvePlayerIndexPassesValidIndicesAndRefusesTheRest) {
    // The arguments are type, flags, port and the owning manager. The socket is not registered
    // with the manager, it only serves as the non-null first argument of the lookup.
    ZKJTD::Socket socket(0, 0, 102, manager);
    const SocketManager::Address address{0x7F000001u, 3000};
    struct Case {
        ZKJTD::Socket* socket;
        zk_int32 index;
        zk_int32 expected;
    };
    // Valid indices run from 0 to 63, so 63 passes and 64 becomes -1. A null socket refuses even
    // the valid index 5. The negative case uses -3 rather than -1, so that an index returned
    // unchanged can be told from a refusal.
    const Case cases[] = {
        {&socket, 5, 5}, {&socket, 0, 0}, {&socket, 63, 63}, {&socket, 64, -1}, {&socket, 1000, -1},
        {nullptr, 5, -1},
        // No listener on the port can name the player: the negative index comes back unchanged.
        {&socket, -3, -3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager->ResolvePlayerIndex(c.socket, c.index, address), c.expected) << c.index;
    // With no listener on the socket's port there is nobody to accept the address, so the answer
    // is a refusal.
    EXPECT_FALSE(manager->AcceptAddress(&socket, address));
}

TEST_F(JTSocketManagerTest, TheStepDumpsAtMostOncePerMinute) {
    const std::u16string dump = u"ソケット情報のダンプ表示";
    struct Step {
        zk_uint64 advanceMilliseconds;
        int dumps;  // after the step
    };
    // A fresh manager (only the fixture's reference), whose first step dumps, then one a minute.
    ASSERT_EQ(manager->GetReferenceCount(), 1) << "a socket manager reference outlived an earlier test";
    // The times add up to 0, 59500, 60000, 61000, 119999 and 120000 ms. The second dump comes at
    // exactly 60000 and the third at exactly 120000, while 119999 is still one millisecond too
    // early.
    const Step steps[] = {{0, 1}, {59500, 1}, {500, 2}, {1000, 2}, {58999, 2}, {1, 3}};
    for (const Step& step : steps) {
        clock.AdvanceMilliseconds(step.advanceMilliseconds);
        manager->Update();
        // The log is not cleared between steps, so the expected number is the running total of
        // dumps and not the number made by this step.
        EXPECT_EQ(log.Count(dump), step.dumps) << step.advanceMilliseconds;
    }
    // Nothing registered: the dump has no socket or listener lines.
    EXPECT_EQ(log.Count(u"Socket："), 0);
    EXPECT_EQ(log.Count(u"Listener："), 0);
}

TEST_F(JTSocketManagerTest, TheLastShutdownDestroysTheManagerAndItsStepThenDoesNothing) {
    // This second reference makes the count 2. The first Shutdown below brings it back to 1 and
    // must neither destroy the manager nor log, and the one after it gives up the reference taken
    // by the fixture.
    SocketManager::Startup();
    SocketManager::Shutdown();
    EXPECT_TRUE(SocketManager::IsStarted());
    EXPECT_EQ(log.Count(u"参照者がなくなったのでSocketManagerをShutdownします。"), 0);
    SocketManager::Shutdown();
    EXPECT_EQ(log.Count(u"参照者がなくなったのでSocketManagerをShutdownします。"), 1);
    EXPECT_FALSE(SocketManager::IsStarted());
    // A new manager that nobody started: its step is skipped, so it does not dump.
    log.Clear();
    // GetInstance creates a manager on demand but does not start it. The pointer kept by the
    // fixture is stale by now, which is why the instance is fetched again.
    SocketManager::GetInstance()->Update();
    EXPECT_EQ(log.Count(u"ソケット情報のダンプ表示"), 0);
    SocketManager::Shutdown();  // not started: gives nothing back
    SocketManager::Startup();   // for the fixture's own Shutdown
}

// ---- Output multi-stream ---------------------------------------------------------------------------

// A counted output stream with a fixed room that records what it took.
class RoomStream : public ZKIO::ZKOutputStream, public ZKUT::ZKReferenceCountObject {
public:
    RoomStream(zk_uint32 roomBytes, zk_uint32 takesAtMost) : room(roomBytes), takes(takesAtMost) {}

    void SetError(zk_int32) override {}
    zk_int32 GetError() override { return 0; }
    // Takes the smaller of the size and the per-call limit and deliberately ignores the room. A
    // write the multi-stream should have held back therefore shows up in the written count.
    zk_uint32 Write(const void*, zk_uint32 size) override {
        const zk_uint32 taken = size < takes ? size : takes;
        written += taken;
        return taken;
    }
    zk_uint32 GetWritableSize() override { return room; }
    void Close() override {}
    // Counted so that a test can tell that releasing the targets flushes each stream once.
    void Flush() override { ++flushes; }
    bool IsOpen() override { return open; }
    zk_uint32 GetAsyncAlignment() override { return 0; }
    zk_uint32 GetAsyncGranularity() override { return 0; }
    bool GetLastResult(zk_uint32*, zk_uint32*) override { return false; }
    bool WriteExact(const void*, zk_uint32) override { return false; }
    // Only sets a flag. The tests own these objects, through unique_ptr or on the stack, and still
    // read their fields after the last reference is gone.
    void DeleteSelf() override { deleted = true; }

    // The free space reported to the multi-stream, which is fixed and does not shrink with writes.
    zk_uint32 room;
    // The most bytes one Write accepts. Set below the message size, it plays a stream that reports
    // enough room and then takes less.
    zk_uint32 takes;
    zk_uint32 written = 0;
    int flushes = 0;
    bool open = true;
    bool deleted = false;
};

TEST_F(JTSocketManagerTest, TheMultiStreamWritesEverywhereOrNowhere) {
    const char message[50] = {};
    struct Case {
        const char* name;
        std::vector<std::pair<zk_uint32, zk_uint32>> targets;  // room, bytes it takes
        zk_uint32 expected;
        std::vector<zk_uint32> written;
    };
    // The message has 50 bytes. With room 100 and 49 neither stream gets a byte, so all rooms are
    // checked before the first write. With enough room but a limit of 20 on the second stream, the
    // first has already taken 50 when the call returns 20, so a short result does not mean that
    // nothing was sent.
    const Case cases[] = {
        {"no targets", {}, 0, {}},
        {"all have room", {{100, 1000}, {60, 1000}}, 50, {50, 50}},
        {"one short of room", {{100, 1000}, {49, 1000}}, 0, {0, 0}},
        {"one takes less", {{100, 1000}, {100, 20}}, 20, {50, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<RoomStream>> streams;
        ZKJTD::OutputMultiStream multi;
        for (const auto& target : c.targets) {
            streams.push_back(std::make_unique<RoomStream>(target.first, target.second));
            // This reference is the one that ReleaseTargets gives back. No other is held, so the
            // deleted flag is expected right after the release.
            streams.back()->AddRef();
            ASSERT_TRUE(multi.AddTarget(streams.back().get()));
        }
        log.Clear();
        EXPECT_EQ(multi.Write(message, sizeof(message)), c.expected);
        for (size_t i = 0; i < streams.size(); ++i) EXPECT_EQ(streams[i]->written, c.written[i]) << i;
        EXPECT_TRUE(multi.IsOpen());
        // Without targets there is no smallest room to report, and the answer is 0, even though
        // the stream counts as open.
        if (c.targets.empty()) EXPECT_EQ(multi.GetWritableSize(), 0u);
        multi.ReleaseTargets();
        for (const auto& stream : streams) {
            EXPECT_EQ(stream->flushes, 1);
            EXPECT_TRUE(stream->deleted);
        }
    }
}

TEST_F(JTSocketManagerTest, TheMultiStreamSkipsAndReportsANullTarget) {
    // Lives on the stack, which works because DeleteSelf of this class frees nothing.
    RoomStream open(100, 100);
    open.AddRef();
    ZKJTD::OutputMultiStream multi;
    // A null target is accepted and kept, and the later calls step over it. Write still returns 10
    // from the one real stream.
    ASSERT_TRUE(multi.AddTarget(nullptr));
    ASSERT_TRUE(multi.AddTarget(&open));
    const char message[10] = {};
    EXPECT_EQ(multi.Write(message, sizeof(message)), 10u);
    EXPECT_EQ(open.written, 10u);
    // One closed target is enough to make the whole multi-stream report closed.
    open.open = false;
    EXPECT_FALSE(multi.IsOpen());
    // A lower bound, because both Write and IsOpen walk over the null entry, and the test does not
    // fix how many lines each of them logs.
    EXPECT_GE(log.Count(u"マルチストリーム内にNULLがあります", ZKJT::LOG_LEVEL_ERROR), 2);
    multi.ReleaseTargets();
    EXPECT_TRUE(open.deleted);
}

TEST_F(JTSocketManagerTest, AddStreamsOfSkipsPlayersWithoutStream) {
    ZKJTD::LibraryVector<ZKJT::JTPlayerDataHandle> players(ZKJTD::GetLibraryAllocator());
    players.push_back(remote);
    players.push_back(local);
    ZKJTD::OutputMultiStream multi;
    // Unlike AddTarget with a null pointer, a player without a stream leaves no entry behind. The
    // target count stays 0 and Write finds nothing to send to.
    multi.AddStreamsOf(JTDataType::GameData(), players, true);
    EXPECT_EQ(multi.GetTargetCount(), 0u);
    const char message[4] = {};
    EXPECT_EQ(multi.Write(message, sizeof(message)), 0u);
}

// The light session's broadcast stream is one multi-stream over the members' socket streams: with
// no socket registered it has no target, writes nothing and stays open.
TEST_F(JTSocketManagerTest, ALightSessionBroadcastsThroughOneMultiStream) {
    const JTDataType types[] = {JTDataType::GameData()};
    JTSessionTestSupport::TestSession session(types, 1, nullptr, 0);
    ASSERT_TRUE(session.Initialize());
    // The session was built with the game data type alone, so the unknown id 12345 gets null
    // instead of a stream made for it.
    EXPECT_EQ(session.GetOutputStreamForAllPlayer(12345), nullptr);
    EXPECT_FALSE(session.ReleaseOutputStreamForAllPlayer(JTDataType::GameData().id));  // none made yet
    ZKIO::ZKOutputStream* all = session.GetOutputStreamForAllPlayer(JTDataType::GameData().id);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(session.GetOutputStreamForAllPlayer(JTDataType::GameData().id), all);  // made once
    const char message[8] = {};
    EXPECT_EQ(all->Write(message, sizeof(message)), 0u);
    EXPECT_TRUE(all->IsOpen());
    EXPECT_TRUE(session.ReleaseOutputStreamForAllPlayer(JTDataType::GameData().id));
    EXPECT_FALSE(session.ReleaseOutputStreamForAllPlayer(12345));
}

// ---- Handles ---------------------------------------------------------------------------------------

class CountedLobby : public ZKJT::JTLobbyObject {
public:
    zk_uint64 GetLobbyId() const override { return 0x0186000000000123ull; }
    // Records the last release instead of freeing, since the object lives on the stack of the test
    // and is checked afterwards.
    void OnLastRelease() override { gone = true; }
    bool gone = false;
};

TEST_F(JTSocketManagerTest, ReleasingAnEmptyHandleOnlyLogs) {
    ZKJT::JTLobbyHandle lobby;
    lobby.Release();
    ASSERT_EQ(log.Size(), 1u);
    EXPECT_TRUE(log.Has(u"ロビーが作成されていないのでハンドルを開放しない", ZKJT::LOG_LEVEL_DEBUG));
    log.Clear();
    ZKJT::JTP2PConnectionHandle connection;
    connection.Release();
    ASSERT_EQ(log.Size(), 1u);
    EXPECT_TRUE(log.Has(u"コネクションが作成されていないのでハンドルを開放しない", ZKJT::LOG_LEVEL_DEBUG));
}

TEST_F(JTSocketManagerTest, ALobbyHandleReleasesItsReferenceAndNamesTheLobbyWhileOthersHoldIt) {
    // Declared outside the block so that it outlives both handles and its flag can be read after
    // they are gone.
    CountedLobby object;
    {
        ZKJT::JTLobbyHandle first(&object);
        ZKJT::JTLobbyHandle second;
        // Assignment shares the object and raises the count from 1 to 2.
        second = first;
        EXPECT_EQ(object.GetReferenceCount(), 2);
        first.Release();
        EXPECT_FALSE(first.IsValid());
        // The id is logged in decimal: 0x0186000000000123 is 390 * 2^48 + 291 =
        // 109775240917156131. The release leaves a count of 1, so the object must not be gone yet.
        // That happens when the second handle leaves the block.
        EXPECT_EQ(log.Count(u"ロビーの参照カウンタを-1[" + std::u16string(u"109775240917156131") + u"]"), 1);
        EXPECT_FALSE(object.gone);
    }
    EXPECT_TRUE(object.gone);
}

}  // namespace JTSocketManagerTest

namespace JTSocketManagerTest {

// ---- One socket's channels -------------------------------------------------------------------------

// A class-library socket that records channel closes and answers as told.
class ChannelSocket : public ZKNW::ZKSocket {
public:
    // The channel numbers passed to Disconnect, in call order. They show which channels were
    // closed and that none was asked for twice.
    std::vector<zk_int32> disconnects;
    std::vector<zk_int32> acquiredInputs;
    std::vector<zk_int32> acquiredOutputs;
    // The answer of IsConnected for any channel. It is independent of the state kept by the
    // library socket, so a test can make the two disagree.
    bool connected = false;
    // The answer of Update, where false plays a socket whose update fails.
    bool updates = true;
    int updateCalls = 0;

    bool Bind(zk_uint32, zk_uint16) override { return true; }
    zk_int32 Connect(zk_uint32, zk_uint16) override { return -1; }
    bool Disconnect(zk_int32 index) override {
        disconnects.push_back(index);
        return true;
    }
    bool IsConnected(zk_int32) override { return connected; }
    bool Update() override {
        ++updateCalls;
        return updates;
    }
    bool Poll() override { return true; }
    bool Wait(zk_int32) override { return true; }
    bool Wake() override { return true; }
    ZKIO::ZKInputStream* GetInputStream(zk_int32) override { return nullptr; }
    ZKIO::ZKOutputStream* GetOutputStream(zk_int32) override { return nullptr; }
    // Returns null after recording the channel, so a voice test tells a refused request from a
    // forwarded one by this record and not by the pointer.
    ZKIO::ZKInputStream* AcquireInputStream(zk_int32 index) override {
        acquiredInputs.push_back(index);
        return nullptr;
    }
    bool ReleaseInputStream(zk_int32) override { return true; }
    ZKIO::ZKOutputStream* AcquireOutputStream(zk_int32 index) override {
        acquiredOutputs.push_back(index);
        return nullptr;
    }
    bool ReleaseOutputStream(zk_int32) override { return true; }
    void SetEventListener(ZKNW::ZKSocketEventListener*, bool) override {}
    void SetEventCallback(ZKNW::ZKSocketEventCallback) override {}
    bool GetOption(zk_uint32, void*, zk_uint32*) override { return true; }
    bool SetOption(zk_uint32, const void*, zk_uint32*) override { return true; }
    zk_uint32 GetRemoteAddress(zk_int32) override { return 0; }
    zk_uint16 GetRemotePort(zk_int32) override { return 0; }
    zk_uint16 GetRemotePortHigh(zk_int32) override { return 0; }
    zk_uint32 GetLocalAddress(zk_int32) override { return 0; }
    zk_uint16 GetLocalPort(zk_int32) override { return 0; }
    zk_uint16 GetLocalPortHigh(zk_int32) override { return 0; }
    zk_uint32 GetProtocolId() override { return ZKNW::kProtocolUdp; }
    zk_uint32 GetTypeFlags() override { return 0; }
    bool GetChannelStatistics(zk_int32, ZKNW::ZKSocketChannelStatistics*) override { return true; }
    const ZKNW::ZKSocketChannelStatistics* GetChannelStatisticsRecord(zk_int32) override { return nullptr; }
    bool SetCryptoListener(ZKNW::ZKSocketCryptoListener*, zk_uint32, zk_uint32, zk_uint32, zk_uint32) override {
        return false;
    }
    void RemoveCryptoListener() override {}
    void SetUserData(zk_uint32) override {}
    bool SetChannelUserData(zk_int32, zk_uint32) override { return false; }
    zk_uint32 GetUserData() override { return 0; }
    zk_uint32 GetChannelUserData(zk_int32) override { return 0; }
    zk_int32 GetOpenChannelCount() override { return 0; }
};

class JTSocketChannelTest : public SessionLibraryTest {
protected:
    // A bound socket that owns its class-library socket.
    ChannelSocket* Bind(ZKJTD::Socket& socket) {
        // The library socket takes over the allocation, so the returned pointer may be used only
        // while that socket exists.
        ChannelSocket* bound = new ChannelSocket();
        socket.Bind(bound);
        return bound;
    }
};

TEST_F(JTSocketChannelTest, BusyAndDisconnectedFollowTheChannelState) {
    using ZKJTD::Socket;
    struct Case {
        zk_int32 channelId;
        zk_uint8 state;
        bool connected;
        bool busy;
        bool disconnected;
    };
    // Opening and closing count as busy, open and closed do not. A negative channel id means
    // disconnected whatever the state says. With channel 3 the state has to be closed and the
    // bound socket has to report no connection, so closed but still connected is neither busy nor
    // disconnected.
    const Case cases[] = {
        {-1, Socket::CHANNEL_CLOSED, false, false, true},  {-1, Socket::CHANNEL_OPEN, false, false, true},
        {3, Socket::CHANNEL_OPENING, false, true, false},  {3, Socket::CHANNEL_OPEN, false, false, false},
        {3, Socket::CHANNEL_CLOSING, false, true, false},  {3, Socket::CHANNEL_CLOSED, true, false, false},
        {3, Socket::CHANNEL_CLOSED, false, false, true},
    };
    for (const Case& c : cases) {
        Socket socket(0, 0, 102, nullptr);
        ChannelSocket* bound = Bind(socket);
        bound->connected = c.connected;
        socket.SetChannel(5, c.channelId, c.state, 0);
        EXPECT_EQ(socket.IsChannelBusy(5), c.busy) << c.channelId << " " << int(c.state);
        EXPECT_EQ(socket.IsChannelDisconnected(5), c.disconnected) << c.channelId << " " << int(c.state);
    }
    // A state without a channel says so; an index out of range is refused either way.
    EXPECT_GE(log.Count(u"ステータスの状態が[切断]ではありません", ZKJT::LOG_LEVEL_ERROR), 2);
    Socket socket(0, 0, 102, nullptr);
    Bind(socket);
    // The table ends at index 63. For 64 the answers are those of an unused slot, not busy and
    // disconnected, and each of the two calls logs its own error.
    EXPECT_FALSE(socket.IsChannelBusy(64));
    EXPECT_TRUE(socket.IsChannelDisconnected(64));
    EXPECT_EQ(log.Count(u"インデックスが範囲外のため切断確認できません : Index=64", ZKJT::LOG_LEVEL_ERROR), 2);
    // An unbound socket counts as free and disconnected.
    Socket unbound(0, 0, 102, nullptr);
    EXPECT_FALSE(unbound.IsChannelBusy(0));
    EXPECT_TRUE(unbound.IsChannelDisconnected(0));
    EXPECT_TRUE(unbound.AreAllChannelsDisconnected());
}

TEST_F(JTSocketChannelTest, CloseAsksOnlyWhenTheLastUserGoes) {
    using ZKJTD::Socket;
    Socket socket(0, 0, 102, nullptr);
    ChannelSocket* bound = Bind(socket);
    // Index 2 holds channel 9 with two users. The close has to pass on the channel number 9 and
    // not the index 2.
    socket.SetChannel(2, 9, Socket::CHANNEL_OPEN, 2);
    socket.CloseChannel(2);  // two users: only the count drops
    EXPECT_TRUE(bound->disconnects.empty());
    EXPECT_EQ(socket.GetChannelReferences(2), 1);
    EXPECT_EQ(socket.GetChannelState(2), Socket::CHANNEL_OPEN);
    socket.CloseChannel(2);  // the last user: closing, asked once
    EXPECT_EQ(bound->disconnects, std::vector<zk_int32>{9});
    EXPECT_EQ(socket.GetChannelState(2), Socket::CHANNEL_CLOSING);
    EXPECT_EQ(socket.GetChannelReferences(2), 0);
    socket.CloseChannel(2);  // already closing: nothing more
    EXPECT_EQ(bound->disconnects.size(), 1u);
    EXPECT_EQ(log.Count(u"問題ないので続行します"), 1);

    // A slot that is already free gives only a warning, whereas an index outside the table is an
    // error. Neither reaches the bound socket.
    socket.SetChannel(4, -1, Socket::CHANNEL_CLOSED, 0);
    socket.CloseChannel(4);
    EXPECT_EQ(log.Count(u"指定されたインデックスは既に開放されています : Index=4", ZKJT::LOG_LEVEL_WARNING), 1);
    socket.CloseChannel(64);
    EXPECT_EQ(log.Count(u"インデックスが範囲外のため開放できません : Index=64", ZKJT::LOG_LEVEL_ERROR), 1);
}

TEST_F(JTSocketChannelTest, AFailedUpdateClosesEveryChannelOnce) {
    using ZKJTD::Socket;
    Socket socket(0, 0, 102, nullptr);
    ChannelSocket* bound = Bind(socket);
    // Three users share this channel. A failed update sets their count to 0 at once and does not
    // wait for three separate closes.
    socket.SetChannel(0, 11, Socket::CHANNEL_OPEN, 3);
    socket.SetChannel(1, 12, Socket::CHANNEL_OPENING, 1);
    bound->updates = false;
    socket.Update();
    // The second step calls the bound socket again, but the closes and the error line are not
    // repeated, so a socket that keeps failing does not flood the log.
    socket.Update();
    EXPECT_EQ(bound->updateCalls, 2);
    EXPECT_TRUE(socket.HasUpdateFailed());
    EXPECT_EQ(bound->disconnects, (std::vector<zk_int32>{11, 12}));  // the users are not waited for
    EXPECT_EQ(socket.GetChannelReferences(0), 0);
    EXPECT_EQ(log.Count(u"ZKSocketの更新に失敗しました", ZKJT::LOG_LEVEL_ERROR), 1);
}

TEST_F(JTSocketChannelTest, VoiceStreamsNeedAPlainVdpSocket) {
    using ZKJTD::Socket;
    struct Case {
        zk_uint32 type;
        zk_uint32 flags;
        bool asked;
    };
    // Only the first entry has the right type and no flags. The second has another type, and the
    // last two have the right type with one flag each, which is enough for a refusal.
    const Case cases[] = {{Socket::kTypeVdp, 0, true}, {0, 0, false}, {Socket::kTypeVdp, 0x04, false},
                          {Socket::kTypeVdp, 0x20, false}};
    for (const Case& c : cases) {
        Socket socket(c.type, c.flags, 10004, nullptr);
        ChannelSocket* bound = Bind(socket);
        // Channel 0x10007 has the low bits 0x0007, and adding 0x20000 gives 0x20007. Bit 16 of the
        // original number is dropped and not carried over.
        socket.SetChannel(1, 0x10007, Socket::CHANNEL_OPEN, 1);
        EXPECT_EQ(socket.GetVoiceInputStream(1), nullptr);
        EXPECT_EQ(socket.GetVoiceOutputStream(1), nullptr);
        // The voice channel is the channel number's low 16 bits + 0x20000.
        const std::vector<zk_int32> expected = c.asked ? std::vector<zk_int32>{0x20007} : std::vector<zk_int32>{};
        EXPECT_EQ(bound->acquiredInputs, expected) << c.type << " " << c.flags;
        EXPECT_EQ(bound->acquiredOutputs, expected) << c.type << " " << c.flags;
    }
    // The log runs on over all the cases: one entry has the wrong type and two carry a flag, which
    // gives the counts 1 and 2.
    EXPECT_EQ(log.Count(u"VDPではないソケットに対して受信用の音声ストリームを要求しました：PORT=10004"), 1);
    EXPECT_EQ(log.Count(u"KWDP、KWLPソケットに対して送信用の音声ストリームを要求しました：PORT=10004"), 2);
}

}  // namespace JTSocketManagerTest
