/*
 * Counts the owners of one reflectively built object in a block that their pointers share. Reset
 * makes the first owner, copying adds one under the block's mutex, and Release drops one and tears
 * everything down when the count reaches 0. Each pointer carries its own copy of the class and
 * object addresses.
 */
#include "ClassLibrary/Core/Reflection/ZKSharedInstancePtr.h"

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Reflection/ZKMethodInvokeContext.h"

namespace ZKRF {

struct ZKSharedInstancePtr::SharingInfo {
    ZKKR::ZKPlainLightMutex mutex;
    zk_int32 strongCount;
    zk_int32 weakCount;
};

// m_heap keeps a null, which DestroyInstance later receives, while m_allocator falls back to the
// system heap for the sharing block.
ZKSharedInstancePtr::ZKSharedInstancePtr(ZKKR::ZKAllocator* heap)
    : m_heap(heap),
      m_allocator(heap != nullptr ? heap : GetSystemHeapAllocator()),
      m_sharing(nullptr),
      m_runtimeClass(nullptr),
      m_object(nullptr) {}

ZKSharedInstancePtr::ZKSharedInstancePtr(const ZKSharedInstancePtr& other)
    : m_heap(other.m_heap),
      m_allocator(other.m_allocator),
      m_sharing(other.m_sharing),
      m_runtimeClass(other.m_runtimeClass),
      m_object(other.m_object) {
    if (m_sharing != nullptr) {
        ZKKR::ScopedLock lock(m_sharing->mutex);
        ++m_sharing->strongCount;
    }
}

ZKSharedInstancePtr& ZKSharedInstancePtr::operator=(const ZKSharedInstancePtr& other) {
    if (this == &other || m_sharing == other.m_sharing) return *this;
    // The new owner is counted before the old object goes, so other may even live inside the
    // object that Release destroys.
    ZKSharedInstancePtr copy(other);
    Release();
    m_heap = copy.m_heap;
    m_allocator = copy.m_allocator;
    m_sharing = copy.m_sharing;
    m_runtimeClass = copy.m_runtimeClass;
    m_object = copy.m_object;
    copy.m_sharing = nullptr;  // the copy's ownership moves here
    return *this;
}

ZKSharedInstancePtr::~ZKSharedInstancePtr() { Release(); }

zk_int32 ZKSharedInstancePtr::GetUseCount() const {
    if (m_sharing == nullptr) return 0;
    ZKKR::ScopedLock lock(m_sharing->mutex);
    return m_sharing->strongCount;
}

void ZKSharedInstancePtr::Reset(ZKInstancePair instance) {
    if (m_sharing != nullptr) ZK_PANIC("logical error. sharing information not null.");
    m_runtimeClass = instance.runtimeClass;
    m_object = instance.object;
    // A null object gets no sharing block, so the use count stays 0 and a later Reset is still
    // accepted.
    if (m_object == nullptr) return;
    void* block = ZKKR::HeapNew(sizeof(SharingInfo), alignof(SharingInfo), m_allocator);
    if (block == nullptr) ZK_PANIC("Out of Memory");
    m_sharing = ::new (block) SharingInfo();
    m_sharing->mutex.Create();
    m_sharing->strongCount = 1;
    m_sharing->weakCount = 0;
}

void ZKSharedInstancePtr::Release() {
    if (m_sharing == nullptr) return;
    bool last;
    {
        // The scope ends before the teardown because the mutex lives in the block about to be
        // freed. With two owners, the first release takes the count from 2 to 1 and the second
        // reaches 0 and destroys.
        ZKKR::ScopedLock lock(m_sharing->mutex);
        last = --m_sharing->strongCount == 0;
    }
    if (last) {
        ZKInstancePair pair = {m_runtimeClass, m_object};
        if (m_runtimeClass != nullptr) m_runtimeClass->DestroyInstance(pair, m_heap);
        m_sharing->~SharingInfo();
        ZKKR::HeapDelete(m_sharing, m_allocator);
    }
    m_sharing = nullptr;
    m_runtimeClass = nullptr;
    m_object = nullptr;
}

ZKSharedInstancePtr ZKRuntimeClass::CreateShared(ZKRuntimeConstructionContext* context) {
    ZKSharedInstancePtr shared(context != nullptr ? context->GetHeap() : nullptr);
    shared.Reset(CreateInstance(context));
    return shared;
}

}  // namespace ZKRF
