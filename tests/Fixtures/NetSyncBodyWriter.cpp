/*
 * Packs sparse byte changes into a record of id, bit mask and values, then derives seed bodies by
 * joining, over-filling or shortening such records.
 */
#include "Fixtures/NetSyncBodyWriter.h"

namespace ZKTest {

Bytes WriteNetSyncRecord(zk_uint8 id, zk_uint32 objectSize, const std::map<zk_uint32, zk_uint8>& changes) {
    zk_uint32 maskSize = (objectSize + 7) / 8;
    for (const auto& [index, value] : changes)
        if (index / 8 + 1 > maskSize) maskSize = index / 8 + 1;
    Bytes record(1 + maskSize, 0);
    record[0] = id;
    // The map iterates in ascending index order, so the values land in the order of their mask
    // bits: index 9 of a 20-byte object gives id, mask 00 02 00, then its value.
    for (const auto& [index, value] : changes) {
        record[1 + index / 8] = static_cast<zk_uint8>(record[1 + index / 8] | (1u << (index % 8)));
        record.push_back(value);
    }
    return record;
}

std::vector<std::pair<std::string, Bytes>> NetSyncSeedImages() {
    std::map<zk_uint32, zk_uint8> all;
    for (zk_uint32 i = 0; i < 20; ++i) all[i] = static_cast<zk_uint8>(0x10 + i);
    std::map<zk_uint32, zk_uint8> tooMany = all;
    for (zk_uint32 i = 20; i < 24; ++i) tooMany[i] = 0xEE;
    const Bytes one = WriteNetSyncRecord(0, 20, {{9, 0x5A}});
    Bytes two = one;
    const Bytes second = WriteNetSyncRecord(7, 3, {{0, 1}, {2, 3}});
    two.insert(two.end(), second.begin(), second.end());
    Bytes unknown = one;
    const Bytes stray = WriteNetSyncRecord(3, 20, {{0, 1}});
    unknown.insert(unknown.end(), stray.begin(), stray.end());
    Bytes cut = WriteNetSyncRecord(0, 20, all);
    // The full record is 24 bytes (id, three mask bytes, twenty values), so 19 remain and the mask
    // promises five more values than follow.
    cut.resize(cut.size() - 5);
    return {
        {"one-byte", one},
        {"full-state", WriteNetSyncRecord(0, 20, all)},
        {"mask-past-object", WriteNetSyncRecord(0, 20, tooMany)},
        {"two-objects", two},
        {"unknown-id", unknown},
        {"values-cut", cut},
        {"mask-only", Bytes{0, 0xFF, 0xFF, 0x0F}},
    };
}

}  // namespace ZKTest
