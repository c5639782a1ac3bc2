// A character's effect link: how its equipped state reaches its special effects (the equipment
// effect of an equipment slot, the refresh of a hand's weapon effect group, 26 left and 27 right,
// the bare-hand replacement its status flags, the value its owner answers first, and the weapon
// bonus and ten guard additions its effects give a hand kind, 5 left and 6 right). This base
// changes no effect and answers no replacement (the bare hand 3400000), value 0, no bonus and no
// additions, as the equipment menu's preview wants; a character's own link (CharacterCtrl) applies
// the items' equipment effects. Tests derive a recording link. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"

class ChrEffectLink {
public:
    virtual ~ChrEffectLink() = default;
    // The equipment effect of the slot follows its item (0 removes it).
    virtual void SetEquipSlotItem(zk_int32 slot, zk_int32 itemId) {
        (void)slot;
        (void)itemId;
    }
    virtual void RefreshWeaponEffectGroup(zk_int32 group) { (void)group; }
    virtual bool HasBareHandOverride() const { return false; }
    virtual zk_int32 GetBareHandWeaponId() const { return kEquipBareHandWeaponId; }
    virtual zk_int32 GetOwnerValue() const { return 0; }
    virtual zk_float32 GetWeaponBonus(zk_int32 handKind) const {
        (void)handKind;
        return 0.0f;
    }
    // Adds nothing to out (the ten guard values in the link's order).
    virtual void GetGuardAddition(zk_int32 handKind, zk_float32 (&out)[10]) const {
        (void)handKind;
        (void)out;
    }
};
