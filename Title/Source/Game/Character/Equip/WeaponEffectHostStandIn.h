// Stand-in for: combat — weapon effects
// Where a player's weapon-action effects are created until the effect holder's and the weapon
// model's effect calls land: the character's effect holder (create by id, optionally at a dummy
// polygon, looping; end at once, with a fade or by release) and a hand's weapon model (create by
// hand, id and dummy polygon; end with or without fade; show or hide). The game's host hands out
// increasing handles and keeps only the number of effects alive, so the slots that use it behave
// as with a real holder; tests use a recording host of their own.
//
// Delete when the effect holder and the weapon model effects land. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

class WeaponEffectHost {
public:
    // How a character effect ends.
    enum class EndMode : zk_int32 { Release = 0, Fade = 1, Cut = 2 };

    // A handle (not -1) of an effect created on the character at the dummy polygon (-1: none),
    // looping; -1 when nothing was created.
    virtual zk_int32 CreateCharacterEffect(CharacterCtrl* character, zk_int32 effectId, zk_int32 dummyPoly) = 0;
    virtual void EndCharacterEffect(CharacterCtrl* character, zk_int32 handle, EndMode mode, zk_float32 fadeTime) = 0;
    // The same on the weapon model of hand 0 or 1.
    virtual zk_int32 CreateWeaponEffect(CharacterCtrl* character, zk_int32 hand, zk_int32 effectId,
                                        zk_int32 dummyPoly) = 0;
    virtual void EndWeaponEffect(CharacterCtrl* character, zk_int32 hand, zk_int32 handle, bool fade,
                                 zk_float32 fadeTime) = 0;
    virtual void ShowWeaponEffect(CharacterCtrl* character, zk_int32 hand, zk_int32 handle, bool shown) = 0;

protected:
    ~WeaponEffectHost() = default;
};

// The running game's host.
WeaponEffectHost* GetGameWeaponEffectHost();
// The effects the game's host holds alive.
zk_int32 GetGameWeaponEffectCount();
