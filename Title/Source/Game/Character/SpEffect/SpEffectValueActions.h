// The actions the character's value queries ask (the action list's ApplyValues and GetRateFactor):
// the attack and defence changes, and the attack rates that follow a value of the local player's
// game data. They answer only through the state-type gate and only report alive each frame.
//
// Contract: main thread only; every operation is O(1).
#pragma once

#include "Title/Source/Game/Character/SpEffect/SpEffectActionImpl.h"

// Instructions 100090/2 to 100090/5: +0 float time, +4 byte value index, +6 16-bit amount. Indexes
// 2 and 3 answer category 1 (attack), 4 and 5 category 2 (defence); 2 and 4 add the amount to
// values[value index], 3 and 5 subtract it.
class SpEffectActionImpl_ChangeAtkDef : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 8;

    SpEffectActionImpl_ChangeAtkDef(const SpEffectHandlerArgs& args, zk_float32 time, zk_uint8 valueIndex,
                                    zk_uint16 amount)
        : SpEffectActionImplBase(args, time, 0.0f), m_valueIndex(valueIndex), m_amount(amount) {}
    bool Execute() override { return IsAlive(); }
    void ApplyValues(zk_float32* values, const SpEffectActionQuery& query, zk_uint32 flags) const override;

private:
    zk_uint8 m_valueIndex;
    zk_uint16 m_amount;
};

// The attack rate between two bounds: r0 up to lo, r1 above hi, the straight line between them;
// r0 when the bounds or the rates are equal.
struct SpEffectChrStatus_AtkRateParams {
    zk_uint8 source = 0;
    zk_int32 low = 0;
    zk_int32 high = 0;
    zk_float32 rateAtLow = 1.0f;
    zk_float32 rateAtHigh = 1.0f;
    zk_float32 time = 0.0f;

    zk_float32 RateAt(zk_float64 v) const;
};

// +0 byte source, +4 int low, +8 int high, +12 float rate at low, +16 float rate at high, +20 time.
struct SpEffectChrStatus_AtkRateBySoul {
    static constexpr zk_uint32 kArgumentBytes = 24;
    static SpEffectChrStatus_AtkRateParams Read(const SpEffectArguments& in);
};
// +0 byte source, +1 byte low, +2 byte high, +4 float rate at low, +8 float rate at high, +12 time.
struct SpEffectChrStatus_AtkRateByHollowCount {
    static constexpr zk_uint32 kArgumentBytes = 16;
    static SpEffectChrStatus_AtkRateParams Read(const SpEffectArguments& in);
};

// GetRateFactor for category 5, through the gate: the rate at v, v being the owner's first, second
// or third local-player value (source 0, 1, 2; 0 for any other source); 1.0 otherwise.
template <class Kind>
class SpEffectActionImpl_ChrStatus_AtkRate : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = Kind::kArgumentBytes;

    SpEffectActionImpl_ChrStatus_AtkRate(const SpEffectHandlerArgs& args,
                                         const SpEffectChrStatus_AtkRateParams& params)
        : SpEffectActionImplBase(args, params.time, 0.0f), m_params(params) {}
    bool Execute() override { return IsAlive(); }
    zk_float32 GetRateFactor(const SpEffectActionQuery& query, zk_uint32 flags) const override;

private:
    SpEffectChrStatus_AtkRateParams m_params;
};
