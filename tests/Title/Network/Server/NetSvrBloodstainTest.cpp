/*
 * Exercises the bloodstain code at three depths: the byte formats alone, the manager driven
 * directly against a recording host, and the manager with a job runner and a scripted server. In
 * the last group the manager asks the server for a job, the runner steps it, the job's hook fills
 * the record the manager passed in, and a sink hands the result back to the manager. Effects on
 * the game are checked as lines in host.log, requests as lines in server.calls. Runner and state
 * chart reach the manager through static services, which each flow test sets and clears.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <algorithm>
#include <functional>
#include <string>

#include "Fixtures/FakeSizedAllocator.h"
#include "Fixtures/RecordingBloodstainHost.h"
#include "Title/Source/Network/Server/NetSvrBloodstainBlob.h"
#include "Title/Source/Network/Server/NetSvrBloodstainInterface.h"
#include "Title/Source/Network/Server/NetSvrBloodstainManager.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrJobRunner.h"
#include "Title/Source/Network/Server/NetSvrOnlineSaveRecord.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"

namespace {

// Real memory, with a count of live blocks and a number of allocations to grant before refusing.
class BloodstainHeap : public ZKTest::FakeSizedAllocator {
public:
    BloodstainHeap() : FakeSizedAllocator(0, 0, 0, 0) {}
    // Set to 1, it grants the first block and refuses the second, which produces a failure halfway
    // through Open. Refusals are counted down too, so the heap goes on refusing until a test sets
    // this again.
    zk_int32 grants = 100;
    // Refused requests and frees of null leave this alone, so 0 means that every block handed out
    // has come back.
    zk_int32 live = 0;
    void* Allocate(zk_size_t size) override {
        if (grants-- <= 0) return nullptr;
        ++live;
        return std::malloc(size);
    }
    void Free(void* block) override {
        if (block == nullptr) return;
        --live;
        std::free(block);
    }
};

// Reads four bytes low byte first whatever the machine's own order: 0B 00 39 00 gives 0x0039000B.
// Each byte is widened to 32 bits before its shift, because a byte promoted to int could overflow
// when shifted by 24.
zk_uint32 BloodstainWord(const zk_uint8* p) {
    return zk_uint32(p[0]) | (zk_uint32(p[1]) << 8) | (zk_uint32(p[2]) << 16) | (zk_uint32(p[3]) << 24);
}

TEST(NetSvrBloodstainBlob, EncodesTheSixteenByteLayoutAndDecodesItBack) {
    NetSvrBloodstainData data;
    data.position[0] = 10.5f;
    data.position[1] = -3.03125f;
    data.position[2] = 1023.99f;
    data.yaw = 3.14159265f / 2.0f;
    data.kind = 1;
    data.playerId = 0xA1B2C3D4u;
    zk_uint8 blob[16];
    ASSERT_TRUE(NetSvrBloodstainBlob::Encode(data, blob));
    // The first word is a tag that Decode insists on, and the player id follows it at offset 4.
    EXPECT_EQ(BloodstainWord(blob), 0x0039000Bu);
    EXPECT_EQ(BloodstainWord(blob + 4), 0xA1B2C3D4u);
    // Positions are stored as signed 16-bit steps of 1/32: 10.5 * 32 = 336 and -3.03125 * 32 = -97
    // exactly. 1023.99 * 32 = 32767.68 loses its fraction and becomes 32767, the largest value the
    // field can hold.
    EXPECT_EQ(zk_int16(blob[8] | (blob[9] << 8)), 336);
    EXPECT_EQ(zk_int16(blob[10] | (blob[11] << 8)), -97);
    EXPECT_EQ(zk_int16(blob[12] | (blob[13] << 8)), 32767);
    // Half a circle is 127 steps, so a quarter turn is 63.5, and the fraction is dropped rather
    // than rounded.
    EXPECT_EQ(zk_int8(blob[14]), 63);
    EXPECT_EQ(blob[15], 1);

    App_BloodstainData back;
    ASSERT_TRUE(NetSvrBloodstainBlob::Decode(blob, 16, back));
    EXPECT_FLOAT_EQ(back.position[0], 10.5f);
    EXPECT_FLOAT_EQ(back.position[1], -97.0f / 32.0f);
    // The blob has no fourth component, so decoding supplies the 1.
    EXPECT_FLOAT_EQ(back.position[3], 1.0f);
    // The dropped fraction does not come back: about 1.5584 is read where 1.5708 was written. The
    // comparison is therefore with the packed step and not with the input.
    EXPECT_NEAR(back.yaw, 63.0f / 127.0f * 3.14159265f, 1e-6f);
    EXPECT_EQ(back.kind, 1u);
    EXPECT_EQ(back.playerId, 0xA1B2C3D4u);

    // Only bit 0 of the last byte is the kind.
    blob[15] = 0xFE;
    // 0xFE has every bit set except bit 0, so the kind reads as 0, and the other bits do not make
    // the blob unreadable.
    ASSERT_TRUE(NetSvrBloodstainBlob::Decode(blob, 16, back));
    EXPECT_EQ(back.kind, 0u);
}

TEST(NetSvrBloodstainBlob, RefusesWhatItCannotHoldOrRead) {
    // Positions outside +-1024 of the area origin would wrap to another place: not encoded.
    for (zk_float32 bad : {1024.0f, -1024.1f, 50000.0f, NAN}) {
        // 1024 * 32 = 32768 is one more than a signed 16-bit field can hold. NAN is in the list
        // because it fails every ordered comparison, so a check that only looks for values outside
        // the range would let it pass.
        NetSvrBloodstainData data;
        data.position[1] = bad;
        zk_uint8 blob[16] = {};
        EXPECT_FALSE(NetSvrBloodstainBlob::Encode(data, blob)) << bad;
        // The word where the tag would stand is still zero, so a refused Encode has not begun a
        // blob.
        EXPECT_EQ(BloodstainWord(blob), 0u);
    }
    NetSvrBloodstainData edge;
    // The range is open only at the top: -1024 * 32 = -32768 still fits.
    edge.position[0] = -1024.0f;
    // One byte longer than a blob, so that the length 17 passed below stays within the array.
    zk_uint8 blob[17] = {};
    EXPECT_TRUE(NetSvrBloodstainBlob::Encode(edge, blob));

    App_BloodstainData out;
    EXPECT_FALSE(NetSvrBloodstainBlob::Decode(blob, 15, out));
    EXPECT_FALSE(NetSvrBloodstainBlob::Decode(blob, 17, out));
    EXPECT_FALSE(NetSvrBloodstainBlob::Decode(nullptr, 16, out));
    // Turns the tag into 0x0039000A, so the length is right and the tag alone causes the refusal.
    blob[0] ^= 1;
    EXPECT_FALSE(NetSvrBloodstainBlob::Decode(blob, 16, out));
}

TEST(NetSvrBloodstainBlob, YawIsBroughtIntoTheHalfOpenCircle) {
    const zk_float32 pi = 3.14159265f;
    EXPECT_EQ(NetSvrBloodstainBlob::PackYaw(0.0f), 0);
    EXPECT_EQ(NetSvrBloodstainBlob::PackYaw(pi), 127);
    // Both ends of the circle are the same direction and must give the same byte; the open end is
    // the negative one.
    EXPECT_EQ(NetSvrBloodstainBlob::PackYaw(-pi), 127);
    EXPECT_EQ(NetSvrBloodstainBlob::PackYaw(2.5f * pi), NetSvrBloodstainBlob::PackYaw(0.5f * pi));
    // -63.5 is cut toward zero to -63, the mirror of the positive quarter turn. Rounding down
    // would give -64.
    EXPECT_EQ(NetSvrBloodstainBlob::PackYaw(-0.5f * pi), -63);
}

TEST(NetSvrBloodstainBlob, ReplayBlobIsCheckedAgainstTheBufferBeforeCopying) {
    std::vector<zk_uint8> replay(NetSvrBloodstainBlob::kReplayCapacity, 0x5A);
    std::vector<zk_uint8> blob;
    ASSERT_TRUE(NetSvrBloodstainBlob::EncodeReplay({replay.data(), zk_uint32(replay.size())}, blob));
    // A replay blob is the tag and then the raw replay bytes. No length is stored, so the replay's
    // size is the blob's size less 4.
    ASSERT_EQ(blob.size(), replay.size() + 4);
    EXPECT_EQ(BloodstainWord(blob.data()), 0x0039000Bu);

    // The eight bytes beyond the capacity passed to DecodeReplay act as a guard: buffer[size]
    // still being 0 shows that the copy ended with the replay.
    std::vector<zk_uint8> buffer(NetSvrBloodstainBlob::kReplayCapacity + 8, 0);
    zk_uint32 size = 0;
    ASSERT_TRUE(NetSvrBloodstainBlob::DecodeReplay(blob.data(), zk_uint32(blob.size()), buffer.data(),
                                                   NetSvrBloodstainBlob::kReplayCapacity, size));
    EXPECT_EQ(size, NetSvrBloodstainBlob::kReplayCapacity);
    EXPECT_EQ(buffer[size - 1], 0x5A);
    EXPECT_EQ(buffer[size], 0);

    // One byte over the buffer: refused, nothing copied.
    blob.push_back(0x77);
    std::vector<zk_uint8> fresh(NetSvrBloodstainBlob::kReplayCapacity, 0);
    // A marker that must survive the refusal. Callers have to go by the return value, since a
    // refused call does not reset the size.
    size = 9;
    EXPECT_FALSE(NetSvrBloodstainBlob::DecodeReplay(blob.data(), zk_uint32(blob.size()), fresh.data(),
                                                    NetSvrBloodstainBlob::kReplayCapacity, size));
    EXPECT_EQ(size, 9u);
    EXPECT_EQ(fresh[0], 0);
    // Without the tag, or shorter than it.
    const zk_uint8 untagged[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(NetSvrBloodstainBlob::DecodeReplay(untagged, 6, fresh.data(), 10240, size));
    EXPECT_FALSE(NetSvrBloodstainBlob::DecodeReplay(blob.data(), 3, fresh.data(), 10240, size));
    // A statue's empty replay is the tag alone; a size without data is refused.
    ASSERT_TRUE(NetSvrBloodstainBlob::EncodeReplay({nullptr, 0}, blob));
    // blob still held the oversized replay before this call, so a size of 4 also shows that
    // EncodeReplay replaces old contents instead of adding to them.
    EXPECT_EQ(blob.size(), 4u);
    EXPECT_TRUE(NetSvrBloodstainBlob::DecodeReplay(blob.data(), 4, nullptr, 0, size));
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(NetSvrBloodstainBlob::EncodeReplay({nullptr, 5}, blob));
}

// The manager starts closed. Recording, retrieving and saving a bloodstain work without Open, so
// only the tests about buffers or Update call it. heap and host are declared first and so outlive
// the manager that points to them.
class NetSvrBloodstainManagerTest : public ::testing::Test {
protected:
    BloodstainHeap heap;
    ZKTest::RecordingBloodstainHost host;
    NetSvrBloodstainManager manager{&heap, &host};
};

TEST_F(NetSvrBloodstainManagerTest, OpenNeedsTheGameAndBothBuffers) {
    NetSvrBloodstainManager without(&heap, nullptr);
    EXPECT_FALSE(without.Open());
    heap.grants = 1;
    EXPECT_FALSE(manager.Open());
    // The buffer that was granted is given back when the second is refused, so a failed Open leaks
    // nothing and can be tried again.
    EXPECT_EQ(heap.live, 0);
    heap.grants = 100;
    ASSERT_TRUE(manager.Open());
    EXPECT_TRUE(manager.IsOpen());
    EXPECT_EQ(heap.live, 2);
    manager.Close();
    EXPECT_FALSE(manager.IsOpen());
    EXPECT_EQ(heap.live, 0);
}

TEST_F(NetSvrBloodstainManagerTest, TwoDeathsWithoutRetrievalLoseTheFirstCurrency) {
    host.carried = 500;
    host.deathPlace.mapId = 10020000;
    // The sevens tell a written zero from an untouched slot. out[0] receives the currency lost
    // with a replaced bloodstain, out[1] the currency the new bloodstain holds.
    zk_int32 out[2] = {7, 7};
    manager.RecordDeath(out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 500);
    EXPECT_EQ(host.carried, 0u);
    EXPECT_TRUE(manager.HasOwnBloodstain());
    EXPECT_EQ(manager.GetOwnPlacement().mapId, 10020000);

    // The same death again records nothing.
    host.carried = 40;
    // A death already recorded writes zeros to both slots and takes nothing, so the 40 stay with
    // the player.
    manager.RecordDeath(out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(host.carried, 40u);

    // After the next login the second death replaces the first bloodstain.
    manager.OnLogin();
    host.carried = 70;
    manager.RecordDeath(out);
    // The 500 were never retrieved and are reported as lost. The new bloodstain holds 70, not 570,
    // because the amounts are not added up.
    EXPECT_EQ(out[0], 500);
    EXPECT_EQ(out[1], 70);
    EXPECT_EQ(manager.GetOwnCurrency(), 70u);
}

TEST_F(NetSvrBloodstainManagerTest, DeathIsNotRecordedWhenTheCharacterRefusesIt) {
    host.carried = 9;
    zk_int32 out[2] = {1, 1};
    // Either refusal overwrites both slots with zeros and leaves the death unrecorded. That is why
    // the call further down, with the player back and recordable, still makes a bloodstain.
    host.recordable = false;
    manager.RecordDeath(out);
    host.recordable = true;
    host.player = false;
    manager.RecordDeath(out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_FALSE(manager.HasOwnBloodstain());
    EXPECT_EQ(host.carried, 9u);

    // The keep flag leaves the carried currency as it is, the bloodstain still holds it.
    host.player = true;
    host.kept = true;
    manager.RecordDeath(out);
    EXPECT_EQ(out[1], 9);
    EXPECT_EQ(host.carried, 9u);
}

TEST_F(NetSvrBloodstainManagerTest, RetrievalNearTheCapStopsAtTheCapAndSaves) {
    host.carried = 1000;
    zk_int32 out[2];
    manager.RecordDeath(out);
    // The bloodstain holds 1000, and 999999500 + 1000 = 1000000500 is over the cap. The player
    // ends at 999999999, and the remaining 501 are gone with the bloodstain.
    host.carried = 999999500u;
    host.signs = {0x90002};
    manager.RetrieveOwnBloodstain(0x90003);  // no such sign
    EXPECT_TRUE(host.log.empty());
    manager.RetrieveOwnBloodstain(0x90002);
    EXPECT_EQ(host.carried, 999999999u);
    EXPECT_FALSE(manager.HasOwnBloodstain());
    // The log pins the order of the effects as well, with the save coming last. 589826 is the sign
    // handle 0x90002 in decimal.
    EXPECT_EQ(host.log, (std::vector<std::string>{"Effect 209 12003 220", "RemoveSign 589826", "Sound 100000022",
                                                  "Notice 11", "Save 8"}));
    // Once retrieved there is nothing left to retrieve.
    host.log.clear();
    manager.RetrieveOwnBloodstain(0x90002);
    EXPECT_TRUE(host.log.empty());
}

TEST_F(NetSvrBloodstainManagerTest, RetrievalNeedsThePlayerAndTheSaveSystem) {
    host.carried = 10;
    zk_int32 out[2];
    manager.RecordDeath(out);
    host.signs = {4};
    // Each missing condition is tried alone. The refusal must come before any effect, so that the
    // bloodstain stays and can be retrieved later.
    host.saveLoad = false;
    manager.RetrieveOwnBloodstain(4);
    host.saveLoad = true;
    host.player = false;
    manager.RetrieveOwnBloodstain(4);
    EXPECT_TRUE(host.log.empty());
    EXPECT_TRUE(manager.HasOwnBloodstain());
    // With the keep flag the currency is not added.
    host.player = true;
    host.kept = true;
    host.carried = 3;
    manager.RetrieveOwnBloodstain(4);
    // The 10 held are not added to the 3 carried, yet the bloodstain is still used up.
    EXPECT_EQ(host.carried, 3u);
    EXPECT_FALSE(manager.HasOwnBloodstain());
}

TEST_F(NetSvrBloodstainManagerTest, SaveWritesFlagCurrencyAndPlacementAtTheirOffsets) {
    // Four different bytes, so a swapped byte order or a shifted offset shows in the value read
    // back.
    host.carried = 0x01020304u;
    host.deathPlace.mapId = 10020000;
    host.deathPlace.x = 1.5f;
    host.deathPlace.yaw = -2.0f;
    host.deathPlace.cellId = 0xCAFE;
    zk_int32 out[2];
    manager.RecordDeath(out);
    NetSvrOnlineSaveRecord record;
    // The fill makes stray writes visible: the record's part runs from byte 16 to byte 47, and its
    // neighbours 15 and 48 must still read 0xEE afterwards.
    std::memset(record.bytes, 0xEE, sizeof(record.bytes));
    manager.SaveData(record);
    // These offsets are a stored format shared by SaveData and LoadData: flag at 16, currency at
    // 20, map id at 24, x at 28, cell id at 44. Moving one breaks the reading of records already
    // written.
    EXPECT_EQ(record.bytes[16], 1);
    EXPECT_EQ(record.ReadU32(20), 0x01020304u);
    EXPECT_EQ(record.ReadU32(24), 10020000u);
    // Copied by bytes because the record is a byte array, which must not be read through a float
    // pointer.
    zk_float32 x;
    std::memcpy(&x, record.bytes + 28, 4);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(record.ReadU32(44), 0xCAFEu);
    EXPECT_EQ(record.bytes[15], 0xEE);
    EXPECT_EQ(record.bytes[48], 0xEE);

    NetSvrBloodstainManager loaded(&heap, &host);
    ASSERT_TRUE(loaded.LoadData(record));
    EXPECT_TRUE(loaded.HasOwnBloodstain());
    EXPECT_EQ(loaded.GetOwnCurrency(), 0x01020304u);
    EXPECT_EQ(loaded.GetOwnPlacement().yaw, -2.0f);
    EXPECT_EQ(loaded.GetOwnPlacement().cellId, 0xCAFEu);

    // The login places the loaded bloodstain, unless the game hides it.
    loaded.OnLogin();
    EXPECT_EQ(host.log, (std::vector<std::string>{"CreateOwn 10020000"}));
    host.hiddenFlag = true;
    loaded.OnLogin();
    // The count is still 1, so the hidden login placed nothing. The bloodstain itself is kept
    // until it is discarded.
    EXPECT_EQ(host.log.size(), 1u);
    loaded.DiscardOwnBloodstain();
    EXPECT_FALSE(loaded.HasOwnBloodstain());
}

TEST_F(NetSvrBloodstainManagerTest, EachDeathIsHandledOnceUntilTheCharacterLivesAgain) {
    ASSERT_TRUE(manager.Open());
    manager.Update(0.1f);
    EXPECT_FALSE(manager.IsDeathHandled());
    host.hitPoints = 0;
    manager.Update(0.1f);
    EXPECT_FALSE(manager.IsDeathHandled());  // dying, the dead flag not yet set
    host.dead = true;
    manager.Update(0.1f);
    EXPECT_TRUE(manager.IsDeathHandled());
    // An update that sees the character alive clears the handled mark. Without such an update
    // between two deaths, the second would be taken for the first.
    host.hitPoints = 1;
    host.dead = false;
    manager.Update(0.1f);
    EXPECT_FALSE(manager.IsDeathHandled());
}

TEST(NetSvrBloodstainCellLimits, FullCellsAreSkippedAndCountsStopAtTheCellMaximum) {
    struct Case {
        // Runs parallel to the cell list. A list that is too short, as in the last case, means
        // that the remaining cells hold none.
        std::vector<zk_uint32> held;
        std::vector<zk_uint32> counts;  // per cell 11, 12, 13; 0 = not asked
    };
    // Asking 4 per cell, at most 6 in the world for one cell.
    for (const Case& c : {Case{{0, 0, 0}, {4, 4, 4}}, Case{{2, 3, 5}, {4, 3, 1}}, Case{{6, 9, 0}, {0, 0, 4}},
                          Case{{6, 6, 6}, {0, 0, 0}}, Case{{1}, {4, 4, 4}}}) {
        // A leftover entry that BuildCellLimits must drop; cell 99 would fail the range checks
        // below.
        std::vector<Marn2ClientLib::RequestCellLimit> out(1, {99, 99});
        // Each cell is asked for the smaller of 4 and what is left of 6: holding 2, 3 and 5 gives
        // 4, 3 and 1. A cell holding 6 or more is left out. The case with 9 matters because 6 - 9
        // in unsigned arithmetic wraps to a huge count.
        NetSvrBloodstainManager::BuildCellLimits({11, 12, 13}, c.held, 4, 6, out);
        std::vector<zk_uint32> counts(3, 0);
        for (const auto& entry : out) {
            ASSERT_GE(entry.cell_id, 11u);
            ASSERT_LE(entry.cell_id, 13u);
            counts[entry.cell_id - 11] = entry.max_count;
        }
        EXPECT_EQ(counts, c.counts);
        for (size_t i = 1; i < out.size(); ++i) EXPECT_LT(out[i - 1].cell_id, out[i].cell_id);  // list order
    }
}


// A server request that answers at its first step: the finish hook (when set) decides between
// the answer and a failure, as reading a response does.
class ScriptedBloodstainJob : public INetSvrJob {
public:
    // The answer is copied in here, so changing the server's answer later affects only jobs made
    // after that.
    ScriptedBloodstainJob(NetSvrJobResult answer, std::function<bool()> finish)
        : m_answer(answer), m_finish(std::move(finish)) {}
    bool Start() override {
        m_state = kNetSvrJobRunning;
        return true;
    }
    // Does nothing before Start or after the end, so the hook is not run again once it has
    // answered.
    void Update(float) override {
        if (m_state != kNetSvrJobRunning) return;
        m_result = (!m_finish || m_finish()) ? m_answer : NetSvrJobResult::Failure();
        m_state = kNetSvrJobFinished;
    }
    // A cancelled job counts as finished too, so that whoever polls it can collect its result and
    // let it go.
    bool IsFinished() override { return m_state == kNetSvrJobFinished || m_state == kNetSvrJobCancelled; }
    NetSvrJobResult GetResult() override { return m_result; }
    zk_int32 GetState() override { return m_state; }
    void Cancel() override {
        m_state = kNetSvrJobCancelled;
        m_result = NetSvrJobResult::Cancelled();
    }

private:
    NetSvrJobResult m_answer;
    std::function<bool()> m_finish;
    zk_int32 m_state = kNetSvrJobReady;
    NetSvrJobResult m_result = NetSvrJobResult::None();
};

// The server side: records each request and answers with scripted results.
class ScriptedBloodstainServer : public NetSvrBloodstainInterface {
public:
    ScriptedBloodstainServer() : NetSvrBloodstainInterface(nullptr, nullptr) {}

    INetSvrJob* CreateBloodstain(zk_int32 mapNumber, zk_uint32 cellId, const NetSvrBloodstainData& data,
                                 const NetSvrBloodstainGhostData& ghost) override {
        calls.push_back("Create " + std::to_string(mapNumber) + " " + std::to_string(cellId) + " kind " +
                        std::to_string(data.kind) + " replay " + std::to_string(ghost.size));
        created = data;
        // This request has no response to read, so it has no hook and ends with the scripted
        // answer.
        return Make(nullptr);
    }
    INetSvrJob* GetBloodstainList(zk_int32 mapNumber, const std::vector<Marn2ClientLib::RequestCellLimit>& limits,
                                  zk_uint32 total, std::vector<App_BloodstainData>* out) override {
        std::string line = "List " + std::to_string(mapNumber) + " total " + std::to_string(total);
        for (const auto& limit : limits) line += " " + std::to_string(limit.cell_id) + ":" + std::to_string(limit.max_count);
        calls.push_back(line);
        out->clear();
        // The hook keeps the pointer and runs when the job is updated, so the caller's list has to
        // live until then. listAnswer is also read at that moment, not when the request is made.
        return Make([this, out] {
            NetSvrBloodstainInterface::TakeListResults(listAnswer, *out);
            return true;
        });
    }
    INetSvrJob* GetDeadingGhost(zk_int32 mapNumber, zk_uint32 cellId, zk_uint32 stainId,
                                App_DeadingGhostData* out) override {
        // On the way in, size is the room in the caller's buffer, which is why it is logged with
        // the request.
        calls.push_back("Ghost " + std::to_string(mapNumber) + " " + std::to_string(cellId) + " " +
                        std::to_string(stainId) + " room " + std::to_string(out->size));
        return Make([this, out] { return NetSvrBloodstainInterface::TakeDeadingGhost(ghostAnswer, *out); });
    }

    INetSvrJob* Make(std::function<bool()> finish) {
        // The job is built in place in a block from the job allocator instead of with plain new.
        // With no block the caller gets null, the same as when no request can be built.
        void* block = NetSvrAllocateJobBlock(sizeof(ScriptedBloodstainJob));
        return block != nullptr ? new (block) ScriptedBloodstainJob(answer, std::move(finish)) : nullptr;
    }

    std::vector<std::string> calls;
    NetSvrBloodstainData created;
    NetSvrJobResult answer = NetSvrJobResult::Success();
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::BloodstainListData> listAnswer;
    Marn2ClientLib::DeadingGhostData ghostAnswer;
};

struct BloodstainResultSink : public INetSvrJobResultSink {
    // Set in SetUp, because the sink is constructed before the manager it points to.
    NetSvrBloodstainManager* manager = nullptr;
    void DispatchJobResult(zk_int32, zk_int32 kind, NetSvrJobResult result) override {
        manager->OnJobFinished(kind, result);
    }
};

// The 16-byte blob of another player's bloodstain at (x, 0, 0), local to its area.
Marn2ClientLib::BloodstainListData ListedBloodstain(zk_uint32 stainId, zk_uint32 mapNumber, zk_uint32 playerId,
                                                    zk_uint32 kind, zk_float32 x) {
    NetSvrBloodstainData data;
    data.position[0] = x;
    data.kind = kind;
    data.playerId = playerId;
    zk_uint8 blob[16];
    EXPECT_TRUE(NetSvrBloodstainBlob::Encode(data, blob));
    Marn2ClientLib::BloodstainListData listed;
    listed.bloodstain_id = stainId;
    // The area number and the cell id travel beside the blob, which holds only the local position,
    // the yaw, the kind and the player id.
    listed.area_id = mapNumber;
    listed.cell_id = 77;
    listed.data.assign(blob, blob + 16);
    return listed;
}

// A logged-in player alone in an area with bloodstains, the manager open on a live job runner.
class NetSvrBloodstainFlowTest : public ::testing::Test {
protected:
    static constexpr zk_int32 kMap = 10020000;
    void SetUp() override {
        // Completing this activity makes the player logged in; a chart without it counts as logged
        // out.
        chart.BeginActivity(6);
        chart.CompleteActivity(6);
        sink.manager = &manager;
        AbstractNetSvrSubManager::SetServices(&runner, &chart);
        manager.SetBloodstainInterface(&server);
        host.signsShown = host.areaOn = host.inGame = true;
        host.ownPlayerId = 5;
        host.playerMapNumber = kMap;
        host.loadedMaps = {kMap};
        // Keys are offsets in the parameter row. The tests see these values again as the total of
        // a list request (20), the count asked per cell (4), the most held per cell (6) and the
        // cell range (1, 2, 3).
        host.paramsU32 = {{180, 20}, {184, 4}, {192, 6}, {212, 1}, {216, 2}, {220, 3}};
        // In seconds: 30 between two lists, 8 of recording to export, and a delay of 1 before a
        // death is sent.
        host.paramsFloat = {{196, 30.0f}, {228, 8.0f}, {232, 1.0f}};
        ASSERT_TRUE(manager.Open());
    }
    // The services are static and point into this fixture, so they must be cleared before its
    // members go.
    void TearDown() override { AbstractNetSvrSubManager::SetServices(nullptr, nullptr); }
    // One frame of the online manager: the runner, then the feature.
    void Frame(float seconds = 0.1f) {
        // The runner goes first, so a result it dispatches is already with the manager in the same
        // frame, while a job the manager adds waits for the next one.
        runner.Update(seconds);
        manager.Update(seconds);
    }

    BloodstainHeap heap;
    ZKTest::RecordingBloodstainHost host;
    ScriptedBloodstainServer server;
    NetSvrStateChartManager chart;
    BloodstainResultSink sink;
    NetSvrJobRunner runner{nullptr, &chart, &sink};
    NetSvrBloodstainManager manager{&heap, &host};
};

TEST_F(NetSvrBloodstainFlowTest, ListIsFetchedAtOnceThenEveryIntervalAndOthersBloodstainsArePlaced) {
    host.cells = {11, 12, 13};
    // Cell 11 holds none and is asked for 4, cell 12 has room for 6 - 3 = 3, and cell 13 is full,
    // so it does not appear in the request.
    host.heldPerCell = {{12, 3}, {13, 6}};
    host.serverStainIds = {103};
    server.listAnswer.push_back(ListedBloodstain(101, kMap, 9, 0, 2.5f));
    server.listAnswer.push_back(ListedBloodstain(102, kMap, 5, 0, 1.0f));       // the player's own
    server.listAnswer.push_back(ListedBloodstain(103, kMap, 9, 0, 1.0f));       // already in the world
    server.listAnswer.push_back(ListedBloodstain(104, 10030000, 9, 0, 1.0f));   // block not loaded
    server.listAnswer.push_back(ListedBloodstain(105, kMap, 8, 1, -4.0f));      // a statue
    server.listAnswer.push_back(ListedBloodstain(101, kMap, 9, 0, 2.5f));       // repeated
    Marn2ClientLib::BloodstainListData broken = ListedBloodstain(106, kMap, 9, 0, 0.0f);
    // Fifteen bytes are left, so the blob cannot be decoded and the entry is dropped.
    broken.data.pop_back();
    server.listAnswer.push_back(broken);

    manager.Update(0.0f);  // the first timer waits 0 s
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_EQ(server.calls, (std::vector<std::string>{"List 10020000 total 20 11:4 12:3"}));
    EXPECT_EQ(manager.GetMapNumber(), zk_uint32(kMap));
    EXPECT_TRUE(manager.IsListFetched());
    EXPECT_EQ(host.log.front(), "Cells 1 2 3");
    std::vector<std::string> signs;
    for (const std::string& line : host.log)
        if (line.rfind("Room", 0) == 0 || line.rfind("Server", 0) == 0 || line.rfind("Hidden", 0) == 0)
            signs.push_back(line);
    const std::string mapId = std::to_string(NetSvrQuery::MapIdFromNumber(kMap));
    // Only 101 and 105 pass the filters, so room is made for exactly two before they are placed.
    // An ordinary bloodstain is logged as Server, a statue as Hidden.
    EXPECT_EQ(signs, (std::vector<std::string>{"Room 2", "Server 101 " + mapId, "Hidden 105 " + mapId}));
    ASSERT_EQ(host.placed.size(), 2u);
    EXPECT_FLOAT_EQ(host.placed[0].x, 2.5f);  // local to the area, as the sign set keeps it
    EXPECT_EQ(host.placed[0].cellId, 77u);
    EXPECT_TRUE(manager.GetReceived().empty());

    // The next list waits the interval.
    for (int i = 0; i < 290; ++i) Frame();
    EXPECT_EQ(server.calls.size(), 1u);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(server.calls.size(), 2u);
}

TEST_F(NetSvrBloodstainFlowTest, WithEveryCellFullNothingIsAskedButTheListCountsAsFetched) {
    host.cells = {11, 12};
    // One cell exactly at the maximum of 6 and one over it: neither leaves anything to ask for, so
    // no job is made.
    host.heldPerCell = {{11, 6}, {12, 7}};
    manager.Update(0.0f);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(server.calls.empty());
    EXPECT_TRUE(manager.IsListFetched());
    // Signs not shown in the player's mode, or an area without bloodstains: no list at all.
    NetSvrBloodstainManager other(&heap, &host);
    ASSERT_TRUE(other.Open());
    host.signsShown = false;
    other.RequestBloodstainList();
    EXPECT_FALSE(other.IsListFetched());
}

TEST_F(NetSvrBloodstainFlowTest, ADamagedRowsCellRangeWalksNoMoreThanSixteenCellsEachWay) {
    host.paramsU32[212] = 1000000;
    // Read as a signed number this would be -1, so it checks the limit against both a large and a
    // wrapped value.
    host.paramsU32[216] = 0xFFFFFFFFu;
    manager.RequestBloodstainList();
    ASSERT_FALSE(host.log.empty());
    EXPECT_EQ(host.log.front(), "Cells 16 16 3");
}

TEST_F(NetSvrBloodstainFlowTest, DeathSendsTheRecordingAfterTheDelayOrAStatueWithoutOne) {
    host.recording = {0xAB, 1, 2, 3, 4, 5};
    host.recordingStart.mapId = zk_int32(NetSvrQuery::MapIdFromNumber(kMap));
    host.recordingStart.x = 3.0f;
    host.recordingStart.cellId = 42;
    host.hitPoints = 0;
    host.dead = true;
    // The death is marked as handled at once, although its request goes out only after the delay.
    manager.Update(0.0f);
    EXPECT_TRUE(manager.IsDeathHandled());
    for (int i = 0; i < 5; ++i) Frame();  // within the 1 s delay
    EXPECT_TRUE(server.calls.empty());
    for (int i = 0; i < 8; ++i) Frame();
    // The bloodstain lies where the recording starts, in cell 42, and carries all 6 recorded
    // bytes.
    ASSERT_EQ(server.calls, (std::vector<std::string>{"Create 10020000 42 kind 0 replay 6"}));
    EXPECT_FLOAT_EQ(host.exportSeconds, 8.0f);
    EXPECT_FLOAT_EQ(server.created.position[0], 3.0f);
    EXPECT_EQ(server.created.playerId, 5u);
    // The same death is not sent again.
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(server.calls.size(), 1u);

    // Alive, then a death of kind 3: a statue at the lifted placement, with no replay.
    host.hitPoints = 10;
    host.dead = false;
    // This frame alive is needed: without it the next death would count as the one already
    // handled.
    Frame();
    host.hitPoints = 0;
    host.dead = true;
    host.deathKind = 3;
    host.lifted = host.recordingStart;
    host.lifted.cellId = 43;
    // 1.5 s, enough to pass the delay. The recording is still set, so the replay of 0 comes from
    // the death kind and not from a lack of data.
    for (int i = 0; i < 15; ++i) Frame();
    ASSERT_EQ(server.calls.size(), 2u);
    EXPECT_EQ(server.calls[1], "Create 10020000 43 kind 1 replay 0");
}

TEST_F(NetSvrBloodstainFlowTest, DeathWithoutARecordingOrInAnAreaWithoutBloodstainsSendsNothingButIsHandled) {
    for (bool areaOn : {false, true}) {
        host.areaOn = areaOn;
        host.recording.clear();  // nothing recorded: the proxy builds no request
        host.hitPoints = 10;
        host.dead = false;
        // Clears the handled mark of the previous round, so the check below speaks for this
        // round's death.
        Frame();
        host.hitPoints = 0;
        host.dead = true;
        for (int i = 0; i < 15; ++i) Frame();
        EXPECT_TRUE(manager.IsDeathHandled()) << areaOn;
    }
    EXPECT_TRUE(server.calls.empty());
}

TEST_F(NetSvrBloodstainFlowTest, TouchingAServerBloodstainPlaysItsReplay) {
    NetSvrSignPlacement place;
    place.mapId = zk_int32(NetSvrQuery::MapIdFromNumber(kMap));
    place.cellId = 77;
    // The sign handle 0x90201 is the world's name for the bloodstain, 101 the server's. Touches
    // use the first, requests the second.
    host.serverSigns[0x90201] = {101, place};
    std::vector<zk_uint8> blob;
    // The log line after the fetch shows the size 3 and the first byte, 0x3C = 60, so the replay
    // arrived without its tag.
    const std::vector<zk_uint8> replay = {0x3C, 9, 9};
    ASSERT_TRUE(NetSvrBloodstainBlob::EncodeReplay({replay.data(), 3}, blob));
    server.ghostAnswer.data.assign(blob.begin(), blob.end());

    manager.OnSignUsed(0x12345);  // not a server bloodstain
    EXPECT_EQ(manager.GetTouchedStain(), 0u);
    manager.OnSignUsed(0x90201);
    EXPECT_EQ(manager.GetTouchedStain(), 0x90201u);
    ASSERT_EQ(server.calls, (std::vector<std::string>{"Ghost 10020000 77 101 room 10240"}));
    // A second touch while the first is fetched is turned away.
    host.log.clear();
    manager.OnSignUsed(0x90201);
    EXPECT_EQ(host.log, (std::vector<std::string>{"UseEnd"}));
    host.log.clear();
    runner.Update(0.1f);
    EXPECT_EQ(host.log, (std::vector<std::string>{"Play 3 60"}));
    // While it plays the use goes on; when it has played the sign set is asked to end the use.
    host.replayActive = true;
    manager.Update(0.1f);
    host.replayActive = false;
    manager.Update(0.1f);
    EXPECT_EQ(host.log.back(), "UseEnd");
    // The end of the use is what clears the touched bloodstain; the end of the replay only asks
    // for it.
    manager.OnSignUseEnded(0x90201);
    EXPECT_EQ(manager.GetTouchedStain(), 0u);
}

TEST_F(NetSvrBloodstainFlowTest, AnOversizedReplayRemovesTheTouchedSignACancelledFetchDoesNot) {
    NetSvrSignPlacement place;
    place.mapId = zk_int32(NetSvrQuery::MapIdFromNumber(kMap));
    host.serverSigns[0x90201] = {101, place};
    server.ghostAnswer.data.assign(4 + NetSvrBloodstainBlob::kReplayCapacity + 1, 0);
    // Writes the tag 0x0039000B low byte first into the zeros, so the blob is refused for its one
    // byte too many and not for its start.
    server.ghostAnswer.data[0] = 0x0B;
    server.ghostAnswer.data[2] = 0x39;
    manager.OnSignUsed(0x90201);
    runner.Update(0.1f);
    // 590337 is the handle 0x90201 in decimal: a replay that cannot be used takes its sign away.
    EXPECT_EQ(host.log, (std::vector<std::string>{"RemoveSign 590337"}));

    // The chart no longer lets touching run: the fetch is cancelled while the stain is still
    // touched, and the sign stays.
    host.log.clear();
    // Ends the first touch, as a new one is turned away while the old one is still open.
    manager.OnSignUseEnded(0x90201);
    manager.OnSignUsed(0x90201);
    ASSERT_EQ(manager.GetTouchedStain(), 0x90201u);
    // The result is given to the manager directly and the runner is not stepped, so only the kind
    // of result decides what happens to the sign.
    manager.OnJobFinished(NetSvrBloodstainManager::kDeadingGhostKind, NetSvrJobResult::Cancelled());
    EXPECT_TRUE(host.log.empty());
    manager.OnJobFinished(NetSvrBloodstainManager::kDeadingGhostKind, NetSvrJobResult::Failure());
    EXPECT_EQ(host.log, (std::vector<std::string>{"RemoveSign 590337"}));
}

TEST_F(NetSvrBloodstainFlowTest, LoggedOutTheWorldsServerBloodstainsAreCleared) {
    manager.Update(0.1f);
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "RemoveServer"), 0);
    // A fresh chart has no completed login. It lives only in this test, and TearDown drops the
    // pointer to it.
    NetSvrStateChartManager loggedOut;
    AbstractNetSvrSubManager::SetServices(&runner, &loggedOut);
    host.replayActive = true;
    manager.Update(0.1f);
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "RemoveServer"), 1);
    EXPECT_NE(std::find(host.log.begin(), host.log.end(), "EndDeathReplays"), host.log.end());
}

TEST(NetSvrBloodstainInterfaceTest, BuildersRefuseWithoutAClientAndResultsAreReadWithLengthsChecked) {
    NetSvrBloodstainInterface offline(nullptr, nullptr);
    std::vector<App_BloodstainData> list(3);
    App_DeadingGhostData ghost;
    EXPECT_EQ(offline.CreateBloodstain(10020000, 1, NetSvrBloodstainData(), {nullptr, 0}), nullptr);
    EXPECT_EQ(offline.GetBloodstainList(10020000, {{1, 2}}, 5, &list), nullptr);
    EXPECT_EQ(offline.GetDeadingGhost(10020000, 1, 2, &ghost), nullptr);

    Marn2ClientLib::Marn2Vector<Marn2ClientLib::BloodstainListData> results;
    results.push_back(ListedBloodstain(1, 10020000, 9, 1, 5.0f));
    Marn2ClientLib::BloodstainListData bad = ListedBloodstain(2, 10020000, 9, 0, 0.0f);
    // Spoils the tag, so the middle entry is skipped while the entries on either side of it are
    // still read.
    bad.data[0] ^= 0xFF;
    results.push_back(bad);
    results.push_back(ListedBloodstain(3, 10030000, 8, 0, -1.0f));
    list.clear();
    NetSvrBloodstainInterface::TakeListResults(results, list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].stainId, 1u);
    EXPECT_EQ(list[0].kind, 1u);
    EXPECT_FLOAT_EQ(list[0].position[0], 5.0f);
    EXPECT_EQ(list[1].stainId, 3u);
    EXPECT_EQ(list[1].mapNumber, 10030000u);
    EXPECT_EQ(list[1].playerId, 8u);

    // The replay must fit the record's room, which the caller sets to its buffer's size.
    std::vector<zk_uint8> buffer(8, 0xEE);
    Marn2ClientLib::DeadingGhostData result;
    result.bloodstain_id = 4;
    const std::vector<zk_uint8> replay(9, 0x11);
    std::vector<zk_uint8> blob;
    ASSERT_TRUE(NetSvrBloodstainBlob::EncodeReplay({replay.data(), 9}, blob));
    result.data.assign(blob.begin(), blob.end());
    ghost.buffer = buffer.data();
    ghost.size = 8;
    // Nine replay bytes against a room of 8. The refusal comes before the copy and leaves the room
    // at 8, which the second call relies on.
    EXPECT_FALSE(NetSvrBloodstainInterface::TakeDeadingGhost(result, ghost));
    EXPECT_EQ(buffer[0], 0xEE);
    // Takes one byte off the replay, which now fills the buffer exactly.
    result.data.pop_back();
    ASSERT_TRUE(NetSvrBloodstainInterface::TakeDeadingGhost(result, ghost));
    EXPECT_EQ(ghost.size, 8u);
    EXPECT_EQ(ghost.stainId, 4u);
    EXPECT_EQ(buffer[7], 0x11);
}

}  // namespace
