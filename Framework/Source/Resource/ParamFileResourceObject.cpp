#include "Framework/Source/Resource/ParamFileResourceObject.h"

#include "Framework/Source/Resource/ParamTable.h"
#include "Framework/Source/Resource/RegulationBinderHooks.h"

ParamFileResourceObject::ParamFileResourceObject(const zk_wchar* path, const zk_wchar* name,
                                                 ZKKR::ZKAllocator* allocator)
    : FileResourceObject(path, name, allocator), m_block(allocator), m_copy(true) {}

ParamFileResourceObject::~ParamFileResourceObject() { m_block.Free(); }

bool ParamFileResourceObject::OnFileRead(void* data, zk_uint32 size) {
    m_block.Free();
    // Game code searches tables without checking them, so a table that the search could leave is
    // never kept.
    if (data == nullptr || !ParamTable::CheckImage(data, size)) return false;
    if (!m_copy) {
        m_block.Set(data, size, false);
        return true;
    }
    return m_block.CopyFrom(data, size);
}

zk_uint32 ParamFileResourceObject::GetMainMemorySize() const { return static_cast<zk_uint32>(m_block.GetSize()); }

void ParamFileResourceObject::DoUnload() {
    m_block.Free();
    ReleaseReadOperation();
}

void ParamFileResourceObject_ForRegulation::DoLoad() {
    // Only the binder's own bytes outlive the look-up: a file read or an inflated copy is copied.
    SetCopy(true);
    auto complete = [this](void* data, zk_uint32 size, bool stored) {
        SetCopy(!stored);
        OnReadComplete(data, size, nullptr);
    };
    if (!RegulationBinderHooks::LoadEntry(GetPath(), GetFileDataAllocator(), complete))
        FileResourceObject::DoLoad();
}
