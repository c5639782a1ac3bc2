// The log manager's only implementation.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKDynamicHeap.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Logging/ZKLogManager.h"

namespace ZKLG {

// Builds its heaps, repository and strategy on first need (or Initialize) and tears them down in
// Finalize. Two light mutexes: the state lock guards only the flags byte, the initialisation lock
// makes initialisation and finalisation run one at a time.
class ZKLogManagerImpl : public ZKLogManager {
public:
    ZKLogManagerImpl();
    ~ZKLogManagerImpl() override;

    bool SetParentAllocator(ZKKR::ZKAllocator* allocator) override;
    ZKKR::ZKAllocator* GetParentAllocator() override;
    ZKKR::ZKAllocator* GetAllocator() override;
    ZKKR::ZKAllocator* GetEventAllocator() override;
    void Flush() override;
    void Finalize() override;
    bool Initialize(const Settings* settings) override;
    void GetSettings(Settings& settings) override;
    zk_uint32 GetHeapSize() override { return m_heapSize; }
    bool SetHeapSize(zk_uint32 size) override;
    zk_uint32 GetEventHeapSize() override { return m_eventHeapSize; }
    bool SetEventHeapSize(zk_uint32 size) override;
    ZKCategoryRepository* GetRepository() override;
    ZKLoggingStrategy* GetStrategy() override;
    void Log(ZKLoggingEvent* event) override;

private:
    typedef ZKKR::ZKDynamicHeap<ZKKR::ZKRegularHeap, ZKKR::ZKDefaultHeapStrategy, ZKKR::ZKMultiThreadingPolicy> Heap;

    static constexpr zk_uint8 kInitialised = 1;
    static constexpr zk_uint8 kFinalising = 2;

    zk_uint8 ReadFlags();
    void SetFlag(zk_uint8 flag, bool on);
    // Enabled and not finalising: what the starred operations ask.
    bool IsUsable();
    bool IsInitialised() { return (ReadFlags() & kInitialised) != 0; }
    void InitializeFromSettings(const Settings* settings);
    void BuildRepository(const Settings* settings);
    void BuildStrategy(const Settings* settings);

    ZKLoggingStrategy* m_strategy;
    ZKCategoryRepository* m_repository;
    ZKKR::ZKAllocator* m_logAllocator;
    ZKKR::ZKAllocator* m_parentAllocator;
    zk_uint32 m_heapSize;
    zk_uint32 m_eventHeapSize;
    zk_uint8 m_queueCapacity;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_stateLock;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_initLock;
    zk_uint8 m_flags;
    Heap m_logHeap;
    Heap m_eventHeap;
    ZKKR::ZKAllocator* m_eventAllocatorOverride;
};

}  // namespace ZKLG
