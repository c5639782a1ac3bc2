// What the sign manager and its active slots ask of the rest of the game: the local player's
// position and whether it may interact, the block the map manager observes, the map id of an
// area, the effect system, the event system's key-guide manager and the player's prompt list, and
// the network parameter block's fields. The default answers read the game manager; tests derive
// and answer in its place. Every answer is the neutral one (false, -1, null, 0) when something on
// its way is missing.
//
// The game's answers are defined apart from the sign code (SignGameServices.cpp), which reaches the
// rest of the game only through this interface.
//
// Contract: main thread only; each answer is O(1) but the prompt list's (O(8)).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class GameEntity;
struct Matrix44;
namespace FX4CG {
class FXCGSfxCtrl;
}

// A block the player can stand in: the area index of the map and the map part's group.
struct SignBlockKey {
    zk_int32 area = -1;
    zk_int32 group = 0;
    bool operator==(const SignBlockKey& other) const { return area == other.area && group == other.group; }
    bool operator!=(const SignBlockKey& other) const { return !(*this == other); }
};

class SignWorldServices {
public:
    virtual ~SignWorldServices() = default;

    // The local player's position; false without a local player.
    virtual bool GetPlayerPosition(Vector4* out) const;
    // The local player exists and its action state allows an interaction.
    virtual bool CanPlayerInteract() const;
    // The block of the map part the map manager observes; false while it observes none.
    virtual bool GetObserverBlock(SignBlockKey* out) const;
    // The map id of the loaded area at the index; -1 when none is loaded there.
    virtual zk_int32 GetMapIdOfArea(zk_int32 area) const;
    // Whether the effect system runs; effects made at the 4x4 transform (out may be null: the
    // effect plays to its end); false when nothing was made.
    virtual bool HasEffectSystem() const;
    virtual bool CreateEffect(FX4CG::FXCGSfxCtrl* out, zk_int32 effectId, const Matrix44& at);
    // The event system's key-guide manager: whether there is one, a prompt of the kind for the
    // entity with the text (its action id: slot index + serial << 5; 0 when none is free) and its
    // removal.
    virtual bool HasKeyGuideManager() const;
    virtual zk_uint32 AddKeyGuidePrompt(zk_int32 kind, GameEntity* entity, zk_int32 textId);
    virtual void RemoveKeyGuidePrompt(zk_uint32 actionId);
    // The local player's prompt list (room for 8): false when it is full or there is no player.
    virtual bool AddPrompt(zk_int32 textId, GameEntity* entity);
    virtual void RemovePrompt(zk_int32 textId, GameEntity* entity);

    // Row 0 of the network parameter block, read at a byte offset: 0 when the block is missing
    // or shorter than the field.
    virtual zk_float32 ParamFloat(zk_int32 offset) const;
    virtual zk_uint8 ParamByte(zk_int32 offset) const;
    virtual zk_int32 ParamWord(zk_int32 offset) const;

    // The services the game's sign manager uses when none is given.
    static SignWorldServices& Game();
};
