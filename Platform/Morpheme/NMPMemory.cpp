#include "Platform/Morpheme/NMPMemory.h"

#include <atomic>
#include <cstring>
#include <new>

namespace NMP {

namespace Memory {
namespace MemoryState {
// Written on the main thread while no update runs; read from the workers.
Config g_config;
bool g_initialised = false;
std::atomic<int64_t> g_totalBytes{0};
}  // namespace MemoryState

bool init(const Config& config) {
    if (MemoryState::g_initialised) return false;
    if (!config.allocate || !config.allocateAligned || !config.allocateZeroed || !config.free || !config.copy ||
        !config.copy128 || !config.blockSize)
        return false;
    MemoryState::g_config = config;
    MemoryState::g_initialised = true;
    return true;
}

void shutdown() {
    MemoryState::g_config = Config();
    MemoryState::g_initialised = false;
}

bool isInitialised() { return MemoryState::g_initialised; }

void* memAlloc(size_t size) { return MemoryState::g_initialised ? MemoryState::g_config.allocate(size) : nullptr; }
void* memAllocAligned(size_t size, size_t alignment) {
    return MemoryState::g_initialised ? MemoryState::g_config.allocateAligned(size, alignment) : nullptr;
}
void* memAllocZeroed(size_t size) {
    return MemoryState::g_initialised ? MemoryState::g_config.allocateZeroed(size) : nullptr;
}
void memFree(void* block) {
    if (MemoryState::g_initialised && block) MemoryState::g_config.free(block);
}
void memcpy(void* destination, const void* source, size_t size) {
    if (MemoryState::g_initialised)
        MemoryState::g_config.copy(destination, source, size);
    else if (size)
        std::memcpy(destination, source, size);
}
void memcpy128(void* destination, const void* source, size_t size) {
    if (MemoryState::g_initialised)
        MemoryState::g_config.copy128(destination, source, size);
    else if (size)
        std::memcpy(destination, source, (size + 15) & ~size_t(15));
}
size_t memSize(void* block) {
    return (MemoryState::g_initialised && block) ? MemoryState::g_config.blockSize(block) : 0;
}

void addToTotalBytesAllocated(int64_t bytes) { MemoryState::g_totalBytes += bytes; }
int64_t totalBytesAllocated() { return MemoryState::g_totalBytes.load(); }

}  // namespace Memory

static_assert(sizeof(TempMemoryAllocator) <= TempMemoryAllocator::HeaderSize);

TempMemoryAllocator::TempMemoryAllocator(uint32_t capacity, uint32_t alignment)
    : m_capacity(capacity), m_alignment(alignment) {}

TempMemoryAllocator* TempMemoryAllocator::create(void* block, size_t capacity, uint32_t alignment) {
    if (!block || (reinterpret_cast<uintptr_t>(block) & 15) != 0) return nullptr;
    if (capacity > 0xFFFFFFFFu) return nullptr;
    if (alignment == 0 || (alignment & (alignment - 1)) != 0) alignment = 16;
    return new (block) TempMemoryAllocator(static_cast<uint32_t>(capacity), alignment);
}

void* TempMemoryAllocator::destroy() {
    this->~TempMemoryAllocator();
    return this;
}

void* TempMemoryAllocator::Allocate(size_t size, size_t alignment) {
    if (alignment < m_alignment) alignment = m_alignment;
    if ((alignment & (alignment - 1)) != 0 || alignment > 4096) return nullptr;
    const uintptr_t base = reinterpret_cast<uintptr_t>(arena());
    const uintptr_t start = (base + m_used + alignment - 1) & ~(uintptr_t(alignment) - 1);
    const uint64_t offset = start - base;
    if (offset > m_capacity || size > m_capacity - offset) return nullptr;
    m_used = static_cast<uint32_t>(offset + size);
    if (m_used > m_peak) m_peak = m_used;
    return reinterpret_cast<void*>(start);
}

void TempMemoryAllocator::Free(void*) {}

bool TempMemoryAllocator::Terminate() {
    m_used = 0;
    return true;
}

void TempMemoryAllocator::reset() {
    m_used = 0;
    m_peak = 0;
}

}  // namespace NMP
