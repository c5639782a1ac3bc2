// The movement control of bosses: the enemy movement control under the boss's name, with no
// behaviour of its own (the boss action control makes it).
#pragma once

#include "Title/Source/Game/Character/Physics/EnemyMovementCtrl.h"

class BossMovementCtrl : public EnemyMovementCtrl {
public:
    BossMovementCtrl() = default;
};
