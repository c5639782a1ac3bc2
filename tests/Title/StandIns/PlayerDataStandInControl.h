// What a test steers of the player data stand-in: it answers in its place while registered, which the first
// GetPlayerDataStandInControl does; ResetPlayerDataStandInControl gives the defaults of a world that comes
// up at once.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"

struct PlayerDataStandInState {
    // Whether save data was read into the player status record (1: loaded).
    zk_int32 gameDataLoadState = 0;
};

struct PlayerDataStandInControl final : PlayerDataStandInAnswers, PlayerDataStandInState {
    zk_int32 GetLoadState() const override { return gameDataLoadState; }
};

inline PlayerDataStandInControl& GetPlayerDataStandInControl() {
    static PlayerDataStandInControl control;
    static const bool registered = (SetPlayerDataStandInAnswers(&control), true);
    (void)registered;
    return control;
}
inline void ResetPlayerDataStandInControl() {
    PlayerDataStandInControl& control = GetPlayerDataStandInControl();
    static_cast<PlayerDataStandInState&>(control) = PlayerDataStandInState();
}
