#include <gtest/gtest.h>

#include "Framework/Draw/GX/GXDrawPassTestSupport.h"
#include "Framework/Source/Draw/GX/GXDrawThreadArena.h"

namespace GXDrawThreadArenaTestDetail {
using namespace GXDrawPassTestSupport;

zk_uintptr Address(const void* p) { return reinterpret_cast<zk_uintptr>(p); }

// Every request starts on its own cache line and fills whole lines, whatever alignment it asks
// for, so two threads' chunks never share a line; after FreeAll the same addresses come back.
TEST(GXDrawThreadArena, WholeCacheLinesReusedFromFrameToFrame) {
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    GXDrawThreadArena arena;
    ASSERT_TRUE(arena.Create(heap, 4096));
    void* a = arena.AllocateAligned(1, 4);
    void* b = arena.Allocate(65);
    void* c = arena.AllocateAligned(8, 128);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Address(a) % 64, 0u);
    EXPECT_EQ(Address(b) - Address(a), 64u);
    EXPECT_EQ(Address(c) % 128, 0u);
    EXPECT_GE(Address(c), Address(b) + 128);
    EXPECT_EQ(arena.AllocateAligned(8, 3), nullptr);

    arena.FreeAll();
    EXPECT_EQ(arena.AllocateAligned(1, 4), a);
    EXPECT_EQ(arena.Allocate(65), b);
    arena.Destroy(heap);
}

// A full arena hands requests to the fallback (on whole lines too) and counts them until the
// next FreeAll; without a fallback they fail.
TEST(GXDrawThreadArena, FullArenaFallsBack) {
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    GXDrawThreadArena arena;
    // The block starts on 16 bytes: up to 48 of its 512 go to the first line's alignment.
    ASSERT_TRUE(arena.Create(heap, 512));
    ASSERT_NE(arena.Allocate(300), nullptr);
    EXPECT_EQ(arena.Allocate(200), nullptr);
    EXPECT_EQ(arena.GetFallbackCount(), 0u);

    Frame frame;
    arena.SetFallback(&frame.linear);
    void* spilled = arena.AllocateAligned(200, 4);
    ASSERT_NE(spilled, nullptr);
    EXPECT_TRUE(frame.linear.IsAllocatedBlock(spilled));
    EXPECT_EQ(Address(spilled) % 64, 0u);
    EXPECT_EQ(arena.GetFallbackCount(), 1u);
    void* next = frame.linear.Allocate(4);
    EXPECT_GE(Address(next), Address(spilled) + 256);

    arena.FreeAll();
    EXPECT_EQ(arena.GetFallbackCount(), 0u);
    void* again = arena.Allocate(300);
    EXPECT_NE(again, nullptr);
    EXPECT_FALSE(frame.linear.IsAllocatedBlock(again));
    arena.Destroy(heap);

    // An arena that was never made serves everything from the fallback.
    GXDrawThreadArena empty;
    empty.SetFallback(&frame.linear);
    EXPECT_TRUE(frame.linear.IsAllocatedBlock(empty.Allocate(16)));
    EXPECT_EQ(empty.GetFallbackCount(), 1u);
}

}  // namespace GXDrawThreadArenaTestDetail
