// The two ghost operations of the server as online jobs over the client library's ghost client:
// store the player's ghost data in a cell, and list other players' ghosts of a set of cells into
// the ghost manager's buffers.
//
// Contract: main thread only. A job builder answers null when it has no client, its input is
// refused, the map number is not an online map, or the job cannot be allocated.
#pragma once

#include <vector>

#include "Belko/common/src/Marn2/Marn2ClientLibrary.h"
#include "Title/Source/Network/Server/NetSvrFeatureInterfaceBase.h"
#include "Title/Source/Network/Server/NetSvrGhostData.h"

namespace Marn2ClientLib {
struct RequestCellLimit;
struct GhostListData;
}  // namespace Marn2ClientLib
class INetSvrJob;

class NetSvrGhostInterface : public NetSvrFeatureInterfaceBase {
public:
    using NetSvrFeatureInterfaceBase::NetSvrFeatureInterfaceBase;

    INetSvrJob* CreateGhostData(zk_int32 mapNumber, zk_uint32 cell, const NetSvrGhostData& data);
    INetSvrJob* GetGhostDataList(zk_int32 mapNumber, const Marn2ClientLib::Marn2Vector<Marn2ClientLib::RequestCellLimit>& limits,
                                 zk_uint32 count, std::vector<App_GhostData>* output);

    // Fills output entries in order from the first min(results, output) results whose data
    // reads; refused data is skipped. The output is shrunk to the entries filled.
    static void TakeResults(const Marn2ClientLib::Marn2Vector<Marn2ClientLib::GhostListData>& results,
                            std::vector<App_GhostData>& output);
    // Whether the map number is one of the network parameters' online maps.
    static bool IsOnlineMap(zk_int32 mapNumber);
};
