// The summon manager's flow makers: the four concrete flows, all answering to one owner. The
// game's summon manager answers derive from this class and add the rest of their answers.
//
// Contract: main thread only; the owner outlives the maker and every flow it made. The manager
// owns (and deletes) what the makers return.
#pragma once

#include "Title/Source/Network/Session/NetSummonManager.h"

class INetSummonFlowOwner;

class NetSummonFlowMaker : public INetSummonManagerGame {
public:
    explicit NetSummonFlowMaker(INetSummonFlowOwner& owner) : m_owner(owner) {}

    NetJoinMultiplayCtrl* CreateDuelJoin(const NetPartnerRecord& request, const void* searchResult,
                                         zk_int32 value) override;
    NetJoinMultiplayCtrl* CreateSummonJoin(const NetPartnerRecord& request, const void* searchResult,
                                           zk_int32 value) override;
    NetAcceptMultiplayCtrl* CreateSummonAccept(NetSummonSlotAreaManager& slots, const NetPartnerRecord& partner) override;
    NetAcceptMultiplayCtrl* CreateDuelAccept(NetSummonSlotAreaManager& slots, const NetPartnerRecord& partner,
                                             bool flag) override;

    // The four flows answering to the owner given (what the makers above do with theirs).
    static NetJoinMultiplayCtrl* MakeDuelJoin(INetSummonFlowOwner& owner, const NetPartnerRecord& request,
                                              const void* searchResult);
    static NetJoinMultiplayCtrl* MakeSummonJoin(INetSummonFlowOwner& owner, const NetPartnerRecord& request,
                                                const void* searchResult);
    static NetAcceptMultiplayCtrl* MakeSummonAccept(INetSummonFlowOwner& owner, NetSummonSlotAreaManager& slots,
                                                    const NetPartnerRecord& partner);
    static NetAcceptMultiplayCtrl* MakeDuelAccept(INetSummonFlowOwner& owner, NetSummonSlotAreaManager& slots,
                                                  const NetPartnerRecord& partner);

protected:
    INetSummonFlowOwner& m_owner;
};
