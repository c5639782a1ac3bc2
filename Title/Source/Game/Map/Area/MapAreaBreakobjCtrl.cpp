/*
 * Looks up a break-object entry in three layers: the free function fetches the area's table part,
 * Find checks that its resource is loaded, and FindIn walks the raw file image. A failure in one
 * of them gives an empty entry, so a caller has a single case to test.
 */
#include "Title/Source/Game/Map/Area/MapAreaBreakobjCtrl.h"

#include <cstring>

#include "Framework/Source/Resource/ResourceObject.h"
#include "Title/Source/Physics/Data/PXBreakobjResourceObject.h"

namespace MapAreaBreakobjCtrlDetail {

zk_uint32 ReadWord(const zk_uint8* at) {
    zk_uint32 value;
    // Copies bytewise, so the address needs no 32-bit alignment.
    std::memcpy(&value, at, 4);
    return value;
}

}  // namespace MapAreaBreakobjCtrlDetail

MapObjBreakEntry MapAreaBreakobjCtrl::FindIn(const zk_uint8* data, zk_size_t size, zk_int32 key1, zk_int32 key2) {
    using MapAreaBreakobjCtrlDetail::ReadWord;
    if (data == nullptr || size < kEntriesOffset) return {};
    const zk_uint32 count = ReadWord(data + kCountOffset);
    zk_size_t at = kEntriesOffset;
    for (zk_uint32 i = 0; i < count; ++i) {
        // The subtraction cannot wrap: at starts at 12, no more than size, and grows just by
        // lengths that fit in the rest.
        if (size - at < MapObjBreakEntry::kHeaderSize) break;
        const zk_uint64 pairs = ReadWord(data + at + 12);
        // Computed in 64 bits: with 0x20000000 pairs of 8 bytes, a 32-bit product would wrap to 0
        // and pass as a 16-byte entry.
        const zk_uint64 length = MapObjBreakEntry::kHeaderSize + pairs * MapObjBreakEntry::kPairSize;
        // An entry running past the file also hides where the next one starts.
        if (length > size - at) break;
        if (static_cast<zk_int32>(ReadWord(data + at)) == key1 && static_cast<zk_int32>(ReadWord(data + at + 4)) == key2)
            return MapObjBreakEntry{data + at, static_cast<zk_size_t>(length)};
        at += static_cast<zk_size_t>(length);
    }
    return {};
}

MapObjBreakEntry MapAreaBreakobjCtrl::Find(zk_int32 key1, zk_int32 key2) const {
    if (m_resource == nullptr || m_resource->GetLoadState() != kResourceLoadLoaded) return {};
    const PXBreakobjData* data = m_resource->GetBreakobjData();
    if (data == nullptr || data->GetData() == nullptr) return {};
    return FindIn(data->GetData(), data->GetSize(), key1, key2);
}

MapObjBreakEntry FindAreaBreakobjEntry(const MapAreaCtrl* area, zk_int32 key1, zk_int32 key2) {
    // The cast gives null for an absent part and for one of another type.
    const auto* table =
        area != nullptr ? dynamic_cast<const MapAreaBreakobjCtrl*>(area->GetPart(MapAreaPart::BreakobjCtrl)) : nullptr;
    return table != nullptr ? table->Find(key1, key2) : MapObjBreakEntry{};
}
