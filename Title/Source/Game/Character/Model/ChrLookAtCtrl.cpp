/*
 * Works out each update where a character should look, from the target it is locked on to. The
 * target is looked up again through the owner on every call, so no target pointer is held between
 * frames. Update stores the look point first and then hands over to the apply step, which does
 * nothing here. The four getters use the same lookup but give the target's points untransformed.
 */
#include "Title/Source/Game/Character/Model/ChrLookAtCtrl.h"

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Target/TargetManager.h"

namespace ChrLookAtCtrlDetail {

// The owner's locked target, or null.
const TargetCtrl* LockedTarget(const CharacterCtrl* owner) {
    // Any missing link (owner, lock control, locked entry) ends the chain in null, which callers
    // treat as no lock.
    const CharacterLockTargetCtrl* lock = owner != nullptr ? owner->GetLockTargetCtrl() : nullptr;
    const LockTargetEntry* entry = lock != nullptr ? lock->GetLockedEntry() : nullptr;
    return entry != nullptr ? CharacterLockTargetCtrl::ResolveTarget(entry->target) : nullptr;
}

}  // namespace ChrLookAtCtrlDetail

ChrLookAtCtrl::~ChrLookAtCtrl() = default;

bool ChrLookAtCtrl::Attach(CharacterCtrl* owner) {
    // A second attach fails even for the same owner; Detach has to come first.
    if (m_owner != nullptr || owner == nullptr) return false;
    m_owner = owner;
    return IsAttached();
}

void ChrLookAtCtrl::Detach() {
    // The look point keeps its last value until the next update, which finds no target and falls
    // back to the default point.
    m_owner = nullptr;
}

bool ChrLookAtCtrl::IsAttached() const {
    return m_owner != nullptr;
}

void ChrLookAtCtrl::Update(zk_float32 frameTime) {
    UpdateLookPoint(frameTime);
    ApplyLookPoint(frameTime);
}

void ChrLookAtCtrl::UpdateLookPoint(zk_float32 frameTime) {
    (void)frameTime;
    const TargetCtrl* target = ChrLookAtCtrlDetail::LockedTarget(m_owner);
    if (target == nullptr) {
        m_lookPoint = m_defaultPoint;
        return;
    }
    // A target was found, so the owner is not null here. The inverse takes world space to owner
    // space: with an unrotated owner at (10, 0, 0), a target at (12, 0, 5) gives (2, 0, 5).
    const Matrix44 inverse = Matrix44::Inverse(&m_owner->GetWorldMatrix());
    Vector4 position;
    target->GetPosition(&position);
    Vector4::Transform(&m_lookPoint, &position, &inverse);
}

void ChrLookAtCtrl::ApplyLookPoint(zk_float32 frameTime) {
    (void)frameTime;
}

bool ChrLookAtCtrl::GetLockedTargetPosition(Vector4* out) const {
    const TargetCtrl* target = ChrLookAtCtrlDetail::LockedTarget(m_owner);
    if (target == nullptr) return false;
    target->GetPosition(out);
    return true;
}

// Reads the same point of the target as GetTargetLockOnPosition; the target's own GetAimPoint
// serves GetTargetLookAtPosition.
bool ChrLookAtCtrl::GetLockedTargetAimPoint(Vector4* out) const {
    const TargetCtrl* target = ChrLookAtCtrlDetail::LockedTarget(m_owner);
    if (target == nullptr) return false;
    target->GetTargetPoint(out);
    return true;
}

bool ChrLookAtCtrl::GetTargetLookAtPosition(Vector4* out) const {
    const TargetCtrl* target = ChrLookAtCtrlDetail::LockedTarget(m_owner);
    if (target == nullptr) return false;
    target->GetAimPoint(out);
    return true;
}

bool ChrLookAtCtrl::GetTargetLockOnPosition(Vector4* out) const {
    const TargetCtrl* target = ChrLookAtCtrlDetail::LockedTarget(m_owner);
    if (target == nullptr) return false;
    target->GetTargetPoint(out);
    return true;
}
