/*
 * Compares a block's header words with its successor's through raw offsets from the origin,
 * returning at the first word that disagrees.
 */
#include "ClassLibrary/Core/Kernel/ZKBoundaryTags.h"

#include "ClassLibrary/Core/Kernel/ZKHeapPoison.h"

namespace ZKKR {

ZK_HEAP_UNCHECKED ZKBoundaryTagCheck CheckBoundaryTags(zk_uintptr origin, zk_uint32 header, zk_uint32 firstHeader,
                                                       zk_uint32 terminator) {
    auto word = [origin](zk_uint32 at, int index) -> zk_uint32* {
        return reinterpret_cast<zk_uint32*>(origin + at) + index;
    };
    // The lower bound is tested first so the unsigned subtraction cannot wrap. With firstHeader 8,
    // offsets 8 and 24 pass and 16 fails.
    auto onGrid = [&](zk_uint32 offset) {
        return offset >= firstHeader && offset <= terminator && (offset - firstHeader) % 16 == 0;
    };
    const zk_uint32 next = *word(header, 1) & ~3u;
    if (!onGrid(next) || next <= header) return {word(header, 1), false};
    if (next != terminator) {
        const zk_uint32 after = *word(next, 1) & ~3u;
        if (!onGrid(after) || after <= next) return {word(next, 1), false};
    }
    const zk_uint32 nextWord1 = *word(next, 1);
    if (*word(header, 1) & 1) return {(nextWord1 & 2) ? nullptr : word(next, 1), false};
    if (*word(next, 0) != header) return {word(next, 0), false};
    // A free block's successor must be in use with bit 1 clear, so two adjacent free blocks are
    // reported as inconsistent.
    if ((nextWord1 & 2) != 0 || (nextWord1 & 1) == 0) return {word(next, 1), false};
    return {nullptr, true};
}

}  // namespace ZKKR
