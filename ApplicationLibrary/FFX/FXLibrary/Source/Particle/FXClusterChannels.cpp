/*
 * Works on per-particle arrays four lanes at a time: it advances and starts animated channels,
 * wraps angles, sorts particles by depth and draws seeds for newborns. Group counts are rounded
 * up, so the float arrays must be 16-byte aligned and have room up to the next multiple of four.
 * Random states are rebuilt from the stored seeds at each call, so newborn seeds have to be
 * written before their channels are started.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterChannels.h"

#include <smmintrin.h>

#include <algorithm>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Math/ZKLaneMath.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"

namespace FFX {

namespace FXClusterChannelsDetail {

// The group's starting random states; computed from the stored seeds every call, never stored.
inline void SeedHash(zk_uint32* states, const void* seeds) {
    // Each lane is mixed on its own by three xor-shifts. A seed of 1 becomes 129, is unchanged by
    // the right shift and ends as 8385; a seed of 0 stays 0.
    __m128i h = _mm_load_si128(static_cast<const __m128i*>(seeds));
    h = _mm_xor_si128(h, _mm_slli_epi32(h, 7));
    h = _mm_xor_si128(h, _mm_srli_epi32(h, 21));
    h = _mm_xor_si128(h, _mm_slli_epi32(h, 6));
    _mm_store_si128(reinterpret_cast<__m128i*>(states), h);
}

// Without seeds the raw bits of the birth times serve instead. They are equal for particles born
// at the same time, which then start from the same random state.
inline const void* GroupSeeds(const zk_uint32* seeds, const zk_float32* birthTimes, zk_uint32 first) {
    return seeds != nullptr ? static_cast<const void*>(seeds + first) : static_cast<const void*>(birthTimes + first);
}

}  // namespace FXClusterChannelsDetail

// Old particles get value += rate * step; newborns, in the slots from oldCount on, get the value
// of their init record. When there are newborns the entries of channels are themselves advanced,
// so the caller must not go on using that table as if it still pointed at particle 0.
void FXIntegrateClusterChannels(zk_uint32 oldCount, zk_uint32 newCount, zk_uint32 channelCount,
                                zk_float32** channels, const zk_float32* birthTimes,
                                const zk_float32* runtimeValues, const zk_uint32* seeds, zk_float32 timeNow,
                                zk_float32 timePrev, const FXParamRecord* const* initParams,
                                const FXParamRecord* const* rateParams, const zk_float32* rateScales,
                                zk_float32 rateScaleFactor) {
    using namespace FXClusterChannelsDetail;
    if (channelCount == 0) return;
    const __m128 step = _mm_set1_ps(static_cast<zk_float32>(static_cast<zk_float64>(timeNow) - timePrev));
    const __m128 now = _mm_set1_ps(timeNow);
    alignas(16) zk_uint32 states[4];

    if (oldCount > 0) {
        for (zk_uint32 g = (oldCount - 1) / 4 + 1; g-- > 0;) {
            const zk_uint32 first = 4 * g;
            const __m128 age = _mm_sub_ps(now, _mm_load_ps(birthTimes + first));
            // Starting from the same states at every update keeps a particle's random rate from
            // jumping between updates. The states are then handed through the channels in index
            // order.
            SeedHash(states, GroupSeeds(seeds, birthTimes, first));
            __m128 scale = _mm_set1_ps(1.0f);
            // The multiplier is 1 + rateScale * factor, so a scale of 0.5 with a factor of 0.2
            // speeds the rate up to 1.1 times.
            if (rateScales != nullptr)
                scale = _mm_add_ps(_mm_mul_ps(_mm_load_ps(rateScales + first), _mm_set1_ps(rateScaleFactor)), scale);
            for (zk_uint32 k = 0; k < channelCount; ++k) {
                __m128 rate = FXEvaluateParam4(rateParams[k], age, runtimeValues, states);
                if (rateScales != nullptr) rate = _mm_mul_ps(rate, scale);
                zk_float32* lanes = channels[k] + first;
                _mm_store_ps(lanes, _mm_add_ps(_mm_mul_ps(rate, step), _mm_load_ps(lanes)));
            }
        }
    }

    if (newCount == 0) return;
    // Newborns may begin inside a group that old particles partly fill. With oldCount 6 and
    // newCount 5, shared is 4, kept is 2, and 2 groups cover slots 4 to 11, of which 6 to 10 are
    // newborn.
    const zk_uint32 shared = oldCount & ~3u;
    const zk_uint32 kept = oldCount - shared;
    const zk_uint32 groups = (kept + newCount + 3) / 4;
    ZKKR::ZKTemporaryHeap scope;
    auto* saved = static_cast<zk_float32*>(ZKKR::TemporaryHeapAllocateAligned(16 * channelCount, 16));
    if (saved == nullptr) return;
    for (zk_uint32 k = 0; k < channelCount; ++k) {
        channels[k] += shared;
        // The start pass overwrites whole groups, so the first group is saved and its kept lanes
        // are put back at the end. Otherwise particles 4 and 5 of the example would restart.
        _mm_store_ps(saved + 4 * k, _mm_load_ps(channels[k]));
    }
    const zk_float32* births = birthTimes + shared;
    const zk_uint32* groupSeeds = seeds != nullptr ? seeds + shared : nullptr;
    for (zk_uint32 g = groups; g-- > 0;) {
        const __m128 birth = _mm_load_ps(births + 4 * g);
        SeedHash(states, GroupSeeds(groupSeeds, births, 4 * g));
        for (zk_uint32 k = 0; k < channelCount; ++k)
            _mm_store_ps(channels[k] + 4 * g, FXEvaluateParam4(initParams[k], birth, runtimeValues, states));
    }
    for (zk_uint32 k = 0; k < channelCount; ++k)
        for (zk_uint32 lane = 0; lane < kept; ++lane) channels[k][lane] = saved[4 * k + lane];
}

void FXWrapClusterAngles(zk_uint32 count, zk_float32* angles0, zk_float32* angles1, zk_float32* angles2) {
    if (count == 0) return;
    zk_float32* arrays[3] = {angles0, angles1, angles2};
    // A null array stands for an absent angle channel and is skipped.
    for (zk_uint32 g = (count + 3) / 4; g-- > 0;)
        for (zk_float32* angles : arrays)
            if (angles != nullptr) _mm_store_ps(angles + 4 * g, WrapAngle4(_mm_load_ps(angles + 4 * g)));
}

// A key holds the particle index in its high half and the depth, scaled to 0 to 65535 between the
// bounds, in its low half. With bounds 0 and 100, particle 5 at depth 25 gets 16383 and the key
// 0x00053FFF. Indices must stay below 65536, and keys needs room for count raised to a multiple of
// four.
void FXBuildClusterSortKeys(zk_uint32* keys, zk_uint32 count, const zk_float32* xs, const zk_float32* ys,
                            const zk_float32* zs, const Vector4* depthRows, const Vector4* depthBounds) {
    if (count == 0) return;
    const Vector4& row = depthRows[2];
    const zk_float32 zmin = depthBounds[0].z, zmax = depthBounds[1].z;
    const zk_float32 scale = 65535.0f * (1.0f / (zmax - zmin));
    const zk_float32 bias = -(zmin * scale);
    const __m128 rx = _mm_set1_ps(row.x), ry = _mm_set1_ps(row.y), rz = _mm_set1_ps(row.z), rw = _mm_set1_ps(row.w);
    const __m128 vScale = _mm_set1_ps(scale), vBias = _mm_set1_ps(bias);
    const __m128i lanes = _mm_set_epi32(3 << 16, 2 << 16, 1 << 16, 0);
    for (zk_uint32 g = (count + 3) / 4; g-- > 0;) {
        const zk_uint32 first = 4 * g;
        const __m128 d = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(xs + first), rx), rw),
                                               _mm_mul_ps(_mm_load_ps(ys + first), ry)),
                                    _mm_mul_ps(_mm_load_ps(zs + first), rz));
        // Clamped before the truncation: out-of-box depths, an infinite scale and NaN (maxps answers
        // its second operand) all land in 0..65535 instead of wrapping into another depth.
        const __m128 q = _mm_min_ps(_mm_max_ps(_mm_add_ps(_mm_mul_ps(d, vScale), vBias), _mm_setzero_ps()),
                                    _mm_set1_ps(65535.0f));
        // The halves cannot mix: the index leaves the low 16 bits empty and the clamped depth fits
        // in them.
        const __m128i index = _mm_add_epi32(_mm_set1_epi32(static_cast<zk_int32>(first << 16)), lanes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(keys + first), _mm_or_si128(index, _mm_cvttps_epi32(q)));
    }
    // Only the depth is compared, largest first. std::sort is not stable, so particles of equal
    // depth come out in no promised order.
    std::sort(keys, keys + count, [](zk_uint32 a, zk_uint32 b) { return (a & 0xFFFFu) > (b & 0xFFFFu); });
}

// Null seeds leave the thread's generator untouched. No capacity is known here, so the caller must
// make sure that oldCount + newCount seeds fit.
void FXSeedNewbornParticles(zk_uint32* seeds, zk_int32 oldCount, zk_int32 newCount) {
    if (seeds == nullptr) return;
    XorShiftRandom* random = GetThreadRandom();
    for (zk_int32 i = 0; i < newCount; ++i) seeds[oldCount + i] = random->Next();
}

}  // namespace FFX
