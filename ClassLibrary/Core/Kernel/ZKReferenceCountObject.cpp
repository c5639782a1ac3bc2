/*
 * Moves a shared object's count atomically and destroys the object on the last release.
 */
#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"

#include "ClassLibrary/Core/Kernel/ZKAtomic.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKUT {

void ZKReferenceCountObject::AddRef() { ZKKR::AtomicIncrement(&m_nRefCount); }

zk_int32 ZKReferenceCountObject::Unref() {
    // Only this local is used below: another thread may destroy the object after the decrement.
    const zk_int32 count = ZKKR::AtomicDecrement(&m_nRefCount) - 1;
    if (count > 0) return count;
    if (count == 0) {
        DeleteSelf();
        return 0;
    }
    ZK_PANIC("ZKReferenceCountObject: Invalid Unref() call. m_nRefCount is 0 or less");
}

}  // namespace ZKUT
