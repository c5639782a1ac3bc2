// The result rule of the round-trip measurements (ping, bandwidth, throughput): the milliseconds from the request's time stamp to
// now, on the low 32 bits of both, so that a stamp from before a 32-bit wrap still gives the
// short time that passed.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace Marn2ClientLib {

inline zk_uint32 BenchmarkElapsedMilliseconds(zk_uint64 nowMilliseconds, zk_uint64 sentMilliseconds) {
    return static_cast<zk_uint32>(nowMilliseconds) - static_cast<zk_uint32>(sentMilliseconds);
}

}  // namespace Marn2ClientLib
