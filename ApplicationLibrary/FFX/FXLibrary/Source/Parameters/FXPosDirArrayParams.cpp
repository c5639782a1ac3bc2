/*
 * Gives the stored placement array its storage and its copies. Allocate replaces the elements and
 * remembers the heap they came from, Clear hands them back to that heap, and Instantiate and
 * CopyTo both go through Allocate before they fill the new array.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXPosDirArrayParams.h"

#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXArrayStorage.h"

namespace FFX {

bool FXPosDirArrayParamReal::Allocate(zk_int32 count, ZKKR::ZKAllocator* heap) {
    Clear();
    bool obtained = false;
    auto* elements = static_cast<PosQuat*>(FXArrayStorage::Obtain(heap, count, sizeof(PosQuat), true, &obtained));
    // The count follows the outcome, so a failed request leaves an empty array instead of the old
    // count that Clear keeps.
    m_count = obtained ? count : 0;
    if (!obtained) return false;
    m_heap = FXArrayStorage::HeapFor(heap);
    m_elements = elements;
    for (zk_int32 i = 0; i < count; ++i) new (&elements[i]) PosQuat(InitialElement());
    return true;
}

bool FXPosDirArrayParamReal::Clear() {
    if (m_elements != nullptr)
        for (zk_int32 i = 0; i < m_count; ++i) m_elements[i].~PosQuat();
    FXArrayStorage::Release(m_heap, m_elements, true);
    m_elements = nullptr;
    m_heap = nullptr;
    return true;
}

FXParam* FXPosDirArrayParamReal::Instantiate(const FXEffectInstance* context, ZKKR::ZKAllocator* heap,
                                             zk_uint8) const {
    auto* made = new FXPosDirArrayParamReal();
    if (made == nullptr) return nullptr;
    const zk_int32 count = GetCount(context);
    if (!made->Allocate(count, heap)) {
        delete made;
        return nullptr;
    }
    for (zk_int32 i = count - 1; i >= 0; --i) {
        PosQuat value;
        made->SetAt(context, i, GetAt(&value, context, i));
    }
    return made;
}

bool FXPosDirArrayParamReal::CopyTo(FXParam* destination, ZKKR::ZKAllocator* heap) const {
    auto* to = CastParam<FXPosDirArrayParamReal>(destination);
    // Copying onto itself is refused before Allocate runs, because Allocate would first destroy
    // the elements about to be read.
    if (to == nullptr || to == this || !to->Allocate(m_count, heap)) return false;
    if (m_elements != nullptr)
        for (zk_int32 i = 0; i < m_count; ++i) to->m_elements[i] = m_elements[i];
    return true;
}

}  // namespace FFX
