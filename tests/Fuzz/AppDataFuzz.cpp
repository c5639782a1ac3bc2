// Application data records from any bytes: a record that parses writes back to bytes that parse to
// the same record (for the current form), and its text fields always end in memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Title/Source/Network/Server/NetSvrPlayerAppData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<zk_uint8> bytes(data, data + size);
    NetSvrPlayerAppData record;
    const zk_int32 parsed = record.Parse(bytes);
    if (record.characterName[NetSvrPlayerAppData::kNameUnits] != 0 ||
        record.platformUserId[NetSvrPlayerAppData::kPlatformIdUnits] != 0)
        std::abort();
    if (parsed != 0) {
        if (record.version != NetSvrPlayerAppData::kVersion || record.value1 != 0) std::abort();
        return 0;
    }
    std::vector<zk_uint8> written;
    SerializeAppData(record, &written);
    if (written.size() != NetSvrPlayerAppData::kSize) std::abort();
    if (record.version == NetSvrPlayerAppData::kVersion) {
        if (written != bytes) std::abort();
    } else if (std::memcmp(written.data(), bytes.data(), bytes.size()) != 0) {
        std::abort();
    }
    zk_uint64 id = 0;
    (void)ParsePlatformUserId(record.platformUserId, NetSvrPlayerAppData::kPlatformIdUnits, &id);
    return 0;
}
