/*
 * Queues posted events and hands them one at a time to the registered callbacks on a thread of its
 * own. PostEvent appends a copy under the lock; Update, run on the Event thread, copies the
 * callback list, takes events from the front and calls the callbacks with the lock released. The
 * static entry points at the end govern the lifetime: Initialize starts the thread, Stop halts
 * delivery, and Finalize joins and destroys. They share the g_started flag, which keeps a late
 * Stop or Finalize from creating a new manager.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTEventManager.h"

#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"

namespace ZKJTD {

namespace EventManagerDetail {

// Recreated on demand after Finalize deleted it.
struct Lifetime {
    static constexpr bool kDestroyAtExit = true;
    static void OnDeadReference() {}
};

typedef ZKUT::ZKSingleton<EventManager, Lifetime> Singleton;

std::atomic<bool> g_started{false};

// 66666 microseconds is about 15 cycles a second, so an event can wait roughly 67 ms before
// delivery begins.
constexpr zk_int32 kCycleMicroseconds = 66666;

const zk_wchar* ResultText(bool succeeded) { return succeeded ? u"成功" : u"失敗"; }

}  // namespace EventManagerDetail

// The stack size and the allocator are read from LibrarySettings here, once; later changes to the
// settings do not reach an existing manager.
EventManager::EventManager()
    : Thread("Tessaline Event", LibrarySettings::GetInstance()->eventThreadStackSize,
             EventManagerDetail::kCycleMicroseconds),
      m_callbacks(GetLibraryAllocator()),
      m_queue(ZKStdAllocator<JTEvent>(GetLibraryAllocator())),
      m_queuedCount(0) {}

EventManager::~EventManager() {
    // The thread must end before the members go, because Update uses the queue, the callback list
    // and the lock.
    Join();
    {
        ZKKR::ScopedLock lock(m_lock);
        m_callbacks.clear();
        m_queue.clear();
        m_queuedCount = 0;
    }
    EventManagerDetail::g_started.store(false);
}

EventManager* EventManager::GetInstance() { return EventManagerDetail::Singleton::GetInstance(); }

void EventManager::RegisterCallback(ZKJT::JTEventCallback callback, void* context) {
    if (callback != nullptr) {
        ZKKR::ScopedLock lock(m_lock);
        const CallbackEntry entry = {callback, context};
        // Inserting at the front gives newest-first order: registering A and then B yields B, A.
        // RemoveCallback searches from the front and so finds the newest match.
        if (!ZKKR::TransactionPoint([&] { m_callbacks.insert(m_callbacks.begin(), entry); }))
            LogOutOfMemory(__FILE__, __LINE__);
    }
    Log(ZKJT::LOG_LEVEL_INFO, u"イベントのコールバック関数を登録しました");
}

void EventManager::RemoveCallback(ZKJT::JTEventCallback callback, void* context) {
    if (callback == nullptr) return;
    {
        ZKKR::ScopedLock lock(m_lock);
        LibraryVector<CallbackEntry>::iterator it = m_callbacks.begin();
        while (it != m_callbacks.end() && !(it->callback == callback && it->context == context)) ++it;
        if (it == m_callbacks.end()) return;
        m_callbacks.erase(it);
    }
    Log(ZKJT::LOG_LEVEL_INFO, u"イベントのコールバック関数を削除しました");
}

void EventManager::RemoveAllCallbacks() {
    ZKKR::ScopedLock lock(m_lock);
    m_callbacks.clear();
}

void EventManager::PostEvent(const JTEvent& event) {
    if (!IsRunning()) {
        Log(ZKJT::LOG_LEVEL_DEBUG, u"イベントのスレッドが停止しているためイベント<%s>を登録しませんでした",
            GetEventName(event.kind));
        return;
    }
    ZKKR::ScopedLock lock(m_lock);
    if (ZKKR::TransactionPoint([&] { m_queue.push_back(event); })) {
        // The count moves only when the copy is really in the list, so it stays equal to the
        // queue's length.
        ++m_queuedCount;
        Log(ZKJT::LOG_LEVEL_DEBUG, u"イベント<%s>を登録しました：結果=%s", GetEventName(event.kind),
            EventManagerDetail::ResultText(event.succeeded));
    } else {
        Log(ZKJT::LOG_LEVEL_ERROR, u"メモリ不足のためイベント<%s>の登録失敗しました。", GetEventName(event.kind));
    }
}

void EventManager::Update() {
    {
        ZKKR::ScopedLock lock(m_lock);
        // Leaves an idle cycle early, before the callback list is copied or an event is built.
        if (m_queue.empty()) return;
    }
    LibraryVector<CallbackEntry> callbacks(ZKKR::GetTemporaryAllocator());
    JTEvent current(ZKJT::EVENT_NONE);
    bool more;
    {
        ZKKR::ScopedLock lock(m_lock);
        // If this copy fails, no event has been taken yet, so the queue stays intact for the next
        // cycle.
        if (!ZKKR::TransactionPoint([&] { callbacks.assign(m_callbacks.begin(), m_callbacks.end()); })) {
            LogOutOfMemory(__FILE__, __LINE__);
            return;
        }
        // The lock was released after the first test, so emptiness is checked again before
        // front(), which needs an element.
        if (m_queue.empty()) return;
        current = m_queue.front();
        m_queue.pop_front();
        --m_queuedCount;
        // Decides whether this cycle goes on. With only A queued, an event posted by A's callback
        // waits for the next cycle; with A and B queued, one posted during A is seen when B is
        // taken and still goes out in this cycle.
        more = !m_queue.empty();
    }
    for (;;) {
        const zk_wchar* name = GetEventName(current.kind);
        Log(ZKJT::LOG_LEVEL_INFO, u"イベント<%s>を通知します。状態：%s", name,
            EventManagerDetail::ResultText(current.succeeded));
        // With no callbacks registered the loop does nothing, and the event, already off the
        // queue, is gone.
        for (const CallbackEntry& entry : callbacks) {
            if (entry.callback == nullptr) continue;
            Log(ZKJT::LOG_LEVEL_DEBUG, u"コールバック呼び出し中です");
            if (entry.callback(current, entry.context)) {
                Log(ZKJT::LOG_LEVEL_DEBUG, u"イベントが処理されました");
                break;
            }
        }
        Log(ZKJT::LOG_LEVEL_DEBUG, u"イベント<%s>の処理が終了しました", name);
        if (!more) break;
        // Declared last in the loop body, so the lock is released at the end of each pass, before
        // the next event's callbacks run.
        ZKKR::ScopedLock lock(m_lock);
        if (m_queue.empty()) break;
        current = m_queue.front();
        m_queue.pop_front();
        --m_queuedCount;
        more = !m_queue.empty();
    }
}

zk_uint32 EventManager::GetQueuedCount() const {
    ZKKR::ScopedLock lock(m_lock);
    return m_queuedCount;
}

zk_uint32 EventManager::GetCallbackCount() const {
    ZKKR::ScopedLock lock(m_lock);
    return static_cast<zk_uint32>(m_callbacks.size());
}

void PostEvent(const JTEvent& event) { EventManager::GetInstance()->PostEvent(event); }

}  // namespace ZKJTD

namespace ZKJT {

bool JTEventManager::Initialize() {
    // Set before the manager is created, so that Finalize, also when called from the exit
    // listener, knows there is something to tear down.
    ZKJTD::EventManagerDetail::g_started.store(true);
    ZKJTD::ExitEvent::EnsureRegistered();
    ZKJTD::EventManager* manager = ZKJTD::EventManager::GetInstance();
    manager->SetTempHeapSize(ZKJTD::LibrarySettings::GetInstance()->eventThreadTempHeapSize);
    if (!manager->Start())
        ZKJTD::Log(LOG_LEVEL_ERROR, u"JT2内部でEventスレッドが立てられませんでした。この後の動作が保証できません。");
    return true;
}

JTEventManager* JTEventManager::GetInstance() { return ZKJTD::EventManager::GetInstance(); }

void JTEventManager::Stop() {
    if (ZKJTD::EventManagerDetail::g_started.load()) ZKJTD::EventManager::GetInstance()->Stop();
}

void JTEventManager::Finalize() {
    // The exchange lets a single caller through, so the exit listener does nothing here after an
    // explicit Finalize.
    if (!ZKJTD::EventManagerDetail::g_started.exchange(false)) return;
    ZKJTD::EventManager::GetInstance()->Join();
    ZKJTD::EventManagerDetail::Singleton::Destroy();
}

}  // namespace ZKJT
