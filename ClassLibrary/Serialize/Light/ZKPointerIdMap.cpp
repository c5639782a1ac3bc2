#include "ClassLibrary/Serialize/Light/ZKPointerIdMap.h"

namespace ZKSL {

bool ZKPointerIdMap::Register(const void* pointer) {
    if (pointer == nullptr) return true;
    if (m_ids.contains(pointer)) return false;
    const zk_uint32 id = static_cast<zk_uint32>(m_ids.size()) + 1;
    m_ids.insert(pointer, id);
    return true;
}

zk_uint32 ZKPointerIdMap::GetId(const void* pointer) { return m_ids[pointer]; }

}  // namespace ZKSL
