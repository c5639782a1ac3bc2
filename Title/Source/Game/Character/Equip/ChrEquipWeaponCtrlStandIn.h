// Stand-in for: weapon controllers
// The character's equipment-weapon control as the cut-scene character and the enemy's weapon slots
// drive it, until the weapon controllers land: it records what it is given. The enemy's and the
// boss's weapon-slot controls derive from it. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrlBase;

// The character's appearance request record: a weapon-change request with the slot asked for, and
// a model refresh with the hand positions (masks 1, 2, 4, 8) to attach with their effects.
struct ChrAppearanceRequest {
    bool weaponChange = false;
    zk_int32 requestedSlot = 0;
    bool modelRefresh = false;
    zk_uint8 handMask = 0;
};

// The character's equipment-weapon control as the cut-scene character and the enemy's weapon
// slots drive it: initialised for the character (false when "ChrEquipWeaponCtrl" is listed among
// the character stand-ins' failing set-ups), stepped with the frame time, and given the draw-group
// pair (which the real control writes into the culling group control); the four hand positions'
// weapon models attached with their effects or plainly, and marked for re-attaching. Records what
// it was given. Until the appearance lands the control holds the character's appearance request
// record, which tests set.
class ChrEquipWeaponCtrl {
public:
    static constexpr zk_int32 kHandPositionCount = 4;
    virtual ~ChrEquipWeaponCtrl() = default;
    bool Initialize(CharacterCtrlBase* character);
    virtual void Update(zk_float32 dt) {
        ++updates;
        lastDt = dt;
    }
    void SetDrawGroups(zk_uint32 low, zk_uint32 high) {
        drawGroups = static_cast<zk_uint64>(high) << 32 | low;
    }
    // Positions 0 to 3; others are ignored.
    void AttachHandModel(zk_int32 position, bool withEffects) {
        if (position < 0 || position >= kHandPositionCount) return;
        ++(withEffects ? attachedWithEffects : attachedPlainly)[position];
    }
    void MarkHandModel(zk_int32 position) {
        if (position >= 0 && position < kHandPositionCount) ++marked[position];
    }
    ChrAppearanceRequest* GetAppearanceRequest() { return &appearanceRequest; }

    CharacterCtrlBase* character = nullptr;
    zk_int32 updates = 0;
    zk_float32 lastDt = 0.0f;
    zk_uint64 drawGroups = 0;
    ChrAppearanceRequest appearanceRequest;
    zk_int32 attachedWithEffects[kHandPositionCount] = {};
    zk_int32 attachedPlainly[kHandPositionCount] = {};
    zk_int32 marked[kHandPositionCount] = {};
};
