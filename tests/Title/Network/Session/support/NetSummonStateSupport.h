// A real summon manager put into the state a test of game code needs, and an online context that
// reads it: its multiplay state code (from the host-side types while no flow runs, else from the
// guest-side types) and a guest flow in a chosen phase group. The manager's game answers are
// installed for the object's life.
#pragma once

#include <vector>

#include "Title/Network/Session/support/NetSummonManagerTestSupport.h"
#include "Title/Source/Network/Session/NetManagerContext.h"
#include "Title/Source/Network/Session/NetSummonManager.h"

namespace NetSummonStateSupport {

class StateGame : public INetSummonManagerGame {
public:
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
        context.summons = &manager;
    }
    ~SummonState() {
        manager.EndAllFlows();
        NetSetSummonManagerGame(nullptr);
    }
    SummonState(const SummonState&) = delete;
    SummonState& operator=(const SummonState&) = delete;

    // The code the manager computes from these present multiplay types (no flow runs).
    void SetStateFromTypes(const std::vector<zk_uint8>& types) {
        game.hostTypes = types;
        manager.Update(0.0f);
    }
    // A guest flow in the phase group (1 setting up, 2 joining, 3 playing); its types give the code.
    NetSummonTestSupport::StubJoin* StartJoin(zk_int32 phaseGroup, const std::vector<zk_uint8>& guestTypes = {}) {
        auto* join = dynamic_cast<NetSummonTestSupport::StubJoin*>(manager.GetJoinCtrl());
        if (join == nullptr) join = NetSummonTestSupport::AddJoin(manager, new NetSummonTestSupport::StubJoin());
        if (join == nullptr) return nullptr;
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
