#include "Title/Source/Network/Session/NetSummonFlowMaker.h"

#include "Title/Source/Network/Session/NetDuelAcceptMultiplayCtrl.h"
#include "Title/Source/Network/Session/NetDuelJoinMultiplayCtrl.h"
#include "Title/Source/Network/Session/NetSummonAcceptMultiplayCtrl.h"
#include "Title/Source/Network/Session/NetSummonJoinMultiplayCtrl.h"

NetJoinMultiplayCtrl* NetSummonFlowMaker::CreateDuelJoin(const NetPartnerRecord& request, const void* searchResult,
                                                         zk_int32 value) {
    (void)value;
    return new NetDuelJoinMultiplayCtrl(nullptr, m_owner, request, searchResult);
}

NetJoinMultiplayCtrl* NetSummonFlowMaker::CreateSummonJoin(const NetPartnerRecord& request, const void* searchResult,
                                                           zk_int32 value) {
    (void)value;
    return new NetSummonJoinMultiplayCtrl(nullptr, m_owner, request, searchResult);
}

NetAcceptMultiplayCtrl* NetSummonFlowMaker::CreateSummonAccept(NetSummonSlotAreaManager& slots,
                                                               const NetPartnerRecord& partner) {
    return new NetSummonAcceptMultiplayCtrl(nullptr, slots, m_owner, partner);
}

NetAcceptMultiplayCtrl* NetSummonFlowMaker::CreateDuelAccept(NetSummonSlotAreaManager& slots,
                                                             const NetPartnerRecord& partner, bool flag) {
    (void)flag;
    return new NetDuelAcceptMultiplayCtrl(nullptr, slots, m_owner, partner);
}
