// The ladder control's weapon requests as tests see them, in order.
// GetChrLadderStandInControl installs the control as the ladder stand-in's answers;
// ResetChrLadderStandIns restores the defaults and starts the ladder registry (when a game holds
// one) afresh.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderOccupancy.h"
#include "Title/Source/Game/Character/Action/ChrLadderStandIns.h"

struct ChrLadderStandInControl : ChrLadderActionAnswers {
    // The weapon requests in order: 1 stow, 2 restore (each with its hand -1 or -2), 3 the
    // after-action restore of the weapon hold (hand 0).
    struct WeaponCall {
        const CharacterCtrl* character = nullptr;
        zk_int32 kind = 0;
        zk_int32 hand = 0;
    };
    std::vector<WeaponCall> weaponCalls;

    void OnWeaponRequest(const CharacterCtrl* character, zk_int32 kind, zk_int32 hand) override {
        weaponCalls.push_back({character, kind, hand});
    }
};

inline ChrLadderStandInControl& GetChrLadderStandInControl() {
    static ChrLadderStandInControl control;
    SetChrLadderActionAnswers(&control);
    return control;
}

inline void ResetChrLadderStandIns() {
    GetChrLadderStandInControl() = ChrLadderStandInControl();
    if (ChrLadderOccupancy* registry = GetChrLadderOccupancy()) registry->Init();
}
