// Writes the four network parameter tables for tests, fuzz corpora and the sample data set: the
// network row 0 (host join time-out, time multipliers, the penalty block at 380 with its three
// wait bytes at 405-407), area rows by map id, the online-event row 0 and notice rows of 22
// message ids. Every table is a plain parameter table (ParamTableWriter) without row names.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

// The bytes a network row holds: up to the end of the penalty block.
inline constexpr zk_uint32 kNetworkParamRowSize = 436;
// An area row: its feature flags at byte 24 and room for the fields after them.
inline constexpr zk_uint32 kNetworkAreaParamRowSize = 32;
inline constexpr zk_uint32 kOnlineEventParamRowSize = 16;
inline constexpr zk_uint32 kNetworkMessageParamRowSize = 88;

struct NetworkParamRowValues {
    zk_float32 hostJoinTimeout = 20.0f;
    // At 76, 80, 84 and 88.
    zk_float32 multiplierCategory2And3 = 1.0f;
    zk_float32 multiplierKind2 = 1.0f;
    zk_float32 multiplierCategory4To6 = 1.0f;
    zk_float32 multiplierCategory11 = 1.0f;
    // The penalty block's fields at 30, 32, 34 and 36.
    zk_uint16 signOutPoints = 0;
    zk_uint16 dropOutPoints = 0;
    zk_uint16 penaltyThreshold = 0;
    zk_float32 penaltyDuration = 0.0f;
    zk_uint8 hostSetupWait = 5;
    zk_uint8 guestMessageTime = 5;
    zk_uint8 memberWait = 30;
    // The row's length (shorter rows for the readers' bounds).
    zk_uint32 rowSize = kNetworkParamRowSize;
};

struct NetworkAreaParamRowValues {
    // The map id the row belongs to (its row id is the map id's decimal form); 0: the default row.
    zk_uint32 mapId = 0;
    zk_uint8 flags = 0;
};

struct NetworkMessageParamRowValues {
    zk_uint32 notice = 0;
    zk_uint32 ids[22] = {};
};

// The network row of the values, as row 0 of its table.
Bytes NetworkParamRowBytes(const NetworkParamRowValues& values);
Bytes WriteNetworkParamTable(const NetworkParamRowValues& values);
// A network table whose row 0 is the bytes as they stand.
Bytes WriteNetworkParamTableOfRow(const Bytes& row);
// One row per entry, the row id AA·1000000 + BB·10000 + CC·100 + DD of the map id AA..DD.
Bytes WriteNetworkAreaParamTable(const std::vector<NetworkAreaParamRowValues>& rows);
// Row 0 holding the 16 record bytes.
Bytes WriteOnlineEventParamTable(const zk_uint8 (&record)[16]);
Bytes WriteNetworkMessageParamTable(const std::vector<NetworkMessageParamRowValues>& rows);

}  // namespace ZKTest
