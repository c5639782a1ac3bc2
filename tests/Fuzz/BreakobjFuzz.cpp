// Reads arbitrary bytes as a breakable-object file; an accepted file must be held whole, and the
// area table's search over it must only answer entries that lie wholly inside it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Fixtures/CappedAllocator.h"
#include "Title/Source/Game/Map/Area/MapAreaBreakobjCtrl.h"
#include "Title/Source/Physics/Data/PXBreakobjResourceObject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    static ZKTest::CappedAllocator heap;
    std::vector<std::uint8_t> copy(data, data + size);
    PXBreakobjData parsed(&heap);
    const bool accepted = parsed.Parse(copy.empty() ? nullptr : copy.data(), static_cast<zk_uint32>(copy.size()));
    if (accepted && parsed.GetSize() != copy.size()) std::abort();
    if (!accepted && parsed.GetSize() != 0) std::abort();
    if (parsed.GetSize() != 0 && std::memcmp(parsed.GetData(), copy.data(), copy.size()) != 0) std::abort();
    // The keys the last entry-sized tail names, so entries deep in the table get looked up too.
    zk_int32 keys[2] = {0, 0};
    if (size >= 8) std::memcpy(keys, data + size - 8, 8);
    const MapObjBreakEntry entry = MapAreaBreakobjCtrl::FindIn(parsed.GetData(), parsed.GetSize(), keys[0], keys[1]);
    if (entry.IsValid()) {
        const zk_uint8* begin = parsed.GetData();
        if (entry.data < begin + MapAreaBreakobjCtrl::kEntriesOffset || entry.size > parsed.GetSize() ||
            static_cast<zk_size_t>(entry.data - begin) > parsed.GetSize() - entry.size)
            std::abort();
        if (MapObjBreakEntry::kHeaderSize + static_cast<zk_size_t>(entry.GetPairCount()) * MapObjBreakEntry::kPairSize !=
            entry.size)
            std::abort();
        (void)entry.GetStrengthOfPart(keys[0]);
    }
    return 0;
}
