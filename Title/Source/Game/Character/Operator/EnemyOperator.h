// The operator of every enemy-shaped character (enemies, dummies, NPCs, NPC phantoms). It owns the
// two sources of the enemy's input, an AI manipulator running the enemy's own AI here and a
// network AI manipulator replaying the AI of the machine that owns the enemy, and picks once, at
// initialisation, which of them drives: the local AI without a generator, offline or when the
// enemy is owned here (mode 1); the local AI without authority when it is handed over here (mode
// 2); else the network (mode 0). Both stay bound whichever drives.
//
// Every frame it resets the enemy input, keeps the AI from thinking while the character holds the
// pad, runs the base update and copies the AI's output vectors into the input. O(1) apart from
// the manipulators' own work; main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Input/ChrInput.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"

class CharacterCtrl;
class ChrAiManipulator;
class ChrNetAiManipulator;
class EnemyGeneratorCtrl;
struct ChrInitInfo;

class alignas(16) EnemyOperator : public CharacterOperator {
public:
    // The generator (not owned; null for a character made without one) and the AI values: the
    // first three go to the AI's set-up.
    EnemyOperator(CharacterCtrl* owner, const ChrAiValues& ai, EnemyGeneratorCtrl* generator = nullptr);
    ~EnemyOperator() override;

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // The input's event flag, its reset, the pad owner's think bit, the base update, then the
    // AI's output mirrored into the input.
    void Update(const GameFrameRecord& frame) override;
    // Makes both manipulators once (a failed one stays none, without an error), chooses the
    // driving one, then the base initialisation, which fails without a current manipulator.
    bool Initialize(zk_uint8* result) override;
    // The network manipulator's shutdown, then the AI manipulator's; the current one forgotten.
    void ShutdownManipulators() override;
    // Both unbound, destroyed and freed to the character's allocator; then the base release (the
    // network data).
    void ReleaseManipulators() override;
    ChrManipulator* GetAiManipulator() const override;
    ChrManipulator* GetNetworkManipulator() const override;

    ChrAiManipulator* GetEnemyAiManipulator() const { return m_ai; }
    ChrNetAiManipulator* GetNetAiManipulator() const { return m_network; }
    EnemyGeneratorCtrl* GetGenerator() const { return m_generator; }
    EnemyInput& GetInput() { return m_input; }
    const EnemyInput& GetInput() const { return m_input; }

    // The operator's companions on the character's heap, into the record: the enemy action and
    // animation controllers (each null when it gets no memory).
    static void MakeCompanions(CharacterCtrl* character, ChrInitInfo& info);

    ChrAiValues aiValues;

private:
    zk_int32 ChooseMode() const;
    void MirrorAiOutput();
    void ReleaseOwn();

    EnemyInput m_input;
    ChrAiManipulator* m_ai = nullptr;
    ChrNetAiManipulator* m_network = nullptr;
    EnemyGeneratorCtrl* m_generator;
};
