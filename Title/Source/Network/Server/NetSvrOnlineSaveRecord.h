// The online part of a save: 1564 little-endian bytes that the save-data system stores and hands
// back. A save of the older record version holds only the first 1164 bytes; loaded over a cleared
// record, its rated-message list stays empty.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct NetSvrOnlineSaveRecord {
    static constexpr zk_uint32 kSize = 1564;
    static constexpr zk_uint32 kOlderSize = 1164;
    // Byte ranges of the record's parts.
    static constexpr zk_uint32 kOnlineCount = 0;
    static constexpr zk_uint32 kOwnBloodstainPresent = 16;
    static constexpr zk_uint32 kOwnBloodstainCurrency = 20;
    static constexpr zk_uint32 kOwnBloodstainPlacement = 24;
    static constexpr zk_uint32 kOwnSignFloor = 48;
    static constexpr zk_uint32 kOwnSignPlacement = 52;
    static constexpr zk_uint32 kMessageFallbackPlacement = 76;
    static constexpr zk_uint32 kMessageFallbackByte = 100;
    static constexpr zk_uint32 kReserved = 101;
    static constexpr zk_uint32 kHistoryStream = 124;
    static constexpr zk_uint32 kHistoryStreamSize = 538;
    static constexpr zk_uint32 kAreaLockTable = 664;
    static constexpr zk_uint32 kAreaLockEntries = 50;
    static constexpr zk_uint32 kCharacterTypeCounters = 1064;
    static constexpr zk_uint32 kOfflineDeathCount = 1144;
    static constexpr zk_uint32 kMultiplayMode = 1145;
    static constexpr zk_uint32 kPenaltyValue16 = 1146;
    static constexpr zk_uint32 kPenaltyValueFloat = 1148;
    static constexpr zk_uint32 kCounter4 = 1152;
    static constexpr zk_uint32 kCounter5 = 1156;
    static constexpr zk_uint32 kPenaltyFlag = 1160;
    static constexpr zk_uint32 kRatedList = 1164;
    static constexpr zk_uint32 kRatedListEntries = 100;
    static constexpr zk_uint32 kPlacementSize = 24;

    zk_uint8 bytes[kSize];

    zk_uint32 ReadU32(zk_uint32 offset) const {
        return zk_uint32(bytes[offset]) | (zk_uint32(bytes[offset + 1]) << 8) | (zk_uint32(bytes[offset + 2]) << 16) |
               (zk_uint32(bytes[offset + 3]) << 24);
    }
    void WriteU32(zk_uint32 offset, zk_uint32 value) {
        for (zk_uint32 i = 0; i < 4; ++i) bytes[offset + i] = zk_uint8(value >> (8 * i));
    }
};

// Gives the record its initial values; padding and the history stream are left as they are.
void ClearNetSvrOnlineSaveRecord(NetSvrOnlineSaveRecord& record);

struct NetSvrSignPlacement;
namespace NetSvrOnlineSaveRecordLayout {
// A placement record at an offset: map id, x, y, z, yaw, cell id (24 bytes).
void WritePlacement(NetSvrOnlineSaveRecord& record, zk_uint32 offset, const NetSvrSignPlacement& placement);
void ReadPlacement(const NetSvrOnlineSaveRecord& record, zk_uint32 offset, NetSvrSignPlacement& placement);
}  // namespace NetSvrOnlineSaveRecordLayout
