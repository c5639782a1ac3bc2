// The voice timing table: the sound manager's held copy of the voice sync data file ("VSDF"), which
// gives each voice line's length by the line's two-part number.
//
// Contract: main thread only. Take checks the header and copies the file once; every lookup is a
// bisection over the entries that lie wholly inside the copy, so a file whose entry count runs past
// its end is read as holding none. An empty table answers 0 for every line.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace Sound {

class VoiceTimingTable {
public:
    static constexpr zk_uint32 kHeaderSize = 16;
    static constexpr zk_uint32 kEntrySize = 12;
    static constexpr zk_uint16 kVersion = 2;
    // The key of a line: high part * 100000000 + low part.
    static constexpr zk_uint64 kHighScale = 100000000u;

    explicit VoiceTimingTable(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~VoiceTimingTable() { Clear(); }
    VoiceTimingTable(const VoiceTimingTable&) = delete;
    VoiceTimingTable& operator=(const VoiceTimingTable&) = delete;

    // Whether the bytes start with the accepted header: "VSDF", version 2, a 0 at offset 12.
    static bool IsAccepted(const void* data, zk_uint32 size);
    // The entries an accepted file holds: the signed last index plus one when every entry up to it
    // lies inside the file; 0 for a negative index, one that runs past the end, or a refused header.
    static zk_uint32 CountEntries(const void* data, zk_uint32 size);
    // The value of the line in the entries of an accepted file; false when no entry has its key.
    static bool Find(const void* data, zk_uint32 count, zk_uint32 high, zk_uint32 low, zk_float32* value);

    // Clears, then holds a copy of an accepted file; false (empty) for a refused header or a copy
    // that cannot be allocated.
    bool Take(const void* data, zk_uint32 size);
    void Clear();

    // The value of the line, 0 when absent.
    zk_float32 GetLength(zk_uint32 high, zk_uint32 low) const;
    bool IsEmpty() const { return m_data == nullptr; }
    zk_uint32 GetEntryCount() const { return m_count; }

private:
    ZKKR::ZKAllocator* m_allocator;
    void* m_data = nullptr;
    zk_uint32 m_size = 0;
    zk_uint32 m_count = 0;
};

}  // namespace Sound
