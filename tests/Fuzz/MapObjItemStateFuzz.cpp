// Hands arbitrary bytes to the map's item-state list as a saved block: the first byte picks the
// format (0: 100, 1: 101, others an unknown one) and the rest is the block. Only a known format of
// exactly 1540 bytes may load; applying it without a game must find no object and list nothing,
// and no count read from the block may exceed the 128 records.
#include <cstdint>
#include <cstdlib>

#include "Title/Source/Game/Map/ItemPack/MapObjItemStateList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const zk_int32 format = data[0] == 0 ? 100 : data[0] == 1 ? 101 : 100 + data[0];
    MapObjItemStateList list;
    const bool known = format == 100 || format == 101;
    const bool loaded = list.Load(format, data + 1, size - 1);
    if (loaded != (known && size - 1 == MapObjItemStateList::kByteSize)) std::abort();
    if (!loaded) {
        if (list.GetFormat() != 0) std::abort();
        return 0;
    }
    const zk_int32 count = MapObjItemStateList::ReadCount(list.GetBlock());
    if (count < 0 || count > MapObjItemStateList::kRecordCapacity) std::abort();
    zk_uint32 sum = 0;
    for (zk_int32 i = 0; i < count; ++i)
        sum += MapObjItemStateList::ReadRecord(list.GetBlock(), i).handle.GetWord();
    (void)sum;
    list.Apply();
    if (list.GetCount() != 0) std::abort();
    list.Store();
    if (MapObjItemStateList::ReadCount(list.GetBlock()) != 0) std::abort();
    return 0;
}
