/*
 * Fires bullets for a map object and remembers what it fired so that it can be ended later. Fire
 * goes through the control, which fills an emission request and gets an emitter id from the game's
 * emitter manager; AddBullet records bullets by id. Ids are kept instead of pointers, so an
 * emitter or bullet may end on its own and is looked up again when needed. Initialize has to
 * succeed before Fire can work, and the back-read events decide when Update runs and when the
 * lists are emptied.
 */
#include "Title/Source/Game/Map/Object/MapBulletSlotComponent.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Map/Animation/MapAnimationComponents.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/Model/MapFlverModelCtrl.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Bullet/BulletCreateInfo.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"

namespace MapBulletSlotComponentDetail {

// The manager is fetched on each use and may be null while there is no game world, so callers test
// the result.
BulletEmitterManager* Emitters() {
    GameWorld* game = GetGameWorld();
    return game ? game->GetBulletEmitterManager() : nullptr;
}

BulletManager* Bullets() {
    GameWorld* game = GetGameWorld();
    return game ? game->GetBulletManager() : nullptr;
}

}  // namespace MapBulletSlotComponentDetail

// ---- MapBulletCtrl

bool MapBulletCtrl::FillRequest(zk_int32 damageParamId, zk_int32 bulletParamId, BulletEmitRequest* out) const {
    // The reset comes first so that fields not set below hold their reset values instead of
    // leftovers from an earlier request.
    out->Reset();
    out->bulletParamId = bulletParamId;
    out->damageParamId = damageParamId;
    const MapObjPhysicsComponent* physics = m_owner ? m_owner->FindComponent<MapObjPhysicsComponent>() : nullptr;
    // Group 0 stands for an object without a physics component; the same fallback is used by the
    // slot's GetCollisionGroup.
    out->systemGroup = physics ? physics->GetCollisionGroup() : 0;
    out->attribute = kMapObjectAttribute;
    out->owner = GameEntityHandle::FromEntity(m_owner);
    out->attachmentPointId = 0;
    GameWorld* game = GetGameWorld();
    TargetManager* targets = game ? game->GetTargetManager() : nullptr;
    out->target = targets ? targets->MakeHandle(nullptr) : 0;
    // The other fields are already filled when this fails, so a caller must go by the result and
    // not by the contents of the request.
    return AddDamageParamValues(&out->modifiers, damageParamId);
}

zk_uint32 MapBulletCtrl::Emit(zk_int32 damageParamId, zk_int32 bulletParamId, zk_int32 unused) {
    (void)unused;
    BulletEmitterManager* emitters = MapBulletSlotComponentDetail::Emitters();
    if (!emitters) return 0;
    BulletEmitRequest request;
    // A request without its damage modifiers is dropped before the manager sees it, so no emitter
    // has to be taken back.
    if (!FillRequest(damageParamId, bulletParamId, &request)) return 0;
    return emitters->CreateEmitter(request, 1);
}

void MapBulletCtrl::RemoveEmitter(zk_uint32 emitterId) {
    if (BulletEmitterManager* emitters = MapBulletSlotComponentDetail::Emitters()) emitters->ReleaseEmitter(emitterId);
}

bool MapBulletCtrl::IsEmitterFinished(zk_uint32 emitterId) const {
    // The manager drops an emitter the frame it ends and never reuses its id, so one it no longer
    // lists is over.
    BulletEmitterManager* emitters = MapBulletSlotComponentDetail::Emitters();
    return !emitters || !emitters->IsActive(emitterId);
}

// ---- MapBulletSlotComponent

MapBulletSlotComponent::~MapBulletSlotComponent() { Finalize(); }

ZKRF::ZKRuntimeClass* MapBulletSlotComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapBulletSlotComponent>();
}

bool MapBulletSlotComponent::Initialize() {
    // The flag is set before any step can fail, because Finalize returns at once without it and
    // could not undo a partial set-up.
    m_flags = static_cast<zk_uint8>(m_flags | kFlagSetUp);
    GameEntity* owner = GetOwner();
    // A control left from an earlier call is kept, so a repeated Initialize does not leak one.
    if (m_ctrl == nullptr) {
        ZKKR::ZKAllocator* heap = owner ? ZKKR::GetAllocatorOf(owner) : nullptr;
        if (heap == nullptr) heap = ZKKR::GetDefaultHeap();
        void* memory = heap->Allocate(sizeof(MapBulletCtrl));
        if (memory == nullptr) {
            Finalize();
            return false;
        }
        // The control remembers the heap it came from, since Finalize must free it there, be it
        // the owner's or the default heap.
        m_ctrl = new (memory) MapBulletCtrl(heap, owner);
    }
    // These are starting capacities and not limits; the lists still grow when more entries are
    // live at once.
    m_emitters.reserve(3);
    m_bullets.reserve(10);
    if (owner) {
        if (MapMdlAnimationComponent* animation = owner->FindComponent<MapMdlAnimationComponent>())
            animation->AddTimeActHandler(&m_timeAct);
        MapEntity* map = MapEntity::CastFrom(owner);
        if (MapBackreadComponent* backread = map ? map->GetBackreadComponent() : nullptr) backread->AddListener(this);
    }
    return true;
}

void MapBulletSlotComponent::Finalize() {
    // A second call, such as the destructor's after an explicit Finalize, ends here.
    if ((m_flags & kFlagSetUp) == 0) return;
    if (backreadChain != nullptr) backreadChain->RemoveListener(this);
    if (GameEntity* owner = GetOwner()) {
        if (MapMdlAnimationComponent* animation = owner->FindComponent<MapMdlAnimationComponent>())
            animation->RemoveTimeActHandler(&m_timeAct);
    }
    if (m_ctrl != nullptr) {
        // The allocator is read before the destructor runs, as it is stored inside the control.
        // The control was built by placement new, so destroying it and freeing its memory are
        // separate steps.
        ZKKR::ZKAllocator* heap = m_ctrl->GetAllocator();
        m_ctrl->~MapBulletCtrl();
        heap->Free(m_ctrl);
        m_ctrl = nullptr;
    }
    m_flags = static_cast<zk_uint8>(m_flags & ~kFlagSetUp);
}

void MapBulletSlotComponent::LeaveTaskSlot() {
    // The flag records that this slot joined a task slot, so an object that did not stream in
    // leaves its update group untouched.
    if ((m_flags & kFlagInTaskSlot) != 0) SetUpdateGroup(-1);
    m_flags = static_cast<zk_uint8>(m_flags & ~kFlagInTaskSlot);
}

void MapBulletSlotComponent::OnDetach() { LeaveTaskSlot(); }

void MapBulletSlotComponent::Update(const GameFrameRecord* frame) {
    (void)frame;
    if (m_ctrl == nullptr) return;
    GameEntity* owner = GetOwner();
    const MapModelComponent* model = owner ? owner->FindComponent<MapModelComponent>() : nullptr;
    // An object without a model component does not count as hidden and keeps its bullets.
    if (model != nullptr && !model->IsVisible()) ClearAll();
}

void MapBulletSlotComponent::OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) {
    (void)component;
    (void)level;
    if (streaming != 1) return;
    SetUpdateGroup(kTaskSlot);
    m_flags = static_cast<zk_uint8>(m_flags | kFlagInTaskSlot);
}

void MapBulletSlotComponent::OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level,
                                                  zk_uint8 streaming) {
    (void)component;
    (void)level;
    if (streaming == 1) {
        ClearAll();
        LeaveTaskSlot();
        return;
    }
    // Bullets already in flight stay listed and fly on; this stops just the sources of new ones.
    RemoveEmitters();
}

bool MapBulletSlotComponent::Fire(zk_int32 damageParamId, zk_int32 bulletParamId, zk_int32 value) {
    if (m_ctrl == nullptr) return false;
    const zk_uint32 id = m_ctrl->Emit(damageParamId, bulletParamId, value);
    if (id == 0) return false;
    for (zk_uint32& entry : m_emitters) {
        // Reusing finished entries keeps the list short. With ids 7 and 9 listed and 7 finished, a
        // new emitter 12 gives 12 and 9; with both still running it is appended.
        if (entry == 0 || m_ctrl->IsEmitterFinished(entry)) {
            entry = id;
            return true;
        }
    }
    m_emitters.push_back(id);
    return true;
}

void MapBulletSlotComponent::AddBullet(const BulletObject* bullet) {
    const zk_uint32 id = bullet ? bullet->GetBulletId() : 0;
    if (id == 0) return;
    BulletManager* bullets = MapBulletSlotComponentDetail::Bullets();
    for (zk_uint32& entry : m_bullets) {
        // A bullet the manager can't find has ended, so its entry is free. Without a manager the
        // first listed entry counts as gone and is overwritten.
        if (entry != 0 && (!bullets || !bullets->FindBullet(static_cast<zk_int32>(entry)))) {
            entry = id;
            return;
        }
    }
    m_bullets.push_back(id);
}

void MapBulletSlotComponent::RemoveEmitters() {
    // Without a control there is nothing to pass the removal to, yet the list is emptied all the
    // same.
    if (m_ctrl != nullptr)
        for (zk_uint32 id : m_emitters)
            if (id != 0) m_ctrl->RemoveEmitter(id);
    m_emitters.clear();
}

void MapBulletSlotComponent::ClearAll() {
    // Emitters go before bullets, so the sources are released before the bullets they made are
    // ended.
    RemoveEmitters();
    if (BulletManager* bullets = MapBulletSlotComponentDetail::Bullets()) {
        // Bullets that have already ended are not found and are skipped.
        for (zk_uint32 id : m_bullets)
            if (BulletObject* bullet = id != 0 ? bullets->FindBullet(static_cast<zk_int32>(id)) : nullptr) bullet->End();
    }
    m_bullets.clear();
}

zk_uint16 MapBulletSlotComponent::GetCollisionGroup() const {
    GameEntity* owner = GetOwner();
    const MapObjPhysicsComponent* physics = owner ? owner->FindComponent<MapObjPhysicsComponent>() : nullptr;
    return physics ? physics->GetCollisionGroup() : 0;
}

ModelCtrl* MapBulletSlotComponent::GetModel() const {
    GameEntity* owner = GetOwner();
    const MapModelComponent* model = owner ? owner->FindComponent<MapModelComponent>() : nullptr;
    return model ? model->GetModel() : nullptr;
}

void RegisterMapBulletSlotComponent() {
    ZKRF::NameClass<MapBulletSlotComponent>(ZKRF_NAMES("MapBulletSlotComponent"));
    ZKRF::LinkBaseClass<MapBulletSlotComponent, MapEntityComponent>();
}
