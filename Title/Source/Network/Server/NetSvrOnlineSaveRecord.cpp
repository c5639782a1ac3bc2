#include "Title/Source/Network/Server/NetSvrOnlineSaveRecord.h"

#include <cstring>

namespace NetSvrOnlineSaveRecordLayout {
void ClearPlacement(NetSvrOnlineSaveRecord& record, zk_uint32 offset) {
    std::memset(record.bytes + offset, 0, NetSvrOnlineSaveRecord::kPlacementSize);
    record.WriteU32(offset, 0xFFFFFFFFu);  // map id -1: no placement
}
}  // namespace NetSvrOnlineSaveRecordLayout

void ClearNetSvrOnlineSaveRecord(NetSvrOnlineSaveRecord& record) {
    typedef NetSvrOnlineSaveRecord R;
    std::memset(record.bytes + R::kOnlineCount, 0, 17);  // online count, outcome counters, stain flag
    record.WriteU32(R::kOwnBloodstainCurrency, 0);
    NetSvrOnlineSaveRecordLayout::ClearPlacement(record, R::kOwnBloodstainPlacement);
    record.WriteU32(R::kOwnSignFloor, 0);
    NetSvrOnlineSaveRecordLayout::ClearPlacement(record, R::kOwnSignPlacement);
    NetSvrOnlineSaveRecordLayout::ClearPlacement(record, R::kMessageFallbackPlacement);
    std::memset(record.bytes + R::kMessageFallbackByte, 0, R::kHistoryStream - R::kMessageFallbackByte);
    const zk_uint32 unusedLockTime = 0xBF800000u;  // -1.0f
    for (zk_uint32 i = 0; i < R::kAreaLockEntries; ++i) {
        record.WriteU32(R::kAreaLockTable + i * 8, 0);
        record.WriteU32(R::kAreaLockTable + i * 8 + 4, unusedLockTime);
    }
    std::memset(record.bytes + R::kCharacterTypeCounters, 0, R::kPenaltyFlag + 1 - R::kCharacterTypeCounters);
    std::memset(record.bytes + R::kRatedList, 0, R::kSize - R::kRatedList);
}
