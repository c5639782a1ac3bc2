/*
 * Moves a map object's body between motion states and passes a touch on to its neighbours. Setup
 * has to succeed first, since Touch and SetTouchState do nothing until the set-up bit is on. Touch
 * makes a resting object dynamic, builds a box around its model and hands it to a physics query,
 * whose movable hits are touched in turn through their reaction components. SetTouchState takes
 * the scripted route to the same body, using a table with one row per state. Both keep the current
 * state in the shared MapObjStatus and draw mass, friction, restitution and gravity from the type
 * row.
 */
#include "Title/Source/Game/Map/Object/MapObjTouchCtrl.h"

#include <cfloat>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Map/Model/MapFlverModelCtrl.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"
#include "Title/Source/Game/Map/Object/MapObjReactionCommon.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Source/Game/Map/MapParamContainer.h"
#include "Title/Source/Physics/PXCollisionCollector.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace MapObjTouchCtrlDetail {

// The collision layers of the motion states 0 to 6, and what each gives the body.
struct StateRow {
    zk_int32 motionType;
    zk_int32 layer;
    zk_uint8 bodyFlags;
    bool material;
    bool contacts;
};
// Indexed directly by motion state, so the row order has to follow MotionState: state 3
// (kFallingKind15) reads the fourth row, a dynamic body on layer 22.
constexpr StateRow kStates[] = {
    {MapObjPhysicsComponent::kFixed, 19, 1, false, false},
    {MapObjPhysicsComponent::kDynamic, 20, 1, true, true},
    {MapObjPhysicsComponent::kDebris, 21, 1, true, false},
    {MapObjPhysicsComponent::kDynamic, 22, 1, true, true},
    {MapObjPhysicsComponent::kFixed, 23, 1, false, false},
    {MapObjPhysicsComponent::kFixed, 17, 0, false, true},
    {MapObjPhysicsComponent::kFixed, 24, 0, false, false},
};
constexpr zk_int32 kStateCount = static_cast<zk_int32>(sizeof(kStates) / sizeof(kStates[0]));

MapObjPhysicsComponent* PhysicsOf(GameEntity* entity) {
    return entity != nullptr ? entity->FindComponent<MapObjPhysicsComponent>() : nullptr;
}

// x * m's rotation rows.
Vector4 Rotate(const Vector4& v, const Matrix44& m) {
    return {v.x * m.row[0].x + v.y * m.row[1].x + v.z * m.row[2].x,
            v.x * m.row[0].y + v.y * m.row[1].y + v.z * m.row[2].y,
            v.x * m.row[0].z + v.y * m.row[1].z + v.z * m.row[2].z, 0.0f};
}

}  // namespace MapObjTouchCtrlDetail

bool MapObjTouchCtrl::Setup(GameEntity* entity, MapObjStatus* status, const MapParamRow& typeRow, bool kindNot15) {
    // A second call is refused, so the entity, status and type row stay fixed once taken; the
    // later methods rely on the non-null pointers checked here.
    if (IsSetUp() || entity == nullptr || status == nullptr || !typeRow.Exists()) return false;
    m_entity = entity;
    m_status = status;
    m_typeRow = typeRow;
    m_flags = static_cast<zk_uint8>(m_flags | kSetUp);
    if (kindNot15) m_flags = static_cast<zk_uint8>(m_flags | kKindNot15);
    return true;
}

zk_float32 MapObjTouchCtrl::TypeRowFloat(zk_size_t at) const {
    return m_typeRow.F32(at);
}

void MapObjTouchCtrl::ApplyMaterial() {
    MapObjPhysicsComponent* physics = MapObjTouchCtrlDetail::PhysicsOf(m_entity);
    if (physics == nullptr) return;
    physics->SetMass(TypeRowFloat(kMassAt));
    physics->SetFriction(TypeRowFloat(kFrictionAt));
    physics->SetRestitution(TypeRowFloat(kRestitutionAt));
    ApplyWeight();
}

void MapObjTouchCtrl::Touch() {
    using namespace MapObjTouchCtrlDetail;
    if (!IsSetUp() || IsTouched()) return;
    // Set before the spread below: if a touched neighbour's own spread reaches this object again,
    // the test above ends the chain.
    m_flags = static_cast<zk_uint8>(m_flags | kTouched);
    // An object that fails this test keeps its state but still spreads the touch.
    if (m_status->movable != 0 && m_status->currentDurability > 0 && m_status->motionState == kResting) {
        const bool kind15 = (m_flags & kKindNot15) == 0;
        // Written before the component look-up, so the state advances even for an object with no
        // physics component.
        m_status->motionState = kind15 ? kFallingKind15 : kFalling;
        if (MapObjPhysicsComponent* physics = PhysicsOf(m_entity)) {
            physics->SetMotionType(MapObjPhysicsComponent::kDynamic);
            physics->SetCollisionLayer(kStates[m_status->motionState].layer);
            physics->SetBodyFlags(1);
            ApplyMaterial();
            physics->SetContactReporting(true);
        }
    }
    const MapObjReactionComponent* reaction = m_entity->FindComponent<MapObjReactionComponent>();
    const zk_float32 range = reaction != nullptr ? reaction->GetInstanceRow().F32(kTouchRangeAt) : 0.0f;
    // The range is a factor, not a distance: 1.5 queries a box half as large again as the model in
    // each direction.
    if (range > 0.0f) MapObjTouch::TouchMovableObjectsInBox(m_entity, MapObjTouch::MakeTouchBox(m_entity, range));
}

void MapObjTouchCtrl::SetTouchState(zk_int32 state) {
    using namespace MapObjTouchCtrlDetail;
    if (!IsSetUp()) return;
    if ((state == kFalling || state == kFallingKind15) && m_status->movable == 0) return;
    // Once touched, an object can't be scripted back to rest until ClearTouched has run.
    if (state == kResting && IsTouched()) return;
    m_status->motionState = state;
    // The state is already stored here; the test keeps a value such as 7 from indexing past the
    // table.
    if (state < 0 || state >= kStateCount) return;
    MapObjPhysicsComponent* physics = PhysicsOf(m_entity);
    if (physics == nullptr) return;
    const StateRow& row = kStates[state];
    // A keyframed body stays keyframed when it comes to rest.
    if (!(state == kResting && physics->GetMotionType() == MapObjPhysicsComponent::kKeyframed))
        physics->SetMotionType(row.motionType);
    physics->SetCollisionLayer(row.layer);
    physics->SetBodyFlags(row.bodyFlags);
    if (row.material) ApplyMaterial();
    physics->SetContactReporting(row.contacts);
}

void MapObjTouchCtrl::ApplyWeight() {
    const GameWorld* game = GetGameWorld();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    MapObjPhysicsComponent* physics = MapObjTouchCtrlDetail::PhysicsOf(m_entity);
    if (maps == nullptr || physics == nullptr || !m_typeRow.Holds(kWeightClassAt, 1)) return;
    const MapParamRow weight = MapParamRow::Find(maps->GetParams().GetTable(MapParamContainer::kMapObjectWeightParam),
                                                 m_typeRow.U8(kWeightClassAt));
    // A missing weight row, or one too short for the four bytes at offset 4, leaves the body's
    // gravity factor as it was.
    if (weight.Holds(4, 4)) physics->SetGravityFactor(weight.F32(4));
}

namespace MapObjTouch {

MapObjOrientedBox MakeModelBox(GameEntity* entity) {
    MapObjOrientedBox box;
    box.halfExtents = {-FLT_MAX, -FLT_MAX, -FLT_MAX, 0.0f};
    const MapModelComponent* model = entity != nullptr ? entity->FindComponent<MapModelComponent>() : nullptr;
    const MapFlverModelCtrl* control = model != nullptr ? model->GetModel() : nullptr;
    if (control == nullptr || control->GetLocalBox().IsEmpty()) return box;
    const AppModelBox& local = control->GetLocalBox();
    Matrix44 world;
    GetEntityWorldMatrix(&world, entity);
    box.halfExtents = {(local.maximum.x - local.minimum.x) * 0.5f, (local.maximum.y - local.minimum.y) * 0.5f,
                       (local.maximum.z - local.minimum.z) * 0.5f, 0.0f};
    const Vector4 centre = {(local.maximum.x + local.minimum.x) * 0.5f, (local.maximum.y + local.minimum.y) * 0.5f,
                            (local.maximum.z + local.minimum.z) * 0.5f, 0.0f};
    // The box centre is an offset in model space, so it is turned by the world rotation before
    // being added to the position. With y from 0 to 2, an unrotated object at height 10 gets a
    // half height of 1 and a centre at height 11.
    const Vector4 turned = MapObjTouchCtrlDetail::Rotate(centre, world);
    box.matrix = world;
    box.matrix.row[3] = {world.row[3].x + turned.x, world.row[3].y + turned.y, world.row[3].z + turned.z, 1.0f};
    return box;
}

MapObjOrientedBox MakeTouchBox(GameEntity* entity, zk_float32 scale) {
    MapObjOrientedBox box = MakeModelBox(entity);
    // Negative extents mark a missing model box; returned unscaled, they are turned away by
    // TouchMovableObjectsInBox.
    if (box.halfExtents.x < 0.0f) return box;
    // Taken before the extents are scaled, and applied along world y. A half height of 2 with
    // scale 1.5 gives a lift of 1.5 and a half height of 3, so an upright box reaches 1.5 below
    // the old centre and 4.5 above it.
    const zk_float32 lift = box.halfExtents.y * 0.75f;
    box.halfExtents = {box.halfExtents.x * scale, box.halfExtents.y * scale, box.halfExtents.z * scale, 0.0f};
    box.matrix.row[3].y += lift;
    return box;
}

void TouchMovableObjectsInBox(GameEntity* entity, const MapObjOrientedBox& box) {
    // A box that matches nothing (no model box) or that the physics cannot describe asks nothing.
    if (!(box.halfExtents.x > 0.0f && box.halfExtents.y > 0.0f && box.halfExtents.z > 0.0f)) return;
    GameWorld* game = GetGameWorld();
    PXWorld* world = game != nullptr ? game->GetPhysicsWorld() : nullptr;
    if (world == nullptr) return;
    PXBoxCastInput input;
    input.Init({box.halfExtents, box.matrix}, MapObjTouchCtrl::kTouchQueryFilter);
    PXCollidingEntityCollector hits(ZKKR::FindHeapById(GameEntityUpdateGroups::kTemporaryHeapId),
                                    MapObjTouchCtrl::kTouchQueryLimit);
    hits.m_startPoints = true;
    world->CastBox(input, hits);
    for (zk_int32 i = 0; i < hits.GetCount(); ++i) {
        GameEntity* other = PXUserData::ToGameEntity(hits.GetEntity(i));
        // Hits without an entity are skipped, and so is the object itself, whose model the box
        // surrounds.
        if (other == nullptr || other == entity) continue;
        MapObjReactionComponent* reaction = other->FindComponent<MapObjReactionComponent>();
        if (reaction != nullptr && reaction->IsMovable()) reaction->Touch();
    }
}

}  // namespace MapObjTouch
