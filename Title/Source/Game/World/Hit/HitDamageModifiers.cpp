/*
 * Starts the modifier arrays neutral: added values at 0, rates at 1.
 */
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"

HitDamageModifiers::HitDamageModifiers() {
    for (zk_int32 i = 0; i < kDamageKindCount; ++i) {
        additive[i] = 0.0f;
        rates[i] = 1.0f;
    }
    for (zk_float32& value : furtherRates) value = 1.0f;
}
