// The queue of sessions and the "SLSession" thread that runs them one after another.
#pragma once

#include <atomic>
#include <deque>

#include "ApplicationLibrary/SaveLoad2/Source/SLSessionHandle.h"
#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"

namespace SaveLoad2 {

class SLSession;
class SLSessionManager;

// The session thread's body: waits for the manager's signal, then runs queued sessions until the
// queue is empty or it is told to stop.
class SLSessionRunnable : public ZKKR::ZKRunnable {
public:
    explicit SLSessionRunnable(SLSessionManager* manager);
    ~SLSessionRunnable() override;

    void Run(ZKKR::ZKThreadMessagePort& port) override;
    // Sets the stop flag and wakes the thread.
    void Stop();
    void Wake();

private:
    SLSessionManager* m_manager;
    std::atomic<bool> m_stop{false};
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainSingleSignal> m_signal;
};

// The sessions in order (front: the one that runs or runs next), under the manager's mutex. The
// thread takes the front session without removing it, runs its body outside the lock, then
// destroys it and removes it under the lock; a handle's look-up therefore never meets a session
// that is being destroyed. Lock order: the system's mutex, then this one, then a session's.
class SLSessionManager {
public:
    SLSessionManager();
    // Stops the thread and destroys what is queued.
    ~SLSessionManager();
    SLSessionManager(const SLSessionManager&) = delete;
    SLSessionManager& operator=(const SLSessionManager&) = delete;

    // Starts the thread ("SLSession", a stack of 0x4000 bytes raised to the class library's 64 KiB
    // floor, priority 0); false when it cannot be made. True when it already runs.
    bool Start();
    // Cancels the running session (so a session waiting for an answer ends), stops the thread and
    // joins it, and destroys every session still queued.
    void Shutdown();
    bool IsStarted() const { return m_started; }

    // Queues the session (taking it over), gives it the next id and wakes the thread. The handle is
    // empty when the session is null.
    SLSessionHandle Add(SLSession* session);
    // With a running session and cancelRunning, cancels it; destroys every session queued behind
    // it. True when the queue is empty.
    bool CancelAndPoll(bool cancelRunning);
    // Locks the manager and, when the session exists, the session too; Release undoes both.
    SLSession* Find(zk_int32 id);
    void Release(zk_int32 id);
    // The number of sessions queued or running.
    zk_uint32 GetSessionCount();

    // The thread's step: runs the front session, if any; false when the queue is empty.
    bool RunNext();

private:
    typedef std::deque<SLSession*, ZKStdAllocator<SLSession*>> Queue;

    SLSession* FindLocked(zk_int32 id) const;
    // Destroys a session that never ran to its end: its handles then read "cancelled".
    static void DestroyUnrun(SLSession* session);

    Queue m_queue;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
    zk_int32 m_nextId = 0;
    ZKKR::ZKThread* m_thread = nullptr;
    SLSessionRunnable* m_runnable = nullptr;
    bool m_started = false;
};

}  // namespace SaveLoad2
