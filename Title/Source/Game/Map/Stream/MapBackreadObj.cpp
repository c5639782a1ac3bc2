/*
 * Steps a map object's model through its load states, driven once per Update. The low nibble of
 * state is the load state: 0 idle, 1 waiting for the loader, 3 in use, 2 leaving; the high nibble
 * is the wanted state that SetWantedLevel writes. Update compares the two, keeps this component's
 * want in the loader's shared flags and tells listeners when level 0 comes or goes. The resource
 * getters read from the loader without looking at the load state, so readiness has to be asked
 * separately.
 */
#include "Title/Source/Game/Map/Stream/MapBackreadObj.h"

#include "Title/Source/Game/Map/Area/MapAreaObjectBuilder.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"

MapObjBackreadComponent::~MapObjBackreadComponent() { Release(); }

ZKRF::ZKRuntimeClass* MapObjBackreadComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjBackreadComponent>();
}

// Bit 0 of hold blocks loading: while it is set, even a wanted state of 3 counts as unwanted.
bool MapObjBackreadComponent::IsWanted() const { return (hold & 1) == 0 && GetWantedState() == 3; }

bool MapObjBackreadComponent::IsLoaderReady() const {
    return m_loader != nullptr && (m_loader->mode == 0 || m_loader->mode == 1) &&
           m_loader->state == MapAreaObjectLoader::kStateReady;
}

// m_counted limits this component to one unit of the shared count, so Update can repeat the call.
// When the count is full m_counted stays false and a later update tries again.
void MapObjBackreadComponent::Acquire() {
    if (m_counted || m_loader == nullptr) return;
    const zk_uint32 count = m_loader->flags & MapAreaObjectLoader::kWantMask;
    // The count saturates rather than carry into the loader's other bits.
    if (count == MapAreaObjectLoader::kWantMask) return;
    m_loader->flags = (m_loader->flags & ~MapAreaObjectLoader::kWantMask) | (count + 1);
    m_counted = true;
}

void MapObjBackreadComponent::Release() {
    if (!m_counted) return;
    m_counted = false;
    if (m_loader == nullptr) return;
    const zk_uint32 count = m_loader->flags & MapAreaObjectLoader::kWantMask;
    if (count > 0) m_loader->flags = (m_loader->flags & ~MapAreaObjectLoader::kWantMask) | (count - 1);
}

void MapObjBackreadComponent::SetLoadState(zk_uint8 loadState) {
    state = static_cast<zk_uint8>((state & 0xF0) | (loadState & 0x0F));
}

void MapObjBackreadComponent::Update(const GameFrameRecord* frame) {
    const bool wanted = IsWanted();
    const zk_uint8 before = GetLoadState();
    switch (before) {
        case 0:
            if (wanted) {
                Acquire();
                SetLoadState(1);
            } else {
                Release();
            }
            break;
        case 1:
            if (!wanted) {
                Release();
                SetLoadState(0);
                break;
            }
            Acquire();
            // The budget is asked last, so a component whose loader is not ready uses up none of
            // it.
            if (IsLoaderReady() && TryTakeLoadBudget()) {
                NotifyActivate(0, 1);
                SetLoadState(3);
            }
            break;
        case 2:
            Release();
            SetLoadState(0);
            break;
        case 3:
            // A hold of 2 or more keeps an unwanted level in place; a hold of 1 lets it go.
            // Without unload budget the level stays and the next update asks again.
            if (!wanted && hold < 2 && TryTakeUnloadBudget()) {
                NotifyDeactivate(0, 1);
                // The want outlives the deactivation by one update: state 2 gives it back on the
                // next pass.
                Acquire();
                SetLoadState(2);
            } else {
                Acquire();
            }
            break;
        default:
            break;
    }
    const zk_uint8 after = GetLoadState();
    // With a wanted state of 3, load state 0 gives 3 < 3 and the timer stands still, while load
    // state 1 gives 3 < 6 and it runs. After a change it restarts and already includes this
    // frame's time.
    if (GetWantedState() < 3 * after + 3) {
        if (after != before) m_timeInState = 0.0f;
        m_timeInState += frame != nullptr ? frame->frameTime : 0.0f;
    }
    RefreshLevel();
}

const void* MapObjBackreadComponent::GetModelResource(zk_int32 level) const {
    if ((level != -1 && level != 0) || m_loader == nullptr) return nullptr;
    const zk_uint8 applied = GetAppliedVariant();
    return applied < 3 ? m_loader->models[applied] : nullptr;
}

const void* MapObjBackreadComponent::GetHitResource(zk_int32 level) const {
    if ((level != -1 && level != 0) || m_loader == nullptr) return nullptr;
    const zk_uint8 applied = GetAppliedVariant();
    const HavokPhysicsData* physics =
        applied < 3 && m_loader->models[applied] != nullptr ? m_loader->physics[applied] : nullptr;
    // The result travels as a void pointer, so it must carry the address of the
    // PXModelPhysicsSource base, which can differ from that of the whole object.
    return physics != nullptr ? static_cast<const PXModelPhysicsSource*>(physics) : nullptr;
}

const void* MapObjBackreadComponent::GetAnimationResource(zk_int32 level) const {
    const auto* model = static_cast<const AppFlverModelData*>(GetModelResource(level));
    return model != nullptr ? model->GetAnimations() : nullptr;
}

const void* MapObjBackreadComponent::GetAnimationData(zk_int32 level) const {
    return (level == -1 || level == 0) && m_loader != nullptr ? m_loader->timeActContent : nullptr;
}

bool MapObjBackreadComponent::HasLevel(zk_int32 index) const {
    return index >= 0 && index < 3 && m_loader != nullptr && m_loader->models[index] != nullptr;
}

void MapObjBackreadComponent::SetWantedLevel(zk_int32 request) {
    const zk_uint8 previous = GetWantedState();
    // A request of 2 turns state 0x01 into 0x31, keeping the load state; a request of 1 turns it
    // back into 0x01; 0 and below change nothing.
    if (request > 1)
        state = static_cast<zk_uint8>((state & 0x0F) | 0x30);
    else if (request == 1)
        state = static_cast<zk_uint8>(state & 0x0F);
    if (GetWantedState() == previous) return;
    GameEntity* owner = GetOwner();
    const PrefabOwnerComponent* prefab = owner != nullptr ? owner->FindComponent<PrefabOwnerComponent>() : nullptr;
    MapEntity* part = prefab != nullptr ? prefab->GetOwner(0) : nullptr;
    MapBackreadComponent* partBackread = part != nullptr ? part->GetBackreadComponent() : nullptr;
    if (partBackread != nullptr && partBackread != this) partBackread->SetWantedLevel(request);
}

bool MapObjBackreadComponent::IsReady(zk_int32 level) const { return (level == -1 || level == 0) && IsLoaderReady(); }

bool MapObjBackreadComponent::IsSettled() const {
    if (GetLoadState() == 0) return GetWantedState() < 3;
    return GetLoadState() == 3 && GetWantedState() == 3 && IsLoaderReady();
}

MapPrefabPartsBackreadComponent::~MapPrefabPartsBackreadComponent() = default;

ZKRF::ZKRuntimeClass* MapPrefabPartsBackreadComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapPrefabPartsBackreadComponent>();
}
