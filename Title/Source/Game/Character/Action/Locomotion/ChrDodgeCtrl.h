// Prepares a character's dodges (rolls) and steps. When the action side decides to dodge it asks
// for a start: the controller works out the kind from the manipulator's request bits, stores the
// direction, the kind and the rate in the status record and keeps the stamina cost pending; the
// cost is charged once the animation has really entered the dodge or step state (its node-state
// slot active with its node flag). It also measures how long the dodge input has been held.
//
// The player's and the enemies' dodge controls derive from it; their action controls create,
// bind, step and unbind it. Every operation is O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;
class ChrManipulator;

class alignas(16) ChrDodgeCtrl {
public:
    // Request bits of group 1: the dodge input; the heavy and medium dodge; the free dodge; the
    // heavy and medium step.
    static constexpr zk_int32 kBitDodgeInput = 0;
    static constexpr zk_int32 kBitDodgeHeavy = 6;
    static constexpr zk_int32 kBitFreeDodge = 7;
    static constexpr zk_int32 kBitDodgeMedium = 8;
    static constexpr zk_int32 kBitStepHeavy = 10;
    static constexpr zk_int32 kBitStepMedium = 11;
    // The manipulator's vector of the dodge direction.
    static constexpr zk_int32 kVectorDodge = 5;
    // The stamina charge kinds of a dodge and a step.
    static constexpr zk_int32 kChargeDodge = 1;
    static constexpr zk_int32 kChargeStep = 2;

    ChrDodgeCtrl() = default;
    ChrDodgeCtrl(const ChrDodgeCtrl&) = delete;
    ChrDodgeCtrl& operator=(const ChrDodgeCtrl&) = delete;
    // Forgets the character.
    virtual ~ChrDodgeCtrl();
    // False without a character; else binds it.
    virtual bool Initialize(CharacterCtrl* character);
    virtual void Finalize();
    // The dodge input's hold time, then the pending cost charged when the dodge (kind 1) or the
    // step (kind 2) state is reached.
    virtual void Update(zk_float32 frameTime);
    // The dodge kind (3 heavy, 2 medium, 1 light); a free dodge costs nothing and has rate 1.0.
    virtual zk_int32 StartDodge();
    // The step kind (3 heavy, 2 medium, 1 light).
    virtual zk_int32 StartStep();

    CharacterCtrl* GetCharacter() const { return m_character; }
    bool IsHeld() const { return m_held != 0; }
    bool WasHeld() const { return m_previouslyHeld != 0; }
    zk_float32 GetHoldTime() const { return m_holdTime; }
    zk_float32 GetPendingCost() const { return m_pendingCost; }

protected:
    // The character's current manipulator, or null.
    ChrManipulator* GetManipulator() const;
    bool TestRequestBit(zk_int32 bit) const;
    // Charges the pending cost when the node-state slot is active with its node flag.
    void ChargeOnEntry(zk_int32 slot, zk_int32 kind);

    CharacterCtrl* m_character = nullptr;
    zk_uint8 m_held = 0;
    zk_uint8 m_previouslyHeld = 0;
    zk_float32 m_holdTime = 0.0f;
    zk_float32 m_pendingCost = 0.0f;
    // Kept for the derived controls; the base never uses them.
    zk_uint8 m_spareByte = 0;
    Vector4 m_spareVector = {0.0f, 0.0f, 0.0f, 0.0f};
};
