// Hands the checked summon packets to the summon manager as the records its flows read: the
// guest's partner record, the host's reply, the guest's character record and arrivals.
//
// Contract: main thread only; the manager outlives the sink.
#pragma once

#include "Title/Source/Network/Session/NetSummonPackets.h"

class NetSummonManager;

class NetSummonManagerPacketSink : public INetSummonPacketSink {
public:
    explicit NetSummonManagerPacketSink(NetSummonManager& manager) : m_manager(manager) {}

    void OnGuestInfo(const ZKJT::JTPlayerDataHandle& sender, const MultiplayRequestRecord& request) override;
    void FailJoin(zk_int32 reason) override;
    void OnMemberReadyA(const ZKJT::JTPlayerDataHandle& sender, zk_uint8 answer) override;
    void OnMemberReadyB(const ZKJT::JTPlayerDataHandle& sender, zk_uint8 answer) override;
    void OnHostReply(const zk_uint8 (&reply)[NetSummonPacket::kHostReplyBytes]) override;
    void OnGuestWarpFinished(const ZKJT::JTPlayerDataHandle& sender) override;
    void OnWorldData(const NetWorldDataRecord& world) override;
    void OnGuestData(const ZKJT::JTPlayerDataHandle& sender, const NetPlayerRecord& record) override;
    void OnGuestArrived(const NetGuestArrivedRecord& arrival) override;
    void OnHostPlace(const NetHostPlaceRecord& place) override;
    void OnGuestExpelled(zk_uint8 type, const MemberIdText& guestId, const NetSummonName& name) override;
    void OnMemberDefeated(zk_uint8 type, bool flag, const ZKJT::JTPlayerDataHandle& sender,
                          const NetSummonName& name) override;
    void SendEndNoticeFor(const ZKJT::JTPlayerDataHandle& sender, zk_uint8 value) override;

private:
    NetSummonManager& m_manager;
};
