/*
 * Turns view depths into sortable sub-keys and orders key entries by ascending key, leaving
 * entries with equal keys in their submitted order.
 */
#include "Framework/Source/Draw/GX/GXDrawCommand.h"

#include <cmath>

zk_uint32 GXDrawCommand::DepthSubKey(zk_float32 viewDepth, zk_float32 farDistance, zk_float32 bias) {
    const zk_float32 nearBound = -0.1f * farDistance;
    // With far 1000 and bias 0, depth 450 gives 550 / 1100 * 65515 = 32757.5, truncated to 32757.
    const zk_float32 d = (viewDepth - nearBound + bias) / (farDistance - nearBound) * 65515.0f;
    // NaN would pass both range checks below and reach an undefined integer conversion.
    if (std::isnan(d)) return 0;
    if (d < 10.0f) return 10;
    if (d > 65525.0f) return 65525;
    return static_cast<zk_uint32>(d);
}

void GXSortKeyEntries(GXDrawKeyEntry* entries, zk_uint32 count, GXDrawKeyEntry* scratch) {
    constexpr zk_uint32 kRun = 32;
    for (zk_uint32 start = 0; start < count; start += kRun) {
        const zk_uint32 end = start + kRun < count ? start + kRun : count;
        for (zk_uint32 i = start + 1; i < end; ++i) {
            const GXDrawKeyEntry e = entries[i];
            zk_uint32 j = i;
            // The strict comparison keeps equal keys in order.
            while (j > start && entries[j - 1].key > e.key) {
                entries[j] = entries[j - 1];
                --j;
            }
            entries[j] = e;
        }
    }
    // Bottom-up merges: the left run goes to scratch, then both merge back; ties take the left.
    for (zk_uint32 width = kRun; width < count; width *= 2) {
        for (zk_uint32 left = 0; left + width < count; left += 2 * width) {
            const zk_uint32 mid = left + width;
            const zk_uint32 right = mid + width < count ? mid + width : count;
            // The two runs are already in order across their boundary.
            if (entries[mid - 1].key <= entries[mid].key) continue;
            const zk_uint32 n = mid - left;
            std::memcpy(scratch, entries + left, n * sizeof(GXDrawKeyEntry));
            // Writing in place is safe for unread right entries: out equals b only once scratch is
            // used up, and any right entries left over already sit in their final places.
            zk_uint32 a = 0, b = mid, out = left;
            while (a < n && b < right) entries[out++] = entries[b].key < scratch[a].key ? entries[b++] : scratch[a++];
            while (a < n) entries[out++] = scratch[a++];
        }
    }
}
