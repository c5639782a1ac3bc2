#include "ClassLibrary/Core/Kernel/ZKTLS.h"

#include <pthread.h>

#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"

namespace ZKKR {

namespace {

struct TLSObjectHeader {
    TLSObjectHeader* next;  // the thread's chain
    zk_uint32 index;
};
static_assert(sizeof(TLSObjectHeader) <= TLS::kObjectHeaderSize, "header fits");

// The chain head of each thread lives under this index. Its destructor runs when a thread that
// still has objects ends (threads of the class library release theirs before, leaving nothing).
volatile zk_uint32 g_masterIndex = 0;

void ReleaseAtThreadExit(void* head) {
    // The platform cleared the value before calling: put the chain back so the releases find it.
    // It also clears the values of keys made before this one before it gets here, so every
    // object of the chain goes back under its own index too; otherwise a thread whose temporary
    // heap slot was the process's first would lose its heap here.
    pthread_setspecific(static_cast<pthread_key_t>(g_masterIndex), head);
    for (TLSObjectHeader* object = static_cast<TLSObjectHeader*>(head); object != nullptr; object = object->next)
        pthread_setspecific(static_cast<pthread_key_t>(object->index), object);
    ReleaseTemporaryHeap();
    TLS::ReleaseThreadObjects();
}

// A platform index that is never 0.
zk_uint32 NewPlatformIndex(void (*destructor)(void*)) {
    for (;;) {
        pthread_key_t key;
        if (pthread_key_create(&key, destructor) != 0) ZK_PANIC("Invalid TLS status.");
        if (key != 0) return static_cast<zk_uint32>(key);
    }
}

zk_uint32 LoadIndex(const volatile zk_uint32& slot) { return __atomic_load_n(&slot, __ATOMIC_ACQUIRE); }

}  // namespace

ZKPlainLightMutex* TLS::GetMutex() {
    typedef ZKUT::ZKLifecycleAdapter<ZKPlainLightMutex> Mutex;
    // Never destroyed: threads may end during static destruction.
    alignas(Mutex) static unsigned char storage[sizeof(Mutex)];
    static Mutex* const mutex = ::new (static_cast<void*>(storage)) Mutex();
    return mutex;
}

void TLS::AllocateIndex(volatile zk_uint32& slot) {
    ScopedLock lock(GetMutex());
    if (LoadIndex(slot) == 0) __atomic_store_n(&slot, NewPlatformIndex(nullptr), __ATOMIC_RELEASE);
}

void* TLS::GetValue(zk_uint32 index) {
    if (index == 0) ZK_PANIC("Invalid TLS status.");
    return pthread_getspecific(static_cast<pthread_key_t>(index));
}

void* TLS::CreateObject(zk_uint32 index, zk_size_t objectSize) {
    if (index == 0) ZK_PANIC("Invalid TLS status.");
    void* object = GetDefaultHeap()->Allocate(objectSize);
    if (object == nullptr) ZK_PANIC("Failed to allocate TLS Object.");
    std::memset(object, 0, objectSize);
    static_cast<TLSObjectHeader*>(object)->index = index;
    pthread_setspecific(static_cast<pthread_key_t>(index), object);
    LinkObject(object);
    return object;
}

void TLS::LinkObject(void* object) {
    if (LoadIndex(g_masterIndex) == 0) {
        ScopedLock lock(GetMutex());
        if (LoadIndex(g_masterIndex) == 0)
            __atomic_store_n(&g_masterIndex, NewPlatformIndex(&ReleaseAtThreadExit), __ATOMIC_RELEASE);
    }
    const pthread_key_t master = static_cast<pthread_key_t>(LoadIndex(g_masterIndex));
    TLSObjectHeader* header = static_cast<TLSObjectHeader*>(object);
    header->next = static_cast<TLSObjectHeader*>(pthread_getspecific(master));
    pthread_setspecific(master, header);
}

void* TLS::Get(volatile zk_uint32& slot, zk_size_t payloadSize) {
    zk_uint32 index = LoadIndex(slot);
    if (index == 0) {
        AllocateIndex(slot);
        index = LoadIndex(slot);
    }
    void* object = GetValue(index);
    if (object == nullptr) {
        CreateObject(index, kObjectHeaderSize + payloadSize);
        object = GetValue(index);
        if (object == nullptr) ZK_PANIC("Failed to allocate TLS Object.");
    }
    return static_cast<unsigned char*>(object) + kObjectHeaderSize;
}

void* TLS::Find(volatile zk_uint32& slot) {
    const zk_uint32 index = LoadIndex(slot);
    if (index == 0) return nullptr;
    void* object = pthread_getspecific(static_cast<pthread_key_t>(index));
    return object != nullptr ? static_cast<unsigned char*>(object) + kObjectHeaderSize : nullptr;
}

void TLS::ReleaseThreadObjects() {
    const zk_uint32 masterIndex = LoadIndex(g_masterIndex);
    if (masterIndex == 0) return;
    const pthread_key_t master = static_cast<pthread_key_t>(masterIndex);
    TLSObjectHeader* object = static_cast<TLSObjectHeader*>(pthread_getspecific(master));
    ZKAllocator* heap = object != nullptr ? GetDefaultHeap() : nullptr;
    while (object != nullptr) {
        TLSObjectHeader* next = object->next;
        pthread_setspecific(static_cast<pthread_key_t>(object->index), nullptr);
        heap->Free(object);
        object = next;
    }
    pthread_setspecific(master, nullptr);
    // The temporary heap's slot went with the rest: its mirror follows (a heap not released
    // before stays behind, as it always has).
    ZKTemporaryHeapDetail::t_threadBlock = nullptr;
}

}  // namespace ZKKR
