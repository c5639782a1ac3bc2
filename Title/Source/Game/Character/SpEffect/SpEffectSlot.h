// The slots of applied special effects: small records, one per live piece of an effect (an amount
// to hand over, a timed rate, a build-up, a heal over time, an equipment property). Every slot is
// of one of thirteen kinds; its common part (SpEffectEach_Common) carries the effect, the
// application's serial and sequence, its state type and overlap mode, its life state and its
// remaining time; its link part (SpEffectEach_CommonSlot) the links of its group's list.
//
// Life: new (1) -> start pending (2, abnormal states only) -> starting (4) -> active (8) -> ended
// (16); bit 29 marks a networked slot, whose removal is reported to the network control. Time
// flags: bit 0 timed (the remaining time counts), bit 1 permanent (it never counts down).
//
// Plain records with O(1) steps; the groups (SpEffectGroup.h) create, step and free them.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class SpEffectOwner;

// What an instruction handler fills from its instruction context to create a slot.
struct SpEffectSlotInit {
    static constexpr zk_uint8 kFlagPermanent = 0x01;

    zk_int32 effectId = 0;
    zk_int32 bank = -1;
    zk_int32 subKind = 0;
    zk_int32 originIndex = 0;
    zk_int32 serial = 0;
    // The visual effect to attach: created when the id is above 0 or the point is not 0.
    zk_int32 sfxId = 0;
    zk_uint8 sfxPoint = 0;
    zk_uint16 sequence = 0;
    zk_int8 stateType = -1;
    zk_uint8 overlapMode = 5;
    zk_uint8 flags = 0;
};

class SpEffectEach_Common {
public:
    static constexpr zk_uint32 kLifeMask = 0x1F;
    static constexpr zk_uint32 kLifeNew = 0x01;
    static constexpr zk_uint32 kLifeStartPending = 0x02;
    static constexpr zk_uint32 kLifeStarting = 0x04;
    static constexpr zk_uint32 kLifeActive = 0x08;
    static constexpr zk_uint32 kLifeEnded = 0x10;
    static constexpr zk_uint32 kNetworked = 1u << 29;
    static constexpr zk_uint8 kTimeTimed = 0x01;
    static constexpr zk_uint8 kTimePermanent = 0x02;
    static constexpr zk_float32 kDefaultTickInterval = 0.01f;

    virtual ~SpEffectEach_Common() = default;
    // t > 0: timed, remaining t; otherwise nothing.
    virtual void SetRemainingTime(zk_float32 t) {
        if (t > 0.0f) {
            timeFlags |= kTimeTimed;
            remainingTime = t;
        }
    }
    // The remaining time when timed, else -1.
    virtual zk_float32 GetRemainingTime() const { return IsTimed() ? remainingTime : -1.0f; }

    // Copies the init's identity and permanence; a permanent slot below 1.0 is given 1.0, so that
    // it always reads as alive.
    void SetupFromInit(const SpEffectSlotInit& init);

    bool IsTimed() const { return (timeFlags & kTimeTimed) != 0; }
    bool IsPermanent() const { return (timeFlags & kTimePermanent) != 0; }
    zk_uint32 GetLife() const { return state & kLifeMask; }
    bool IsStartPending() const { return GetLife() == kLifeStartPending; }
    bool IsStarting() const { return GetLife() == kLifeStarting; }
    bool IsActive() const { return GetLife() == kLifeActive; }
    bool IsEnded() const { return GetLife() == kLifeEnded; }
    bool IsNetworked() const { return (state & kNetworked) != 0; }
    void SetLife(zk_uint32 life) { state = (state & ~kLifeMask) | life; }
    void End() { SetLife(kLifeEnded); }
    void SetNetworked() { state |= kNetworked; }

    // The steps every kind shares: starting becomes active; and, for the kinds that count down,
    // an active timed slot that is not permanent loses dt and ends at a remaining time of 0 or
    // less (an untimed slot ends in its first active step).
    void StepLife() {
        if (IsStarting()) SetLife(kLifeActive);
    }
    void CountDown(zk_float32 dt) {
        if (!IsActive()) return;
        if (IsTimed() && !IsPermanent()) remainingTime -= dt;
        if (!(GetRemainingTime() > 0.0f)) End();
    }

    zk_float32 tickInterval = kDefaultTickInterval;
    zk_int32 effectId = 0;
    zk_uint32 state = kLifeNew;
    zk_int32 subKind = 0;
    zk_int32 originIndex = 0;
    zk_int32 serial = 0;
    zk_float32 remainingTime = -1.0f;
    zk_int32 visualHandle = -1;
    zk_uint16 sequence = 0;
    zk_int8 stateType = -1;
    zk_uint8 overlapMode = 5;
    zk_uint8 timeFlags = 0;
};

// The list links of a kind's slots.
template <class Each>
class SpEffectEach_CommonSlot {
public:
    virtual ~SpEffectEach_CommonSlot() = default;
    Each* next = nullptr;
    Each* prev = nullptr;
};

#define ZK_SPEFFECT_EACH(Kind) class Kind : public SpEffectEach_Common, public SpEffectEach_CommonSlot<Kind>

ZK_SPEFFECT_EACH(SpEffectEach_Basic) {
public:
    void Step(zk_float32 /*dt*/) {
        StepLife();
    }
    // Rates (as float bits) for sub-kind 2, two values for sub-kind 3.
    zk_uint32 first = 0;
    zk_uint32 second = 0;
    zk_int32 third = 0;
};

ZK_SPEFFECT_EACH(SpEffectEach_Heal) {
public:
    void Step(zk_float32 /*dt*/) {
        StepLife();
    }
    zk_int32 value = 0;
};

ZK_SPEFFECT_EACH(SpEffectEach_Spell) {
public:
    void Step(zk_float32 /*dt*/) {
        StepLife();
    }
    zk_float32 value = 0.0f;
    zk_uint8 byte = 0;
};

ZK_SPEFFECT_EACH(SpEffectEach_Property) {
public:
    static constexpr zk_int32 kValueCount = 10;
    void Step(zk_float32 dt) {
        StepLife();
        CountDown(dt);
    }
    zk_float32 values[kValueCount] = {};
};

ZK_SPEFFECT_EACH(SpEffectEach_Status) {
public:
    void Step(zk_float32 dt) {
        StepLife();
        if (subKind == 0 || subKind == 1) CountDown(dt);
    }
    zk_float32 value = 0.0f;
};

ZK_SPEFFECT_EACH(SpEffectEach_Special) {
public:
    void Step(zk_float32 /*dt*/) {
        StepLife();
    }
    zk_int32 first = 0;
    zk_int32 second = 0;
    zk_int32 third = 0;
};

ZK_SPEFFECT_EACH(SpEffectEach_Death){public :
                                         // A sub-kind-0 slot ends in the step in which it becomes active.
                                         void Step(zk_float32){StepLife();
if (IsActive() && subKind == 0) End();
}
}
;

ZK_SPEFFECT_EACH(SpEffectEach_Damage) {
public:
    void Step(zk_float32 /*dt*/) {
        StepLife();
    }
    zk_int32 value = 0;
    zk_float32 extra = -1.0f;
};

ZK_SPEFFECT_EACH(SpEffectEach_MultiPlay) {
public:
    void Step(zk_float32 /*dt*/) {
        StepLife();
    }
    zk_int32 value = 0;
};

ZK_SPEFFECT_EACH(SpEffectEach_Others) {
public:
    void Step(zk_float32 dt) {
        StepLife();
        if (subKind == 4) CountDown(dt);
    }
    zk_float32 value = 0.0f;
};

ZK_SPEFFECT_EACH(SpEffectEach_HealSub) {
public:
    static constexpr zk_uint8 kFlagStopWhenFull = 0x01;
    static constexpr zk_uint8 kFlagInstant = 0x02;

    // 0 for an instant heal.
    zk_float32 GetRemainingTime() const override {
        return IsInstant() ? 0.0f : SpEffectEach_Common::GetRemainingTime();
    }
    bool IsInstant() const {
        return (flags & kFlagInstant) != 0;
    }
    bool StopsWhenFull() const {
        return (flags & kFlagStopWhenFull) != 0;
    }
    // The heal tick; answers the step's heal output.
    zk_float32 Step(zk_float32 dt);

    zk_float32 rate = 0.0f;
    zk_float32 accumulated = 0.0f;
    zk_float32 cap = 0.0f;
    zk_float32 given = 0.0f;
    zk_float32 output = 0.0f;
    zk_uint8 flags = 0;
};

ZK_SPEFFECT_EACH(SpEffectEach_AbnormalStateSub) {
public:
    static constexpr zk_float32 kActiveTimeCap = 1000000000.0f;
    // Starting becomes active; an active slot counts down and a state adds to its active time;
    // a start-pending slot becomes starting.
    void Step(zk_float32 dt);
    // The index of the group's bookkeeping: the kind for sub-kind 0, 12 + kind otherwise; -1 for
    // a slot without a valid kind.
    zk_int32 GetBookIndex() const;

    zk_int8 abnormalKind = -1;
    zk_float32 startValue = 0.0f;
    zk_float32 activeTime = 0.0f;
    SpEffectOwner* owner = nullptr;
};

ZK_SPEFFECT_EACH(SpEffectEach_SpecialSub) {
public:
    void Step(zk_float32 /*dt*/) {
        StepLife();
    }
    zk_int32 value = 0;
};

#undef ZK_SPEFFECT_EACH
