// The manipulator of a player-shaped character the computer drives: it owns the character's
// PlayerAi and the AI command record the AI fills, both made on the manipulator's allocator (the
// character's). Each update clears the record's per-frame part, lets the AI think, runs the
// record's post-step and copies its first three action-flag sets into the request bits; the
// character's controllers then read the record's directions, commands and values through the
// queries below.
//
// Create fails, leaving nothing made, when the AI or the record cannot be made, the AI does not
// initialise or the manipulator does not attach. Every operation is O(1) apart from the AI's
// thinking; main thread only.
#pragma once

#include "Title/Source/Game/Character/Operator/ChrManipulator.h"

class PlayerAi;
class PlayerAiCommandRecord;
struct ChrAiInitRecord;

class PlayerAiManipulator : public ChrManipulator {
public:
    explicit PlayerAiManipulator(ZKKR::ZKAllocator* allocator) : ChrManipulator(allocator) {}
    // As Detach.
    ~PlayerAiManipulator() override;

    // The command record bound to the character and the AI over the setup record, the AI initialised with the character
    // and the three values, registered with the AI manager, then the attach.
    bool Create(CharacterCtrl* character, const ChrAiInitRecord* setup, zk_int32 firstValue,
                zk_int32 secondValue, zk_int32 thirdValue);
    // The shutdown slot: the AI's shutdown, which takes it out of the AI manager.
    void Activate() override;
    // Destroys the AI and the command record, then the base detach.
    void Detach() override;
    void Update(const GameFrameRecord& frame) override;
    // Kinds 0, 1 and 5: the record's directions; kind 6 the jump velocity the character's
    // parameter calculator gives; others zero.
    Vector4 GetVector(zk_int32 kind) const override;
    // The record's attack command of the hand, its cast command, its item command (the item and
    // its three values, the counter byte, the second byte as the usable byte), its target (value,
    // target, 0, 0), its command value, its byte values (index 0, 1), its action category and its
    // turn request (no pointer, the flag byte as the value, the angle); the base's without a record.
    void GetAttackCommand(zk_int32 hand, AttackCommand* out) const override;
    void GetCastCommand(CastCommandHead* out) const override;
    void GetSelection(ChrSelectionRecord* out) const override;
    void GetTargetInfo(ChrTargetInfo* out) const override;
    zk_int32 GetNetworkIndex() const override;
    zk_int32 AiQueryA(zk_int32 argument) const override;
    zk_int32 GetAiValueA() const override;
    void GetAiPair(ChrAiPair* out) const override;
    ChrManipulatorInputRecord* GetInputRecord() const override { return &m_input; }

    PlayerAi* GetAi() const { return m_ai; }
    PlayerAiCommandRecord* GetOrders() const { return m_orders; }

private:
    void Release();
    // Out of the AI manager, then finalised.
    void ShutDownAi();

    PlayerAiCommandRecord* m_orders = nullptr;
    PlayerAi* m_ai = nullptr;
    bool m_aiShutDown = false;
    mutable ChrManipulatorInputRecord m_input;
};
