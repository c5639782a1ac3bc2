/*
 * Runs a service at a limited rate and records its timing. A caller polls RunIfDue, which updates
 * the service once a full period has passed and detaches it when Update returns 1. The accessors
 * use the same state under the task's lock.
 */
#include "ClassLibrary/Core/System/RealtimeTask.h"

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKSY {

RealtimeTask::RealtimeTask()
    : m_service(nullptr),
      m_dispatcher(nullptr),
      m_lastRunTime(0),
      m_lastDuration(0),
      m_name(ZKKR::GetDefaultHeap()) {}

RealtimeTask::RealtimeTask(const RealtimeTask& other) : m_name(ZKKR::GetDefaultHeap()) {
    // Locking the source needs a writable reference. No other thread can hold the new task's own
    // lock yet, so taking both cannot deadlock.
    RealtimeTask& source = const_cast<RealtimeTask&>(other);
    ZKKR::ScopedLock own(m_lock);
    ZKKR::ScopedLock theirs(source.m_lock);
    m_service = source.m_service;
    m_dispatcher = source.m_dispatcher;
    m_lastRunTime = source.m_lastRunTime;
    m_lastDuration = source.m_lastDuration;
    m_name.assignFrom(source.m_name);
    m_parameters = source.m_parameters;
}

RealtimeTask::~RealtimeTask() {}

RealtimeTaskParameters RealtimeTask::GetParameters() {
    ZKKR::ScopedLock lock(m_lock);
    return m_parameters;
}

void RealtimeTask::SetParameters(const RealtimeTaskParameters& parameters) {
    ZKKR::ScopedLock lock(m_lock);
    m_parameters = parameters;
}

RealtimeTaskDispatcher* RealtimeTask::GetDispatcher() {
    ZKKR::ScopedLock lock(m_lock);
    return m_dispatcher;
}

void RealtimeTask::SetDispatcher(RealtimeTaskDispatcher* dispatcher) {
    ZKKR::ScopedLock lock(m_lock);
    m_dispatcher = dispatcher;
}

ZKRealtimeService* RealtimeTask::GetService() {
    ZKKR::ScopedLock lock(m_lock);
    return m_service;
}

void RealtimeTask::SetService(ZKRealtimeService* service) {
    ZKKR::ScopedLock lock(m_lock);
    m_service = service;
}

bool RealtimeTask::HasService() { return GetService() != nullptr; }

zk_uint64 RealtimeTask::GetLastRunTime() {
    ZKKR::ScopedLock lock(m_lock);
    return m_lastRunTime;
}

zk_uint64 RealtimeTask::GetLastDuration() {
    ZKKR::ScopedLock lock(m_lock);
    return m_lastDuration;
}

bool RealtimeTask::HasName(const zk_wchar* name) {
    ZKKR::ScopedLock lock(m_lock);
    return m_name.compare(name) == 0;
}

void RealtimeTask::SetName(const zk_wchar* name) {
    ZKKR::ScopedLock lock(m_lock);
    // A copy of a named task inherits the name, so it cannot be renamed either.
    if (!m_name.empty()) ZK_PANIC("Task cannot be renamed.");
    m_name = name;
}

ZKTX::ZKWString RealtimeTask::GetName() {
    ZKKR::ScopedLock lock(m_lock);
    return m_name;
}

bool RealtimeTask::RunIfDue() {
    ZKKR::ScopedLock lock(m_lock);
    if (m_service == nullptr) return false;
    const zk_uint64 now = ZKKR::GetPerformanceCounter();
    const zk_uint64 elapsed = now - m_lastRunTime;
    // The period is in counter ticks: a frequency of 10,000,000 and a rate of 60 give about
    // 166,666.7, so 166,666 elapsed ticks are too few and 166,667 are enough.
    const zk_float64 period =
        static_cast<zk_float64>(ZKKR::GetPerformanceFrequency()) / static_cast<zk_float64>(m_parameters.rate);
    if (static_cast<zk_float64>(elapsed) >= period) {
        // The lock stays held during Update. On the first run m_lastRunTime is still 0, so elapsed
        // is the whole counter value.
        const zk_int32 result = m_service->Update(elapsed);
        // Keeps the start time, so Update's own duration counts toward the next period. Missed
        // periods are not made up: with a period of 100, a poll at 350 after a run at 0 makes one
        // call, and the next is due at 450.
        m_lastRunTime = now;
        m_lastDuration = ZKKR::GetPerformanceCounter() - now;
        if (result == 1) {
            m_service = nullptr;
            m_dispatcher = nullptr;
            return false;
        }
    }
    // True means a service is still attached, whether or not it ran this time.
    return true;
}

}  // namespace ZKSY
