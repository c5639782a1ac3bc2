/*
 * Keeps a folder path behind a mutex and judges on demand whether it can be used. The path is
 * copied in and out under the lock, so one thread may set it while another reads it.
 */
#include "ApplicationLibrary/SaveLoad2/Source/SLStorage.h"

#include "ApplicationLibrary/SaveLoad2/Source/SLAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/FileHandle.h"

namespace SaveLoad2 {

SLStorage* SLStorage::Create() {
    ZKKR::ZKAllocator* heap = GetAllocator();
    SLStorage* storage = new (heap) SLStorage();
    // The caller receives this first reference and must give it back with Unref.
    if (storage != nullptr) storage->AddRef();
    return storage;
}

void SLStorage::DeleteSelf() {
    ZKKR::ZKAllocator* heap = ZKKR::GetAllocatorOf(this);
    this->~SLStorage();
    ZKKR::HeapDelete(this, heap);
}

SLStorage::SLStorage() : m_folder(GetAllocator()) {}

SLStorage::~SLStorage() {}

zk_int32 SLStorage::GetState() const {
    // The check works on a copy, so the mutex is not held during file access. An empty folder with
    // marker 0 gives 3.
    const ZKTX::ZKWString folder = GetFolder();
    if (!folder.empty()) {
        FileHandle handle(folder.c_str(), GetAllocator());
        if (handle.IsDirectory()) return kStorageReady;
    }
    return m_marker != 0 ? kStorageInvalid : kStorageMissing;
}

void SLStorage::SetFolder(const ZKTX::ZKWString& folder) {
    ZKKR::ScopedLock lock(m_mutex);
    m_folder.assign(folder.data(), folder.size());
}

ZKTX::ZKWString SLStorage::GetFolder() const {
    ZKKR::ScopedLock lock(m_mutex);
    ZKTX::ZKWString copy(GetAllocator());
    copy.assign(m_folder.data(), m_folder.size());
    return copy;
}

zk_int32 GetStorageState(const SLStorage* storage) {
    return storage != nullptr ? storage->GetState() : kStorageMissing;
}

}  // namespace SaveLoad2
