// The ladder control's action services as tests script them: what the action- and
// interaction-start tests answer (and how often they were asked) and the weapon requests in order.
// GetChrLadderStandInControl installs the control as the ladder stand-in's answers;
// ResetChrLadderStandIns restores the defaults and empties the ladder registry.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Action/ChrLadderStandIns.h"

struct ChrLadderStandInControl : ChrLadderActionAnswers {
    // What the action-start test answers, and how often it was asked.
    bool actionAllowed = true;
    zk_int32 actionQueries = 0;
    bool interactionAllowed = true;
    zk_int32 interactionQueries = 0;
    // The weapon requests in order: 1 stow, 2 restore (each with its hand -1 or -2), 3 the
    // after-action restore of the weapon hold (hand 0).
    struct WeaponCall {
        const CharacterCtrl* character = nullptr;
        zk_int32 kind = 0;
        zk_int32 hand = 0;
    };
    std::vector<WeaponCall> weaponCalls;

    bool CanStartAction(const CharacterCtrl*) override {
        ++actionQueries;
        return actionAllowed;
    }
    bool CanStartInteraction(const CharacterCtrl*) override {
        ++interactionQueries;
        return interactionAllowed;
    }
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
    GetLadderRegistry().Clear();
}
