/*
 * Keeps the owner counts behind ZKSharedPtr, reading and changing them under the record's own
 * mutex. DropOwner only reports what has to go; the caller destroys the object and then calls
 * DestroySharing. That must happen after DropOwner has returned, because its lock uses the mutex
 * that DestroySharing destroys.
 */
#include "ClassLibrary/IO/Binder/ZKSharedPtr.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKKR {
namespace ZKSharedPtrDetail {

ZKSharingInfo* CreateSharing(ZKSharingInfo* current, ZKAllocator* allocator) {
    if (current != nullptr) ZK_PANIC("logical error. sharing information not null.");
    if (allocator == nullptr) allocator = GetSystemHeapAllocator();
    void* block = HeapNew(sizeof(ZKSharingInfo), alignof(ZKSharingInfo), allocator);
    if (block == nullptr) ZK_PANIC("Out of Memory");
    ZKSharingInfo* sharing = ::new (block) ZKSharingInfo();
    sharing->mutex.Create();
    sharing->strongCount = 1;
    sharing->weakCount = 0;
    return sharing;
}

void AddOwner(ZKSharingInfo* sharing) {
    ScopedLock lock(sharing->mutex);
    ++sharing->strongCount;
}

bool DropOwner(ZKSharingInfo* sharing, bool& freeSharing) {
    ScopedLock lock(sharing->mutex);
    // Compares the count before the decrement: 2 leaves one owner and gives false, 1 gives true,
    // so just one of several racing owners sees true.
    const bool last = sharing->strongCount-- == 1;
    freeSharing = last && sharing->weakCount == 0;
    return last;
}

void DestroySharing(ZKSharingInfo* sharing, ZKAllocator* allocator) {
    if (allocator == nullptr) allocator = GetSystemHeapAllocator();
    sharing->mutex.Destroy();
    sharing->~ZKSharingInfo();
    HeapDelete(sharing, allocator);
}

zk_int32 GetOwnerCount(ZKSharingInfo* sharing) {
    ScopedLock lock(sharing->mutex);
    return sharing->strongCount;
}

}  // namespace ZKSharedPtrDetail
}  // namespace ZKKR
