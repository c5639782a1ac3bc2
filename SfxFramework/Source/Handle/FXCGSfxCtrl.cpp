#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"

#include "SfxFramework/Source/Entity/FXCGNodeExtension.h"

namespace FX4CG {

bool FXCGSfxCtrl::IsEmitting() {
    return GetEntity() != nullptr && (GetInstance()->status & (1u << kEmittingBit)) != 0;
}

FXCGNodeExtension* FXCGSfxCtrl::GetRecord() { return dynamic_cast<FXCGNodeExtension*>(GetEntity()); }

void FXCGSfxCtrl::SetDirection(const Vector4& direction) {
    if (FXCGNodeExtension* record = GetRecord()) record->direction = direction;
}

void FXCGSfxCtrl::SetTrailPoints(const Vector4* points, zk_int32 count) {
    FXCGNodeExtension* record = GetRecord();
    if (record == nullptr || count < 2 || count > 4) return;
    for (zk_int32 i = 0; i < count; ++i) record->trailPoints[i] = points[i];
    record->trailPointCount = count;
    ++record->trailUpdates;
}

void FXCGSfxCtrl::Stop(zk_int32 a, zk_int32 b) {
    if (FXCGNodeExtension* record = GetRecord()) {
        record->stopValues[0] = a;
        record->stopValues[1] = b;
    }
}

void FXCGSfxCtrl::FinishWithFade(zk_int32 a, zk_float32 time) {
    if (FXCGNodeExtension* record = GetRecord()) {
        record->stopValues[0] = a;
        record->fadeTime = time;
    }
}

void FXCGSfxCtrl::Detach() {
    if (FXCGNodeExtension* record = GetRecord()) record->detached = 1;
}

void FXCGSfxCtrl::ScheduleEnd(zk_float32 delay, zk_int32 value) {
    (void)value;
    if (FXCGNodeExtension* record = GetRecord()) record->scheduledEnd = delay;
}

void FXCGSfxCtrl::SetParentMatrix(const Matrix44* matrix) {
    if (FXCGNodeExtension* record = GetRecord()) record->followsMatrix = matrix != nullptr ? 1 : 0;
}

void FXCGSfxCtrl::StopEffect() {
    SetParentMatrix(nullptr);
    SetStatusFlag(false, kEmittingBit);
    DeleteRoot();
}

}  // namespace FX4CG
