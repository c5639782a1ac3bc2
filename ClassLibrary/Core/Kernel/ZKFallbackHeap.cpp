#include "ClassLibrary/Core/Kernel/ZKFallbackHeap.h"

#include <cstdlib>
#include <cstring>

namespace ZKKR {

namespace {

// Lies right below every block.
struct RuntimeBlockHeader {
    void* raw;         // what the C library returned
    zk_size_t size;    // what the caller asked for
};
static_assert(sizeof(RuntimeBlockHeader) == 16, "the header keeps blocks 16-aligned");

RuntimeBlockHeader* HeaderOf(void* block) { return static_cast<RuntimeBlockHeader*>(block) - 1; }

typedef ZKKRD::HeapLockGuard<ZKUT::ZKLifecycleAdapter<ZKPlainLightMutex>> Guard;

}  // namespace

Win32RuntimeHeapImpl::Win32RuntimeHeapImpl() : m_face(this) {}

void* Win32RuntimeHeapImpl::AllocateAligned(zk_size_t size, zk_size_t alignment) {
    if (alignment == 0 || (alignment & (alignment - 1)) != 0) return nullptr;
    if (alignment < 16) alignment = 16;
    // malloc answers 16-aligned blocks, so header plus padding never needs more than alignment.
    const zk_size_t extra = sizeof(RuntimeBlockHeader) + alignment - 16;
    if (size > ~zk_size_t(0) - extra) return nullptr;
    Guard guard(m_mutex);
    void* raw = std::malloc(size + extra);
    if (raw == nullptr) return nullptr;
    const zk_uintptr first = reinterpret_cast<zk_uintptr>(raw) + sizeof(RuntimeBlockHeader);
    void* block = reinterpret_cast<void*>((first + alignment - 1) & ~(alignment - 1));
    RuntimeBlockHeader* header = HeaderOf(block);
    header->raw = raw;
    header->size = size;
    return block;
}

void* Win32RuntimeHeapImpl::ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment) {
    Guard guard(m_mutex);
    if (block == nullptr) return AllocateAligned(size, alignment);
    if (size == 0) {
        Free(block);
        return nullptr;
    }
    void* moved = AllocateAligned(size, alignment);
    if (moved == nullptr) return nullptr;
    const zk_size_t old = HeaderOf(block)->size;
    std::memcpy(moved, block, old < size ? old : size);
    Free(block);
    return moved;
}

void Win32RuntimeHeapImpl::Free(void* block) {
    if (block == nullptr) return;
    Guard guard(m_mutex);
    std::free(HeaderOf(block)->raw);
}

// The back side is the front side, reached through the lock once more.
void* Win32RuntimeHeapImpl::AllocateBack(zk_size_t size) {
    Guard guard(m_mutex);
    return Allocate(size);
}

void* Win32RuntimeHeapImpl::AllocateAlignedBack(zk_size_t size, zk_size_t alignment) {
    Guard guard(m_mutex);
    return AllocateAligned(size, alignment);
}

void* Win32RuntimeHeapImpl::ReallocateBack(void* block, zk_size_t size) {
    Guard guard(m_mutex);
    return Reallocate(block, size);
}

void* Win32RuntimeHeapImpl::ReallocateAlignedBack(void* block, zk_size_t size, zk_size_t alignment) {
    Guard guard(m_mutex);
    return ReallocateAligned(block, size, alignment);
}

void Win32RuntimeHeapImpl::FreeBack(void* block) {
    Guard guard(m_mutex);
    Free(block);
}

}  // namespace ZKKR
