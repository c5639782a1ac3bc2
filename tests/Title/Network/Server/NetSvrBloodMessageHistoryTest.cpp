/*
 * Checks the byte forms of blood messages and the history that keeps them. The first tests decode
 * and encode the 24-byte blob of a single message; the later ones fill the own and read lists,
 * then save and load the own list. Inputs are laid out byte by byte by helpers here, so that an
 * error shared by the writing and the reading code would still show. Refused input must leave the
 * earlier contents as they were.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Title/Source/Network/Server/NetSvrBloodMessageAppData.h"
#include "Title/Source/Network/Server/NetSvrBloodMessageHistory.h"

namespace {

constexpr float kPiF = 3.14159265358979323846f;

// Hand-written blob layout, independent of the encoder.
std::vector<zk_uint8> MessageBlob(zk_uint32 version, zk_int16 x, zk_int16 y, zk_int16 z, zk_int8 yaw, zk_uint8 floor) {
    // Starts from zeros, so the bytes not set below, 21 to 23, stay 0.
    std::vector<zk_uint8> b(24, 0);
    // Numbers are stored low byte first: version 2 becomes 2, 0, 0, 0.
    b[0] = zk_uint8(version);
    b[1] = zk_uint8(version >> 8);
    b[2] = zk_uint8(version >> 16);
    b[3] = zk_uint8(version >> 24);
    auto put16 = [&](int at, zk_int16 v) {
        // The value is made unsigned before it is shifted, so a negative one splits cleanly: -32
        // is 0xFFE0 and is stored as E0, FF.
        b[at] = zk_uint8(zk_uint16(v));
        b[at + 1] = zk_uint8(zk_uint16(v) >> 8);
    };
    put16(4, x);
    put16(6, y);
    put16(8, z);
    b[10] = zk_uint8(yaw);
    b[11] = floor;
    put16(12, 7);
    put16(14, -1);
    put16(16, 300);
    put16(18, -1);
    b[20] = 2;
    return b;
}

TEST(NetSvrBloodMessageAppDataTest, DecodesVersionsOneAndTwo) {
    NetSvrBloodMessageAppData d;
    const auto v2 = MessageBlob(2, 64, -32, 33, 127, 3);
    ASSERT_TRUE(NetSvrBloodMessageAppData::Decode(v2.data(), zk_uint32(v2.size()), d));
    // Positions are stored in steps of 1/32: 64 is 2.0 and -32 is -1.0. The fourth component is
    // not in the blob; decoding sets it to 1.
    EXPECT_FLOAT_EQ(d.position[0], 2.0f);
    EXPECT_FLOAT_EQ(d.position[1], -1.0f);
    EXPECT_FLOAT_EQ(d.position[2], 33.0f / 32.0f);
    EXPECT_FLOAT_EQ(d.position[3], 1.0f);
    // The signed yaw byte covers half a turn each way, with 127 standing for pi.
    EXPECT_FLOAT_EQ(d.yaw, kPiF);
    EXPECT_EQ(d.floorIndex, 3);
    EXPECT_EQ(d.content.template1, 7);
    EXPECT_EQ(d.content.template2, -1);
    EXPECT_EQ(d.content.word1, 300);
    EXPECT_EQ(d.content.conjunction, 2);

    // Version 1 has no floor index.
    const auto v1 = MessageBlob(1, 0, 0, 0, -64, 9);
    ASSERT_TRUE(NetSvrBloodMessageAppData::Decode(v1.data(), zk_uint32(v1.size()), d));
    // The blob holds 9 in that byte and d still held 3 from the first decode, so the 0 shows that
    // the byte is ignored and the old value replaced.
    EXPECT_EQ(d.floorIndex, 0);
    EXPECT_FLOAT_EQ(d.yaw, -64.0f / 127.0f * kPiF);
}

TEST(NetSvrBloodMessageAppDataTest, RefusesBadBlobsAndLeavesOutput) {
    struct Case {
        const char* name;
        std::vector<zk_uint8> blob;
    };
    // The length has to be exactly 24: one byte too many is refused just like a blob cut in half.
    auto longer = MessageBlob(2, 0, 0, 0, 0, 0);
    longer.push_back(0);
    auto truncated = MessageBlob(2, 0, 0, 0, 0, 0);
    truncated.resize(12);
    // The huge version has 2 as its low byte and is negative when read as signed, so neither a
    // check of one byte nor a signed upper bound would catch it.
    const Case cases[] = {{"version 0", MessageBlob(0, 0, 0, 0, 0, 0)},
                          {"version 3", MessageBlob(3, 0, 0, 0, 0, 0)},
                          {"huge version", MessageBlob(0x80000002u, 0, 0, 0, 0, 0)},
                          {"25 bytes", longer},
                          {"12 bytes", truncated},
                          {"empty", {}}};
    for (const Case& c : cases) {
        NetSvrBloodMessageAppData d;
        // A marker value: a refused decode must not have written to the output.
        d.floorIndex = 42;
        EXPECT_FALSE(NetSvrBloodMessageAppData::Decode(c.blob.data(), zk_uint32(c.blob.size()), d)) << c.name;
        EXPECT_EQ(d.floorIndex, 42) << c.name;
    }
}

TEST(NetSvrBloodMessageAppDataTest, EncodeTruncatesAndRoundTrips) {
    NetSvrBloodMessageAppData d;
    // The expected numbers pin down cutting towards zero. Rounding to the nearest would make 63.68
    // into 64, and rounding down would make the yaw -64.
    d.position[0] = 1.99f;   // 63.68 -> 63
    d.position[1] = -0.5f;   // -16
    d.position[2] = 100.0f;  // 3200
    d.yaw = 3.0f * kPiF / 2.0f;  // wraps to -pi/2 -> -63.5 -> -63
    d.floorIndex = 4;
    d.content.template1 = 11;
    d.content.conjunction = 5;
    std::vector<zk_uint8> blob;
    ASSERT_TRUE(d.Encode(blob));
    ASSERT_EQ(blob.size(), 24u);
    EXPECT_EQ(blob[0], 2);
    EXPECT_EQ(blob[4] | (blob[5] << 8), 63);
    // The two bytes join to 0xFFF0, which is 65520 as an int; the cast to 16 bits turns it back
    // into -16.
    EXPECT_EQ(zk_int16(blob[6] | (blob[7] << 8)), -16);
    EXPECT_EQ(blob[8] | (blob[9] << 8), 3200);
    EXPECT_EQ(zk_int8(blob[10]), -63);
    EXPECT_EQ(blob[11], 4);
    EXPECT_EQ(blob[20], 5);

    NetSvrBloodMessageAppData back;
    ASSERT_TRUE(NetSvrBloodMessageAppData::Decode(blob.data(), 24, back));
    EXPECT_FLOAT_EQ(back.position[2], 100.0f);
    EXPECT_EQ(back.content.template1, 11);
    EXPECT_EQ(back.floorIndex, 4);

    // A position the 16-bit form cannot hold would wrap and show elsewhere: refused.
    d.position[0] = 1100.0f;
    // 1100 * 32 = 35200 is above 32767, the largest value of a signed 16-bit number. Positions
    // have to stay below 1024.
    EXPECT_FALSE(d.Encode(blob));
}

// Builds a record whose fields hold distinct values, so that swapped fields would show. The
// coordinates are exact in binary, and the map id carries the message id: 5 gives 0x0A010005.
BloodMessageInfo Record(zk_uint32 id, zk_uint32 rating = 0) {
    BloodMessageInfo r;
    r.valid = 1;
    r.messageId = id;
    r.placement.mapId = 0x0A010000 + zk_int32(id);
    r.placement.x = 1.5f;
    r.placement.y = -2.25f;
    r.placement.z = 8.0f;
    r.placement.yaw = 0.5f;
    r.placement.cellId = 0x12345678u;
    r.content.template1 = 3;
    r.content.word1 = 9;
    r.content.conjunction = 1;
    r.ratingCount = rating;
    r.floorIndex = 2;
    r.signHandle = 77;
    return r;
}

// Logs each call as a pair of handle and count, so that a test can see both what was reported and
// how often.
struct RecordingCounter : INetSvrBloodMessageSignCounter {
    std::vector<std::pair<zk_uint32, zk_uint32>> told;
    void SetSignRatingCount(zk_uint32 handle, zk_uint32 count) override { told.push_back({handle, count}); }
};

TEST(NetSvrBloodMessageHistoryTest, ListsKeepCapacityAndOrder) {
    // Room for two own records and three read ones. The lists differ when full: the own list
    // ignores a newcomer, the read list drops its oldest.
    NetSvrBloodMessageHistory h(2, 3);
    h.AddOwn(Record(1));
    h.AddOwn(Record(2));
    h.AddOwn(Record(3));  // full: ignored
    ASSERT_EQ(h.GetOwnCount(), 2u);
    EXPECT_TRUE(h.IsOwnFull());
    // The argument is a message id, not an index; as an index, 1 would have removed message 2.
    h.RemoveOwn(1);
    ASSERT_EQ(h.GetOwnCount(), 1u);
    EXPECT_EQ(h.GetOwn(0).messageId, 2u);

    for (zk_uint32 id : {10u, 11u, 12u}) h.AddRead(Record(id));
    // The order goes from 10, 11, 12 to 11, 12, 10; the count stays at 3 and nothing is dropped.
    h.AddRead(Record(10));  // known id moves to the end
    ASSERT_EQ(h.GetReadCount(), 3u);
    EXPECT_EQ(h.GetRead(0).messageId, 11u);
    EXPECT_EQ(h.GetRead(2).messageId, 10u);
    // 11, 12, 10 becomes 12, 10, 13: message 11 is now the oldest, since 10 was moved back when it
    // was read again.
    h.AddRead(Record(13));  // full: the oldest goes
    ASSERT_EQ(h.GetReadCount(), 3u);
    EXPECT_EQ(h.GetRead(0).messageId, 12u);
    EXPECT_EQ(h.GetRead(2).messageId, 13u);

    RecordingCounter counter;
    h.SetSignCounter(&counter);
    h.CountRating(13);
    EXPECT_EQ(h.FindRead(13)->ratingCount, 1u);
    ASSERT_EQ(counter.told.size(), 1u);
    // The counter is told the sign handle, 77, and the new total, not the message id or the
    // change.
    EXPECT_EQ(counter.told[0], std::make_pair(77u, 1u));
    h.CountRating(999);  // unknown: nothing
    EXPECT_EQ(counter.told.size(), 1u);

    h.Clear();
    EXPECT_EQ(h.GetOwnCount() + h.GetReadCount(), 0u);
}

TEST(NetSvrBloodMessageHistoryTest, SavedFormRoundTripsWithoutSignHandles) {
    NetSvrBloodMessageHistory h(10, 10);
    h.AddOwn(Record(5, 4));
    h.AddOwn(Record(6));
    // A header of 8 bytes and ten records of 50 take 508 of these 538 bytes; the 30 left over are
    // too few for another record.
    zk_uint8 area[538] = {};
    ASSERT_TRUE(h.Save(area, sizeof area));
    EXPECT_EQ(area[0], 5);  // list version
    EXPECT_EQ(area[4], 2);  // record count
    EXPECT_EQ(area[8], 5);  // record version
    EXPECT_EQ(area[8 + 50], 5);  // records are 50 bytes
    EXPECT_EQ(area[8 + 49], 2);  // floor index closes the record

    NetSvrBloodMessageHistory back(10, 10);
    ASSERT_TRUE(back.Load(area, sizeof area));
    ASSERT_EQ(back.GetOwnCount(), 2u);
    const BloodMessageInfo& r = back.GetOwn(0);
    EXPECT_EQ(r.messageId, 5u);
    EXPECT_EQ(r.valid, 1);
    // Record sets the handle to 77, but the saved form does not contain it, so a loaded message
    // starts without a sign.
    EXPECT_EQ(r.signHandle, 0u);
    EXPECT_EQ(r.placement.mapId, 0x0A010005);
    EXPECT_FLOAT_EQ(r.placement.y, -2.25f);
    EXPECT_EQ(r.placement.cellId, 0x12345678u);
    EXPECT_EQ(r.content.template1, 3);
    // Record leaves this field alone, so -1 is its default carried through saving and loading.
    EXPECT_EQ(r.content.template2, -1);
    EXPECT_EQ(r.content.conjunction, 1);
    EXPECT_EQ(r.ratingCount, 4u);
    EXPECT_EQ(r.floorIndex, 2);

    // Ten records fill the area; an eleventh does not fit.
    NetSvrBloodMessageHistory big(11, 1);
    for (zk_uint32 i = 1; i <= 10; ++i) big.AddOwn(Record(i));
    EXPECT_TRUE(big.Save(area, sizeof area));
    // The list itself has room for eleven, so it is Save that has to refuse: 8 + 11 * 50 = 558
    // bytes exceed the area.
    big.AddOwn(Record(11));
    EXPECT_FALSE(big.Save(area, sizeof area));
}

// Writes a list header and records by hand: version 4 records leave out the floor index.
std::vector<zk_uint8> SavedList(zk_uint32 listVersion, std::vector<zk_uint32> recordVersions) {
    std::vector<zk_uint8> b;
    auto u32 = [&](zk_uint32 v) {
        for (int i = 0; i < 4; ++i) b.push_back(zk_uint8(v >> (8 * i)));
    };
    u32(listVersion);
    u32(zk_uint32(recordVersions.size()));
    zk_uint32 id = 100;
    // A record is version (4 bytes), valid flag (1), message id (4), placement (24), content (12)
    // and rating count (4), 49 bytes in all; version 5 adds the floor index as the 50th.
    for (zk_uint32 v : recordVersions) {
        u32(v);
        b.push_back(1);
        u32(id++);
        for (int i = 0; i < 24; ++i) b.push_back(0);
        for (int i = 0; i < 12; ++i) b.push_back(0);
        u32(6);
        if (v == 5) b.push_back(7);
    }
    // Pads to the size of the save area. The record count in the header, not the length, tells
    // where the records end.
    b.resize(538, 0);
    return b;
}

TEST(NetSvrBloodMessageHistoryTest, LoadReadsOlderRecordsAndRefusesBadLists) {
    NetSvrBloodMessageHistory h(3, 3);
    const auto mixed = SavedList(5, {4, 5});
    ASSERT_TRUE(h.Load(mixed.data(), zk_uint32(mixed.size())));
    ASSERT_EQ(h.GetOwnCount(), 2u);
    EXPECT_EQ(h.GetOwn(0).messageId, 100u);
    EXPECT_EQ(h.GetOwn(0).floorIndex, 0);
    EXPECT_EQ(h.GetOwn(0).ratingCount, 6u);
    // The first record has only 49 bytes, so the second starts at 8 + 49 = 57. A reader stepping
    // by a fixed 50 would misread this id.
    EXPECT_EQ(h.GetOwn(1).messageId, 101u);
    EXPECT_EQ(h.GetOwn(1).floorIndex, 7);

    struct Case {
        const char* name;
        std::vector<zk_uint8> bytes;
    };
    auto cut = SavedList(5, {5, 5});
    // Keeps the header, the first record and 20 bytes of the second, so the list breaks off inside
    // a record.
    cut.resize(8 + 50 + 20);
    const Case bad[] = {{"list version 4", SavedList(4, {5})},
                        {"list version 6", SavedList(6, {})},
                        {"more than the own capacity", SavedList(5, {5, 5, 5, 5})},
                        {"unknown record version", SavedList(5, {5, 3, 5})},
                        {"runs past the bytes", cut}};
    for (const Case& c : bad) {
        EXPECT_FALSE(h.Load(c.bytes.data(), zk_uint32(c.bytes.size()))) << c.name;
        // Some of the bad lists begin with a good record, so Load may not replace the stored list
        // until every record has been read. The two records from the mixed list must survive each
        // case.
        EXPECT_EQ(h.GetOwnCount(), 2u) << c.name;  // untouched
    }
}

}  // namespace
