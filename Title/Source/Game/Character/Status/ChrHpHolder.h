// The character's hit-point holder: the interface the fall control, the damage amounts and the
// physical proxy change hit points through. The holder over the character's gauge record is a
// stand-in for now (Status/ChrHpHolderStandIns.h).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

// The character's hit-point holder: damage and settings kept within the minimum and maximum.
class ChrHpHolder {
public:
    // What ApplyHpDamage reports.
    enum DamageResult : zk_int32 { kDamageTaken = 0, kReachedZero = 1, kAlreadyZero = 2, kNoDamage = 3 };

    virtual ~ChrHpHolder() = default;
    virtual zk_int32 ApplyHpDamage(zk_int32 damage) = 0;
    // Sets the hit points clamped to the minimum and maximum.
    virtual void SetHp(zk_int32 value) = 0;
    virtual zk_int32 GetHp() const = 0;
    virtual zk_int32 GetMaxHp() const = 0;
};
