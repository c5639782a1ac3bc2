// Lets tests and the benchmark put recording controls into a player's action control, or take
// one out, and run single steps of its update. A control put in must live on the character's
// allocator (NewGameObject): the action control releases it as its own.
#pragma once

#include "Title/Source/Game/Character/Action/Locomotion/ChrDodgeCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrJumpCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrTurnCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrDamageActionCtrl.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

// A damage reaction that lands every hit with the kind a test sets, and counts the hits.
class PlayerActionScriptedDamage : public ChrDamageActionCtrl {
public:
    void ReceiveHit(DamageResult* result, const ChrDamageHitRecord& hit) override {
        ++hits;
        last = hit;
        *result = DamageResult();
        result->played = 1;
        result->damageType = kind;
    }
    zk_int32 hits = 0;
    zk_uint8 kind = 0;
    ChrDamageHitRecord last;
};

struct PlayerActionCtrlTestAccess {
    // Ready to hear hits: synchronised, with a damage reaction that lands them with the kind.
    static PlayerActionScriptedDamage* ReadyForHits(PlayerActionCtrl& action, zk_uint8 kind) {
        PlayerActionScriptedDamage* damage =
            NewGameObject<PlayerActionScriptedDamage>(action.GetCharacter()->GetAllocator(), "fake");
        damage->kind = kind;
        SetDamageCtrl(action, damage);
        Synchronise(action);
        return damage;
    }
    static void SetDodgeCtrl(PlayerActionCtrl& action, ChrDodgeCtrl* dodge) {
        if (action.m_dodgeCtrl) action.m_dodgeCtrl->Finalize();
        Replace(action, action.m_dodgeCtrl, dodge);
    }
    static void SetTurnCtrl(PlayerActionCtrl& action, ChrTurnCtrl* turn) {
        if (action.m_turnCtrl) action.m_turnCtrl->Finalize();
        Replace(action, action.m_turnCtrl, turn);
    }
    static void SetJumpCtrl(PlayerActionCtrl& action, ChrJumpCtrl* jump) {
        if (action.m_jumpCtrl) action.m_jumpCtrl->Finalize();
        Replace(action, action.m_jumpCtrl, jump);
    }
    static void SetDamageCtrl(PlayerActionCtrl& action, ChrDamageActionCtrl* damage) {
        if (action.m_damageCtrl) action.m_damageCtrl->Finalise();
        Replace(action, action.m_damageCtrl, damage);
    }
    static void Synchronise(PlayerActionCtrl& action) { action.Synchronise(); }
    // As Initialize sets it for the local player's type.
    static void SetReloadOnFirstSync(PlayerActionCtrl& action, bool on) { action.m_reloadOnFirstSync = on ? 1 : 0; }
    static void UpdateHitPointSpeedRate(PlayerActionCtrl& action) { action.UpdateHitPointSpeedRate(); }
    static void UpdateMaxima(PlayerActionCtrl& action) { action.UpdateMaxima(); }
    static void UpdateVignette(PlayerActionCtrl& action) { action.UpdateVignette(); }

private:
    template <class T>
    static void Replace(PlayerActionCtrl& action, T*& slot, T* fake) {
        if (slot) DeleteGameObject(action.GetCharacter()->GetAllocator(), slot);
        slot = fake;
    }
};
