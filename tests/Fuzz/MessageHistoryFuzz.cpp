// Hands arbitrary bytes to the message history readers: the first byte picks a stored list (even)
// or a packed place (odd), the rest is the input, copied to exactly its size so the sanitizers see
// any read past it. A list that reads holds no more than its capacity, has no runtime links, and
// writes out to bytes that read back to the same records; a place that unpacks packs again to the
// position, location and word bytes it came from.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "Title/Source/Network/Session/NetMessageHistory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::vector<zk_uint8> input(data + 1, data + size);
    if ((data[0] & 1) == 0) {
        NetMessageHistoryList list(10);
        ZKIO::ZKMemoryInputStream in(input.data(), static_cast<zk_uint32>(input.size()));
        if (!ReadList(list, in)) {
            if (list.Count() != 0) std::abort();
            return 0;
        }
        if (list.Count() > list.GetCapacity()) std::abort();
        zk_uint8 buffer[NetMessageHistoryList::kReservedSize];
        ZKIO::ZKMemoryOutputStream out(buffer, sizeof(buffer));
        if (!WriteList(list, out)) std::abort();
        if (out.GetSize() != NetMessageHistoryList::kHeaderSize + list.Count() * NetMessageHistoryRecord::kStoredSize)
            std::abort();
        NetMessageHistoryList again(10);
        ZKIO::ZKMemoryInputStream back(buffer, out.GetSize());
        if (!ReadList(again, back) || again.Count() != list.Count()) std::abort();
        for (zk_uint32 i = 0; i < list.Count(); ++i) {
            const NetMessageHistoryRecord& a = list.At(i);
            const NetMessageHistoryRecord& b = again.At(i);
            if (a.runtime != nullptr || a.kind != b.kind || a.messageId != b.messageId || a.place != b.place ||
                a.content != b.content || a.count != b.count || a.flag != b.flag)
                std::abort();
        }
        return 0;
    }
    NetMessagePlace place;
    if (!UnpackPlace(input.empty() ? nullptr : input.data(), static_cast<zk_uint32>(input.size()), place)) return 0;
    std::vector<zk_uint8> packed;
    if (!PackPlace(place, packed) || packed.size() != 24) std::abort();
    // Positions, the location and the word come back as they were; the angle byte may differ by
    // rounding only at the wrap (-127 and 127 name nearly one angle).
    if (std::memcmp(packed.data() + 4, input.data() + 4, 6) != 0) std::abort();
    if (std::memcmp(packed.data() + 12, input.data() + 12, 12) != 0) std::abort();
    return 0;
}
