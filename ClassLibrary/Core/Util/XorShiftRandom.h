// The system's pseudo-random generator: xorshift with 128 bits of state, seeded through a 64-bit
// linear congruential sequence so that nearby seeds still give unrelated sequences.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// The 128-bit state. Seed fills all four words from one 32-bit seed; the same seed always gives
// the same state. Plain data; costs nothing to copy.
struct RandomGenerator {
    zk_uint32 x;
    zk_uint32 y;
    zk_uint32 z;
    zk_uint32 w;

    void Seed(zk_uint32 seed);
};

// One generator per owner (effects, characters, AI, front end...), never shared between threads,
// so each owner's sequence is reproducible from its seed. Not locked. A step is a handful of
// integer operations without branches; floats are assembled from bits, without a division.
// Owners re-seed by storing the new seed and calling state.Seed(seed).
class XorShiftRandom {
public:
    static constexpr zk_uint32 kDefaultSeed = 123456789u;

    explicit XorShiftRandom(zk_uint32 initialSeed = kDefaultSeed) : seed(initialSeed) { state.Seed(initialSeed); }

    // Advances the state and answers the new w.
    zk_uint32 Next();
    // Advances the state; lo + w mod (hi - lo + 1) over the new w, in 32-bit unsigned arithmetic
    // (so signed bounds work as their two's-complement words). A range of 2^32 values (size 0,
    // e.g. (0, 0xFFFFFFFF)) answers w itself. Modulo, so not quite uniform for large ranges.
    zk_uint32 NextInRange(zk_uint32 lo, zk_uint32 hi);
    // Advances the state; a float in [0, 1] from the top 24 bits of the new w (1.0 only when all
    // 24 bits are set).
    zk_float32 GetFloat();
    // Advances the state; lo + (hi - lo) * GetFloat().
    zk_float32 GetFloatRange(zk_float32 lo, zk_float32 hi);

    zk_uint32 seed;          // the seed last given
    RandomGenerator state;
};
