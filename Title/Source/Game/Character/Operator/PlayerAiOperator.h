// The operator of a player-shaped character the computer drives: it owns a player-AI manipulator
// and a standby network manipulator, both made on the character's allocator and kept attached, and
// lets the enemy synchronisation choose which drives: the AI (mode 1) without a setup record, when
// the game is not online, or when the enemy manager does not know the character or owns it here;
// the AI without authority (mode 2) when it is handed over to this machine; else the network
// (mode 0), so the character follows its owner's events. The standby manipulator keeps receiving
// events while the AI drives. O(1) apart from the manipulators' own work; main thread only.
#pragma once

#include "Title/Source/Game/Character/Operator/CharacterOperator.h"

class PlayerAiManipulator;
class PlayerNetworkManipulator;
struct ChrAiInitRecord;

class PlayerAiOperator : public CharacterOperator {
public:
    // The setup record (not owned; null for none) is the generator's record the AI is made from.
    explicit PlayerAiOperator(CharacterCtrl* owner = nullptr, const ChrAiInitRecord* setup = nullptr,
                              const ChrAiValues& values = ChrAiValues{});
    ~PlayerAiOperator() override;
    // Both manipulators (once; false, with nothing left made, when either cannot be made or
    // attached), the driving mode, then the base's initialisation.
    bool Initialize(zk_uint8* result) override;
    // Both manipulators' shutdowns; the current one forgotten.
    void ShutdownManipulators() override;
    // Both released, then the base's (which then has no manipulator of its own left).
    void ReleaseManipulators() override;
    ChrManipulator* GetAiManipulator() const override;
    ChrManipulator* GetNetworkManipulator() const override;
    PlayerAiManipulator* GetPlayerAiManipulator() const { return m_ai; }
    PlayerNetworkManipulator* GetStandbyManipulator() const { return m_network; }
    const ChrAiInitRecord* GetSetupRecord() const { return m_setup; }

    // What the character's creator handed it; the first three go to the AI's initialisation.
    ChrAiValues aiValues;

private:
    // The mode the enemy synchronisation asks for.
    zk_int32 ChooseMode() const;
    void ReleaseOwn();

    const ChrAiInitRecord* m_setup;
    PlayerAiManipulator* m_ai = nullptr;
    PlayerNetworkManipulator* m_network = nullptr;
};
