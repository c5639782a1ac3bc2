/*
 * Gives the online save record its initial values and converts placements between their struct and
 * their stored bytes. Numbers go through the record's WriteU32 and ReadU32, so the stored byte
 * order does not depend on the machine. WritePlacement and ReadPlacement have to use the same
 * offsets, or stored placements come back wrong.
 */
#include "Title/Source/Network/Server/NetSvrOnlineSaveRecord.h"

#include <cstring>

#include "Title/Source/Network/Server/NetSvrSignPlacement.h"

namespace NetSvrOnlineSaveRecordLayout {
void ClearPlacement(NetSvrOnlineSaveRecord& record, zk_uint32 offset) {
    std::memset(record.bytes + offset, 0, NetSvrOnlineSaveRecord::kPlacementSize);
    record.WriteU32(offset, 0xFFFFFFFFu);  // map id -1: no placement
}

void WritePlacement(NetSvrOnlineSaveRecord& record, zk_uint32 offset, const NetSvrSignPlacement& placement) {
    const zk_float32 floats[4] = {placement.x, placement.y, placement.z, placement.yaw};
    record.WriteU32(offset, zk_uint32(placement.mapId));
    for (zk_uint32 i = 0; i < 4; ++i) {
        zk_uint32 bits;
        // Copies the bit pattern, where a cast would convert the number: 1.0f is stored as
        // 0x3F800000, not as 1.
        std::memcpy(&bits, &floats[i], 4);
        // The four floats land at offsets 4, 8, 12 and 16, between the map id at 0 and the cell id
        // at 20.
        record.WriteU32(offset + 4 + 4 * i, bits);
    }
    record.WriteU32(offset + 20, placement.cellId);
}

void ReadPlacement(const NetSvrOnlineSaveRecord& record, zk_uint32 offset, NetSvrSignPlacement& placement) {
    zk_float32 floats[4];
    placement.mapId = zk_int32(record.ReadU32(offset));
    for (zk_uint32 i = 0; i < 4; ++i) {
        const zk_uint32 bits = record.ReadU32(offset + 4 + 4 * i);
        std::memcpy(&floats[i], &bits, 4);
    }
    placement.x = floats[0];
    placement.y = floats[1];
    placement.z = floats[2];
    placement.yaw = floats[3];
    placement.cellId = record.ReadU32(offset + 20);
}
}  // namespace NetSvrOnlineSaveRecordLayout

void ClearNetSvrOnlineSaveRecord(NetSvrOnlineSaveRecord& record) {
    typedef NetSvrOnlineSaveRecord R;
    // Bytes 0 to 16, ending with the flag at kOwnBloodstainPresent; bytes 17 to 19 are padding
    // before the currency at 20.
    std::memset(record.bytes + R::kOnlineCount, 0, 17);  // online count, outcome counters, stain flag
    record.WriteU32(R::kOwnBloodstainCurrency, 0);
    NetSvrOnlineSaveRecordLayout::ClearPlacement(record, R::kOwnBloodstainPlacement);
    record.WriteU32(R::kOwnSignFloor, 0);
    NetSvrOnlineSaveRecordLayout::ClearPlacement(record, R::kOwnSignPlacement);
    NetSvrOnlineSaveRecordLayout::ClearPlacement(record, R::kMessageFallbackPlacement);
    // Bytes 100 to 123; the range has to stop there because the history stream begins at 124.
    std::memset(record.bytes + R::kMessageFallbackByte, 0, R::kHistoryStream - R::kMessageFallbackByte);
    const zk_uint32 unusedLockTime = 0xBF800000u;  // -1.0f
    // Entries are 8 bytes, a word and a float time, so 50 of them fill bytes 664 to 1063, right up
    // to the counters.
    for (zk_uint32 i = 0; i < R::kAreaLockEntries; ++i) {
        record.WriteU32(R::kAreaLockTable + i * 8, 0);
        record.WriteU32(R::kAreaLockTable + i * 8 + 4, unusedLockTime);
    }
    std::memset(record.bytes + R::kCharacterTypeCounters, 0, R::kPenaltyFlag + 1 - R::kCharacterTypeCounters);
    // The last 400 bytes, the part an older save does not supply.
    std::memset(record.bytes + R::kRatedList, 0, R::kSize - R::kRatedList);
}
