/*
 * Brings a saved inventory block of an older version to the current layout by chaining one step
 * per version, so each step needs to know only its neighbour. Convert checks version and size
 * before a step touches the data, since the steps use fixed offsets without checks of their own.
 */
#include "Title/Source/Game/Item2/InventoryBlockConversion.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace InventoryBlockConversion {

namespace Steps {
constexpr zk_size_t kSlotIndexes = 65540;
constexpr zk_int32 kSlotCount = 50;
constexpr zk_int16 kFirstOldCofferRecord = 1792;
constexpr zk_int32 kCofferRenumbering = 2048;

// 105 -> 106: 38 slot indexes, four empty ones, the next eight, then the countdown's fields.
void From105(const zk_uint8* in, zk_uint8* out) {
    std::memset(out, 0, kBlockSize);
    std::memcpy(out, in, 65616);
    std::memset(out + 65616, 0xFF, 8);
    std::memcpy(out + 65624, in + 65616, 16);
    std::memcpy(out + 65640, in + 65632, 20);
}

// 106 -> 107: the coffer's records move behind the bag's and its slot indexes follow them.
void From106(const zk_uint8* in, zk_uint8* out) {
    std::memset(out, 0, kBlockSize);
    std::memcpy(out, in, 28672);
    out[61440] = in[28672];
    out[61441] = in[28673];
    std::memcpy(out + 61444, in + 28676, 4096);
    std::memcpy(out + 28672, in + 32772, 32768);
    std::memcpy(out + 65640, in + 65640, 20);
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) {
        const zk_size_t at = kSlotIndexes + 2 * static_cast<zk_size_t>(slot);
        // Read as signed so that an empty slot, 0xFFFF, becomes -1 and is not renumbered. Index
        // 1791 also stays, while 1792 becomes 3840.
        zk_int32 index = static_cast<zk_int16>(ZKUT::LoadLittleEndian16(in + at));
        if (index >= kFirstOldCofferRecord) index += kCofferRenumbering;
        ZKUT::StoreLittleEndian16(out + at, static_cast<zk_uint16>(index));
    }
}

// 107 -> 108.
void From107(zk_uint8* block) {
    block[61442] = 0;
    std::memset(block + 65658, 0, kBlockSize - 65658);
}
}  // namespace Steps

// A size of 0 marks an unknown version, which Convert tests before it looks at the pointers.
zk_size_t BlockSizeOf(zk_int32 version) {
    if (version == 105) return kVersion105Size;
    return version >= 106 && version <= kCurrentVersion ? kBlockSize : 0;
}

InventoryBlockLoad Convert(const zk_uint8* input, zk_size_t size, zk_int32 version, zk_uint8* out, zk_uint8* scratch) {
    const zk_size_t expected = BlockSizeOf(version);
    if (expected == 0) return InventoryBlockLoad::kUnknownVersion;
    if (input == nullptr || out == nullptr || size != expected) return InventoryBlockLoad::kWrongSize;
    switch (version) {
        case 105:
            // Only version 105 takes two copying steps and needs scratch, which must hold
            // kBlockSize bytes; a null one is reported as a wrong size.
            if (scratch == nullptr) return InventoryBlockLoad::kWrongSize;
            Steps::From105(input, scratch);
            Steps::From106(scratch, out);
            Steps::From107(out);
            break;
        case 106:
            Steps::From106(input, out);
            Steps::From107(out);
            break;
        case 107:
            std::memcpy(out, input, kBlockSize);
            Steps::From107(out);
            break;
        default:
            std::memcpy(out, input, kBlockSize);
            break;
    }
    return InventoryBlockLoad::kLoaded;
}

}  // namespace InventoryBlockConversion
