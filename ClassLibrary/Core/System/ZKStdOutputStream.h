// The process's standard output, error and input as objects that hand out class-library streams.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKIO {
class ZKInputStream;
class ZKOutputStream;
}  // namespace ZKIO

namespace ZKSY {

// A standard output or error stream shared by every thread: Acquire locks it (time-out in
// microseconds, -1 for ever, 0 to try without waiting) and answers its wide or narrow stream, or
// null when the lock can not be had (the caller skips its output); Release unlocks it.
class ZKStdOutputStream {
public:
    virtual ZKIO::ZKOutputStream* Acquire(zk_int32 timeoutMicroseconds, bool wide) = 0;
    virtual void Release() = 0;
    virtual ~ZKStdOutputStream() {}
};

// The same for the standard input.
class ZKStdInputStream {
public:
    virtual ZKIO::ZKInputStream* Acquire(zk_int32 timeoutMicroseconds, bool wide) = 0;
    virtual void Release() = 0;
    virtual ~ZKStdInputStream() {}
};

}  // namespace ZKSY
