/*
 * Hands one stream read, stored by Set, to the thread that calls Run. Both take the same mutex, so
 * Set waits while a read is under way.
 */
#include "ClassLibrary/IO/Binder/ZKCompressFileAsyncReadTask.h"

#include "ClassLibrary/IO/ZKInputStream.h"

namespace ZKIO {

void ZKCompressFileAsyncReadTask::Set(ZKInputStream* stream, void* buffer, zk_uint32 size) {
    ZKKR::ScopedLock hold(m_mutex);
    m_stream = stream;
    m_buffer = buffer;
    m_size = size;
    __atomic_store_n(&m_result, 0, __ATOMIC_RELEASE);
    __atomic_store_n(&m_done, 0, __ATOMIC_RELEASE);
}

void ZKCompressFileAsyncReadTask::Run(ZKKR::ZKThreadMessagePort&) {
    ZKKR::ScopedLock hold(m_mutex);
    if (IsDone()) return;
    // Without a stream the task still finishes, with -1.
    const zk_int32 result = m_stream != nullptr ? m_stream->Read(m_buffer, m_size) : -1;
    __atomic_store_n(&m_result, result, __ATOMIC_RELEASE);
    __atomic_store_n(&m_done, 1, __ATOMIC_RELEASE);
}

}  // namespace ZKIO
