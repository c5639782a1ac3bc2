// Numbering of the pointers a saver meets, so each object is written once and referred to by id.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKMap.h"

namespace ZKSL {

// Ids count from 1 in registration order. O(log n) per operation; nodes on the given heap (one that
// may back containers). One thread.
class ZKPointerIdMap {
public:
    explicit ZKPointerIdMap(ZKKR::ZKAllocator* heap) : m_ids(heap) {}

    // True for null (nothing entered) and for a new pointer, which gets the id equal to the number
    // of entered pointers after it; false for a pointer already entered.
    bool Register(const void* pointer);
    // The pointer's id. A pointer not yet entered is entered with id 0 (and counts from then on).
    zk_uint32 GetId(const void* pointer);
    void Clear() { m_ids.clear(); }
    zk_uint32 GetCount() const { return static_cast<zk_uint32>(m_ids.size()); }

private:
    ZKMap<const void*, zk_uint32> m_ids;
};

}  // namespace ZKSL
