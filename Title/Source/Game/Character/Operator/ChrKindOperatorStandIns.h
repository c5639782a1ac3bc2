// Stand-in for: enemy operators
// Stand-ins for the enemy operators and the manipulator of network-driven enemies, which come
// later:
//   - ChrNullOperator: attaches a plain manipulator and has no network data (the online preview
//     characters' operator; tests give it to characters that need no input); it logs its
//     initialisation, shutdown, release and destruction as "ChrNullOperator.<Hook>" in the shared
//     GameCallLog;
//   - EnemyOperator and BossOperator: each drives its character with a plain manipulator, as the
//     null operator does, and keeps the AI values its creator handed it; the enemy operator also
//     makes its companions (the enemy action and morpheme controls) for the creation record;
//   - ChrNetAiManipulator: hands the recorder a test installs (ChrManipulatorStandInRecorder) its
//     updates and what it receives.
// Each derived operator builds its manipulators on the character's allocator and releases them.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkManipulator.h"

class CharacterCtrl;
struct GameFrameRecord;
struct ChrInitInfo;

// Where the stand-in manipulators' calls go: a test's control keeps them by manipulator; without
// one they go nowhere. A manipulator reports its destruction, so a later one at its address starts
// afresh.
class ChrManipulatorStandInRecorder {
public:
    virtual void OnUpdate(const ChrManipulator* manipulator) = 0;
    virtual void OnShortActionPacket(const ChrManipulator* manipulator, const void* data, zk_uint32 size) = 0;
    virtual void OnAttackRecord(const ChrManipulator* manipulator, const void* record) = 0;
    virtual void OnNetworkState(const ChrManipulator* manipulator) = 0;
    virtual void OnDestroyed(const ChrManipulator* manipulator) = 0;

protected:
    ~ChrManipulatorStandInRecorder() = default;
};

// Installs the recorder (not owned; null: none).
void SetChrManipulatorStandInRecorder(ChrManipulatorStandInRecorder* recorder);
// The installed recorder, or null.
ChrManipulatorStandInRecorder* GetChrManipulatorStandInRecorder();

class ChrNetAiManipulator : public ChrManipulator {
public:
    using ChrManipulator::ChrManipulator;
    ~ChrNetAiManipulator() override;
    void Update(const GameFrameRecord& frame) override;
    void ReceiveNetworkState(const ChrNetActionRecord& record) override;
    void ReceiveShortActionPacket(const void* data, zk_uint32 size) override;
    void ReceiveAttackRecord(const void* record) override;
};

// An operator that drives its character with a plain manipulator: the null operator, and the
// stand-ins of the kinds' own operators until they come.
class ChrPlainOperatorStandIn : public CharacterOperator {
public:
    using CharacterOperator::CharacterOperator;
    // A plain manipulator attached to the character; false (nothing kept) when it cannot be made or
    // attached. The base's initialisation is not run, so there is no network data.
    bool Initialize(zk_uint8* result) override;
};

class ChrNullOperator : public ChrPlainOperatorStandIn {
public:
    using ChrPlainOperatorStandIn::ChrPlainOperatorStandIn;
    ~ChrNullOperator() override;
    // Logged, then the plain manipulator.
    bool Initialize(zk_uint8* result) override;
    void ShutdownManipulators() override;
    void ReleaseManipulators() override;
};

class EnemyOperator : public ChrPlainOperatorStandIn {
public:
    EnemyOperator(CharacterCtrl* owner, const ChrAiValues& ai)
        : ChrPlainOperatorStandIn(owner), aiValues(ai) {}
    // The operator's companions on the character's heap, into the record: an enemy action control
    // and an enemy morpheme control (each null when it gets no memory).
    static void MakeCompanions(CharacterCtrl* character, ChrInitInfo& info);
    ChrAiValues aiValues;
};

class BossOperator : public ChrPlainOperatorStandIn {
public:
    BossOperator(CharacterCtrl* owner, const ChrAiValues& ai)
        : ChrPlainOperatorStandIn(owner), aiValues(ai) {}
    ChrAiValues aiValues;
};
