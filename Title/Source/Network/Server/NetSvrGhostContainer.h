// The ten download buffers of the ghost manager. Entries cycle free -> reserved (a download runs
// into the buffer) -> ready (filled) -> free (shown, evicted, or released unused). Each fill
// gets the next sequence number so the oldest and newest ghosts can be told apart.
//
// Contract: main thread only; every operation is O(entries). The buffers come from the allocator
// given and are freed at destruction.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

class NetSvrGhostContainer : public ZKUT::ZKNonCopyable {
public:
    static constexpr zk_int32 kEntryCount = 10;
    static constexpr zk_uint32 kBufferSize = 10240;
    static constexpr zk_uint32 kReserved = 1u;
    static constexpr zk_uint32 kReady = 2u;

    struct Entry {
        zk_uint32 state = 0;  // bit 0 reserved, bit 1 ready, bits 2 and up the fill sequence
        zk_uint32 third = 0;
        zk_int32 kind = 0;
        zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
        zk_uint8* buffer = nullptr;
        zk_uint32 size = 0;
        zk_uint32 owner = 0;
        bool IsReady() const { return (state & kReady) != 0 && (state & kReserved) == 0; }
        bool IsReserved() const { return (state & kReserved) != 0; }
        zk_uint32 Sequence() const { return state >> 2; }
    };

    explicit NetSvrGhostContainer(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~NetSvrGhostContainer() override;

    // All ten buffers or none.
    bool AllocateBuffers();
    zk_uint8* ReserveEntry();
    bool FillEntry(zk_uint32 third, const zk_uint8* buffer, zk_uint32 size, zk_int32 kind,
                   const zk_float32 (&position)[3], zk_uint32 owner);
    void ReleaseUnfilled();
    void EvictOldest();
    zk_int32 CountReady() const;
    const Entry* GetReady(zk_int32 n) const;
    void FreeReady(zk_int32 n);
    const Entry& At(zk_int32 i) const { return m_entries[i]; }

private:
    void FreeBuffers();
    Entry* FindReady(zk_int32 n);

    ZKKR::ZKAllocator* m_allocator;
    Entry m_entries[kEntryCount];
    zk_uint32 m_fillCounter = 1;
};
