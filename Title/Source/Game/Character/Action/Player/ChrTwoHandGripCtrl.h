// Where the free hand goes while the player holds one weapon with both hands: each frame the
// weapon's grip (two dummy polygons of the weapon model, placed by a dummy polygon of the
// character) is carried into the frame of the weapon hand's bone, moved by the free hand's offset
// from a second character dummy polygon, and stored as the status record's two-hand IK target,
// which the partial-IK motion driver hands to the animation network. Missing data (assembly,
// weapon row, bones, dummy polygons) means no update or a zero contribution; nothing is reported.
//
// A small sub-controller embedded in the player's action controller: no base class, no virtual
// operations, zeroed at construction. Update is O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;
struct Matrix44;

class ChrTwoHandGripCtrl {
public:
    // The equipment's hand states of a weapon held with both hands.
    static constexpr zk_int32 kStateLeftTwoHanded = 2;
    static constexpr zk_int32 kStateRightTwoHanded = 3;
    // WeaponParam: the four dummy-polygon bytes of the right-hand weapon's grip, then the left's.
    static constexpr zk_uint32 kRightGripAt = 41;
    static constexpr zk_uint32 kLeftGripAt = 45;

    // Built per frame from the held weapon's row.
    struct GripSpec {
        // -2 the left-hand weapon, -1 the right-hand weapon.
        zk_int32 weaponSlot = 0;
        zk_uint8 characterDummyPoly = 0;
        zk_uint8 weaponDummyPolyA = 0;
        zk_uint8 characterDummyPolyB = 0;
        zk_uint8 weaponDummyPolyB = 0;
    };
    // Skeleton indices: the free hand's bone first, the weapon's bone second (-1: none).
    struct BonePair {
        zk_int32 freeHand = -1;
        zk_int32 weapon = -1;
    };

    // False for no character or one without an assembly. Otherwise resolves "R_Hand" and
    // "L_Weapon" (the left weapon held), "L_Hand" and "R_Weapon" (the right weapon held) on the
    // character's skeleton (-1 for a bone it lacks or without a pose) and keeps the character.
    bool Bind(CharacterCtrl* character);
    // In hand state 2 or 3 with the held weapon's row: the target, stored in the status record;
    // in other states, or without row, bones or a usable world matrix, the stored target stays.
    void Update();

    // The spec of hand state 2 or 3 from the row (false for other states or without row).
    static bool BuildSpec(zk_int32 handState, const void* weaponRow, GripSpec* out);
    // The grip point in the weapon bone's frame, moved by the hand's offset (row vectors); false
    // without a pose, with a bone outside it, or with a world matrix that has no inverse.
    bool ComputeTarget(const BonePair& bones, const GripSpec& spec, Vector4* out) const;

    CharacterCtrl* GetCharacter() const { return m_character; }
    const BonePair& GetLeftWeaponBones() const { return m_leftWeaponBones; }
    const BonePair& GetRightWeaponBones() const { return m_rightWeaponBones; }

private:
    // The free-hand bone's model-space position minus character dummy polygon B's (zero without
    // the dummy polygon), and the weapon grip point in model space (zero without any of its three
    // dummy polygons); inverseWorld takes world space into model space.
    Vector4 HandOffset(const BonePair& bones, const GripSpec& spec, const Matrix44& inverseWorld) const;
    Vector4 GripPoint(const GripSpec& spec, const Matrix44& inverseWorld) const;

    CharacterCtrl* m_character = nullptr;
    BonePair m_leftWeaponBones;
    BonePair m_rightWeaponBones;
};
