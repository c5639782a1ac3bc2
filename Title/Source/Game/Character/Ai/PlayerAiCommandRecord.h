// The command record of a computer-driven player character: what its PlayerAi asks for this
// frame, in the form the character's own controllers read through the player-AI manipulator. The
// AI presses buttons, attacks with a hand, casts, uses an item, guards or names a target through
// the operations below; the record turns attacks into AttackCommand records and casts into the
// cast command as the pad's resolver does, with the kind rules of an AI, and keeps the bits of the
// three action-flag sets that the manipulator copies into the request bits each frame.
//
// Made by the player-AI manipulator on the character's allocator, bound to the character (not
// owned) and destroyed with the manipulator. The operations are virtual so that tests can record
// what the AI asks. Every operation is O(1) (a few row look-ups by id); main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Input/PadAttackCommandResolver.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class CharacterCtrl;

class PlayerAiCommandRecord {
public:
    // Bytes of action-flag sets 0, 1 and 2, in that order (set k:n is bit n of its set).
    static constexpr zk_int32 kSet0Bytes = 2;
    static constexpr zk_int32 kSet1Bytes = 3;
    static constexpr zk_int32 kSet2Bytes = 4;
    static constexpr zk_int32 kActionFlagBytes = kSet0Bytes + kSet1Bytes + kSet2Bytes;
    static constexpr zk_int32 kButtonTypeCount = 11;
    // The id a cast carries when the spell may not be used.
    static constexpr zk_int32 kCastFailureId = PadAttackCommandResolver::kCastFailureId;

    // The item command: the item, the three per-item values of the inventory, whether hold counter
    // 28 was raised when it was asked for, and a byte that stays 0.
    struct ItemCommand {
        zk_int32 item = 0;
        zk_int32 values[3] = {0, 0, 0};
        zk_uint8 counterRaised = 0;
        zk_uint8 second = 0;
    };

    explicit PlayerAiCommandRecord(CharacterCtrl* character = nullptr) { Init(character); }
    virtual ~PlayerAiCommandRecord() = default;
    PlayerAiCommandRecord(const PlayerAiCommandRecord&) = delete;
    PlayerAiCommandRecord& operator=(const PlayerAiCommandRecord&) = delete;

    // Every field its initial value (directions 1 and 5 (0, 0, 1, 0), target value and command
    // value -1, the rest zero) and the character bound; the cast state checks spell use when column
    // 1 of the character's type is 0.
    virtual void Init(CharacterCtrl* character);
    // The clearing the AI's output starts with each frame: the three action-flag sets, direction 0
    // zero, directions 1 and 5 (0, 0, 1, 0), and the per-frame cast command.
    virtual void Reset();
    // The per-frame cast command (what the special-command query answers) cleared.
    virtual void ClearFrame();

    // n >= 0: the action category, bit 0:0.
    virtual void SetActionCategory(zk_int32 n);
    // Hand 0 or 1, button 0-3: the attack kind the character's situation allows, as its
    // AttackCommand with bit 0:8 (hand 0) or 0:9; nothing for a kind of 0, a cast (sub-type 12) or
    // a ranged attack (sub-types 8-11) without ammunition.
    virtual void Attack(zk_int32 hand, zk_int32 button);
    // The kind-1 attack of the hand as its command; when the weapon has that row, the cast of the
    // spell in the slot (an equipment spell selector) is prepared and bit 0:8 or 0:9 is set.
    virtual void Cast(zk_int32 hand, zk_int32 spellSlot);
    // Slot 0-9, only while the character may use items: the quick item of the slot, bit 2:4.
    virtual void UseItem(zk_int32 slot);
    // Slot 0-7: the equipment entry of slot group 44 becomes the command value, bit 2:0.
    virtual void SetCommandValue(zk_int32 slot);
    // Byte value 0 or 1 (any other index writes value 1); bit 2:11 for index 0, 2:12 otherwise.
    virtual void SetByteValue(zk_int32 index, zk_int32 value);
    // Pressed: bit 2:1 (hand 0) or 2:2; released: bit 2:3.
    virtual void PressSide(zk_int32 hand, bool pressed);
    // The target and its value, bit 2:16.
    virtual void SetTarget(GameEntityHandle target, zk_int32 value);
    // Bit 2:19 set when the entity is the target (an empty handle never is), else cleared.
    virtual void CheckTarget(GameEntityHandle target);
    // The turn request's flag byte and angle, bit 1:14.
    virtual void SetPairValue(zk_uint8 flag, zk_float32 value);
    // Type 0-10 pressed: its bits or the guard hold (9 on, 10 off); nothing when released.
    virtual void PressButton(zk_int32 type, bool pressed);
    // After the AI has thought: the held guard, the forced attack of status flag 8, the cast timers
    // and the cast trigger.
    virtual void PostStep(zk_float32 frameTime);

    // ---- The AI's movement: direction kinds 0 (movement), 1 and 5.
    void SetDirection(zk_int32 kind, const Vector4& direction);
    Vector4 GetDirection(zk_int32 kind) const;

    // ---- What the manipulator answers from the record.
    CharacterCtrl* GetCharacter() const { return m_character; }
    const zk_uint8* GetActionFlagSets() const { return m_flags; }
    bool TestBit(zk_int32 set, zk_int32 bit) const;
    // Hand 0 or 1 (others: an empty command).
    const AttackCommand& GetAttackCommand(zk_int32 hand) const;
    const CastCommand& GetCastState() const { return m_cast; }
    CastCommandHead GetSpecialCommand() const;
    const ItemCommand& GetItemCommand() const { return m_item; }
    // (target value, target, 0, 0).
    ChrTargetInfo GetTargetCommand() const;
    zk_int32 GetCommandValue() const { return m_commandValue; }
    // Index 0 or 1; 0 for another index.
    zk_uint8 GetByteValue(zk_int32 index) const;
    zk_int32 GetActionCategory() const { return m_actionCategory; }
    zk_uint8 GetPairFlag() const { return m_pairFlag; }
    zk_float32 GetPairValue() const { return m_pairValue; }
    bool IsGuardHeld() const { return m_guardHold != 0; }
    bool IsCastArmed() const { return m_armed != 0; }
    zk_float32 GetArmTimer() const { return m_armTimer; }
    bool ChecksSpellUse() const { return m_useCheck != 0; }

    // The attack kind of Attack's choice for the hand and button; 0 none.
    zk_int32 ChooseKind(zk_int32 hand, zk_int32 button) const;

private:
    void SetBit(zk_int32 set, zk_int32 bit, bool on);
    void SetHandBit(zk_int32 hand) { SetBit(0, hand == 0 ? 8 : 9, true); }
    // The command of the hand for the kind and button class from the hand's weapon rows; false
    // without a hand context.
    bool BuildCommand(zk_int32 hand, zk_int32 kind, zk_int32 buttonClass, AttackCommand* out) const;
    void PrepareCast(zk_int32 subType, zk_int32 hand, zk_int32 spellSlot);
    bool MayUseSpell(const void* spell, zk_int32 multiplicity, zk_int32 hand) const;
    void StepGuard();
    void StepForcedAttack();
    // True when the trigger fired.
    bool StepCastTimers(zk_float32 frameTime);

    CharacterCtrl* m_character = nullptr;
    zk_uint8 m_flags[kActionFlagBytes] = {};
    Vector4 m_directions[3] = {};
    zk_int32 m_targetValue = -1;
    GameEntityHandle m_target;
    zk_int32 m_actionCategory = 0;
    zk_int32 m_commandValue = -1;
    zk_uint8 m_byteValues[2] = {0, 0};
    zk_uint8 m_guardHold = 0;
    AttackCommand m_commands[2];
    // The cast state: the command head answers the special-command query; the hold timer is
    // remainingCastTime, its latch of the cast-start word pendingSecond, the shared first flag
    // pending, the stored hand castHand and the stored byte spellFlag.
    CastCommand m_cast;
    zk_uint8 m_useCheck = 0;
    zk_uint8 m_armed = 0;
    zk_float32 m_armTimer = 0.0f;
    ItemCommand m_item;
    zk_uint8 m_pairFlag = 0;
    zk_float32 m_pairValue = 0.0f;
};
