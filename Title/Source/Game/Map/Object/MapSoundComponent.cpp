/*
 * Plays, follows and stops the sounds of one map object. A play request goes from the component,
 * which picks the object's sound id, to the sound control, which turns it into a sound and a world
 * position, and on to the slot control, which borrows a node from the map's environment sound
 * pool. The cue handle of that node comes back along the same path, and StopSound later searches
 * by it. The sound control borrows the slot control, so the parts are built and torn down in a
 * fixed order. Back-read events move the component in and out of its update group.
 */
#include "Title/Source/Game/Map/Object/MapSoundComponent.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Map/Animation/MapAnimationComponents.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/Environment/MapEnvSoundManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjGimmickComponent.h"
#include "Title/Source/Game/Map/Animation/MapTimeActEventHandler.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/Sound/SoundID.h"
#include "Title/Source/Game/Sound/SoundObject.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"

// The pool's blocks hold whole slot nodes.
static_assert(sizeof(AppSoundSlotCtrl::Node) <= MapEnvSoundManager::kBlockSize,
              "a slot node fits a pool block");
// A node that needed stricter alignment could land on an unsuitable address in a pool block, so a
// new member that raises it has to fail the build here.
static_assert(alignof(AppSoundSlotCtrl::Node) <= 16, "pool blocks are 16-byte aligned");

namespace MapSoundComponentDetail {

// Looks the manager up afresh on each call and keeps no pointer, so a world or map manager that is
// absent simply reads as no pool.
MapEnvSoundManager* EnvSounds() {
    GameWorld* game = GetGameWorld();
    MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    return maps != nullptr ? maps->GetEnvSoundManager() : nullptr;
}

// A null entity gives the identity, which puts its sounds at the world origin.
Matrix44 EntityMatrix(const GameEntity* entity) {
    Matrix44 matrix = Matrix44::Identity();
    if (entity != nullptr) GetEntityWorldMatrix(&matrix, entity);
    return matrix;
}

// Call it after IsEmpty has been ruled out, as GetDummyPolyMatrix does. Row 3 carries the
// translation that GetSoundPosition reads.
Matrix44 QueryMatrix(const DummyPolyMatrixQuery& query) {
    zk_float32 rows[4][4];
    query.GetMatrix(rows);
    Matrix44 matrix;
    for (zk_int32 r = 0; r < 4; ++r) matrix.row[r] = Vector4{rows[r][0], rows[r][1], rows[r][2], rows[r][3]};
    return matrix;
}

// The first heap wins, then the fallback, then the default heap. Initialize depends on a non-null
// result, because a null m_partsHeap means that no parts exist.
ZKKR::ZKAllocator* HeapOr(ZKKR::ZKAllocator* heap, ZKKR::ZKAllocator* fallback) {
    if (heap != nullptr) return heap;
    return fallback != nullptr ? fallback : ZKKR::GetDefaultHeap();
}

}  // namespace MapSoundComponentDetail

// ---- MapSoundSlotCtrl

MapSoundSlotCtrl::MapSoundSlotCtrl(ZKKR::ZKAllocator* allocator, MapModelComponent* owner)
    : AppSoundSlotCtrl(allocator), m_owner(owner) {}

// Clear has to run in this body: virtual calls still reach this class's ReleaseSlot here, and no
// longer do once the base destructor has started.
MapSoundSlotCtrl::~MapSoundSlotCtrl() {
    // The base's destructor would free the nodes to its allocator; they belong to the pool.
    Clear();
}

void* MapSoundSlotCtrl::AllocateSlot() {
    MapEnvSoundManager* pool = MapSoundComponentDetail::EnvSounds();
    // Checked before the pool is touched, so no block is lent out while there is no playback side
    // to sound it.
    if (pool == nullptr || Sound::GetSoundPlayback() == nullptr) return nullptr;
    return pool->AcquireBlock(this);
}

void MapSoundSlotCtrl::ReleaseSlot(void* block) {
    // A manager ignores blocks it did not lend.
    if (MapEnvSoundManager* pool = MapSoundComponentDetail::EnvSounds()) pool->ReleaseBlock(block);
}

// Negative ids return before the model is searched, so -1 can stand for both "not attached" and
// "not found".
zk_int32 MapSoundSlotCtrl::ResolveDummyPoly(zk_int16 dummyPolyId) {
    if (m_owner == nullptr || dummyPolyId < 0) return -1;
    DummyPolyMatrixQuery query;
    m_owner->FindDummyPoly(&query, dummyPolyId);
    // The node keeps the id, which is what the matrix look-up searches by.
    return query.IsEmpty() ? -1 : dummyPolyId;
}

Matrix44 MapSoundSlotCtrl::GetModelMatrix() const {
    return MapSoundComponentDetail::EntityMatrix(m_owner != nullptr ? m_owner->GetOwner() : nullptr);
}

// A sound attached to a polygon takes its position from the polygon but its facing from the model,
// so the polygon's own rotation has no effect.
Matrix44 MapSoundSlotCtrl::GetEmitterMatrix(zk_uint16 placement) const {
    const Matrix44 model = GetModelMatrix();
    if ((placement & kModelMatrix) != 0 || m_owner == nullptr) return model;
    // Bits 12 to 15 are no part of the id. With placement 0x3005, bit 11 is clear and low is
    // 0x005, so polygon 5 is searched for; 0x0800 has already returned the model matrix above.
    const zk_int32 low = placement & 0x0FFF;
    const zk_int32 id = (low & 0x800) != 0 ? low - 0x1000 : low;
    DummyPolyMatrixQuery query;
    m_owner->FindDummyPoly(&query, id);
    if (query.IsEmpty()) return model;
    // The model's row may carry scale, so it is normalised before it serves as a direction.
    const Vector4 f =
        DummyPolyMatrixQuery::Normalize(Vector4{model.row[2].x, model.row[2].y, model.row[2].z, 0.0f});
    Matrix44 matrix;
    // This row is the cross product of the up axis and f. For f = (0, 0, 1) it is (1, 0, 0), which
    // gives an unrotated matrix; for f = (1, 0, 0) it is (0, 0, -1).
    matrix.row[0] = Vector4{f.z, 0.0f, -f.x, 0.0f};
    matrix.row[1] = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    matrix.row[2] = f;
    matrix.row[3] = query.GetPosition();
    // Forces the row to be a point, whatever w the query returned.
    matrix.row[3].w = 1.0f;
    return matrix;
}

void MapSoundSlotCtrl::SetValue(zk_float32 value) {
    for (Node* node = GetHead(); node != nullptr; node = node->next)
        if (node->IsInUse()) node->sound.SetParameter(0, value);
}

// The sounds are stopped first because Clear frees the nodes, after which the list can no longer
// reach them.
void MapSoundSlotCtrl::StopAll() {
    for (Node* node = GetHead(); node != nullptr; node = node->next) (void)node->sound.Stop();
    Clear();
}

// Rejecting 0 up front keeps the null handle from matching a node whose cue handle is also 0.
AppSoundSlotCtrl::Node* MapSoundSlotCtrl::FindByHandle(zk_uint32 handle) const {
    if (handle == 0) return nullptr;
    for (Node* node = GetHead(); node != nullptr; node = node->next)
        if (node->IsInUse() && node->sound.GetCueHandle() == handle) return node;
    return nullptr;
}

// ---- MapSoundCtrl

MapSoundCtrl::~MapSoundCtrl() {}

// The sound number goes to outSoundId before the checks, so the caller gets it even when nothing
// plays and the result is 0.
zk_uint32 MapSoundCtrl::PlaySound(zk_int32 kind, zk_int32 id, zk_int32 value, zk_int32 dummyPolyId,
                                  zk_uint8 flag, zk_int32 slot, zk_int32* outSoundId) {
    AppSoundID sound;
    const zk_int32 number = sound.SetObjectId(kind, id, value);
    if (outSoundId != nullptr) *outSoundId = number;
    // A kind that names no object sound leaves the name empty: nothing to play.
    if (m_slots == nullptr || sound.GetName()[0] == '\0') return 0;
    // No node means that nothing was started, and the caller then gets the null handle.
    const AppSoundSlotCtrl::Node* node =
        m_slots->PlaySlotSoundAt(sound, static_cast<zk_int16>(slot), static_cast<zk_int16>(dummyPolyId),
                                 flag == 0, GetSoundPosition(dummyPolyId), false);
    return node != nullptr ? node->sound.GetCueHandle() : 0;
}

// A negative id means the entity itself. With an id of 0 or more on an entity without a model
// component, the matrix is the identity and the result is (0, 0, 0, 1), not the entity's position.
Vector4 MapSoundCtrl::GetSoundPosition(zk_int32 dummyPolyId) const {
    Vector4 position = dummyPolyId < 0 ? MapSoundComponentDetail::EntityMatrix(m_entity).row[3]
                                       : GetDummyPolyMatrix(dummyPolyId).row[3];
    position.w = 1.0f;
    return position;
}

Matrix44 MapSoundCtrl::GetDummyPolyMatrix(zk_int32 dummyPolyId) const {
    const MapEntity* entity = MapEntity::CastFrom(m_entity);
    MapModelComponent* model = entity != nullptr ? GetMapModelComponent(entity) : nullptr;
    if (model == nullptr) return Matrix44::Identity();
    DummyPolyMatrixQuery query;
    model->FindDummyPoly(&query, dummyPolyId);
    return query.IsEmpty() ? MapSoundComponentDetail::EntityMatrix(m_entity)
                           : MapSoundComponentDetail::QueryMatrix(query);
}

// ---- MapSoundComponent

MapSoundComponent::MapSoundComponent(ZKKR::ZKAllocator* heap, zk_int32 soundIdOverride)
    : MapEntityComponent(-1), m_heap(heap), m_soundIdOverride(soundIdOverride) {}

MapSoundComponent::~MapSoundComponent() {
    // Destroyed without its teardown: leave no chain pointing here and nothing allocated.
    if (backreadChain != nullptr) backreadChain->RemoveListener(this);
    ReleaseParts();
}

ZKRF::ZKRuntimeClass* MapSoundComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapSoundComponent>();
}

// Builds the parts in dependency order on one heap. Failures after the listener has joined go
// through Finalize, which copes with a partly built set because it tests each pointer.
bool MapSoundComponent::Initialize() {
    GameEntity* owner = GetOwner();
    const MapEntity* map = MapEntity::CastFrom(owner);
    if (map == nullptr) return false;
    if (MapBackreadComponent* backread = GetMapBackreadComponent(map)) {
        // The chain pointer shows whether this component is already listening, so a repeated call
        // does not join twice.
        if (backreadChain == nullptr) backread->AddListener(this);
    }
    MapMdlAnimationComponent* animation = GetMapMdlAnimationComponent(map);
    if (animation == nullptr) {
        // The component may have joined the listeners above, so a plain return would leave it
        // registered.
        Finalize();
        return false;
    }
    ReleaseParts();
    ZKKR::ZKAllocator* heap = MapSoundComponentDetail::HeapOr(map->GetAllocator(), m_heap);
    // Recorded before the first allocation, since ReleaseParts does nothing while this is null and
    // a partial build could not be undone.
    m_partsHeap = heap;
    m_timeActHandler = new (heap) MapSoundTimeActEventHandler(heap, this);
    if (m_timeActHandler != nullptr) animation->AddTimeActHandler(m_timeActHandler);
    // Made before the sound control, whose constructor stores this pointer. A failed allocation is
    // passed on as null and caught by the check below.
    m_slots = new (heap) MapSoundSlotCtrl(heap, GetMapModelComponent(map));
    m_sounds = new (heap) SoundRequestList();
    if (m_sounds != nullptr) (void)m_sounds->Init(heap, 2);
    m_soundCtrl = new (heap) MapSoundCtrl(owner, m_slots);
    if (m_timeActHandler == nullptr || m_slots == nullptr || m_sounds == nullptr || m_soundCtrl == nullptr) {
        Finalize();
        return false;
    }
    return true;
}

// The handler leaves the animation component while it still exists; ReleaseParts then deletes it.
void MapSoundComponent::Finalize() {
    GameEntity* owner = GetOwner();
    const MapEntity* map = MapEntity::CastFrom(owner);
    MapMdlAnimationComponent* animation = map != nullptr ? GetMapMdlAnimationComponent(map) : nullptr;
    if (animation != nullptr && m_timeActHandler != nullptr)
        animation->RemoveTimeActHandler(m_timeActHandler);
    ReleaseParts();
    if (backreadChain != nullptr) backreadChain->RemoveListener(this);
}

// Users go before what they use: the sound control holds a pointer to the slots, so it is deleted
// first. Each pointer is reset and the heap is cleared last, which makes a second call return at
// once.
void MapSoundComponent::ReleaseParts() {
    ZKKR::ZKAllocator* heap = m_partsHeap;
    if (heap == nullptr) return;
    ZKKR::DeleteObject(m_soundCtrl, heap);
    m_soundCtrl = nullptr;
    if (m_sounds != nullptr) m_sounds->Clear();
    ZKKR::DeleteObject(m_sounds, heap);
    m_sounds = nullptr;
    // Silences the sounds and hands their nodes back before the control that owns them is deleted.
    if (m_slots != nullptr) m_slots->StopAll();
    ZKKR::DeleteObject(m_slots, heap);
    m_slots = nullptr;
    ZKKR::DeleteObject(m_timeActHandler, heap);
    m_timeActHandler = nullptr;
    m_partsHeap = nullptr;
}

void MapSoundComponent::OnDetach() {
    JoinTaskSlot(false);
}

// Keeps the update group and kFlagInTaskSlot in step, so change either one through here. Group -1
// is also what the constructor gives the base.
void MapSoundComponent::JoinTaskSlot(bool join) {
    SetUpdateGroup(join ? kTaskSlot : -1);
    m_flags = join ? (m_flags | kFlagInTaskSlot) : (m_flags & ~kFlagInTaskSlot);
}

void MapSoundComponent::OnBackreadActivate(MapBackreadComponent* component, zk_int32 level,
                                           zk_uint8 streaming) {
    (void)component;
    (void)level;
    // Other streaming values leave the membership as it is, and OnBackreadDeactivate applies the
    // same test.
    if (streaming == 1) JoinTaskSlot(true);
}

void MapSoundComponent::OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level,
                                             zk_uint8 streaming) {
    (void)component;
    (void)level;
    if (streaming == 1) JoinTaskSlot(false);
}

// Edge detection compares the gimmick's flag with the state kept from the previous update. For
// readings 0, 1, 1, 0, 1 the sound is requested at the second and the fifth.
void MapSoundComponent::Update(const GameFrameRecord* frame) {
    (void)frame;
    const MapObjGimmickComponent* gimmick = GetMapObjGimmickComponent(GetOwner());
    const bool reacting = gimmick != nullptr && gimmick->GetReactFlag();
    if (reacting && (m_flags & kFlagReacting) == 0)
        (void)PlayObjectSound(nullptr, kReactionSoundKind, 0, 0, 0, -1);
    // Stored whether or not the sound played, so a failed request is not repeated until the flag
    // has dropped and risen again.
    m_flags = reacting ? (m_flags | kFlagReacting) : (m_flags & ~kFlagReacting);
    if (m_slots != nullptr) m_slots->Update();
    if (m_sounds != nullptr) m_sounds->Update();
}

// An override of 0 means "none", so 0 cannot be forced this way. A negative override is returned
// as it is, and PlayObjectSound then refuses it.
zk_int32 MapSoundComponent::GetObjectSoundId() const {
    if (m_soundIdOverride != 0) return m_soundIdOverride;
    const MapEntity* entity = MapEntity::CastFrom(GetOwner());
    return entity != nullptr ? entity->GetModelEntry().GetObjectModelNumber() : 0;
}

// outSoundId is not written on the early returns, so a caller that reads it should set it
// beforehand.
zk_uint32 MapSoundComponent::PlayObjectSound(zk_int32* outSoundId, zk_int32 kind, zk_int32 value,
                                             zk_int32 dummyPolyId, zk_uint8 flag, zk_int32 slot) {
    if (m_soundCtrl == nullptr) return 0;
    const zk_int32 id = GetObjectSoundId();
    if (id < 0) return 0;
    return m_soundCtrl->PlaySound(kind, id, value, dummyPolyId, flag, slot, outSoundId);
}

// Goes straight to the slots with the given number, so neither the object's own id nor its
// override plays a part.
zk_uint32 MapSoundComponent::PlaySoundById(zk_int32 soundId, zk_int32 dummyPolyId, zk_uint8 flag) {
    if (m_soundCtrl == nullptr || m_slots == nullptr) return 0;
    AppSoundID sound;
    sound.SetKindId(0, soundId);
    const AppSoundSlotCtrl::Node* node =
        m_slots->PlaySlotSoundAt(sound, -1, static_cast<zk_int16>(dummyPolyId), flag == 0,
                                 m_soundCtrl->GetSoundPosition(dummyPolyId), false);
    return node != nullptr ? node->sound.GetCueHandle() : 0;
}

// A handle that matches no node in use, 0 included, is ignored.
void MapSoundComponent::StopSound(zk_uint32 handle) {
    if (m_slots == nullptr) return;
    if (AppSoundSlotCtrl::Node* node = m_slots->FindByHandle(handle)) m_slots->StopNode(node);
}

void MapSoundComponent::SetSoundValue(zk_float32 value) {
    if (m_slots != nullptr) m_slots->SetValue(value);
}

void RegisterMapSoundComponent() {
    ZKRF::NameClass<MapSoundComponent>(ZKRF_NAMES("MapSoundComponent"));
    ZKRF::LinkBaseClass<MapSoundComponent, MapEntityComponent>();
}
