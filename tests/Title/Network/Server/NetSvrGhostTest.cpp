/*
 * Tests the ghost path from stored bytes to a played replay: the codec's byte layout, the pool of
 * replay buffers, the copying of search results into request outputs, and the manager that
 * downloads, filters and plays ghosts. Codec results are compared with bytes assembled
 * independently by GhostBytes. The manager tests run against RecordingGhostGame, which supplies
 * parameters and positions and records what is played or ended. The manager reaches its runner,
 * chart and reader through static setters, so the fixture installs them before Open and clears
 * them after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Belko/common/src/Marn2/Marn2BloodstainImpl.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Title/Source/Network/Server/NetSvrGhostContainer.h"
#include "Title/Source/Network/Server/NetSvrGhostData.h"
#include "Title/Source/Network/Server/NetSvrGhostInterface.h"
#include "Title/Source/Network/Server/NetSvrGhostManager.h"
#include "Title/Source/Network/Server/NetSvrJobRunner.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"

namespace {

// A stored ghost: tag, three 16-bit axes, zero, owner, then the replay bytes.
std::vector<zk_uint8> GhostBytes(zk_uint32 tag, zk_int16 x, zk_int16 y, zk_int16 z, zk_uint32 owner,
                                 const std::vector<zk_uint8>& replay) {
    // The 16 header bytes start at zero; the axes fill bytes 4 to 9 and the owner starts at 12, so
    // bytes 10 and 11 keep that zero.
    std::vector<zk_uint8> out(16, 0);
    // Low byte first, written by shifting so that the expected bytes don't depend on the host's
    // byte order.
    for (int i = 0; i < 4; ++i) out[i] = zk_uint8(tag >> (8 * i));
    const zk_int16 axes[3] = {x, y, z};
    for (int a = 0; a < 3; ++a) {
        // The cast to unsigned keeps the bit pattern of a negative axis: -65 is 0xFFBF and is
        // stored as BF FF.
        out[4 + 2 * a] = zk_uint8(zk_uint16(axes[a]));
        out[5 + 2 * a] = zk_uint8(zk_uint16(axes[a]) >> 8);
    }
    for (int i = 0; i < 4; ++i) out[12 + i] = zk_uint8(owner >> (8 * i));
    out.insert(out.end(), replay.begin(), replay.end());
    return out;
}

}  // namespace

TEST(NetSvrGhostCodecTest, WriteThenReadKeepsPositionOwnerAndReplay) {
    const std::vector<zk_uint8> replay = {1, 2, 3, 4, 5};
    NetSvrGhostData in;
    in.data = replay.data();
    in.size = zk_uint32(replay.size());
    in.position[0] = 1.5f;
    in.position[1] = -2.04f;  // truncated to -65/32
    in.position[2] = 1023.9f;
    in.owner = 0xA1B2C3D4u;
    std::vector<zk_uint8> stored;
    ASSERT_TRUE(NetSvrGhostCodec::Write(in, stored));
    // 16 header bytes plus 5 replay bytes.
    ASSERT_EQ(stored.size(), 21u);
    // Axes are stored in steps of 1/32. 1.5 gives 48; -2.04 gives -65.28, cut toward zero to -65
    // where rounding down would give -66; 1023.9 gives 32764.8, cut to 32764.
    EXPECT_EQ(stored, GhostBytes(NetSvrGhostCodec::kTag, 48, -65, 32764, 0xA1B2C3D4u, replay));

    zk_uint8 buffer[8] = {};
    NetSvrGhostCodec::Decoded out;
    // Read puts only the replay in the buffer, without the header. The position comes back as the
    // stored step, so the second and third axes are compared with the truncated values, not with
    // the input.
    ASSERT_TRUE(NetSvrGhostCodec::Read(stored.data(), zk_uint32(stored.size()), buffer, sizeof buffer, out));
    EXPECT_FLOAT_EQ(out.position[0], 1.5f);
    EXPECT_FLOAT_EQ(out.position[1], -65.0f / 32.0f);
    EXPECT_FLOAT_EQ(out.position[2], 32764.0f / 32.0f);
    EXPECT_EQ(out.owner, 0xA1B2C3D4u);
    EXPECT_EQ(out.size, 5u);
    EXPECT_EQ(0, std::memcmp(buffer, replay.data(), 5));
}

TEST(NetSvrGhostCodecTest, UploadsThatWouldWrapOrHaveNoDataAreRefused) {
    const zk_uint8 byte = 7;
    // At 32 steps per unit, 1024 becomes 32768, one more than a signed 16-bit axis can hold, and
    // -1030 becomes -32960, below its minimum of -32768. In the last case the size is far larger
    // than the single byte behind the pointer, so Write has to refuse it before it copies
    // anything.
    struct Case {
        const char* what;
        const zk_uint8* data;
        zk_uint32 size;
        zk_float32 x;
    } cases[] = {
        {"null data with a size", nullptr, 4, 0.0f},
        {"empty", &byte, 0, 0.0f},
        {"x at +1024 wraps", &byte, 1, 1024.0f},
        {"x below -1024 wraps", &byte, 1, -1030.0f},
        {"larger than a buffer", &byte, NetSvrGhostCodec::kBufferSize + 1, 0.0f},
    };
    for (const Case& c : cases) {
        NetSvrGhostData in;
        in.data = c.data;
        in.size = c.size;
        in.position[0] = c.x;
        // Starts with one byte so that the emptiness check proves a refused Write clears its
        // output rather than leaving old content.
        std::vector<zk_uint8> stored = {9};
        EXPECT_FALSE(NetSvrGhostCodec::Write(in, stored)) << c.what;
        EXPECT_TRUE(stored.empty()) << c.what;
    }
}

TEST(NetSvrGhostCodecTest, DownloadedDataIsReadOnlyWhenItFitsTheBuffer) {
    // 20 bytes in all, a 16-byte header and 4 replay bytes; the capacity is compared with the
    // replay alone, so 4 is enough.
    const std::vector<zk_uint8> good = GhostBytes(NetSvrGhostCodec::kTag, 0, 0, 0, 1, {1, 2, 3, 4});
    struct Case {
        const char* what;
        std::vector<zk_uint8> data;
        zk_uint32 capacity;
        bool accepted;
    } cases[] = {
        {"fits exactly", good, 4, true},
        {"one byte too large", good, 3, false},
        {"wrong tag", GhostBytes(0x0039000Bu, 0, 0, 0, 1, {1}), 4, false},
        {"header only", GhostBytes(NetSvrGhostCodec::kTag, 0, 0, 0, 1, {}), 4, false},
        {"shorter than a header", std::vector<zk_uint8>(good.begin(), good.begin() + 15), 4, false},
    };
    for (const Case& c : cases) {
        // One byte longer than the largest capacity in the table, so the byte at index capacity
        // exists in each case and still holds 0xEE if Read stayed inside its limit, accepted or
        // not.
        zk_uint8 buffer[5] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
        NetSvrGhostCodec::Decoded out;
        EXPECT_EQ(NetSvrGhostCodec::Read(c.data.data(), zk_uint32(c.data.size()), buffer, c.capacity, out), c.accepted)
            << c.what;
        EXPECT_EQ(buffer[c.capacity], 0xEE) << c.what;  // nothing past the capacity
    }
    NetSvrGhostCodec::Decoded out;
    // A null buffer is refused even though the stated capacity of 10 would hold the 4 replay
    // bytes.
    EXPECT_FALSE(NetSvrGhostCodec::Read(good.data(), zk_uint32(good.size()), nullptr, 10, out));
}

class NetSvrGhostContainerTest : public ::testing::Test {
protected:
    // The buffers have to exist before a test reserves an entry.
    void SetUp() override { ASSERT_TRUE(container.AllocateBuffers()); }
    // Reserves and fills an entry with the third value given.
    const zk_uint8* Fill(zk_uint32 third) {
        // Filling takes two steps: reserve a buffer, then pass the same pointer to FillEntry,
        // which finds the entry by it and makes it ready. The replay bytes are left unwritten,
        // since these tests look only at the bookkeeping.
        zk_uint8* buffer = container.ReserveEntry();
        const zk_float32 at[3] = {0.0f, 0.0f, 0.0f};
        EXPECT_TRUE(container.FillEntry(third, buffer, 4, 1, at, 0));
        return buffer;
    }
    std::vector<zk_uint32> ReadyThirds() const {
        std::vector<zk_uint32> out;
        // GetReady counts ready entries in array order, not by age, so this list shows which slot
        // each ghost sits in.
        for (zk_int32 n = 0; n < container.CountReady(); ++n) out.push_back(container.GetReady(n)->third);
        return out;
    }
    NetSvrGhostContainer container{GetSystemHeapAllocator()};
};

TEST_F(NetSvrGhostContainerTest, ReserveTakesFreeThenNewestReadyThenNothing) {
    std::vector<const zk_uint8*> buffers;
    for (zk_uint32 i = 0; i < 10; ++i) buffers.push_back(Fill(100 + i));
    EXPECT_EQ(container.CountReady(), 10);
    // No free entry: the newest ready one (third 109) is taken again.
    EXPECT_EQ(container.ReserveEntry(), buffers[9]);
    EXPECT_EQ(container.CountReady(), 9);
    // The other nine ready entries are given up one by one in the same way, which leaves all ten
    // reserved.
    for (int i = 0; i < 9; ++i) EXPECT_NE(container.ReserveEntry(), nullptr);
    EXPECT_EQ(container.ReserveEntry(), nullptr);  // every entry reserved
    // Returns reserved entries to the free state without making them ready. The ghosts they held
    // before are gone, and the next reservation starts again at the first slot.
    container.ReleaseUnfilled();
    EXPECT_EQ(container.CountReady(), 0);
    EXPECT_EQ(container.ReserveEntry(), buffers[0]);
}

TEST_F(NetSvrGhostContainerTest, EvictAndFreeUseSequenceAndArrayOrder) {
    Fill(1);
    Fill(2);
    Fill(3);
    // The index counts ready entries, so 0 is the ghost with third value 1; its slot becomes free
    // while the other two stay where they are.
    container.FreeReady(0);  // the first entry in array order
    Fill(4);                 // goes to the freed first entry, with the newest sequence
    EXPECT_EQ(ReadyThirds(), (std::vector<zk_uint32>{4, 2, 3}));
    // Age decides here, not position: 4 is in the first slot but was filled last, so 2 goes first
    // and then 3.
    container.EvictOldest();
    EXPECT_EQ(ReadyThirds(), (std::vector<zk_uint32>{4, 3}));
    container.EvictOldest();
    EXPECT_EQ(ReadyThirds(), (std::vector<zk_uint32>{4}));
    // A buffer that is not reserved is not filled.
    const zk_float32 at[3] = {0, 0, 0};
    EXPECT_FALSE(container.FillEntry(9, container.GetReady(0)->buffer, 4, 1, at, 0));
    // One entry is ready, so index 5 is out of range and gives null.
    EXPECT_EQ(container.GetReady(5), nullptr);
}

TEST(NetSvrGhostInterfaceTest, RefusedMiddleResultIsSkippedAndOthersKeepTheirValues) {
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::GhostListData> results;
    results.resize(3);
    const std::vector<zk_uint8> first = GhostBytes(NetSvrGhostCodec::kTag, 32, 64, -32, 11, {0xA1, 0xA2});
    const std::vector<zk_uint8> bad = GhostBytes(0x12345678u, 0, 0, 0, 12, {0xB1});
    const std::vector<zk_uint8> third = GhostBytes(NetSvrGhostCodec::kTag, 96, 0, 0, 13, {0xC1, 0xC2, 0xC3});
    const std::vector<zk_uint8>* data[3] = {&first, &bad, &third};
    // Each result gets its own values (10, 20, 30, then 11, 21, 31, then 12, 22, 32), so a value
    // taken from the wrong result would show up.
    for (zk_uint32 i = 0; i < 3; ++i) {
        results[i].area_id = 10 + i;
        results[i].ghost_value_1 = 20 + i;
        results[i].ghost_id = 30 + i;
        results[i].ghost_data.assign(data[i]->begin(), data[i]->end());
    }
    zk_uint8 buffers[3][8] = {};
    std::vector<App_GhostData> output(3);
    // On entry, size is the capacity of the caller's buffer; after TakeResults it is the length of
    // the replay in it.
    for (int i = 0; i < 3; ++i) {
        output[i].buffer = buffers[i];
        output[i].size = sizeof buffers[i];
    }
    // Accepted results are packed toward the front: the third result, with area 12 and ghost 32,
    // is decoded into the second output and its buffer because the middle one has a wrong tag. The
    // output left over is removed, so the size drops from 3 to 2.
    NetSvrGhostInterface::TakeResults(results, output);
    ASSERT_EQ(output.size(), 2u);
    EXPECT_EQ(output[0].first, 10u);
    EXPECT_EQ(output[0].second, 20u);
    EXPECT_EQ(output[0].third, 30u);
    EXPECT_EQ(output[0].owner, 11u);
    EXPECT_EQ(output[0].kind, 1);
    EXPECT_EQ(output[0].size, 2u);
    EXPECT_FLOAT_EQ(output[0].position[1], 2.0f);
    EXPECT_EQ(buffers[0][0], 0xA1);
    EXPECT_EQ(output[1].first, 12u);
    EXPECT_EQ(output[1].third, 32u);
    EXPECT_EQ(output[1].owner, 13u);
    EXPECT_EQ(output[1].size, 3u);
    EXPECT_FLOAT_EQ(output[1].position[0], 3.0f);
    EXPECT_EQ(output[1].buffer, buffers[1]);
    EXPECT_EQ(buffers[1][2], 0xC3);

    // Only the first min(results, outputs) results are visited.
    std::vector<App_GhostData> one(1);
    one[0].buffer = buffers[2];
    one[0].size = sizeof buffers[2];
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::GhostListData> badFirst;
    badFirst.push_back(results[1]);
    badFirst.push_back(results[2]);
    // One output means only the refused result is looked at. The good result behind it does not
    // take its place, and the unfilled output is removed.
    NetSvrGhostInterface::TakeResults(badFirst, one);
    EXPECT_TRUE(one.empty());
}

namespace {

// The game side: fixed parameters, a recording replay manager, one loaded block.
class RecordingGhostGame : public INetSvrGhostGame, public INetSvrGameReader {
public:
    bool HasReplayManager() override { return true; }
    bool GetParams(NetSvrGhostParams& out) override {
        out = params;
        return true;
    }
    bool IsGhostAreaOn() override { return areaOn; }
    bool IsOnline() override { return true; }
    bool AcceptsGhostKind(zk_int32 kind) override { return kind == 1; }
    bool PlaysGhostKind(zk_int32 kind) override { return kind == 1 && playing; }
    void EndGhostsOfKind(zk_int32 kind) override { ended.push_back(kind); }
    // With playingOwner at its default of 0 this answers true for owner 0, so a test that expects
    // a ghost to be played gives it a nonzero owner.
    bool PlaysGhostOfOwner(zk_uint32 owner) override { return owner == playingOwner; }
    void PlayGhost(zk_int32 kind, const zk_uint8*, zk_uint32 size, zk_uint32 id, zk_uint32 owner,
                   zk_float32 duration) override {
        // Keeps everything but the replay pointer, whose buffer belongs to the container and can
        // be reused once the entry is freed.
        played.push_back({kind, size, id, owner, duration});
    }
    // Lets a test choose between the two distance limits through z alone: a positive z counts as
    // on screen, and the default 0 of Ready as off screen.
    bool IsOnScreen(const zk_float32 (&position)[3]) override { return position[2] > 0.0f; }
    void GetSessionPlayerIds(zk_uint32 (&out)[3]) override {
        // The member sits in the middle slot, so a check that reads only the first id would miss
        // it.
        out[0] = 0;
        out[1] = sessionMember;
        out[2] = 0;
    }
    // The reader: the player at the origin, the block of map 0x0A0B0C0D loaded at (100, 0, 0).
    bool GetPlayerPosition(zk_float32 (&position)[3]) override {
        position[0] = position[1] = position[2] = 0.0f;
        return true;
    }
    bool GetLoadedBlockOrigin(zk_uint32 mapId, zk_float32 (&origin)[3]) override {
        // For an unknown map the origin is left untouched, so callers may use it only after a true
        // return.
        if (mapId != kLoadedMap) return false;
        origin[0] = 100.0f;
        origin[1] = origin[2] = 0.0f;
        return true;
    }

    static constexpr zk_uint32 kLoadedMap = 0x0A0B0C0Du;
    struct Play {
        zk_int32 kind;
        zk_uint32 size, id, owner;
        zk_float32 duration;
    };
    NetSvrGhostParams params;
    bool areaOn = true;
    zk_uint32 playingOwner = 0;
    zk_uint32 sessionMember = 0;
    std::vector<Play> played;
    bool playing = false;
    std::vector<zk_int32> ended;
};

}  // namespace

class NetSvrGhostManagerTest : public ::testing::Test {
protected:
    // Leaves the manager logged in, with a container but no job runner. Activity 6 is the login;
    // completing it is what permits the display activity. The reader and chart are installed
    // before Open.
    void SetUp() override {
        game.params.ghostsPerRequest = 3;
        game.params.ghostsKept = 10;
        game.params.inViewDistance = 10.0f;
        game.params.outOfViewDistance = 5.0f;
        chart.BeginActivity(6);
        chart.CompleteActivity(6);
        AbstractNetSvrSubManager::SetServices(nullptr, &chart);
        NetSvrQuery::SetGameReader(&game);
        ASSERT_TRUE(manager.Open());
        ASSERT_NE(manager.GetContainer(), nullptr);
    }
    // These pointers are static and outlive the fixture, so they are cleared before the game and
    // chart they point to are destroyed.
    void TearDown() override {
        NetSvrQuery::SetGameReader(nullptr);
        AbstractNetSvrSubManager::SetServices(nullptr, nullptr);
    }
    // A ready entry of the kind, owner and third value at a world position.
    void Ready(zk_int32 kind, zk_uint32 owner, zk_uint32 third, zk_float32 x, zk_float32 z = 0.0f) {
        zk_uint8* buffer = container().ReserveEntry();
        const zk_float32 at[3] = {x, 0.0f, z};
        ASSERT_TRUE(container().FillEntry(third, buffer, 4, kind, at, owner));
    }
    NetSvrGhostContainer& container() { return *manager.GetContainer(); }

    // The game is declared before the manager that holds its address, so it is built first and
    // destroyed last.
    RecordingGhostGame game;
    NetSvrStateChartManager chart;
    NetSvrGhostManager manager{GetSystemHeapAllocator(), &game};
};

// With 10 ghosts ready, a limit of 10 and 3 per request, room is made by evicting the three
// oldest, 0 to 2. They stay evicted although the request then fails.
TEST_F(NetSvrGhostManagerTest, ReloadWithEveryGhostKeptFirstEvictsTheOldest) {
    for (zk_uint32 i = 0; i < 10; ++i) Ready(1, 0, i, 0.0f);
    // Without a client the request is not made; its reserved entries are released.
    EXPECT_EQ(manager.CreateReloadRequest(), nullptr);
    std::vector<zk_uint32> kept;
    for (zk_int32 n = 0; n < container().CountReady(); ++n) kept.push_back(container().GetReady(n)->third);
    EXPECT_EQ(kept, (std::vector<zk_uint32>{3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(manager.GetDownload().empty());
}

TEST_F(NetSvrGhostManagerTest, DownloadStoresOnlyGhostsOfLoadedBlocks) {
    std::vector<App_GhostData>& download = manager.GetDownload();
    const zk_int32 loaded = NetSvrQuery::MapNumber(RecordingGhostGame::kLoadedMap);
    for (zk_uint32 i = 0; i < 2; ++i) {
        App_GhostData entry;
        // The first value carries the map number. The second entry uses the next number, which
        // matches no loaded block, so that ghost has no origin to be placed from and is dropped.
        entry.first = i == 0 ? zk_uint32(loaded) : zk_uint32(loaded + 1);
        entry.third = 50 + i;
        entry.kind = 1;
        // The buffer must be one the container has reserved, because FillEntry refuses others when
        // the finished download is stored.
        entry.buffer = container().ReserveEntry();
        entry.size = 4;
        entry.position[0] = 2.0f;
        download.push_back(entry);
    }
    manager.OnJobFinished(NetSvrGhostManager::kDownloadJob, NetSvrJobResult::Success());
    ASSERT_EQ(container().CountReady(), 1);
    EXPECT_EQ(container().GetReady(0)->third, 50u);
    EXPECT_FLOAT_EQ(container().GetReady(0)->position[0], 102.0f);  // block origin + relative
    EXPECT_TRUE(download.empty());
    // The unloaded one's buffer is free again, as is every buffer after a failed download.
    for (int i = 0; i < 9; ++i) EXPECT_NE(container().ReserveEntry(), nullptr);
    manager.OnJobFinished(NetSvrGhostManager::kDownloadJob, NetSvrJobResult::Failure());
    EXPECT_EQ(container().CountReady(), 1);
    // A ready entry is taken only when none is free, so getting a different buffer proves that the
    // failed download released the nine reserved above.
    EXPECT_NE(container().ReserveEntry(), container().GetReady(0)->buffer);
}

TEST(NetSvrGhostManagerSortTest, PriorityThenDistanceAscending) {
    // A lower number is played sooner; kinds outside 1 to 4 get 99 and sort last.
    EXPECT_EQ(NetSvrGhostManager::KindPriority(1), 2);
    EXPECT_EQ(NetSvrGhostManager::KindPriority(2), 1);
    EXPECT_EQ(NetSvrGhostManager::KindPriority(3), 0);
    EXPECT_EQ(NetSvrGhostManager::KindPriority(4), 0);
    EXPECT_EQ(NetSvrGhostManager::KindPriority(5), 99);
    EXPECT_EQ(NetSvrGhostManager::KindPriority(0), 99);
    // The fields are entry, distance and priority. Entry 4 comes first despite being farthest, as
    // its priority is 0; entries 3 and 0 share priority 2, so distances 1 and 4 order them; entry
    // 1 is near but has 99.
    std::vector<NetSvrGhostManager::Candidate> c = {{0, 4.0f, 2}, {1, 1.0f, 99}, {2, 9.0f, 1}, {3, 1.0f, 2}, {4, 16.0f, 0}};
    NetSvrGhostManager::SortCandidates(c);
    std::vector<zk_int32> order;
    for (const auto& x : c) order.push_back(x.entry);
    EXPECT_EQ(order, (std::vector<zk_int32>{4, 2, 3, 0, 1}));
}

TEST_F(NetSvrGhostManagerTest, NearestGhostIsPlayedAndItsEntryFreed) {
    ASSERT_TRUE(chart.CanStartActivity(NetSvrGhostManager::kDisplayActivity));
    Ready(1, 7, 70, 5.0f);               // out of view, exactly at the limit: kept
    Ready(1, 8, 80, 3.0f, 1.0f);         // in view, nearer
    Ready(1, 9, 90, 5.1f);               // out of view, beyond the limit
    // Plays one ghost per call. Number 80 lies about 3.2 from the player at the origin, inside the
    // in-view limit of 10, and beats 70 at distance 5.
    manager.ShowNearestGhost();
    ASSERT_EQ(game.played.size(), 1u);
    EXPECT_EQ(game.played[0].id, 80u);
    EXPECT_EQ(game.played[0].owner, 8u);
    EXPECT_EQ(game.played[0].kind, 1);
    EXPECT_EQ(game.played[0].size, 4u);
    EXPECT_FLOAT_EQ(game.played[0].duration, -1.0f);
    manager.ShowNearestGhost();
    ASSERT_EQ(game.played.size(), 2u);
    EXPECT_EQ(game.played[1].id, 70u);
    // Each played ghost gave up its entry. Number 90, at 5.1, exceeds the out-of-view limit of 5
    // and was neither played nor freed.
    EXPECT_EQ(container().CountReady(), 1);  // only the one beyond the limit stays
}

TEST_F(NetSvrGhostManagerTest, GhostOfASessionMemberOrPlayingOwnerIsFreedUnplayed) {
    game.sessionMember = 8;
    game.playingOwner = 9;
    Ready(1, 8, 80, 1.0f);
    Ready(1, 9, 90, 2.0f);
    // Both ghosts are within range, so only their owners keep them from being played: 8 is in the
    // session and 9 already has a ghost playing.
    manager.ShowNearestGhost();
    manager.ShowNearestGhost();
    EXPECT_TRUE(game.played.empty());
    EXPECT_EQ(container().CountReady(), 0);
    // With the area switched off nothing is shown or freed.
    Ready(1, 1, 10, 1.0f);
    // This ghost is near and its owner is neither excluded id, so the switch alone keeps it from
    // being shown.
    game.areaOn = false;
    manager.ShowNearestGhost();
    EXPECT_TRUE(game.played.empty());
    EXPECT_EQ(container().CountReady(), 1);
}

namespace {

// Hands the runner's results to the ghost manager, as the online manager does.
struct GhostResultSink : public INetSvrJobResultSink {
    // Has to be set before the runner's first report, since DispatchJobResult uses it without a
    // check.
    NetSvrGhostManager* manager = nullptr;
    std::vector<zk_int32> kinds;
    void DispatchJobResult(zk_int32, zk_int32 kind, NetSvrJobResult result) override {
        kinds.push_back(kind);
        manager->OnJobFinished(kind, result);
    }
};

}  // namespace

TEST_F(NetSvrGhostManagerTest, UpdateShowsAGhostAfterTheDisplayDelayAndEndsPlaybackWhenSwitchedOff) {
    GhostResultSink sink;
    sink.manager = &manager;
    NetSvrJobRunner runner{nullptr, &chart, &sink};
    // Replaces the fixture's null runner, so the manager can now queue its download and display
    // jobs.
    AbstractNetSvrSubManager::SetServices(&runner, &chart);
    game.params.delayMin = 1.0f;
    game.params.delayMax = 3.0f;  // the game's random pick: the middle, 2 s
    Ready(1, 4, 40, 1.0f);

    manager.Update(0.0f);
    EXPECT_TRUE(manager.HasStartedDownload());
    // 1.5 s is short of the 2 s delay. The next step brings the total to 2.5 s and the ghost is
    // shown; had the second manager update restarted the timer, only 1 s would have passed by
    // then.
    runner.Update(1.5f);
    manager.Update(0.0f);  // the display timer runs: no second one
    runner.Update(1.0f);
    ASSERT_EQ(game.played.size(), 1u);
    EXPECT_EQ(game.played[0].id, 40u);
    // The download failed (no client): the ready ghost was untouched until it was shown.
    EXPECT_NE(std::find(sink.kinds.begin(), sink.kinds.end(), NetSvrGhostManager::kDownloadJob), sink.kinds.end());

    game.areaOn = false;
    // The game now reports a ghost of kind 1 as playing. Only that kind is ended once the area is
    // off, so the list holds a single 1.
    game.playing = true;
    manager.Update(0.0f);
    EXPECT_EQ(game.ended, (std::vector<zk_int32>{1}));
    // The runner is local and is destroyed before TearDown runs, so the static pointer to it is
    // dropped here.
    AbstractNetSvrSubManager::SetServices(nullptr, &chart);
}
