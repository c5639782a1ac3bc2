// The realtime service manager of the process.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/System/RealtimeTask.h"
#include "ClassLibrary/Core/System/ZKRealtimeServiceManager.h"
#include "ClassLibrary/Core/System/ZKSystemProperties.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace ZKSY {

class RealtimeTaskDispatcher;

// Keeps one task per service name in a table of fixed capacity ("Core.System.RealtimeService.
// MaxService", default 16) and places each task on a dispatcher thread, creating dispatchers up to
// "Core.System.RealtimeService.MaxThread" (default 4) and spreading them over the six workgroups.
// Every public operation holds the manager's lock for its whole work; lock order is manager,
// dispatcher, task. Registration and lookups cost one walk of the task table (by name) and one of
// the dispatcher list.
//
// One manager at a time is the process-wide instance the dispatchers report to. Destruction stops
// and joins every dispatcher thread (a service's update that is running finishes first), then
// releases the dispatchers and the tasks.
class ZKRealtimeServiceManagerImpl : public ZKRealtimeServiceManager {
public:
    static constexpr zk_int32 kDefaultMaxThreads = SystemProperty::SystemRealtimeServiceMaxThread.defaultValue;
    static constexpr zk_int32 kDefaultMaxServices = SystemProperty::SystemRealtimeServiceMaxService.defaultValue;

    // maxThreads is kept in a byte; a negative maxServices counts as 0. Panics when another
    // manager is the process-wide instance.
    ZKRealtimeServiceManagerImpl(ZKKR::ZKAllocator* heap, zk_int32 maxThreads = kDefaultMaxThreads,
                                 zk_int32 maxServices = kDefaultMaxServices);
    // The limits from "Core.System.RealtimeService.MaxThread" and "Core.System.RealtimeService.
    // MaxService".
    ZKRealtimeServiceManagerImpl(ZKKR::ZKAllocator* heap, const SettingsTable& properties);
    ~ZKRealtimeServiceManagerImpl() override;
    ZKRealtimeServiceManagerImpl(const ZKRealtimeServiceManagerImpl&) = delete;
    ZKRealtimeServiceManagerImpl& operator=(const ZKRealtimeServiceManagerImpl&) = delete;

    zk_int32 Register(ZKRealtimeService* service, const RealtimeTaskParameters& parameters) override;
    zk_int32 Register(ZKRealtimeService* service) override;
    RealtimeTaskParameters GetTaskParameters(zk_int32 taskIndex) override;
    RealtimeTaskParameters GetTaskParameters(const zk_wchar* name) override;
    bool SetTaskParameters(zk_int32 taskIndex, const RealtimeTaskParameters& parameters) override;
    bool SetTaskParameters(const zk_wchar* name, const RealtimeTaskParameters& parameters) override;

    // Moves the task to the dispatcher GetOrCreateDispatcher chooses when that is another one
    // (the old dispatcher drops it on its next pass). True when the task moved.
    bool ReassignTask(RealtimeTask* task);

    // The steps of the placement, each to be called under the manager's lock.
    // A shared dispatcher that suits the task and is not fully loaded; null for an exclusive task.
    RealtimeTaskDispatcher* FindDispatcher(RealtimeTask* task);
    // FindDispatcher, else a new dispatcher while the thread limit allows; else null.
    RealtimeTaskDispatcher* GetOrCreateDispatcher(RealtimeTask* task);
    // The allowed workgroup bit of the mask with the fewest dispatchers (the lower bit on ties);
    // 0 when the mask allows none.
    zk_uint32 SelectWorkgroup(zk_uint32 mask) const;

    zk_uint32 GetMaxThreads() const { return m_maxThreads; }
    zk_size_t GetTaskCapacity() const { return m_tasks.capacity(); }
    zk_size_t GetDispatcherCount() const { return m_dispatchers.size(); }
    RealtimeTaskDispatcher* GetDispatcher(zk_size_t index) const { return m_dispatchers[index]; }
    // The number of dispatchers made for the workgroup bit (kept modulo 32).
    zk_uint32 GetWorkgroupCount(zk_uint32 workgroupBit) const;
    ZKKR::ZKSyncObject& GetLock() { return m_lock; }

private:
    friend struct RealtimeServiceTestAccess;

    // The task of the name; with create, a new empty task when the table has room. Null otherwise.
    RealtimeTask* FindTask(const zk_wchar* name, bool create);
    RealtimeTask* TaskAt(zk_int32 taskIndex);
    zk_int32 RegisterLocked(ZKRealtimeService* service, const RealtimeTaskParameters* parameters);

    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
    ZKUT::PODVector<RealtimeTaskDispatcher*> m_dispatchers;
    std::vector<RealtimeTask, ZKStdAllocator<RealtimeTask>> m_tasks;  // capacity fixed at construction
    ZKKR::ZKAllocator* m_heap;
    zk_uint8 m_maxThreads;
    zk_uint8 m_allowedWorkgroups;
    zk_uint32 m_workgroupCounts;  // six 5-bit counters, workgroup 1 in bits 0-4
    bool m_stopping;              // set by the destructor: no task moves any more
};

}  // namespace ZKSY
