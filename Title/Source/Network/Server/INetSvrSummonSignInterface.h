// What the summon-sign manager builds its requests through, for every kind of sign: the summon-sign
// interface for the signs that live in map cells and the mirror-knight sign interface for kind 14
// answer the same operations. Each returns a request job that the caller hands to the job runner,
// or null when no request can be built (no client, a map the network parameters do not list, data
// that cannot be written, no memory).
//
// Contract: main thread only. Output addresses must outlive the job.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace Marn2Sv {
struct MatchingParameter;
}
class INetSvrJob;
struct NetSvrSummonSignAppData;
struct SUMMON_SIGN_ID;

class INetSvrSummonSignInterface {
public:
    virtual ~INetSvrSummonSignInterface() {}
    // Places a sign; the server's id for it goes to newSignId when the request succeeds.
    virtual INetSvrJob* CreateSummonSign(zk_uint32 mapNumber, zk_uint32 cellId, const Marn2Sv::MatchingParameter& parameter,
                                         zk_uint32 signType, const NetSvrSummonSignAppData& data, zk_uint32* newSignId) = 0;
    virtual INetSvrJob* UpdateSummonSign(const SUMMON_SIGN_ID& sign) = 0;
    virtual INetSvrJob* RemoveSummonSign(const SUMMON_SIGN_ID& sign) = 0;
    virtual INetSvrJob* RejectSummonSign(const SUMMON_SIGN_ID& sign, zk_uint32 summonerPlayerId, zk_uint32 rejectCode) = 0;
};
