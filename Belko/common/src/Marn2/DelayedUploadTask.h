// A send held back to its due time: a task of the remote-call system's task system that runs once
// when its delay has passed and, while its send fails, again after the same delay, at most four
// times in all; then it gives up and lets its owner schedule anew. The owner is not owned and
// must outlive the task's runs (the client stops the remote-call system before its clients go).
#pragma once

#include "Belko/common/src/System/TaskSystem.h"

namespace Marn2ClientLib {

class RequestManager;

class DelayedUploadTask : public Belko::System::Task {
public:
    static constexpr zk_uint32 kRetries = 3;

    // Due delayMilliseconds from now on the task system's wall clock.
    explicit DelayedUploadTask(zk_uint32 delayMilliseconds);

    zk_int32 Run() override;
    zk_uint32 GetRetriesLeft() const { return m_retriesLeft; }
    zk_uint32 GetDelayMilliseconds() const { return m_delayMilliseconds; }

    // Whether a send interval seconds after last (whole seconds) is still to wait for at now, and
    // the milliseconds until then. Computed in 64 bits, so a large interval from the server neither
    // wraps into a send at once nor into a short delay; the delay is capped at the largest a task
    // takes.
    static bool MustWait(zk_uint32 last, zk_uint32 interval, zk_uint32 now, zk_uint32* milliseconds);

    // The remote-call system behind the manager: the task handed to its task system (false when
    // it refuses or there is none), and whether it is logged in (false when there is none).
    static bool HandOver(RequestManager* manager, Belko::System::Task* task);
    static bool IsLoggedIn(RequestManager* manager);

    // A new task of type T on the main allocator (alignment 8), holding the caller's reference;
    // null when the allocation fails.
    template <class T, class... Args>
    static T* Create(Args&&... args);

protected:
    // The owner's send; true when sent.
    virtual bool Send() = 0;
    // The last attempt failed: the owner forgets this task as its pending one.
    virtual void GiveUp() = 0;

private:
    static void* AllocateBlock(zk_size_t size);

    zk_uint32 m_delayMilliseconds;
    zk_uint32 m_retriesLeft = kRetries;
};

template <class T, class... Args>
T* DelayedUploadTask::Create(Args&&... args) {
    void* block = AllocateBlock(sizeof(T));
    if (block == nullptr) return nullptr;
    T* task = ::new (block) T(static_cast<Args&&>(args)...);
    task->AddRef();
    return task;
}

}  // namespace Marn2ClientLib
