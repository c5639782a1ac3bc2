#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXIntArrayParams.h"

#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"

namespace FFX {

bool FXIntArrayParamReal::SetCount(zk_int32 count) {
    Clear();
    if (count < 0 || count > kMaxCount) return false;
    if (count == 0) return true;
    const zk_size_t bytes = static_cast<zk_size_t>(count) * sizeof(zk_int32);
    auto* elements = static_cast<zk_int32*>(GetParameterAllocator()->Allocate(bytes, alignof(zk_int32)));
    if (elements == nullptr) return false;
    std::memset(elements, 0, bytes);
    m_elements = elements;
    m_count = count;
    return true;
}

bool FXIntArrayParamReal::Clear() {
    if (m_elements != nullptr)
        GetParameterAllocator()->Free(m_elements, static_cast<zk_size_t>(m_count) * sizeof(zk_int32),
                                      alignof(zk_int32));
    m_elements = nullptr;
    m_count = 0;
    return true;
}

FXParam* FXIntArrayParamReal::Instantiate(const FXEffectInstance* context, ZKKR::ZKAllocator*, zk_uint8) const {
    auto* made = new FXIntArrayParamReal();
    if (made == nullptr) return nullptr;
    const zk_int32 count = GetCount(context);
    if (!made->SetCount(count)) {
        delete made;
        return nullptr;
    }
    for (zk_int32 i = count - 1; i >= 0; --i) {
        const zk_int32 v = GetAt(context, i);
        made->SetAt(context, i, &v);
    }
    return made;
}

bool FXIntArrayParamReal::CopyTo(FXParam* destination, ZKKR::ZKAllocator*) const {
    auto* to = CastParam<FXIntArrayParamReal>(destination);
    if (to == nullptr || to == this || !to->SetCount(m_count)) return false;
    if (m_count > 0) std::memcpy(to->m_elements, m_elements, static_cast<zk_size_t>(m_count) * sizeof(zk_int32));
    return true;
}

}  // namespace FFX
