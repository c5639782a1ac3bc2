/*
 * Finds the archive device behind a path and builds the companion object for reading that entry.
 * OpenObject answers null when no encrypted archive serves the path or the archive has no such
 * entry; what it returns goes back through CloseObject with the same allocator.
 */
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightUtility.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightObject.h"
#include "ClassLibrary/IO/ZKFileDevice.h"
#include "ClassLibrary/IO/ZKFileSystem.h"

namespace ZKEBL {

ZKIO::ZKEncryptedBinderLightObjectInterface* ZKEncryptedBinderLightUtility::OpenObject(const zk_wchar* path,
                                                                                       ZKKR::ZKAllocator* allocator) {
    if (path == nullptr) return nullptr;
    ZKKR::ZKAllocator* system = GetSystemHeapAllocator();
    const ZKTX::ZKWString written(std::char_traits<zk_wchar>::length(path), path, ZKTX::CS_UTF16, system);
    ZKTX::ZKWString resolved(written);
    ZKIO::ResolvePathAlias(resolved, false);
    // Remembers which spelling found the device, because the entry must be looked up under that
    // same one. The path as written is tried only when the resolved path finds no device, not when
    // its archive lacks the entry.
    const ZKTX::ZKWString* lookup = &resolved;
    ZKIO::ZKFileDevice* device = ZKIO::FindFileDevice(resolved);
    if (device == nullptr) {
        lookup = &written;
        device = ZKIO::FindFileDevice(written);
    }
    if (device == nullptr || !device->IsEncryptedArchive()) return nullptr;
    if (allocator == nullptr) allocator = system;
    void* block = ZKKR::HeapNew(sizeof(ZKEncryptedBinderLightObject), alignof(ZKEncryptedBinderLightObject), allocator);
    if (block == nullptr) return nullptr;
    auto* object = ::new (block) ZKEncryptedBinderLightObject();
    if (!object->Open(lookup->c_str(), device)) {
        // Placement new needs the destructor and the free done by hand, on the allocator that gave
        // the block.
        object->~ZKEncryptedBinderLightObject();
        allocator->Free(block);
        return nullptr;
    }
    return object;
}

void ZKEncryptedBinderLightUtility::CloseObject(ZKIO::ZKEncryptedBinderLightObjectInterface* object,
                                                ZKKR::ZKAllocator* allocator) {
    if (object == nullptr) return;
    // Null stands for the system heap here as in OpenObject, so the two calls match.
    ZKKR::DeleteObject(object, allocator != nullptr ? allocator : GetSystemHeapAllocator());
}

}  // namespace ZKEBL
