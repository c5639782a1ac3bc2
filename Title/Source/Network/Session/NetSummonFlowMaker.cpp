/*
 * Builds the four concrete summon and duel flows and hands them back through their join and accept
 * base types. The virtual creators add the maker's own owner and pass on to the static makers,
 * which hold the actual construction and can also be called with another owner. No flow is
 * remembered here, so calling a creator twice gives two independent controls.
 */
#include "Title/Source/Network/Session/NetSummonFlowMaker.h"

#include "Title/Source/Network/Session/NetDuelAcceptMultiplayCtrl.h"
#include "Title/Source/Network/Session/NetDuelJoinMultiplayCtrl.h"
#include "Title/Source/Network/Session/NetSummonAcceptMultiplayCtrl.h"
#include "Title/Source/Network/Session/NetSummonJoinMultiplayCtrl.h"

NetJoinMultiplayCtrl* NetSummonFlowMaker::MakeDuelJoin(INetSummonFlowOwner& owner, const NetPartnerRecord& request,
                                                       const void* searchResult) {
    // The allocator argument is null and the object comes from plain new, as in the other three
    // makers.
    return new NetDuelJoinMultiplayCtrl(nullptr, owner, request, searchResult);
}

NetJoinMultiplayCtrl* NetSummonFlowMaker::MakeSummonJoin(INetSummonFlowOwner& owner, const NetPartnerRecord& request,
                                                         const void* searchResult) {
    return new NetSummonJoinMultiplayCtrl(nullptr, owner, request, searchResult);
}

NetAcceptMultiplayCtrl* NetSummonFlowMaker::MakeSummonAccept(INetSummonFlowOwner& owner, NetSummonSlotAreaManager& slots,
                                                             const NetPartnerRecord& partner) {
    return new NetSummonAcceptMultiplayCtrl(nullptr, slots, owner, partner);
}

NetAcceptMultiplayCtrl* NetSummonFlowMaker::MakeDuelAccept(INetSummonFlowOwner& owner, NetSummonSlotAreaManager& slots,
                                                           const NetPartnerRecord& partner) {
    return new NetDuelAcceptMultiplayCtrl(nullptr, slots, owner, partner);
}

// The value argument is dropped, so requests that differ only in it build the same flow;
// CreateSummonJoin does likewise.
NetJoinMultiplayCtrl* NetSummonFlowMaker::CreateDuelJoin(const NetPartnerRecord& request, const void* searchResult,
                                                         zk_int32 value) {
    (void)value;
    return MakeDuelJoin(m_owner, request, searchResult);
}

NetJoinMultiplayCtrl* NetSummonFlowMaker::CreateSummonJoin(const NetPartnerRecord& request, const void* searchResult,
                                                           zk_int32 value) {
    (void)value;
    return MakeSummonJoin(m_owner, request, searchResult);
}

NetAcceptMultiplayCtrl* NetSummonFlowMaker::CreateSummonAccept(NetSummonSlotAreaManager& slots,
                                                               const NetPartnerRecord& partner) {
    return MakeSummonAccept(m_owner, slots, partner);
}

// The flag is dropped too and does not reach the control.
NetAcceptMultiplayCtrl* NetSummonFlowMaker::CreateDuelAccept(NetSummonSlotAreaManager& slots,
                                                             const NetPartnerRecord& partner, bool flag) {
    (void)flag;
    return MakeDuelAccept(m_owner, slots, partner);
}
