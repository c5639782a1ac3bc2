#include "ClassLibrary/Core/System/ZKRealtimeServiceManagerImpl.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/System/RealtimeTaskDispatcher.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/Core/System/ZKSystemProperties.h"

namespace ZKSY {

namespace {

constexpr zk_uint32 kWorkgroupCount = 6;
constexpr zk_uint32 kCounterBits = 5;
constexpr zk_uint32 kCounterMask = (1u << kCounterBits) - 1;

// The default parameters with rate 0: the answer for a task that can not be had.
RealtimeTaskParameters MissingTaskParameters() {
    RealtimeTaskParameters parameters;
    parameters.rate = 0.0f;
    return parameters;
}

zk_int32 WorkgroupIndex(zk_uint32 workgroupBit) {
    for (zk_uint32 index = 0; index < kWorkgroupCount; ++index) {
        if (workgroupBit == (1u << index)) return static_cast<zk_int32>(index);
    }
    return -1;
}

}  // namespace

ZKRealtimeServiceManagerImpl::ZKRealtimeServiceManagerImpl(ZKKR::ZKAllocator* heap, zk_int32 maxThreads,
                                                           zk_int32 maxServices)
    : m_dispatchers(heap),
      m_tasks(ZKStdAllocator<RealtimeTask>(heap)),
      m_heap(heap),
      m_maxThreads(static_cast<zk_uint8>(maxThreads)),
      m_allowedWorkgroups(255),
      m_workgroupCounts(0),
      m_stopping(false) {
    m_tasks.reserve(maxServices > 0 ? static_cast<zk_size_t>(maxServices) : 0);
    RealtimeTaskDispatcher::SetServiceManager(this);
}

ZKRealtimeServiceManagerImpl::ZKRealtimeServiceManagerImpl(ZKKR::ZKAllocator* heap, const SettingsTable& properties)
    : ZKRealtimeServiceManagerImpl(heap, GetSystemProperty(properties, SystemProperty::SystemRealtimeServiceMaxThread),
                                   GetSystemProperty(properties, SystemProperty::SystemRealtimeServiceMaxService)) {}

ZKRealtimeServiceManagerImpl::~ZKRealtimeServiceManagerImpl() {
    // Stop every thread before anything it touches goes away. Once stopping is set no thread can
    // move a task or make a dispatcher, so the list is final; the threads are joined without the
    // manager's lock, so one that is waiting for it to hand a task back can finish.
    {
        ZKKR::ScopedLock lock(m_lock);
        m_stopping = true;
        for (RealtimeTaskDispatcher* dispatcher : m_dispatchers) dispatcher->RequestStop();
    }
    for (RealtimeTaskDispatcher* dispatcher : m_dispatchers) dispatcher->StopThread();
    for (RealtimeTaskDispatcher* dispatcher : m_dispatchers) ZKKR::DeleteObject(dispatcher, m_heap);
    m_dispatchers.clear();
    RealtimeTaskDispatcher::ClearServiceManager();
}

zk_int32 ZKRealtimeServiceManagerImpl::Register(ZKRealtimeService* service, const RealtimeTaskParameters& parameters) {
    if (service == nullptr) return -1;
    ZKKR::ScopedLock lock(m_lock);
    return RegisterLocked(service, &parameters);
}

zk_int32 ZKRealtimeServiceManagerImpl::Register(ZKRealtimeService* service) {
    if (service == nullptr) return -1;
    ZKKR::ScopedLock lock(m_lock);
    return RegisterLocked(service, nullptr);
}

zk_int32 ZKRealtimeServiceManagerImpl::RegisterLocked(ZKRealtimeService* service,
                                                      const RealtimeTaskParameters* parameters) {
    RealtimeTask* task = FindTask(service->GetName(), true);
    if (task == nullptr || task->HasService()) return -1;
    task->SetService(service);
    if (parameters != nullptr) task->SetParameters(*parameters);
    RealtimeTaskDispatcher* dispatcher = GetOrCreateDispatcher(task);
    if (dispatcher == nullptr) {
        // Nothing would ever run it: the registration fails and the name stays free.
        task->SetService(nullptr);
        return -1;
    }
    dispatcher->AddTask(task);
    return static_cast<zk_int32>(task - m_tasks.data());
}

RealtimeTaskParameters ZKRealtimeServiceManagerImpl::GetTaskParameters(zk_int32 taskIndex) {
    ZKKR::ScopedLock lock(m_lock);
    RealtimeTask* task = TaskAt(taskIndex);
    return task != nullptr ? task->GetParameters() : MissingTaskParameters();
}

RealtimeTaskParameters ZKRealtimeServiceManagerImpl::GetTaskParameters(const zk_wchar* name) {
    ZKKR::ScopedLock lock(m_lock);
    RealtimeTask* task = FindTask(name, true);
    return task != nullptr ? task->GetParameters() : MissingTaskParameters();
}

bool ZKRealtimeServiceManagerImpl::SetTaskParameters(zk_int32 taskIndex, const RealtimeTaskParameters& parameters) {
    ZKKR::ScopedLock lock(m_lock);
    RealtimeTask* task = TaskAt(taskIndex);
    if (task == nullptr) return false;
    task->SetParameters(parameters);
    return true;
}

bool ZKRealtimeServiceManagerImpl::SetTaskParameters(const zk_wchar* name, const RealtimeTaskParameters& parameters) {
    ZKKR::ScopedLock lock(m_lock);
    RealtimeTask* task = FindTask(name, true);
    if (task == nullptr) return false;
    task->SetParameters(parameters);
    return true;
}

bool ZKRealtimeServiceManagerImpl::ReassignTask(RealtimeTask* task) {
    ZKKR::ScopedLock lock(m_lock);
    if (m_stopping) return false;
    RealtimeTaskDispatcher* dispatcher = GetOrCreateDispatcher(task);
    if (dispatcher == nullptr || dispatcher == task->GetDispatcher()) return false;
    dispatcher->AddTask(task);
    return true;
}

RealtimeTaskDispatcher* ZKRealtimeServiceManagerImpl::FindDispatcher(RealtimeTask* task) {
    const RealtimeTaskParameters parameters = task->GetParameters();
    if (parameters.exclusive != 0) return nullptr;
    RealtimeTaskDispatcher* best = nullptr;
    zk_float32 bestLoad = 0.0f;
    for (RealtimeTaskDispatcher* dispatcher : m_dispatchers) {
        if (dispatcher == nullptr) ZK_PANIC("Logical error. ZKRealtimeServiceManager dispatcher NULL.");
        if (dispatcher->IsExclusive()) continue;
        if ((parameters.workgroupMask & dispatcher->GetWorkgroup()) == 0) continue;
        if (dispatcher->GetStackSizeId() < parameters.stackSizeId) continue;
        const zk_float32 load = dispatcher->GetLoad();
        if (load >= 1.0f) continue;
        if (best == nullptr || load < bestLoad) {
            best = dispatcher;
            bestLoad = load;
        }
    }
    return best;
}

RealtimeTaskDispatcher* ZKRealtimeServiceManagerImpl::GetOrCreateDispatcher(RealtimeTask* task) {
    if (RealtimeTaskDispatcher* found = FindDispatcher(task)) return found;
    const RealtimeTaskParameters parameters = task->GetParameters();
    const zk_uint32 workgroup = SelectWorkgroup(parameters.workgroupMask);
    if (workgroup == 0 || m_dispatchers.size() >= m_maxThreads) return nullptr;

    const zk_uint32 shift = static_cast<zk_uint32>(WorkgroupIndex(workgroup)) * kCounterBits;
    const zk_uint32 count = ((m_workgroupCounts >> shift) + 1) & kCounterMask;
    m_workgroupCounts = (m_workgroupCounts & ~(kCounterMask << shift)) | (count << shift);

    RealtimeTaskDispatcher* dispatcher = new (m_heap) RealtimeTaskDispatcher(
        m_heap, parameters.rate, parameters.stackSizeId, workgroup, parameters.exclusive != 0);
    if (dispatcher == nullptr) ZK_PANIC("out of memory");
    m_dispatchers.push_back(dispatcher);
    return dispatcher;
}

zk_uint32 ZKRealtimeServiceManagerImpl::SelectWorkgroup(zk_uint32 mask) const {
    const zk_uint32 allowed = mask & m_allowedWorkgroups;
    zk_uint32 best = 0;
    zk_uint32 bestCount = 0;
    for (zk_uint32 index = 0; index < kWorkgroupCount; ++index) {
        const zk_uint32 bit = 1u << index;
        if ((allowed & bit) == 0) continue;
        const zk_uint32 count = GetWorkgroupCount(bit);
        if (best == 0 || count < bestCount) {
            best = bit;
            bestCount = count;
        }
    }
    return best;
}

zk_uint32 ZKRealtimeServiceManagerImpl::GetWorkgroupCount(zk_uint32 workgroupBit) const {
    const zk_int32 index = WorkgroupIndex(workgroupBit);
    if (index < 0) return 0;
    return (m_workgroupCounts >> (static_cast<zk_uint32>(index) * kCounterBits)) & kCounterMask;
}

RealtimeTask* ZKRealtimeServiceManagerImpl::FindTask(const zk_wchar* name, bool create) {
    if (name == nullptr) return nullptr;
    for (RealtimeTask& task : m_tasks) {
        if (task.HasName(name)) return &task;
    }
    if (!create || m_tasks.size() >= m_tasks.capacity()) return nullptr;
    m_tasks.emplace_back();
    m_tasks.back().SetName(name);
    return &m_tasks.back();
}

RealtimeTask* ZKRealtimeServiceManagerImpl::TaskAt(zk_int32 taskIndex) {
    if (taskIndex < 0 || static_cast<zk_size_t>(taskIndex) >= m_tasks.size()) return nullptr;
    return &m_tasks[static_cast<zk_size_t>(taskIndex)];
}

}  // namespace ZKSY

namespace ZKSYD {

ZKSY::ZKRealtimeServiceManager* CreateRealtimeServiceManager(ZKKR::ZKAllocator* heap, ZKSY::SettingsTable* properties) {
    if (properties != nullptr) return new (heap) ZKSY::ZKRealtimeServiceManagerImpl(heap, *properties);
    return new (heap) ZKSY::ZKRealtimeServiceManagerImpl(heap);
}

void DestroyRealtimeServiceManager(ZKSY::ZKRealtimeServiceManager* manager, ZKKR::ZKAllocator* heap) {
    ZKKR::DeleteObject(manager, heap);
}

}  // namespace ZKSYD
