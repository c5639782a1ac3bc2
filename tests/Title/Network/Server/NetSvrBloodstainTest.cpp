#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Fixtures/FakeSizedAllocator.h"
#include "Fixtures/RecordingBloodstainHost.h"
#include "Title/Source/Network/Server/NetSvrBloodstainBlob.h"
#include "Title/Source/Network/Server/NetSvrBloodstainManager.h"
#include "Title/Source/Network/Server/NetSvrOnlineSaveRecord.h"

namespace {

// Real memory, with a count of live blocks and a number of allocations to grant before refusing.
class BloodstainHeap : public ZKTest::FakeSizedAllocator {
public:
    BloodstainHeap() : FakeSizedAllocator(0, 0, 0, 0) {}
    zk_int32 grants = 100;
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
    EXPECT_EQ(BloodstainWord(blob), 0x0039000Bu);
    EXPECT_EQ(BloodstainWord(blob + 4), 0xA1B2C3D4u);
    EXPECT_EQ(zk_int16(blob[8] | (blob[9] << 8)), 336);
    EXPECT_EQ(zk_int16(blob[10] | (blob[11] << 8)), -97);
    EXPECT_EQ(zk_int16(blob[12] | (blob[13] << 8)), 32767);
    EXPECT_EQ(zk_int8(blob[14]), 63);
    EXPECT_EQ(blob[15], 1);

    App_BloodstainData back;
    ASSERT_TRUE(NetSvrBloodstainBlob::Decode(blob, 16, back));
    EXPECT_FLOAT_EQ(back.position[0], 10.5f);
    EXPECT_FLOAT_EQ(back.position[1], -97.0f / 32.0f);
    EXPECT_FLOAT_EQ(back.position[3], 1.0f);
    EXPECT_NEAR(back.yaw, 63.0f / 127.0f * 3.14159265f, 1e-6f);
    EXPECT_EQ(back.kind, 1u);
    EXPECT_EQ(back.playerId, 0xA1B2C3D4u);

    // Only bit 0 of the last byte is the kind.
    blob[15] = 0xFE;
    ASSERT_TRUE(NetSvrBloodstainBlob::Decode(blob, 16, back));
    EXPECT_EQ(back.kind, 0u);
}

TEST(NetSvrBloodstainBlob, RefusesWhatItCannotHoldOrRead) {
    // Positions outside +-1024 of the area origin would wrap to another place: not encoded.
    for (zk_float32 bad : {1024.0f, -1024.1f, 50000.0f, NAN}) {
        NetSvrBloodstainData data;
        data.position[1] = bad;
        zk_uint8 blob[16] = {};
        EXPECT_FALSE(NetSvrBloodstainBlob::Encode(data, blob)) << bad;
        EXPECT_EQ(BloodstainWord(blob), 0u);
    }
    NetSvrBloodstainData edge;
    edge.position[0] = -1024.0f;
    zk_uint8 blob[17] = {};
    EXPECT_TRUE(NetSvrBloodstainBlob::Encode(edge, blob));

    App_BloodstainData out;
    EXPECT_FALSE(NetSvrBloodstainBlob::Decode(blob, 15, out));
    EXPECT_FALSE(NetSvrBloodstainBlob::Decode(blob, 17, out));
    EXPECT_FALSE(NetSvrBloodstainBlob::Decode(nullptr, 16, out));
    blob[0] ^= 1;
    EXPECT_FALSE(NetSvrBloodstainBlob::Decode(blob, 16, out));
}

TEST(NetSvrBloodstainBlob, YawIsBroughtIntoTheHalfOpenCircle) {
    const zk_float32 pi = 3.14159265f;
    EXPECT_EQ(NetSvrBloodstainBlob::PackYaw(0.0f), 0);
    EXPECT_EQ(NetSvrBloodstainBlob::PackYaw(pi), 127);
    EXPECT_EQ(NetSvrBloodstainBlob::PackYaw(-pi), 127);
    EXPECT_EQ(NetSvrBloodstainBlob::PackYaw(2.5f * pi), NetSvrBloodstainBlob::PackYaw(0.5f * pi));
    EXPECT_EQ(NetSvrBloodstainBlob::PackYaw(-0.5f * pi), -63);
}

TEST(NetSvrBloodstainBlob, ReplayBlobIsCheckedAgainstTheBufferBeforeCopying) {
    std::vector<zk_uint8> replay(NetSvrBloodstainBlob::kReplayCapacity, 0x5A);
    std::vector<zk_uint8> blob;
    ASSERT_TRUE(NetSvrBloodstainBlob::EncodeReplay({replay.data(), zk_uint32(replay.size())}, blob));
    ASSERT_EQ(blob.size(), replay.size() + 4);
    EXPECT_EQ(BloodstainWord(blob.data()), 0x0039000Bu);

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
    EXPECT_EQ(blob.size(), 4u);
    EXPECT_TRUE(NetSvrBloodstainBlob::DecodeReplay(blob.data(), 4, nullptr, 0, size));
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(NetSvrBloodstainBlob::EncodeReplay({nullptr, 5}, blob));
}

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
    zk_int32 out[2] = {7, 7};
    manager.RecordDeath(out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 500);
    EXPECT_EQ(host.carried, 0u);
    EXPECT_TRUE(manager.HasOwnBloodstain());
    EXPECT_EQ(manager.GetOwnPlacement().mapId, 10020000);

    // The same death again records nothing.
    host.carried = 40;
    manager.RecordDeath(out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(host.carried, 40u);

    // After the next login the second death replaces the first bloodstain.
    manager.OnLogin();
    host.carried = 70;
    manager.RecordDeath(out);
    EXPECT_EQ(out[0], 500);
    EXPECT_EQ(out[1], 70);
    EXPECT_EQ(manager.GetOwnCurrency(), 70u);
}

TEST_F(NetSvrBloodstainManagerTest, DeathIsNotRecordedWhenTheCharacterRefusesIt) {
    host.carried = 9;
    zk_int32 out[2] = {1, 1};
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
    host.carried = 999999500u;
    host.signs = {0x90002};
    manager.RetrieveOwnBloodstain(0x90003);  // no such sign
    EXPECT_TRUE(host.log.empty());
    manager.RetrieveOwnBloodstain(0x90002);
    EXPECT_EQ(host.carried, 999999999u);
    EXPECT_FALSE(manager.HasOwnBloodstain());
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
    EXPECT_EQ(host.carried, 3u);
    EXPECT_FALSE(manager.HasOwnBloodstain());
}

TEST_F(NetSvrBloodstainManagerTest, SaveWritesFlagCurrencyAndPlacementAtTheirOffsets) {
    host.carried = 0x01020304u;
    host.deathPlace.mapId = 10020000;
    host.deathPlace.x = 1.5f;
    host.deathPlace.yaw = -2.0f;
    host.deathPlace.cellId = 0xCAFE;
    zk_int32 out[2];
    manager.RecordDeath(out);
    NetSvrOnlineSaveRecord record;
    std::memset(record.bytes, 0xEE, sizeof(record.bytes));
    manager.SaveData(record);
    EXPECT_EQ(record.bytes[16], 1);
    EXPECT_EQ(record.ReadU32(20), 0x01020304u);
    EXPECT_EQ(record.ReadU32(24), 10020000u);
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
    host.hitPoints = 1;
    host.dead = false;
    manager.Update(0.1f);
    EXPECT_FALSE(manager.IsDeathHandled());
}

TEST(NetSvrBloodstainCellLimits, FullCellsAreSkippedAndCountsStopAtTheCellMaximum) {
    struct Case {
        std::vector<zk_uint32> held;
        std::vector<zk_uint32> counts;  // per cell 11, 12, 13; 0 = not asked
    };
    // Asking 4 per cell, at most 6 in the world for one cell.
    for (const Case& c : {Case{{0, 0, 0}, {4, 4, 4}}, Case{{2, 3, 5}, {4, 3, 1}}, Case{{6, 9, 0}, {0, 0, 4}},
                          Case{{6, 6, 6}, {0, 0, 0}}, Case{{1}, {4, 4, 4}}}) {
        std::vector<Marn2ClientLib::RequestCellLimit> out(1, {99, 99});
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

}  // namespace
