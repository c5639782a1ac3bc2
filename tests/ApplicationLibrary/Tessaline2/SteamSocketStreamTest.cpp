#include "ApplicationLibrary/Tessaline2/Source/SteamSocketStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "ApplicationLibrary/Tessaline2/JTRefusingAllocator.h"
#include "ApplicationLibrary/Tessaline2/JTTestSupport.h"
#include "ApplicationLibrary/Tessaline2/Source/SteamRingBuffer.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Platform/Steam/SteamNetworking.h"
#include "Platform/Steam/SteamTesting.h"

namespace SteamSocketStreamTest {

using JTTestSupport::SessionLibraryTest;

constexpr zk_uint64 kPeer = 0x0110000100000042ull;

// The run-time heap, until Refuse(true) makes every request answer null.
class RefusingRuntimeHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    RefusingRuntimeHeap() : ZKForwardingAllocatorTo(ZKKR::GetFallbackHeap()) {}
    void Refuse(bool refuse) { m_refuse = refuse; }
    void* Allocate(zk_size_t size) override { return m_refuse ? nullptr : ZKForwardingAllocatorTo::Allocate(size); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return m_refuse ? nullptr : ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }

private:
    bool m_refuse = false;
};

std::vector<zk_uint8> Message(zk_uint32 size, zk_uint8 seed) {
    std::vector<zk_uint8> bytes(size);
    for (zk_uint32 i = 0; i < size; ++i) bytes[i] = static_cast<zk_uint8>(seed + i * 7);
    return bytes;
}

// Reads the current message whole.
std::vector<zk_uint8> ReadMessage(ZKJTD::SteamSocketInputStream& stream) {
    std::vector<zk_uint8> out(stream.GetRemainingSize());
    if (!out.empty()) {
        EXPECT_EQ(stream.Read(out.data(), static_cast<zk_uint32>(out.size())), zk_int32(out.size()));
    }
    return out;
}

class SteamSocketInputStreamTest : public SessionLibraryTest {
protected:
    void Push(zk_uint32 size, zk_uint8 seed) {
        const std::vector<zk_uint8> bytes = Message(size, seed);
        ASSERT_EQ(stream.Push(bytes.data(), size), 0u);
    }
    void ExpectMessage(zk_uint32 size, zk_uint8 seed) { EXPECT_EQ(ReadMessage(stream), Message(size, seed)); }

    ZKJTD::SteamSocketInputStream stream;
};

TEST_F(SteamSocketInputStreamTest, WithoutRingEveryUseIsRefusedAndLogged) {
    const zk_uint8 byte = 1;
    EXPECT_EQ(stream.Push(&byte, 1), zk_uint64(0x80011019u) << 32);
    EXPECT_EQ(log.Count(u"初期化していないのに受信ストリームに書き込もうとしました。", ZKJT::LOG_LEVEL_ERROR), 1);
    EXPECT_EQ(stream.GetRemainingSize(), 0u);
    EXPECT_FALSE(stream.HasMoreData());
    EXPECT_EQ(log.Count(u"初期化していないのに受信ストリームから読み出そうとしました。", ZKJT::LOG_LEVEL_ERROR), 2);
    EXPECT_FALSE(stream.Open());
    EXPECT_TRUE(log.Has(u"受信バッファが未初期化のため、受信ストリーム初期化失敗。", ZKJT::LOG_LEVEL_ERROR));
}

TEST_F(SteamSocketInputStreamTest, MessagesKeepTheirFramingAcrossTheWrap) {
    ASSERT_TRUE(stream.Initialize(16));
    ASSERT_TRUE(stream.Initialize(99));  // the first ring stays
    EXPECT_EQ(stream.GetRingSize(), 16u);
    EXPECT_FALSE(stream.HasMoreData());
    // 4 + 5 bytes, then 4 + 6 wrapping past the end of the 17-byte block.
    Push(5, 10);
    ExpectMessage(5, 10);
    Push(6, 20);
    ExpectMessage(6, 20);
    // A message that leaves exactly the one empty byte fits without growing.
    Push(12, 30);
    EXPECT_EQ(stream.GetRingSize(), 16u);
    ExpectMessage(12, 30);
    // An empty message is stored as its length alone.
    Push(0, 0);
    EXPECT_EQ(stream.GetRemainingSize(), 0u);
    EXPECT_EQ(log.Size(), 0u);
}

TEST_F(SteamSocketInputStreamTest, ShortReadsContinueTheSameMessage) {
    ASSERT_TRUE(stream.Initialize(64));
    Push(10, 1);
    Push(3, 50);
    const std::vector<zk_uint8> whole = Message(10, 1);
    zk_uint8 head[4];
    EXPECT_EQ(stream.Read(head, 4), 4);
    EXPECT_EQ(std::memcmp(head, whole.data(), 4), 0);
    EXPECT_EQ(stream.GetRemainingSize(), 6u);
    EXPECT_TRUE(stream.HasMoreData());
    zk_uint8 rest[100];
    EXPECT_EQ(stream.Read(rest, sizeof(rest)), 6);  // never into the next message
    EXPECT_EQ(std::memcmp(rest, whole.data() + 4, 6), 0);
    ExpectMessage(3, 50);
    EXPECT_FALSE(stream.HasMoreData());
    EXPECT_EQ(stream.Read(rest, sizeof(rest)), 0);
}

TEST_F(SteamSocketInputStreamTest, ResetDropsTheCurrentMessageAndOpenEmpties) {
    ASSERT_TRUE(stream.Initialize(64));
    Push(10, 1);
    zk_uint8 head[4];
    EXPECT_EQ(stream.Read(head, 4), 4);
    stream.Reset();
    EXPECT_FALSE(stream.HasMoreData());
    Push(5, 9);
    ExpectMessage(5, 9);
    // Open for a new peer in the middle of a message: nothing of the old peer is read on.
    Push(5, 9);
    Push(5, 9);
    EXPECT_EQ(stream.Read(head, 2), 2);
    ASSERT_TRUE(stream.Open());
    EXPECT_FALSE(stream.HasMoreData());
    EXPECT_EQ(stream.Read(head, 4), 0);
    Push(3, 40);
    ExpectMessage(3, 40);
}

TEST_F(SteamSocketInputStreamTest, AFullRingDoublesKeepingUnreadMessagesInOrder) {
    ASSERT_TRUE(stream.Initialize(16384));
    // Move the read position on so that the unread bytes wrap in the old ring.
    Push(7996, 1);
    ExpectMessage(7996, 1);
    for (zk_uint8 i = 0; i < 4; ++i) Push(3996, static_cast<zk_uint8>(10 + i));  // 16000 bytes in use
    Push(1000, 99);
    EXPECT_EQ(stream.GetRingSize(), 32768u);
    EXPECT_TRUE(log.Has(u"受信バッファ(SteamSocketInputStream)が一杯です。ランタイムメモリを使って大きく確保し直します。"
                        u"oldSize=16384 newSize=32768 msgSize=1000",
                        ZKJT::LOG_LEVEL_WARNING));
    EXPECT_TRUE(log.Has(u"受信バッファを確保し直しました。oldSize=16384 newSize=32768 msgSize=1000", ZKJT::LOG_LEVEL_INFO));
    for (zk_uint8 i = 0; i < 4; ++i) ExpectMessage(3996, static_cast<zk_uint8>(10 + i));
    ExpectMessage(1000, 99);
    EXPECT_FALSE(stream.HasMoreData());
}

TEST_F(SteamSocketInputStreamTest, MidReadGrowthKeepsTheRestOfTheCurrentMessage) {
    ASSERT_TRUE(stream.Initialize(32));
    Push(20, 5);
    zk_uint8 head[8];
    EXPECT_EQ(stream.Read(head, 8), 8);
    Push(40, 60);  // grows 32 -> 64 with 12 bytes of the current message unread
    EXPECT_EQ(stream.GetRingSize(), 64u);
    EXPECT_EQ(stream.GetRemainingSize(), 12u);
    std::vector<zk_uint8> rest(12);
    EXPECT_EQ(stream.Read(rest.data(), 12), 12);
    const std::vector<zk_uint8> whole = Message(20, 5);
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(), whole.begin() + 8));
    ExpectMessage(40, 60);
}

TEST_F(SteamSocketInputStreamTest, GrowthStopsAtTwentyMebibytes) {
    // 12 MiB doubles to the 20 MiB limit, not 24.
    ASSERT_TRUE(stream.Initialize(12u << 20));
    Push(13u << 20, 3);
    EXPECT_EQ(stream.GetRingSize(), 0x1400000u);
    ExpectMessage(13u << 20, 3);

    // At the limit a message that does not fit is refused and the ring stays.
    const std::vector<zk_uint8> big(0x1400000u - 3);
    EXPECT_EQ(stream.Push(big.data(), static_cast<zk_uint32>(big.size())), zk_uint64(0x8001101Eu) << 32);
    EXPECT_EQ(stream.GetRingSize(), 0x1400000u);
    EXPECT_TRUE(log.Has(u"受信バッファが一杯ですが既に限界まで拡張済みです。切断します。bufSize=20971520 msgSize=20971517",
                        ZKJT::LOG_LEVEL_ERROR));
    Push(4, 8);  // still usable
    ExpectMessage(4, 8);
}

TEST_F(SteamSocketInputStreamTest, FailedGrowthReportsNoMemoryAndKeepsTheRing) {
    RefusingRuntimeHeap heap;
    {
        ZKJTD::SteamSocketInputStream limited(&heap);
        ASSERT_TRUE(limited.Initialize(16));
        const std::vector<zk_uint8> first = Message(8, 1);
        ASSERT_EQ(limited.Push(first.data(), 8), 0u);
        heap.Refuse(true);
        const std::vector<zk_uint8> second = Message(20, 2);
        EXPECT_EQ(limited.Push(second.data(), 20), zk_uint64(0x8001101Fu) << 32);
        EXPECT_TRUE(log.Has(u"ランタイムメモリ不足です。allocateSize=20", ZKJT::LOG_LEVEL_ERROR));
        EXPECT_EQ(limited.GetRingSize(), 16u);
        EXPECT_EQ(ReadMessage(limited), first);
        heap.Refuse(false);
    }
    ZKJTD::SteamSocketInputStream refused(&heap);
    heap.Refuse(true);
    EXPECT_FALSE(refused.Initialize(16));
    heap.Refuse(false);
}

TEST_F(SteamSocketInputStreamTest, AReaderOnAnotherThreadSeesWholeMessagesWhileTheRingGrows) {
    ASSERT_TRUE(stream.Initialize(64));
    constexpr int kMessages = 400;
    const auto sizeOf = [](int i) { return static_cast<zk_uint32>(1 + i * 13 % 900); };
    std::atomic<bool> done{false};
    std::thread pusher([&] {
        for (int i = 0; i < kMessages; ++i) {
            const std::vector<zk_uint8> bytes = Message(sizeOf(i), static_cast<zk_uint8>(i));
            EXPECT_EQ(stream.Push(bytes.data(), sizeOf(i)), 0u);
        }
        done = true;
    });
    int read = 0;
    bool intact = true;
    // Ends once everything pushed has been read (or a push failed and nothing more comes).
    while (intact && read < kMessages) {
        const bool finished = done;
        const zk_uint32 size = stream.GetRemainingSize();
        if (size == 0) {
            if (finished) break;
            std::this_thread::yield();
            continue;
        }
        std::vector<zk_uint8> out(size);
        // In two reads, so a push may land between them.
        const zk_uint32 half = size / 2;
        const bool whole = stream.Read(out.data(), half) == zk_int32(half) &&
                           stream.Read(out.data() + half, size - half) == zk_int32(size - half);
        intact = whole && out == Message(sizeOf(read), static_cast<zk_uint8>(read));
        EXPECT_TRUE(intact) << "message " << read;
        ++read;
    }
    pusher.join();
    EXPECT_EQ(read, kMessages);
    EXPECT_FALSE(stream.HasMoreData());
}

TEST_F(SteamSocketInputStreamTest, ARingIsMadeOnceAndCopiesWrappedBytesInOrder) {
    ZKJTD::SteamRingBuffer small;
    ASSERT_TRUE(small.Initialize(ZKKR::GetFallbackHeap(), 7));
    EXPECT_EQ(small.GetCapacity(), 8u);
    EXPECT_FALSE(small.Initialize(ZKKR::GetFallbackHeap(), 7));
    EXPECT_TRUE(log.Has(u"SteamRingBuffer::Initialize > 既に初期化済みです。", ZKJT::LOG_LEVEL_ERROR));
    const zk_uint8 first[5] = {1, 2, 3, 4, 5};
    small.WriteAtTail(first, 5, 0);
    small.AdvanceWrite(5);
    small.AdvanceRead(4);
    const zk_uint8 second[5] = {6, 7, 8, 9, 10};  // wraps past the end of the 8-byte block
    small.WriteAtTail(second, 5, 0);
    small.AdvanceWrite(5);
    EXPECT_EQ(small.GetUsedSize(), 6u);
    EXPECT_EQ(small.GetFreeSize(), 1u);

    ZKJTD::SteamRingBuffer large;
    ASSERT_TRUE(large.Initialize(ZKKR::GetFallbackHeap(), 20));
    large.CopyFrom(small);
    ASSERT_EQ(large.GetUsedSize(), 6u);
    zk_uint8 out[6] = {};
    large.ReadAt(out, 6, 0);
    const zk_uint8 expected[6] = {5, 6, 7, 8, 9, 10};
    EXPECT_EQ(std::memcmp(out, expected, 6), 0);
    small.Release();
    large.Release();
}

TEST_F(SteamSocketInputStreamTest, LastReleaseLogsAndFrees) {
    ZKJTD::SteamSocketInputStream* made = new (ZKJTD::GetLibraryAllocator()) ZKJTD::SteamSocketInputStream();
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->Initialize(32));
    made->AddRef();
    EXPECT_EQ(made->Unref(), 0);
    EXPECT_EQ(log.Count(u"SteamSocketInputStreamを削除。ptr=0x", ZKJT::LOG_LEVEL_DEBUG), 1);
}

}  // namespace SteamSocketStreamTest

namespace SteamSocketStreamTest {

class SteamSocketOutputStreamTest : public SessionLibraryTest {
protected:
    void SetUp() override {
        SessionLibraryTest::SetUp();
        ASSERT_TRUE(SteamAPI_Init());
    }
    void TearDown() override {
        SteamAPI_Shutdown();
        SessionLibraryTest::TearDown();
    }
    static JTDataType Unreliable() { return JTDataType(7, JTDataType::kLibraryKind, 0x1234, 0, 4096, 4096, 0); }
    static JTDataType Reliable(zk_uint32 sendSize, zk_uint32 options = 0x20) {
        return JTDataType(8, JTDataType::kLibraryKind, 10010, options, 2048, sendSize, 0);
    }

    ZKJTD::SteamSocketOutputStream stream;
};

TEST_F(SteamSocketOutputStreamTest, UnreliableMessagesUpTo1198BytesGoAsOnePacket) {
    ASSERT_TRUE(stream.Configure(Unreliable()));
    ASSERT_TRUE(stream.SetDestination(kPeer));
    EXPECT_EQ(stream.GetWritableSize(), 1198u);
    const std::vector<zk_uint8> message = Message(1199, 3);
    EXPECT_EQ(stream.Write(message.data(), 1198), 1198u);
    EXPECT_EQ(stream.Write(message.data(), 1199), 0u);  // never split, nothing sent
    const std::vector<plat::steam::testing::P2PSend> sends = plat::steam::testing::GetP2PSends();
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0].to, kPeer);
    EXPECT_EQ(sends[0].sendType, k_EP2PSendUnreliable);
    EXPECT_EQ(sends[0].channel, 0);
    ASSERT_EQ(sends[0].bytes.size(), 1200u);
    EXPECT_EQ(sends[0].bytes[0], 0x34);  // the port, little-endian
    EXPECT_EQ(sends[0].bytes[1], 0x12);
    EXPECT_TRUE(std::equal(sends[0].bytes.begin() + 2, sends[0].bytes.end(), message.begin()));
    EXPECT_EQ(log.Size(), 0u);
}

TEST_F(SteamSocketOutputStreamTest, ReliableChannelsSendUpToTheirBufferSize) {
    for (zk_uint32 options : {0x04u, 0x20u, 0x40000020u}) {
        plat::steam::testing::ClearP2PSends();
        ZKJTD::SteamSocketOutputStream reliable;
        ASSERT_TRUE(reliable.Configure(Reliable(999998, options))) << options;
        ASSERT_TRUE(reliable.SetDestination(kPeer));
        EXPECT_EQ(reliable.GetWritableSize(), 999998u);
        const std::vector<zk_uint8> message = Message(999999, 5);
        EXPECT_EQ(reliable.Write(message.data(), 999999), 0u);
        EXPECT_EQ(reliable.Write(message.data(), 999998), 999998u);
        EXPECT_EQ(reliable.Write(message.data(), 0), 0u);  // an empty message is the port alone
        const std::vector<plat::steam::testing::P2PSend> sends = plat::steam::testing::GetP2PSends();
        ASSERT_EQ(sends.size(), 2u);
        EXPECT_EQ(sends[0].sendType, k_EP2PSendReliable);
        ASSERT_EQ(sends[0].bytes.size(), 1000000u);
        EXPECT_EQ(sends[0].bytes[0], 10010 & 0xFF);
        EXPECT_EQ(sends[0].bytes[1], 10010 >> 8);
        EXPECT_TRUE(std::equal(sends[0].bytes.begin() + 2, sends[0].bytes.end(), message.begin()));
        EXPECT_EQ(sends[1].bytes.size(), 2u);
    }

    EXPECT_FALSE(stream.Configure(Reliable(999999)));
    EXPECT_TRUE(log.Has(u"送信ストリームのバッファサイズが大きすぎます。1MBまで。port=10010 size=999999", ZKJT::LOG_LEVEL_ERROR));
    EXPECT_EQ(stream.GetWritableSize(), 0u);
}

TEST_F(SteamSocketOutputStreamTest, AReliableChannelWithoutMemoryForItsBufferIsNotConfigured) {
    JTTestSupport::RefusingLibraryAllocator allocator;
    allocator.Refuse(true);
    EXPECT_FALSE(stream.Configure(Reliable(2048)));
    EXPECT_EQ(log.Count(u"ネットワークメモリ不足です。", ZKJT::LOG_LEVEL_ERROR), 1);
    EXPECT_EQ(stream.GetWritableSize(), 0u);
    EXPECT_TRUE(stream.Configure(Unreliable()));  // no buffer needed
    allocator.Refuse(false);
}

TEST_F(SteamSocketOutputStreamTest, AStreamNeverConfiguredRefusesWrites) {
    const zk_uint8 bytes[3] = {1, 2, 3};
    EXPECT_EQ(stream.GetWritableSize(), 0u);
    EXPECT_EQ(stream.Write(bytes, 3), 0u);
    EXPECT_TRUE(log.Has(u"無効な送信ストリームに書き込もうとしました。port=0 size=3", ZKJT::LOG_LEVEL_WARNING));
    EXPECT_FALSE(stream.SetDestination(kPeer));
    EXPECT_TRUE(log.Has(u"送信バッファが未初期化のため、送信ストリーム初期化失敗。", ZKJT::LOG_LEVEL_ERROR));
    EXPECT_TRUE(plat::steam::testing::GetP2PSends().empty());
}

TEST_F(SteamSocketOutputStreamTest, ARefusedPacketIsLoggedAndCountsNothing) {
    const zk_uint8 bytes[3] = {1, 2, 3};
    ASSERT_TRUE(stream.Configure(Reliable(2048)));
    ASSERT_TRUE(stream.SetDestination(kPeer));
    plat::steam::testing::RefuseP2PSends(true);
    EXPECT_EQ(stream.Write(bytes, 3), 0u);
    EXPECT_TRUE(log.Has(u"P2P送信失敗。dst=0x110000100000042 port=10010 size=3 Type=Reliable", ZKJT::LOG_LEVEL_WARNING));
    plat::steam::testing::RefuseP2PSends(false);

    // Without a destination Steam gets user 0, which it refuses.
    ZKJTD::SteamSocketOutputStream unbound;
    ASSERT_TRUE(unbound.Configure(Unreliable()));
    EXPECT_EQ(unbound.Write(bytes, 3), 0u);
    EXPECT_TRUE(log.Has(u"P2P送信失敗。dst=0x0 port=4660 size=3 Type=Unreliable", ZKJT::LOG_LEVEL_WARNING));
    ASSERT_TRUE(stream.SetDestination(kPeer));
    stream.ClearDestination();
    EXPECT_EQ(stream.Write(bytes, 3), 0u);
    EXPECT_TRUE(plat::steam::testing::GetP2PSends().empty());
}

TEST_F(SteamSocketOutputStreamTest, WritersOnSeveralThreadsEachSendWholePackets) {
    ASSERT_TRUE(stream.Configure(Reliable(2048)));
    ASSERT_TRUE(stream.SetDestination(kPeer));
    constexpr int kThreads = 4;
    constexpr int kWrites = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([this, t] {
            // Each thread's messages are its own byte repeated, of a size of its own.
            const std::vector<zk_uint8> message(100 + t * 300, static_cast<zk_uint8>(t + 1));
            for (int i = 0; i < kWrites; ++i) EXPECT_EQ(stream.Write(message.data(), zk_uint32(message.size())), message.size());
        });
    }
    for (std::thread& writer : writers) writer.join();
    const std::vector<plat::steam::testing::P2PSend> sends = plat::steam::testing::GetP2PSends();
    ASSERT_EQ(sends.size(), size_t(kThreads * kWrites));
    for (const plat::steam::testing::P2PSend& send : sends) {
        ASSERT_GE(send.bytes.size(), 3u);
        const zk_uint8 owner = send.bytes[2];
        ASSERT_TRUE(owner >= 1 && owner <= kThreads);
        EXPECT_EQ(send.bytes.size(), 2u + 100 + (owner - 1) * 300);
        EXPECT_EQ(std::count(send.bytes.begin() + 2, send.bytes.end(), owner), std::ptrdiff_t(send.bytes.size() - 2));
    }
}

TEST_F(SteamSocketOutputStreamTest, LastReleaseLogsAndFrees) {
    ZKJTD::SteamSocketOutputStream* made = new (ZKJTD::GetLibraryAllocator()) ZKJTD::SteamSocketOutputStream();
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->Configure(Reliable(2048)));
    made->AddRef();
    EXPECT_EQ(made->Unref(), 0);
    EXPECT_EQ(log.Count(u"SteamSocketOutputStreamを削除。ptr=0x", ZKJT::LOG_LEVEL_DEBUG), 1);
}

}  // namespace SteamSocketStreamTest
