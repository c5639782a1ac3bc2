// Where a player's weapon-action effects are created: on the character's effect holder (its
// effect slot control, at a dummy polygon or at the character itself) or on the part model of a
// hand's weapon (the assembly's effect slots of that hand, whose effects follow the weapon and
// refuse to start while the model still shows the previous weapon). Handles are the slot
// controls' handle ids (-1: none). The weapon-action slots call it through this interface, so
// tests can hand them a recording host. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

class WeaponEffectHost {
public:
    // How a character effect ends.
    enum class EndMode : zk_int32 { Release = 0, Fade = 1, Cut = 2 };

    // A handle (not -1) of an effect created on the character at the dummy polygon (-1: at the
    // character); -1 when nothing was created.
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

// The running game's host (defined with the weapon-action slots): the character's effect slot
// control and its assembly's hand effect slots.
WeaponEffectHost* GetGameWeaponEffectHost();
