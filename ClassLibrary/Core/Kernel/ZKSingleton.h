// Process-wide singletons: the static-initialisation mutex that serialises every creation, the
// singleton shape with its lifetime policies, the list of singleton teardowns that the runtime
// runs at shutdown, and longevity trackers.
#pragma once

#include <new>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {

class ZKAllocator;

// The one mutex under which every singleton is created. Built on the first call and never
// destroyed, so it stays usable through static destruction. Recursive: a constructor may ask for
// another singleton on the same thread.
ZKPlainLightMutex* GetStaticInitMutex();
// The mutex of the longevity tracker list, built the same way.
ZKPlainLightMutex* GetLongevityListMutex();

}  // namespace ZKKR

namespace ZKUT {

// ---- Teardown at shutdown -------------------------------------------------------------------

// One singleton's teardown, kept in the singleton's own static storage so registering can
// neither allocate nor fail.
struct ZKSingletonExitEntry {
    void (*destroy)();
    ZKSingletonExitEntry* next;
    bool linked;
};

// Registers a teardown to run at shutdown, after everything registered before it. An entry that
// is already registered moves to the latest position (its singleton was created again).
void AddSingletonExitEntry(ZKSingletonExitEntry* entry);
// The shutdown hook for the runtime's phase 1: runs every registered teardown, latest first, and
// empties the list. Teardowns registered while it runs are run too. Cheap when nothing is listed.
void RunSingletonExitFunctions();

// ---- Lifetime policies ----------------------------------------------------------------------
// A policy says what a request after destruction does (OnDeadReference runs under the
// static-initialisation mutex before the instance is built again) and whether creation registers
// the teardown for shutdown (kDestroyAtExit).

// Asking for the instance after its destruction is a programming error: panics "Dead Reference
// Detected."; a panic mode that carries on gets a new instance. Destroyed at shutdown.
struct ZKDeadReferenceLifetime {
    static constexpr bool kDestroyAtExit = true;
    static void OnDeadReference();
};

// A request after destruction silently builds a new instance; nothing is destroyed at shutdown.
struct ZKRecreateLifetime {
    static constexpr bool kDestroyAtExit = false;
    static void OnDeadReference() {}
};

// ---- The singleton shape --------------------------------------------------------------------

// The instance of T, built in static storage on first request. GetInstance costs one load and
// one test once the instance exists; creation takes the static-initialisation mutex, so racing
// threads build one instance. Destroy runs T's destructor (the storage stays) and marks the
// singleton destroyed; what a later request does is the lifetime policy's choice.
// T needs a default constructor reachable from this class (befriend it when it is private).
template <class T, class LifetimePolicy = ZKDeadReferenceLifetime>
class ZKSingleton {
public:
    static T* GetInstance() {
        T* instance = __atomic_load_n(&s_instance, __ATOMIC_ACQUIRE);
        return instance != nullptr ? instance : Create();
    }

    static T* Create() {
        ZKKR::ScopedLock lock(ZKKR::GetStaticInitMutex());
        if (__atomic_load_n(&s_instance, __ATOMIC_RELAXED) == nullptr) {
            if (s_destroyed) {
                LifetimePolicy::OnDeadReference();
                s_destroyed = false;
            }
            T* made = ::new (static_cast<void*>(s_storage)) T();
            __atomic_store_n(&s_instance, made, __ATOMIC_RELEASE);
            if constexpr (LifetimePolicy::kDestroyAtExit) AddSingletonExitEntry(&s_exitEntry);
        }
        return __atomic_load_n(&s_instance, __ATOMIC_RELAXED);
    }

    // The teardown: nothing when the instance does not exist.
    static void Destroy() {
        T* instance = __atomic_load_n(&s_instance, __ATOMIC_ACQUIRE);
        if (instance == nullptr) return;
        instance->~T();
        __atomic_store_n(&s_instance, static_cast<T*>(nullptr), __ATOMIC_RELEASE);
        s_destroyed = true;
    }

    static bool IsDestroyed() { return s_destroyed; }

private:
    alignas(T) static inline unsigned char s_storage[sizeof(T)];
    static inline T* s_instance = nullptr;
    static inline bool s_destroyed = false;
    static inline ZKSingletonExitEntry s_exitEntry = {&Destroy, nullptr, false};
};

// ---- Longevity trackers ---------------------------------------------------------------------

// Destroys one tracked object in its destructor. Trackers are created on the class library's
// default heap; the list owns them once registered.
class ZKLifetimeTracker {
public:
    explicit ZKLifetimeTracker(zk_uint32 longevity) : m_longevity(longevity) {}
    virtual ~ZKLifetimeTracker() {}
    zk_uint32 GetLongevity() const { return m_longevity; }

private:
    zk_uint32 m_longevity;
};

// Adds the tracker to the list, kept sorted by longevity (equal longevities in registration
// order). O(n log n) per call.
void SetLongevity(ZKLifetimeTracker* tracker);
// Destroys and frees the tracker with the smallest longevity (of equals, the latest registered);
// nothing when the list is empty. Meant to be registered for shutdown once per tracker.
void DestroyNextTracked();

}  // namespace ZKUT

namespace ZKUTD {

// Where functor handlers put their copies: the system heap's allocator, fetched once and kept in
// a process-wide cell. Answers the cell without locking once it is filled.
class ZKDefaultMemoryObjectModel {
public:
    static ZKKR::ZKAllocator* GetAllocator();
    static void* Allocate(zk_size_t size);
    static void Free(void* block);
};

}  // namespace ZKUTD
