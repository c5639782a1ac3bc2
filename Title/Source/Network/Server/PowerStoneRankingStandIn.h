// Stand-in for: online services — the power-stone ranking interface, the request-status slots and the local player's online character id
// The game server's power-stone ranking as the front end's server jobs reach it: pairs of a
// request, which stores the new request status in the caller's slot and answers 0 when the request
// was sent, and a fetch, which takes the reply over from the same slot into an output and answers
// 0 when it did. The online service manager (NetSvrManager) holds the interface; offline there is
// none and every request counts as not sent. Tests install a recording fake. Delete when the
// ranking service of the online layer lands.
//
// Contract: main thread; the request statuses complete on the online client's threads and are
// only polled here. O(reply size) per fetch.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace Marn2Sv {
class RequestStatusEntityBase;
}

// Where a request's status is kept: empty until the request is sent.
typedef ZKUT::ZKReferencePointer<Marn2Sv::RequestStatusEntityBase> NetRequestStatusSlot;

// The local player's online character id: two 32-bit values.
struct OnlineCharacterId {
    zk_int32 first = 0;
    zk_int32 second = 0;
};

// One entry of a ranking reply: five 32-bit values and the bytes of the player's application data.
struct PowerStoneRankingEntry {
    zk_int32 values[5] = {0, 0, 0, 0, 0};
    std::vector<zk_uint8> appData;
};

class PowerStoneRankingService {
public:
    virtual ~PowerStoneRankingService() = default;
    // The number of ranked entries (one 32-bit value).
    virtual zk_int32 RequestBasicInfo(NetRequestStatusSlot* slot) = 0;
    virtual zk_int32 FetchBasicInfo(NetRequestStatusSlot* slot, zk_int32* value) = 0;
    // The local player's entry, asked with the second value of its online character id.
    virtual zk_int32 RequestMyRanking(NetRequestStatusSlot* slot, zk_int32 characterIdSecond) = 0;
    virtual zk_int32 FetchMyRanking(NetRequestStatusSlot* slot, PowerStoneRankingEntry* entry) = 0;
    // A page of the ranking, with the two values the menu passes.
    virtual zk_int32 RequestRanking(NetRequestStatusSlot* slot, zk_uint32 first, zk_uint32 second) = 0;
    virtual zk_int32 FetchRanking(NetRequestStatusSlot* slot, std::vector<PowerStoneRankingEntry>* entries) = 0;
    // The detail bytes of one player character.
    virtual zk_int32 RequestRankingDetail(NetRequestStatusSlot* slot, zk_int32 idFirst, zk_int32 idSecond) = 0;
    virtual zk_int32 FetchRankingDetail(NetRequestStatusSlot* slot, std::vector<zk_uint8>* detail) = 0;
    // The world record: two 32-bit values.
    virtual zk_int32 RequestWorldRecord(NetRequestStatusSlot* slot) = 0;
    virtual zk_int32 FetchWorldRecord(NetRequestStatusSlot* slot, zk_int32* first, zk_int32* second) = 0;
};
