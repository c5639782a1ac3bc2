// The operator of bosses: the enemy operator under the boss's name, with all of its behaviour (the
// character manager makes it when it makes a boss).
#pragma once

#include "Title/Source/Game/Character/Operator/EnemyOperator.h"

class BossOperator : public EnemyOperator {
public:
    using EnemyOperator::EnemyOperator;
};
