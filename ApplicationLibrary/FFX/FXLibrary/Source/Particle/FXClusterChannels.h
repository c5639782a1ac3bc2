// The routines every cluster appearance shares on its structure-of-arrays particle data: the
// per-particle float channels (initial value at birth, then integrated at a rate), the wrap of
// angle channels into -pi..pi and the back-to-front draw-order keys. All work on whole groups of
// four particles from the last group down, reading and writing the spare lanes of the last group,
// so every array passed has room for the count raised to a multiple of four and is 16-byte
// aligned. They run on the calling thread and touch only the arrays given and that thread's
// temporary heap; counts and capacities are the caller's to check.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct Vector4;

namespace FFX {

struct FXParamRecord;

// Particles 0..oldCount-1 existed before this update: each channel k advances by
// rate(age) × step, with rate = rateParams[k] at age = timeNow - birth time and step = timeNow -
// timePrev (in double precision, rounded to float). Particles oldCount..oldCount+newCount-1 were
// born since: channel k takes initParams[k] at the birth time and no rate step. Every evaluation
// of a group starts from the seed hash of its four seeds (of the birth times' bits when seeds is
// null), advanced channel by channel, so a particle draws the same factors in every update.
// rateScales (may be null) scales each particle's rate by rateScales × rateScaleFactor + 1.
// With newborn particles the entries of channels are moved forward to the group of the first
// newborn: pass a scratch copy of the pointer table. The newborn values need a few bytes of the
// thread's temporary heap; when it has none they are left as they were (the existing particles
// are integrated already).
void FXIntegrateClusterChannels(zk_uint32 oldCount, zk_uint32 newCount, zk_uint32 channelCount,
                                zk_float32** channels, const zk_float32* birthTimes,
                                const zk_float32* runtimeValues, const zk_uint32* seeds, zk_float32 timeNow,
                                zk_float32 timePrev, const FXParamRecord* const* initParams,
                                const FXParamRecord* const* rateParams, const zk_float32* rateScales = nullptr,
                                zk_float32 rateScaleFactor = 0.0f);

// The channels an appearance integrates in one update, gathered in order (absent channels
// skipped), then integrated together with FXIntegrateClusterChannels. Appearances check their
// channel count against kMaxChannels where they declare it.
struct FXClusterChannelSet {
    static constexpr zk_uint32 kMaxChannels = 16;
    zk_float32* channels[kMaxChannels];
    const FXParamRecord* initParams[kMaxChannels];
    const FXParamRecord* rateParams[kMaxChannels];
    zk_uint32 count = 0;

    // A null channel (not allocated: its entries are constant) adds nothing.
    void Add(zk_float32* channel, const FXParamRecord* init, const FXParamRecord* rate) {
        if (channel == nullptr || count == kMaxChannels) return;
        channels[count] = channel;
        initParams[count] = init;
        rateParams[count] = rate;
        ++count;
    }
    // FXIntegrateClusterChannels over the gathered channels, with the optional per-particle rate
    // scale; nothing without any.
    void Integrate(zk_int32 oldCount, zk_int32 newCount, const zk_float32* birthTimes, const zk_float32* runtimeValues,
                   const zk_uint32* seeds, zk_float32 timeNow, zk_float32 timePrev,
                   const zk_float32* rateScales = nullptr, zk_float32 rateScaleFactor = 0.0f) {
        if (count == 0) return;
        FXIntegrateClusterChannels(static_cast<zk_uint32>(oldCount), static_cast<zk_uint32>(newCount), count, channels,
                                   birthTimes, runtimeValues, seeds, timeNow, timePrev, initParams, rateParams,
                                   rateScales, rateScaleFactor);
    }
};

// The newborn particles' seeds (oldCount .. oldCount + newCount - 1) from the thread's generator;
// nothing without a seed array.
void FXSeedNewbornParticles(zk_uint32* seeds, zk_int32 oldCount, zk_int32 newCount);

// Each angle of count particles less 2pi times the integer nearest angle / 2pi (ties to even);
// quotients of magnitude 2^23 or more are whole already. Null arrays are skipped.
void FXWrapClusterAngles(zk_uint32 count, zk_float32* angles0, zk_float32* angles1, zk_float32* angles2);

// One key per particle, (particle number << 16) | depth part, for count raised to a multiple of
// four; the first count come out sorted farthest first (by the depth part, in no defined order
// among equal ones). The depth is the third of the three depthRows applied to (x, y, z, 1); the
// depth part maps the third components of depthBounds[0] (near) and depthBounds[1] (far) to 0 and
// 65535, clamped to that range (a stale box or one of zero depth gives no wrapped part). At most
// 65536 particles.
void FXBuildClusterSortKeys(zk_uint32* keys, zk_uint32 count, const zk_float32* xs, const zk_float32* ys,
                            const zk_float32* zs, const Vector4* depthRows, const Vector4* depthBounds);

}  // namespace FFX
