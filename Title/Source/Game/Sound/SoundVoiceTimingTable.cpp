/*
 * Keeps a private copy of a voice timing table and finds lengths in it by binary search. Take
 * checks the header, copies the bytes and stores the entry count; GetLength then hands copy and
 * count to Find. The entries must be sorted by ascending key, which nothing here checks.
 */
#include "Title/Source/Game/Sound/SoundVoiceTimingTable.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Util/ZKSpanReader.h"

namespace Sound {

// The reads cover 16 bytes: magic at 0, version at 4, the reserved byte at 12. The reader's
// failure flag is tested once, at the end.
bool VoiceTimingTable::IsAccepted(const void* data, zk_uint32 size) {
    if (data == nullptr) return false;
    ZKUT::ZKSpanReader reader(data, size);
    char magic[4];
    reader.ReadBytes(magic, sizeof(magic));
    const zk_uint16 version = reader.ReadU16LE();
    reader.Skip(6);
    const zk_uint8 reserved = reader.ReadU8();
    reader.Skip(3);
    return !reader.HasFailed() && std::memcmp(magic, "VSDF", 4) == 0 && version == kVersion && reserved == 0;
}

zk_uint32 VoiceTimingTable::CountEntries(const void* data, zk_uint32 size) {
    if (!IsAccepted(data, size)) return 0;
    ZKUT::ZKSpanReader reader(data, size);
    reader.Seek(8);
    const zk_int32 lastIndex = reader.ReadI32LE();
    // The header holds the last index, not a count: 0 means one entry, -1 means none.
    if (reader.HasFailed() || lastIndex < 0) return 0;
    // The count comes from the file: the last entry must end inside it.
    const zk_uint64 count = static_cast<zk_uint64>(lastIndex) + 1;
    // Computed in 64 bits, so a huge index from the file cannot wrap round and pass.
    if (kHeaderSize + kEntrySize * count > size) return 0;
    return static_cast<zk_uint32>(count);
}

bool VoiceTimingTable::Find(const void* data, zk_uint32 count, zk_uint32 high, zk_uint32 low, zk_float32* value) {
    if (data == nullptr || count == 0) return false;
    const zk_uint64 key = static_cast<zk_uint64>(high) * kHighScale + low;
    const zk_size_t size = kHeaderSize + static_cast<zk_size_t>(kEntrySize) * count;
    zk_uint32 first = 0;
    zk_uint32 last = count;
    // The range excludes last. With 5 entries the first probe is 2; if its key is too small, first
    // becomes 3 and the next probe is 4.
    while (first < last) {
        const zk_uint32 middle = first + (last - first) / 2;
        ZKUT::ZKSpanReader reader(data, size);
        reader.Seek(kHeaderSize + static_cast<zk_size_t>(kEntrySize) * middle);
        const zk_uint32 entryLow = reader.ReadU32LE();
        const zk_uint32 entryHigh = reader.ReadU32LE();
        const zk_float32 entryValue = reader.ReadF32LE();
        if (reader.HasFailed()) return false;
        const zk_uint64 entryKey = static_cast<zk_uint64>(entryHigh) * kHighScale + entryLow;
        if (entryKey == key) {
            if (value != nullptr) *value = entryValue;
            return true;
        }
        if (entryKey < key) {
            first = middle + 1;
        } else {
            last = middle;
        }
    }
    return false;
}

bool VoiceTimingTable::Take(const void* data, zk_uint32 size) {
    // The old table goes first, so a refused one leaves this empty. The data must not point into
    // the copy held now.
    Clear();
    if (m_allocator == nullptr || !IsAccepted(data, size)) return false;
    void* copy = m_allocator->Allocate(size);
    if (copy == nullptr) return false;
    std::memcpy(copy, data, size);
    m_data = copy;
    m_size = size;
    // The count may be 0 although the header was accepted; Take still succeeds, and lookups then
    // give 0.
    m_count = CountEntries(copy, size);
    return true;
}

void VoiceTimingTable::Clear() {
    if (m_data != nullptr) m_allocator->Free(m_data);
    m_data = nullptr;
    m_size = 0;
    m_count = 0;
}

// A result of 0 can mean a missing entry or a stored 0.
zk_float32 VoiceTimingTable::GetLength(zk_uint32 high, zk_uint32 low) const {
    zk_float32 value = 0.0f;
    return Find(m_data, m_count, high, low, &value) ? value : 0.0f;
}

}  // namespace Sound
