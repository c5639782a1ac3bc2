/*
 * Exercises the protobuf lite runtime through generated test messages, from hand-written wire
 * bytes to the shared default objects. Most tests fill or parse a message, then compare its fields
 * or its serialised bytes. CountingHeap and OrderHeap wrap the system heap to show which allocator
 * a message uses, that its memory is returned, and in what order default instances are made and
 * destroyed. Default instances, the empty string and the once guards are shared by the whole
 * process, so a test that replaces the runtime's allocator has to shut the library down first and
 * restore the allocator afterwards.
 */
#include "Belko/common/src/Protobuf/MessageLite.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Belko/common/src/Protobuf/ProtobufGlue.h"
#include "Belko/common/src/Protobuf/TestMessages.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace MessageLiteTest {

using ProtobufTestMessages::Empty;
using ProtobufTestMessages::Every;
using ProtobufTestMessages::Notice;
using ProtobufTestMessages::Serialize;
using ProtobufTestMessages::Small;
using google_custom_ns::protobuf::MessageLite;
typedef std::vector<zk_uint8> Bytes;

// Counts the blocks it hands out and still holds; refuses every request once its budget is spent.
class CountingHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    CountingHeap() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    void* Allocate(zk_size_t size) override { return Count(ZKForwardingAllocatorTo::Allocate(size)); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return Count(ZKForwardingAllocatorTo::AllocateAligned(size, alignment));
    }
    void Free(void* block) override {
        // Freeing null is allowed and must not lower the count, or live would drift below the
        // number of blocks really held.
        if (block != nullptr) --live;
        ZKForwardingAllocatorTo::Free(block);
    }
    int live = 0;
    // Counts successful allocations still allowed. The default is out of reach for these tests,
    // and setting it to 0 makes the next allocation fail.
    int budget = 1 << 30;

private:
    void* Count(void* block) {
        if (block == nullptr) return nullptr;
        // The block has already been allocated, so it goes back through the base class's Free.
        // This class's own Free would lower live for a block that was not counted.
        if (budget <= 0) {
            ZKForwardingAllocatorTo::Free(block);
            return nullptr;
        }
        --budget;
        ++live;
        return block;
    }
};

ZKKR::ZKAllocator* Heap() {
    return GetSystemHeapAllocator();
}

// Appends a varint length.
void AppendLength(Bytes& b, size_t n) {
    // Seven bits go out per byte, lowest first, with the top bit set while more follow. 300
    // becomes 0xAC 0x02: the low seven bits 0x2C with 0x80 added, then 300 >> 7 = 2.
    while (n >= 0x80) {
        b.push_back(static_cast<zk_uint8>(n | 0x80));
        n >>= 7;
    }
    b.push_back(static_cast<zk_uint8>(n));
}

bool Parse(Every& m, const Bytes& b) {
    return m.ParseFromArray(b.data(), int(b.size()));
}

std::string Text(const ZKTX::ZKString& s) {
    return std::string(s.data(), s.size());
}

TEST(MessageLite, FieldlessMessageIsZeroBytesAndParsesFromNothing) {
    Empty e(Heap());
    EXPECT_EQ(e.ByteSize(), 0);
    // A null buffer is accepted as long as the size is 0, for reading and for writing.
    EXPECT_TRUE(e.ParseFromArray(nullptr, 0));
    EXPECT_TRUE(e.SerializeToArray(nullptr, 0));
    EXPECT_EQ(Text(e.GetTypeName()), "ProtobufTestSchema.Empty");
}

TEST(MessageLite, NegativeInt32TakesTenBytesAndEveryKindRoundTrips) {
    CountingHeap heap;
    {
        Every m(&heap);
        m.set_i32(-5);
        Bytes b = Serialize(m);
        // One tag byte plus ten value bytes: a negative int32 is sign-extended to 64 bits before
        // it is written as a varint, and 64 bits at seven per byte take ten.
        EXPECT_EQ(b.size(), 11u);
        Every back(&heap);
        ASSERT_TRUE(Parse(back, b));
        EXPECT_EQ(back.i32(), -5);

        m.set_u32(0xFFFFFFFFu);
        m.set_u64(0xFFFFFFFFFFFFFFFFull);
        m.set_flag(true);
        m.set_f32(1.5f);
        m.set_text("text");
        // The explicit length keeps the zero byte inside the value; a plain C string would end
        // after the first letter.
        m.set_blob("a\0b", 3);
        m.mutable_child()->set_i32(7);
        // The three values take one, two and three varint bytes, so the repeated field is tested
        // with mixed element sizes.
        for (const zk_uint32 v : {1u, 300u, 70000u}) ASSERT_TRUE(m.add_numbers(v));
        m.mutable_group()->set_note("in group");
        m.mutable_group()->mutable_inner()->set_i32(2);
        m.add_children()->set_i32(9);
        m.set_preset(4);
        for (const zk_uint32 id : {21u, 22u}) m.add_entry()->set_id(id);
        b = Serialize(m);
        ASSERT_TRUE(Parse(back, b));
        EXPECT_EQ(Serialize(back), b);
        EXPECT_EQ(Text(back.blob()), std::string("a\0b", 3));
        EXPECT_EQ(Text(back.group().note()), "in group");
        EXPECT_EQ(back.u64(), 0xFFFFFFFFFFFFFFFFull);
        EXPECT_EQ(back.f32(), 1.5f);
        EXPECT_EQ(back.numbers_size(), 3);
        EXPECT_EQ(back.children(0).i32(), 9);
        EXPECT_EQ(back.preset(), 4);
        ASSERT_EQ(back.entry_size(), 2);
        EXPECT_EQ(back.entry(1).id(), 22u);
        EXPECT_EQ(Text(back.entry(0).GetTypeName()), "ProtobufTestSchema.Every.Entry");
        // One byte less cuts into the last field, so the parse must fail rather than return what
        // it has read so far.
        Bytes short_(b.begin(), b.end() - 1);
        EXPECT_FALSE(Parse(back, short_));
        Bytes small(b.size() - 1);
        EXPECT_FALSE(m.SerializeToArray(small.data(), int(small.size())));
        // Everything the messages own is on their allocator.
        EXPECT_GT(heap.live, 0);
    }
    // Checked after the inner block closes, since the messages give their memory back only when
    // they are destroyed.
    EXPECT_EQ(heap.live, 0);
}

TEST(MessageLite, ConstructionAndClearGiveTheDeclaredDefaults) {
    Every m(Heap());
    EXPECT_EQ(m.preset(), -1);
    EXPECT_FALSE(m.has_preset());
    // An unset string field points to one shared empty string, so building a message allocates no
    // text.
    EXPECT_EQ(&m.text(), google_custom_ns::protobuf::internal::GetEmptyString());
    m.set_preset(5);
    // The 37 characters do not fit inline, so data() points to a heap block, and its address can
    // show whether the block is reused. The later text has 29 characters and fits in the same
    // block.
    m.set_text("a text longer than fifteen characters");
    const char* storage = m.text().data();
    m.Clear();
    EXPECT_EQ(m.preset(), -1);
    EXPECT_TRUE(m.text().empty());
    EXPECT_EQ(m.ByteSize(), 0);
    // The cleared string keeps its storage for the next value.
    m.set_text("another long text, reusing it");
    EXPECT_EQ(m.text().data(), storage);
    // The setters must give the field a string of its own; writing through the shared one would
    // change every unset string in the process.
    EXPECT_TRUE(google_custom_ns::protobuf::internal::GetEmptyString()->empty());
}

TEST(MessageLite, ClearKeepsSubMessagesAndRepeatedElementsForReuse) {
    CountingHeap heap;
    {
        Every m(&heap);
        Every* child = m.mutable_child();
        child->set_u32(3);
        Every* element = m.add_children();
        element->set_text("an element text past the inline capacity");
        Every::Entry* entry = m.add_entry();
        entry->set_id(4);
        // The baseline for the reuse check. After Clear and a second round of adding, the count
        // must not have moved, so nothing was freed and nothing new was allocated.
        const int live = heap.live;
        m.Clear();
        EXPECT_EQ(heap.live, live);
        EXPECT_FALSE(m.has_child());
        EXPECT_EQ(m.children_size(), 0);
        EXPECT_EQ(m.entry_size(), 0);
        EXPECT_EQ(m.ByteSize(), 0);
        // The same objects come back, cleared.
        EXPECT_EQ(m.mutable_child(), child);
        // Reused objects have to come back without their earlier values, or old data would leak
        // into the next message.
        EXPECT_FALSE(child->has_u32());
        EXPECT_EQ(m.add_children(), element);
        EXPECT_FALSE(element->has_text());
        EXPECT_EQ(m.add_entry(), entry);
        EXPECT_FALSE(entry->has_id());
        EXPECT_EQ(heap.live, live);
    }
    EXPECT_EQ(heap.live, 0);
}

TEST(MessageLite, UnknownFieldsAndForeignWireTypesAreSkippedAndNotWrittenAgain) {
    // field 1 = 3; field 20 varint; field 21 fixed64; field 22 bytes; field 23 group holding a
    // varint; field 24 fixed32; field 2 with the length-delimited wire type.
    const Bytes b = {0x08, 3, 0xA0, 0x01, 0x7F, 0xA9, 0x01, 1, 2, 3, 4, 5, 6, 7, 8, 0xB2, 0x01, 2, 9, 9,
                     0xBB, 0x01, 0x08, 1, 0xBC, 0x01, 0xC5, 0x01, 1, 2, 3, 4, 0x12, 1, 0x55};
    Every m(Heap());
    // A tag is the field number times 8 plus the wire type: 0xA0 0x01 decodes to 160, field 20 as
    // a varint, and 0xBB 0x01 to 187, the start of group 23. The skipper has to step over exactly
    // the bytes of each type to find the next tag.
    ASSERT_TRUE(Parse(m, b));
    EXPECT_EQ(m.i32(), 3);
    // Field 2 is known, but 0x12 gives it wire type 2 instead of 0. It is treated like an unknown
    // field, so u32 stays absent and the parse goes on.
    EXPECT_FALSE(m.has_u32());
    EXPECT_EQ(Serialize(m), (Bytes{0x08, 3}));
    // Fields out of declaration order are all read.
    ASSERT_TRUE(Parse(m, {0x10, 4, 0x08, 3}));
    EXPECT_EQ(m.u32(), 4u);
    EXPECT_EQ(Serialize(m), (Bytes{0x08, 3, 0x10, 4}));
}

TEST(MessageLite, ZeroOrEndGroupTagMidBodyAndMissingRequiredFail) {
    Every m(Heap());
    EXPECT_FALSE(Parse(m, {0x08, 1, 0x00, 0x10, 2}));
    EXPECT_TRUE(m.ParsePartialFromArray(Bytes{0x08, 1}.data(), 2));
    EXPECT_FALSE(Parse(m, {0x08, 1, 0x54, 0x10, 2}));  // end of group 10 at the top level
    EXPECT_FALSE(Parse(m, {0x08, 1, 0x1C}));           // end of a group never started (field 3)
    const Bytes missing = {0x10, 2};
    EXPECT_FALSE(Parse(m, missing));
    // Field 1 is required. The plain parse fails without it, while the partial parse skips that
    // check and keeps what it read.
    EXPECT_TRUE(m.ParsePartialFromArray(missing.data(), int(missing.size())));
    EXPECT_EQ(m.u32(), 2u);
    // A sub-message lacking its required field fails the whole parse.
    EXPECT_FALSE(Parse(m, {0x08, 1, 0x42, 2, 0x10, 1}));
    // A group that never ends.
    EXPECT_FALSE(Parse(m, {0x08, 1, 0x53, 0x08, 1}));
}

// A tag or a length prefix whose varint holds more than 32 bits is refused, not read by its low
// bits: 88 80 80 80 80 01 would be field 1's tag, a length of 2^32 + 3 a length of 3. Values of
// 32-bit fields keep their low bits (a negative int32 takes ten bytes), and a longer encoding of a
// value that fits still reads.
TEST(MessageLite, TagsAndLengthsAbove32BitsAreRefusedNotCut) {
    // The first byte gives 3 and the fifth 0x10 << 28 = 2^32. Cut to 32 bits it would look like a
    // length of 3, which fits the three bytes placed after it.
    const Bytes beyond = {0x83, 0x80, 0x80, 0x80, 0x10};  // 2^32 + 3
    struct Case {
        const char* name;
        Bytes body;
        bool parses;
    };
    auto with = [&](Bytes head, const Bytes& tail) {
        head.insert(head.end(), beyond.begin(), beyond.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const Case cases[] = {
        {"six-byte tag of field 1", {0x88, 0x80, 0x80, 0x80, 0x80, 0x01, 0x05}, false},
        {"ten-byte tag of field 1", {0x88, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 0x05}, false},
        {"string length", with({0x08, 1, 0x32}, {'a', 'b', 'c'}), false},
        {"sub-message length", with({0x08, 1, 0x42}, {0x08, 1, 0}), false},
        {"packed block length", with({0x08, 1, 0x4A}, {1, 2, 3}), false},
        {"skipped field's length", with({0x08, 1, 0xB2, 0x01}, {'a', 'b', 'c'}), false},
        {"length of 3 in five bytes", {0x08, 1, 0x32, 0x83, 0x80, 0x80, 0x80, 0x00, 'a', 'b', 'c'}, true},
        {"uint32 value above 32 bits", {0x08, 1, 0x10, 0x83, 0x80, 0x80, 0x80, 0x10}, true},
    };
    for (const Case& c : cases) {
        Every m(Heap());
        EXPECT_EQ(Parse(m, c.body), c.parses) << c.name;
        // The partial parse ignores required fields. In the two tag cases field 1 is not set
        // otherwise, so the plain parse could fail for that reason alone; this check ties the
        // refusal to the tag itself.
        Every partial(Heap());
        EXPECT_EQ(partial.ParsePartialFromArray(c.body.data(), int(c.body.size())), c.parses) << c.name;
    }
    Every m(Heap());
    ASSERT_TRUE(Parse(m, {0x08, 1, 0x32, 0x83, 0x80, 0x80, 0x80, 0x00, 'a', 'b', 'c'}));
    EXPECT_EQ(Text(m.text()), "abc");
    // A value, unlike a tag or length, is cut to its low 32 bits: 2^32 + 3 reads as 3.
    ASSERT_TRUE(Parse(m, {0x08, 1, 0x10, 0x83, 0x80, 0x80, 0x80, 0x10}));
    EXPECT_EQ(m.u32(), 3u);
}

TEST(MessageLite, PackedRepeatedUint32IsAccepted) {
    Every m(Heap());
    // 0x48 is field 9 as a single varint and 0x4A the same field as a packed block. The block's
    // four bytes hold 1, 300 as 0xAC 0x02, and 3; both forms append to one list in the order they
    // arrive.
    ASSERT_TRUE(Parse(m, {0x08, 0, 0x48, 5, 0x4A, 4, 1, 0xAC, 0x02, 3}));
    ASSERT_EQ(m.numbers_size(), 4);
    const zk_uint32 expected[] = {5, 1, 300, 3};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m.numbers(i), expected[i]);
    // Written again one tagged entry per element.
    EXPECT_EQ(Serialize(m), (Bytes{0x08, 0, 0x48, 5, 0x48, 1, 0x48, 0xAC, 0x02, 0x48, 3}));
    EXPECT_FALSE(Parse(m, {0x08, 0, 0x4A, 3, 1, 0xAC}));  // block ends inside a varint
    EXPECT_FALSE(Parse(m, {0x08, 0, 0x4A, 9, 1}));        // block longer than the body
}

TEST(MessageLite, NestingDeeperThanTheRecursionLimitFails) {
    for (const int depth : {100, 101}) {
        // depth nested sub-messages (field 8), each holding field 1.
        Bytes b = {0x08, 1};
        // Builds from the inside out: each pass wraps the bytes so far as the child of a new
        // message. Field 1 is set at each level, so depth is the only thing that can make the
        // parse fail.
        for (int i = 0; i < depth; ++i) {
            const Bytes inner = b;
            b = {0x08, 1, 0x42};
            AppendLength(b, inner.size());
            b.insert(b.end(), inner.begin(), inner.end());
        }
        Every m(Heap());
        EXPECT_EQ(Parse(m, b), depth == 100) << depth;
    }
    // A group and the message inside it count one level each.
    for (const int depth : {50, 51}) {
        Bytes b = {0x08, 1};
        for (int i = 0; i < depth; ++i) {
            const Bytes inner = b;
            // 0x53 opens group 10 and 0x1A is the length-delimited field 3 inside it, which holds
            // the inner message; 0x54 closes the group. One pass therefore adds two levels: 50
            // passes reach the limit of 100 and 51 go over it.
            b = {0x08, 1, 0x53, 0x1A};
            AppendLength(b, inner.size());
            b.insert(b.end(), inner.begin(), inner.end());
            b.push_back(0x54);
        }
        Every m(Heap());
        EXPECT_EQ(Parse(m, b), depth == 50) << depth;
    }
    // Skipped groups count too.
    Bytes skipped;
    // 101 groups are opened and then closed, two bytes for each tag. They belong to no known
    // field, so this shows that the skipping code keeps the depth limit too.
    for (int i = 0; i < 101; ++i) skipped.push_back(0xAB), skipped.push_back(0x01);  // start group 21
    for (int i = 0; i < 101; ++i) skipped.push_back(0xAC), skipped.push_back(0x01);
    // Sets the required field first, so the failure cannot come from its absence.
    skipped.insert(skipped.begin(), {0x08, 1});
    Every m(Heap());
    EXPECT_FALSE(Parse(m, skipped));
}

TEST(MessageLite, AbsentSubMessagesReadAsTheDefaultInstancesWhichOwnersNeverFree) {
    const Every& defaults = Every::default_instance();
    // The default instance is its own child. Reading down any chain of absent children therefore
    // ends at the same object, and nothing has to be allocated for it.
    EXPECT_EQ(&defaults.child(), &defaults);
    EXPECT_EQ(&Every::Group::default_instance().inner(), &defaults);
    CountingHeap heap;
    {
        Every m(&heap);
        EXPECT_EQ(&m.child(), &defaults);
        EXPECT_EQ(&m.group(), &Every::Group::default_instance());
        EXPECT_EQ(m.group().inner().preset(), -1);
        // Reading absent fields, even nested ones, allocates nothing; only the mutable accessors
        // and a parse create sub-messages.
        EXPECT_EQ(heap.live, 0);
        ASSERT_TRUE(m.ParseFromArray(Bytes{0x08, 1, 0x42, 2, 0x08, 2}.data(), 6));
        EXPECT_NE(&m.child(), &defaults);
        EXPECT_EQ(m.child().i32(), 2);
    }
    // The message held pointers to default instances and did not free them; what it did create for
    // the parsed child has been returned.
    EXPECT_EQ(heap.live, 0);
    EXPECT_EQ(Every::default_instance().ByteSize(), 0);
    EXPECT_EQ(Every::default_instance().GetAllocator(), GetProtobufAllocator());
    EXPECT_EQ(Text(defaults.group().GetTypeName()), "ProtobufTestSchema.Every.Group");
    // The imported package's defaults were made first and are what an absent field of it reads.
    ASSERT_NE(ProtobufTestRecords::Record::internal_default_instance(), nullptr);
    EXPECT_EQ(&defaults.record(), ProtobufTestRecords::Record::internal_default_instance());
    Every other(Heap());
    EXPECT_EQ(&other.record(), &ProtobufTestRecords::Record::default_instance());
    // Sets the required field, without which the parse of the copy would fail.
    other.set_i32(0);
    other.mutable_record()->set_label("far");
    const Bytes b = Serialize(other);
    Every back(Heap());
    ASSERT_TRUE(Parse(back, b));
    EXPECT_EQ(Text(back.record().label()), "far");
    EXPECT_EQ(Text(back.record().GetTypeName()), "ProtobufTestRecords.Record");
}

// Records the order blocks are handed out and taken back in.
class OrderHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    OrderHeap() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    void* Allocate(zk_size_t size) override { return Note(ZKForwardingAllocatorTo::Allocate(size)); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return Note(ZKForwardingAllocatorTo::AllocateAligned(size, alignment));
    }
    void Free(void* block) override {
        // Null is left out on both sides, so the lengths of made and freed can be compared.
        if (block != nullptr) freed.push_back(block);
        ZKForwardingAllocatorTo::Free(block);
    }
    std::vector<const void*> made;
    std::vector<const void*> freed;

private:
    void* Note(void* block) {
        if (block != nullptr) made.push_back(block);
        return block;
    }
};

// Gives the first position, or -1 for a block that was not recorded. The order checks rely on
// this: once the first position is at least 0, a missing later block fails the greater-than test.
int PositionOf(const std::vector<const void*>& blocks, const void* block) {
    for (size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i] == block) return int(i);
    return -1;
}

TEST(MessageLite, DefaultInstancesAreMadeAndDestroyedInDeclarationOrderOnTheRuntimeHeap) {
    // Creates the shared empty string before the allocator changes. Otherwise it would be made on
    // the local heap object and be left behind when that object goes away.
    google_custom_ns::protobuf::internal::GetEmptyString();  // the sentinel stays on the usual heap
    // Drops defaults made by earlier tests, so the next use builds them anew. It comes before
    // SetAllocator, while the allocator they were made on is still the current one.
    google_custom_ns::protobuf::ShutdownProtobufLibrary();
    OrderHeap heap;
    google_custom_ns::protobuf::internal::AllocatorHolder::GetInstance()->SetAllocator(&heap);
    // The first access makes the defaults. The order of these four lines does not matter, as the
    // checks follow the order of declaration.
    const Every* every = &Every::default_instance();
    const Every::Group* group = &Every::Group::default_instance();
    const Every::Entry* entry = Every::Entry::internal_default_instance();
    const Small* small = Small::internal_default_instance();
    EXPECT_EQ(every->GetAllocator(), &heap);
    EXPECT_EQ(&every->group(), group);
    // A message comes before its groups, and those before the next message.
    const int made[] = {PositionOf(heap.made, every), PositionOf(heap.made, group), PositionOf(heap.made, entry),
                        PositionOf(heap.made, small)};
    EXPECT_GE(made[0], 0);
    for (int i = 1; i < 4; ++i) EXPECT_GT(made[i], made[i - 1]) << i;
    // Runs while the local heap is still installed, so the defaults return to the heap they came
    // from. After this the four pointers are compared as addresses only and not read through.
    google_custom_ns::protobuf::ShutdownProtobufLibrary();
    // Null brings back the system heap, as the last check shows; the local heap must not stay
    // installed past this test.
    google_custom_ns::protobuf::internal::AllocatorHolder::GetInstance()->SetAllocator(nullptr);
    const int freed[] = {PositionOf(heap.freed, every), PositionOf(heap.freed, group), PositionOf(heap.freed, entry),
                         PositionOf(heap.freed, small)};
    EXPECT_GE(freed[0], 0);
    for (int i = 1; i < 4; ++i) EXPECT_GT(freed[i], freed[i - 1]) << i;
    // Everything made on the heap went back to it; a later use makes the defaults again.
    EXPECT_EQ(heap.freed.size(), heap.made.size());
    EXPECT_EQ(Every::default_instance().GetAllocator(), GetSystemHeapAllocator());
}

TEST(MessageLite, LayoutIsEightAlignedOnlyWithASingularUint64) {
    EXPECT_EQ(alignof(Every), 8u);
    EXPECT_EQ(alignof(Small), alignof(void*));  // a table pointer makes every class 8-aligned here
    CountingHeap heap;
    // The temporary ends with this statement, but New has made a separate object on the same heap,
    // which the caller now owns and must delete there.
    MessageLite* made = Every(&heap).New();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(made) % 8, 0u);
    EXPECT_EQ(static_cast<Every*>(made)->GetAllocator(), &heap);
    ZKKR::DeleteObject(made, &heap);
    EXPECT_EQ(heap.live, 0);
}

TEST(MessageLite, FailedAllocationsLeaveTheFieldAbsent) {
    CountingHeap heap;
    {
        Every m(&heap);
        // Set only after m exists, so the failures hit the accessors and not the construction.
        heap.budget = 0;
        EXPECT_EQ(m.New(), nullptr);
        EXPECT_EQ(m.mutable_child(), nullptr);
        EXPECT_FALSE(m.has_child());
        EXPECT_EQ(m.mutable_text(), nullptr);
        // The setter has no way to report the failure. The value is lost and the field still reads
        // as empty.
        m.set_text("lost");
        EXPECT_TRUE(m.text().empty());
        EXPECT_FALSE(m.add_numbers(1));
        EXPECT_EQ(m.add_children(), nullptr);
        // 0x32 is field 6, the text, with the single byte x. The bytes are well formed; the parse
        // fails because no string can be allocated for the field.
        EXPECT_FALSE(m.ParseFromArray(Bytes{0x08, 1, 0x32, 1, 'x'}.data(), 5));
        // With no string of its own to write to, the field must not fall back to writing into the
        // shared empty one.
        EXPECT_TRUE(google_custom_ns::protobuf::internal::GetEmptyString()->empty());
    }
    EXPECT_EQ(heap.live, 0);
}

TEST(MessageLite, MergeCopiesPresentFieldsAndAppendsRepeatedOnesButNeverItself) {
    Every from(Heap());
    from.set_i32(1);
    from.set_text("copied");
    from.mutable_child()->set_u32(3);
    from.add_numbers(7);
    from.add_children()->set_i32(4);
    Every to(Heap());
    to.set_u32(9);
    to.add_numbers(6);
    // Fields present in from win, and those absent there leave the target alone, so u32 stays 9.
    // Repeated values are added behind the existing ones, giving 6 and then 7.
    to.MergeFrom(from);
    EXPECT_EQ(to.i32(), 1);
    EXPECT_EQ(to.u32(), 9u);
    EXPECT_EQ(Text(to.text()), "copied");
    // The text was copied into a string of the target's own, so the two messages can be destroyed
    // in any order.
    EXPECT_NE(&to.text(), &from.text());
    EXPECT_EQ(to.child().u32(), 3u);
    ASSERT_EQ(to.numbers_size(), 2);
    EXPECT_EQ(to.numbers(1), 7u);
    EXPECT_EQ(to.children(0).i32(), 4);
    try {
        // Merging a message into itself would append to the lists it is reading, so it is refused
        // with a fatal check, which is thrown as an exception.
        to.MergeFrom(to);
        FAIL() << "no fatal check";
    } catch (const google_custom_ns::protobuf::FatalException& e) {
        EXPECT_STREQ(e.what(), "CHECK failed: (&from) != (this): ");
        EXPECT_STREQ(e.GetFilename(), "tests/Belko/common/src/Protobuf/TestSchema.pb");
    }
}

TEST(MessageLite, FatalCheckRecordReleasesItsTextBuffer) {
    google_custom_ns::protobuf::internal::FatalCheckRecord record;
    record.message = "a text longer than the fifteen inline characters";
    google_custom_ns::protobuf::internal::ReleaseFatalCheckMessage(&record);
    EXPECT_EQ(record.message.size(), 0u);
    // 15 is the inline capacity, so the text's heap buffer is gone and the string is an empty
    // inline one again.
    EXPECT_EQ(record.message.capacity(), 15u);
}

TEST(MessageLite, TextFormListsTheFieldsUnderTheEffectiveSettings) {
    Notice n(Heap());
    n.set_id(12);
    n.set_name("who");
    // Unset fields are listed as well: data shows no value and mark an empty pair of braces.
    EXPECT_EQ(Text(n.ToString()), "id:12,name:\"who\",data:,mark:{}");
    n.set_data("ab\0", 3);
    n.mutable_mark()->set_id(5);
    // Turning useGlobal off is what makes this message's own settings count, showTypeTags among
    // them. The zero byte in data does no harm, as bytes are printed as their length, 3.
    n.GetToStringSettings().useGlobal = 0;
    n.GetToStringSettings().showTypeTags = 1;
    // The embedded message goes by its own settings: the global ones.
    EXPECT_EQ(Text(n.ToString()), "id<uint32>:12,name<string>:\"who\",data<bytes>:3,mark<ProtobufTestSchema.Mark>:{id:5}");
}

// The entry points and the runtime's own operations reached through the base's table.
TEST(MessageLite, StringAndArraySerialisationAgreeAndTheRuntimesOwnOperationsWork) {
    Every m(Heap());
    m.set_i32(-1);
    m.set_u32(300);
    m.set_text(std::string("a\0b", 3).data(), 3);
    const Bytes expected = Serialize(m);
    // Calls through the base reference go through the virtual table, as they do for code that does
    // not know the concrete type.
    const MessageLite& base = m;

    ZKTX::ZKString text(0, nullptr, 0, GetSystemHeapAllocator());
    // SerializeToString has to replace this text; appending would leave it in front of the
    // message.
    text = "old contents";
    ASSERT_TRUE(base.SerializeToString(&text));
    EXPECT_EQ(Bytes(text.begin(), text.end()), expected);
    EXPECT_EQ(text.GetEncoding(), 0);

    // The four extra bytes are guards: the first one after the message must still be 0xEE, or the
    // writer ran past its end.
    Bytes array(expected.size() + 4, 0xEE);
    // Has to run before the next call, which writes with the sizes this one caches and does no
    // bounds check of its own.
    EXPECT_EQ(base.ByteSize(), int(expected.size()));
    EXPECT_EQ(base.SerializeWithCachedSizesToArray(array.data()), array.data() + expected.size());
    EXPECT_EQ(Bytes(array.begin(), array.begin() + expected.size()), expected);
    EXPECT_EQ(array[expected.size()], 0xEE);

    Empty e(Heap());
    EXPECT_TRUE(static_cast<const MessageLite&>(e).SerializeToString(&text));
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(std::string(base.InitializationErrorString().c_str()),
              "(cannot determine missing fields for lite message)");
    EXPECT_EQ(Text(base.GetTypeName()), "ProtobufTestSchema.Every");

    MessageLite* copy = base.New();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ByteSize(), 0);
    copy->CheckTypeAndMergeFrom(base);
    EXPECT_EQ(static_cast<Every*>(copy)->u32(), 300u);
    // New used the allocator of the original message, so the copy is returned to that same heap.
    ZKKR::DeleteObject(copy, Heap());
}

TEST(MessageLite, VersionCheckStopsOnlyForAMismatchNamingTheSource) {
    using google_custom_ns::protobuf::internal::VerifyVersion;
    EXPECT_NO_THROW(VerifyVersion(2005000, 2005000, "a.pb"));
    // The first case asks for at least 2006000, newer than the runtime's 2005000. In the second
    // the code was generated with 2004000, older than the runtime accepts. Both messages must name
    // 2005000.
    const int cases[][2] = {{2005000, 2006000}, {2004000, 2004000}};
    for (const auto& c : cases) {
        try {
            VerifyVersion(c[0], c[1], "a.pb");
            ADD_FAILURE() << c[0] << " " << c[1];
        } catch (const google_custom_ns::protobuf::FatalException& e) {
            EXPECT_STREQ(e.GetFilename(), "a.pb");
            EXPECT_NE(std::string(e.what()).find("2005000"), std::string::npos);
        }
    }
}

namespace OnceTest {
int g_runs = 0;
google_custom_ns::protobuf::ProtobufOnceType g_once;
google_custom_ns::protobuf::ProtobufOnceType g_throwing;
void Count() {
    ++g_runs;
    // Entered while the guard is still running this very function on the same thread. The call has
    // to return at once; waiting for the run to end would block it for good.
    google_custom_ns::protobuf::GoogleOnceInit(&g_once, &Count);  // passed again by its own run
}
void Throw() {
    ++g_runs;
    throw std::runtime_error("failed");
}
}  // namespace OnceTest

TEST(MessageLite, OnceGuardRunsItsFunctionOnceForEveryThread) {
    using google_custom_ns::protobuf::GoogleOnceInit;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back([] { GoogleOnceInit(&OnceTest::g_once, &OnceTest::Count); });
    // All threads are joined before g_runs is read, as it is a plain int with no lock of its own.
    for (std::thread& t : threads) t.join();
    GoogleOnceInit(&OnceTest::g_once, &OnceTest::Count);
    EXPECT_EQ(OnceTest::g_runs, 1);
    // A run that throws leaves the guard to run again.
    EXPECT_THROW(GoogleOnceInit(&OnceTest::g_throwing, &OnceTest::Throw), std::runtime_error);
    EXPECT_THROW(GoogleOnceInit(&OnceTest::g_throwing, &OnceTest::Throw), std::runtime_error);
    EXPECT_EQ(OnceTest::g_runs, 3);
}

}  // namespace MessageLiteTest
