// The three tests of the player's critical search (PlayerHandWeaponCtrl::SearchCritical): an
// attack from behind (critical kind 1) and the two counter attacks (kinds 2 and 3) on one
// candidate, measured once from the two characters' positions, the candidate's reference point
// (its dummy polygon 8) and both characters' facings. Every test reads the candidate's
// ChrCommonParam limits and hand 1's weapon rows; all limits are inclusive. Pure and O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Action/Player/PlayerAttackValues.h"

class CharacterCtrl;

struct PlayerCriticalCandidate {
    // The player and the candidate (not owned).
    const CharacterCtrl* player = nullptr;
    const CharacterCtrl* candidate = nullptr;
    // Hand 1's WeaponTypeParam and WeaponActionCategoryParam rows.
    PlayerParamRow weaponType;
    PlayerParamRow actionCategory;
    // The horizontal distance, |dy|, the elevation |y| of the unit vector from the player to the
    // candidate, the player's |facing angle| to the reference point and the candidate's |facing
    // angle| to the player (radians).
    zk_float32 distance = 0.0f;
    zk_float32 height = 0.0f;
    zk_float32 elevation = 0.0f;
    zk_float32 playerAngle = 0.0f;
    zk_float32 candidateAngle = 0.0f;
};

namespace PlayerCriticalAttack {
// The dummy polygon a critical attack aims at.
inline constexpr zk_int32 kReferenceDummyPoly = 8;
// The action-category kinds of critical kinds 1-4 and the attack style the search looks in.
inline constexpr zk_int32 kBackKind = 24;
inline constexpr zk_int32 kCounterAKind = 23;
inline constexpr zk_int32 kCounterBKind = 22;
inline constexpr zk_int32 kGrabKind = 25;
inline constexpr zk_int32 kSearchStyle = 2;
// The player's facing angle allowed to the candidate.
inline constexpr zk_float32 kFacingLimit = 0.78539816f;

// The measurements of a candidate (the rows are the caller's to fill).
void Measure(CharacterCtrl& player, CharacterCtrl& candidate, PlayerCriticalCandidate* out);
// The action-category kind of a critical kind (0 for others).
zk_int32 ActionCategoryKind(zk_int32 criticalKind);
// The WeaponAttackMotionParam row at (kind, style) of the action-category row; empty without.
PlayerParamRow MotionRow(const PlayerParamRow& actionCategory, zk_int32 kind, zk_int32 style);
// The attack style a holding style gives a critical attack: 1 -> 2, 3 and 4 stay, 5 and 6 -> 5,
// 0 -> 1, others 0.
zk_int32 AttackStyleOf(zk_int32 holdingStyle);

bool CanBackCritical(const PlayerCriticalCandidate& c);
bool CanCounterA(const PlayerCriticalCandidate& c);
bool CanCounterB(const PlayerCriticalCandidate& c);
}  // namespace PlayerCriticalAttack
