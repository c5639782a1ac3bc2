// Saved online properties records through the penalty list's Import, then Export and Import again
// must give the same list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Title/Source/Game/Online/OnlineHandles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MultiplayPenaltyList list;
    if (!list.Import(data, size)) return 0;
    std::vector<zk_uint8> record(MultiplayPenaltyList::kRecordOffset + MultiplayPenaltyList::kRecordBytes);
    if (!list.Export(record.data(), record.size())) std::abort();
    MultiplayPenaltyList again;
    if (!again.Import(record.data(), record.size()) || again.GetCount() != list.GetCount()) std::abort();
    return 0;
}
