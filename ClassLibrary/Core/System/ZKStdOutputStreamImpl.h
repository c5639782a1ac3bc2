// The standard stream objects over the standard library's streams.
#pragma once

#include <iosfwd>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/System/StdStreamAdapter.h"
#include "ClassLibrary/Core/System/ZKStdOutputStream.h"

namespace ZKSY {

// One standard output stream: a narrow and a wide adapter sharing one mutex, so narrow and wide
// users of the same stream take turns. The object does not own the standard streams. Acquire
// costs one lock; the mutex lives as long as the object.
class ZKStdOutputStreamImpl : public ZKStdOutputStream {
public:
    ZKStdOutputStreamImpl(std::ostream& narrow, std::wostream& wide);

    ZKIO::ZKOutputStream* Acquire(zk_int32 timeoutMicroseconds, bool wide) override;
    void Release() override;

private:
    StdOStreamAdapter<std::ostream> m_narrow;
    StdOStreamAdapter<std::wostream> m_wide;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainMutex> m_mutex;
};

// The same for a standard input stream.
class ZKStdInputStreamImpl : public ZKStdInputStream {
public:
    ZKStdInputStreamImpl(std::istream& narrow, std::wistream& wide);

    ZKIO::ZKInputStream* Acquire(zk_int32 timeoutMicroseconds, bool wide) override;
    void Release() override;

private:
    StdIStreamAdapter<std::istream> m_narrow;
    StdIStreamAdapter<std::wistream> m_wide;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainMutex> m_mutex;
};

}  // namespace ZKSY
