#include "ClassLibrary/Core/System/ZKStdOutputStreamImpl.h"

#include <iostream>
#include <new>

#include "ClassLibrary/Core/System/ZKRuntime.h"

namespace ZKSY {

namespace {

// A non-zero time-out waits that long; zero only tries.
zk_int32 LockFor(ZKKR::ZKPlainMutex& mutex, zk_int32 timeoutMicroseconds) {
    return timeoutMicroseconds != 0 ? mutex.Lock(timeoutMicroseconds) : mutex.TryLock();
}

}  // namespace

ZKStdOutputStreamImpl::ZKStdOutputStreamImpl(std::ostream& narrow, std::wostream& wide)
    : m_narrow(&narrow), m_wide(&wide) {}

ZKIO::ZKOutputStream* ZKStdOutputStreamImpl::Acquire(zk_int32 timeoutMicroseconds, bool wide) {
    if (LockFor(m_mutex, timeoutMicroseconds) < 0) return nullptr;
    if (wide) return &m_wide;
    return &m_narrow;
}

void ZKStdOutputStreamImpl::Release() { m_mutex.Unlock(); }

ZKStdInputStreamImpl::ZKStdInputStreamImpl(std::istream& narrow, std::wistream& wide)
    : m_narrow(&narrow), m_wide(&wide) {}

ZKIO::ZKInputStream* ZKStdInputStreamImpl::Acquire(zk_int32 timeoutMicroseconds, bool wide) {
    if (LockFor(m_mutex, timeoutMicroseconds) < 0) return nullptr;
    if (wide) return &m_wide;
    return &m_narrow;
}

void ZKStdInputStreamImpl::Release() { m_mutex.Unlock(); }

}  // namespace ZKSY

namespace ZKSYD {

// Each object lives in static storage and is never destroyed, so output at process exit, after
// static destruction has begun, still finds it.
ZKSY::ZKStdOutputStream* GetStandardOutputObject() {
    alignas(ZKSY::ZKStdOutputStreamImpl) static unsigned char storage[sizeof(ZKSY::ZKStdOutputStreamImpl)];
    static ZKSY::ZKStdOutputStream* const object = new (storage) ZKSY::ZKStdOutputStreamImpl(std::cout, std::wcout);
    return object;
}

ZKSY::ZKStdOutputStream* GetStandardErrorObject() {
    alignas(ZKSY::ZKStdOutputStreamImpl) static unsigned char storage[sizeof(ZKSY::ZKStdOutputStreamImpl)];
    static ZKSY::ZKStdOutputStream* const object = new (storage) ZKSY::ZKStdOutputStreamImpl(std::cerr, std::wcerr);
    return object;
}

ZKSY::ZKStdInputStream* GetStandardInputObject() {
    alignas(ZKSY::ZKStdInputStreamImpl) static unsigned char storage[sizeof(ZKSY::ZKStdInputStreamImpl)];
    static ZKSY::ZKStdInputStream* const object = new (storage) ZKSY::ZKStdInputStreamImpl(std::cin, std::wcin);
    return object;
}

}  // namespace ZKSYD
