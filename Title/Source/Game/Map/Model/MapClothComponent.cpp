/*
 * Builds, steps and frees one cloth control for the entity as its back-read levels come and go. An
 * activation runs BuildFromLevel, which swaps the old cloth for a new one through ReleaseCloth and
 * BuildCloth, and then joins both update slots. In each frame Update opens the step with
 * PrepareStep and the proxy's UpdateCloth closes it with FinishStep. The cloth and its wind
 * reactor come from the same heap and are released together, and m_proxyAttached tells whether the
 * slots have to be left again.
 */
#include "Title/Source/Game/Map/Model/MapClothComponent.h"

#include <algorithm>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Map/Wind/MapClothWindReactor.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Model/MapFlverModelCtrl.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/Wind/WindReactorFunctions.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Graphics/AppModel/ClothModelCtrl.h"

namespace MapClothComponentDetail {

zk_float32 FrameTimeOf(const GameFrameRecord* frame) { return frame != nullptr ? frame->frameTime : 0.0f; }

}  // namespace MapClothComponentDetail

MapClothComponent::MapClothComponent(ZKKR::ZKAllocator* heap)
    : MapEntityComponent(-1), m_heap(heap), m_proxy(kClothTaskSlot, this, &MapClothComponent::UpdateCloth) {}

// The proxy is a member, so it has to leave the entity before its storage goes. DetachProxy
// returns at once when OnDetach has already taken it out.
MapClothComponent::~MapClothComponent() {
    Finalize();
    DetachProxy();
}

ZKRF::ZKRuntimeClass* MapClothComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapClothComponent>();
}

ZKKR::ZKAllocator* MapClothComponent::Heap() const { return m_heap != nullptr ? m_heap : ZKKR::GetDefaultHeap(); }

bool MapClothComponent::Initialize() {
    // Leaving first keeps a repeated Initialize from joining the listeners twice.
    LeaveBackread();
    GameEntity* owner = GetOwner();
    m_model = owner != nullptr ? owner->FindComponent<MapModelComponent>() : nullptr;
    MapBackreadComponent* backread = owner != nullptr ? owner->FindComponent<MapBackreadComponent>() : nullptr;
    if (backread != nullptr) backread->AddListener(this);
    return true;
}

void MapClothComponent::Finalize() {
    if (m_cloth != nullptr) ReleaseCloth();
    LeaveBackread();
    m_model = nullptr;
}

void MapClothComponent::LeaveBackread() {
    if (backreadChain != nullptr) backreadChain->RemoveListener(this);
}

void MapClothComponent::OnDetach() {
    if (!m_proxyAttached) return;
    SetUpdateGroup(-1);
    DetachProxy();
}

void MapClothComponent::DetachProxy() {
    if (!m_proxyAttached) return;
    if (GameEntity* owner = m_proxy.GetOwner()) owner->RemoveComponent(&m_proxy, false);
    m_proxyAttached = false;
}

void MapClothComponent::Update(const GameFrameRecord* frame) {
    if (m_cloth != nullptr) m_cloth->PrepareStep(MapClothComponentDetail::FrameTimeOf(frame));
}

bool MapClothComponent::BuildFromLevel(MapBackreadComponent* component, zk_int32 level) {
    if (component == nullptr) return false;
    const void* data = component->GetClothResource(level);
    const void* mapping = component->GetClothSetup(level);
    if (data == nullptr || mapping == nullptr) return false;
    // The old cloth goes only once both new resources are found, so a level that lacks either one
    // leaves the running cloth alone.
    if (m_cloth != nullptr) ReleaseCloth();
    BuildCloth(static_cast<HavokClothData*>(const_cast<void*>(data)),
               static_cast<PXClothModelMappingData*>(const_cast<void*>(mapping)));
    return true;
}

void MapClothComponent::OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) {
    (void)streaming;
    // The build comes first in the test, so a further level still replaces the cloth while the
    // proxy and the update slot stay as they are.
    if (!BuildFromLevel(component, level) || m_proxyAttached) return;
    GameEntity* owner = GetOwner();
    if (owner == nullptr) return;
    SetUpdateGroup(kStepTaskSlot);
    owner->AddComponent(&m_proxy);
    m_proxyAttached = true;
}

void MapClothComponent::OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) {
    // With any other streaming value the proxy stays in while the cloth is swapped under it; if no
    // lower level fits, Update and UpdateCloth find a null cloth and do nothing.
    if (streaming == 1 && m_proxyAttached) {
        SetUpdateGroup(-1);
        DetachProxy();
    }
    if (m_cloth != nullptr) ReleaseCloth();
    // When level 2 goes, level 1 is tried and then level 0; when level 0 goes the loop does not
    // run and the cloth stays released.
    for (zk_int32 lower = level - 1; lower >= 0; --lower)
        if (BuildFromLevel(component, lower)) return;
}

zk_int16 MapClothComponent::CollisionKeyBelow() const {
    const MapFlverModelCtrl* model = m_model != nullptr ? m_model->GetModel() : nullptr;
    if (model == nullptr) return -1;
    const AppModelBox box = model->GetWorldBox();
    const WindReactorBox query{box.minimum, box.maximum};
    if (m_floorRays != nullptr) return QueryFloorAttribute(query, m_floorRays);
    GameWorld* game = GetGameWorld();
    PXWorld* world = game != nullptr ? game->GetPhysicsWorld() : nullptr;
    if (world == nullptr) return -1;
    PXWorldFloorRays rays(world);
    return QueryFloorAttribute(query, &rays);
}

void MapClothComponent::BuildCloth(HavokClothData* data, PXClothModelMappingData* mapping) {
    ZKKR::ZKAllocator* heap = Heap();
    MapFlverModelCtrl* model = m_model != nullptr ? m_model->GetModel() : nullptr;
    m_cloth = new (heap) ClothModelCtrl(heap);
    if (m_cloth != nullptr) {
        // No bone limits.
        m_cloth->Setup(model, data, mapping, 0xFFFFFFFFu, 0xFFFFFFFFu);
        m_cloth->RequestRegistration(true, false);
    }
    m_windReactor = new (heap) MapClothWindReactor();
    if (m_windReactor == nullptr) return;
    // A reactor that cannot attach is dropped, and the cloth stays and is stepped without one.
    if (!m_windReactor->Attach(m_cloth)) {
        ZKKR::DeleteObject(m_windReactor, heap);
        m_windReactor = nullptr;
        return;
    }
    const MapEntity* entity = MapEntity::CastFrom(GetOwner());
    // Without a part below, the key -1 becomes 0xFFFF in the cast; an owner that is no MapEntity
    // gives block slot 0.
    m_windReactor->SetWind(entity != nullptr ? entity->GetBlockSlot() : 0, static_cast<zk_uint16>(CollisionKeyBelow()));
}

void MapClothComponent::ReleaseCloth() {
    ZKKR::ZKAllocator* heap = Heap();
    if (m_windReactor != nullptr) {
        // The reactor was attached to the cloth, so it is deleted while the cloth still exists.
        ZKKR::DeleteObject(m_windReactor, heap);
        m_windReactor = nullptr;
    }
    if (m_cloth != nullptr) {
        ZKKR::DeleteObject(m_cloth, heap);
        m_cloth = nullptr;
    }
}

void MapClothComponent::UpdateCloth(const GameFrameRecord* frame) {
    if (m_cloth == nullptr) return;
    // The step is finished before GetBounds, so the box folded into the model is the one of this
    // frame's cloth.
    m_cloth->FinishStep(MapClothComponentDetail::FrameTimeOf(frame));
    if (m_model == nullptr) return;
    // The cloth's box is in the entity's space, as the model's own box is: folding it into the
    // model's pending box widens the world box the next matrix push computes.
    if (MapFlverModelCtrl* model = m_model->GetModel()) {
        const AppModelBox box = m_cloth->GetBounds();
        if (!box.IsEmpty()) model->GrowPendingBox(box);
    }
    m_model->SetWorldMatrixDirty();
}
