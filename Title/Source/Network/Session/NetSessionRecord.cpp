/*
 * Packs a session's stream key and search result into a byte array and reads them back. Both
 * directions rely on one layout: 16 key bytes, then search data that runs to the array's end, with
 * no length field.
 */
#include "Title/Source/Network/Session/NetSessionRecord.h"

#include <cstring>

#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"

bool NetWriteSessionLocator(std::vector<zk_uint8>& bytes, zk_uint32 offset, const NetSessionRecord& record) {
    if (!record.searchResult.IsValid()) return false;
    const zk_size_t original = bytes.size();
    // Makes room for the largest locator, which leaves 147 bytes after the key. With offset 8 the
    // array becomes 171 bytes; 40 bytes of search data then cut it to 64.
    bytes.resize(static_cast<zk_size_t>(offset) + kNetSessionLocatorSize);
    zk_uint8* at = bytes.data() + offset;
    std::memcpy(at, record.streamKey, NetSessionRecord::kStreamKeySize);
    ZKIO::ZKMemoryOutputStream stream(at + NetSessionRecord::kStreamKeySize,
                                      kNetSessionLocatorSize - NetSessionRecord::kStreamKeySize);
    if (!record.searchResult.WriteSearchData(stream)) {
        bytes.resize(original);
        return false;
    }
    bytes.resize(static_cast<zk_size_t>(offset) + NetSessionRecord::kStreamKeySize + stream.GetSize());
    return true;
}

bool NetReadSessionLocator(const std::vector<zk_uint8>& bytes, zk_uint32 offset, NetSessionRecord& record) {
    const zk_size_t size = bytes.size();
    // An offset past the end is refused here, because the unsigned size - offset below would wrap.
    if (offset > size || size > static_cast<zk_size_t>(offset) + kNetSessionLocatorSize) return false;
    if (size - offset < NetSessionRecord::kStreamKeySize) return false;
    const zk_uint8* at = bytes.data() + offset;
    std::memcpy(record.streamKey, at, NetSessionRecord::kStreamKeySize);
    ZKIO::ZKMemoryInputStream stream(at + NetSessionRecord::kStreamKeySize,
                                     static_cast<zk_uint32>(size - offset - NetSessionRecord::kStreamKeySize));
    return record.searchResult.ReadSearchData(stream);
}
