// Gives a synchronous input stream the asynchronous operations by doing the work at once.
#pragma once

#include "ClassLibrary/IO/ZKInputStream.h"

namespace ZKIO {

// Base of the memory-backed and transforming input streams: ReadExact is a plain Read whose count
// is kept, GetLastResult reports that count with nothing pending, alignment and granularity are 1.
// Everything else stays for the derived stream. Costs one 32-bit field.
class ZKPseudoAsyncInputStream : public ZKInputStream {
public:
    zk_uint32 GetAsyncAlignment() override { return 1; }
    zk_uint32 GetAsyncGranularity() override { return 1; }
    // When the last count is above 0: 0 to *pending, the count to *count (when not null), true.
    // Otherwise false and nothing written.
    bool GetLastResult(zk_uint32* pending, zk_uint32* count) override;
    // Read once; the count (a failure as 0) becomes the last count; true when it equals size.
    bool ReadExact(void* buffer, zk_uint32 size) override;

protected:
    zk_int32 m_lastCount = 0;
};

}  // namespace ZKIO
