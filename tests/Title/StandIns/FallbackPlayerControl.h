// What a test steers of the fallback player: it answers in its place while registered, which the
// first GetFallbackPlayerControl does; ResetFallbackPlayerControl gives the defaults of a world
// that comes up at once.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/FallbackPlayer.h"

struct FallbackPlayerState {
    // Set by a spawn, cleared when the player leaves with its area.
    bool playerExists = false;
    bool playerReady = true;
    bool playerDown = false;
    // The life value the status check reports.
    zk_int32 playerLife = 100;
};

struct FallbackPlayerControl final : FallbackPlayerAnswers, FallbackPlayerState {
    bool PlayerExists() const override { return playerExists; }
    void SetPlayerExists(bool exists) override { playerExists = exists; }
    bool IsPlayerReady() const override { return playerReady; }
    bool IsPlayerDown() const override { return playerDown; }
    zk_int32 GetPlayerLife() const override { return playerLife; }
};

inline FallbackPlayerControl& GetFallbackPlayerControl() {
    static FallbackPlayerControl control;
    static const bool registered = (SetFallbackPlayerAnswers(&control), true);
    (void)registered;
    return control;
}
inline void ResetFallbackPlayerControl() {
    FallbackPlayerControl& control = GetFallbackPlayerControl();
    static_cast<FallbackPlayerState&>(control) = FallbackPlayerState();
}
