/*
 * Turns the game's calls on an effect handle into changes to the live instance, user data records
 * for its root, or requests to the Sfx system. Target positions and points share one path:
 * BeginRecord starts a record on the stack, the method fills its points and a count, and
 * SetUserData passes it to the root. Fades and delayed ends go to the system together with this
 * handle.
 */
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "SfxFramework/Source/Handle/SfxUserDataRecord.h"
#include "SfxFramework/Source/System/SfxFxObjectRoot.h"
#include "SfxFramework/Source/System/SfxSystem.h"

namespace FX4CG {

// The entity is tested first because the instance is dereferenced right after; bit 1 means the
// mask 2.
bool FXCGSfxCtrl::IsEmitting() {
    return GetEntity() != nullptr && (GetInstance()->status & (1u << kEmittingBit)) != 0;
}

// The root keeps the pointer, not a copy of the placement. With null the link is cut and the
// method returns early, so the world matrix keeps its last value and the effect stays where it
// was.
void FXCGSfxCtrl::SetParentMatrix(const PosQuat* placement) {
    if (m_system == nullptr || GetEntity() == nullptr) return;
    FFX::FXEffectInstance* instance = GetInstance();
    FXCGObjectRoot* root = static_cast<FXCGObjectRoot*>(instance->root);
    if (root == nullptr) return;
    root->parentPlacement = placement;
    if (placement == nullptr) return;
    // The world matrix is computed here at once, so it already matches the new placement when the
    // call returns.
    Matrix34 parent;
    Matrix34 local;
    Matrix34::FromPosQuat(&parent, placement);
    Matrix34::FromPosQuat(&local, &instance->local);
    // The local transform first, then the parent's.
    Matrix34::Multiply(&instance->world, &local, &parent);
}

// The root must be an FXCGObjectRoot, as the cast is not checked at run time. An instance without
// a root answers false.
bool FXCGSfxCtrl::SetUserData(const void* record, zk_uint32 size) {
    if (GetManager() == nullptr || GetEntity() == nullptr) return false;
    FXCGObjectRoot* root = static_cast<FXCGObjectRoot*>(GetInstance()->root);
    return root != nullptr && root->SetUserData(record, size);
}

// Dereferences the system without a test, so each caller checks m_system first. The record holds a
// pointer to the system's reference position, not its value at this moment.
void FXCGSfxCtrl::BeginRecord(SfxUserDataRecord* record) const {
    record->referencePosition = &m_system->GetReferencePosition();
}

void FXCGSfxCtrl::SetTargetPosition(const Vector4& position) {
    if (m_system == nullptr) return;
    SfxUserDataRecord record;
    BeginRecord(&record);
    record.targetPosition = SfxUserDataPoint::From(position);
    SetUserData(&record, sizeof(record));
}

// The count must not exceed the points a record can hold; the SetTargetPoints overloads pass 2, 3
// or 4, matching their arrays.
void FXCGSfxCtrl::SendPoints(const Vector4* points, zk_int32 count) {
    if (m_system == nullptr) return;
    SfxUserDataRecord record;
    BeginRecord(&record);
    for (zk_int32 i = 0; i < count; ++i) record.Point(i) = SfxUserDataPoint::From(points[i]);
    record.pointCount = static_cast<zk_uint8>(count);
    SetUserData(&record, sizeof(record));
}

void FXCGSfxCtrl::SetTargetPoints(const Vector4& p0, const Vector4& p1) {
    const Vector4 points[2] = {p0, p1};
    SendPoints(points, 2);
}

void FXCGSfxCtrl::SetTargetPoints(const Vector4& p0, const Vector4& p1, const Vector4& p2) {
    const Vector4 points[3] = {p0, p1, p2};
    SendPoints(points, 3);
}

void FXCGSfxCtrl::SetTargetPoints(const Vector4& p0, const Vector4& p1, const Vector4& p2, const Vector4& p3) {
    const Vector4 points[4] = {p0, p1, p2, p3};
    SendPoints(points, 4);
}

// All four points are written whatever the count is, so the caller must supply values even for
// those beyond it.
void FXCGSfxCtrl::SendTargetPoints(const Vector4& p0, const Vector4& p1, const Vector4& p2, const Vector4& p3,
                                   zk_int32 count) {
    if (m_system == nullptr) return;
    SfxUserDataRecord record;
    BeginRecord(&record);
    record.point0 = SfxUserDataPoint::From(p0);
    record.point1 = SfxUserDataPoint::From(p1);
    record.point2 = SfxUserDataPoint::From(p2);
    record.point3 = SfxUserDataPoint::From(p3);
    record.targetPointCount = static_cast<zk_uint8>(count);
    SetUserData(&record, sizeof(record));
}

bool FXCGSfxCtrl::FadeIn(zk_float32 seconds) { return m_system != nullptr && m_system->ScheduleFadeIn(*this, seconds); }

bool FXCGSfxCtrl::ScheduleEnd(zk_float32 delaySeconds, zk_float32 fadeSeconds) {
    return m_system != nullptr && m_system->ScheduleFade(*this, delaySeconds, fadeSeconds, nullptr, true);
}

bool FXCGSfxCtrl::SetDirection(const Vector4& direction) {
    (void)direction;
    return m_system != nullptr && Notify(kDirectionMessage, 0);
}

// The root goes last because SetParentMatrix needs it to clear the placement pointer.
void FXCGSfxCtrl::StopEffect() {
    SetParentMatrix(nullptr);
    SetStatusFlag(false, kEmittingBit);
    DeleteRoot();
}

}  // namespace FX4CG
