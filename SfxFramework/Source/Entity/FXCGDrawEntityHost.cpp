/*
 * Passes visibility and release down a chain of hosts by recursion through GetChild, and queues
 * replaced or dropped draw entities on the release list instead of freeing them.
 */
#include "SfxFramework/Source/Entity/FXCGDrawEntityHost.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "SfxFramework/Source/Entity/DrawEntityReleaseList.h"
#include "SfxFramework/Source/Entity/FXCGDrawEntity.h"

namespace FX4CG {

ZKRF::ZKRuntimeClass* FXCGDrawEntity::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<FXCGDrawEntity>(); }

void FXCGDrawEntityHost::SetVisible(bool on) {
    visible = on ? 1 : 0;
    if (FXCGDrawEntityHost* child = GetChild()) child->SetVisible(on);
}

void FXCGDrawEntityHost::SetDrawEntity(FXCGDrawEntity* entity, DrawEntityReleaseList* releaseList) {
    // Setting the entity already held queues nothing, since it stays in use; a null entity only
    // lets go of the old one.
    if (drawEntity != nullptr && drawEntity != entity) ReleaseDrawEntity(releaseList, drawEntity);
    drawEntity = entity;
}

void FXCGDrawEntityHost::ReleaseChildren(DrawEntityReleaseList* releaseList) {
    ReleaseDrawEntity(releaseList, drawEntity);
    drawEntity = nullptr;
    if (FXCGDrawEntityHost* child = GetChild()) {
        // Must come before Destroy: the base destructor queues nothing, so the child's draw entity
        // would be lost.
        child->ReleaseChildren(releaseList);
        Destroy(child);
    }
}

void FXCGDrawEntityHost::Destroy(FXCGDrawEntityHost* host) {
    if (host == nullptr) return;
    if (host->IsHeapAllocated()) {
        delete host;
    } else {
        // Built in the node's reserve: only its destructor runs.
        host->~FXCGDrawEntityHost();
    }
}

// A totalTick of 5.0 with a startTime of 3.5 gives 1.5; without a node the result is 0.
zk_float32 FXCGDrawEntityHost::GetElapsed() const {
    return instance != nullptr ? instance->totalTick - startTime : 0.0f;
}

}  // namespace FX4CG
