// Stand-ins for what the character's fall control and bone bodies call whose own modules come
// later: the character's hit-point holder and the rigid-body data of a character's model. Each
// keeps what it was handed in public fields that tests read.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
class PXModelPhysicsSource;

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

// The holder over the character's own gauge record (its hit points between the minimum and the
// base maximum). Records every damage and setting; takesNoDamage makes it answer kNoDamage.
class ChrGaugeHpHolder : public ChrHpHolder {
public:
    explicit ChrGaugeHpHolder(CharacterCtrl* character) : character(character) {}
    zk_int32 ApplyHpDamage(zk_int32 damage) override;
    void SetHp(zk_int32 value) override;
    zk_int32 GetHp() const override;
    zk_int32 GetMaxHp() const override;

    CharacterCtrl* character;
    bool takesNoDamage = false;
    std::vector<zk_int32> damages;
    std::vector<zk_int32> settings;
};

// The rigid-body physics data of a character's model, as the bone bodies read it: the physics
// source the model's body set is built from, and one part entry per body index of that data.
// Counted: the bone bodies hold a reference while they use it.
class ChrModelRigidBodyData : public ZKUT::ZKReferenceCountObject {
public:
    struct PartEntry {
        zk_int16 partKind = -1;
        // The byte SetPartsLayer selects by.
        zk_uint8 partByte = 0;
        zk_uint8 partClass = 3;
        zk_uint8 flag = 0;
    };
    virtual const PXModelPhysicsSource* GetPhysicsSource() const = 0;
    // The entry of the part index, or null outside the data.
    virtual const PartEntry* GetPart(zk_int32 index) const = 0;
};
