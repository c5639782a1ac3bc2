// The summon manager's answers to its flows: the block counters, the members' records, the flows
// it runs, the deferred notice and the summon packets. What only the running world knows (the
// local player, its place and rank, the world data, the arena's field) stays with the game, which
// derives from this class and adds those answers.
//
// Contract: main thread only; the manager outlives the owner.
#pragma once

#include "Title/Source/Network/Session/NetSummonFlowOwner.h"

class NetSummonManager;

class NetSummonManagerFlowOwner : public INetSummonFlowOwner {
public:
    explicit NetSummonManagerFlowOwner(NetSummonManager& manager) : m_manager(manager) {}

    bool CanAcceptPartner(zk_uint32 partnerId, zk_int32 multiplayType, zk_int32 kind) override;
    bool GetMemberArea(const ZKJT::JTPlayerDataHandle& member, NetSummonFlowRules::MemberArea& out) override;
    zk_int32 GetSummonBlockCount() override;
    zk_int32 GetSecondBlockCount() override;
    bool IsHostileFlowRunning() override;
    bool IsTypeAllowed(zk_int32 multiplayType) override;
    bool CanStartType(zk_int32 multiplayType) override;
    void QueueLaterNotice(const NetPartnerRecord& partner, zk_int32 notice) override;
    std::u16string GetHandleName(const ZKJT::JTPlayerDataHandle& member) override;
    void SendMemberList(bool first, const ZKJT::JTPlayerDataHandle& to,
                        const std::vector<ZKJT::JTPlayerDataHandle>& handles) override;
    void SendGuestArrived(zk_uint8 multiplayType, zk_uint8 kind, const std::u16string& guestName,
                          const NetPlaceRecord& place, const std::u16string& characterName) override;
    void SendHostPlace(const ZKJT::JTPlayerDataHandle& to, zk_uint8 multiplayType, zk_uint8 kind,
                       const NetPlaceRecord& place) override;

private:
    NetSummonManager& m_manager;
};
