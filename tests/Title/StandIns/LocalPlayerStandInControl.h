// What a test steers of the local player stand-in: it answers in its place while registered, which the
// first GetLocalPlayerStandInControl does; ResetLocalPlayerStandInControl gives the defaults of a world
// that comes up at once.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/LocalPlayerStandIn.h"

struct LocalPlayerStandInState {
    // Set by a spawn, cleared when the player leaves with its area.
    bool playerExists = false;
    bool playerReady = true;
    bool playerDown = false;
    // The life value the status check reports.
    zk_int32 playerLife = 100;
};

struct LocalPlayerStandInControl final : LocalPlayerStandInAnswers, LocalPlayerStandInState {
    bool PlayerExists() const override { return playerExists; }
    void SetPlayerExists(bool exists) override { playerExists = exists; }
    bool IsPlayerReady() const override { return playerReady; }
    bool IsPlayerDown() const override { return playerDown; }
    zk_int32 GetPlayerLife() const override { return playerLife; }
};

inline LocalPlayerStandInControl& GetLocalPlayerStandInControl() {
    static LocalPlayerStandInControl control;
    static const bool registered = (SetLocalPlayerStandInAnswers(&control), true);
    (void)registered;
    return control;
}
inline void ResetLocalPlayerStandInControl() {
    LocalPlayerStandInControl& control = GetLocalPlayerStandInControl();
    static_cast<LocalPlayerStandInState&>(control) = LocalPlayerStandInState();
}
