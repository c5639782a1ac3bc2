// Reads arbitrary bytes as a broken-state entry of an area's break-object data: the shared
// strength, the pair count and each part's strength. Nothing may read past the input, and the pair
// count never exceeds the pairs that fit.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A private copy, so a read past the end shows under the sanitizers.
    std::vector<zk_uint8> bytes(data, data + size);
    const MapObjBreakEntry entry{bytes.data(), bytes.size()};
    const zk_int32 pairs = entry.GetPairCount();
    if (pairs < 0) std::abort();
    if (pairs > 0 && MapObjBreakEntry::kHeaderSize + static_cast<zk_size_t>(pairs) * MapObjBreakEntry::kPairSize > size)
        std::abort();
    (void)entry.GetStrength();
    for (zk_int32 id = -1; id < 4; ++id) (void)entry.GetStrengthOfPart(id);
    return 0;
}
