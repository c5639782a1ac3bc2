/*
 * Supplies the runtime's allocator and locks and keeps the list of functions to run at shutdown.
 * Mutex objects and the shutdown list draw memory from whichever allocator the holder gives at
 * that moment, so each frees through the allocator its block came from, not through the current
 * one. The fatal-check mutex uses no heap at all. Shutdown takes functions off the list one by
 * one, holding the lock only while it takes them.
 */
#include "Belko/common/src/Protobuf/ProtobufGlue.h"

#include <cstdlib>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"

namespace google_custom_ns {
namespace protobuf {
namespace internal {

// Builds the holder for the singleton shape (its constructor is private).
struct AllocatorHolderAccess {
    AllocatorHolder holder;
};

}  // namespace internal

namespace ProtobufGlueDetail {

typedef ZKUT::ZKSingleton<internal::AllocatorHolderAccess, ZKUT::ZKDeadReferenceLifetime> HolderSingleton;

typedef ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> LightMutex;

// The shutdown list: an array of function pointers on the holder's allocator, guarded by a
// mutex that lives as long as the process.
struct ShutdownList {
    void (**functions)() = nullptr;
    zk_uint32 count = 0;
    zk_uint32 capacity = 0;
    // Remembered because the holder's allocator may be changed while the array is in use.
    ZKKR::ZKAllocator* heap = nullptr;
};

ShutdownList g_shutdown;

LightMutex& ShutdownMutex() {
    static LightMutex mutex;
    return mutex;
}

// Raw storage, so the constructor and destructor are called by hand and nothing is freed.
alignas(LightMutex) unsigned char g_checkMutexStorage[sizeof(LightMutex)];
LightMutex* g_checkMutex = nullptr;

void DestroyCheckMutex() {
    LightMutex* mutex = g_checkMutex;
    // Cleared before the destructor runs, so GetCheckMutex then answers null and MergeCheck goes
    // on without locking.
    g_checkMutex = nullptr;
    if (mutex != nullptr) mutex->~LightMutex();
}

// Runs at start-up, before any fatal check can.
struct CheckMutexInitializer {
    CheckMutexInitializer() {
        g_checkMutex = ::new (static_cast<void*>(g_checkMutexStorage)) LightMutex();
        std::atexit(&DestroyCheckMutex);
    }
};

CheckMutexInitializer g_checkMutexInitializer;

}  // namespace ProtobufGlueDetail

namespace internal {

ZKKR::ZKPlainLightMutex* GetCheckMutex() {
    return ProtobufGlueDetail::g_checkMutex;
}

AllocatorHolder* AllocatorHolder::GetInstance() {
    return &ProtobufGlueDetail::HolderSingleton::GetInstance()->holder;
}

void AllocatorHolder::Destroy() {
    ProtobufGlueDetail::HolderSingleton::Destroy();
}

ZKKR::ZKAllocator* AllocatorHolder::GetAllocator() const {
    return m_allocator != nullptr ? m_allocator : GetSystemHeapAllocator();
}

Mutex::Mutex() : m_mutex(nullptr) {
    ZKKR::ZKAllocator* heap = GetProtobufAllocator();
    // If this yields null, Lock and Unlock do nothing; IsCreated tells the difference.
    m_mutex = new (heap) ProtobufGlueDetail::LightMutex();
}

Mutex::~Mutex() {
    if (m_mutex == nullptr) return;
    // The allocator is found from the block itself, as the holder may have been given another
    // since.
    ZKKR::DeleteObject(static_cast<ProtobufGlueDetail::LightMutex*>(m_mutex), ZKKR::GetAllocatorOf(m_mutex));
    m_mutex = nullptr;
}

void Mutex::Lock() {
    if (m_mutex != nullptr) m_mutex->Lock(ZKKR::kSyncInfinite);
}

void Mutex::Unlock() {
    if (m_mutex != nullptr) m_mutex->Unlock();
}

}  // namespace internal

bool OnShutdown(void (*function)()) {
    ProtobufGlueDetail::ShutdownList& list = ProtobufGlueDetail::g_shutdown;
    ZKKR::ScopedLock lock(ProtobufGlueDetail::ShutdownMutex());
    if (list.count == list.capacity) {
        ZKKR::ZKAllocator* heap = list.heap != nullptr ? list.heap : GetProtobufAllocator();
        // Capacity goes 16, 32, 64 and so on.
        const zk_uint32 capacity = list.capacity == 0 ? 16 : list.capacity * 2;
        void* block = heap->AllocateAligned(sizeof(void (*)()) * capacity, alignof(void (*)()));
        // The old array and count are still untouched here, so a failure loses no earlier
        // registration.
        if (block == nullptr) return false;
        auto** functions = static_cast<void (**)()>(block);
        for (zk_uint32 i = 0; i < list.count; ++i) functions[i] = list.functions[i];
        // Freed only after its entries are copied, and by the heap that served it, before
        // list.heap is replaced.
        if (list.functions != nullptr) list.heap->Free(list.functions);
        list.functions = functions;
        list.capacity = capacity;
        list.heap = heap;
    }
    list.functions[list.count++] = function;
    return true;
}

void ShutdownProtobufLibrary() {
    ProtobufGlueDetail::ShutdownList& list = ProtobufGlueDetail::g_shutdown;
    for (;;) {
        void (*function)() = nullptr;
        {
            ZKKR::ScopedLock lock(ProtobufGlueDetail::ShutdownMutex());
            if (list.count == 0) {
                if (list.functions != nullptr) list.heap->Free(list.functions);
                // Back to the initial state, so a later OnShutdown starts a new array on the
                // allocator current at that time.
                list = ProtobufGlueDetail::ShutdownList();
                return;
            }
            // The entry leaves the list before it runs, so a nested shutdown call cannot run it
            // again. With A, B and C registered the order is C, B, A; one that C registers runs
            // before B.
            function = list.functions[--list.count];
        }
        // Run outside the lock: a shutdown function may register or shut down more.
        function();
    }
}

}  // namespace protobuf
}  // namespace google_custom_ns

ZKKR::ZKAllocator* GetProtobufAllocator() {
    return google_custom_ns::protobuf::internal::AllocatorHolder::GetInstance()->GetAllocator();
}
