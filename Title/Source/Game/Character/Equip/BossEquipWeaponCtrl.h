// The weapon slots of bosses: the enemy's weapon-slot control under the boss's name, with all of
// its behaviour (the boss action control makes it).
#pragma once

#include "Title/Source/Game/Character/Equip/EnemyEquipWeaponCtrl.h"

class BossEquipWeaponCtrl : public EnemyEquipWeaponCtrl {
public:
    BossEquipWeaponCtrl() = default;
};
