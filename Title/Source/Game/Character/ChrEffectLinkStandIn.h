// Stand-in for: combat — character effect link
// A character's effect link as its equipped state reaches it: the equipment effect of an
// equipment slot (item 0 removes it), the refresh of a hand's weapon effect group (26 left, 27
// right), the bare-hand replacement its status flags, the value its owner answers first, and the
// weapon bonus and ten guard additions its effects give a hand kind (5 left, 6 right). The
// stand-in changes no effect: no replacement, the bare hand 3400000, value 0, no bonus and no
// additions. Tests derive a recording fake.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"

class ChrEffectLink {
public:
    virtual ~ChrEffectLink() = default;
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
