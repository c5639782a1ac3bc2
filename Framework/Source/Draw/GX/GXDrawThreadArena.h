// One recording thread's memory, kept from frame to frame: the command and data chunks and the
// key batches that thread takes come from a block only it writes, refilled from the start every
// frame, so the block's cache lines stay with that thread's core and its pages are faulted in
// once. Every allocation starts on a cache line and is rounded up to whole lines: nothing another
// thread writes shares a line with it. When the block is full a request goes to the fallback
// (the frame's shared allocator), on whole lines too.
#pragma once

#include "Framework/Source/Draw/GX/GXLinearAllocator.h"

class GXDrawThreadArena : public GXLinearAllocator {
public:
    static constexpr zk_size_t kCacheLine = 64;

    // Where requests go once the block is full; null: they fail.
    void SetFallback(ZKKR::ZKAllocator* fallback) { m_fallback = fallback; }
    // Requests the fallback served since the last FreeAll.
    zk_uint32 GetFallbackCount() const { return m_fallbacks; }

    void* Allocate(zk_size_t size) override { return AllocateAligned(size, kCacheLine); }
    // Null for an alignment that is not a power of two.
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override;
    void FreeAll() override;

private:
    ZKKR::ZKAllocator* m_fallback = nullptr;
    zk_uint32 m_fallbacks = 0;
};
