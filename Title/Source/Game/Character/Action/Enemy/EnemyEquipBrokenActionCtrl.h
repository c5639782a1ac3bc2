// The breaking of an enemy's weapon in use: its slot's durability goes to 0, the slot's
// equip-weapon row spawns its two break effects at its dummy polygons and the break sound
// ("s%09u", 260 to 263 by the row's sound kind) plays at the enemy. A weapon already broken breaks
// no second time. The weapon slots are the action control's equip-weapon control. Main thread
// only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Action/ChrEquipBrokenActionCtrl.h"

class EnemyEquipWeaponCtrl;

class EnemyEquipBrokenActionCtrl : public ChrEquipBrokenActionCtrl {
public:
    static constexpr zk_uint32 kBreakSoundBase = 260;

    EnemyEquipBrokenActionCtrl() = default;
    ~EnemyEquipBrokenActionCtrl() override;

    void OnBroken() override;
    // The slot in use is broken (false without weapon slots).
    bool IsWeaponBroken() const override;
    // 260 + k, k from the row's sound kind: 2 -> 1, 3 -> 2, 4 -> 3, else 0.
    static zk_uint32 BreakSoundNumber(zk_uint8 soundKind);

private:
    EnemyEquipWeaponCtrl* Weapons() const;
};
