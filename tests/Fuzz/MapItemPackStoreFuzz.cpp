// Reads arbitrary bytes as the map's item-pack store block (both save formats) and restores its
// dropped packs; what is accepted must count at most eight entries a slot, restore at most 32
// packs, and write back to bytes that read the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Title/Source/Game/Map/ItemPack/MapItemPackStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MapItemPackStore store;
    const MapItemPackStore::ReadResult result = store.Read(data, size);
    if (result == MapItemPackStore::ReadResult::kOk) {
        for (zk_int32 i = 0; i < MapItemPackStore::kSlotCount; ++i)
            if (store.GetSlot(i).contents.count > MapItemPackRecord::kMaxEntries) std::abort();
        std::vector<zk_uint8> bytes(MapItemPackStore::kByteSize);
        store.Write(bytes.data());
        MapItemPackStore again;
        if (again.Read(bytes.data(), bytes.size()) != MapItemPackStore::ReadResult::kOk) std::abort();
        std::vector<zk_uint8> twice(MapItemPackStore::kByteSize);
        again.Write(twice.data());
        if (bytes != twice) std::abort();
    } else if (size == MapItemPackStore::kByteSize || size == MapItemPackStore::kOldByteSize) {
        if (result != MapItemPackStore::ReadResult::kBadPlacement) std::abort();
    }

    MapItemPackSystem system;
    system.Initialize();
    MapItemPackStore loaded;
    const zk_int32 format = size >= MapItemPackStore::kByteSize ? MapItemPackStore::kFormat : MapItemPackStore::kFormatOld;
    if (loaded.LoadItem(system, format, data, size)) {
        if (system.GetPool(2)->GetActiveCount() > MapItemPackStore::kSlotCount) std::abort();
        for (const MapItemPack* pack : system.GetPool(2)->GetActive())
            if (pack->state != MapItemPack::kResting) std::abort();
    }
    system.Finalize();
    return 0;
}
