#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXPosDirArrayParams.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"

namespace FFX {

bool FXPosDirArrayParamReal::SetCount(zk_int32 count) {
    Clear();
    if (count < 0 || count > kMaxCount) return false;
    if (count == 0) return true;
    const zk_size_t bytes = static_cast<zk_size_t>(count) * sizeof(PosQuat);
    auto* elements = static_cast<PosQuat*>(GetParameterAllocator()->Allocate(bytes, alignof(PosQuat)));
    if (elements == nullptr) return false;
    for (zk_int32 i = 0; i < count; ++i) elements[i] = Identity();
    m_elements = elements;
    m_count = count;
    return true;
}

bool FXPosDirArrayParamReal::Clear() {
    if (m_elements != nullptr)
        GetParameterAllocator()->Free(m_elements, static_cast<zk_size_t>(m_count) * sizeof(PosQuat), alignof(PosQuat));
    m_elements = nullptr;
    m_count = 0;
    return true;
}

FXParam* FXPosDirArrayParamReal::Instantiate(const FXEffectInstance* context, ZKKR::ZKAllocator*, zk_uint8) const {
    auto* made = new FXPosDirArrayParamReal();
    if (made == nullptr) return nullptr;
    const zk_int32 count = GetCount(context);
    if (!made->SetCount(count)) {
        delete made;
        return nullptr;
    }
    for (zk_int32 i = count - 1; i >= 0; --i) {
        PosQuat value;
        made->SetAt(context, i, GetAt(&value, context, i));
    }
    return made;
}

bool FXPosDirArrayParamReal::CopyTo(FXParam* destination, ZKKR::ZKAllocator*) const {
    auto* to = CastParam<FXPosDirArrayParamReal>(destination);
    if (to == nullptr || to == this || !to->SetCount(m_count)) return false;
    for (zk_int32 i = 0; i < m_count; ++i) to->m_elements[i] = m_elements[i];
    return true;
}

}  // namespace FFX
