// Reading pointers of a loaded serialize-light image. The image keeps the 32-bit slots of the file:
// each slot holds the byte offset of its target from the start of the loaded block, or 0xFFFFFFFF
// for null, and is turned into an address only when read, by adding the block's address. The
// loader has checked every slot it knows of against the block, so a resolved address lies inside
// it. Structures declare their pointer slots as ZKLightPointer<T> (4 bytes, as in the file).
#pragma once

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKSL {

constexpr zk_uint32 kNullOffset = 0xFFFFFFFFu;

// The address a slot's offset stands for: null for kNullOffset, else block + offset.
inline void* ResolveOffset(void* block, zk_uint32 offset) {
    return offset == kNullOffset ? nullptr : static_cast<zk_uint8*>(block) + offset;
}
inline const void* ResolveOffset(const void* block, zk_uint32 offset) {
    return offset == kNullOffset ? nullptr : static_cast<const zk_uint8*>(block) + offset;
}

// Reads the slot at fieldOffset bytes into the structure at structure (any alignment).
inline zk_uint32 ReadSlot(const void* structure, zk_uint32 fieldOffset) {
    zk_uint32 offset;
    std::memcpy(&offset, static_cast<const zk_uint8*>(structure) + fieldOffset, sizeof offset);
    return offset;
}
inline void* ResolveField(void* block, const void* structure, zk_uint32 fieldOffset) {
    return ResolveOffset(block, ReadSlot(structure, fieldOffset));
}

// A typed pointer slot inside a loaded structure.
template <class T>
struct ZKLightPointer {
    zk_uint32 offset;

    bool IsNull() const { return offset == kNullOffset; }
    T* Get(void* block) const { return static_cast<T*>(ResolveOffset(block, offset)); }
    const T* Get(const void* block) const { return static_cast<const T*>(ResolveOffset(block, offset)); }
};
static_assert(sizeof(ZKLightPointer<int>) == 4, "a pointer slot keeps the file's 32 bits");

}  // namespace ZKSL
