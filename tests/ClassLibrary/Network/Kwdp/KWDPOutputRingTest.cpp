#include "ClassLibrary/Network/Kwdp/KWDPOutputRing.h"

#include <gtest/gtest.h>

#include <vector>

#include "ClassLibrary/Network/Kwdp/KWDPPacket.h"

namespace KWDPOutputRingTest {

using namespace ZKNWD;
using Bytes = std::vector<zk_uint8>;

constexpr zk_uint32 kPacketSize = 32;                  // a datagram of 7 header bytes and 25 payload bytes
constexpr zk_uint32 kPayload = kPacketSize - KWDPPacket::kHeaderSize;

struct Fixture {
    KWDPOutputRing ring;
    explicit Fixture(zk_uint32 size = 256, zk_uint16 first = 4095) {
        EXPECT_TRUE(ring.Open(size, kPacketSize));
        ring.SetNextSequence(first);
        ring.SetSendingEnabled(true);
    }
    Bytes Packet(zk_uint32 index) const {
        Bytes out;
        EXPECT_TRUE(ring.CopyClosedPacket(index, &out));
        return out;
    }
};

Bytes Filled(zk_uint32 size) {
    Bytes data(size);
    for (zk_uint32 i = 0; i < size; ++i) data[i] = static_cast<zk_uint8>(i);
    return data;
}

TEST(KWDPOutputRingTest, WriteOfExactlyTheRoomFillsThePacketWhichLeavesAtTheFlush) {
    Fixture f;
    const Bytes data = Filled(kPayload);
    EXPECT_EQ(kPayload, f.ring.Write(data.data(), kPayload));
    EXPECT_EQ(0u, f.ring.GetClosedPacketCount());
    f.ring.Flush();
    ASSERT_EQ(1u, f.ring.GetClosedPacketCount());
    const Bytes packet = f.Packet(0);
    ASSERT_EQ(kPacketSize, packet.size());
    // Prefix room, then sequence 4095 (0xFF, high nibble 0xF), acknowledgement room, type 4, window room.
    EXPECT_EQ((Bytes{0, 0, 0xFF, 0xF0, 0, kKWDPDataLast, 0}), Bytes(packet.begin(), packet.begin() + 7));
    EXPECT_EQ(data, Bytes(packet.begin() + 7, packet.end()));
    EXPECT_EQ(0, f.ring.GetNextSequence());
    f.ring.Flush();  // nothing written since: nothing more
    EXPECT_EQ(1u, f.ring.GetClosedPacketCount());
}

TEST(KWDPOutputRingTest, LongMessageSplitsIntoMorePacketsEndingInALastOne) {
    Fixture f;
    const Bytes data = Filled(2 * kPayload + 10);
    EXPECT_EQ(data.size(), f.ring.Write(data.data(), static_cast<zk_uint32>(data.size())));
    EXPECT_EQ(2u, f.ring.GetClosedPacketCount());  // the third is still being filled
    f.ring.Flush();
    ASSERT_EQ(3u, f.ring.GetClosedPacketCount());
    Bytes joined;
    const zk_uint8 types[3] = {kKWDPDataMore, kKWDPDataMore, kKWDPDataLast};
    for (zk_uint32 i = 0; i < 3; ++i) {
        const Bytes packet = f.Packet(i);
        EXPECT_EQ(types[i], packet[5]);
        EXPECT_EQ((4095 + i) % 4096, static_cast<zk_uint32>(packet[2] | ((packet[3] >> 4) << 8)));
        joined.insert(joined.end(), packet.begin() + 7, packet.end());
    }
    EXPECT_EQ(data, joined);
}

TEST(KWDPOutputRingTest, WriteIsAllOrNothing) {
    Fixture f(128);
    const zk_uint32 writable = f.ring.GetWritableSize();
    const Bytes data = Filled(writable + 1);
    const zk_uint32 freeBefore = f.ring.GetFreeBytes();
    EXPECT_EQ(0u, f.ring.Write(data.data(), writable + 1));
    EXPECT_EQ(freeBefore, f.ring.GetFreeBytes());
    EXPECT_EQ(4095, f.ring.GetNextSequence());
    EXPECT_EQ(writable, f.ring.Write(data.data(), writable));
    EXPECT_EQ(0u, f.ring.GetWritableSize());
    EXPECT_EQ(0u, f.ring.Write(data.data(), 1));

    Fixture disabled;
    disabled.ring.SetSendingEnabled(false);
    EXPECT_EQ(0u, disabled.ring.GetWritableSize());
    EXPECT_EQ(0u, disabled.ring.Write(data.data(), 1));
}

TEST(KWDPOutputRingTest, EmptyWriteThenFlushMakesAnEmptyLastPacket) {
    Fixture f(256, 9);
    EXPECT_EQ(0u, f.ring.Write(nullptr, 0));
    f.ring.Flush();
    ASSERT_EQ(1u, f.ring.GetClosedPacketCount());
    EXPECT_EQ((Bytes{0, 0, 9, 0, 0, kKWDPDataLast, 0}), f.Packet(0));
}

}  // namespace KWDPOutputRingTest

namespace KWDPOutputRingTest {

TEST(KWDPOutputRingTest, AcknowledgementFreesPacketsThroughTheOneAcknowledged) {
    Fixture f(96, 4094);
    const Bytes data = Filled(kPayload);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(kPayload, f.ring.Write(data.data(), kPayload)) << i;
        f.ring.Flush();
    }
    EXPECT_EQ(0u, f.ring.Write(data.data(), kPayload));  // a third does not fit the ring
    ASSERT_EQ(2u, f.ring.GetClosedPacketCount());
    EXPECT_FALSE(f.ring.DropAcknowledged(7));
    EXPECT_EQ(2u, f.ring.GetClosedPacketCount());
    EXPECT_TRUE(f.ring.DropAcknowledged(4095));
    EXPECT_EQ(0u, f.ring.GetClosedPacketCount());
    // Space came back across the ring's end: the next message is whole again.
    EXPECT_EQ(kPayload, f.ring.Write(data.data(), kPayload));
    f.ring.Flush();
    ASSERT_EQ(1u, f.ring.GetClosedPacketCount());
    const Bytes packet = f.Packet(0);
    EXPECT_EQ(0, packet[2]);
    EXPECT_EQ(data, Bytes(packet.begin() + 7, packet.end()));
}

// Messages of one to three packets through a ring whose size no packet divides, round after
// round, so that length words, headers and payloads lie across the ring's end at every offset: the
// packet bytes handed to the sender (in place or through the linear buffer) and the copies of a
// closed packet give back what was written.
TEST(KWDPOutputRingTest, PacketsKeepTheirBytesAcrossTheRingsEndWhereverTheyStart) {
    Fixture f(127, 0);
    for (zk_uint32 round = 0; round < 120; ++round) {
        SCOPED_TRACE(round);
        Bytes data = Filled(1 + (round * 7) % (3 * kPayload - 2));
        for (zk_uint8& b : data) b = static_cast<zk_uint8>(b + round);
        ASSERT_EQ(data.size(), f.ring.Write(data.data(), static_cast<zk_uint32>(data.size())));
        f.ring.Flush();
        Bytes payload;
        zk_uint32 offset = 0, length = 0, index = 0;
        while (f.ring.PeekUnsent(&offset, &length)) {
            const zk_uint8* bytes = f.ring.PacketBytes(offset, length);
            ASSERT_NE(nullptr, bytes);
            const Bytes sent(bytes, bytes + length);
            EXPECT_EQ(f.Packet(index++), sent);
            payload.insert(payload.end(), sent.begin() + KWDPPacket::kHeaderSize, sent.end());
            f.ring.MarkSent(length);
        }
        EXPECT_EQ(data, payload);
        EXPECT_TRUE(f.ring.DropAcknowledged(static_cast<zk_uint16>((f.ring.GetNextSequence() + 4095) & 0x0FFF)));
        EXPECT_TRUE(f.ring.IsDrained());
    }
}

}  // namespace KWDPOutputRingTest
