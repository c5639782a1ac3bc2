/*
 * Keeps up to two rigid bodies in step with the shape data given to Attach, the enabled flag and
 * each other. Attach makes and configures a body, Detach and Finalize end it through DestroyBody,
 * and Update moves existing bodies into or out of the worlds when the flag and their attached
 * state differ. The low body's layer depends on whether a high body exists, so Attach and Detach
 * set it again whenever they change the high one.
 */
#include "Title/Source/Game/Map/Hit/MapHitPhysicsComponent.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpPhysicsData.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Hit/MapHitContactListeners.h"
#include "Title/Source/Game/Map/Hit/MapHitLayers.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/Body/PXModelRigidBodyContactListener.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

namespace MapHitPhysicsComponentDetail {

PXWorld* PhysicsWorld() {
    GameWorld* manager = GetGameWorld();
    return manager != nullptr ? manager->GetPhysicsWorld() : nullptr;
}

PXClothWorld* ClothWorld() {
    GameWorld* manager = GetGameWorld();
    return manager != nullptr ? manager->GetClothWorld() : nullptr;
}

// The first body of the first shape record (physics system) that has one.
const hkpRigidBody* FirstShapeBody(const HavokPhysicsData* shapeData) {
    const hkpPhysicsData* data = shapeData != nullptr ? shapeData->GetPhysicsData() : nullptr;
    if (data == nullptr) return nullptr;
    for (zk_int32 i = 0; i < data->getNumPhysicsSystems(); ++i) {
        const hkpPhysicsSystem* system = data->getPhysicsSystem(i);
        if (system != nullptr && system->getNumRigidBodies() > 0 && system->getRigidBody(0) != nullptr)
            return system->getRigidBody(0);
    }
    return nullptr;
}

}  // namespace MapHitPhysicsComponentDetail

MapHitPhysicsComponent::MapHitPhysicsComponent(ZKKR::ZKAllocator* heap) : MapPhysicsComponent(kTaskSlot, heap) {}

MapHitPhysicsComponent::~MapHitPhysicsComponent() { MapHitPhysicsComponent::Finalize(); }

ZKRF::ZKRuntimeClass* MapHitPhysicsComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapHitPhysicsComponent>();
}

void MapHitPhysicsComponent::Finalize() {
    // The component is out of the back-read chain before its bodies go. When the destructor runs
    // this a second time, the body pointers are null and nothing more is destroyed.
    MapPhysicsComponent::Finalize();
    // Teardown frees the bodies even when the physics world has gone first.
    DestroyBody(m_highBody, false);
    DestroyBody(m_lowBody, true);
}

zk_int32 MapHitPhysicsComponent::GetCollisionKind() const {
    const MapEntity* entity = MapEntity::CastFrom(GetOwner());
    const MsbPartEntry* part = entity != nullptr ? entity->GetLayoutPartRecord() : nullptr;
    // Without a layout record the kind is 0, which takes the layers of an ordinary kind and has no
    // contact listener.
    return part != nullptr ? part->GetCollisionKind() : 0;
}

zk_int32 MapHitPhysicsComponent::GetLowLayer() const {
    // Answers for m_highBody as it is at the call, so callers must set or clear that pointer
    // first. For kind 0 without the alternate byte this gives 10 with a high body and 12 without.
    return MapHitLayers::GetLayer(GetCollisionKind(), m_alternate != 0,
                                  m_highBody != nullptr ? MapHitLayers::kLowWithHigh : MapHitLayers::kLowAlone);
}

hkpContactListener* MapHitPhysicsComponent::GetContactListener() const {
    // The map manager holds the kinds' listeners: the pass-through one for the ground kinds, the
    // enemy-wall filter for enemy walls and the water filter for water.
    GameWorld* manager = GetGameWorld();
    MapManager* maps = manager != nullptr ? manager->GetMapManager() : nullptr;
    if (maps == nullptr) return nullptr;
    switch (MapHitLayers::GetContactListenerIndex(GetCollisionKind())) {
        case 0:
            return maps->GetThroughContactListener();
        case 1:
            return maps->GetEnemyWallContactListener();
        case 2:
            return maps->GetWaterContactListener();
        default:
            return nullptr;
    }
}

void MapHitPhysicsComponent::Attach(bool lowDetail, HavokPhysicsData* shapeData) {
    PXWorld* world = MapHitPhysicsComponentDetail::PhysicsWorld();
    if (world == nullptr) return;
    if (GetBody(lowDetail) != nullptr) Detach(lowDetail);
    const hkpRigidBody* shapeBody = MapHitPhysicsComponentDetail::FirstShapeBody(shapeData);
    if (shapeBody == nullptr) return;
    ZKKR::ZKAllocator* heap = GetHeap() != nullptr ? GetHeap() : ZKKR::GetDefaultHeap();
    PXRigidBody* body = new (heap) PXRigidBody();
    if (body == nullptr) return;
    body->BindShapeBody(shapeBody);
    body->SetBodyMode(kBodyMode);
    // A low body made while a high one exists gets its "with high" layer at once, so either order
    // of attaching ends with the same layers.
    body->SetLayer(lowDetail ? GetLowLayer() : MapHitLayers::GetLayer(GetCollisionKind(), m_alternate != 0,
                                                                      MapHitLayers::kHigh));
    // The body refers to user data held inside this component, so the bodies must be destroyed
    // before the base class is; the destructor's Finalize does that.
    body->SetUserData(GetUserData());
    Matrix44 placement;
    GetWorldMatrix(&placement);
    body->SetPlacement(placement);
    body->SetBodyKind(kBodyKind);
    if (hkpContactListener* listener = GetContactListener())
        if (body->GetRigidBody() != nullptr) body->GetRigidBody()->addContactListener(listener);
    // While the part is disabled the body is made but joins neither world; Update adds it once the
    // flag is on.
    if (m_enabled != 0) world->AddEntity(body);
    if (lowDetail) {
        m_lowBody = body;
        if (m_enabled != 0)
            if (PXClothWorld* cloth = MapHitPhysicsComponentDetail::ClothWorld()) cloth->AddRigidBody(body);
        return;
    }
    m_highBody = body;
    // m_highBody is already set, so GetLowLayer now gives the "with high" layer, and the filter
    // update makes the world apply it.
    if (m_lowBody != nullptr) {
        m_lowBody->SetLayer(GetLowLayer());
        world->UpdateCollisionFilter(m_lowBody);
    }
}

// Nulls the caller's pointer through the reference, so a later GetLowLayer sees the body as gone
// and a repeated call returns at once.
void MapHitPhysicsComponent::DestroyBody(PXRigidBody*& body, bool cloth) {
    if (body == nullptr) return;
    if (cloth)
        if (PXClothWorld* clothWorld = MapHitPhysicsComponentDetail::ClothWorld()) clothWorld->RemoveRigidBody(body);
    // The body must leave its worlds before it is freed. It names its own physics world, so this
    // step does not depend on the game still offering one.
    if (body->IsAttached()) body->GetWorld()->RemoveEntity(body);
    if (hkpContactListener* listener = GetContactListener())
        if (body->GetRigidBody() != nullptr) body->GetRigidBody()->removeContactListener(listener);
    // The allocator is asked of the object because Attach may have used either the component's
    // heap or the default one.
    ZKKR::DeleteObject(body, ZKKR::GetAllocatorOf(body));
    body = nullptr;
}

void MapHitPhysicsComponent::Detach(bool lowDetail) {
    PXWorld* world = MapHitPhysicsComponentDetail::PhysicsWorld();
    if (world == nullptr) return;
    if (lowDetail) {
        DestroyBody(m_lowBody, true);
        return;
    }
    // This has to come before GetLowLayer, which then answers for a low body on its own.
    DestroyBody(m_highBody, false);
    if (m_lowBody != nullptr) {
        m_lowBody->SetLayer(GetLowLayer());
        world->UpdateCollisionFilter(m_lowBody);
    }
}

void MapHitPhysicsComponent::DetachByDetail(bool lowDetail) {
    if (m_highBody != nullptr) Detach(false);
    if (lowDetail && m_lowBody != nullptr) Detach(true);
}

void MapHitPhysicsComponent::Update(const GameFrameRecord* frame) {
    (void)frame;
    PXWorld* world = MapHitPhysicsComponentDetail::PhysicsWorld();
    if (world == nullptr) return;
    const bool on = m_enabled != 0;
    PXClothWorld* cloth = MapHitPhysicsComponentDetail::ClothWorld();
    // Acts only on a difference, so switching the part off and on again between two updates
    // changes nothing.
    if (m_lowBody != nullptr && m_lowBody->IsAttached() != on) {
        if (on) {
            world->AddEntity(m_lowBody);
            if (cloth != nullptr) cloth->AddRigidBody(m_lowBody);
        } else {
            if (cloth != nullptr) cloth->RemoveRigidBody(m_lowBody);
            world->RemoveEntity(m_lowBody);
        }
    }
    if (m_highBody != nullptr && m_highBody->IsAttached() != on) {
        if (on)
            world->AddEntity(m_highBody);
        else
            world->RemoveEntity(m_highBody);
    }
}
