// The nine states of an enemy generator (one byte in each generator) and the draw-group mask the
// manager, the blocks and the records compare map parts by. Header only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

enum class EnemyGeneratorState : zk_uint8 {
    Registered = 0,  // block created; waiting until its area is active
    Dormant = 1,     // area active, generator outside the player's zone
    Preparing = 2,   // in the player's zone; its resources are requested
    Idle = 3,        // resources ready; waiting for its spawn conditions
    Ready = 4,       // conditions met; waiting for a free place under maxAlive
    Active = 5,      // its character is alive
    Despawning = 6,  // its character is to be removed, keeping its record
    Leaving = 7,     // zone left; waiting for its character to be gone
    Exhausted = 8,   // its death limit is reached
};
constexpr zk_uint32 kEnemyGeneratorStateCount = 9;

// A 128-bit draw-group mask of a map part (bit n: draw group n).
struct EnemyGeneratorGroupMask {
    zk_uint64 low = 0;
    zk_uint64 high = 0;

    static EnemyGeneratorGroupMask All() { return EnemyGeneratorGroupMask{~zk_uint64{0}, ~zk_uint64{0}}; }
    static EnemyGeneratorGroupMask AllOnes() { return All(); }
    bool IsZero() const { return (low | high) == 0; }
    bool Intersects(const EnemyGeneratorGroupMask& other) const {
        return ((low & other.low) | (high & other.high)) != 0;
    }
    EnemyGeneratorGroupMask operator|(const EnemyGeneratorGroupMask& other) const {
        return EnemyGeneratorGroupMask{low | other.low, high | other.high};
    }
    EnemyGeneratorGroupMask operator&(const EnemyGeneratorGroupMask& other) const {
        return EnemyGeneratorGroupMask{low & other.low, high & other.high};
    }
    bool operator==(const EnemyGeneratorGroupMask& other) const {
        return low == other.low && high == other.high;
    }
};
