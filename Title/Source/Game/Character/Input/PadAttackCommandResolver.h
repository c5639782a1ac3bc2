// Turns the local player's attack buttons into one attack command per hand and a cast command.
// Each frame the pad manipulator hands it the logical input; per hand it decodes the button,
// chooses the attack kind from the character's status, looks the kind up in the hand weapon's
// WeaponActionCategoryParam row for the WeaponAttackMotionParam row, and stores the result. It
// also runs the stick-flick detector (a quick push from neutral that turns a press into a kick or
// jumping attack) and the guard toggle. The player's hand-weapon controller executes the commands
// through the manipulator's attack- and cast-command queries.
//
// A plain member of the pad manipulator: no allocation, no virtual operations. Update is O(1)
// (two resolutions and a 16-entry history shift). Rows come from the character manager, whose
// weapon tables refuse rows shorter than the offsets read here (GetChrParamRequiredRowSize); spell
// rows are read only inside their table's image. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
class ChrLogicalInput;
class ChrSpEffectCtrl;
class EquipData;
class PlayerCtrl;
class PlayerGameData;

// One hand's attack, rebuilt every frame (hand and ammunition keep their last values).
struct AttackCommand {
    // The hand that performs the attack (after remapping), 0 or 1.
    zk_uint8 hand = 0;
    // 1 press of the hand's first button, 2 of its second, 3 holding the first, 4 the second.
    zk_uint8 button = 0;
    // The attack kind (1-25; 0 none).
    zk_uint8 kind = 0;
    // The attack style 0-6 (PadAttackCommandResolver::GetAttackStyle).
    zk_uint8 style = 0;
    // Byte 4 of the WeaponAttackMotionParam row: 1-7 weapon attacks, 8-11 ranged, 12 a cast,
    // 13 guard; 0 no attack.
    zk_uint8 subType = 0;
    // 1 when the command came from the character's fixed weapons (ladder style).
    zk_uint8 fixedWeapon = 0;
    // The WeaponAttackMotionParam row's id word (offset 0), or a replacement for missing
    // ammunition.
    zk_int32 attackMotionId = 0;
    // The ArrowParam row of the ammunition the shot takes, or none.
    const zk_uint8* ammunition = nullptr;
};

// The spell cast the catalyst hand asks for.
struct CastCommand {
    // The SpellParam row of the equipment's current spell, or none.
    const void* spellRow = nullptr;
    zk_int32 spellId = 0;
    zk_float32 value = 0.0f;
    zk_uint8 active = 0;
    zk_uint8 hand = 0;
    // 2-9 by attack style and button (see SetCastCommand), 1 a failed cast, 11 a pending cast
    // while the move attack runs; 0 none.
    zk_uint8 castKind = 0;
    zk_uint8 zeroByte = 0;
    zk_float32 zeroValue = 0.0f;
    zk_float32 remainingCastTime = 0.0f;
    zk_uint8 pending = 0;
    // Byte 185 of the spell row.
    zk_uint8 spellFlag = 0;
    zk_uint8 pendingSecond = 0;
    zk_uint8 castHand = 0;
    // 1, or 2 for a doubled cast with paired catalysts.
    zk_uint8 multiplicity = 0;
};

// What the manipulator's cast-command query copies: the cast command's first five fields.
struct CastCommandHead {
    const void* spellRow = nullptr;
    zk_int32 spellId = 0;
    zk_float32 value = 0.0f;
    zk_uint8 active = 0;
    zk_uint8 hand = 0;
    zk_uint8 castKind = 0;
    zk_uint8 zeroByte = 0;
};

// The rows one hand attacks with.
struct PadAttackRows {
    // WeaponParam, WeaponTypeParam and WeaponActionCategoryParam rows; any may be none.
    const void* weapon = nullptr;
    const void* weaponType = nullptr;
    const void* actionCategory = nullptr;
    // 1 for the character's fixed weapons.
    zk_uint8 fixedWeapon = 0;
};

class PadAttackCommandResolver {
public:
    static constexpr zk_int32 kHistoryLength = 16;
    // The WeaponAttackMotionParam id that means "no entry".
    static constexpr zk_int32 kNoEntry = 1;
    // The fixed weapons' WeaponParam ids (hand 0, hand 1) of a character whose type has no fist.
    static constexpr zk_int32 kFixedWeaponHand0 = 3403000;
    static constexpr zk_int32 kFixedWeaponHand1 = 3404000;
    // The motion ids of a ranged or magic attack without ammunition (weapon category 1 or 2, 3).
    static constexpr zk_int32 kNoAmmoBowMotion = 40215030;
    static constexpr zk_int32 kNoAmmoCrossbowMotion = 42215030;
    // The id a failed cast carries.
    static constexpr zk_int32 kCastFailureId = 38115030;
    // The logical buttons of the guard toggle; hands 0 and 1's first and second buttons.
    static constexpr zk_int32 kGuardToggleButton = 24;
    static constexpr zk_size_t kCastEntrySize = 20;

    // One entry of the stick history.
    struct StickSample {
        zk_float32 x = 0.0f;
        zk_float32 y = 0.0f;
        zk_float32 length = 0.0f;
        zk_float32 x2 = 0.0f;
    };

    PadAttackCommandResolver() = default;

    // Everything to its initial value and the character to resolve for (the manipulated player;
    // not owned; may be none).
    void Reset(CharacterCtrl* character = nullptr);
    // One frame: clears the commands, steps the two-hand latch, the flick detector and the guard
    // toggle, resolves both hands and runs the cast timer. Nothing without a character or input.
    void Update(zk_float32 frameTime, const ChrLogicalInput* input);
    // The cast of the catalyst hand: called after Update for a hand whose command has sub-type 12;
    // the argument is the hand's button (1-4). The ignored word is kept for callers that pass one.
    void SetCastCommand(zk_int32 hand, zk_int32 ignored, zk_int32 argument);
    // Whether the hand's decoded button is 1, respectively 2.
    bool IsButton1(zk_int32 hand, const ChrLogicalInput* input) const;
    bool IsButton2(zk_int32 hand, const ChrLogicalInput* input) const;

    // Resolves one hand's button into its command (the frame's step 5 and 6, and the pad
    // manipulator's buffered requests).
    void Resolve(zk_int32 hand, zk_int32 button);
    // The kind a hand's button means now; 0 none.
    zk_int32 ChooseKind(zk_int32 hand, zk_int32 button);
    // Whether the hand may act with the button class (1 or 2) now.
    bool CanAct(zk_int32 hand, zk_int32 buttonClass) const;
    bool FlickAllowed(zk_int32 hand) const;
    bool TargetInReach(zk_int32 hand) const;
    // Whether the character (a player) may cast the spell with the multiplicity from the hand;
    // charges the cast through the player data's spell use.
    bool CanCast(const void* spellRow, zk_int32 multiplicity, zk_int32 hand) const;

    // ---- Read access
    CharacterCtrl* GetCharacter() const { return m_character; }
    // Hand 0 or 1 (others: hand 0's).
    const AttackCommand& GetAttackCommand(zk_int32 hand) const { return m_commands[hand == 1 ? 1 : 0]; }
    const CastCommand& GetCastCommand() const { return m_cast; }
    CastCommandHead GetCastCommandHead() const;
    bool GetTwoHandLatch() const { return m_twoHandLatch != 0; }
    bool GetGuardToggle() const { return m_guardToggle != 0; }
    bool GetFlickFlag() const { return m_flickFlag != 0; }
    bool IsWaitingForNeutral() const { return m_waitingForNeutral != 0; }
    bool IsNeutralLongEnough() const { return m_neutralLongEnough != 0; }
    zk_float32 GetFlickCooldown() const { return m_flickCooldown; }
    zk_float32 GetNeutralTime() const { return m_neutralTime; }
    zk_int32 GetTiltFrameCount() const { return m_tiltFrames; }
    const StickSample& GetStickSample(zk_int32 i) const { return m_history[i >= 0 && i < kHistoryLength ? i : 0]; }
    // A pending cast of the move attack (tests set one up).
    void SetPendingCast(zk_float32 remaining, zk_uint8 hand, zk_uint8 multiplicity);

    // ---- Routines other controllers share
    // The attack style 0-6 of a hand: the WeaponActionCategoryParam column block it selects.
    static zk_int32 GetAttackStyle(const CharacterCtrl* character, zk_int32 hand);
    // The WeaponParam id of the hand's fixed weapon.
    static zk_int32 GetFixedWeaponId(const CharacterCtrl* character, zk_int32 hand);
    // The rows of the hand's fixed weapon (fixedWeapon 1), or of the weapon the hand holds.
    static PadAttackRows GetFixedWeaponRows(const CharacterCtrl* character, zk_int32 hand);
    static PadAttackRows GetHandWeaponRows(const CharacterCtrl* character, zk_int32 hand);
    // The byte offset of the (kind, style) entry of a WeaponActionCategoryParam row; -1 none.
    static zk_int32 GetActionCategoryOffset(zk_int32 kind, zk_int32 style);
    // The WeaponAttackMotionParam id at (kind, style) of the action-category row; 1 when none.
    static zk_int32 GetAttackMotionId(const void* actionCategoryRow, zk_int32 kind, zk_int32 style);
    // The WeaponAttackMotionParam row of that id, or none.
    static const void* GetAttackMotionRow(const void* actionCategoryRow, zk_int32 kind, zk_int32 style);
    // The hand equals the status record's last attack hand; false without a character.
    static bool IsLastAttackHand(const CharacterCtrl* character, zk_int32 hand);
    // The 20-byte entry of the spell row for the style (2-6) and button class; none otherwise, and
    // for an entry the SpellParam image does not hold in full. secondWordSet: the spell row's
    // second word is non-zero (paired catalysts use their own entries).
    static const zk_uint8* GetCastEntry(const void* spellRow, bool secondWordSet, zk_int32 style,
                                        zk_int32 buttonClass);
    // The same, with the second word read from the row (0 where its image does not hold it).
    static const zk_uint8* GetCastEntry(const void* spellRow, zk_int32 style, zk_int32 buttonClass);
    // The attribute test of CanCast: attributes 6 and 7 reach the spell's two requirements less
    // the player data's bonus for the spell's item.
    static bool MeetsSpellRequirements(const void* spellRow, const PlayerGameData* data, zk_int32 itemId);
    // By the spell row's slot kind 0-4: byte 0, 1, 2, 3 or 83 of the usable-flag record (a
    // WeaponTypeParam row) is set; false for other kinds or a missing argument.
    static bool IsSpellSlotUsable(const void* spellRow, const void* usableFlags);
    // Hands the spell, equipment and argument to the player data's spell use.
    static zk_int32 UseSpell(const void* spellRow, EquipData* equipment, zk_int32 argument);
    // The controller holds the coating state (HasCoating); false without a controller.
    static bool IsItemUseBlocked(const ChrSpEffectCtrl* spEffects);

private:
    // The hand's decoded button: 1-4 or 0.
    static zk_int32 DecodeButton(zk_int32 hand, const ChrLogicalInput* input);
    bool IsFixedStyle() const;
    void StepTwoHandLatch();
    void StepFlickDetector(zk_float32 frameTime, const ChrLogicalInput* input);
    void StepGuardToggle(const ChrLogicalInput* input);
    void StepCastTimer(zk_float32 frameTime);

    CharacterCtrl* m_character = nullptr;
    AttackCommand m_commands[2];
    zk_uint8 m_twoHandLatch = 0;
    CastCommand m_cast;
    zk_float32 m_flickCooldown = 0.0f;
    StickSample m_history[kHistoryLength];
    zk_uint8 m_waitingForNeutral = 0;
    zk_uint8 m_flickFlag = 0;
    zk_float32 m_neutralTime = 0.0f;
    zk_int32 m_tiltFrames = 0;
    zk_uint8 m_neutralLongEnough = 0;
    zk_uint8 m_guardToggle = 0;
};
