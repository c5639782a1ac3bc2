// Hands arbitrary bytes to the bank pack's duck-table reader (as a block whose size the first
// word must give) and to the stream-marker reader. Neither reads outside the bytes; a refused
// duck block leaves the table empty, a refused marker block adds no marker.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYDuckTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0x100000) return 0;
    // An exact-size copy, so that a read past the end is a read past the allocation.
    std::vector<std::uint8_t> block(data, data + size);
    ZKLY::LYDuckTable table;
    const zk_uint32 n = static_cast<zk_uint32>(size);
    if (!table.Load(block.empty() ? nullptr : block.data(), n) && table.GetCount() != 0) std::abort();
    for (zk_uint16 i = 0; i < table.GetCount(); ++i) {
        if (table.GetRecords()[i].channel > ZKLY::LYDuckTable::kLastChannel) std::abort();
    }
    std::vector<ZKLY::LYStreamMarker> markers;
    if (!ZKLY::LYReadStreamMarkers(block.empty() ? nullptr : block.data(), n, markers) && !markers.empty()) {
        std::abort();
    }
    return 0;
}
