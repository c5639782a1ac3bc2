/*
 * Checks the index arithmetic of a ring buffer whose fields the tests set directly. Offsets for
 * WriteAt, ReadAt, GetContiguous and Move count from the read index, those for WriteAtTail from
 * the write index, and both wrap at the capacity. Expected bytes are looked up in the block
 * itself, so a wrong wrap shows in its place. Release detaches the block and returns it to an
 * allocator if one is set.
 */
#include "ClassLibrary/IO/ZKRingBuffer.h"

#include <gtest/gtest.h>

#include <vector>

#include "Fixtures/PanicText.h"
#include "Fixtures/BufferHeap.h"

namespace ZKRingBufferTest {

// A ring over a test-owned block, filled with distinct byte values.
struct Ring {
    // The start value of a byte depends on its index, so an untouched byte can be recognised: byte
    // 2 must still be 0xA2 after a write around it. No allocator is set, so the vector keeps
    // ownership of the memory.
    explicit Ring(zk_uint32 capacity, zk_uint32 readIndex = 0) : bytes(capacity) {
        for (zk_uint32 i = 0; i < capacity; ++i) bytes[i] = static_cast<zk_uint8>(0xA0 + i);
        ring.block = bytes.data();
        ring.capacity = capacity;
        ring.readIndex = readIndex;
    }
    // The body runs before the members are destroyed, so the ring lets go of the block while the
    // vector still holds it.
    ~Ring() { ring.Release(); }
    std::vector<zk_uint8> bytes;
    ZKIO::ZKRingBuffer ring;
};

TEST(ZKRingBuffer, WritesAndReadsWrapAroundTheEnd) {
    Ring r(8, 6);
    const zk_uint8 data[4] = {1, 2, 3, 4};
    // From read index 6 the values 1 and 2 fill bytes 6 and 7, and 3 and 4 wrap to bytes 0 and 1.
    EXPECT_EQ(r.ring.WriteAt(data, 4, 0), 4u);
    EXPECT_EQ(r.bytes[6], 1);
    EXPECT_EQ(r.bytes[7], 2);
    EXPECT_EQ(r.bytes[0], 3);
    EXPECT_EQ(r.bytes[1], 4);
    EXPECT_EQ(r.bytes[2], 0xA2);
    // Only two bytes lie between index 6 and the end, so a range of four has no single pointer and
    // must go through ReadAt.
    EXPECT_EQ(r.ring.GetContiguous(4, 0), nullptr);
    EXPECT_EQ(r.ring.GetContiguous(2, 0), r.bytes.data() + 6);
    EXPECT_EQ(r.ring.GetContiguous(3, 2), r.bytes.data() + 0);  // offset 2 from index 6 is byte 0

    zk_uint8 back[4] = {};
    EXPECT_EQ(r.ring.ReadAt(back, 4, 0), 4u);
    EXPECT_EQ(std::vector<zk_uint8>(back, back + 4), std::vector<zk_uint8>(data, data + 4));

    r.ring.writeIndex = 3;
    const zk_uint8 tail[2] = {9, 8};
    EXPECT_EQ(r.ring.WriteAtTail(tail, 2, 4), 2u);  // (3 + 4) mod 8 = 7, then 0
    EXPECT_EQ(r.bytes[7], 9);
    EXPECT_EQ(r.bytes[0], 8);
}

// Every move on small rings matches a copy through a temporary.
TEST(ZKRingBuffer, MoveMatchesACopyForEveryWrapAndOverlap) {
    for (zk_uint32 capacity = 1; capacity <= 9; ++capacity) {
        for (zk_uint32 readIndex : {0u, capacity - 1, capacity / 2}) {
            for (zk_uint32 size = 0; size <= capacity; ++size) {
                for (zk_uint32 source = 0; source < capacity; ++source) {
                    for (zk_uint32 destination = 0; destination < capacity; ++destination) {
                        // Move works in place, so each combination needs a fresh ring.
                        Ring r(capacity, readIndex);
                        std::vector<zk_uint8> expected = r.bytes;
                        // Reading the whole source first keeps overlap out of the expected result.
                        // With capacity 4, read index 3, source 0, destination 1 and size 2, bytes
                        // 3 and 0 move to 0 and 1; a plain forward copy would overwrite byte 0
                        // before reading it.
                        std::vector<zk_uint8> moved(size);
                        for (zk_uint32 i = 0; i < size; ++i)
                            moved[i] = r.bytes[(readIndex + source + i) % capacity];
                        for (zk_uint32 i = 0; i < size; ++i)
                            expected[(readIndex + destination + i) % capacity] = moved[i];
                        r.ring.Move(destination, source, size);
                        ASSERT_EQ(r.bytes, expected) << "capacity " << capacity << " read " << readIndex << " size "
                                                     << size << " from " << source << " to " << destination;
                    }
                }
            }
        }
    }
}

TEST(ZKRingBuffer, RangesLongerThanTheRingPanicAndEmptyRingsAnswerNothing) {
    Ring r(8);
    zk_uint8 data[9] = {};
    EXPECT_NE(ZKTest::PanicText([&] { r.ring.WriteAt(data, 9, 0); }), "(no panic)");
    EXPECT_NE(ZKTest::PanicText([&] { r.ring.ReadAt(data, 9, 3); }), "(no panic)");
    EXPECT_NE(ZKTest::PanicText([&] { r.ring.Move(0, 1, 9); }), "(no panic)");

    ZKIO::ZKRingBuffer empty;
    EXPECT_EQ(empty.GetContiguous(0, 0), nullptr);
    // The capacity is 0, so the offset 5 cannot be reduced modulo it; the empty request has to
    // return before that step.
    EXPECT_EQ(empty.WriteAt(data, 0, 5), 0u);
}

TEST(ZKRingBuffer, ReleaseFreesAnAllocatorBlock) {
    ZKTest::BufferHeap heap(4096);
    const zk_uint32 before = heap->GetAllocatedBlockCount();
    ZKIO::ZKRingBuffer ring;
    // The allocator is set together with the block, since Release needs it to know where the
    // memory goes back.
    ring.allocator = heap.get();
    ring.block = static_cast<zk_uint8*>(heap->Allocate(64));
    ring.capacity = 64;
    ring.readIndex = 5;
    ASSERT_EQ(heap->GetAllocatedBlockCount(), before + 1);
    EXPECT_TRUE(ring.Release());
    EXPECT_EQ(heap->GetAllocatedBlockCount(), before);
    EXPECT_EQ(ring.block, nullptr);
    EXPECT_EQ(ring.allocator, nullptr);
    EXPECT_EQ(ring.capacity, 0u);
    EXPECT_EQ(ring.readIndex, 0u);
}

}  // namespace ZKRingBufferTest
