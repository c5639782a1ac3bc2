#include "Fixtures/FallbackLetterTpf.h"

#include "Fixtures/DdsWriter.h"

namespace ZKTest {

Bytes MakeFallbackLetterTpf() {
    // Every 4x4 block: both end colours white (0xFFFF), so the block is in three-colour mode where
    // index 0 is white and index 3 transparent.
    Bytes payload;
    for (zk_uint32 by = 0; by < 8; ++by) {
        for (zk_uint32 bx = 0; bx < 8; ++bx) {
            zk_uint32 indices = 0;
            for (zk_uint32 py = 0; py < 4; ++py) {
                for (zk_uint32 px = 0; px < 4; ++px) {
                    const zk_uint32 x = bx * 4 + px, y = by * 4 + py;
                    const bool frame = x < 2 || y < 2 || x >= 30 || y >= 30;
                    const bool cross = (x >= 6 && x < 26) && (x == y || x + y == 31);
                    const zk_uint32 index = (frame || cross) ? 0u : 3u;
                    indices |= index << (2 * (py * 4 + px));
                }
            }
            payload.insert(payload.end(), {0xFF, 0xFF, 0xFF, 0xFF});
            for (int i = 0; i < 4; ++i) payload.push_back(static_cast<zk_uint8>(indices >> (8 * i)));
        }
    }
    DdsSpec spec;
    spec.format = D3DFMT_DXT1;
    spec.width = 32;
    spec.height = 32;
    TpfEntrySpec entry;
    entry.name = "unknown_letter";
    entry.format = 0;  // DXT1
    entry.image = WriteDds(spec, payload);
    return WriteTpf({entry});
}

}  // namespace ZKTest
