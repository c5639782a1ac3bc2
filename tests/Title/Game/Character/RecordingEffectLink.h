// A character effect link for tests: records the equipment effects it is told and the hand kinds
// asked for bonuses, and answers the bare-hand replacement, weapon bonus and guard additions set.
#pragma once

#include <utility>
#include <vector>

#include "Title/Source/Game/Character/Core/ChrEffectLink.h"

namespace ZKTest {

class RecordingEffectLink : public ChrEffectLink {
public:
    void SetEquipSlotItem(zk_int32 slot, zk_int32 itemId) override { items.emplace_back(slot, itemId); }
    bool HasBareHandOverride() const override { return replacement != 0; }
    zk_int32 GetBareHandWeaponId() const override {
        return replacement != 0 ? replacement : kEquipBareHandWeaponId;
    }
    zk_float32 GetWeaponBonus(zk_int32 handKind) const override {
        askedHandKinds.push_back(handKind);
        return weaponBonus;
    }
    void GetGuardAddition(zk_int32 handKind, zk_float32 (&out)[10]) const override {
        askedHandKinds.push_back(handKind);
        for (zk_int32 i = 0; i < 10; ++i) out[i] += guardAdditions[i];
    }

    std::vector<std::pair<zk_int32, zk_int32>> items;
    // The bare-hand replacement id the character's status names; 0 for none.
    zk_int32 replacement = 0;
    zk_float32 weaponBonus = 0.0f;
    zk_float32 guardAdditions[10] = {};
    mutable std::vector<zk_int32> askedHandKinds;
};

}  // namespace ZKTest
