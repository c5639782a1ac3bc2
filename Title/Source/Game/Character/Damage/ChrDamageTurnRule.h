// What the damage turns of the player and of the enemies share: the damage types that arm one,
// how long a turn lasts and when it may step. A turn lasts as long as the damage motion that came
// with it and ends with a grab, a hold or a physics state other than 0 and -1; it steps only while
// its damage motion plays in the damage node, not blending out, and the reaction does not hold it.
// Stateless; main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

class ChrDamageTurnRule {
public:
    static constexpr zk_int32 kTurnDamageTypes[2] = {1, 4};
    // The status record's reaction kind word that holds the turn.
    static constexpr zk_int32 kHeldReactionKind = 13;

    enum class Gate { Ended, Hold, Step };

    static bool IsTurningType(zk_int32 damageType) {
        return damageType == kTurnDamageTypes[0] || damageType == kTurnDamageTypes[1];
    }
    // This frame's answer for an active turn; inReaction is set once the damage motion plays.
    // Ended: the turn is over (the caller clears it). Without a status record: Hold.
    static Gate Check(const CharacterCtrl* character, zk_uint8* inReaction);
};
