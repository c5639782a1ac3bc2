// A real summon manager put into the state a test of game code needs, and an online context that
// reads it: its multiplay state code (from the host-side types while no flow runs) and a guest
// flow in a chosen phase group. The manager's game answers are installed for the object's life.
#pragma once

#include <vector>

#include "Title/Source/Network/Session/NetManagerContext.h"
#include "Title/Source/Network/Session/NetMultiplayCtrl.h"
#include "Title/Source/Network/Session/NetSummonManager.h"

namespace NetSummonStateSupport {

// A guest flow that stays in the phase group the test gives it.
class HeldJoin : public NetJoinMultiplayCtrl {
public:
    explicit HeldJoin(const NetPartnerRecord& partner) : NetJoinMultiplayCtrl(partner) {}
    void OnHostReply(const NetHostReplyRecord&) override {}
    void Fail(zk_int32) override {}
    void OnLocalDefeat() override {}
    void OnWorldData(const NetWorldDataRecord&) override {}
    void OnWarpCompleted() override {}
    void OnMemberPacket(const NetMemberTextPacket&) override {}
    void OnHostPlace(const NetHostPlaceRecord&) override {}
    void Update(zk_float32) override {}
    zk_int32 GetPhaseGroup() override { return phaseGroup; }
    std::u16string GetHostName() override { return u"host"; }
    zk_int32 GetRequestWord() override { return 0; }
    zk_int32 GetRound() override { return 0; }
    zk_int32 GetWatchedId() override { return -1; }
    bool IsHostPlaceDue() override { return false; }
    void OnIdListChange(zk_int32, zk_int32) override {}

    zk_int32 phaseGroup = 0;

protected:
    void UpdatePhase(zk_float32) override {}
};

class StateGame : public INetSummonManagerGame {
public:
    NetJoinMultiplayCtrl* CreateSummonJoin(const NetPartnerRecord& request, const void*, zk_int32) override {
        return new HeldJoin(request);
    }
    bool HasLocalCharacter() override { return true; }
    void GetHostSideTypes(std::vector<zk_uint8>& out) override { out.insert(out.end(), hostTypes.begin(), hostTypes.end()); }
    void GetGuestSideTypes(std::vector<zk_uint8>& out) override { out.insert(out.end(), guestTypes.begin(), guestTypes.end()); }
    std::vector<zk_uint8> hostTypes;
    std::vector<zk_uint8> guestTypes;
};

class SummonState {
public:
    SummonState() : manager(nullptr, nullptr) {
        NetSetSummonManagerGame(&game);
        SetContextSummonManager(context, &manager);
    }
    ~SummonState() {
        manager.EndAllFlows();
        NetSetSummonManagerGame(nullptr);
    }
    SummonState(const SummonState&) = delete;
    SummonState& operator=(const SummonState&) = delete;

    // The context the game code is given reads this manager.
    static void SetContextSummonManager(NetManagerContext& into, NetSummonManager* summons) { into.summonManager = summons; }

    // The code the manager computes from these present multiplay types (no flow runs).
    void SetStateFromTypes(const std::vector<zk_uint8>& types) {
        game.hostTypes = types;
        manager.Update(0.0f);
    }
    // A guest flow in the phase group (1 setting up, 2 joining, 3 playing); its types give the code.
    HeldJoin* StartJoin(zk_int32 phaseGroup, const std::vector<zk_uint8>& guestTypes = {}) {
        NetPartnerRecord request;
        request.multiplayType = 1;
        if (manager.GetJoinCtrl() == nullptr && !manager.StartSummonJoin(nullptr, request, 0)) return nullptr;
        HeldJoin* join = static_cast<HeldJoin*>(manager.GetJoinCtrl());
        join->phaseGroup = phaseGroup;
        game.guestTypes = guestTypes;
        manager.Update(0.0f);
        return join;
    }
    void EndFlows() {
        manager.EndAllFlows();
        game.hostTypes.clear();
    }

    StateGame game;
    NetSummonManager manager;
    NetManagerContext context;
};

}  // namespace NetSummonStateSupport
