// The item factory: the one table that binds the type codes of the chunk format to the item kinds.
#pragma once

#include <cstdint>

namespace KWLibBin {

class CItem;

// A new, empty item for the type code (only its low eight bits count), owned by the caller; null
// for a code without a kind or when no memory is left.
CItem* CreateItem(std::uint32_t typeCode);

}  // namespace KWLibBin
