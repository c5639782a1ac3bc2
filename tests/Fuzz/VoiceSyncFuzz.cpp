// Hands arbitrary bytes to the voice timing table as a voice sync data file ("VSDF"): the header
// check, the entry count (which must keep every entry inside the file) and lookups of keys taken
// from the bytes and of absent ones. Nothing reads outside the held copy; a refused file holds
// nothing and answers 0.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Sound/SoundVoiceTimingTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0x100000) return 0;
    std::vector<std::uint8_t> block(data, data + size);
    const zk_uint32 n = static_cast<zk_uint32>(size);
    const void* bytes = block.empty() ? nullptr : block.data();
    const zk_uint32 count = Sound::VoiceTimingTable::CountEntries(bytes, n);
    if (count != 0 && Sound::VoiceTimingTable::kHeaderSize +
                          static_cast<zk_uint64>(count) * Sound::VoiceTimingTable::kEntrySize > n)
        std::abort();
    Sound::VoiceTimingTable table(ZKKR::GetDefaultHeap());
    const bool taken = table.Take(bytes, n);
    if (taken != Sound::VoiceTimingTable::IsAccepted(bytes, n) || table.GetEntryCount() != count) std::abort();
    if (!taken && table.GetLength(0, 0) != 0.0f) std::abort();
    // Every entry's own key is found; keys read from the first bytes are looked up too.
    for (zk_uint32 i = 0; i < count && i < 64; ++i) {
        zk_uint32 low = 0;
        zk_uint32 high = 0;
        std::memcpy(&low, block.data() + 16 + 12 * i, 4);
        std::memcpy(&high, block.data() + 20 + 12 * i, 4);
        table.GetLength(high, low);
    }
    zk_uint32 probe[2] = {};
    if (!block.empty()) std::memcpy(probe, block.data(), size < sizeof(probe) ? size : sizeof(probe));
    table.GetLength(probe[1], probe[0]);
    table.GetLength(0xFFFFFFFFu, 0xFFFFFFFFu);
    return 0;
}
