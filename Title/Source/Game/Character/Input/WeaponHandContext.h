// What one hand of a character would attack with: the rows of the weapon the hand uses, the
// holding style and attack style, the hand roles of the style (the free hand of a two-handed
// style, the paired hand of a dual style), and the yes/no tests of the character's situation that
// choose an attack kind. Built on the stack by whoever chooses an attack kind (the pad attack
// command resolver, the AI's command record); it holds no ownership and is valid for the frame it
// was built in. Build and every test are O(1); main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Input/PadAttackCommandResolver.h"

class CharacterCtrl;

struct WeaponHandContext {
    // The holding styles the hand roles depend on (the equipment data's holding style).
    static constexpr zk_uint8 kStyleOneHanded = 1;
    static constexpr zk_uint8 kStyleTwoHandedLeft = 2;
    static constexpr zk_uint8 kStyleTwoHandedRight = 3;
    static constexpr zk_uint8 kStyleDualLeft = 5;
    static constexpr zk_uint8 kStyleDualRight = 6;
    // WeaponParam: the WeaponActionCategoryParam id at 12, the WeaponTypeParam id at 16.
    static constexpr zk_uint32 kWeaponActionCategoryIdAt = 12;
    static constexpr zk_uint32 kWeaponTypeIdAt = 16;
    // WeaponTypeParam: the weapon category byte (1-3 ranged).
    static constexpr zk_uint32 kWeaponCategoryAt = 53;
    // ChrParam: the charge value a charged attack must reach.
    static constexpr zk_uint32 kChargeThresholdAt = 636;
    // PlayerCommonParam: the running speed factor.
    static constexpr zk_uint32 kRunSpeedFactorAt = 132;
    // The status record's running state word.
    static constexpr zk_int32 kStateWordRunning = 4;
    // The status record's hold counter of a running combo.
    static constexpr zk_int32 kComboCounter = 1;

    const CharacterCtrl* character = nullptr;
    const void* actionCategoryRow = nullptr;  // WeaponActionCategoryParam
    const void* weaponTypeRow = nullptr;      // WeaponTypeParam
    zk_uint8 holdingStyle = 0;
    zk_uint8 attackStyle = 0;
    zk_uint8 hand = 0;
    zk_uint8 rowHand = 0;
    zk_uint8 twoHanding = 0;
    zk_uint8 dual = 0;
    // The bytes the weapon-type row's table holds from the row on (its fields are read within).
    zk_size_t weaponTypeRowSize = 0;

    // Fills the context for the hand (0 or 1); true when both rows exist. The rows come from the
    // hand's fixed weapon in fixed style, else from the weapon held in the row hand; the attack
    // style is the resolver's (GetAttackStyle).
    bool Build(const CharacterCtrl* chr, zk_int32 forHand) {
        const zk_int32 h = forHand == 1 ? 1 : 0;
        return BuildWith(chr, h, PadAttackCommandResolver::GetAttackStyle(chr, h),
                         IsFixedStyle(chr) ? PadAttackCommandResolver::GetFixedWeaponId(chr, h) : -1);
    }
    // Build with the attack style and the fixed weapon's WeaponParam id given (the id is used only
    // in fixed style).
    bool BuildWith(const CharacterCtrl* chr, zk_int32 forHand, zk_int32 style, zk_int32 fixedWeaponId);

    // The button classes: 1 or 3 take the first ammunition row; 1 or 2 are the main buttons.
    static bool IsFirstRowButton(zk_int32 buttonClass) { return buttonClass == 1 || buttonClass == 3; }
    static bool IsMainButton(zk_int32 buttonClass) { return buttonClass == 1 || buttonClass == 2; }

    // The weapon-type row's category byte is 1-3.
    bool IsRanged() const;
    // One-handed holding with the status record's guard hand state 2 for hand 1 or 1 for hand 0.
    bool IsAlternating() const;
    // The combo counter runs, the last attack was this hand's and of kind n.
    bool LastAttackKindIs(zk_int32 n) const;
    bool IsCharged() const;
    bool IsRunning() const;
    // The dodge or roll-landing animation state is active and not in transition.
    bool IsRollWindow() const;
    bool IsStepWindow() const;
    // The ladder animation state is active and not in transition (the fixed weapons are used).
    bool IsFixedStyle() const;
    static bool IsFixedStyle(const CharacterCtrl* chr);
    // The equipment's ammunition entry for a ranged weapon and button class 1 or 2; none otherwise.
    const zk_uint8* GetAmmunition(zk_int32 buttonClass) const;
};
