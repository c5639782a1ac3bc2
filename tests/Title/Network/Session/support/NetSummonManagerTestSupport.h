// A real summon manager holding flows whose answers a test sets: a guest flow (its phase group,
// the watched map id, the active type, whether it plays) and host flows (phase group, partner
// type, playing, blocking events, ending). The flows reach the manager through its own start
// operations, made by a maker installed only for that call.
#pragma once

#include <string>
#include <vector>

#include "Title/Source/Network/Session/NetMultiplayCtrl.h"
#include "Title/Source/Network/Session/NetSummonManager.h"

namespace NetSummonTestSupport {

class StubJoin : public NetJoinMultiplayCtrl {
public:
    explicit StubJoin(const NetPartnerRecord& partner = NetPartnerRecord()) : NetJoinMultiplayCtrl(partner) {}

    void OnHostReply(const NetHostReplyRecord&) override {}
    void Fail(zk_int32 reason) override { failures.push_back(reason); }
    void OnLocalDefeat() override {}
    void OnWorldData(const NetWorldDataRecord&) override {}
    void OnWarpCompleted() override {}
    void OnMemberPacket(const NetMemberTextPacket&) override {}
    void OnHostPlace(const NetHostPlaceRecord&) override {}
    void Update(zk_float32) override {}
    zk_int32 GetPhaseGroup() override { return phaseGroup; }
    zk_int32 GetActiveType() override { return activeType; }
    bool IsPlaying() override { return playing; }
    void SetResult(zk_int32 resultKind) override { results.push_back(resultKind); }
    std::u16string GetHostName() override { return u"host"; }
    zk_int32 GetRequestWord() override { return 0; }
    zk_int32 GetRound() override { return 0; }
    zk_int32 GetWatchedId() override { return watchedId; }
    bool IsHostPlaceDue() override { return false; }
    void OnIdListChange(zk_int32, zk_int32) override {}
    void Abort() override { aborted = true; }
    // A stub guest is past its join (a world entry does not wait for it) unless a test says so.
    bool IsPastJoin() override { return pastJoin; }

    zk_int32 phaseGroup = 0;
    zk_int32 watchedId = -1;
    bool pastJoin = true;
    bool aborted = false;
    zk_int32 activeType = 0;
    bool playing = false;
    std::vector<zk_int32> failures;
    std::vector<zk_int32> results;

protected:
    void UpdatePhase(zk_float32) override {}
};

class StubAccept : public NetAcceptMultiplayCtrl {
public:
    explicit StubAccept(const NetPartnerRecord& partner = NetPartnerRecord())
        : NetAcceptMultiplayCtrl(kSummonFlow, partner) {}

    void AdvanceGates(const std::vector<NetAcceptMultiplayCtrl*>&) override {}
    void Update(zk_float32) override {}
    bool IsFinished() override { return false; }
    bool IsEnding() override { return ending; }
    bool IsPlaying() override { return playing; }
    bool IsBlockingEvents() override { return blockingEvents; }
    zk_int32 GetPhaseGroup() override { return phaseGroup; }
    zk_int32 GetActiveType() override { return activeType; }
    bool IsAtLastStep() override { return false; }
    void OnMemberLeft(const std::u16string&, zk_int32) override {}
    void OnGuestInfo(const NetGuestIdentityRecord&) override {}
    void OnGuestWarpFinished() override {}
    void OnGuestData(const NetGuestCharacterRecord&) override {}
    void OnEnd(zk_int32 kind) override { ends.push_back(kind); }
    void SetResult(zk_int32 resultId) override { results.push_back(resultId); }

    zk_int32 phaseGroup = 0;
    zk_int32 activeType = 0;
    bool ending = false;
    bool playing = false;
    bool blockingEvents = false;
    std::vector<zk_int32> ends;
    std::vector<zk_int32> results;

protected:
    void UpdatePhase(zk_float32) override {}
};

// Hands the manager the one flow it was given, for one start call.
class OneFlowMaker : public INetSummonManagerGame {
public:
    NetJoinMultiplayCtrl* CreateSummonJoin(const NetPartnerRecord&, const void*, zk_int32) override {
        NetJoinMultiplayCtrl* made = join;
        join = nullptr;
        return made;
    }
    NetAcceptMultiplayCtrl* CreateSummonAccept(NetSummonSlotAreaManager&, const NetPartnerRecord&) override {
        NetAcceptMultiplayCtrl* made = accept;
        accept = nullptr;
        return made;
    }
    NetJoinMultiplayCtrl* join = nullptr;
    NetAcceptMultiplayCtrl* accept = nullptr;
};

// The manager takes the flow as its join flow; null (the flow freed) when it refuses it.
template <class Join>
Join* AddJoin(NetSummonManager& manager, Join* join) {
    OneFlowMaker maker;
    maker.join = join;
    INetSummonManagerGame* previous = &NetGetSummonManagerGame();
    NetSetSummonManagerGame(&maker);
    const bool taken = manager.StartSummonJoin(nullptr, join->GetPartner(), 0);
    NetSetSummonManagerGame(previous);
    if (taken) return join;
    delete maker.join;
    return nullptr;
}

// The manager appends the flow to its accept flows (its slot areas started first when they were
// not); null (the flow freed) when it refuses it.
template <class Accept>
Accept* AddAccept(NetSummonManager& manager, Accept* accept, const char* guestId = "0123456789abcdef") {
    if (!manager.GetSlotAreaManager().IsStarted()) manager.GetSlotAreaManager().Start(nullptr);
    OneFlowMaker maker;
    maker.accept = accept;
    INetSummonManagerGame* previous = &NetGetSummonManagerGame();
    NetSetSummonManagerGame(&maker);
    const bool taken = manager.StartSummonAccept(guestId, accept->GetPartner(), nullptr);
    NetSetSummonManagerGame(previous);
    if (taken) return accept;
    delete maker.accept;
    return nullptr;
}

// A guest whose world is bound to the map: a join flow outside every phase group that watches it.
inline StubJoin* BindWatchedMap(NetSummonManager& manager, zk_int32 mapId) {
    StubJoin* join = AddJoin(manager, new StubJoin());
    if (join != nullptr) join->watchedId = mapId;
    return join;
}

// The same through the manager's join flow when it is one of these, else a new one.
inline void SetWatchedMap(NetSummonManager& manager, zk_int32 mapId) {
    if (StubJoin* join = dynamic_cast<StubJoin*>(manager.GetJoinCtrl()))
        join->watchedId = mapId;
    else
        BindWatchedMap(manager, mapId);
}

}  // namespace NetSummonTestSupport
