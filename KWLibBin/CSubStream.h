// Regions of one shared swap file and the streams over them. The region manager hands out regions
// first-fit from the regions returned to it (in the order they came back; never merged), else
// appended at the end with one byte left between appended regions. A sub-stream reads and writes
// its region through the shared file's stream without moving that stream's position, and grows by
// moving to a larger region.
#pragma once

#include <cstdint>

#include "KWLibBin/Allocation.h"
#include "KWLibBin/CStream.h"

namespace KWLibBin {

class CSubStreamManager;

class CSubStream : public CStream {
public:
    std::int32_t Read(void* buffer, std::int32_t count) override;
    // Past the region's end the region moves to a larger one (without a manager the count is cut).
    std::int32_t Write(const void* buffer, std::int32_t count) override;
    bool Seek(std::int32_t offset, int origin) override;
    std::int32_t Tell() override { return position - base; }
    // Gives the region back to the manager and destroys this object.
    void Close() override;
    bool IsOpen() override { return backing != nullptr; }
    std::int32_t GetSize() override { return dataEnd - base; }
    void SetSize(std::int32_t size) override;

    std::int32_t GetBase() const { return base; }
    std::int32_t GetCapacityEnd() const { return capacityEnd; }

private:
    friend class CSubStreamManager;
    CSubStream(CSubStreamManager* manager, CStream* stream, std::int32_t start, std::int32_t size);
    ~CSubStream() override;
    // Moves the region to one of `needed` bytes; false without a manager.
    bool Grow(std::int32_t needed);

    CSubStreamManager* regions;
    CStream* backing;
    std::int32_t base;
    std::int32_t dataEnd;
    std::int32_t position;
    std::int32_t capacityEnd;
};

class CSubStreamManager : public HookAllocated {
public:
    CSubStreamManager() = default;
    CSubStreamManager(const CSubStreamManager&) = delete;
    CSubStreamManager& operator=(const CSubStreamManager&) = delete;
    // Destroys the sub-streams still out.
    virtual ~CSubStreamManager();

    void SetBackingStream(CStream* stream);
    // A new sub-stream over a region of the size; null when no memory is left.
    CSubStream* Allocate(std::int32_t size);
    // Destroys the sub-stream and keeps its region for reuse.
    void Free(CSubStream* subStream, std::int32_t start, std::int32_t capacityEnd);
    // Copies the old region into a new one of `needed` bytes (the old one is not given back). False
    // when the copy came up short or no memory was left.
    bool Relocate(std::int32_t oldBase, std::int32_t oldCapacityEnd, std::int32_t needed, std::int32_t& newBase,
                  std::int32_t& newDataEnd, std::int32_t& newCapacityEnd);

    std::int32_t GetEnd() const { return end; }
    std::int32_t GetFreeCount() const { return freeStarts.GetLength(); }
    std::int32_t GetFreeStart(std::int32_t i) const { return freeStarts[i]; }
    std::int32_t GetFreeEnd(std::int32_t i) const { return freeEnds[i]; }
    std::int32_t GetSubStreamCount() const { return subStreams.GetLength(); }

private:
    // The start of a region of the size: first fit among the returned ones, else appended.
    std::int32_t AllocateRegion(std::int32_t size);

    CStream* backing = nullptr;
    std::int32_t end = 0;
    KWList<std::int32_t> freeStarts;
    KWList<std::int32_t> freeEnds;
    KWList<CSubStream*> subStreams;
};

}  // namespace KWLibBin
