// The effect update's command buffer: command sizes, the 32-byte reserve, key-ordered stable
// replay, and a list that runs only once.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "SfxFramework/Source/Command/SfxCommandBuffer.h"

namespace SfxCommandBufferTestDetail {

// Records commands into 16-byte aligned memory through an SfxCommandBuffer, then checks either the
// bytes it left there or what an SfxCommandRunner replays from them. The two objects share nothing
// but that memory. The replay tests therefore let the buffer go out of scope before they run the
// list, and the end command is likewise read only after its buffer is gone. Replayed commands
// report by appending their entity to the vector behind g_ran, which each such test points at a
// local vector first and resets to null at the end.
struct alignas(16) Block {
    zk_uint8 bytes[4096];
};

std::vector<zk_uintptr>* g_ran = nullptr;

void Record(void* data, void* entity, void* context) {
    (void)data;
    (void)context;
    // The entity is a plain number cast to a pointer, so it is turned back and never dereferenced.
    // g_ran must point at a vector before a list with this routine runs.
    g_ran->push_back(reinterpret_cast<zk_uintptr>(entity));
}

void* Entity(zk_uintptr n) { return reinterpret_cast<void*>(n); }

TEST(SfxCommandBuffer, CommandsTakeTheHeaderAndTheirDataRaisedToSixteen) {
    // Each size is the 32-byte header plus the data rounded up to 16: 17 becomes 32 and takes 64,
    // 100 becomes 112 and takes 144.
    struct Case {
        zk_uint32 dataSize;
        zk_uint32 taken;
    } cases[] = {{0, 32}, {1, 48}, {16, 48}, {17, 64}, {100, 144}};
    for (const Case& c : cases) {
        Block block;
        SfxCommandBuffer buffer(block.bytes, sizeof(block.bytes));
        void* data = buffer.AddCommand(Record, c.dataSize, 0, nullptr, nullptr);
        // Even a command with no data returns the address behind its header, so null can only mean
        // refused.
        ASSERT_EQ(data, block.bytes + 32) << c.dataSize;
        EXPECT_EQ(buffer.GetUsed(), c.taken) << c.dataSize;
        // A second command shows that the rounding keeps the next header and its data aligned,
        // whatever size came before.
        EXPECT_EQ(reinterpret_cast<zk_uintptr>(buffer.AddCommand(Record, 0, 0, nullptr, nullptr)) % 16, 0u);
    }
}

TEST(SfxCommandBuffer, ThirtyTwoBytesStayFreeForTheEndCommand) {
    Block block;
    {
        SfxCommandBuffer buffer(block.bytes, 256);
        // 192 + 32 = 224 bytes would leave exactly 32: refused.
        EXPECT_EQ(buffer.AddCommand(Record, 192, 0, nullptr, nullptr), nullptr);
        // 176 + 32 = 208 leaves 48 bytes, more than the reserve, so this one fits.
        EXPECT_NE(buffer.AddCommand(Record, 176, 0, nullptr, nullptr), nullptr);
        EXPECT_EQ(buffer.GetUsed(), 208u);
        // Header-less blocks follow the same rule: 208 + 32 + 16 reaches the end.
        EXPECT_EQ(buffer.Allocate(16), nullptr);
        // One byte counts as 16, so it is refused just like the request above.
        EXPECT_EQ(buffer.Allocate(1), nullptr);
        EXPECT_EQ(buffer.AddCommand(Record, 0, 0, nullptr, nullptr), nullptr);
    }
    {
        Block other;
        SfxCommandBuffer buffer(other.bytes, 256);
        // From an empty buffer, 224 bytes would leave exactly the reserve, which is already too
        // little. 193 rounds up to 208 and leaves 48.
        EXPECT_EQ(buffer.Allocate(224), nullptr);
        EXPECT_EQ(buffer.Allocate(193), other.bytes);
        EXPECT_EQ(buffer.GetUsed(), 208u);
    }
    // The end command sits right after the last block and ends the list.
    const auto* end = reinterpret_cast<const SfxCommandBuffer::Command*>(block.bytes + 208);
    EXPECT_EQ(end->routine, nullptr);
    EXPECT_EQ(end->key, 0xFFFFFFFFu);
    // The link reaches straight from the first command to the end command: the refused requests in
    // between left no trace in the list.
    EXPECT_EQ(reinterpret_cast<const SfxCommandBuffer::Command*>(block.bytes)->next, 208u);
}

TEST(SfxCommandBuffer, HugeSizesAreRefusedNotWrapped) {
    Block block;
    SfxCommandBuffer buffer(block.bytes, sizeof(block.bytes));
    // In 32 bits this size plus the header would wrap to 16, and the one below would round up to
    // 0. Both would then seem to fit.
    EXPECT_EQ(buffer.AddCommand(Record, 0xFFFFFFF0u, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(buffer.Allocate(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(buffer.GetUsed(), 0u);
}

TEST(SfxCommandRunner, ReplaysStablyInUnsignedKeyOrderAndOnlyOnce) {
    std::vector<zk_uintptr> ran;
    g_ran = &ran;
    Block block;
    {
        SfxCommandBuffer buffer(block.bytes, sizeof(block.bytes));
        // Entities are numbered from 1 in recording order. The first key would be negative as a
        // signed number and run first; unsigned it runs last. Equal keys keep their order, so the
        // two 5s give 2, 4.
        const zk_uint32 keys[] = {0x80000000u, 5, 7, 5, 6, 7, 6, 0};
        zk_uintptr n = 1;
        for (zk_uint32 key : keys) ASSERT_NE(buffer.AddCommand(Record, 8, key, Entity(n++), nullptr), nullptr);
    }
    SfxCommandRunner(block.bytes).Run();
    EXPECT_EQ(ran, (std::vector<zk_uintptr>{8, 2, 4, 5, 7, 3, 6, 1}));
    ran.clear();
    // This is a new runner on the same memory, so the fact that the list has run must be kept in
    // the block itself.
    SfxCommandRunner(block.bytes).Run();
    EXPECT_TRUE(ran.empty());
    g_ran = nullptr;
}

TEST(SfxCommandRunner, EvenKeysOfAWalkRunBeforeOddOnesAndAnEmptyBufferRunsNothing) {
    std::vector<zk_uintptr> ran;
    g_ran = &ran;
    Block block;
    {
        SfxCommandBuffer buffer(block.bytes, sizeof(block.bytes));
        // PushEntity (2k) and PushEntityCommand with its last flag (2k + 1), interleaved.
        for (zk_uintptr n = 1; n <= 6; ++n) buffer.AddCommand(Record, 16, 6 + (n % 2 == 0 ? 1 : 0), Entity(n), nullptr);
    }
    SfxCommandRunner(block.bytes).Run();
    EXPECT_EQ(ran, (std::vector<zk_uintptr>{1, 3, 5, 2, 4, 6}));
    ran.clear();
    // Constructing and destroying a buffer without commands is enough to leave a list that can be
    // run.
    Block empty;
    { SfxCommandBuffer buffer(empty.bytes, sizeof(empty.bytes)); }
    SfxCommandRunner(empty.bytes).Run();
    EXPECT_TRUE(ran.empty());
    g_ran = nullptr;
}

TEST(SfxCommandRunner, PassesEachCommandItsDataEntityAndContext) {
    struct Seen {
        zk_uint32 value = 0;
        void* context = nullptr;
    };
    // Static, because a lambda has to be free of captures to convert to the plain routine pointer.
    static Seen seen;
    Block block;
    int context = 0;
    {
        SfxCommandBuffer buffer(block.bytes, sizeof(block.bytes));
        auto* data = static_cast<zk_uint32*>(buffer.AddCommand(
            [](void* d, void*, void* c) {
                seen.value = *static_cast<zk_uint32*>(d);
                seen.context = c;
            },
            4, 1, nullptr, &context));
        *data = 0xABCD;
    }
    SfxCommandRunner(block.bytes).Run();
    EXPECT_EQ(seen.value, 0xABCDu);
    EXPECT_EQ(seen.context, &context);
}

TEST(SfxCommandRunner, SortsMoreCommandsThanTheTemporaryHeapHolds) {
    std::vector<zk_uintptr> ran;
    g_ran = &ran;
    // The loop below stops at the first refusal. With the reserve kept free, 12798 commands fit.
    std::vector<Block> blocks(100);  // 400 KiB: 12800 commands of 0 data bytes
    const zk_uint32 size = static_cast<zk_uint32>(blocks.size() * sizeof(Block));
    zk_uint32 recorded = 0;
    {
        SfxCommandBuffer buffer(blocks.data(), size);
        while (buffer.AddCommand(Record, 0, (recorded * 7919u) % 3u, Entity(recorded), nullptr) != nullptr) ++recorded;
    }
    SfxCommandRunner(blocks.data()).Run();
    ASSERT_EQ(ran.size(), recorded);
    for (size_t i = 1; i < ran.size(); ++i) {
        // The key is worked out again from the entity number. Since 7919 leaves 2 when divided by
        // 3, the keys cycle through 0, 2, 1, and within one key the numbers must still rise.
        const zk_uint32 a = (static_cast<zk_uint32>(ran[i - 1]) * 7919u) % 3u;
        const zk_uint32 b = (static_cast<zk_uint32>(ran[i]) * 7919u) % 3u;
        ASSERT_TRUE(a < b || (a == b && ran[i - 1] < ran[i])) << i;
    }
    g_ran = nullptr;
}

}  // namespace SfxCommandBufferTestDetail
