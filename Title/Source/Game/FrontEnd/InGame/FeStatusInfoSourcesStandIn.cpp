/*
 * Answers every record request with false, after zeroing all 400 bytes of the caller's array.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeStatusInfoSourcesStandIn.h"

#include <cstring>

bool GetRankingCharacterRecord(zk_int32 boardId, zk_int32 playerIndex, zk_uint8 (&record)[400]) {
    (void)boardId;
    (void)playerIndex;
    std::memset(record, 0, sizeof(record));
    return false;
}
