/*
 * Records every power-stone registration in call order and answers with the preset status, taking
 * a reference for the caller each time so that one status can serve several calls.
 */
#include "Title/Source/Network/Server/NetSvrClientInterfaceStandIn.h"

#include "Belko/common/src/Marn2Sv/RequestStatus.h"

Marn2Sv::RequestStatusEntityBase* NetSvrClientInterface::RegisterPowerStoneData(zk_uint64 characterId, zk_int32 count,
                                                                                const std::vector<zk_uint8>& data) {
    PowerStoneRequest request;
    request.characterId = characterId;
    request.count = count;
    request.data = data;
    powerStoneRequests.push_back(request);
    if (nextStatus != nullptr) nextStatus->AddRef();
    return nextStatus;
}
