// One periodic task of the realtime service manager.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/System/ZKRealtimeServiceManager.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKSY {

class RealtimeTaskDispatcher;

// The record of one service name: the attached service, the dispatcher that runs it, the time and
// cost of its last run and its parameters. Every accessor takes the task's own lock, and RunIfDue
// holds it across the service's Update, so readers wait for a running update to end. The name is
// given once. Accessors are O(1); a copy is taken under both tasks' locks and gets its own lock.
class RealtimeTask {
public:
    RealtimeTask();
    RealtimeTask(const RealtimeTask& other);
    RealtimeTask& operator=(const RealtimeTask&) = delete;
    ~RealtimeTask();

    RealtimeTaskParameters GetParameters();
    void SetParameters(const RealtimeTaskParameters& parameters);
    RealtimeTaskDispatcher* GetDispatcher();
    void SetDispatcher(RealtimeTaskDispatcher* dispatcher);
    ZKRealtimeService* GetService();
    void SetService(ZKRealtimeService* service);
    bool HasService();
    zk_uint64 GetLastRunTime();
    zk_uint64 GetLastDuration();

    // True when the task's name equals the text exactly.
    bool HasName(const zk_wchar* name);
    // Panics "Task cannot be renamed." when the task already has a non-empty name.
    void SetName(const zk_wchar* name);
    // A copy of the name on the default heap.
    ZKTX::ZKWString GetName();

    // Runs the service when its period has passed since the last run: false when no service is
    // attached or the service has just finished (service and dispatcher are then cleared), else
    // true.
    bool RunIfDue();

private:
    ZKRealtimeService* m_service;
    RealtimeTaskDispatcher* m_dispatcher;
    zk_uint64 m_lastRunTime;
    zk_uint64 m_lastDuration;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
    ZKTX::ZKWString m_name;
    RealtimeTaskParameters m_parameters;
};

}  // namespace ZKSY
