/*
 * Queues sessions and runs them one at a time on a single thread. Add puts a session at the back
 * and wakes the thread, whose loop calls RunNext until the queue is empty. The front session stays
 * queued while its body runs, so handles can still find it by id and answer it. Cancelling
 * therefore only flags the front session and destroys those behind it; Shutdown cancels, joins the
 * thread and then destroys what is left.
 */
#include "ApplicationLibrary/SaveLoad2/Source/SLSessionManager.h"

#include "ApplicationLibrary/SaveLoad2/Source/SLAllocator.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLSession.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace SaveLoad2 {

namespace SLSessionManagerDetail {

constexpr zk_uint32 kThreadStackSize = 0x4000;
constexpr zk_int32 kThreadPriority = 0;
constexpr const char* kThreadName = "SLSession";

void DestroySession(SLSession* session) {
    // The cast to void* gives the address of the whole object, which can differ from that of its
    // SLSession base, for the allocator look-up.
    if (session != nullptr) ZKKR::DeleteObject(session, ZKKR::GetAllocatorOf(dynamic_cast<void*>(session)));
}

}  // namespace SLSessionManagerDetail

SLSessionRunnable::SLSessionRunnable(SLSessionManager* manager) : m_manager(manager) {}

SLSessionRunnable::~SLSessionRunnable() {}

void SLSessionRunnable::Run(ZKKR::ZKThreadMessagePort&) {
    while (!m_stop.load(std::memory_order_acquire)) {
        m_signal.Wait(ZKKR::kSyncInfinite);
        // The stop flag is tested again between sessions, so a stop leaves the rest of the queue
        // to Shutdown.
        while (!m_stop.load(std::memory_order_acquire) && m_manager->RunNext()) {
        }
    }
}

void SLSessionRunnable::Stop() {
    // The flag is set first: a thread woken by the signal must already see it, or it would go back
    // to waiting.
    m_stop.store(true, std::memory_order_release);
    m_signal.Signal();
}

void SLSessionRunnable::Wake() { m_signal.Signal(); }

SLSessionManager::SLSessionManager() : m_queue(ZKStdAllocator<SLSession*>(GetAllocator())) {}

SLSessionManager::~SLSessionManager() { Shutdown(); }

bool SLSessionManager::Start() {
    using namespace SLSessionManagerDetail;
    if (m_started) return true;
    ZKKR::ZKAllocator* heap = GetAllocator();
    m_runnable = new (heap) SLSessionRunnable(this);
    if (m_runnable == nullptr) return false;
    m_thread = new (heap) ZKKR::ZKThread(m_runnable, kThreadStackSize, kThreadPriority, kThreadName, 0);
    if (m_thread == nullptr || m_thread->GetThreadId() == 0) {
        ZKKR::DeleteObject(m_thread, heap);
        ZKKR::DeleteObject(m_runnable, heap);
        m_thread = nullptr;
        m_runnable = nullptr;
        return false;
    }
    m_thread->Start();
    m_started = true;
    // Sessions queued before the start run now.
    m_runnable->Wake();
    return true;
}

void SLSessionManager::Shutdown() {
    // A session waiting for an answer would never end on its own and the join would never return.
    CancelAndPoll(true);
    if (m_started) {
        m_runnable->Stop();
        m_thread->Wait(-1);
        ZKKR::DeleteObject(m_thread, ZKKR::GetAllocatorOf(m_thread));
        ZKKR::DeleteObject(m_runnable, ZKKR::GetAllocatorOf(m_runnable));
        m_thread = nullptr;
        m_runnable = nullptr;
        m_started = false;
    }
    // The thread can stop before it takes the front session; that session never runs and its
    // handles read 9.
    ZKKR::ScopedLock lock(m_mutex);
    while (!m_queue.empty()) {
        DestroyUnrun(m_queue.front());
        m_queue.pop_front();
    }
}

void SLSessionManager::DestroyUnrun(SLSession* session) {
    if (session == nullptr) return;
    session->SetResult(kResultCancelled);
    SLSessionManagerDetail::DestroySession(session);
}

SLSessionHandle SLSessionManager::Add(SLSession* session) {
    if (session == nullptr) return SLSessionHandle();
    SLSessionHandle handle;
    {
        ZKKR::ScopedLock lock(m_mutex);
        const bool added = ZKKR::TransactionPoint([&] { m_queue.push_back(session); });
        if (!added) {
            DestroyUnrun(session);
            return SLSessionHandle();
        }
        // The thread needs this mutex to reach the session, so the id and the handle are complete
        // before it can run.
        session->SetId(m_nextId);
        handle = SLSessionHandle(this, m_nextId, session->GetResultInfo(), session->GetKind());
        ++m_nextId;
    }
    if (m_runnable != nullptr) m_runnable->Wake();
    return handle;
}

// Meant to be called until it gives true. With three sessions queued, the first call flags the
// front one, destroys the other two with result 9 and gives false; a later call gives true once
// RunNext has removed the front.
bool SLSessionManager::CancelAndPoll(bool cancelRunning) {
    ZKKR::ScopedLock lock(m_mutex);
    if (m_queue.empty()) return true;
    SLSession* front = m_queue.front();
    if (cancelRunning && !front->IsCancelled()) front->Cancel();
    while (m_queue.size() > 1) {
        DestroyUnrun(m_queue.back());
        m_queue.pop_back();
    }
    return false;
}

SLSession* SLSessionManager::FindLocked(zk_int32 id) const {
    for (SLSession* session : m_queue) {
        if (session->GetId() == id) return session;
    }
    return nullptr;
}

// Returns with the manager's mutex held, found or not, which keeps RunNext from removing the
// session before Release.
SLSession* SLSessionManager::Find(zk_int32 id) {
    m_mutex.Lock(ZKKR::kSyncInfinite);
    SLSession* session = FindLocked(id);
    if (session != nullptr) session->Lock();
    return session;
}

void SLSessionManager::Release(zk_int32 id) {
    if (SLSession* session = FindLocked(id)) session->Unlock();
    m_mutex.Unlock();
}

zk_uint32 SLSessionManager::GetSessionCount() {
    ZKKR::ScopedLock lock(m_mutex);
    return static_cast<zk_uint32>(m_queue.size());
}

bool SLSessionManager::RunNext() {
    SLSession* session;
    {
        ZKKR::ScopedLock lock(m_mutex);
        if (m_queue.empty()) return false;
        session = m_queue.front();
    }
    // No manager lock is held here, so handles can deliver answers while the body waits for them.
    // CancelAndPoll leaves the front in place, so the pop_front below removes this same session.
    session->Body();
    ZKKR::ScopedLock lock(m_mutex);
    m_queue.pop_front();
    SLSessionManagerDetail::DestroySession(session);
    return true;
}

}  // namespace SaveLoad2
