// The attack member of an enemy's (or boss's) motion sub-components: the dash and banking of the
// attack, the attack controller's combo and shot routes, category and swing speed, the weapon
// category and break, the angles and distance to the lock target, the guard and parry stances,
// and the requests "Attack", "AttackOnline", "Attack_Cancel", "Combination", "ChangeStance",
// "ChangeStance_NoAnime" and "CatchAttack" from the status record's attack request and flags.
// It keeps no state between frames; the status record carries it.
//
// Update costs a few dozen table writes and a few quaternion products. Bound and updated on the
// task worker of the character's animation; touches only its own character.
#pragma once

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Motion/ChrMotionTableMember.h"

namespace ZKKR {
class ZKAllocator;
}

class EnemyAttackMotionCtrl : public ChrMotionTableMember {
public:
    enum Request : zk_uint32 {
        kAttack,
        kAttackCancel,
        kAttackOnline,
        kCombination,
        kChangeStance,
        kChangeStanceNoAnime,
        kCatchAttack,
        kRequestCount
    };
    enum Param : zk_uint32 {
        kIsBladeDash,
        kAttackBankingSpeed,
        kAttackBanking,
        kCombo1Route,
        kCombo2Route,
        kCombo3Route,
        kAttackSwingSpeed,
        kShot1Route,
        kShot2Route,
        kShot3Route,
        kShotPreparationFinish,
        kShotMoveFinish,
        kWeaponCategoryEne,
        kAttackCategoryEne,
        kGuardStance,
        kParryStance,
        kTargetX,
        kTargetY,
        kTargetDistance,
        kLWepBreak,
        kRWepBreak,
        kParamCount
    };
    static const char* const kRequestNames[kRequestCount];
    static const char* const kParamNames[kParamCount];

    // Both tables live on the allocator.
    explicit EnemyAttackMotionCtrl(ZKKR::ZKAllocator* allocator);

    // False without character or network, or when a table cannot be bound; then writes the
    // weapon category once.
    bool Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) override;
    // Clears both tables and forgets the character and the network.
    void Unbind() override;
    void Update(zk_float32 stepTime) override;

    // The attack banking of a turn (radians): degrees clamped to ±360 (0 within 0.001) and the
    // speed, the share of a full turn asked for beyond one (else 1.0).
    static void GetBanking(zk_float32 turn, zk_float32* degrees, zk_float32* speed);
    // The horizontal and vertical angles (degrees) from the forward direction to the difference,
    // split about the world axes.
    static void GetTargetAngles(const Vector4& forward, const Vector4& difference, zk_float32* horizontal,
                                zk_float32* vertical);


private:
    void UpdateTarget();
};
