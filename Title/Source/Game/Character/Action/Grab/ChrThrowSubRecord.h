// Sub-record 6 of the action control: the throw a hit of result type 1 starts, kept for the
// readers of the throw (its direction, that direction scaled by the damage row, and the damage
// control value). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Core/ChrActionSubRecord.h"

class ChrThrowSubRecord : public ChrActionSubRecord {
public:
    ChrThrowSubRecord() : ChrActionSubRecord("ChrThrowSubRecord") {}
    // Starts a throw along the direction, with the scaled direction and the damage control value;
    // a later throw replaces the earlier one.
    virtual void StartThrow(const Vector4& direction, const Vector4& scaledDirection, zk_int32 value);
    zk_int32 throwCount = 0;
    Vector4 throwDirection = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 throwScaledDirection = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_int32 throwValue = 0;
};
