// The challenger's side of a duel: joins and warps into the host's world as a summoned guest does
// (without the type check and the host's place), then runs its own duel job sequence: the start
// dialog naming the host, the start item, the arena's event and the wait for its result, before
// going home.
//
// Contract: main thread only. Created, stepped and destroyed by the summon manager (its owner,
// which outlives it); the control destroys its sequence before its own fields go.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Session/NetSummonJoinMultiplayCtrl.h"

class NetDuelJoinMultiplayCtrl : public NetSummonJoinMultiplayCtrl {
public:
    static constexpr zk_float32 kStartWait = 1.0f;
    // The event system's request when the local player lost the duel.
    static constexpr zk_int32 kDefeatRequest = 27;

    NetDuelJoinMultiplayCtrl(ZKAllocator* allocator, INetSummonFlowOwner& owner, const NetPartnerRecord& partner,
                             const void* searchResult);
    ~NetDuelJoinMultiplayCtrl() override;

    void Update(zk_float32 frameTime) override;
    void OnHostReply(const NetHostReplyRecord& reply) override;
    void Fail(zk_int32 endReason) override;
    void OnLocalDefeat() override;
    void OnWarpCompleted() override;
    void OnMemberPacket(const NetMemberTextPacket& packet) override;
    void OnHostPlace(const NetHostPlaceRecord& place) override { (void)place; }
    bool IsHostPlaceDue() override { return false; }

    bool IsSequenceRunning() const { return m_jobs.IsHolding(); }

protected:
    void UpdatePhase(zk_float32 frameTime) override;

private:
    void StartSequence();

    NetSvrJobHolder m_jobs;
};
