// The block of damage modifiers that attack requests, bullet requests and bullets carry unchanged
// to the receivers of a damage. Damage parameters add their values into it (AddDamageParamValues);
// everything else is the receivers' business. Plain data, copied by value.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct HitDamageModifiers {
    static constexpr zk_int32 kDamageKindCount = 13;

    HitDamageModifiers();

    // Indexed by damage kind (0 to 12).
    zk_float32 additive[kDamageKindCount];
    zk_float32 rates[kDamageKindCount];
    zk_float32 rate = 1.0f;
    zk_float32 furtherRates[6];
    zk_uint16 value16 = 0;
    zk_uint8 byteA = 0;
    // The damage control row's modifier id once damage values were added; -1 before.
    zk_int32 id = -1;
    zk_uint8 byteB = 0;
    zk_float32 lastRates[2] = {1.0f, 1.0f};
};
