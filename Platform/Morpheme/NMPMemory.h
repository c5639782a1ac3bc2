// The runtime's memory layer: every allocation of the runtime goes through seven hooks the game
// installs (allocate, aligned, zeroed, free, copy, copy in 16-byte blocks, block size), plus a
// running total of bytes the game reports for the objects it places on the runtime's behalf.
// The allocator interface a network instance allocates through, and the temporary allocator one
// update takes its scratch from, live here too.
#pragma once

#include <cstddef>
#include <cstdint>

namespace NMP {

namespace Memory {

// Size and alignment of a block a caller must provide.
struct Format {
    size_t size = 0;
    size_t alignment = 4;
};

struct Config {
    void* (*allocate)(size_t size) = nullptr;
    void* (*allocateAligned)(size_t size, size_t alignment) = nullptr;
    void* (*allocateZeroed)(size_t size) = nullptr;
    void (*free)(void* block) = nullptr;
    void (*copy)(void* destination, const void* source, size_t size) = nullptr;
    void (*copy128)(void* destination, const void* source, size_t size) = nullptr;
    size_t (*blockSize)(void* block) = nullptr;
};

// Takes the hooks; every hook must be set. Answers false (and keeps the earlier state) when one is
// missing or the layer is already up.
bool init(const Config& config);
// Forgets the hooks; the layer is down until the next init. Harmless when already down.
void shutdown();
bool isInitialised();

// Calls through the installed hooks. Without hooks the allocations answer null, free does
// nothing and blockSize answers 0.
void* memAlloc(size_t size);
void* memAllocAligned(size_t size, size_t alignment);
void* memAllocZeroed(size_t size);
void memFree(void* block);
void memcpy(void* destination, const void* source, size_t size);
void memcpy128(void* destination, const void* source, size_t size);
size_t memSize(void* block);

// The running total the game keeps of the blocks it places for the runtime (its allocators).
void addToTotalBytesAllocated(int64_t bytes);
int64_t totalBytesAllocated();

}  // namespace Memory

// The long-lived allocator of one network instance.
class MemoryAllocator {
public:
    virtual ~MemoryAllocator() = default;
    // Null when the memory is not there; alignment is a power of two.
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void Free(void* block) = 0;
    // Gives back everything the allocator holds; the allocator is unusable afterwards.
    virtual bool Terminate() = 0;
};

// Scratch of one update: a bump allocator laid into one block of (capacity + HeaderSize) bytes
// whose first HeaderSize bytes hold this object. Free does nothing; reset makes the whole
// capacity available again. Reports the most bytes in use since it was made or reset.
class TempMemoryAllocator final : public MemoryAllocator {
public:
    static constexpr size_t HeaderSize = 32;

    // Lays the allocator into block (at least capacity + HeaderSize bytes, 16-aligned); null for a
    // null or misaligned block or a capacity above 4 GiB. Allocations are aligned to at least `alignment` (a power of two).
    static TempMemoryAllocator* create(void* block, size_t capacity, uint32_t alignment);
    // Ends the allocator and answers its block, for the caller to free.
    void* destroy();

    void* Allocate(size_t size, size_t alignment) override;
    void Free(void* block) override;
    bool Terminate() override;

    void reset();
    size_t getCapacity() const { return m_capacity; }
    size_t getUsedBytes() const { return m_used; }
    // The amount the game reads back after an update: the peak bytes in use.
    size_t getReportedAmount() const { return m_peak; }

private:
    TempMemoryAllocator(uint32_t capacity, uint32_t alignment);
    uint8_t* arena() { return reinterpret_cast<uint8_t*>(this) + HeaderSize; }

    uint32_t m_capacity;
    uint32_t m_used = 0;
    uint32_t m_peak = 0;
    uint32_t m_alignment;
};

}  // namespace NMP
