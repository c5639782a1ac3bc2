/*
 * Builds byte images of saved inventory blocks and purchase tables at fixed little-endian offsets
 * and joins them into named seed inputs. Both writers start from a zeroed buffer of the full size,
 * so bytes they do not store stay 0. The seed function passes their results to one lambda, which
 * puts the version byte in front.
 */
#include "Fixtures/InventoryBlockWriter.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace ZKTest {

Bytes WriteInventoryBlock(zk_int32 version, zk_int32 records, zk_int32 firstItem, const std::vector<zk_uint16>& slots) {
    const bool old105 = version == 105;
    const bool old106 = version <= 106;
    Bytes block(old105 ? 65716 : 65724, 0);
    // Bag records at 0; coffer records at 61,444 (28,676 before 107).
    const zk_size_t coffer = old106 ? 28676 : 61444;
    // Coffer ids run 1,000 above the bag's: with firstItem 100, record 2 is 102 in the bag and
    // 1,102 in the coffer. From version 107 on, records must not pass 256: coffer record 256 would
    // start at 61,444 + 4,096 = 65,540, the first slot index.
    for (zk_int32 i = 0; i < records; ++i) {
        ZKUT::StoreLittleEndian32(block.data() + 16 * i, static_cast<zk_uint32>(firstItem + i));
        ZKUT::StoreLittleEndian16(block.data() + 16 * i + 8, 1);
        ZKUT::StoreLittleEndian32(block.data() + coffer + 16 * i, static_cast<zk_uint32>(firstItem + 1000 + i));
    }
    const zk_int32 slotCount = old105 ? 46 : 50;
    for (zk_int32 slot = 0; slot < slotCount; ++slot) {
        const zk_uint16 value = slot < static_cast<zk_int32>(slots.size()) ? slots[slot] : 0xFFFF;
        ZKUT::StoreLittleEndian16(block.data() + 65540 + 2 * slot, value);
    }
    return block;
}

Bytes WritePurchaseTable(const std::vector<std::pair<zk_int32, zk_int8>>& pairs) {
    Bytes table(4004, 0);
    // Pair 499 ends at byte 4,000, where the count is stored, so no pair may follow it.
    for (size_t k = 0; k < pairs.size() && k < 500; ++k) {
        ZKUT::StoreLittleEndian32(table.data() + 8 * k, static_cast<zk_uint32>(pairs[k].first));
        table[8 * k + 4] = static_cast<zk_uint8>(pairs[k].second);
    }
    ZKUT::StoreLittleEndian16(table.data() + 4000, static_cast<zk_uint16>(pairs.size()));
    return table;
}

std::vector<std::pair<std::string, Bytes>> InventoryBlockSeedImages() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    auto seed = [&](const std::string& name, zk_int32 version, const Bytes& block, const Bytes& purchases) {
        Bytes input{static_cast<zk_uint8>((version - 105) & 3)};
        input.insert(input.end(), block.begin(), block.end());
        input.insert(input.end(), purchases.begin(), purchases.end());
        seeds.emplace_back(name, input);
    };
    const Bytes purchases = WritePurchaseTable({{-4, 2}, {10, 1}, {500, 127}});
    seed("v105.bin", 105, WriteInventoryBlock(105, 4, 100, {0, 1, 2}), purchases);
    seed("v106_coffer_slots.bin", 106, WriteInventoryBlock(106, 4, 100, {0, 1800, 1792, 2047}), purchases);
    seed("v107.bin", 107, WriteInventoryBlock(107, 8, 100, {3, 3841}), WritePurchaseTable({{7, 1}, {3, 1}}));
    seed("v108_bad_slots.bin", 108, WriteInventoryBlock(108, 2, 100, {3839, 3840, 4095, 9000}), WritePurchaseTable({}));
    // Just 65 bytes with the version byte, so the input ends long before a whole block.
    seed("short.bin", 108, Bytes(64, 0x11), Bytes());
    return seeds;
}

}  // namespace ZKTest
