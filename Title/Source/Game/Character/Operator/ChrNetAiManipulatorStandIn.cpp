/*
 * Routes each call on a ChrNetAiManipulator to one process-wide recorder pointer and drops what it
 * is given otherwise. The pointer is read afresh on each call, destruction included, so a recorder
 * has to be uninstalled before it dies if manipulators may still outlive it.
 */
#include "Title/Source/Game/Character/Operator/ChrNetAiManipulatorStandIn.h"

namespace ChrNetAiManipulatorStandIn {

// Returned by reference, so the setter assigns through the same static that the getter reads; it
// is null until the first install.
ChrManipulatorStandInRecorder*& Recorder() {
    static ChrManipulatorStandInRecorder* recorder = nullptr;
    return recorder;
}

}  // namespace ChrNetAiManipulatorStandIn

void SetChrManipulatorStandInRecorder(ChrManipulatorStandInRecorder* recorder) {
    ChrNetAiManipulatorStandIn::Recorder() = recorder;
}

ChrManipulatorStandInRecorder* GetChrManipulatorStandInRecorder() {
    return ChrNetAiManipulatorStandIn::Recorder();
}

ChrNetAiManipulator::~ChrNetAiManipulator() {
    if (ChrManipulatorStandInRecorder* recorder = GetChrManipulatorStandInRecorder()) recorder->OnDestroyed(this);
}

void ChrNetAiManipulator::Update(const GameFrameRecord& frame) {
    (void)frame;
    // Cleared before the recorder is told, so OnUpdate sees no bits left from the previous update.
    ClearBits();
    if (ChrManipulatorStandInRecorder* recorder = GetChrManipulatorStandInRecorder()) recorder->OnUpdate(this);
}

void ChrNetAiManipulator::ReceiveNetworkState(const ChrNetActionRecord& record) {
    (void)record;
    if (ChrManipulatorStandInRecorder* recorder = GetChrManipulatorStandInRecorder()) recorder->OnNetworkState(this);
}

void ChrNetAiManipulator::ReceiveShortActionPacket(const void* data, zk_uint32 size) {
    if (ChrManipulatorStandInRecorder* recorder = GetChrManipulatorStandInRecorder())
        recorder->OnShortActionPacket(this, data, size);
}

void ChrNetAiManipulator::ReceiveAttackRecord(const void* record) {
    if (ChrManipulatorStandInRecorder* recorder = GetChrManipulatorStandInRecorder())
        recorder->OnAttackRecord(this, record);
}
