// Stand-in for: player and enemy operators
// Stand-ins for the derived operators and the manipulators of the player and enemy controllers,
// which come later:
//   - ChrNullOperator: attaches a plain manipulator and has no network data (the online preview
//     characters' operator; tests give it to characters that need no input); it logs its
//     initialisation, shutdown, release and destruction as "ChrNullOperator.<Hook>" in the shared
//     GameCallLog;
//   - PlayerRemoteOperator: a network player's or ghost's operator, with a PlayerNetworkManipulator
//     or a PlayerGhostManipulator; starts remotely driven;
//   - PlayerAiOperator: an AI-driven player character's operator, with a PlayerAiManipulator and a
//     standby PlayerNetworkManipulator, driven by one or the other as the enemy synchronisation
//     decides;
//   - PlayerOperator (the local player): drives its character with the pad manipulator;
//   - EnemyOperator and BossOperator: each drives its character with a plain manipulator, as the
//     null operator does, and keeps the AI values its creator handed it; the enemy operator also makes its companions (the enemy action and morpheme
//     controls) for the creation record;
//   - the manipulators they make: the player network and ghost manipulators are the network
//     manipulator, handing the packets and records they receive to the recorder a test installs
//     (ChrManipulatorStandInRecorder); the player AI and net AI manipulators hand it their
//     updates, shutdowns and what they receive.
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
    // The player AI manipulator's activation (its shutdown of the standby side).
    virtual void OnActivate(const ChrManipulator* manipulator) = 0;
    virtual void OnActionPacket(const ChrManipulator* manipulator, const void* data, zk_uint32 size) = 0;
    virtual void OnShortActionPacket(const ChrManipulator* manipulator, const void* data, zk_uint32 size) = 0;
    virtual void OnNetworkData(const ChrManipulator* manipulator, const void* data) = 0;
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

class alignas(16) PlayerNetworkManipulator : public ChrNetworkManipulator {
public:
    using ChrNetworkManipulator::ChrNetworkManipulator;
    ~PlayerNetworkManipulator() override;
    void ReceiveNetworkData(const void* data) override;
    void ReceiveActionPacket(const void* data, zk_uint32 size) override;
};

class alignas(16) PlayerGhostManipulator : public PlayerNetworkManipulator {
public:
    using PlayerNetworkManipulator::PlayerNetworkManipulator;
};

class PlayerAiManipulator : public ChrManipulator {
public:
    using ChrManipulator::ChrManipulator;
    ~PlayerAiManipulator() override;
    void Activate() override;
    void Update(const GameFrameRecord& frame) override;
    ChrManipulatorInputRecord* GetInputRecord() const override { return &orders; }
    mutable ChrManipulatorInputRecord orders;
};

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

class PlayerRemoteOperator : public CharacterOperator {
public:
    explicit PlayerRemoteOperator(CharacterCtrl* owner = nullptr);
    ~PlayerRemoteOperator() override;
    // A ghost manipulator for a ghost (ChrType column 1 = 2), else a network manipulator, attached
    // and made current; then the base's initialisation.
    bool Initialize(zk_uint8* result) override;
    // Forgets its copy; the base releases it as the current manipulator.
    void ReleaseManipulators() override;
    ChrManipulator* GetNetworkManipulator() const override { return m_remote; }

private:
    ChrNetworkManipulator* m_remote = nullptr;
};

// The four AI values a creator hands an AI-driven operator.
struct ChrAiValues {
    zk_int32 values[4] = {0, 0, 0, 0};
};

class PlayerAiOperator : public CharacterOperator {
public:
    // hasSetupRecord: the character came from a generator's record (its ownership is asked then).
    explicit PlayerAiOperator(CharacterCtrl* owner = nullptr, bool hasSetupRecord = false);
    ~PlayerAiOperator() override;
    // Both manipulators made and attached; mode 1 without a setup record or when the character is
    // driven here, else mode 2 when it may be controlled here, else mode 0; then the base's.
    bool Initialize(zk_uint8* result) override;
    // Both shut down; the current one forgotten.
    void ShutdownManipulators() override;
    // Both released, then the base (which then has no manipulator of its own left).
    void ReleaseManipulators() override;
    ChrManipulator* GetAiManipulator() const override { return m_ai; }
    ChrManipulator* GetNetworkManipulator() const override { return m_network; }
    // What the character's creator handed it.
    ChrAiValues aiValues;

private:
    bool m_hasSetupRecord;
    ChrManipulator* m_ai = nullptr;
    ChrManipulator* m_network = nullptr;
};

class PlayerOperator : public ChrPlainOperatorStandIn {
public:
    using ChrPlainOperatorStandIn::ChrPlainOperatorStandIn;
    // The local player's pad manipulator, attached to the character with the first key set of
    // the game's key-assignment table (a set with nothing assigned without one) on pad 0; false
    // (nothing kept) when it cannot be made or attached.
    bool Initialize(zk_uint8* result) override;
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
