// The action controller's equipment record (players only): takes the equipment damage of a hit.
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class ChrEquipDamageRecord {
public:
    virtual ~ChrEquipDamageRecord() = default;
    virtual bool IsBusy() const = 0;
    // The back-shield value in the record's own units.
    virtual zk_float32 ConvertBackShield(zk_float32 value) const = 0;
    virtual void TakeDamage(zk_float32 value, zk_int32 guardResult) = 0;
};
