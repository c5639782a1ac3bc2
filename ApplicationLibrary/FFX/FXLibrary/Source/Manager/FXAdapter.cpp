/*
 * Supplies the adapter's default ways to place an entity and to tie it to the parent matrix. Both
 * matrix methods go through the virtual GetParentMatrices, so a derived adapter changes their
 * source by overriding that alone.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXAdapter.h"

#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXMatrixFollower.h"

namespace FFX {

static_assert(sizeof(FXParentMatrixFollower) <= 160, "a parent-matrix follower fits in extension B");

void FXAdapter::SetLocalPosQuat(FXInstanceEntity* entity, const PosQuat& placement) { entity->SetPlacement(placement); }

const Matrix44* FXAdapter::GetParentMatrix() {
    const Matrix44* parent = nullptr;
    const Matrix44* secondary = nullptr;
    GetParentMatrices(&parent, &secondary);
    return parent;
}

void FXAdapter::SetParentMatrix(FXInstanceEntity* entity, bool followRotation, bool useStoredLocal,
                                const FXParamList* params) {
    (void)params;
    const Matrix44* parent = nullptr;
    const Matrix44* secondary = nullptr;
    GetParentMatrices(&parent, &secondary);
    // Without a parent matrix the attachment mode, follower and placement all stay as they were.
    if (parent == nullptr) return;
    FXEffectInstance* instance = entity->GetInstance();
    Matrix44 start = Matrix44::Identity();
    // Read before the mode is reset below, because it selects the start matrix: the instance's own
    // placement for 1, that of the root's first instance for 2, identity otherwise.
    const zk_int32 mode = entity->GetAttachmentMode();
    if (mode == 1) {
        Matrix44::FromPosQuat(&start, &instance->local);
    } else if (mode == 2) {
        const FXEffectInstance* first = instance->root != nullptr ? instance->root->firstInstance : nullptr;
        if (first != nullptr) Matrix44::FromPosQuat(&start, &first->local);
    }
    const Matrix44 followed = FXParentMatrixFollower::Follow(start, *parent, followRotation);
    entity->SetAttachmentMode(0, nullptr);
    // Without extension B the instance is still placed once, but no follower is installed.
    if (FXMatrixFollower* old = entity->GetExtensionB()) {
        old->~FXMatrixFollower();
        new (old) FXParentMatrixFollower(parent, secondary, start, followRotation, useStoredLocal);
    }
    PosQuat placement;
    placement.FromMatrix(&placement, &followed);
    instance->local = placement;
}

}  // namespace FFX
