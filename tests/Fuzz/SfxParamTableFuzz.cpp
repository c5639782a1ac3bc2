// Reads arbitrary bytes as an "sfxp" Sfx parameter table: an accepted table answers every id it
// holds with a record of that id, and look-ups never read outside the installed copy.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "SfxFramework/Source/Handle/SfxParamTableList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<std::uint8_t> copy(data, data + size);
    SfxParamTableList tables;
    const bool accepted = tables.AddTable(copy.empty() ? nullptr : copy.data(), static_cast<zk_uint32>(copy.size()));
    if (accepted != (tables.GetTableCount() == 1)) std::abort();
    // The ids at every 4-byte step of the input, found or not.
    for (std::size_t at = 0; at + 4 <= size; at += 4) {
        zk_int32 id;
        std::memcpy(&id, data + at, 4);
        const SfxParamRecord* record = tables.Find(id);
        if (record != nullptr && record->GetEffectId() != id) std::abort();
        if (record != nullptr && !accepted) std::abort();
    }
    return 0;
}
