// Writes dead-counter blocks in their 2832-byte save and transfer form for tests and fuzz corpora,
// field by field at the form's offsets (independently of the counter's own writer): map id,
// entry count, ids, death counts and the two item-pack words. Header only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKTest {

struct DeadCounterEntry {
    zk_uint16 id = 0;
    zk_uint8 count = 0;
    zk_uint32 wordA = 0;
    zk_uint32 wordB = 0;
};

// Entries go to positions 0.. in the order given; count is the entry count written (-1: the
// number of entries).
inline std::vector<zk_uint8> WriteDeadCounterBlock(zk_int32 mapId, const std::vector<DeadCounterEntry>& entries,
                                                   zk_int32 count = -1) {
    std::vector<zk_uint8> out(2832, 0);
    auto put = [&out](zk_size_t at, zk_uint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<zk_uint8>(value >> (8 * i));
    };
    put(0, static_cast<zk_uint32>(mapId), 4);
    put(4, static_cast<zk_uint32>(count < 0 ? static_cast<zk_int32>(entries.size()) : count), 2);
    for (zk_size_t i = 0; i < entries.size() && i < 256; ++i) {
        put(16 + 2 * i, entries[i].id, 2);
        out[528 + i] = entries[i].count;
        put(784 + 4 * i, entries[i].wordA, 4);
        put(1808 + 4 * i, entries[i].wordB, 4);
    }
    return out;
}

// Ids first, first + step, ... (n of them), each with the death count given.
inline std::vector<DeadCounterEntry> DeadCounterRun(zk_uint16 first, zk_uint16 step, zk_uint32 n, zk_uint8 count = 0) {
    std::vector<DeadCounterEntry> entries;
    for (zk_uint32 i = 0; i < n; ++i)
        entries.push_back({static_cast<zk_uint16>(first + i * step), count, 0, 0});
    return entries;
}

}  // namespace ZKTest
