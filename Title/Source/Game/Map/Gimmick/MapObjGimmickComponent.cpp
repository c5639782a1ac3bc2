/*
 * Provides the common base of the map-object gimmicks and the attack hits that such objects place
 * at dummy polygons of their model. The component owns a time-act handler and a MapObjGimmickCtrl,
 * which in turn owns a bullet control and a damage control. The damage control turns a damage
 * parameter row into a hit registered with the world's AttackHitManager, and from then on the hit
 * is known by its id. Initialize must succeed before the component has these parts, and Finalize
 * unhooks the listeners before freeing them. Streaming callbacks move the component in and out of
 * its update group. The free functions at the end let other code query an entity without knowing
 * its gimmick type.
 */
#include "Title/Source/Game/Map/Gimmick/MapObjGimmickComponent.h"

#include <cmath>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Map/Animation/MapAnimationComponents.h"
#include "Title/Source/Game/Map/Object/MapBulletSlotComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/Model/MapFlverModelCtrl.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjDisplayComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjLadderComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjRopeComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjStatueComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjTorchComponent.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"
#include "Title/Source/Game/Map/MapParamRow.h"
#include "Title/Source/Game/Map/Animation/MapTimeActEventHandler.h"
#include "Title/Source/Game/StateAct/IStateActCtrl.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/ModelDataBase.h"
#include "Title/Source/Graphics/Model/ModelDummyPolyAllCollector.h"

namespace MapObjGimmickComponentDetail {

// Fields of a damage row the map-object hits read.
constexpr zk_size_t kGroupIdAt = 0x08;
// Value 1 selects a capsule in CreateDamage. Other values keep the default shape kind of the hit
// description and set the radius alone.
constexpr zk_size_t kShapeAt = 0x33;
constexpr zk_size_t kRadiusAt = 0x34;
constexpr zk_size_t kLengthAt = 0x38;
constexpr zk_size_t kRehitIntervalAt = 0x3C;
// The last field read starts at 0x3C and takes four bytes, so it ends exactly at 0x40. Reading a
// field further on needs a larger size here.
constexpr zk_size_t kRowSize = 0x40;

// Resolves a null allocator to the default heap. Creation and deletion must both go through the
// same rule, or a block would be returned to a heap it didn't come from.
ZKKR::ZKAllocator* HeapOf(ZKKR::ZKAllocator* heap) { return heap != nullptr ? heap : ZKKR::GetDefaultHeap(); }

void CopyMatrix(Matrix44* out, const DummyPolyMatrixQuery& query) {
    zk_float32 rows[4][4];
    query.GetMatrix(rows);
    for (int r = 0; r < 4; ++r) out->row[r] = {rows[r][0], rows[r][1], rows[r][2], rows[r][3]};
}

// Map entities go through their own model look-up; other entities have their component list
// searched by type.
MapModelComponent* ModelOf(GameEntity* entity) {
    if (entity == nullptr) return nullptr;
    if (const MapEntity* map = MapEntity::CastFrom(entity)) return GetMapModelComponent(map);
    return entity->FindComponent<MapModelComponent>();
}

AttackHitManager* Hits() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetAttackHitManager() : nullptr;
}

// Sets w to 1 whatever the matrix holds there, so the result is a proper point.
Vector4 PositionOf(const Matrix44& matrix) { return {matrix.row[3].x, matrix.row[3].y, matrix.row[3].z, 1.0f}; }

// Hits take a position and a unit quaternion, not a matrix, so MoveDamage and CreateDamage both
// split the matrix this way.
Vector4 RotationOf(const Matrix44& matrix) {
    Vector4 rotation;
    Matrix44::ToUnitQuaternion(&rotation, &matrix);
    return rotation;
}

}  // namespace MapObjGimmickComponentDetail

// ---- MapObjDamageGimmickCtrl

MapObjDamageGimmickCtrl::MapObjDamageGimmickCtrl(ZKKR::ZKAllocator* allocator, GameEntity* entity)
    : m_allocator(allocator), m_entity(entity), m_model(MapObjGimmickComponentDetail::ModelOf(entity)) {}

// The model was looked up once, in the constructor, and is borrowed: it has to outlive this
// control. On false, out is not written.
bool MapObjDamageGimmickCtrl::GetDummyPolyMatrix(Matrix44* out, zk_int32 dummyPolyId) const {
    if (m_model == nullptr || out == nullptr) return false;
    DummyPolyMatrixQuery query;
    m_model->FindDummyPoly(&query, dummyPolyId);
    if (query.IsEmpty()) return false;
    MapObjGimmickComponentDetail::CopyMatrix(out, query);
    return true;
}

// Registers one hit at the given matrix. The entry is reset first, so a missing manager, an id of
// 0 or below or an unknown row leaves a default entry, which CreateDamageAtDummyPolys recognises
// by its hit id of 0.
void MapObjDamageGimmickCtrl::CreateDamage(HitEntry* out, zk_int32 damageParamId, const Matrix44& matrix) {
    using namespace MapObjGimmickComponentDetail;
    if (out == nullptr) return;
    *out = HitEntry();
    AttackHitManager* hits = Hits();
    const void* found = hits != nullptr && damageParamId > 0
                            ? hits->GetDamageParams().FindDamageParam(static_cast<zk_uint32>(damageParamId))
                            : nullptr;
    if (found == nullptr) return;
    MapParamRow row;
    row.data = static_cast<const zk_uint8*>(found);
    // The look-up yields a bare address without a length, so the size is supplied by hand.
    row.size = kRowSize;

    AttackHitRequest request;
    AttackHitDesc& desc = request.desc;
    desc.damageParamId = damageParamId;
    desc.layer = kHitType;
    desc.categoryBits = kHitFlags;
    desc.owner = GameEntityHandle::FromEntity(m_entity);
    desc.shape.radius = row.F32(kRadiusAt);
    if (row.U8(kShapeAt) == 1) {
        // A capsule from the hit's point along its own z axis.
        desc.shape.kind = 1;
        // The second end lies at the row's length along z. With a length of 2 it is at local z =
        // 2, and the hit's rotation then turns it into the world.
        desc.shape.pointB[2] = row.F32(kLengthAt);
    }
    // The hit takes the collision group of the object's own physics component. An owner that isn't
    // a map entity, or has no physics component, uses group 0.
    const MapEntity* map = MapEntity::CastFrom(m_entity);
    const MapObjPhysicsComponent* physics = map != nullptr ? GetMapObjPhysicsComponent(map) : nullptr;
    desc.systemGroup = physics != nullptr ? physics->GetCollisionGroup() : 0;
    desc.rehitInterval = row.F32(kRehitIntervalAt);
    desc.groupId = static_cast<zk_int32>(row.U32(kGroupIdAt));
    // Has to happen before Register, which is handed the finished request.
    AddDamageParamValues(&request.modifiers, damageParamId);
    out->hitId = hits->Register(request, PositionOf(matrix), RotationOf(matrix));
    // The hit was placed by matrix, so no polygon is known here. CreateDamageAtDummyPolys replaces
    // the -1 afterwards.
    out->dummyPolyId = -1;
}

// Registers one hit for each resolved dummy polygon with the id and appends the entries to out.
// True means that polygons were found, not that a hit was made: with an unknown damage row it
// returns true and adds nothing. A null out is allowed, but the hit ids are then not handed back.
bool MapObjDamageGimmickCtrl::CreateDamageAtDummyPolys(zk_int32 damageParamId, zk_int32 dummyPolyId, zk_int32 flags,
                                                       std::vector<HitEntry>* out) {
    (void)flags;
    if (m_model == nullptr) return false;
    // The collector works on the temporary heap, so it is cleared on both ways out once it has
    // been filled.
    ModelDummyPolyAllCollector collector(ZKKR::GetTemporaryAllocator());
    m_model->CollectDummyPolys(dummyPolyId, &collector);
    if (collector.IsEmpty()) {
        collector.Clear();
        return false;
    }
    // Entries already in the list are kept. With two present and three polygons found, room is
    // made for five.
    if (out != nullptr) out->reserve(out->size() + collector.GetCount());
    for (zk_size_t i = 0; i < collector.GetCount(); ++i) {
        const DummyPolyMatrixQuery& query = collector[i];
        if (query.IsEmpty()) continue;
        Matrix44 matrix;
        MapObjGimmickComponentDetail::CopyMatrix(&matrix, query);
        HitEntry entry;
        CreateDamage(&entry, damageParamId, matrix);
        // An id of 0 means that no hit was registered, so such an entry is left out of the list.
        if (entry.hitId == 0) continue;
        // MoveDamageToDummyPoly uses this id later to find the polygon again and carry the hit
        // along.
        entry.dummyPolyId = query.GetId();
        if (out != nullptr) out->push_back(entry);
    }
    collector.Clear();
    return true;
}

// The result is 0 in every case, even without a hit manager, so it says nothing about whether the
// hit moved.
zk_int32 MapObjDamageGimmickCtrl::MoveDamage(zk_uint32 hitId, const Matrix44& matrix) {
    using namespace MapObjGimmickComponentDetail;
    if (AttackHitManager* hits = Hits()) hits->MoveHit(hitId, PositionOf(matrix), RotationOf(matrix));
    return 0;
}

void MapObjDamageGimmickCtrl::EndDamage(zk_uint32 hitId) {
    if (AttackHitManager* hits = MapObjGimmickComponentDetail::Hits()) hits->Unregister(hitId, 0);
}

// ---- MapObjGimmickCtrl

MapObjGimmickCtrl::MapObjGimmickCtrl(ZKKR::ZKAllocator* allocator, GameEntity* entity)
    : m_allocator(allocator), m_entity(entity) {}

MapObjGimmickCtrl::~MapObjGimmickCtrl() { Release(); }

// Runs once per object. Release doesn't clear the flag, so a released control cannot be
// initialised again and a second call returns false.
bool MapObjGimmickCtrl::Initialize() {
    if (m_initialized != 0) return false;
    // Set before anything is allocated, because Release returns early while the flag is 0 and the
    // failure path below relies on it.
    m_initialized = 1;
    ZKKR::ZKAllocator* heap = MapObjGimmickComponentDetail::HeapOf(m_allocator);
    m_bulletCtrl = new (heap) MapBulletCtrl(m_allocator, m_entity);
    if (m_bulletCtrl == nullptr) {
        Release();
        return false;
    }
    // A failed allocation here doesn't fail the set-up. The methods that forward to the damage
    // control test it for null and then do nothing or return false.
    m_damageCtrl = new (heap) MapObjDamageGimmickCtrl(m_allocator, m_entity);
    return true;
}

// Frees the parts in the reverse order of their creation. The pointers are nulled, so the
// destructor may run this again after an explicit call.
void MapObjGimmickCtrl::Release() {
    if (m_initialized == 0) return;
    ZKKR::ZKAllocator* heap = MapObjGimmickComponentDetail::HeapOf(m_allocator);
    ZKKR::DeleteObject(m_damageCtrl, heap);
    m_damageCtrl = nullptr;
    ZKKR::DeleteObject(m_bulletCtrl, heap);
    m_bulletCtrl = nullptr;
}

void MapObjGimmickCtrl::Update(zk_float32 dt) { (void)dt; }

bool MapObjGimmickCtrl::CreateDamageAtDummyPolys(zk_int32 damageParamId, zk_int32 dummyPolyId, zk_int32 flags,
                                                 std::vector<MapObjDamageGimmickCtrl::HitEntry>* out) {
    return m_damageCtrl != nullptr && m_damageCtrl->CreateDamageAtDummyPolys(damageParamId, dummyPolyId, flags, out);
}

void MapObjGimmickCtrl::EndDamage(zk_uint32 hitId) {
    if (m_damageCtrl != nullptr) m_damageCtrl->EndDamage(hitId);
}

// Lets a hit follow an animated polygon; the caller repeats it whenever the model has moved. The
// matrix is fetched first, so if the polygon isn't found the hit stays where it was and the result
// is false.
bool MapObjGimmickCtrl::MoveDamageToDummyPoly(const MapObjDamageGimmickCtrl::HitEntry& entry) {
    if (m_damageCtrl == nullptr) return false;
    Matrix44 matrix;
    if (!m_damageCtrl->GetDummyPolyMatrix(&matrix, entry.dummyPolyId)) return false;
    m_damageCtrl->MoveDamage(entry.hitId, matrix);
    return true;
}

// ---- MapObjGimmickComponent

MapObjGimmickComponent::MapObjGimmickComponent(zk_int8 activeTaskSlot, zk_uint8 keepWhenStreamedOut)
    : MapEntityComponent(-1), m_activeTaskSlot(activeTaskSlot), m_keepWhenStreamedOut(keepWhenStreamedOut) {}

MapObjGimmickComponent::~MapObjGimmickComponent() {
    // A component destroyed without its teardown (the entity releasing what is still attached)
    // must leave no chain pointing at it and nothing allocated.
    if (backreadChain != nullptr) backreadChain->RemoveListener(this);
    ReleaseParts();
}

// Nulling the pointers lets both Finalize and the destructor call this without deleting anything
// twice.
void MapObjGimmickComponent::ReleaseParts() {
    ZKKR::DeleteObject(m_ctrl, m_partsHeap);
    m_ctrl = nullptr;
    ZKKR::DeleteObject(m_timeActHandler, m_partsHeap);
    m_timeActHandler = nullptr;
}

ZKRF::ZKRuntimeClass* MapObjGimmickComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjGimmickComponent>();
}

// An owner that isn't a map entity, or a map entity without an allocator, leads to the default
// heap.
ZKKR::ZKAllocator* MapObjGimmickComponent::GetEntityHeap() const {
    const MapEntity* map = MapEntity::CastFrom(GetOwner());
    return MapObjGimmickComponentDetail::HeapOf(map != nullptr ? map->GetAllocator() : nullptr);
}

MapObjStateActComponent* MapObjGimmickComponent::GetStateAct() const {
    return GetMapObjStateActComponent(GetOwner());
}

// Needs an owner that is a map entity with an animation component and a backread component. If one
// of these or an allocation is missing, the result is false and nothing stays attached.
bool MapObjGimmickComponent::Initialize() {
    GameEntity* owner = GetOwner();
    const MapEntity* map = MapEntity::CastFrom(owner);
    MapMdlAnimationComponent* animation = map != nullptr ? GetMapMdlAnimationComponent(map) : nullptr;
    // Nothing has been created or registered yet, so this path can return without Finalize.
    if (animation == nullptr) return false;
    ZKKR::ZKAllocator* heap = GetEntityHeap();
    // The parts go back to the heap they came from even when the component outlives its entity.
    m_partsHeap = heap;
    m_timeActHandler = new (heap) MapGimmickTimeActEventHandler(heap, this);
    if (m_timeActHandler != nullptr) {
        // From here on the animation component holds a pointer to the handler, so later failures
        // must go through Finalize, which takes it out again.
        animation->AddTimeActHandler(m_timeActHandler);
        // The control receives the entity's raw allocator, possibly null, and applies the
        // default-heap rule itself. The control object lies in the heap already resolved above.
        m_ctrl = new (heap) MapObjGimmickCtrl(map->GetAllocator(), owner);
        if (m_ctrl != nullptr && m_ctrl->Initialize()) {
            // The listener is added last, so streaming callbacks begin once the parts exist.
            // Without a backread component the whole set-up is undone below.
            if (MapBackreadComponent* backread = GetMapBackreadComponent(map)) {
                backread->AddListener(this);
                return true;
            }
        }
    }
    Finalize();
    return false;
}

// Also serves as the clean-up of a half-finished Initialize, so each step copes with parts or
// links that were never made. The order matters: leave the update group, unhook the listeners,
// then free the parts.
void MapObjGimmickComponent::Finalize() {
    LeaveTaskSlot();
    GameEntity* owner = GetOwner();
    if (owner != nullptr) {
        if (MapBackreadComponent* backread = owner->FindComponent<MapBackreadComponent>())
            backread->RemoveListener(this);
    }
    // Covers the case where the owner or its backread component can no longer be found but a chain
    // still refers to this component.
    if (backreadChain != nullptr) backreadChain->RemoveListener(this);
    MapMdlAnimationComponent* animation = owner != nullptr ? owner->FindComponent<MapMdlAnimationComponent>() : nullptr;
    // Must come before ReleaseParts, or the animation component would keep a pointer to a deleted
    // handler.
    if (animation != nullptr && m_timeActHandler != nullptr) animation->RemoveTimeActHandler(m_timeActHandler);
    ReleaseParts();
}

void MapObjGimmickComponent::Update(const GameFrameRecord* frame) {
    GameWorld* game = GetGameWorld();
    // Outside the game, or before Initialize has made the control, the frame is skipped.
    if (game == nullptr || !game->IsInGame() || m_ctrl == nullptr) return;
    m_ctrl->Update(frame != nullptr ? frame->frameTime : 0.0f);
}

// The object accepts a reaction when its parameter row switches reactions on, it has a state-act
// component whose animation isn't unmarked, and CanReact agrees. The general conditions come
// first, so CanReact is asked about an object that can react at all.
bool MapObjGimmickComponent::OnReaction(const Vector4& position, const Vector4& facing, const Vector4& direction) {
    const MapObjReactionComponent* reaction = GetMapObjReactionComponent(GetOwner());
    if (reaction == nullptr) return false;
    const MapParamRow& row = reaction->GetObjectRow();
    if (!row.Exists() || row.U8(kReactionSwitchAt) == 0) return false;
    const MapObjStateActComponent* stateAct = GetStateAct();
    if (stateAct == nullptr || stateAct->IsAnimationUnmarked()) return false;
    return CanReact(position, facing, direction);
}

bool MapObjGimmickComponent::GivesLight() { return false; }

// The base answer accepts every position and direction, leaving the decision to the checks in
// OnReaction.
bool MapObjGimmickComponent::CanReact(const Vector4& position, const Vector4& facing, const Vector4& direction) {
    (void)position;
    (void)facing;
    (void)direction;
    return true;
}

void MapObjGimmickComponent::OnBackreadActivate(MapBackreadComponent* component, zk_int32 level,
                                                zk_uint8 streaming) {
    (void)component;
    (void)level;
    // The level plays no part; a streaming value of exactly 1 starts the updates.
    if (streaming == 1) EnterTaskSlot();
}

void MapObjGimmickComponent::OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level,
                                                  zk_uint8 streaming) {
    (void)component;
    (void)level;
    // With a non-zero m_keepWhenStreamedOut the component goes on updating after it streams out.
    // SetUpdateActive(false) and Finalize still stop it.
    if (streaming == 1 && m_keepWhenStreamedOut == 0) LeaveTaskSlot();
}

void MapObjGimmickComponent::SetUpdateActive(bool active) {
    if (active)
        EnterTaskSlot();
    else
        LeaveTaskSlot();
}

void MapObjGimmickComponent::EnterTaskSlot() {
    // A negative slot means that this component doesn't join an update group through here, and a
    // repeated call changes nothing. With slot 3, the first call sets group 3 and the flag, and
    // the second returns at once.
    if (m_inTaskSlot != 0 || m_activeTaskSlot < 0) return;
    SetUpdateGroup(m_activeTaskSlot);
    m_inTaskSlot = 1;
}

void MapObjGimmickComponent::LeaveTaskSlot() {
    if (m_inTaskSlot == 0) return;
    // Group -1 is also what the constructor hands to the base class, so leaving restores the
    // starting state.
    SetUpdateGroup(-1);
    m_inTaskSlot = 0;
}

bool MapObjGimmickComponent::IsEntityLevelAvailable() const {
    const MapEntity* map = MapEntity::CastFrom(GetOwner());
    return map != nullptr && map->IsLevelAvailable(-1);
}

bool MapObjGimmickComponent::IsMapObjGimmickStateTwo() const { return GetMapObjGimmickState(GetOwner()) == 2; }

// The reaction flag has no field of its own. It is the fixed-speed flag of the state-act
// component, so other code that changes that flag changes this one too.
void MapObjGimmickComponent::SetReactFlag(bool on) {
    if (MapObjStateActComponent* stateAct = GetStateAct()) stateAct->SetFixedSpeed(on);
}

bool MapObjGimmickComponent::GetReactFlag() const {
    const MapObjStateActComponent* stateAct = GetStateAct();
    return stateAct != nullptr && stateAct->IsFixedSpeed();
}

zk_float32 MapObjGimmickComponent::GetAnimationSpeed() const {
    const MapObjStateActComponent* stateAct = GetStateAct();
    // Without a state-act component the speed is 1, so a caller can multiply by it without a
    // special case.
    return stateAct != nullptr ? stateAct->GetSpeedOrOne() : 1.0f;
}

bool MapObjGimmickComponent::IsStateActAnimationFinished() const {
    const MapObjStateActComponent* stateAct = GetStateAct();
    // A missing component counts as finished, so code waiting for the animation to end isn't held
    // up by an object that has none.
    return stateAct == nullptr || !stateAct->IsAnimationRunning();
}

zk_int32 MapObjGimmickComponent::GetStateActAnimation() {
    MapObjStateActComponent* stateAct = GetStateAct();
    return stateAct != nullptr ? stateAct->GetCurrentAnimationMarked() : MapObjStateActComponent::kNoAnimation;
}

void MapObjGimmickComponent::RampAnimationSpeed(bool reverse, zk_float32 from, zk_float32 to) {
    if (MapObjStateActComponent* stateAct = GetStateAct()) stateAct->SetSpeedFromTime(reverse, from, to);
}

void MapObjGimmickComponent::SetAnimationSpeedLimit(bool second) {
    if (MapObjStateActComponent* stateAct = GetStateAct()) stateAct->SetSpeedFromFlag(second);
}

zk_uint8 MapObjGimmickComponent::GetStateActState() const {
    const MapObjStateActComponent* stateAct = GetStateAct();
    return stateAct != nullptr && stateAct->GetCtrl() != nullptr ? stateAct->GetState() : 0;
}

void MapObjGimmickComponent::SetStateActState(zk_uint8 state) {
    const MapObjStateActComponent* stateAct = GetStateAct();
    if (stateAct != nullptr && stateAct->GetCtrl() != nullptr) stateAct->GetCtrl()->SetSignal(state);
}

// Resolves an id to a world matrix: -1 is the object's root, -2 the centre of its bounding box,
// and other values name a dummy polygon. A false result doesn't mean that out is unchanged,
// because the unavailable-level case below writes to it.
bool MapObjGimmickComponent::GetMapObjTargetPoint(Matrix44* out, zk_int32 id) const {
    using namespace MapObjGimmickComponentDetail;
    if (out == nullptr) return false;
    GameEntity* owner = GetOwner();
    const MapEntity* map = MapEntity::CastFrom(owner);
    if (map == nullptr || !map->IsLevelAvailable(-1)) {
        // While the level isn't available the caller still gets the entity's world matrix as a
        // rough place, together with false.
        GetEntityWorldMatrix(out, owner);
        return false;
    }
    MapModelComponent* model = GetMapModelComponent(map);
    if (model == nullptr) return false;
    Matrix44 matrix = map->GetMatrix();
    if (id == -2) {
        MapFlverModelCtrl* control = model->GetModel();
        if (control != nullptr && control->PartProvidesBounds()) {
            ModelBox box;
            // The box is built under the world matrix, so its centre is already in world space.
            // With x from -1 to 3 the centre is at x = 1. The rotation rows stay those of the
            // object, and without usable bounds the root is returned with true.
            control->GetBoundingBox(box, matrix);
            if (!box.IsEmpty())
                matrix.row[3] = {(box.minimum.x + box.maximum.x) * 0.5f, (box.minimum.y + box.maximum.y) * 0.5f,
                                 (box.minimum.z + box.maximum.z) * 0.5f, 1.0f};
        }
    } else if (id != -1) {
        DummyPolyMatrixQuery query;
        model->GetDummyPolyInfo(id, &query, matrix);
        // An unknown polygon returns before out is written.
        if (query.IsEmpty()) return false;
        CopyMatrix(&matrix, query);
    }
    *out = matrix;
    return true;
}

// ---- Look-ups

MapObjGimmickComponent* GetMapObjGimmickComponent(GameEntity* entity) {
    if (entity == nullptr) return nullptr;
    const MapEntity* map = MapEntity::CastFrom(entity);
    // Map entities with a cache take the quick way. The cast is unchecked, so the kObjGimmick slot
    // must hold nothing but MapObjGimmickComponent or classes derived from it.
    if (map != nullptr && map->GetComponentCache() != nullptr)
        return static_cast<MapObjGimmickComponent*>(
            MapEntityComponentCache::FindObjectSlot(map, MapEntityComponentCache::kObjGimmick));
    return entity->FindComponent<MapObjGimmickComponent>();
}

bool ReactMapObjGimmick(GameEntity* object, const Vector4& position, const Vector4& facing, const Vector4& direction) {
    MapObjGimmickComponent* gimmick = GetMapObjGimmickComponent(object);
    if (gimmick == nullptr) return false;
    // The direction is normalised here, so gimmicks may rely on unit length; position and facing
    // are passed on as given. The flag below is set once the gimmick has accepted.
    if (!gimmick->OnReaction(position, facing, DummyPolyMatrixQuery::Normalize(direction))) return false;
    gimmick->SetReactFlag(true);
    return true;
}

// ---- What the character and event code ask of a map object

bool IsMapObjModelLoaded(GameEntity* entity) {
    const MapObjGimmickComponent* gimmick = GetMapObjGimmickComponent(entity);
    return gimmick != nullptr && gimmick->IsEntityLevelAvailable();
}

bool GetMapObjDummyPolyMatrix(GameEntity* entity, zk_int32 id, Matrix44* out) {
    if (entity == nullptr || out == nullptr) return false;
    DummyPolyMatrixQuery query;
    // Asks the entity itself, so this also works for entities without a gimmick component, unlike
    // GetMapObjTargetPoint.
    entity->GetDummyPolyInfo(id, &query);
    if (query.IsEmpty()) return false;
    MapObjGimmickComponentDetail::CopyMatrix(out, query);
    return true;
}

// Ladders alone carry this word. For other objects the answer is 0, which a ladder could also
// return.
zk_int32 GetMapObjParamWord(GameEntity* entity) {
    const MapObjLadderComponent* ladder = entity != nullptr ? entity->FindComponent<MapObjLadderComponent>() : nullptr;
    return ladder != nullptr ? ladder->GetParamWord() : 0;
}

bool IsMapObjGimmickStateTwo(GameEntity* entity) {
    const MapObjGimmickComponent* gimmick = GetMapObjGimmickComponent(entity);
    return gimmick != nullptr && gimmick->IsMapObjGimmickStateTwo();
}

// The break mode is tested before the broken state, so an object with break mode 0 reports 0
// whatever its state-act component says. With a non-zero mode the result is 1 until the broken
// state is reached, then 2.
zk_int32 GetMapObjGimmickState(GameEntity* entity) {
    const MapObjReactionComponent* reaction = GetMapObjReactionComponent(entity);
    const MapObjStateActComponent* stateAct = GetMapObjStateActComponent(entity);
    if (reaction == nullptr || stateAct == nullptr || reaction->GetStatus().breakMode == 0) return 0;
    return stateAct->IsInBrokenState() ? 2 : 1;
}

// Names the classes and links each to its base for the runtime class look-up. A new gimmick
// component needs both calls here. The plain static flag makes repeated calls harmless but isn't a
// lock, so don't call this from several threads at once.
void RegisterMapObjGimmickComponents() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    ZKRF::NameClass<MapObjGimmickComponent>(ZKRF_NAMES("MapObjGimmickComponent"));
    ZKRF::LinkBaseClass<MapObjGimmickComponent, MapEntityComponent>();
    ZKRF::NameClass<MapObjLadderComponent>(ZKRF_NAMES("MapObjLadderComponent"));
    ZKRF::LinkBaseClass<MapObjLadderComponent, MapObjGimmickComponent>();
    ZKRF::NameClass<MapObjRopeComponent>(ZKRF_NAMES("MapObjRopeComponent"));
    ZKRF::LinkBaseClass<MapObjRopeComponent, MapObjGimmickComponent>();
    ZKRF::NameClass<MapObjStatueComponent>(ZKRF_NAMES("MapObjStatueComponent"));
    ZKRF::LinkBaseClass<MapObjStatueComponent, MapObjGimmickComponent>();
    ZKRF::NameClass<MapObjTorchComponent>(ZKRF_NAMES("MapObjTorchComponent"));
    ZKRF::LinkBaseClass<MapObjTorchComponent, MapObjGimmickComponent>();
    ZKRF::NameClass<MapObjDisplayComponent>(ZKRF_NAMES("MapObjDisplayComponent"));
    ZKRF::LinkBaseClass<MapObjDisplayComponent, MapObjGimmickComponent>();
}
