#include "ClassLibrary/Core/System/RealtimeTaskDispatcher.h"

#include <algorithm>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKThreadMessage.h"
#include "ClassLibrary/Core/System/RealtimeTask.h"
#include "ClassLibrary/Core/System/ZKRealtimeServiceManagerImpl.h"

namespace ZKSY {

namespace {

constexpr zk_uint32 kStackSizes[] = {0x2000, 0x10000, 0x40000, 0x100000};

std::atomic<ZKRealtimeServiceManagerImpl*> g_serviceManager{nullptr};

zk_int32 WorkgroupNumber(zk_uint32 workgroup) {
    for (zk_int32 number = 0; number < 6; ++number) {
        if (workgroup == (1u << number)) return number;
    }
    return -1;
}

}  // namespace

RealtimeTaskDispatcher::RealtimeTaskDispatcher(ZKKR::ZKAllocator* heap, zk_float32 rate, zk_uint32 stackSizeId,
                                               zk_uint32 workgroup, bool exclusive)
    : m_tasks(heap),
      m_pending(heap),
      m_rate(rate),
      m_load(0.0f),
      m_thread(nullptr),
      m_stackSizeId(stackSizeId),
      m_workgroup(workgroup),
      m_exclusive(exclusive ? 1 : 0),
      m_cycleTicks(0.0),
      m_busyTicks(0),
      m_windowStart(0) {}

RealtimeTaskDispatcher::~RealtimeTaskDispatcher() {}

zk_uint32 RealtimeTaskDispatcher::GetStackSize(zk_uint32 stackSizeId) {
    return stackSizeId < 4 ? kStackSizes[stackSizeId] : 0;
}

void RealtimeTaskDispatcher::AddTask(RealtimeTask* task) {
    ZKKR::ScopedLock lock(m_lock);
    task->SetDispatcher(this);
    m_pending.push_back(task);
    if (m_thread != nullptr) return;

    const zk_uint32 stackSize = GetStackSize(m_stackSizeId);
    if (stackSize == 0) ZK_PANIC("Logical error. Given stacksize identifier is unknown.");
    const zk_int32 workgroupNumber = WorkgroupNumber(m_workgroup);
    if (workgroupNumber < 0) ZK_PANIC("Logical error. Selected workgroup is");

    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    m_thread = new (heap) ZKKR::ZKThread(this, stackSize, workgroupNumber, kThreadName, 0);
    if (m_thread != nullptr) m_thread->Start();
}

void RealtimeTaskDispatcher::RequestStop() {
    if (m_thread == nullptr) return;
    ZKKR::ZKAllocator* heap = ZKKR::GetThreadMessageAllocator();
    void* block = heap->Allocate(sizeof(ZKKR::ZKThreadMessage));
    if (block == nullptr) ZK_PANIC("out of memory");
    ZKKR::ZKThreadMessage* message = new (block) ZKKR::ZKThreadMessage(kStopMessageId);
    message->SetData(block);
    m_thread->PostMessage(message);
}

void RealtimeTaskDispatcher::StopThread() {
    if (m_thread == nullptr) return;
    m_thread->Wait(ZKKR::kSyncInfinite);
    ZKKR::DeleteObject(m_thread, ZKKR::GetDefaultHeap());
    m_thread = nullptr;
}

void RealtimeTaskDispatcher::SetServiceManager(ZKRealtimeServiceManagerImpl* manager) {
    ZKRealtimeServiceManagerImpl* expected = nullptr;
    if (!g_serviceManager.compare_exchange_strong(expected, manager))
        ZK_PANIC("RealtimeTaskDispatcher static service instance is not NULL.");
}

void RealtimeTaskDispatcher::ClearServiceManager() {
    if (g_serviceManager.exchange(nullptr) == nullptr)
        ZK_PANIC("RealtimeTaskDispatcher static service instance is NULL.");
}

ZKRealtimeServiceManagerImpl* RealtimeTaskDispatcher::GetServiceManager() { return g_serviceManager.load(); }

void RealtimeTaskDispatcher::Run(ZKKR::ZKThreadMessagePort& port) {
    const zk_uint64 frequency = ZKKR::GetPerformanceFrequency();
    const zk_float64 ticksPerMicrosecond = static_cast<zk_float64>(frequency) / 1000000.0;
    const zk_uint64 frame = frequency / 60;
    m_busyTicks = 0;
    m_windowStart = ZKKR::GetPerformanceCounter();
    m_cycleTicks = static_cast<zk_float64>(frequency) / static_cast<zk_float64>(GetRate());

    for (;;) {
        if (ZKKR::ZKThreadMessage* message = port.Receive(false)) {
            const zk_int32 id = message->GetMessageId();
            ZKKR::ReplyThreadMessage(message);
            if (id == kStopMessageId) return;
        }
        const zk_uint64 passTime = RunPass(frequency);
        // Sleep out the rest of the sixtieth: the loop never spins.
        if (passTime < frame) {
            ZKKR::ZKThread::Sleep(static_cast<zk_int32>(static_cast<zk_float64>(frame - passTime) / ticksPerMicrosecond));
        }
    }
}

zk_uint64 RealtimeTaskDispatcher::RunPass(zk_uint64 frequency) {
    ZKRealtimeServiceManagerImpl* manager = GetServiceManager();
    const zk_uint64 passStart = ZKKR::GetPerformanceCounter();

    for (zk_size_t i = 0; i < m_tasks.size();) {
        RealtimeTask* task = m_tasks[i];
        const RealtimeTaskParameters parameters = task->GetParameters();
        if ((parameters.stackSizeId > m_stackSizeId || (parameters.workgroupMask & m_workgroup) == 0) &&
            manager != nullptr) {
            manager->ReassignTask(task);
        }
        if (parameters.rate > GetRate()) {
            m_rate.store(parameters.rate, std::memory_order_relaxed);
            m_cycleTicks = static_cast<zk_float64>(frequency) / static_cast<zk_float64>(parameters.rate);
        }
        if (task->GetDispatcher() != this) {
            m_tasks.erase(m_tasks.begin() + i);
            continue;
        }
        if (task->RunIfDue() && m_exclusive == 0 && m_tasks.size() > 1 && manager != nullptr) {
            const zk_float64 period = static_cast<zk_float64>(frequency) / static_cast<zk_float64>(parameters.rate);
            if (static_cast<zk_float64>(task->GetLastDuration()) >= period) manager->ReassignTask(task);
        }
        ++i;
    }

    zk_uint64 passTime = ZKKR::GetPerformanceCounter() - passStart;
    if (static_cast<zk_float64>(passTime) > m_cycleTicks && m_tasks.size() > 1 && manager != nullptr) {
        // Shed load: hand tasks back until about half the pass has gone, keeping one here.
        const zk_uint64 target = passTime / 2;
        zk_uint64 moved = 0;
        zk_size_t unmoved = m_tasks.size();
        for (zk_size_t i = 0; i < m_tasks.size() && unmoved > 1 && moved < target; ++i) {
            if (manager->ReassignTask(m_tasks[i])) {
                moved += m_tasks[i]->GetLastDuration();
                --unmoved;
            }
        }
    }

    TakePendingTasks();

    passTime = ZKKR::GetPerformanceCounter() - passStart;
    const zk_uint64 now = ZKKR::GetPerformanceCounter();
    if (now - m_windowStart < frequency) {
        m_busyTicks += passTime;
    } else {
        m_load.store(static_cast<zk_float32>(static_cast<zk_float64>(m_busyTicks + passTime) /
                                             static_cast<zk_float64>(frequency)),
                     std::memory_order_relaxed);
        m_busyTicks = 0;
        m_windowStart = now;
    }
    return passTime;
}

void RealtimeTaskDispatcher::TakePendingTasks() {
    ZKKR::ScopedLock lock(m_lock);
    // Latest first. A task handed back to this dispatcher before the loop dropped it is still
    // listed; it is not listed twice, or it would be looked at twice per pass for ever after.
    for (zk_size_t i = m_pending.size(); i-- > 0;) {
        RealtimeTask* task = m_pending[i];
        if (std::find(m_tasks.begin(), m_tasks.end(), task) == m_tasks.end()) m_tasks.push_back(task);
    }
    m_pending.clear();
}

}  // namespace ZKSY
