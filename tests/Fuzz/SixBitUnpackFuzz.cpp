// Six packed bytes from outside (an online record) unpack into eight values of 0 to 63, and
// packing them again gives the same six bytes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorSlotSyncStatus.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    while (size >= kSixBitPackedSize) {
        zk_uint8 packed[kSixBitPackedSize];
        std::memcpy(packed, data, sizeof(packed));
        zk_uint8 values[kSixBitValueCount];
        UnpackSixBitValues(values, packed);
        for (zk_uint8 v : values)
            if (v > 63) std::abort();
        zk_uint8 again[kSixBitPackedSize];
        PackSixBitValues(again, values);
        if (std::memcmp(again, packed, sizeof(packed)) != 0) std::abort();
        data += kSixBitPackedSize;
        size -= kSixBitPackedSize;
    }
    return 0;
}
