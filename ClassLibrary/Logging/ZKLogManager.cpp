/*
 * Builds the process's log manager in static storage and runs its life cycle from first use to
 * exit. Initialisation, on demand or by Initialize, sets up the parent allocator, log heap, event
 * heap, repository and strategy in that order. Finalize tears them down, users before the heaps
 * they live on, and Initialize is a Finalize followed by a fresh build. Two flags behind the state
 * lock tell the getters whether the manager is built or being torn down, while the initialisation
 * lock keeps builds and teardowns apart. Events enter through Log, which passes them to the
 * current strategy.
 */
#include "ClassLibrary/Logging/ZKLogManager.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/Logging/ZKBackgroundStrategy.h"
#include "ClassLibrary/Logging/ZKHierarchy.h"
#include "ClassLibrary/Logging/ZKLogManagerImpl.h"
#include "ClassLibrary/Logging/ZKLoggingEvent.h"
#include "ClassLibrary/Logging/ZKLoggingObjects.h"

namespace ZKLG {

zk_uint32 ConfigurationGeneration = 1;

namespace ZKLogManagerDetail {

bool s_enabled = false;

alignas(ZKLogManagerImpl) unsigned char s_storage[sizeof(ZKLogManagerImpl)];
ZKLogManagerImpl* s_instance = nullptr;

}  // namespace ZKLogManagerDetail

void SetLogManagerEnabled(bool enabled) { __atomic_store_n(&ZKLogManagerDetail::s_enabled, enabled, __ATOMIC_RELEASE); }

bool IsLogManagerEnabled() { return __atomic_load_n(&ZKLogManagerDetail::s_enabled, __ATOMIC_ACQUIRE); }

void AdvanceConfigurationGeneration() {
    // Going from 1 gives 3; from 4294967295 the sum wraps to 1, so the value stays odd and skips 0
    // even after overflow.
    const zk_uint32 next = (GetConfigurationGeneration() + 2) | 1u;
    __atomic_store_n(&ConfigurationGeneration, next, __ATOMIC_RELAXED);
}

ZKLogManager* GetLogManager() {
    using namespace ZKLogManagerDetail;
    // The acquire load pairs with the release store below: a thread that sees the pointer also
    // sees the finished constructor's writes.
    ZKLogManagerImpl* instance = __atomic_load_n(&s_instance, __ATOMIC_ACQUIRE);
    if (instance != nullptr) return instance;
    ZKKR::ScopedLock lock(ZKKR::GetStaticInitMutex());
    if (s_instance == nullptr) {
        instance = ::new (static_cast<void*>(s_storage)) ZKLogManagerImpl();
        __atomic_store_n(&s_instance, instance, __ATOMIC_RELEASE);
        ZKSY::AddExitFunction(&DestroyLogManager, ZKSY::kExitPhaseSingletons);
    }
    return s_instance;
}

void DestroyLogManager() {
    using namespace ZKLogManagerDetail;
    ZKKR::ScopedLock lock(ZKKR::GetStaticInitMutex());
    if (s_instance == nullptr) return;
    ZKLogManagerImpl* instance = s_instance;
    // The pointer is cleared after the destructor, so a GetLogManager call made while it runs gets
    // this instance and doesn't build a second one in the same storage.
    instance->~ZKLogManagerImpl();
    __atomic_store_n(&s_instance, static_cast<ZKLogManagerImpl*>(nullptr), __ATOMIC_RELEASE);
}

ZKKR::ZKAllocator* GetLogAllocatorOrSystemHeap() {
    ZKKR::ZKAllocator* allocator = GetLogManager()->GetAllocator();
    return allocator != nullptr ? allocator : GetSystemHeapAllocator();
}

// ---- ZKLogManagerImpl -------------------------------------------------------------------------

ZKLogManagerImpl::ZKLogManagerImpl()
    : m_strategy(nullptr),
      m_repository(nullptr),
      m_logAllocator(nullptr),
      m_parentAllocator(nullptr),
      m_heapSize(0),
      m_eventHeapSize(0),
      m_queueCapacity(0),
      m_flags(0),
      m_logHeap(0),
      m_eventHeap(0),
      m_eventAllocatorOverride(nullptr) {}

ZKLogManagerImpl::~ZKLogManagerImpl() {
    Finalize();
    // Finalize returns at once while logging is off, so the heaps are released here too. The event
    // heap goes first because its memory comes from the log allocator.
    m_eventHeap.Release();
    m_logHeap.Release();
}

zk_uint8 ZKLogManagerImpl::ReadFlags() {
    ZKKR::ScopedLock lock(m_stateLock);
    return m_flags;
}

void ZKLogManagerImpl::SetFlag(zk_uint8 flag, bool on) {
    ZKKR::ScopedLock lock(m_stateLock);
    m_flags = static_cast<zk_uint8>(on ? (m_flags | flag) : (m_flags & ~flag));
}

bool ZKLogManagerImpl::IsUsable() { return IsLogManagerEnabled() && (ReadFlags() & kFinalising) == 0; }

bool ZKLogManagerImpl::SetParentAllocator(ZKKR::ZKAllocator* allocator) {
    if (!IsLogManagerEnabled() || IsInitialised()) return false;
    m_parentAllocator = allocator;
    return true;
}

ZKKR::ZKAllocator* ZKLogManagerImpl::GetParentAllocator() {
    return IsLogManagerEnabled() ? m_parentAllocator : nullptr;
}

ZKKR::ZKAllocator* ZKLogManagerImpl::GetAllocator() {
    if (!IsUsable()) return nullptr;
    // m_logAllocator is set early in InitializeFromSettings, before the flag, so objects built
    // during initialisation can ask for it here without entering initialisation again.
    if (m_logAllocator == nullptr && !IsInitialised()) InitializeFromSettings(nullptr);
    return m_logAllocator;
}

ZKKR::ZKAllocator* ZKLogManagerImpl::GetEventAllocator() {
    if (!IsUsable()) return nullptr;
    if (m_eventAllocatorOverride != nullptr) return m_eventAllocatorOverride;
    if (m_eventHeap.IsLive()) return m_eventHeap.GetAllocator();
    return m_parentAllocator;
}

void ZKLogManagerImpl::Flush() {
    if (!IsLogManagerEnabled() || !IsInitialised()) return;
    if (m_strategy != nullptr) m_strategy->Flush();
}

void ZKLogManagerImpl::Finalize() {
    if (!IsLogManagerEnabled()) return;
    // Runs before the finalising flag goes up, so that pending events are written while the
    // getters still answer.
    Flush();
    ZKKR::ScopedLock lock(m_initLock);
    // From here IsUsable is false, so the getters that ask it return null during the teardown
    // rather than starting a new initialisation.
    SetFlag(kFinalising, true);
    if (m_repository != nullptr) m_repository->CloseAppenders();
    // The strategy writes what it still holds through the appenders just closed, so it goes first.
    ZKLoggingStrategy* strategy = m_strategy;
    m_strategy = nullptr;
    DeleteLoggingObject(strategy);
    ZKCategoryRepository* repository = m_repository;
    m_repository = nullptr;
    DeleteLoggingObject(repository);
    m_eventHeap.Release();
    m_logHeap.Release();
    m_heapSize = 0;
    m_eventHeapSize = 0;
    m_queueCapacity = 0;
    // A null here lets the next GetAllocator initialise again; a kept pointer would lead into the
    // released heap.
    m_logAllocator = nullptr;
    m_eventAllocatorOverride = nullptr;
    SetFlag(kInitialised, false);
    SetFlag(kFinalising, false);
    // Call sites that cached a category of the deleted repository see a changed number and resolve
    // again.
    AdvanceConfigurationGeneration();
}

bool ZKLogManagerImpl::Initialize(const Settings* settings) {
    if (!IsUsable()) return false;
    Finalize();
    InitializeFromSettings(settings);
    if (!IsInitialised()) Finalize();
    return IsInitialised();
}

void ZKLogManagerImpl::InitializeFromSettings(const Settings* settings) {
    ZKKR::ScopedLock lock(m_initLock);
    // Callers test the flag without this lock, so two threads can arrive together; the second
    // leaves here with the first one's work.
    if (IsInitialised()) return;

    m_parentAllocator = settings != nullptr && settings->parentAllocator != nullptr ? settings->parentAllocator
                                                                                    : GetSystemHeapAllocator();
    if (m_logAllocator == nullptr) m_logAllocator = m_parentAllocator;

    m_heapSize = settings != nullptr ? settings->heapSize : kDefaultHeapSize;
    // A size of 0 means no log heap: objects go to the parent allocator and, without an override,
    // events do too, as the event heap is built only on a live log heap.
    if (m_heapSize != 0) {
        m_logHeap.SetHeapId(ZKKR::ZKHeapManager::NewHeapId());
        // A heap that cannot be laid leaves the parent allocator in charge.
        if (m_logHeap.CreateFromParent(m_parentAllocator, m_heapSize, 0)) m_logAllocator = m_logHeap.GetAllocator();
    }

    m_eventHeapSize = 0;
    if (settings != nullptr && settings->eventAllocator != nullptr) {
        m_eventAllocatorOverride = settings->eventAllocator;
    } else if (m_logHeap.IsLive()) {
        // A request of 1000 becomes 66560, one of 70000 stays. The bytes come out of the log heap:
        // with the default size of 131072 and the minimum event heap, at most 64512 remain for
        // everything else.
        m_eventHeapSize = settings != nullptr && settings->eventHeapSize > kMinimumEventHeapSize
                              ? settings->eventHeapSize
                              : kMinimumEventHeapSize;
        m_eventHeap.SetHeapId(ZKKR::ZKHeapManager::NewHeapId());
        m_eventHeap.CreateFromParent(m_logAllocator, m_eventHeapSize, 0);
    }

    m_queueCapacity = settings != nullptr && settings->queueCapacity > kMinimumQueueCapacity ? settings->queueCapacity
                                                                                             : kMinimumQueueCapacity;
    BuildRepository(settings);
    if (m_repository != nullptr) BuildStrategy(settings);
    // Raised last, so a thread that reads the flag as set also finds the repository and strategy
    // fields in their final state.
    SetFlag(kInitialised, true);
}

void ZKLogManagerImpl::BuildRepository(const Settings* settings) {
    if (m_repository != nullptr) {
        m_repository->CloseAppenders();
        ZKCategoryRepository* old = m_repository;
        m_repository = nullptr;
        DeleteLoggingObject(old);
    }
    ZKCategoryRepository* repository =
        ConstructLoggingObject<ZKCategoryRepository>(settings != nullptr ? settings->repositoryClassName : nullptr,
                                              m_logAllocator);
    // A named class that gives no object ends here as well, so a wrong name falls back to the
    // default repository.
    if (repository == nullptr) repository = new (m_logAllocator) ZKHierarchy();
    m_repository = repository;
}

void ZKLogManagerImpl::BuildStrategy(const Settings* settings) {
    if (m_strategy != nullptr) {
        ZKLoggingStrategy* old = m_strategy;
        m_strategy = nullptr;
        DeleteLoggingObject(old);
    }
    ZKLoggingStrategy* strategy = ConstructLoggingObject<ZKLoggingStrategy>(
        settings != nullptr ? settings->strategyClassName : nullptr, m_logAllocator);
    if (strategy == nullptr) strategy = new (m_logAllocator) Strategy::ZKBackgroundStrategy();
    if (strategy == nullptr) return;
    // Capacity and repository are set before the strategy is published in m_strategy, because Log
    // reads that field without a lock.
    strategy->SetQueueCapacity(m_queueCapacity);
    strategy->SetRepository(m_repository);
    m_strategy = strategy;
}

void ZKLogManagerImpl::GetSettings(Settings& settings) {
    if (!IsUsable()) return;
    if (!IsInitialised()) InitializeFromSettings(nullptr);
    settings.parentAllocator = m_parentAllocator;
    // The name comes from the object in use, so after a fallback it is the default class's name
    // and not the one asked for.
    settings.repositoryClassName = m_repository != nullptr ? m_repository->GetRuntimeClass()->GetName() : nullptr;
    settings.strategyClassName = m_strategy != nullptr ? m_strategy->GetRuntimeClass()->GetName() : nullptr;
    settings.queueCapacity = m_queueCapacity;
    settings.eventHeapSize = m_eventHeapSize;
    settings.heapSize = m_heapSize;
    settings.eventAllocator = m_eventAllocatorOverride;
}

bool ZKLogManagerImpl::SetHeapSize(zk_uint32 size) {
    if (!IsLogManagerEnabled() || IsInitialised()) return false;
    m_heapSize = size;
    return true;
}

bool ZKLogManagerImpl::SetEventHeapSize(zk_uint32 size) {
    if (!IsLogManagerEnabled() || IsInitialised()) return false;
    m_eventHeapSize = size;
    return true;
}

ZKCategoryRepository* ZKLogManagerImpl::GetRepository() {
    if (!IsUsable()) return nullptr;
    if (!IsInitialised()) InitializeFromSettings(nullptr);
    return m_repository;
}

ZKLoggingStrategy* ZKLogManagerImpl::GetStrategy() {
    if (!IsUsable()) return nullptr;
    if (!IsInitialised()) InitializeFromSettings(nullptr);
    return m_strategy;
}

void ZKLogManagerImpl::Log(ZKLoggingEvent* event) {
    ZKLoggingStrategy* strategy = m_strategy;
    if (strategy == nullptr) {
        DestroyLoggingEvent(event);
        return;
    }
    strategy->Append(event);
}

}  // namespace ZKLG
