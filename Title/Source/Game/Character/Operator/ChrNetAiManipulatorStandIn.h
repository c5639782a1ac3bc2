// Stand-in for: network AI manipulator
// The manipulator of an enemy that another machine drives, until it lands: it clears its request
// bits every update and hands the recorder a test installs (ChrManipulatorStandInRecorder) its
// updates and what it receives; without a recorder they go nowhere.
//
// Delete when the real one lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"

struct GameFrameRecord;
struct ChrNetActionRecord;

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
