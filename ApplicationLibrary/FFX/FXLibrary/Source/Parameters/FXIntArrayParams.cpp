/*
 * Gives the stored integer array its life cycle. Instantiate and CopyTo both size their target
 * with Allocate, which clears the old elements first, and then fill it. The heap of the elements
 * is kept beside them because Clear has to release them there.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXIntArrayParams.h"

#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXArrayStorage.h"

namespace FFX {

bool FXIntArrayParamReal::Allocate(zk_int32 count, ZKKR::ZKAllocator* heap) {
    Clear();
    bool obtained = false;
    auto* elements = static_cast<zk_int32*>(FXArrayStorage::Obtain(heap, count, sizeof(zk_int32), false, &obtained));
    m_count = obtained || count == 0 ? count : 0;
    // A request for 0 elements succeeds even without a block; a refused request for 5 leaves count
    // 0 and answers false.
    if (!obtained) return count == 0;
    m_heap = FXArrayStorage::HeapFor(heap);
    m_elements = elements;
    if (count > 0) std::memset(elements, 0, static_cast<zk_size_t>(count) * sizeof(zk_int32));
    return true;
}

bool FXIntArrayParamReal::Clear() {
    FXArrayStorage::Release(m_heap, m_elements, false);
    m_elements = nullptr;
    m_heap = nullptr;
    return true;
}

FXParam* FXIntArrayParamReal::Instantiate(const FXEffectInstance* context, ZKKR::ZKAllocator* heap, zk_uint8) const {
    auto* made = new FXIntArrayParamReal();
    if (made == nullptr) return nullptr;
    const zk_int32 count = GetCount(context);
    if (!made->Allocate(count, heap)) {
        delete made;
        return nullptr;
    }
    for (zk_int32 i = count - 1; i >= 0; --i) {
        const zk_int32 v = GetAt(context, i);
        made->SetAt(context, i, &v);
    }
    return made;
}

bool FXIntArrayParamReal::CopyTo(FXParam* destination, ZKKR::ZKAllocator* heap) const {
    auto* to = CastParam<FXIntArrayParamReal>(destination);
    // Copying onto itself is refused because Allocate would release the very elements to be
    // copied.
    if (to == nullptr || to == this || !to->Allocate(m_count, heap)) return false;
    // A cleared source keeps its count, so a count of 3 without elements gives the copy three
    // zeros.
    if (m_elements != nullptr && m_count > 0)
        std::memcpy(to->m_elements, m_elements, static_cast<zk_size_t>(m_count) * sizeof(zk_int32));
    return true;
}

}  // namespace FFX
