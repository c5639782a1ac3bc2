/*
 * Fills a character's gauges from its four limits, counts down its temporary time scale and scans
 * the slot table, each working on its own record with no shared state.
 */
#include "Title/Source/Game/Character/Status/ChrGaugeRecord.h"

namespace ChrGaugeRecordDetail {

// Lower bound first, then the upper, so an inverted range gives its maximum.
zk_float32 Clamp(zk_float32 value, zk_float32 minimum, zk_float32 maximum) {
    if (value < minimum) value = minimum;
    if (value > maximum) value = maximum;
    return value;
}

void SetMeter(ChrGaugeMeter& meter, zk_float32 minimum, zk_float32 maximum, zk_float32 value) {
    meter.minimum = minimum;
    meter.maximum = maximum;
    meter.value = Clamp(value, minimum, maximum);
}

}  // namespace ChrGaugeRecordDetail

bool ChrGaugeRecord::SetLimits(zk_int32 l0, zk_int32 l1, zk_int32 l2, zk_int32 l3) {
    using ChrGaugeRecordDetail::SetMeter;
    maxHitPoints = l0;
    minHitPoints = kMinimumHitPoints;
    // Raised to the minimum first and cut to the maximum second, so an l0 below -99999 leaves the
    // hit points at l0.
    hitPoints = l0 < minHitPoints ? minHitPoints : l0;
    if (hitPoints > maxHitPoints) hitPoints = maxHitPoints;
    baseMaxHitPoints = l0;
    // Stamina alone gets a floor below zero, so it can be overdrawn where the break gauge and
    // poise stop at 0.
    SetMeter(stamina, kMinimumStamina, static_cast<zk_float32>(l1), static_cast<zk_float32>(l1));
    SetMeter(breakGauge, 0.0f, static_cast<zk_float32>(l2), static_cast<zk_float32>(l2));
    SetMeter(poise, 0.0f, static_cast<zk_float32>(l3), static_cast<zk_float32>(l3));
    for (ChrGaugeMeter& meter : buildUps) SetMeter(meter, 0.0f, kMeterMaximum, 0.0f);
    return true;
}

void ChrTimeScaleTimer::Update(zk_float32 frameTime) {
    if (!(remaining > 0.0f)) return;
    remaining = static_cast<zk_float32>(static_cast<zk_float64>(remaining) - frameTime);
    // Overshoot is dropped: 0.05 left and a frame of 0.1 give 0 and a scale of 1.0.
    if (remaining <= 0.0f) {
        remaining = 0.0f;
        value = 1.0f;
    }
}

bool FourSlotTable::AreAllSlotsIdle() const {
    for (const zk_int32(&slot)[3] : slots) {
        if (slot[0] > 0) return false;
    }
    return true;
}
