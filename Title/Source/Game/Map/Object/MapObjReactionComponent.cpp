/*
 * Creates, drives and tears down the controls through which one map object reacts to touch,
 * contact, damage and breaking. The controls share one record, m_common, whose status carries
 * durability, motion state and the movable flag between them. OnAttached makes the controls and
 * adds three sibling components that are handed the collide controls; Initialize sets up the
 * touch, break and move controls that exist, and UpdateProxy advances them with the frame time.
 * The streaming callbacks renew or clear state, while the remaining entry points change
 * durability, movement or placement from outside. Since a control may be absent, methods test its
 * pointer before using it.
 */
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/Object/MapObjCollideNotifyComponent.h"
#include "Title/Source/Game/Map/Object/MapObjBreakCtrl.h"
#include "Title/Source/Game/Map/Object/MapObjCollideReaction.h"
#include "Title/Source/Game/Map/Object/MapObjDamageComponent.h"
#include "Title/Source/Game/Map/Object/MapObjMoveCtrl.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"
#include "Title/Source/Game/Map/Object/MapObjRigidBodyContactListener.h"
#include "Title/Source/Game/Map/Object/MapObjTouchCtrl.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"

namespace MapObjReactionComponentDetail {

// New controls are placed in the heap that holds the entity, or in the default heap when there is
// no entity or its heap is not found.
ZKKR::ZKAllocator* HeapOf(const GameEntity* entity) {
    ZKKR::ZKAllocator* heap = entity != nullptr ? ZKKR::GetAllocatorOf(entity) : nullptr;
    return heap != nullptr ? heap : ZKKR::GetDefaultHeap();
}

// Each control goes back to the heap that holds its block (the entity may be gone already).
template <class T>
void Free(T*& part) {
    if (part == nullptr) return;
    ZKKR::DeleteObject(part, ZKKR::GetAllocatorOf(part));
    part = nullptr;
}

// The pointer is cleared even without an entity, and nothing is deleted here, because an added
// component belongs to the entity.
template <class T>
void RemoveComponent(GameEntity* entity, T*& component) {
    if (component == nullptr) return;
    if (entity != nullptr) entity->RemoveComponent(component, true);
    component = nullptr;
}

}  // namespace MapObjReactionComponentDetail

// Only the rows and the data copied from them are ready after construction; the entity and the
// controls follow in OnAttached. m_common.params stays null, so row lookups go to the map
// manager's tables.
MapObjReactionComponent::MapObjReactionComponent(const MapParamRow& instanceRow,
                                                 const MapParamRow& objectRow, const MapParamRow& gdRow,
                                                 const MapParamRow& typeRow)
    : MapActionComponent(kActionPriority, instanceRow.U8(kObjectKindAt)) {
    m_data.kind = instanceRow.U8(kObjectKindAt);
    m_data.subType = m_data.kind;
    m_data.reactionType = instanceRow.U8(kReactionTypeAt);
    m_data.firstWord = static_cast<zk_int32>(instanceRow.U32(0));
    m_common.gdRow = gdRow;
    m_common.instanceRow = instanceRow;
    m_common.objectRow = objectRow;
    m_common.typeRow = typeRow;
}

MapObjReactionComponent::~MapObjReactionComponent() {
    // The entity releases the components it was given itself; only the controls are ours.
    FreeParts();
}

ZKRF::ZKRuntimeClass* MapObjReactionComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjReactionComponent>();
}

bool MapObjReactionComponent::Initialize() {
    if (!MapActionComponent::Initialize()) return false;
    GameEntity* owner = GetOwner();
    const bool kindNot15 = GetObjectKind() != kFallingKind;
    // The factory sets every component up again after a sibling refused its own set-up: controls
    // already set up for this object stay so, and the move control finds the physics component
    // again (the refused sibling may have been it).
    if (m_touchCtrl != nullptr && !m_touchCtrl->IsSetUp() &&
        !m_touchCtrl->Setup(owner, &m_common.status, m_common.typeRow, kindNot15))
        return false;
    if (m_breakCtrl != nullptr && !m_breakCtrl->IsSetUp() && !m_breakCtrl->Setup()) return false;
    if (m_moveCtrl != nullptr) {
        // Unlike the two controls above, which are skipped once set up, this one is initialised on
        // every call. Only the initialised flag is dropped; the other move flags survive. It comes
        // after the touch control because it is handed that control.
        m_moveCtrl->SetFlags(m_moveCtrl->GetFlags() & ~MapObjMoveCtrl::kInitialised);
        if (!m_moveCtrl->Initialize(MapEntity::CastFrom(owner), &m_common.status, m_common.typeRow, m_touchCtrl,
                                    kindNot15))
            return false;
    }
    return true;
}

// A failed creation returns at once and leaves everything after it null, so a missing break
// control, for example, also means no move control, no collide controls and no sibling components.
// The record's control pointers are filled before the collide controls receive the record's
// address.
void MapObjReactionComponent::OnAttached() {
    GameEntity* owner = GetOwner();
    if (owner == nullptr) return;
    ZKKR::ZKAllocator* heap = MapObjReactionComponentDetail::HeapOf(owner);
    m_common.entity = MapEntity::CastFrom(owner);
    m_touchCtrl = new (heap) MapObjTouchCtrl();
    if (m_touchCtrl == nullptr) return;
    m_common.touchCtrl = m_touchCtrl;
    // Bit 0 of the flag byte decides whether the object gets a break control at all. The break
    // mode has to be in the status before the creation call, which receives that status.
    if ((m_common.gdRow.U8(kGdFlagsAt) & 1u) != 0) {
        m_common.status.breakMode = MapObjRigidBodyContactListener::GetReactionContactMode(m_common.gdRow.U8(kGdFlagsAt), owner);
        m_breakCtrl = CreateMapObjBreakCtrl(heap, m_common.entity, m_common.typeRow, &m_common.status,
                                            m_common.instanceRow);
        if (m_breakCtrl == nullptr) return;
        m_common.breakCtrl = m_breakCtrl;
    }
    // An absent type row reads as weight class 0, which is not the immovable class, so such an
    // object still gets a move control, and its move class of 0 makes it movable.
    if (m_common.typeRow.U8(kTypeWeightClassAt) != kImmovableWeightClass) {
        m_moveCtrl = new (heap) MapObjMoveCtrl();
        if (m_moveCtrl == nullptr) return;
        m_common.moveCtrl = m_moveCtrl;
        const zk_uint8 moveClass = m_common.typeRow.U8(kTypeMoveClassAt);
        // Objects of other move classes own a move control too, but IsMovable stays false for them
        // until SetMovable is called.
        if (moveClass == 0 || moveClass == 1) m_common.status.movable = 1;
    }
    m_chrCollide = new (heap) MapObjChrCollideReactionCtrl(&m_common);
    if (m_chrCollide == nullptr) return;
    m_dmgCollide = new (heap) MapObjDmgCollideReactionCtrl(&m_common);
    if (m_dmgCollide == nullptr) return;
    m_entityCollide = new (heap) MapObjEntityCollideReactionCtrl(&m_common);
    if (m_entityCollide == nullptr) return;
    m_collideNotify = new (heap) MapObjCollideNotifyComponent(m_chrCollide, m_entityCollide);
    if (m_collideNotify == nullptr) return;
    owner->AddComponent(m_collideNotify);
    m_damage = new (heap) MapObjDamageComponent(m_dmgCollide);
    if (m_damage == nullptr) return;
    owner->AddComponent(m_damage);
    m_supportNotify = new (heap) MapObjSupportNotifyComponent(m_chrCollide);
    if (m_supportNotify == nullptr) return;
    owner->AddComponent(m_supportNotify);
}

void MapObjReactionComponent::OnDetach() {
    using namespace MapObjReactionComponentDetail;
    GameEntity* owner = GetOwner();
    // The three siblings were given pointers to the collide controls, so they must leave the
    // entity before FreeParts deletes those controls. The base call comes last, after the owner
    // has been used.
    RemoveComponent(owner, m_supportNotify);
    RemoveComponent(owner, m_collideNotify);
    RemoveComponent(owner, m_damage);
    FreeParts();
    MapActionComponent::OnDetach();
}

// Runs from both OnDetach and the destructor; each pointer is null afterwards, so a second run
// finds nothing left to free. The collide controls go first because they were given the address of
// m_common, which points at the others, and the move control goes before the touch control it was
// handed.
void MapObjReactionComponent::FreeParts() {
    using namespace MapObjReactionComponentDetail;
    Free(m_entityCollide);
    Free(m_dmgCollide);
    Free(m_chrCollide);
    // The break control came from a creation function rather than a plain new here, so it is
    // released through the matching destroy function.
    DestroyMapObjBreakCtrl(m_breakCtrl);
    m_breakCtrl = nullptr;
    Free(m_moveCtrl);
    Free(m_touchCtrl);
    m_common.breakCtrl = nullptr;
    m_common.moveCtrl = nullptr;
    m_common.touchCtrl = nullptr;
}

void MapObjReactionComponent::UpdateProxy(const GameFrameRecord* frame) {
    const zk_float32 dt = frame != nullptr ? frame->frameTime : 0.0f;
    // This stands before the level test so that the character control starts its frame even while
    // the object's level is not available.
    if (m_chrCollide != nullptr) m_chrCollide->BeginFrame();
    const MapEntity* entity = MapEntity::CastFrom(GetOwner());
    if (entity == nullptr || !entity->IsLevelAvailable(-1)) return;
    bool touchedNow = false;
    if (m_moveCtrl != nullptr) {
        // The touched flag is compared across Apply to catch the one frame in which the move
        // control turns an untouched object into a touched one.
        const bool before = m_touchCtrl != nullptr && m_touchCtrl->IsTouched();
        m_moveCtrl->Apply();
        touchedNow = !before && m_touchCtrl != nullptr && m_touchCtrl->IsTouched();
    }
    if (m_breakCtrl != nullptr) m_breakCtrl->Update(dt);
    if (m_entityCollide != nullptr) m_entityCollide->Tick(dt);
    // The falling state is written only after the break control's update. An object that is
    // touched and breaks in the same frame therefore keeps the state its break left, and one
    // without a break control gets no falling state here.
    if (touchedNow && m_breakCtrl != nullptr && !m_breakCtrl->IsBroken())
        m_common.status.motionState = GetObjectKind() == kFallingKind ? MapObjTouchCtrl::kFallingKind15
                                                                       : MapObjTouchCtrl::kFalling;
}

void MapObjReactionComponent::OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) {
    MapActionComponent::OnBackreadActivate(component, level, streaming);
    if (streaming != 1) return;
    // The status in m_common outlasts streaming, so the break physics is applied again on each
    // activation whose streaming value is 1. The base class has already handled the activation by
    // then.
    ApplyBreakPhysics(MapEntity::CastFrom(GetOwner()));
    if (m_moveCtrl != nullptr) m_moveCtrl->RefreshDrawMask();
}

void MapObjReactionComponent::OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level,
                                                   zk_uint8 streaming) {
    if (streaming == 1) {
        // A re-streamed object can be touched again.
        if (m_touchCtrl != nullptr) m_touchCtrl->ClearTouched();
        BindAreaBreakObject(MapEntity::CastFrom(GetOwner()));
    }
    // The base class comes last here, the reverse of activation, so the steps above run before it
    // handles the deactivation.
    MapActionComponent::OnBackreadDeactivate(component, level, streaming);
}

void MapObjReactionComponent::Touch() {
    if (m_touchCtrl != nullptr) m_touchCtrl->Touch();
}

void MapObjReactionComponent::SetBreakProtected(bool on) {
    if (m_breakCtrl != nullptr) m_breakCtrl->SetProtected(on);
}

void MapObjReactionComponent::SetTouchState(zk_int32 state) {
    if (m_touchCtrl == nullptr) return;
    // A broken object keeps the physics its break gave it.
    const MapObjPhysicsComponent* body = GetMapObjPhysicsComponent(MapEntity::CastFrom(GetOwner()));
    // A missing physics component counts as having no break entry. If either result field is set,
    // the requested touch state is dropped and the caller is not told.
    const MapObjBreakPhysicsState physics =
        GetBreakPhysicsState(m_common.instanceRow, &m_common.status, body != nullptr && body->HasBreakEntry());
    if (physics.applyEntry != 0 || physics.placeAtLayout != 0) return;
    m_touchCtrl->SetTouchState(state);
}

zk_int32 MapObjReactionComponent::GetSupportInfo(zk_int32 out[5]) const {
    // On this early return the out array is left unwritten, so a caller must check the result
    // before reading it.
    if (m_chrCollide == nullptr || m_supportNotify == nullptr) return 0;
    return m_chrCollide->GetRiderCounts(out);
}

bool MapObjReactionComponent::IsMovable() const { return m_moveCtrl != nullptr && m_common.status.movable != 0; }

bool MapObjReactionComponent::SetMovable() {
    // The flag is not set without a move control, which keeps it in step with IsMovable.
    if (m_moveCtrl == nullptr) return false;
    m_common.status.movable = 1;
    return true;
}

void MapObjReactionComponent::SetMoveFlags(zk_uint32 flags) {
    if (m_moveCtrl != nullptr) m_moveCtrl->SetFlags(flags);
}

bool MapObjReactionComponent::GetMoveFlags(zk_uint32* out) const {
    // A missing control writes 0, the same as a control with no flags set; only the return value
    // tells the two apart. A null out is allowed when just that answer is wanted.
    if (out != nullptr) *out = m_moveCtrl != nullptr ? m_moveCtrl->GetFlags() : 0;
    return m_moveCtrl != nullptr;
}

// Lowering the value goes through the break control as damage, while raising it writes the status
// directly and leaves maxDurability alone, so the current value can exceed the maximum. The cap in
// the last branch is needed because converting a float beyond the int range is undefined in C++.
void MapObjReactionComponent::SetDurability(zk_float32 value, zk_uint8 forced) {
    if (m_breakCtrl == nullptr) return;
    MapObjBreakAttack attack;
    attack.damageParamId = -1;
    attack.forced = forced;
    MapObjStatus& status = m_common.status;
    // Written as a negated comparison so that NaN lands here too, together with zero and negative
    // values, and never reaches the integer conversions below.
    if (!(value > 0.0f)) {
        m_breakCtrl->Break(attack);
    } else if (value <= static_cast<zk_float32>(status.currentDurability)) {
        MapObjBreakDamage damage;
        // The damage is the gap to the wanted value, cut to a whole number: from 100 down to 30 is
        // 70, and down to 30.5 is 69. Asking for the current value gives damage of 0.
        damage.amount = static_cast<zk_uint32>(static_cast<zk_float32>(status.currentDurability) - value);
        m_breakCtrl->Damage(GameEntityHandle(), damage, attack);
    } else {
        // Values beyond what an int holds stay at its largest.
        status.currentDurability = value >= 2147483520.0f ? 0x7FFFFF80 : static_cast<zk_int32>(value);
    }
    // Tested after all three branches, so it sees the durability that a break or damage has just
    // left.
    if (status.currentDurability == 0) GetMapObjDamageSource().StopRumble(m_common.entity);
}

void MapObjReactionComponent::BreakNow(const MapObjBreakAttack& attack) {
    if (m_breakCtrl == nullptr) return;
    m_breakCtrl->Break(attack);
    // The rumble stops whatever Break did, whereas SetDurability stops it only at durability 0.
    GetMapObjDamageSource().StopRumble(m_common.entity);
}

void MapObjReactionComponent::ResetDurability() {
    if (m_breakCtrl != nullptr) m_breakCtrl->ResetDurability();
}

void MapObjReactionComponent::ForceStateActState(zk_int32 state) {
    GameEntity* owner = GetOwner();
    MapObjStateActComponent* stateAct = GetMapObjStateActComponent(owner);
    if (stateAct == nullptr) return;
    // The state is narrowed to one byte, so 256 would arrive as 0.
    stateAct->ForceState(static_cast<zk_uint8>(state));
    if (!stateAct->IsInBrokenState() || m_breakCtrl == nullptr) return;
    stateAct->NoticeState(stateAct->GetState());
    // Durability is zeroed directly and the control's Break is not called: the object is placed in
    // its broken state rather than broken by an attack.
    m_common.status.currentDurability = 0;
    MapEntity* entity = MapEntity::CastFrom(owner);
    BindAreaBreakObject(entity);
    // While the level is not available the physics is left alone; OnBackreadActivate applies it on
    // an activation whose streaming value is 1.
    if (entity != nullptr && entity->IsLevelAvailable(-1)) ApplyBreakPhysics(entity);
}

void MapObjReactionComponent::ResetObject() {
    GameEntity* owner = GetOwner();
    MapEntity* entity = MapEntity::CastFrom(owner);
    // Durability, touch and motion state are reset before the entity test, so they return to their
    // starting point even without an entity.
    if (m_breakCtrl != nullptr) m_breakCtrl->ResetDurability();
    if (m_touchCtrl != nullptr) m_touchCtrl->ClearTouched();
    // This also makes Accepts return true again for an object whose motion state was broken.
    m_common.status.motionState = MapObjTouchCtrl::kResting;
    if (entity == nullptr) return;
    Matrix44 placement;
    GetResetPlacement(&placement);
    // The matrix has to be set before the model and physics steps below: the world matrix is
    // marked dirty because of it, and SyncBodyToEntity is meant to pick up the new placement.
    entity->SetMatrix(placement);
    if (MapModelComponent* model = entity->FindComponent<MapModelComponent>()) {
        model->ResetModelPose();
        model->SetWorldMatrixDirty();
    }
    if (MapObjPhysicsComponent* physics = entity->FindComponent<MapObjPhysicsComponent>()) {
        physics->Stop();
        // Only an object with a move control has its body brought back to the entity; for the
        // others the body is just stopped.
        if (m_moveCtrl != nullptr) physics->SyncBodyToEntity();
    }
    if (MapObjStateActComponent* stateAct = GetMapObjStateActComponent(owner)) stateAct->Resync();
}

void MapObjReactionComponent::GetResetPlacement(Matrix44* out) const {
    if (out == nullptr) return;
    const MapEntity* entity = MapEntity::CastFrom(GetOwner());
    if (entity == nullptr) {
        *out = Matrix44::Identity();
        return;
    }
    // A prefab part is placed through its part component; other entities use their own layout
    // matrix.
    if (const PrefabPartsComponent* part = entity->FindComponent<PrefabPartsComponent>())
        part->GetPlacementMatrix(out);
    else
        entity->GetLayoutMatrix(out);
    // The lift follows the object's own up axis, row 1, not the world's, so a tilted object shifts
    // along its tilt. An upright, unscaled object has row 1 at (0, 1, 0) and rises by exactly
    // kResetLift in y; a scale of 2 in that row doubles the lift.
    if (m_common.typeRow.U8(kTypeWeightClassAt) != kImmovableWeightClass) {
        out->row[3].x += out->row[1].x * kResetLift;
        out->row[3].y += out->row[1].y * kResetLift;
        out->row[3].z += out->row[1].z * kResetLift;
    }
}

void MapObjReactionComponent::Request(const MapObjReactionRequest& request) {
    // A full queue drops its oldest request, so the newest is always kept, the rest stay in order
    // of arrival and the size never passes kRequestLimit.
    if (m_requests.size() >= kRequestLimit) m_requests.erase(m_requests.begin());
    m_requests.push_back(request);
}

bool MapObjReactionComponent::Accepts() const { return m_common.status.motionState != MapObjStatus::kMotionBroken; }

// The result points into the component itself, so it must not be kept beyond the component's life.
const MapObjReactionData* GetMapObjReactionData(GameEntity* entity) {
    const MapObjReactionComponent* component = GetMapObjReactionComponent(entity);
    return component != nullptr ? &component->GetData() : nullptr;
}

bool IsMapObjInMotionState5(const GameEntity* entity) {
    const MapObjReactionComponent* component =
        entity != nullptr ? entity->FindComponent<MapObjReactionComponent>() : nullptr;
    return component != nullptr && component->GetStatus().motionState == MapObjTouchCtrl::kScripted5;
}

// The classes are handled from base to derived, so MapActionComponent is named and linked to
// MapEntityComponent before MapObjReactionComponent is linked to it.
void RegisterMapObjReactionComponents() {
    ZKRF::NameClass<MapActionComponent>(ZKRF_NAMES("MapActionComponent"));
    ZKRF::LinkBaseClass<MapActionComponent, MapEntityComponent>();
    ZKRF::NameClass<MapObjReactionComponent>(ZKRF_NAMES("MapObjReactionComponent"));
    ZKRF::LinkBaseClass<MapObjReactionComponent, MapActionComponent>();
}
