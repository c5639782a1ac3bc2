#include "Title/Source/Game/FrontEnd/InGame/FeStatusInfoSourcesStandIn.h"

#include <cstring>

namespace FeStatusInfoSourcesDetail {
FeStatusInfoSources* g_sources = nullptr;
FeStatusInfoSources& Empty() {
    static FeStatusInfoSources empty;
    return empty;
}
}  // namespace FeStatusInfoSourcesDetail

FeStatusInfoSources& GetFeStatusInfoSources() {
    return FeStatusInfoSourcesDetail::g_sources != nullptr ? *FeStatusInfoSourcesDetail::g_sources
                                                           : FeStatusInfoSourcesDetail::Empty();
}

void SetFeStatusInfoSources(FeStatusInfoSources* sources) { FeStatusInfoSourcesDetail::g_sources = sources; }

bool GetRankingCharacterRecord(zk_int32 boardId, zk_int32 playerIndex, zk_uint8 (&record)[400]) {
    (void)boardId;
    (void)playerIndex;
    std::memset(record, 0, sizeof(record));
    return false;
}
