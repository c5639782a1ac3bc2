// The gauges embedded in every character: hit points, stamina, the break gauge, the seven status
// build-ups and poise, each a value kept between its minimum and maximum; beside them the temporary scale of the
// character's frame time and a small table of four counted slots. Plain data, O(1) operations,
// no locks (the owning character's update alone touches them).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct ChrGaugeMeter {
    // Every write of a gauge clamps: below the minimum (or not a number, from a bad row) gives the
    // minimum, else above the maximum gives the maximum.
    void Set(zk_float32 to) { value = !(to >= minimum) ? minimum : (to > maximum ? maximum : to); }

    zk_float32 value = 0.0f;
    zk_float32 minimum = 0.0f;
    zk_float32 maximum = 0.0f;
};

struct ChrGaugeRecord {
    static constexpr zk_int32 kMinimumHitPoints = -99999;
    static constexpr zk_float32 kMinimumStamina = -9999.0f;
    static constexpr zk_float32 kMeterMaximum = 100.0f;
    static constexpr zk_int32 kBuildUpCount = 7;

    // The limits the character fills once its parameter rows are known: L0 the maximum hit
    // points, L1 stamina, L2 the break gauge, L3 poise. Each value starts at its maximum within its
    // range; the seven build-ups at 0 of 100. Always true.
    bool SetLimits(zk_int32 l0, zk_int32 l1, zk_int32 l2, zk_int32 l3);

    zk_int32 hitPoints = 0;
    zk_int32 minHitPoints = 0;
    zk_int32 maxHitPoints = 0;
    zk_int32 baseMaxHitPoints = 0;
    ChrGaugeMeter stamina;
    ChrGaugeMeter breakGauge;
    ChrGaugeMeter buildUps[kBuildUpCount];
    ChrGaugeMeter poise;
};

// A temporary scale of the character's frame time: the value applies while time remains.
struct ChrTimeScaleTimer {
    // Value 1.0, nothing remaining.
    void Reset() {
        value = 1.0f;
        remaining = 0.0f;
    }
    // Counts the remaining time down by the frame time (in double precision); on reaching 0 the
    // value returns to 1.0. Nothing changes while no time remains.
    void Update(zk_float32 frameTime);
    // The value while time remains, else 1.0.
    zk_float32 GetScale() const { return remaining > 0.0f ? value : 1.0f; }

    zk_float32 value = 1.0f;
    zk_float32 remaining = 0.0f;
};

// Four counted slots of three words behind a four-word header; the first word of a slot is its
// count.
struct FourSlotTable {
    static constexpr zk_uint32 kSlotCount = 4;

    // The three words of slot index, or the header's words for an index of 4 or more.
    zk_int32* GetSlot(zk_uint32 index) { return index < kSlotCount ? slots[index] : header; }
    const zk_int32* GetSlot(zk_uint32 index) const { return index < kSlotCount ? slots[index] : header; }
    // True for an index of 4 or more, else when the slot's count is 0 or less.
    bool IsSlotIdle(zk_uint32 index) const { return index >= kSlotCount || slots[index][0] <= 0; }
    // True when no slot's count is positive.
    bool AreAllSlotsIdle() const;

    zk_int32 header[4] = {0, 0, 0, 0};
    zk_int32 slots[kSlotCount][3] = {};
};
