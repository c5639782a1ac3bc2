// The three bloodstain operations of the server as online jobs over the client library's
// bloodstain client: create a bloodstain with its death replay, list the bloodstains of a set of
// cells, and fetch the death replay behind one bloodstain (the dying ghost).
//
// Contract: main thread only. A builder answers null when it has no client, its input is refused,
// the map number is not an online map, or the job cannot be allocated. Results from other players
// are read with every length checked against the caller's buffer first.
#pragma once

#include <vector>

#include "Belko/common/src/Marn2/Marn2BloodstainImpl.h"
#include "Title/Source/Network/Server/NetSvrBloodstainBlob.h"
#include "Title/Source/Network/Server/NetSvrFeatureInterfaceBase.h"

class INetSvrJob;

class NetSvrBloodstainInterface : public NetSvrFeatureInterfaceBase {
public:
    using NetSvrFeatureInterfaceBase::NetSvrFeatureInterfaceBase;

    // Null also for ghost data with a size but no pointer, or data that does not encode.
    virtual INetSvrJob* CreateBloodstain(zk_int32 mapNumber, zk_uint32 cellId, const NetSvrBloodstainData& data,
                                         const NetSvrBloodstainGhostData& ghost);
    // Empties the caller's vector (and releases its storage) first; null without a vector.
    virtual INetSvrJob* GetBloodstainList(zk_int32 mapNumber,
                                          const std::vector<Marn2ClientLib::RequestCellLimit>& limits,
                                          zk_uint32 total, std::vector<App_BloodstainData>* out);
    // Null without a result record or for a record with a size but no buffer.
    virtual INetSvrJob* GetDeadingGhost(zk_int32 mapNumber, zk_uint32 cellId, zk_uint32 stainId,
                                        App_DeadingGhostData* out);

    // Appends each listed bloodstain whose blob reads (others are skipped) to out.
    static void TakeListResults(const Marn2ClientLib::Marn2Vector<Marn2ClientLib::BloodstainListData>& results,
                                std::vector<App_BloodstainData>& out);
    // The three values and the replay into the caller's buffer; false (buffer untouched) without
    // the tag or for a replay larger than the record's size.
    static bool TakeDeadingGhost(const Marn2ClientLib::DeadingGhostData& result, App_DeadingGhostData& out);
};
