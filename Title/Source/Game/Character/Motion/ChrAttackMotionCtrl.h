// The attack member of the motion sub-components: weapon stances and storage, attack starts by
// request kind with their id split into category and number, attack blends and staggers while
// attacking, stance changes and cancels, throw and catch attacks, and the guard's parameters. Its
// writes follow the character's status record, motion state record, action control, calculator
// and equipment; the requests it consumes (throw and catch attacks) are cleared in the frame it
// sees them, the others are left to their owners.
//
// Update costs a few dozen table writes. Bound and updated on the task worker of the character's
// animation; touches only its own character.
#pragma once

#include "Title/Source/Game/Character/Motion/ChrMotionTableMember.h"

namespace ZKKR {
class ZKAllocator;
}

class ChrAttackMotionCtrl : public ChrMotionTableMember {
public:
    enum Request : zk_uint32 {
        kAttackL,
        kAttackR,
        kAttackCancel,
        kGuardCancel,
        kChangeStanceR,
        kChangeStanceL,
        kCatchAttack,
        kRequestCount
    };
    enum Param : zk_uint32 {
        kAttackIdCategory,
        kAttackIdNumber,
        kIsMoveAttackHold,
        kIsAttackHold,
        kAttackSwingSpeed,
        kAttackRotationBlend,
        kAttackMoveBlend,
        kAtkStaggerHandWeight,
        kAtkStaggerHandId,
        kAtkStaggerHandRotationFrame,
        kAtkStaggerHipsWeight,
        kAtkStaggerHipIdPosition,
        kAtkStaggerHipIdRotation,
        kAttackHandTiltFrame,
        kAttackHandTiltWeight,
        kIsSwitchStance,
        kIsBattleStance,
        kIsPrecisionShoot,
        kIsTwoHand,
        kAtkUpperBodyOverwrite,
        kAttackStanceR,
        kAttackStanceL,
        kAttackStanceLR,
        kAttackStanceR2Weapon,
        kAttackStanceL2Weapon,
        kTwoHandStance,
        kTwoWeaponStance,
        kWeaponStorageR,
        kWeaponStorageL,
        kWeaponChangeSpeed,
        kGuardStance,
        kGuardIdCategory,
        kGuardIdNumber,
        kGuardSpeed,
        kGuardCancelSpeedCategory,
        kAttackSizeCategory,
        kCatchAttackCategory,
        kCatchAttackHitCategory,
        kIsFallAttack,
        kIsAttackChangeHide,
        kShootCategory,
        kBlendWeightStance,
        kUpperBodyOverWrite,
        kParamCount
    };
    static const char* const kRequestNames[kRequestCount];
    static const char* const kParamNames[kParamCount];
    // The stance a hand without a usable weapon takes, and the attack a forced attack starts.
    static constexpr zk_int32 kNoWeaponStance = 204110;
    static constexpr zk_int32 kForcedAttackId = 20510010;

    // The tables live on the allocator (the morpheme control's).
    explicit ChrAttackMotionCtrl(ZKKR::ZKAllocator* allocator);

    // Both required; false unless the request and control-parameter tables both bind.
    bool Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) override;
    // Clears both tables and forgets character and network.
    void Unbind() override;
    void Update(zk_float32 stepTime) override;

    // Sets the attack id's category (id / 1000000 mod 100) and number (id mod 1000000), the
    // upper-body overwrite, the rotation (1) and move (0) blends, clears the staggers, then sends
    // the request entry.
    void StartAttack(zk_int32 attackId, zk_uint32 requestEntry);

    zk_int32 GetLastGuardSide() const { return m_lastGuardSide; }

private:
    void UpdateWeapons();
    void UpdateStances();
    void UpdateAttackRequests();
    void UpdateGuard();

    zk_int32 m_lastGuardSide = 0;
};
