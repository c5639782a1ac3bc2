#include "Framework/Source/Resource/RegulationResourceObject.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/RegulationBinderHooks.h"

RegulationResourceObject::RegulationResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* allocator)
    : FileResourceObject(path, nullptr, allocator), m_image(allocator), m_binder(nullptr) {}

RegulationResourceObject::~RegulationResourceObject() { Drop(); }

void RegulationResourceObject::Drop() {
    if (m_binder != nullptr) {
        if (RegulationBinderHooks::GetRegulationBinder() == m_binder) RegulationBinderHooks::SetRegulationBinder(nullptr);
        ZKKR::DeleteObject(m_binder, GetFileDataAllocator());
        m_binder = nullptr;
    }
    m_image.Free();
}

bool RegulationResourceObject::OnFileRead(void* data, zk_uint32 size) {
    Drop();
    if (data == nullptr || GetFileDataAllocator() == nullptr || !m_image.CopyFrom(data, size)) return false;
    m_binder = new (GetFileDataAllocator()) BinderMemoryReader(GetFileDataAllocator());
    if (m_binder == nullptr || !m_binder->Open(m_image.GetData(), static_cast<zk_uint32>(m_image.GetSize()))) {
        Drop();
        return false;
    }
    RegulationBinderHooks::SetRegulationBinder(m_binder);
    return true;
}

zk_uint32 RegulationResourceObject::GetMainMemorySize() const { return static_cast<zk_uint32>(m_image.GetSize()); }

void RegulationResourceObject::DoUnload() {
    Drop();
    ReleaseReadOperation();
}
