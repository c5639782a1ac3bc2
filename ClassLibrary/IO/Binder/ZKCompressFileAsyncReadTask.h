// One blocking read run on a thread of its own: the asynchronous inflation of binder entries.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKIO {

class ZKInputStream;

// Set stores a read; Run performs it once (a second Run before the next Set does nothing). The
// fields are written under the task's mutex, and Run holds it for the whole read and publishes
// the result before the done flag, so a poller that sees IsDone also sees the final result. The
// caller must not touch the stream or the buffer until IsDone.
class ZKCompressFileAsyncReadTask : public ZKKR::ZKRunnable {
public:
    ZKCompressFileAsyncReadTask() = default;

    void Run(ZKKR::ZKThreadMessagePort& port) override;

    void Set(ZKInputStream* stream, void* buffer, zk_uint32 size);
    bool IsDone() const { return __atomic_load_n(&m_done, __ATOMIC_ACQUIRE) != 0; }
    // The count read (or -1) once done, else 0.
    zk_int32 GetResult() const { return IsDone() ? __atomic_load_n(&m_result, __ATOMIC_ACQUIRE) : 0; }
    // 0 once done, else the size asked for.
    zk_uint32 GetPending() const { return IsDone() ? 0 : m_size; }

private:
    ZKInputStream* m_stream = nullptr;  // not owned
    void* m_buffer = nullptr;
    zk_uint32 m_size = 0;
    zk_uint8 m_done = 0;
    zk_int32 m_result = 0;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
};

// The same task as the BND4 inflater embeds it.
class ZKBinder4CompressFileAsyncReadTask : public ZKCompressFileAsyncReadTask {};

}  // namespace ZKIO
