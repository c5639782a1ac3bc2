/*
 * Turns a 128-bit xorshift state into bounded integers and floats. Each draw, whatever its form,
 * goes through Next once, so the sequence moves by one step per call.
 */
#include "ClassLibrary/Core/Util/XorShiftRandom.h"

#include <cstring>

namespace {

constexpr zk_uint64 kLcgMultiplier = 25214903917ull;
constexpr zk_uint64 kLcgIncrement = 11ull;

}  // namespace

void RandomGenerator::Seed(zk_uint32 seed) {
    // The products wrap modulo 2^64, and each word takes the upper half because the low bits of
    // such a sequence repeat quickly. Seed 0 gives s = 11 and x = 0, then s = 277363943098 and y =
    // 64.
    zk_uint64 s = seed;
    s = s * kLcgMultiplier + kLcgIncrement;
    x = static_cast<zk_uint32>(s >> 32);
    s = s * kLcgMultiplier + kLcgIncrement;
    y = static_cast<zk_uint32>(s >> 32);
    s = s * kLcgMultiplier + kLcgIncrement;
    z = static_cast<zk_uint32>(s >> 32);
    s = s * kLcgMultiplier + kLcgIncrement;
    w = static_cast<zk_uint32>(s >> 32);
}

zk_uint32 XorShiftRandom::Next() {
    const zk_uint32 t = state.x ^ (state.x << 11);
    state.x = state.y;
    state.y = state.z;
    state.z = state.w;
    state.w = state.w ^ (state.w >> 19) ^ t ^ (t >> 8);
    return state.w;
}

zk_uint32 XorShiftRandom::NextInRange(zk_uint32 lo, zk_uint32 hi) {
    const zk_uint32 w = Next();
    const zk_uint32 size = hi - lo + 1u;
    return size == 0 ? w : lo + w % size;
}

zk_float32 XorShiftRandom::GetFloat() {
    const zk_uint32 m = Next() >> 8;
    // Halving m and adding back its lowest bit rounds 24 bits into the 23-bit mantissa, so the
    // all-ones value carries into the exponent and gives exactly 2.0, hence u = 1.0.
    const zk_uint32 bits = 0x3F800000u + (m >> 1) + (m & 1u);
    // The exponent bits of 1.0 put f in [1, 2]. For m = 0x800000 the bits are 0x3FC00000, f is 1.5
    // and the answer 0.5.
    zk_float32 f;
    std::memcpy(&f, &bits, sizeof f);
    return f - 1.0f;
}

zk_float32 XorShiftRandom::GetFloatRange(zk_float32 lo, zk_float32 hi) {
    const zk_float32 span = hi - lo;
    const zk_float32 u = GetFloat();
    return static_cast<zk_float32>(lo + span * u);
}
