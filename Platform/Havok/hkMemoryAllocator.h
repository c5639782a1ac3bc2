// The kit's allocator interface and the allocators the memory system stacks on it: a large-block
// allocator over a server allocator (the game's adapter) and a free-list allocator over that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

class hkMemoryAllocator {
public:
    struct MemoryStatistics {
        int64_t m_allocated = 0;
        int64_t m_inUse = 0;
        int64_t m_peakInUse = 0;
        int64_t m_available = 0;
        int64_t m_totalAvailable = 0;
        int64_t m_largestBlock = 0;
    };

    virtual ~hkMemoryAllocator() = default;
    // Null when the memory is not there. numBytes may be 0 (a unique non-null block or null).
    virtual void* blockAlloc(int32_t numBytes) = 0;
    virtual void blockFree(void* p, int32_t numBytes) = 0;
    // Grows or shrinks a buffer; reqNumBytesInOut is the size asked and, on return, the size got.
    virtual void* bufRealloc(void* pold, int32_t oldNumBytes, int32_t& reqNumBytesInOut);
    virtual void blockAllocBatch(void** ptrsOut, int32_t numPtrs, int32_t blockSize);
    virtual void blockFreeBatch(void** ptrsIn, int32_t numPtrs, int32_t blockSize);
    virtual void getMemoryStatistics(MemoryStatistics& u) const = 0;
    virtual int32_t getAllocatedSize(const void* obj, int32_t nbytes) const { (void)obj; return nbytes; }
    virtual void resetPeakMemoryStatistics() {}

protected:
    // Bytes handed out and their peak, kept under the owner's lock; fills the statistics both
    // stacked allocators report.
    struct Usage {
        int64_t inUse = 0;
        int64_t peak = 0;
        void add(int64_t numBytes) {
            inUse += numBytes;
            if (inUse > peak) peak = inUse;
        }
        void remove(int64_t numBytes) { inUse -= numBytes; }
        void fill(MemoryStatistics& u) const {
            u = MemoryStatistics();
            u.m_allocated = inUse;
            u.m_inUse = inUse;
            u.m_peakInUse = peak;
        }
    };
};

// Serves every request from its server in whole blocks and keeps the totals; gives every block
// back when it ends (or on freeAll).
class hkLargeBlockAllocator : public hkMemoryAllocator {
public:
    explicit hkLargeBlockAllocator(hkMemoryAllocator* server);
    ~hkLargeBlockAllocator() override;

    void* blockAlloc(int32_t numBytes) override;
    void blockFree(void* p, int32_t numBytes) override;
    void getMemoryStatistics(MemoryStatistics& u) const override;
    // Returns every live block to the server.
    void freeAll();
    int64_t getBytesInUse() const;
    int32_t getLiveBlocks() const;

private:
    struct Block;
    hkMemoryAllocator* m_server;
    mutable std::mutex m_lock;
    Block* m_blocks = nullptr;
    Usage m_usage;
    int32_t m_liveBlocks = 0;
};

// Small blocks from per-size free lists, refilled from the large-block allocator; large requests
// go straight through. garbageCollect returns empty lists' memory.
class hkFreeListAllocator : public hkMemoryAllocator {
public:
    explicit hkFreeListAllocator(hkMemoryAllocator* large);
    ~hkFreeListAllocator() override;

    void* blockAlloc(int32_t numBytes) override;
    void blockFree(void* p, int32_t numBytes) override;
    void getMemoryStatistics(MemoryStatistics& u) const override;
    void garbageCollect();

    static constexpr int32_t kMaxSmallBlock = 512;
    static constexpr int32_t kSizeClasses = kMaxSmallBlock / 16;

private:
    struct FreeBlock;
    hkMemoryAllocator* m_large;
    mutable std::mutex m_lock;
    FreeBlock* m_free[kSizeClasses] = {};
    Usage m_usage;
};
