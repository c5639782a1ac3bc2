/*
 * Tests the buffering between UDP datagrams and the streams an application reads and writes. On
 * the way in, PushDatagram checks and strips a two-byte header and stores the payload in a ring,
 * from which Read returns it one datagram at a time. On the way out, Write collects bytes in an
 * open packet, Flush completes it, and a sender peeks, takes and consumes it. The last test puts
 * both streams under a UDPChannel and follows it through opening, closing and reuse.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Network/IOStreamFactory.h"
#include "ClassLibrary/Network/UDPChannel.h"
#include "ClassLibrary/Network/UDPHeader.h"
#include "ClassLibrary/Network/UDPInputStream.h"
#include "ClassLibrary/Network/UDPOutputStream.h"
#include "Fixtures/BufferHeap.h"

namespace UDPStreamTest {

using ZKNWD::UDPInputStream;

// Makes a panic throw for the length of a scope, so that EXPECT_THROW can observe it. The old mode
// is saved before the new one is set and comes back on every way out of the scope.
struct ThrowingPanics {
    ThrowingPanics() : saved(ZKKR::GetPanicMode()) { ZKKR::SetPanicMode(ZKKR::kPanicThrowException); }
    ~ThrowingPanics() { ZKKR::SetPanicMode(saved); }
    zk_int32 saved;
};
using ZKNWD::UDPOutputStream;

std::vector<zk_uint8> WithHeader(const std::string& payload) {
    std::vector<zk_uint8> bytes = {0xF5, 0x02};
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

// Both streams live on the fixture's heap, and the fixture holds one counted reference to each.
// Dropping those in the destructor must destroy the streams, which the block count then confirms;
// a test that leaves an extra reference behind fails there.
struct UDPStreams : ::testing::Test {
    ZKTest::BufferHeap heap{1 << 16};
    UDPInputStream* input = nullptr;
    UDPOutputStream* output = nullptr;

    UDPStreams() {
        ZKUT::HoldRef(input, new (heap.get()) UDPInputStream(heap.get()));
        ZKUT::HoldRef(output, new (heap.get()) UDPOutputStream(heap.get()));
    }
    ~UDPStreams() override {
        ZKUT::DropRef(input);
        ZKUT::DropRef(output);
        EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
    }
    zk_uint32 Push(const std::vector<zk_uint8>& bytes) {
        bool stored = false;
        // Returns the payload bytes accepted, without the header, so 0 means that the datagram was
        // refused.
        return input->PushDatagram(bytes.data(), static_cast<zk_uint32>(bytes.size()), &stored);
    }
    // The first complete packet as text, or "-" when there is none to take.
    std::string TakePacket() {
        std::vector<zk_uint8> scratch(256);
        ZKNWD::UDPPacket packet;
        // The packet may point into the ring itself or at the scratch copy when it wraps. The size
        // and the text are therefore taken before ConsumePacket gives the space back.
        output->GetPacket(&packet, scratch.data(), static_cast<zk_uint32>(scratch.size()));
        const zk_uint32 size = output->PeekPacketSize();
        if (packet.data == nullptr) return "-";
        std::string text(reinterpret_cast<const char*>(packet.data), size);
        output->ConsumePacket();
        return text;
    }
};

TEST(UDPHeader, PresentOnlyWhenLongerThanItselfAndStrippedOnce) {
    const zk_uint8 good[] = {0xF5, 0x02, 'x'};
    const zk_uint8 bare[] = {0xF5, 0x02};
    const zk_uint8 wrong[] = {0x02, 0xF5, 'x'};
    EXPECT_TRUE(ZKNWD::UDPHeader::Validate(good, 3));
    EXPECT_FALSE(ZKNWD::UDPHeader::Validate(bare, 2));
    EXPECT_FALSE(ZKNWD::UDPHeader::Validate(wrong, 3));
    const zk_uint8* data = good;
    zk_uint32 size = 3;
    // Strip moves the caller's pointer past the two header bytes and reduces the size to match,
    // here from 3 to 1.
    EXPECT_TRUE(ZKNWD::UDPHeader::Strip(&data, &size));
    EXPECT_EQ(data, good + 2);
    EXPECT_EQ(size, 1u);
    ThrowingPanics panics;
    EXPECT_THROW(ZKNWD::UDPHeader::Strip(nullptr, &size), corvale2::ZKPanicException);
}

TEST_F(UDPStreams, HeaderCheckRefusesShortAndForeignDatagramsAndStripsGoodOnes) {
    ASSERT_EQ(input->Open(64), 0u);
    EXPECT_EQ(Push({0xF5, 0x02}), 0u);
    EXPECT_EQ(Push({0x02, 0xF5, 'a', 'b'}), 0u);
    EXPECT_EQ(input->GetRemainingSize(), 0u);
    EXPECT_EQ(Push(WithHeader("abc")), 3u);
    char buffer[8] = {};
    EXPECT_EQ(input->Read(buffer, sizeof(buffer)), 3);
    EXPECT_STREQ(buffer, "abc");
    input->SetHeaderCheck(false);
    // With the check off, nothing is stripped: these two bytes are stored whole, though they were
    // too short and foreign before.
    EXPECT_EQ(Push({0x02, 0xF5}), 2u);
}

TEST_F(UDPStreams, ReadsStopAtDatagramBoundaries) {
    ASSERT_EQ(input->Open(100), 0u);
    EXPECT_EQ(Push(WithHeader(std::string(10, 'a'))), 10u);
    EXPECT_EQ(Push(WithHeader(std::string(20, 'b'))), 20u);
    char buffer[100];
    // The buffer has room for all 30 bytes, yet the read ends with the first datagram. An empty
    // open stream later reads as 0.
    EXPECT_EQ(input->Read(buffer, sizeof(buffer)), 10);
    EXPECT_EQ(input->GetRemainingSize(), 20u);
    EXPECT_EQ(input->Read(buffer, sizeof(buffer)), 20);
    EXPECT_EQ(buffer[19], 'b');
    EXPECT_FALSE(input->HasMoreData());
    EXPECT_EQ(input->Read(buffer, sizeof(buffer)), 0);
}

TEST_F(UDPStreams, InputRingThatIsFullRefusesWholeDatagramsAndClosingKeepsStoredOnes) {
    ASSERT_EQ(input->Open(20), 0u);
    // Each datagram costs a four-byte length as well as its payload, so 12 bytes take 16.
    EXPECT_EQ(Push(WithHeader(std::string(12, 'a'))), 12u);  // 16 of 20 bytes
    EXPECT_EQ(Push(WithHeader("bb")), 0u);                    // needs 6, 4 free
    input->MarkClosing();
    EXPECT_EQ(Push(WithHeader("c")), 0u);
    EXPECT_TRUE(input->IsOpen());
    // Marking the stream as closing left the stored datagram readable: 5 of its 12 bytes are
    // skipped and 7 remain.
    EXPECT_EQ(input->Skip(5), 5u);
    EXPECT_EQ(input->GetRemainingSize(), 7u);
    input->Close();
    char buffer[4];
    // A closed stream reads as -1, which tells it apart from an open one that is empty.
    EXPECT_EQ(input->Read(buffer, 4), -1);
    EXPECT_EQ(input->Open(20) >> 32, 0u);
    // The error code sits in the high 32 bits of the result, hence the shift. Opening a stream
    // that is already open is an error.
    EXPECT_EQ(input->Open(20) >> 32, 0x80000003u);
}

TEST_F(UDPStreams, WritesFillPacketsUpToTheMaximumPayloadHeaderIncluded) {
    output->SetMaxPayload(10);
    ASSERT_EQ(output->Open(64), 0u);
    // A maximum of 10 leaves 8 bytes for data. A write that is too long is refused whole, neither
    // cut short nor split over two packets.
    EXPECT_EQ(output->Write("123456789", 9), 0u);  // 9 + 2 header bytes
    EXPECT_EQ(output->GetWritableSize(), 8u);
    EXPECT_EQ(output->Write("12345678", 8), 8u);
    // The full packet is still open and the ring has space left, but a write does not complete one
    // packet to begin another.
    EXPECT_EQ(output->Write("x", 1), 0u);
    EXPECT_EQ(output->PeekPacketSize(), 0u);  // still being filled
    output->Flush();
    EXPECT_EQ(output->PeekPacketSize(), 10u);
    EXPECT_EQ(TakePacket(), std::string("\xF5\x02") + "12345678");
    EXPECT_EQ(output->PeekPacketSize(), 0u);
}

TEST_F(UDPStreams, FlushingAnEmptyPacketStartsNone) {
    output->SetMaxPayload(100);
    ASSERT_EQ(output->Open(64), 0u);
    output->Flush();
    // A repeated Flush must not leave a packet that holds only a header.
    output->Flush();
    EXPECT_FALSE(output->HasPacket());
    EXPECT_EQ(output->Write("ab", 2), 2u);
    output->Flush();
    output->Flush();
    EXPECT_EQ(TakePacket(), "\xF5\x02" "ab");
    EXPECT_EQ(TakePacket(), "-");
}

TEST_F(UDPStreams, ReleasingFlushesTheOutputAndDropsOneReferenceEachWay) {
    // Both helpers accept null and do nothing.
    ZKNWD::ReleaseInputStream(nullptr);
    ZKNWD::FlushAndReleaseOutputStream(nullptr);
    output->SetMaxPayload(100);
    ASSERT_EQ(output->Open(64), 0u);
    input->AddRef();
    output->AddRef();
    EXPECT_EQ(output->Write("ab", 2), 2u);
    ZKNWD::FlushAndReleaseOutputStream(output);  // the fixture's reference still holds it
    EXPECT_EQ(output->GetRefCount(), 1);
    EXPECT_EQ(TakePacket(), "\xF5\x02" "ab");
    ZKNWD::ReleaseInputStream(input);
    EXPECT_EQ(input->GetRefCount(), 1);

    // The last reference destroys the stream and gives its memory back.
    const auto blocks = heap->GetAllocatedBlockCount();
    UDPInputStream* other = new (heap.get()) UDPInputStream(heap.get());
    // A new stream starts without a counted reference, so this AddRef makes the only one and the
    // release that follows destroys the object.
    other->AddRef();
    ZKNWD::ReleaseInputStream(other);
    UDPOutputStream* last = new (heap.get()) UDPOutputStream(heap.get());
    last->AddRef();
    ZKNWD::FlushAndReleaseOutputStream(last);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), blocks);
}

TEST_F(UDPStreams, ConsumingTheLastCompletePacketMakesTheFilledOneComplete) {
    output->SetMaxPayload(100);
    ASSERT_EQ(output->Open(64), 0u);
    output->Write("one", 3);
    output->Flush();
    output->Write("two", 3);
    // Taking the only complete packet also completes the open one, which is why "two" can be taken
    // without a Flush of its own.
    EXPECT_EQ(TakePacket(), "\xF5\x02" "one");
    EXPECT_EQ(TakePacket(), "\xF5\x02" "two");
    EXPECT_EQ(output->Write("three", 5), 5u);  // a new packet, with its own header
    output->Flush();
    EXPECT_EQ(TakePacket(), "\xF5\x02" "three");
}

TEST_F(UDPStreams, APacketWrappingTheRingComesBackAsACopyWithTheHeader) {
    output->SetMaxPayload(100);
    ASSERT_EQ(output->Open(24), 0u);  // a ring of 25 bytes
    output->Write("0123456789", 10);  // 4 + 12 bytes
    output->Flush();
    EXPECT_EQ(TakePacket(), "\xF5\x02" "0123456789");
    // The first packet used offsets 0 to 15. The second has its length at 16 to 19 and its 10
    // bytes from 20 on, so five lie before the end of the ring and five at its start.
    output->Write("abcdefgh", 8);  // from offset 20: wraps the end
    output->Flush();
    ZKNWD::UDPPacket packet;
    // Without a scratch buffer there is nowhere to join the two halves, so data stays null. The
    // packet is not lost: the next call, with scratch space, still gets it.
    output->GetPacket(&packet, nullptr, 0);
    EXPECT_EQ(packet.data, nullptr);
    EXPECT_EQ(packet.firstPacket, 1);
    EXPECT_EQ(TakePacket(), "\xF5\x02" "abcdefgh");
}

TEST_F(UDPStreams, ClosedOutputKeepsItsPacketsUntilReset) {
    output->SetMaxPayload(100);
    ASSERT_EQ(output->Open(64), 0u);
    output->Write("keep", 4);
    output->Flush();
    output->Close();
    EXPECT_EQ(output->Write("no", 2), 0u);
    EXPECT_EQ(output->GetWritableSize(), 0u);
    // Close stops new writes but keeps what was flushed, here 2 header bytes and 4 of data, so it
    // can still be sent.
    EXPECT_EQ(output->PeekPacketSize(), 6u);
    output->ClearFirstPacketFlag();
    // Reset discards the packets and sets the first-packet flag again, although it was cleared
    // just before. The stream can then be opened anew.
    output->Reset();
    EXPECT_EQ(output->PeekPacketSize(), 0u);
    ZKNWD::UDPPacket packet;
    output->GetPacket(&packet, nullptr, 0);
    EXPECT_EQ(packet.firstPacket, 1);
    EXPECT_EQ(output->Open(64), 0u);
}

TEST(UDPChannel, OpensOncePerPeerAndKeepsItsStreamsAcrossPeers) {
    ZKTest::BufferHeap heap(1 << 16);
    ZKNWD::UDPIOStreamFactory factory;
    {
        // The inner scope destroys the channel and its streams before the heap is checked for
        // leftover blocks.
        ZKNWD::UDPChannel channel(&factory, heap.get(), 3);
        EXPECT_TRUE(channel.IsFree());
        plat::winsock::sockaddr_in peer{};
        peer.sin_port = 0x3412;
        EXPECT_EQ(channel.Open(peer, 64, 64, 2, 100), 0u);
        EXPECT_EQ(channel.Open(peer, 64, 64, 2, 100) >> 32, 0x80000003u);
        ZKNWD::UDPInputStream* input = channel.GetInputStream();
        // TakeRetry returns the budget as it was before the call and then lowers it, so 2 is
        // returned and 1 remains.
        EXPECT_EQ(channel.TakeRetry(), 2);
        EXPECT_EQ(channel.GetRetryBudget(), 1);
        channel.RecordResult(5);
        channel.RecordResult(6);
        // The first recorded result is kept, so a later error does not hide the original cause.
        EXPECT_EQ(channel.GetResult(), 5u);
        channel.GetOutputStream()->Write("hi", 2);
        channel.GetOutputStream()->Flush();
        EXPECT_TRUE(channel.HasPacketToSend());
        channel.Disconnect();
        EXPECT_EQ(channel.GetState(), ZKNWD::UDPChannel::kClosing);
        // Disconnect lets flushed packets still go out; Close drops them and frees the channel for
        // another peer.
        EXPECT_TRUE(channel.HasPacketToSend());
        channel.Close();
        EXPECT_TRUE(channel.IsFree());
        EXPECT_FALSE(channel.HasPacketToSend());
        EXPECT_EQ(channel.GetPeer().sin_port, 0);
        EXPECT_EQ(channel.Open(peer, 64, 64, -1, 100), 0u);
        EXPECT_EQ(channel.GetInputStream(), input);
        // A budget of -1 is not counted down, so retries do not run out.
        EXPECT_EQ(channel.TakeRetry(), -1);
        EXPECT_EQ(channel.GetRetryBudget(), -1);
    }
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
    ThrowingPanics panics;
    EXPECT_THROW(ZKNWD::UDPChannel(nullptr, heap.get(), 0), corvale2::ZKPanicException);
}

}  // namespace UDPStreamTest
