// Hands an arbitrary item-pack block of a join record to a joining player's pack system; nothing
// may crash, a taken block holds at most 32 packs of each shared kind with at most eight entries
// each, and what the system then exports for a join must be taken back whole.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Title/Source/Game/Map/ItemPack/MapItemPack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input is the block; a shorter one leaves the rest zero. The record ends with the block.
    std::vector<zk_uint8> record(MapItemPackSystem::kJoinBlockOffset + MapItemPackSystem::kJoinBlockSize, 0);
    const std::size_t taken =
        size < MapItemPackSystem::kJoinBlockSize ? size : MapItemPackSystem::kJoinBlockSize;
    if (taken > 0) std::memcpy(record.data() + MapItemPackSystem::kJoinBlockOffset, data, taken);
    MapItemPackSystem system;
    system.Initialize();
    // A pack of this machine's that a taken block replaces.
    MapItemPackRequest request;
    request.kind = 2;
    MapItemPackEntry entry;
    entry.itemId = 5;
    entry.quantity = 1;
    request.contents.Append(entry);
    system.Create(request);
    const MapItemPackJoinResult result = system.ImportFromJoin(record.data(), record.size());
    if (result == MapItemPackJoinResult::kOk) {
        for (zk_int32 kind = 2; kind <= 3; ++kind) {
            if (system.GetPool(kind)->GetActiveCount() > MapItemPackSystem::kJoinPacksPerKind) std::abort();
            for (const MapItemPack* pack : system.GetPool(kind)->GetActive())
                if (pack->contents.count > MapItemPackRecord::kMaxEntries) std::abort();
        }
        std::vector<zk_uint8> again(record.size(), 0);
        if (!system.ExportForJoin(again.data(), again.size())) std::abort();
        if (system.ImportFromJoin(again.data(), again.size()) != MapItemPackJoinResult::kOk) std::abort();
    } else if (system.GetPool(2)->GetActiveCount() != 1) {
        // A refused block leaves this machine's packs alone.
        std::abort();
    }
    system.Update(0.1f);
    system.Finalize();
    return 0;
}
