/*
 * Supplies the base behaviour of devices and image providers, above all the optional reference
 * count by which a device destroys and frees itself.
 */
#include "ClassLibrary/IO/ZKFileDevice.h"

#include "ClassLibrary/Core/Kernel/ZKAtomic.h"
#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"

namespace ZKIO {

ZKFileDevice::ZKFileDevice() : m_referenceCounted(0), m_referenceCount(0) {}

ZKFileDevice::~ZKFileDevice() {}

bool ZKFileDevice::IsEncryptedArchive() { return false; }

bool ZKFileDevice::GetNativeLocation(const ZKTX::ZKWString&, ZKTX::ZKWString&, zk_uint64&) { return false; }

void ZKFileDevice::AddRef() {
    if (m_referenceCounted) ZKKR::AtomicIncrement(&m_referenceCount);
}

void ZKFileDevice::Release() {
    if (!m_referenceCounted) return;
    // The decrement answers the count before it, hence the - 1: a count of 1 becomes 0 and the
    // device goes.
    if (ZKKR::AtomicDecrement(&m_referenceCount) - 1 > 0) return;
    // The block begins at the most-derived object; its heap is whichever owns that address.
    void* block = dynamic_cast<void*>(this);
    // The block and its heap are found first, because dynamic_cast needs a live object.
    ZKKR::ZKAllocator* heap = ZKKR::GetAllocatorOf(block);
    this->~ZKFileDevice();
    heap->Free(block);
}

zk_int32 ZKFileDevice::GetReferenceCount() const { return ZKKR::AtomicLoad(&m_referenceCount); }

ZKFileDeviceImageSPI::ZKFileDeviceImageSPI() : m_imagePath(ZKTX::GetStringSystemAllocator()), m_heap(nullptr) {}

ZKFileDeviceImageSPI::~ZKFileDeviceImageSPI() {}

}  // namespace ZKIO
