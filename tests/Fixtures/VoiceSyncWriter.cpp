#include "Fixtures/VoiceSyncWriter.h"

#include <algorithm>
#include <cstring>

namespace VoiceSyncWriterDetail {
void Put32(std::vector<zk_uint8>& out, zk_uint32 value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<zk_uint8>(value >> (8 * i)));
}
}  // namespace VoiceSyncWriterDetail

namespace ZKTest {

std::vector<zk_uint8> WriteVoiceSync(std::vector<VoiceSyncEntry> entries, const VoiceSyncOptions& options) {
    using VoiceSyncWriterDetail::Put32;
    if (options.sort) {
        std::sort(entries.begin(), entries.end(), [](const VoiceSyncEntry& a, const VoiceSyncEntry& b) {
            return a.high * 100000000ull + a.low < b.high * 100000000ull + b.low;
        });
    }
    std::vector<zk_uint8> out = {'V', 'S', 'D', 'F'};
    out.push_back(static_cast<zk_uint8>(options.version));
    out.push_back(static_cast<zk_uint8>(options.version >> 8));
    out.push_back(0);
    out.push_back(0);
    const zk_int32 last = options.lastIndex == -2 ? static_cast<zk_int32>(entries.size()) - 1 : options.lastIndex;
    Put32(out, static_cast<zk_uint32>(last));
    out.push_back(options.byte12);
    out.push_back(0);
    out.push_back(0);
    out.push_back(0);
    for (const VoiceSyncEntry& entry : entries) {
        Put32(out, entry.low);
        Put32(out, entry.high);
        zk_uint32 bits = 0;
        std::memcpy(&bits, &entry.value, 4);
        Put32(out, bits);
    }
    return out;
}

}  // namespace ZKTest
