// Pair table A: a table of character pairs that the character manager owns for the frame's
// character-to-character work. It lives from the manager's Initialize to its ClearAll, on the
// manager's heap. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"

namespace ZKKR {
class ZKAllocator;
}

class CharacterPairTable {
public:
    struct Pair {
        ChrHandle first;
        ChrHandle second;
    };

    explicit CharacterPairTable(ZKKR::ZKAllocator* allocator) : m_pairs(allocator) {}
    CharacterPairTable(const CharacterPairTable&) = delete;
    CharacterPairTable& operator=(const CharacterPairTable&) = delete;

    // Room for count pairs without growing (the heap permitting).
    void Reserve(zk_uint32 count) { m_pairs.reserve(count); }
    // Forgets every pair; the room stays.
    void Clear() { m_pairs.clear(); }
    zk_uint32 GetCount() const { return static_cast<zk_uint32>(m_pairs.size()); }
    zk_uint32 GetCapacity() const { return static_cast<zk_uint32>(m_pairs.capacity()); }

private:
    ZKUT::PODVector<Pair> m_pairs;
};
