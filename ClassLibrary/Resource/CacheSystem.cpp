#include "ClassLibrary/Resource/CacheSystem.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace ZKRSD {

bool CacheSystem::OpenCacheFile(ZKKR::ZKAllocator* allocator) {
    m_allocator = allocator;
    return true;
}

ZKIO::ZKFileOperator* CacheSystem::CreateFileOperator(const ZKTX::ZKWString&, const zk_wchar*, FileHandle*,
                                                      ZKKR::ZKAllocator*) {
    return nullptr;
}

zk_int32 CacheSystem::Read(void*, zk_uint32, void*, zk_uint32) { return 1; }

void CacheSystem::Release() {
    if (m_references.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    ZKKR::DeleteObject(this, ZKKR::GetAllocatorOf(this));
}

}  // namespace ZKRSD
