// The saved inventory block's older versions and their conversion to the current one (108). A
// block of version 105 (65,716 bytes) becomes 106 by making room for four more equipped-slot
// record indexes; 106 becomes 107 by moving the coffer's records behind the bag's and renumbering
// the coffer slots; 107 becomes 108 by clearing what 108 gives a new meaning. Each step writes a
// fresh zeroed block, so nothing of an input survives outside the fields it names. Linear in the
// block size; no allocation (the caller lends the scratch block).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

enum class InventoryBlockLoad : zk_int32 {
    kLoaded,
    // The bytes do not have the size of their version's block.
    kWrongSize,
    // A version other than 105-108.
    kUnknownVersion,
};

namespace InventoryBlockConversion {
inline constexpr zk_int32 kCurrentVersion = 108;
inline constexpr zk_size_t kBlockSize = 65724;
inline constexpr zk_size_t kVersion105Size = 65716;

// The size a block of the version has (0 for an unknown version).
zk_size_t BlockSizeOf(zk_int32 version);
// Converts the input of the version into the current block at out (kBlockSize bytes); scratch
// (kBlockSize bytes) is needed for version 105 only. out is untouched unless kLoaded comes back.
InventoryBlockLoad Convert(const zk_uint8* input, zk_size_t size, zk_int32 version, zk_uint8* out, zk_uint8* scratch);
}  // namespace InventoryBlockConversion
