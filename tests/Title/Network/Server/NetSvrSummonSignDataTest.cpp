/*
 * Pins the byte layout of two blobs: an 80-byte sign record of format 6, and a session blob with a
 * 12-byte head of format 4 followed by the session's own bytes. Records are written, checked byte
 * by byte with helpers that share nothing with the code under test, compared with the output of
 * SummonSignBlobWriter and read back. Values at the edges of positions, yaw, name and size follow.
 * A refused write leaves the output empty, while a refused read leaves the record as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Fixtures/SummonSignBlobWriter.h"
#include "Title/Source/Network/Server/NetSvrSummonSignAppData.h"

namespace NetSvrSummonSignDataTest {

constexpr zk_float32 kPi = 3.14159265358979323846f;

// Low byte first; going through zk_uint16 keeps the sign, so the bytes BF FF give -65.
zk_int16 I16At(const std::vector<zk_uint8>& b, zk_size_t at) { return zk_int16(zk_uint16(b[at] | (b[at + 1] << 8))); }
zk_uint32 U32At(const std::vector<zk_uint8>& b, zk_size_t at) {
    // Each byte is widened before its shift, so a top byte of 0x80 or more is not shifted into the
    // sign bit of an int.
    return zk_uint32(b[at]) | (zk_uint32(b[at + 1]) << 8) | (zk_uint32(b[at + 2]) << 16) | (zk_uint32(b[at + 3]) << 24);
}

// The three small values differ from each other, so swapped bytes in the blob would be noticed.
// position[3] is not set because the blob does not carry it.
NetSvrSummonSignAppData Record(zk_float32 x, zk_float32 y, zk_float32 z, zk_float32 yaw) {
    NetSvrSummonSignAppData r;
    r.position[0] = x;
    r.position[1] = y;
    r.position[2] = z;
    r.yaw = yaw;
    r.kind = 7;
    r.matchingValue = 3;
    r.floorByte = 12;
    r.SetName(u"Solaire", 7);
    return r;
}

// Builds the head by hand, low byte first, and accepts any format so that unreadable blobs can be
// made too.
std::vector<zk_uint8> SessionBlob(zk_uint32 format, zk_uint32 map, zk_uint32 cell, std::vector<zk_uint8> session) {
    std::vector<zk_uint8> b(12, 0);
    for (int i = 0; i < 4; ++i) {
        b[i] = zk_uint8(format >> (8 * i));
        b[4 + i] = zk_uint8(map >> (8 * i));
        b[8 + i] = zk_uint8(cell >> (8 * i));
    }
    b.insert(b.end(), session.begin(), session.end());
    return b;
}


TEST(NetSvrSummonSignDataTest, SignBlobLayoutAndReadBack) {
    std::vector<zk_uint8> blob;
    // Positions are stored in steps of 1/32: 1000 * 32 = 32000, -2.04 * 32 = -65.28 and -1024 * 32
    // = -32768, the lowest 16-bit value. Yaw is a fraction of pi times 127: -0.5 * 127 = -63.5,
    // cut to -63.
    ASSERT_TRUE(NetSvrSummonSignAppData::Write(Record(1000.0f, -2.04f, -1024.0f, 3.0f * kPi / 2.0f), blob));
    ASSERT_EQ(blob.size(), 80u);
    EXPECT_EQ(U32At(blob, 0), 6u);
    EXPECT_EQ(I16At(blob, 4), 32000);
    EXPECT_EQ(I16At(blob, 6), -65);  // truncated toward zero
    EXPECT_EQ(I16At(blob, 8), -32768);
    EXPECT_EQ(zk_int8(blob[10]), -63);  // 3 pi / 2 wraps to -pi / 2
    EXPECT_EQ(blob[11], 7);
    EXPECT_EQ(blob[12], 3);
    EXPECT_EQ(blob[13], 12);
    EXPECT_EQ(blob[14] | blob[15], 0);
    EXPECT_EQ(I16At(blob, 16), 'S');
    EXPECT_EQ(I16At(blob, 16 + 2 * 6), 'e');
    EXPECT_EQ(I16At(blob, 16 + 2 * 7), 0);

    NetSvrSummonSignAppData read;
    ASSERT_TRUE(NetSvrSummonSignAppData::Read(blob.data(), blob.size(), read));
    EXPECT_FLOAT_EQ(read.position[0], 1000.0f);
    // Reading returns the stored step and not the value written: -2.04 comes back as -2.03125.
    EXPECT_FLOAT_EQ(read.position[1], -65.0f / 32.0f);
    EXPECT_FLOAT_EQ(read.position[2], -1024.0f);
    // Filled in by Read, as the blob holds three coordinates only.
    EXPECT_FLOAT_EQ(read.position[3], 1.0f);
    EXPECT_FLOAT_EQ(read.yaw, -63.0f / 127.0f * kPi);
    EXPECT_EQ(read.kind, 7);
    EXPECT_EQ(read.matchingValue, 3);
    EXPECT_EQ(read.floorByte, 12);
    EXPECT_EQ(std::u16string(read.name), u"Solaire");

    // The corpus writer lays the blob out the same way.
    EXPECT_EQ(blob, ZKTest::SummonSignBlobWriter::SignData(32000, -65, -32768, -63, 7, 3, 12, u"Solaire"));
}

// Whole turns are removed before scaling: 5 pi / 2 and -3 pi / 2 both become pi / 2, and 0.5 * 127
// = 63.5 is cut to 63. Just below pi, 0.999 * 127 = 126.87 gives 126.
TEST(NetSvrSummonSignDataTest, YawWrapsIntoHalfTurnsBothWays) {
    struct Case {
        zk_float32 yaw;
        zk_int8 stored;
    } cases[] = {{0.0f, 0}, {kPi / 2.0f, 63}, {-3.0f * kPi / 2.0f, 63}, {5.0f * kPi / 2.0f, 63}, {-kPi / 2.0f, -63},
                 {kPi * 0.999f, 126}};
    for (const Case& c : cases) {
        std::vector<zk_uint8> blob;
        ASSERT_TRUE(NetSvrSummonSignAppData::Write(Record(0.0f, 0.0f, 0.0f, c.yaw), blob)) << c.yaw;
        EXPECT_EQ(zk_int8(blob[10]), c.stored) << c.yaw;
    }
}

// 1023.96875 * 32 is 32767, the largest 16-bit value, and 1024 * 32 is one too many. A NaN fails
// every ordered comparison, so it has to be refused as well and not slip past a range check.
TEST(NetSvrSummonSignDataTest, PositionsThatWouldWrapAreNotWritten) {
    struct Case {
        const char* what;
        NetSvrSummonSignAppData record;
        bool written;
    } cases[] = {
        {"largest x", Record(1023.96875f, 0, 0, 0), true},
        {"x at 1024", Record(1024.0f, 0, 0, 0), false},
        {"y below -1024", Record(0, -1024.05f, 0, 0), false},
        {"z far out", Record(0, 0, 50000.0f, 0), false},
        {"x not a number", Record(std::nanf(""), 0, 0, 0), false},
        {"yaw infinite", Record(0, 0, 0, INFINITY), false},
    };
    for (const Case& c : cases) {
        // Filled beforehand, so that an empty blob afterwards proves the refused write cleared it.
        std::vector<zk_uint8> blob = {1, 2, 3};
        EXPECT_EQ(NetSvrSummonSignAppData::Write(c.record, blob), c.written) << c.what;
        EXPECT_EQ(blob.size(), c.written ? 80u : 0u) << c.what;
    }
}

TEST(NetSvrSummonSignDataTest, NamesAreAlwaysTerminatedAtThirtyOneUnits) {
    // A name that fills all 32 units with no terminator.
    NetSvrSummonSignAppData record = Record(0, 0, 0, 0);
    for (zk_size_t i = 0; i < NetSvrSummonSignAppData::kNameUnits; ++i) record.name[i] = zk_wchar(u'a' + i % 26);
    std::vector<zk_uint8> blob;
    ASSERT_TRUE(NetSvrSummonSignAppData::Write(record, blob));
    // Unit 30, an 'e', survives; unit 31, the last of the 32, gives way to the terminator.
    EXPECT_EQ(I16At(blob, 16 + 2 * 30), u'a' + 30 % 26);
    EXPECT_EQ(I16At(blob, 16 + 2 * 31), 0);

    // A blob from elsewhere whose name has no terminator reads cut at 31.
    for (zk_size_t i = 0; i < 32; ++i) blob[16 + 2 * i] = 'x', blob[17 + 2 * i] = 0;
    NetSvrSummonSignAppData read;
    ASSERT_TRUE(NetSvrSummonSignAppData::Read(blob.data(), blob.size(), read));
    EXPECT_EQ(std::u16string(read.name).size(), 31u);

    NetSvrSummonSignAppData set;
    // Forty units are offered and 31 are kept, ending with the '0' at index 30.
    set.SetName(u"0123456789012345678901234567890123456789", 40);
    EXPECT_EQ(std::u16string(set.name), u"0123456789012345678901234567890");
}

// The size has to be exactly 80, so 79 and 81 bytes fail even with the right format, and format 5
// fails at the right size.
TEST(NetSvrSummonSignDataTest, OnlyExactFormatSixBlobsRead) {
    std::vector<zk_uint8> good;
    ASSERT_TRUE(NetSvrSummonSignAppData::Write(Record(1, 2, 3, 0), good));
    std::vector<zk_uint8> shorter(good.begin(), good.end() - 1);
    std::vector<zk_uint8> longer = good;
    longer.push_back(0);
    std::vector<zk_uint8> format5 = good;
    format5[0] = 5;
    for (const std::vector<zk_uint8>* bad : {&shorter, &longer, &format5}) {
        NetSvrSummonSignAppData read;
        // A marker that a refused read must not overwrite.
        read.kind = 99;
        EXPECT_FALSE(NetSvrSummonSignAppData::Read(bad->data(), bad->size(), read)) << bad->size();
        EXPECT_EQ(read.kind, 99);
    }
    NetSvrSummonSignAppData read;
    EXPECT_FALSE(NetSvrSummonSignAppData::Read(nullptr, 80, read));
}

TEST(NetSvrSummonSignDataTest, SessionBlobHeadThenSessionBytes) {
    NetSvrSummonSignSessionAppData in;
    in.mapNumber = 10010203;
    in.cellId = 0x00400802;
    const zk_uint8 session[] = {9, 8, 7, 6, 5};
    ASSERT_TRUE(in.session.Parse(session, sizeof session));
    std::vector<zk_uint8> blob;
    ASSERT_TRUE(NetSvrSummonSignSessionAppData::Write(in, blob));
    EXPECT_EQ(blob, SessionBlob(4, 10010203, 0x00400802, {9, 8, 7, 6, 5}));
    EXPECT_EQ(blob, ZKTest::SummonSignBlobWriter::Session(10010203, 0x00400802, {9, 8, 7, 6, 5}));

    NetSvrSummonSignSessionAppData out;
    ASSERT_TRUE(NetSvrSummonSignSessionAppData::Read(blob.data(), blob.size(), out));
    EXPECT_EQ(out.mapNumber, 10010203u);
    EXPECT_EQ(out.cellId, 0x00400802u);
    EXPECT_EQ(out.session.GetBytes(), std::vector<zk_uint8>({9, 8, 7, 6, 5}));

    // Without a session of its own the summoner has nothing to send.
    NetSvrSummonSignSessionAppData empty;
    // The blob still holds the bytes of the write above, so finding it empty shows that the
    // refusal cleared it.
    EXPECT_FALSE(NetSvrSummonSignSessionAppData::Write(empty, blob));
    EXPECT_TRUE(blob.empty());
}

// A bare 12-byte head reads with no session bytes, although Write refuses to produce one. One byte
// less, another format or more than kMaxBytes of session do not read.
TEST(NetSvrSummonSignDataTest, SessionBlobsThatDoNotRead) {
    const std::vector<zk_uint8> good = SessionBlob(4, 1, 2, {3});
    struct Case {
        const char* what;
        std::vector<zk_uint8> blob;
        bool reads;
    } cases[] = {
        {"good", good, true},
        {"head only", SessionBlob(4, 1, 2, {}), true},
        {"eleven bytes", std::vector<zk_uint8>(good.begin(), good.begin() + 11), false},
        {"empty", {}, false},
        {"format 3", SessionBlob(3, 1, 2, {3}), false},
        {"format 6", SessionBlob(6, 1, 2, {3}), false},
        {"session larger than any the library writes",
         SessionBlob(4, 1, 2, std::vector<zk_uint8>(SessionSearchResult::kMaxBytes + 1, 1)), false},
    };
    for (const Case& c : cases) {
        NetSvrSummonSignSessionAppData out;
        // Differs from the map number 1 in the blobs, so the check below tells a filled record
        // from an untouched one.
        out.mapNumber = 77;
        EXPECT_EQ(NetSvrSummonSignSessionAppData::Read(c.blob.data(), c.blob.size(), out), c.reads) << c.what;
        EXPECT_EQ(out.mapNumber, c.reads ? 1u : 77u) << c.what;
    }
}

}  // namespace NetSvrSummonSignDataTest
