/*
 * Runs a cyclic worker on a class-library thread and keeps a process-wide list of the workers that
 * exist. Start creates the thread object, lists it and sets m_running before the thread begins;
 * Run then loops over Update until Stop clears that flag, and Join waits, deletes the object and
 * unlists it. Each worker's mutex guards its thread pointer, while a second mutex guards the
 * shared list. Where both are held, the worker's mutex is taken first.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTThread.h"

#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace ZKJTD {

namespace ThreadDetail {

// The threads between Start and Join. A handful at most; a thread beyond the capacity is simply
// not listed.
struct StartedThreads {
    static constexpr zk_uint32 kCapacity = 32;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> mutex;
    // The first count entries are filled, in start order, and the rest are null.
    Thread* threads[kCapacity] = {};
    zk_uint32 count = 0;
};

// Never destroyed: threads may be joined during static destruction.
StartedThreads& GetStartedThreads() {
    static StartedThreads* started = new StartedThreads();
    return *started;
}

void AddStarted(Thread* thread) {
    StartedThreads& started = GetStartedThreads();
    ZKKR::ScopedLock lock(started.mutex);
    if (started.count < StartedThreads::kCapacity) started.threads[started.count++] = thread;
}

void RemoveStarted(Thread* thread) {
    StartedThreads& started = GetStartedThreads();
    ZKKR::ScopedLock lock(started.mutex);
    for (zk_uint32 i = 0; i < started.count; ++i) {
        if (started.threads[i] != thread) continue;
        // Closes the gap by shifting, which keeps the start order: removing A from A, B, C leaves
        // B, C, null and a count of 2. A thread that found the list full has no entry, and the
        // search then ends without a change.
        for (zk_uint32 j = i + 1; j < started.count; ++j) started.threads[j - 1] = started.threads[j];
        started.threads[--started.count] = nullptr;
        return;
    }
}

}  // namespace ThreadDetail

void ForEachStartedThread(void (*visit)(const char* name, void* context), void* context) {
    if (visit == nullptr) return;
    ThreadDetail::StartedThreads& started = ThreadDetail::GetStartedThreads();
    // The list stays locked during the visits, so a visitor that started or joined a library
    // thread would block on this same mutex.
    ZKKR::ScopedLock lock(started.mutex);
    for (zk_uint32 i = 0; i < started.count; ++i) visit(started.threads[i]->GetName(), context);
}

// A null text gives an empty string.
ZKTX::ZKWString WideText(const char* text) {
    ZKTX::ZKWString wide;
    if (text != nullptr) wide.appendConverted(text, -1, ZKTX::CS_UTF8);
    return wide;
}

Thread::Thread(const char* name, zk_int32 stackSize, zk_int32 cycleMicroseconds)
    : m_name(GetLibraryAllocator()),
      m_thread(nullptr),
      m_running(false),
      m_interval(cycleMicroseconds),
      m_stackSize(stackSize),
      m_nextAliveTime(0.0f),
      m_tempHeapSize(0) {
    if (name != nullptr) m_name = name;
    Log(ZKJT::LOG_LEVEL_DEBUG, u"スレッド<%s>のスタックサイズは%dByteを使用します", WideText(GetName()).c_str(),
        m_stackSize);
}

Thread::~Thread() { Join(); }

bool Thread::Start() {
    ZKKR::ScopedLock lock(m_mutex);
    // The pointer stays set after Stop, so a stopped thread has to be joined before it can start
    // again.
    if (m_thread != nullptr) return false;
    LibrarySettings* settings = LibrarySettings::GetInstance();
    ZKKR::ZKAllocator* heap = settings->allocator;
    ZKKR::ZKThread* thread =
        m_stackSize != 0 ? new (heap) ZKKR::ZKThread(this, static_cast<zk_uint32>(m_stackSize),
                                                     settings->threadPriority, GetName(), m_tempHeapSize)
                         : new (heap) ZKKR::ZKThread(this, settings->threadPriority, GetName(), m_tempHeapSize);
    const ZKTX::ZKWString name = WideText(GetName());
    if (thread == nullptr) {
        LogOutOfMemory(__FILE__, __LINE__);
        Log(ZKJT::LOG_LEVEL_ERROR, u"%sスレッドの作成失敗", name.c_str());
        return false;
    }
    m_thread = thread;
    ThreadDetail::AddStarted(this);
    Log(ZKJT::LOG_LEVEL_INFO, u"%sスレッドの作成完了", name.c_str());
    // Zero makes the first cycle write the alive message at once; later ones follow at least 60
    // seconds apart.
    m_nextAliveTime = 0.0f;
    // Set before the thread begins, because Run tests the flag first and would otherwise go
    // straight to OnEnd.
    m_running.store(true);
    thread->Start();
    Log(ZKJT::LOG_LEVEL_INFO, u"%sスレッドの実行開始", name.c_str());
    return true;
}

void Thread::Run(ZKKR::ZKThreadMessagePort&) {
    OnBegin();
    while (m_running.load()) {
        Update();
        const zk_float32 now = static_cast<zk_float32>(static_cast<zk_float64>(ZKKR::GetPerformanceCounter()) /
                                                       static_cast<zk_float64>(ZKKR::GetPerformanceFrequency()));
        if (now >= m_nextAliveTime) {
            Log(ZKJT::LOG_LEVEL_DEBUG, u"%s は元気...", WideText(GetName()).c_str());
            m_nextAliveTime = now + 60.0f;
        }
        // A stop seen after Update shortens the pause to 1 microsecond, so Join need not sit
        // through a full interval. A stop that arrives during the sleep takes effect when the
        // sleep ends.
        ZKKR::ZKThread::Sleep(m_running.load() ? m_interval : 1);
    }
    OnEnd();
}

void Thread::Stop() {
    // The exchange lets just the call that really clears the flag write the message, so Stop can
    // be repeated, as Join does after an explicit Stop.
    if (m_running.exchange(false)) Log(ZKJT::LOG_LEVEL_INFO, u"%sスレッドの停止", WideText(GetName()).c_str());
}

void Thread::Join() {
    ZKKR::ZKThread* thread;
    {
        // Copied under the lock and waited on without it, since the worker itself may call
        // IsRunning, which needs this mutex, before it can finish.
        ZKKR::ScopedLock lock(m_mutex);
        thread = m_thread;
    }
    if (thread == nullptr) return;
    const ZKTX::ZKWString name = WideText(GetName());
    Stop();
    Log(ZKJT::LOG_LEVEL_INFO, u"%sスレッドのJOIN待ち", name.c_str());
    thread->Wait(-1);
    Log(ZKJT::LOG_LEVEL_INFO, u"%sスレッドのJOIN完了", name.c_str());
    {
        ZKKR::ScopedLock lock(m_mutex);
        ZKKR::DeleteObject(thread, LibrarySettings::GetInstance()->allocator);
        m_thread = nullptr;
        ThreadDetail::RemoveStarted(this);
    }
    Log(ZKJT::LOG_LEVEL_INFO, u"%sスレッドのリソース開放完了", name.c_str());
}

bool Thread::IsRunning() {
    ZKKR::ScopedLock lock(m_mutex);
    return m_thread != nullptr;
}

const ZKKR::ZKThread* Thread::GetThreadObject() {
    ZKKR::ScopedLock lock(m_mutex);
    return m_thread;
}

}  // namespace ZKJTD
