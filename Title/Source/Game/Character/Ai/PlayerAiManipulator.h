// The manipulator of a player-shaped character the computer drives: it owns the character's
// PlayerAi and the orders record the AI fills, both made on the manipulator's allocator (the
// character's). Each update clears the record's per-frame part, lets the AI think, runs the
// record's post-step and copies its first three action-flag sets into the request bits; the
// character's controllers then read the record's vectors through GetVector.
//
// Create fails, leaving nothing made, when the AI or the record cannot be made, the AI does not
// initialise or the manipulator does not attach. Every operation is O(1) apart from the AI's
// thinking; main thread only.
#pragma once

#include "Title/Source/Game/Character/Operator/ChrManipulator.h"

class PlayerAi;
class PlayerAiOrders;
struct ChrAiInitRecord;

class PlayerAiManipulator : public ChrManipulator {
public:
    explicit PlayerAiManipulator(ZKKR::ZKAllocator* allocator) : ChrManipulator(allocator) {}
    // As Detach.
    ~PlayerAiManipulator() override;

    // The orders record and the AI over the setup record, the AI initialised with the character
    // and the three values, registered with the AI manager, then the attach.
    bool Create(CharacterCtrl* character, const ChrAiInitRecord* setup, zk_int32 firstValue,
                zk_int32 secondValue, zk_int32 thirdValue);
    // The shutdown slot: the AI's shutdown, which takes it out of the AI manager.
    void Activate() override;
    // Destroys the AI and the orders record, then the base detach.
    void Detach() override;
    void Update(const GameFrameRecord& frame) override;
    // Kinds 0, 1 and 5: the record's move target, face target and third direction; kind 6 the
    // jump velocity the character's parameter calculator gives; others zero.
    Vector4 GetVector(zk_int32 kind) const override;
    ChrManipulatorInputRecord* GetInputRecord() const override { return &m_input; }

    PlayerAi* GetAi() const { return m_ai; }
    PlayerAiOrders* GetOrders() const { return m_orders; }

private:
    void Release();

    PlayerAiOrders* m_orders = nullptr;
    PlayerAi* m_ai = nullptr;
    bool m_aiShutDown = false;
    mutable ChrManipulatorInputRecord m_input;
};
