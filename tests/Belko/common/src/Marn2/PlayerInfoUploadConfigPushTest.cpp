/*
 * Feeds hand-built push bytes to ReadPlayerInfoUploadConfigPush and checks both its result code
 * and what reaches the listener. Push wraps a settings block and the two outer intervals into a
 * body, Read passes that body on with a heap and a listener, and RecordingListener keeps each
 * hand-over for comparison. FailingHeap replaces the system heap where an allocation has to fail
 * at a chosen point. The tests cover the lower bounds of the intervals, both encodings of the id
 * list, and the rule that a push which fails to parse or allocate hands nothing over.
 */
#include "Belko/common/src/Marn2/PlayerInfoUploadConfigPush.h"

#include <gtest/gtest.h>

#include <vector>

#include "Belko/common/src/Marn2/PlayerStatusSyncManagerStandIn.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Fixtures/WireWriter.h"

namespace PlayerInfoUploadConfigPushTest {

using Marn2ClientLib::UploadConfigPushResult;

// Records every hand-over of the settings.
class RecordingListener : public Marn2ClientLib::PlayerStatusUploadSettingsListener {
public:
    struct Call {
        std::vector<zk_uint32> ids;
        zk_uint32 statusInterval, characterInterval, thirdInterval;
    };
    void OnUploadSettings(const zk_uint32* ids, zk_uint32 count, zk_uint32 statusInterval, zk_uint32 characterInterval,
                          zk_uint32 thirdInterval) override {
        // The ids are copied into a vector here, so the checks made after the read do not depend
        // on how long the caller's array lives. A count of 0 gives an empty vector.
        calls.push_back({std::vector<zk_uint32>(ids, ids + count), statusInterval, characterInterval, thirdInterval});
    }
    std::vector<Call> calls;
};

// Counts allocations and refuses the one numbered failAt (counting from 0), if any.
class FailingHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    FailingHeap() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return Refuse() ? nullptr : ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }
    void* Allocate(zk_size_t size) override { return Refuse() ? nullptr : ZKForwardingAllocatorTo::Allocate(size); }
    int failAt = -1;
    int count = 0;

private:
    // The counter moves on refused calls too, so each request has its own number. With failAt at
    // 2, requests 0 and 1 pass, 2 is refused and 3 passes again; the default of -1 matches no
    // request, which turns the heap into a plain counter.
    bool Refuse() { return count++ == failAt; }
};

// The push with the given settings block and the two further intervals (a negative one is left out).
std::vector<std::uint8_t> Push(const WireWriter::Body& config, long long characterInterval, long long thirdInterval) {
    // The intervals are long long so that -1 can mean "leave the field out" while 0 and 0xFFFFFFFF
    // can still be written as real values.
    WireWriter::Body push;
    push.VarintField(1, 908).MessageField(2, config);
    if (characterInterval >= 0) push.VarintField(3, std::uint64_t(characterInterval));
    if (thirdInterval >= 0) push.VarintField(4, std::uint64_t(thirdInterval));
    return push.Bytes();
}

UploadConfigPushResult Read(const std::vector<std::uint8_t>& body, Marn2ClientLib::PlayerStatusUploadSettingsListener* listener,
                            ZKKR::ZKAllocator* heap = GetSystemHeapAllocator()) {
    return Marn2ClientLib::ReadPlayerInfoUploadConfigPush(body.data(), int(body.size()), heap, listener);
}

TEST(PlayerInfoUploadConfigPush, IntervalsBelowTheirBoundsAreRaisedAndOthersArriveUnchanged) {
    struct Case {
        long long status, character, third;
        zk_uint32 wantStatus, wantCharacter, wantThird;
    };
    // The lower bounds are 5, 60 and 5. The rows try values well below, above, exactly on and one
    // below them: 4, 59, 4 becomes 5, 60, 5, while 5, 60, 5 stays. The last row shows that the
    // largest 32-bit value passes through unchanged.
    for (const Case& c : {Case{0, 30, 2, 5, 60, 5}, Case{10, 120, 7, 10, 120, 7}, Case{5, 60, 5, 5, 60, 5},
                          Case{4, 59, 4, 5, 60, 5}, Case{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}}) {
        RecordingListener listener;
        EXPECT_EQ(Read(Push(WireWriter::Body().VarintField(2, std::uint64_t(c.status)), c.character, c.third), &listener),
                  UploadConfigPushResult::Delivered);
        ASSERT_EQ(listener.calls.size(), 1u);
        EXPECT_EQ(listener.calls[0].statusInterval, c.wantStatus) << c.status;
        EXPECT_EQ(listener.calls[0].characterInterval, c.wantCharacter) << c.character;
        EXPECT_EQ(listener.calls[0].thirdInterval, c.wantThird) << c.third;
        // No ids listed: the uploader wants no items.
        EXPECT_TRUE(listener.calls[0].ids.empty());
    }
}

TEST(PlayerInfoUploadConfigPush, IdsReadTheSameWhetherPackedOrOnePerTag) {
    const std::vector<zk_uint32> want{1, 100, 800};
    WireWriter::Body packed;
    packed.PackedField(1, {1, 100, 800}).VarintField(2, 10);
    // Confirms that the writer really produced the packed form: tag 0x0A, a length of 4, then 1,
    // 100 and 800. The last takes two bytes, since 800 is 6 * 128 + 32, giving 0xA0 0x06.
    ASSERT_EQ(std::vector<std::uint8_t>(packed.Bytes().begin(), packed.Bytes().begin() + 6),
              (std::vector<std::uint8_t>{0x0A, 0x04, 0x01, 0x64, 0xA0, 0x06}));
    WireWriter::Body separate;
    separate.VarintField(1, 1).VarintField(1, 100).VarintField(1, 800).VarintField(2, 10);
    // Both forms in one block append in order.
    WireWriter::Body mixed;
    mixed.VarintField(1, 1).PackedField(1, {100, 800}).VarintField(2, 10);
    for (const WireWriter::Body* config : {&packed, &separate, &mixed}) {
        RecordingListener listener;
        ASSERT_EQ(Read(Push(*config, 60, 5), &listener), UploadConfigPushResult::Delivered);
        ASSERT_EQ(listener.calls.size(), 1u);
        EXPECT_EQ(listener.calls[0].ids, want);
        EXPECT_EQ(listener.calls[0].statusInterval, 10u);
    }
}

TEST(PlayerInfoUploadConfigPush, AnIncompletePushOrAFailedAllocationHandsNothingOver) {
    RecordingListener listener;
    const WireWriter::Body config = WireWriter::Body().VarintField(1, 3).VarintField(2, 10);
    // Every field is required, the interval inside the block too.
    EXPECT_EQ(Read(Push(config, 60, -1), &listener), UploadConfigPushResult::Unparsable);
    EXPECT_EQ(Read(Push(config, -1, 5), &listener), UploadConfigPushResult::Unparsable);
    EXPECT_EQ(Read(Push(WireWriter::Body().VarintField(1, 3), 60, 5), &listener), UploadConfigPushResult::Unparsable);
    EXPECT_EQ(Read(WireWriter::Body().VarintField(1, 908).VarintField(3, 60).VarintField(4, 5).Bytes(), &listener),
              UploadConfigPushResult::Unparsable);
    const std::vector<std::uint8_t> whole = Push(config, 60, 5);
    // The whole body ends in 0x20 0x05, the tag and value of field 4. Without its last byte the
    // tag stands there with no value, so the parse has to fail.
    EXPECT_EQ(Read(std::vector<std::uint8_t>(whole.begin(), whole.end() - 1), &listener),
              UploadConfigPushResult::Unparsable);
    EXPECT_EQ(Marn2ClientLib::ReadPlayerInfoUploadConfigPush(nullptr, 4, GetSystemHeapAllocator(), &listener),
              UploadConfigPushResult::Unparsable);

    // Whichever allocation fails, the message's while parsing or the id array's (the last one),
    // nothing is handed over; only the array's is told apart.
    FailingHeap counting;
    // The counting run succeeds and is therefore recorded. It needs its own listener, because the
    // shared one must still be empty after the loop.
    RecordingListener counted;
    ASSERT_EQ(Read(whole, &counted, &counting), UploadConfigPushResult::Delivered);
    ASSERT_GE(counting.count, 1);
    for (int failAt = 0; failAt < counting.count; ++failAt) {
        // A new heap for each round starts the numbering at 0 again. If the counting run saw 3
        // requests, failAt 0 and 1 must give Unparsable and 2 must give OutOfMemory.
        FailingHeap heap;
        heap.failAt = failAt;
        EXPECT_EQ(Read(whole, &listener, &heap), failAt == counting.count - 1 ? UploadConfigPushResult::OutOfMemory
                                                                              : UploadConfigPushResult::Unparsable)
            << failAt;
    }
    EXPECT_TRUE(listener.calls.empty());

    // Parsed and clamped without a listener: reported, nobody called.
    EXPECT_EQ(Read(whole, nullptr), UploadConfigPushResult::NoListener);
    EXPECT_EQ(Read(whole, &listener), UploadConfigPushResult::Delivered);
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls[0].ids, std::vector<zk_uint32>{3});
}

}  // namespace PlayerInfoUploadConfigPushTest
