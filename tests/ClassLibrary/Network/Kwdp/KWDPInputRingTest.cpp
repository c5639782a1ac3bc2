#include "ClassLibrary/Network/Kwdp/KWDPInputRing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KWDPInputRingTest {

using namespace ZKNWD;

struct Fixture {
    KWDPInputRing ring;
    explicit Fixture(zk_uint32 size = 256, zk_uint16 first = 4094) {
        EXPECT_TRUE(ring.Open(size));
        ring.SetNextExpected(first);
    }
    zk_uint32 Push(zk_uint16 sequence, bool more, const std::string& text) {
        return ring.PushPacket(sequence, more, reinterpret_cast<const zk_uint8*>(text.data()),
                               static_cast<zk_uint32>(text.size()));
    }
    std::string Read(zk_uint32 size) {
        std::string out(size, '\0');
        out.resize(ring.Read(&out[0], size));
        return out;
    }
};

TEST(KWDPInputRingTest, FragmentedMessageIsReadableOnlyWhenCompleteAcrossTheWrap) {
    Fixture f;
    EXPECT_EQ(3u, f.Push(4095, true, "def"));
    EXPECT_EQ(2u, f.Push(0, false, "gh"));
    EXPECT_EQ(0u, f.ring.GetRemainingSize());
    EXPECT_EQ("", f.Read(64));
    EXPECT_EQ(3u, f.Push(4094, true, "abc"));
    EXPECT_EQ(8u, f.ring.GetRemainingSize());
    EXPECT_EQ("abcdefgh", f.Read(64));
    EXPECT_EQ(1, f.ring.GetNextExpected());
    EXPECT_EQ(0u, f.ring.GetPacketCount());
    EXPECT_EQ(256u, f.ring.GetFreeBytes());
}

TEST(KWDPInputRingTest, ShortReadContinuesTheSameMessageAndNeverMixesTwo) {
    Fixture f(256, 10);
    f.Push(10, true, "hello ");
    f.Push(11, false, "world");
    f.Push(12, false, "next");
    EXPECT_EQ("hell", f.Read(4));
    EXPECT_EQ(7u, f.ring.GetRemainingSize());
    EXPECT_EQ("o wor", f.Read(5));
    EXPECT_EQ("ld", f.Read(64));
    EXPECT_EQ("next", f.Read(64));
}

TEST(KWDPInputRingTest, LaterCompleteMessageWaitsForAnEarlierIncompleteOne) {
    Fixture f(256, 100);
    f.Push(102, false, "second");  // arrived first: stored ahead of the earlier message
    f.Push(100, true, "fir");
    EXPECT_EQ(0u, f.ring.GetRemainingSize());
    EXPECT_EQ("", f.Read(64));
    f.Push(101, false, "st");
    EXPECT_EQ("first", f.Read(64));
    EXPECT_EQ("second", f.Read(64));
    EXPECT_EQ(256u, f.ring.GetFreeBytes());
}

TEST(KWDPInputRingTest, EmptyFinalPacketIsConsumedAsAnEmptyMessage) {
    Fixture f(256, 7);
    f.Push(7, false, "");
    f.Push(8, true, "a");
    f.Push(9, false, "");
    f.Push(10, false, "z");
    EXPECT_TRUE(f.ring.IsMessageReady());
    EXPECT_EQ("", f.Read(64));
    EXPECT_EQ(8, f.ring.GetNextExpected());
    EXPECT_EQ("a", f.Read(64));  // a message ending in an empty packet ends there
    EXPECT_EQ("z", f.Read(64));
    EXPECT_EQ(0u, f.ring.GetPacketCount());
}

TEST(KWDPInputRingTest, PacketThatDoesNotFitIsRefusedAndRingIsKeptOnReopen) {
    Fixture f(16, 0);
    EXPECT_EQ(12u, f.Push(0, false, std::string(12, 'x')));  // 12 + 4 fills all 16 bytes
    EXPECT_EQ(0u, f.ring.GetFreeBytes());
    EXPECT_EQ(0u, f.Push(1, false, ""));
    EXPECT_EQ(12u, f.ring.Read(nullptr, 64));  // skipping
    EXPECT_EQ(0u, f.Push(1, false, std::string(13, 'y')));
    EXPECT_TRUE(f.ring.Open(4096));
    EXPECT_EQ(16u, f.ring.GetCapacity());
    EXPECT_EQ(0u, f.ring.GetPacketCount());
    EXPECT_EQ(0u, f.ring.PushPacket(0, false, nullptr, 3));
}

// Packets that arrive out of order in a small ring, round after round, so that every piece that is
// stored, moved over a removed packet, evicted or read lies across the ring's end at some offset.
TEST(KWDPInputRingTest, PacketsKeepTheirBytesAcrossTheRingsEndWhereverTheyStart) {
    Fixture f(61, 0);
    zk_uint16 next = 0;
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        const std::string first(static_cast<size_t>(1 + round % 13), static_cast<char>('a' + round % 26));
        const std::string second(static_cast<size_t>(1 + round % 7), static_cast<char>('A' + round % 26));
        const std::string stray(static_cast<size_t>(1 + round % 5), '#');
        // The message's second packet and a later stray one arrive before its first: the stray is
        // evicted (the packets after it move back over it), the second moves forward over the
        // first when the first is read.
        ASSERT_EQ(stray.size(), f.Push(static_cast<zk_uint16>((next + 5) & 0x0FFF), false, stray));
        ASSERT_EQ(second.size(), f.Push(static_cast<zk_uint16>((next + 1) & 0x0FFF), false, second));
        ASSERT_EQ(first.size(), f.Push(next, true, first));
        zk_uint16 evicted = 0;
        ASSERT_TRUE(f.ring.EvictLatestAfter(static_cast<zk_uint16>((next + 1) & 0x0FFF), &evicted));
        EXPECT_EQ((next + 5) & 0x0FFF, evicted);
        std::string read;
        for (std::string piece = f.Read(4); !piece.empty(); piece = f.Read(4)) read += piece;
        EXPECT_EQ(first + second, read);
        EXPECT_EQ(61u, f.ring.GetFreeBytes());
        next = static_cast<zk_uint16>((next + 2) & 0x0FFF);
    }
}

}  // namespace KWDPInputRingTest
