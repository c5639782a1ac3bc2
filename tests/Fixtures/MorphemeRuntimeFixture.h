// The animation-network runtime started on the C heap for tests that need no game heap: memory
// hooks that count live blocks, the library, its dispatcher and registrations. One at a time; the
// destructor shuts everything down in the game's order.
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "Platform/Morpheme/MRManager.h"
#include "Platform/Morpheme/NMPMemory.h"

namespace ZKTest {

namespace MorphemeRuntimeFixtureHooks {

inline std::atomic<int>& LiveBlocks() {
    static std::atomic<int> live{0};
    return live;
}
inline void* Allocate(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (p) ++LiveBlocks();
    return p;
}
inline void* AllocateAligned(size_t size, size_t alignment) {
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    const size_t rounded = (size + alignment - 1) / alignment * alignment;
    void* p = std::aligned_alloc(alignment, rounded ? rounded : alignment);
    if (p) ++LiveBlocks();
    return p;
}
inline void* AllocateZeroed(size_t size) {
    void* p = Allocate(size);
    if (p) std::memset(p, 0, size);
    return p;
}
inline void Free(void* p) {
    if (!p) return;
    --LiveBlocks();
    std::free(p);
}
inline void Copy(void* d, const void* s, size_t n) { std::memcpy(d, s, n); }
inline void Copy128(void* d, const void* s, size_t n) { std::memcpy(d, s, (n + 15) / 16 * 16); }
inline size_t BlockSize(void* p) { return p ? malloc_usable_size(p) : 0; }

}  // namespace MorphemeRuntimeFixtureHooks

class MorphemeRuntimeFixture {
public:
    MorphemeRuntimeFixture() {
        namespace H = MorphemeRuntimeFixtureHooks;
        NMP::Memory::Config config;
        config.allocate = H::Allocate;
        config.allocateAligned = H::AllocateAligned;
        config.allocateZeroed = H::AllocateZeroed;
        config.free = H::Free;
        config.copy = H::Copy;
        config.copy128 = H::Copy128;
        config.blockSize = H::BlockSize;
        m_liveAtStart = H::LiveBlocks().load();
        m_ok = NMP::Memory::init(config) && MR::Manager::initMorphemeLib();
        MR::Manager::initDispatcher();
        MR::Manager::finaliseInitMorphemeLib();
    }
    ~MorphemeRuntimeFixture() {
        MR::Manager::termDispatcher();
        MR::Manager::termMorphemeLib();
        NMP::Memory::shutdown();
    }
    MorphemeRuntimeFixture(const MorphemeRuntimeFixture&) = delete;
    MorphemeRuntimeFixture& operator=(const MorphemeRuntimeFixture&) = delete;

    bool IsUp() const { return m_ok; }
    // Blocks taken through the hooks and not yet freed since the fixture started.
    int LiveBlocks() const { return MorphemeRuntimeFixtureHooks::LiveBlocks().load() - m_liveAtStart; }

private:
    bool m_ok = false;
    int m_liveAtStart = 0;
};

}  // namespace ZKTest
