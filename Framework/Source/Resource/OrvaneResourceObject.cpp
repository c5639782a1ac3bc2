/*
 * Turns a file's bytes into one counted OrvaneData and drops it on unload or destruction, with
 * Hold managing the reference.
 */
#include "Framework/Source/Resource/OrvaneResourceObject.h"

#include "Framework/Source/Resource/OrvaneData.h"

OrvaneResourceObject::OrvaneResourceObject(const zk_wchar* path, const zk_wchar* name, ZKKR::ZKAllocator* allocator)
    : FileResourceObject(path, name, allocator), m_scriptData(nullptr) {}

OrvaneResourceObject::~OrvaneResourceObject() { Hold(nullptr); }

void OrvaneResourceObject::Hold(OrvaneData* data) {
    // Referencing the new data before dropping the old keeps an object alive when it replaces
    // itself.
    if (data != nullptr) data->AddRef();
    OrvaneData* old = m_scriptData;
    m_scriptData = data;
    if (old != nullptr) old->Unref();
}

bool OrvaneResourceObject::OnFileRead(void* data, zk_uint32 size) {
    if (data == nullptr) return false;
    Hold(OrvaneData::Create(GetFileDataAllocator()));
    if (m_scriptData == nullptr) return false;
    // A refused script leaves the data object held, but without a handle.
    return m_scriptData->Load(data, size);
}

void OrvaneResourceObject::DoUnload() {
    Hold(nullptr);
    ReleaseReadOperation();
}
