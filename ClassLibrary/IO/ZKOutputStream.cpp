#include "ClassLibrary/IO/ZKOutputStream.h"

#include <algorithm>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"

namespace ZKIO {

namespace {
constexpr zk_uint32 kSmallPatternSize = 128;
constexpr zk_uint32 kLargePatternSize = 4096;
// Above this many fill bytes the 128-byte pattern would take too many writes.
constexpr zk_uint32 kLargePatternThreshold = 1024;
}  // namespace

zk_uint32 ZKSeekableOutputStream::PadToAlignment(zk_uint32 alignment, zk_uint8 fill) {
    if (alignment == 0 || (alignment & (alignment - 1)) != 0) return 0;
    const zk_uint32 misalignment = static_cast<zk_uint32>(GetPosition() % alignment);
    const zk_uint32 fillCount = (alignment - misalignment) % alignment;
    if (fillCount == 0) return 0;

    ZKKR::ZKTemporaryHeap scope;
    zk_uint8 smallPattern[kSmallPatternSize];
    zk_uint8* pattern = smallPattern;
    zk_uint32 patternSize = kSmallPatternSize;
    if (fillCount > kLargePatternThreshold) {
        if (void* block = ZKKR::TemporaryHeapAllocate(kLargePatternSize)) {
            pattern = static_cast<zk_uint8*>(block);
            patternSize = kLargePatternSize;
        }
    }
    std::memset(pattern, fill, std::min(patternSize, fillCount));

    zk_uint32 remaining = fillCount;
    for (;;) {
        const zk_uint32 chunk = std::min(patternSize, remaining);
        const zk_uint32 written = std::min(Write(pattern, chunk), chunk);
        remaining -= written;
        // A write that takes nothing without reporting an error would otherwise loop for ever.
        if (remaining == 0 || GetError() != 0 || written == 0) break;
    }
    return fillCount - remaining;
}

}  // namespace ZKIO
