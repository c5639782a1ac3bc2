#include "ClassLibrary/Logging/ZKAppender.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Logging/ZKCategoryRepository.h"
#include "ClassLibrary/Logging/ZKLogManager.h"

namespace ZKLG {

namespace ZKAppenderDetail {

// The layout of that name in the log manager's repository (the default layout for null or an
// unknown name); null only while the manager has no repository.
ZKLayout* RepositoryLayout(const zk_wchar* name) {
    ZKCategoryRepository* repository = GetLogManager()->GetRepository();
    return repository != nullptr ? repository->GetLayout(name) : nullptr;
}

}  // namespace ZKAppenderDetail

ZKAppender::ZKAppender(const zk_wchar* name, const zk_wchar* layoutName, ZKKR::ZKAllocator* allocator)
    : m_layout(nullptr), m_name(allocator != nullptr ? allocator : GetLogAllocatorOrSystemHeap()) {
    if (name != nullptr) m_name.assign(name);
    m_layout = ZKAppenderDetail::RepositoryLayout(layoutName);
}

ZKAppender::~ZKAppender() {}

ZKRF::ZKRuntimeClass* ZKAppender::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<ZKAppender>(); }

bool ZKAppender::Activate(ZKKR::ZKAllocator*) { return true; }

bool ZKAppender::Close() { return true; }

ZKLayout* ZKAppender::GetLayout() { return m_layout; }

const ZKTX::ZKWString& ZKAppender::GetName() { return m_name; }

void ZKAppender::SetLayout(const zk_wchar* layoutName) { m_layout = ZKAppenderDetail::RepositoryLayout(layoutName); }

void ZKAppender::SetLayout(ZKLayout* layout) { m_layout = layout; }

void ZKAppender::SetName(const zk_wchar* name) {
    if (name == nullptr)
        m_name.clear();
    else
        m_name.assign(name);
}

}  // namespace ZKLG
