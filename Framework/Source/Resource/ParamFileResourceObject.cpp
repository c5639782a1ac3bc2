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
    RegulationBinderHooks::RegulationEntry entry(GetFileDataAllocator());
    const RegulationBinderHooks::RegulationEntryState state = RegulationBinderHooks::LookUp(GetPath(), entry);
    // Only the binder's own bytes outlive the look-up: a file read or an inflated copy is copied.
    SetCopy(state != RegulationBinderHooks::kRegulationEntryStored);
    if (state == RegulationBinderHooks::kRegulationEntryAbsent) {
        FileResourceObject::DoLoad();
        return;
    }
    OnReadComplete(const_cast<void*>(entry.data), entry.size, nullptr);
}
