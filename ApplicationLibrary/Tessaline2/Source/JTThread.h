// The library's worker-thread class: a named class-library thread that runs Update once per cycle
// and sleeps the cycle interval between cycles.
#pragma once

#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKJTD {

// constructed -> started (Start) -> stopping (Stop: the loop ends after its cycle) -> joined
// (Join: the thread object deleted) -> startable again. IsRunning is true from Start to Join, so
// also after Stop. The mutex guards only start, join and the thread-object pointer; Join does not
// hold it while it waits, so code on this thread may ask IsRunning meanwhile.
class Thread : public ZKKR::ZKRunnable {
public:
    // A stack size of 0 keeps the class library's default; the interval is in microseconds.
    Thread(const char* name, zk_int32 stackSize, zk_int32 cycleMicroseconds);
    ~Thread() override;

    void Run(ZKKR::ZKThreadMessagePort& port) override;

    void SetTempHeapSize(zk_int32 size) { m_tempHeapSize = size; }
    // False when the thread exists already or cannot be created.
    bool Start();
    void Stop();
    void Join();
    bool IsRunning();

    const char* GetName() const { return m_name.c_str(); }
    zk_int32 GetStackSize() const { return m_stackSize; }
    zk_int32 GetCycleMicroseconds() const { return m_interval; }
    zk_int32 GetTempHeapSize() const { return m_tempHeapSize; }
    // The class-library thread while one exists (its recorded name and settings), else null.
    const ZKKR::ZKThread* GetThreadObject();

protected:
    virtual void OnBegin() {}
    virtual void OnEnd() {}
    // One cycle of the thread's work.
    virtual void Update() = 0;

private:
    ZKTX::ZKString m_name;
    ZKKR::ZKThread* m_thread;
    std::atomic<bool> m_running;
    zk_int32 m_interval;
    zk_int32 m_stackSize;
    zk_float32 m_nextAliveTime;
    zk_int32 m_tempHeapSize;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
};

// Visits the names of the library threads that exist now (from Start to Join), in start order.
// The name is valid during the call only; the visitor must not start or join a library thread.
void ForEachStartedThread(void (*visit)(const char* name, void* context), void* context);

// The name of a narrow text for the wide "%s" of the library's messages, on the temporary heap.
ZKTX::ZKWString WideText(const char* text);

}  // namespace ZKJTD
