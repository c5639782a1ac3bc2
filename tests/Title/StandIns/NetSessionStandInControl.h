// What a test steers of the session registry's member tests: it answers in the registry's place while
// registered, which the first GetNetSessionStandInControl does; ResetNetSessionStandInControl gives
// the defaults (no host member, no flagged member).
#pragma once

#include <algorithm>
#include <vector>

#include "Title/Source/Game/Online/OnlineServicesStandIn.h"

struct NetSessionStandInState {
    // The character the registry returns for member id 0x7F00.
    GameEntity* hostMember = nullptr;
    // Characters whose network type marks a session member with its member flag set.
    std::vector<const GameEntity*> flaggedMembers;
};

struct NetSessionStandInControl final : NetSessionStandInAnswers, NetSessionStandInState {
    GameEntity* GetHostMember() const override { return hostMember; }
    bool IsFlaggedMember(const GameEntity* character) const override {
        return std::find(flaggedMembers.begin(), flaggedMembers.end(), character) != flaggedMembers.end();
    }
};

inline NetSessionStandInControl& GetNetSessionStandInControl() {
    static NetSessionStandInControl control;
    static const bool registered = (SetNetSessionStandInAnswers(&control), true);
    (void)registered;
    return control;
}
inline void ResetNetSessionStandInControl() {
    NetSessionStandInControl& control = GetNetSessionStandInControl();
    static_cast<NetSessionStandInState&>(control) = NetSessionStandInState();
}
