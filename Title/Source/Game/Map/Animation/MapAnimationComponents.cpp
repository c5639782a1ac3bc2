/*
 * Plays a map object's skeletal animations and moves the object by their root motion. Back-read
 * events decide which level's animation container the player is built from, and whether the
 * component steps at all. Animations are started and queried by the handle that the play call
 * returns, and Update then advances the player, writes the pose and multiplies the root motion
 * into the entity's matrix. The player and its container are set and cleared together, so either
 * both exist or neither does. The handler list passes the TimeAct requests of the playing
 * animations on to the registered handlers.
 */
#include "Title/Source/Game/Map/Animation/MapAnimationComponents.h"

#include <algorithm>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/ItemPack/MapObjItemDropComponent.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"
#include "Title/Source/Game/Map/Animation/MapTimeActEventHandler.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Graphics/Animation/Playback/MdlAnimationPlayer.h"
#include "Title/Source/Graphics/Animation/Playback/MdlDefaultAnimationControl.h"
#include "Title/Source/Graphics/Animation/Playback/MdlSkeletalAnimation.h"
#include "Title/Source/Graphics/Animation/Playback/MdlSkeletalAnimationContainer.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

namespace MapMdlAnimationComponentDetail {

// The root moved, turned or scaled this step.
bool HasRootChange(const BoneTransform& root) {
    // The comparison is exact, with no tolerance, so even a tiny root movement counts as a change
    // and is accumulated into the entity's matrix by Update.
    const BoneTransform identity = BoneTransform::Identity();
    return root.translation.x != 0.0f || root.translation.y != 0.0f || root.translation.z != 0.0f ||
           root.rotation.x != identity.rotation.x || root.rotation.y != identity.rotation.y ||
           root.rotation.z != identity.rotation.z || root.rotation.w != identity.rotation.w ||
           root.scale.x != 1.0f || root.scale.y != 1.0f || root.scale.z != 1.0f;
}

}  // namespace MapMdlAnimationComponentDetail

// Rows 0 to 2 are the rotated axes, each stretched by its own scale factor. With no rotation,
// scale (2, 1, 1) and translation (0, 0, 3), the rows become (2, 0, 0), (0, 1, 0), (0, 0, 1) and
// (0, 0, 3, 1).
Matrix44 RootMotionMatrix(const BoneTransform& root) {
    Matrix44 m;
    MatrixFromQuaternion(&m, &root.rotation);
    const zk_float32 scale[3] = {root.scale.x, root.scale.y, root.scale.z};
    for (zk_int32 axis = 0; axis < 3; ++axis) {
        m.row[axis].x *= scale[axis];
        m.row[axis].y *= scale[axis];
        m.row[axis].z *= scale[axis];
    }
    // The whole row is written, including w = 1, which the product with the entity's matrix needs
    // to keep the entity's position.
    m.row[3] = Vector4{root.translation.x, root.translation.y, root.translation.z, 1.0f};
    return m;
}

// Registration order is priority: later handlers are not asked once one has returned a track. Null
// means that no handler wanted the record.
TimeActTrack* MapTimeActEventHandlerList::CreateTrack(TimeActPlayerBase* player, const TimeActTrackRecord* track) {
    for (MapTimeActEventHandler* handler : m_handlers)
        if (TimeActTrack* made = handler->CreateTrack(player, track)) return made;
    return nullptr;
}

// The list does not remember which handler made a track, so each one is told. The release comes
// last because the handlers still receive the pointer, and a handler must therefore not free the
// track itself.
void MapTimeActEventHandlerList::DestroyTrack(TimeActTrack* track) {
    if (track == nullptr) return;
    for (MapTimeActEventHandler* handler : m_handlers) handler->DestroyTrack(track);
    ReleaseEventObject(track);
}

// With no handlers registered each animation is enabled.
bool MapTimeActEventHandlerList::IsEnabled(const TimeActAnimationRecord* animation) {
    for (MapTimeActEventHandler* handler : m_handlers)
        if (!handler->IsEnabled(animation)) return false;
    return true;
}

// The loop walks the live vector, so a handler must not call Add or Remove on this list from
// inside its callback; that would invalidate the iteration.
void MapTimeActEventHandlerList::OnEvent(const TimeActAnimationRecord* animation) {
    for (MapTimeActEventHandler* handler : m_handlers) handler->OnEvent(animation);
}

// Keeping entries unique means a handler gets an event once, however often it is registered. The
// list does not own its handlers, so one must be removed before it is destroyed.
void MapTimeActEventHandlerList::Add(MapTimeActEventHandler* handler) {
    if (handler == nullptr || std::find(m_handlers.begin(), m_handlers.end(), handler) != m_handlers.end()) return;
    m_handlers.push_back(handler);
}

// The remaining handlers keep their order, and with it their priority in CreateTrack. Removing a
// handler that is not listed changes nothing.
void MapTimeActEventHandlerList::Remove(MapTimeActEventHandler* handler) {
    m_handlers.erase(std::remove(m_handlers.begin(), m_handlers.end(), handler), m_handlers.end());
}

ZKRF::ZKRuntimeClass* MapPoseModifierComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapPoseModifierComponent>();
}

// The qualified call names this class's own Finalize, as virtual dispatch inside a destructor goes
// no further down anyway. It runs before the members are destroyed, so the player is gone before
// the handler list it was given.
MapMdlAnimationComponent::~MapMdlAnimationComponent() { MapMdlAnimationComponent::Finalize(); }

ZKRF::ZKRuntimeClass* MapMdlAnimationComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapMdlAnimationComponent>();
}

// Leaving the present chain first lets Initialize run again without listing the component twice.
// An entity without a back-read component is accepted; no streaming event then builds a player.
bool MapMdlAnimationComponent::Initialize() {
    if (backreadChain != nullptr) backreadChain->RemoveListener(this);
    GameEntity* owner = GetOwner();
    MapBackreadComponent* backread = owner != nullptr ? owner->FindComponent<MapBackreadComponent>() : nullptr;
    if (backread != nullptr) backread->AddListener(this);
    return true;
}

void MapMdlAnimationComponent::Finalize() {
    if (backreadChain != nullptr) backreadChain->RemoveListener(this);
    ReleaseAnimation();
}

void MapMdlAnimationComponent::OnDetach() { SetUpdateGroup(-1); }

// Stores the pointers only. An existing player stays on the skeleton it was built with, which is
// why Update compares the pose's skeleton with m_playerSkeleton before writing bones.
void MapMdlAnimationComponent::SetModelSource(MdlSkeleton* skeleton, ModelBonePose* pose) {
    m_skeleton = skeleton;
    m_pose = pose;
}

// The old player is released before any check, so a failed build leaves none rather than the
// previous one. A model source must have been set beforehand, because the skeleton comes from
// there.
bool MapMdlAnimationComponent::BuildAnimation(MdlSkeletalAnimationContainer* resource, TimeActData* data) {
    ReleaseAnimation();
    if (resource == nullptr || m_skeleton == nullptr) return false;
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    MdlAnimationPlayer* player = new (heap) MdlAnimationPlayer(heap);
    if (player == nullptr) return false;
    // The player gets the address of the handler list, not a copy, so handlers added after the
    // build are heard too.
    if (!player->Setup(resource, m_skeleton, nullptr, data, &m_handlers)) {
        ZKKR::DeleteObject(player, ZKKR::GetAllocatorOf(player));
        return false;
    }
    m_player = player;
    m_resource = resource;
    // Remembered separately from m_skeleton, which SetModelSource may replace while this player
    // lives on.
    m_playerSkeleton = m_skeleton;
    return true;
}

// Only the player is destroyed, through the allocator it came from; the container and skeleton are
// merely forgotten. Calling it without a player is harmless, and handles from the old player mean
// nothing afterwards.
void MapMdlAnimationComponent::ReleaseAnimation() {
    if (m_player != nullptr) ZKKR::DeleteObject(m_player, ZKKR::GetAllocatorOf(m_player));
    m_player = nullptr;
    m_resource = nullptr;
    m_playerSkeleton = nullptr;
}

// A level without an animation container leaves the current player running, so an object keeps the
// animations of a level activated earlier. The update group changes only when streaming is 1,
// while the player is rebuilt whatever its value.
void MapMdlAnimationComponent::OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) {
    auto* resource = component != nullptr ? static_cast<MdlSkeletalAnimationContainer*>(
                                                const_cast<void*>(component->GetAnimationResource(level)))
                                          : nullptr;
    if (resource != nullptr) {
        auto* data = static_cast<TimeActData*>(const_cast<void*>(component->GetAnimationData(level)));
        BuildAnimation(resource, data);
    }
    if (streaming == 1) SetUpdateGroup(kUpdateGroup);
}

// Searches downwards from the level below the one given, so for level 2 it tries 1 and then 0.
// Container and TimeAct data are searched separately: if level 1 has a container but only level 0
// has data, the player is built from that pair. With no container below, no player is built.
void MapMdlAnimationComponent::RebuildBelow(MapBackreadComponent* component, zk_int32 level) {
    MdlSkeletalAnimationContainer* resource = nullptr;
    for (zk_int32 lower = level - 1; lower >= 0 && resource == nullptr; --lower)
        resource = static_cast<MdlSkeletalAnimationContainer*>(const_cast<void*>(component->GetAnimationResource(lower)));
    if (resource == nullptr) return;
    TimeActData* data = nullptr;
    for (zk_int32 lower = level - 1; lower >= 0 && data == nullptr; --lower)
        data = static_cast<TimeActData*>(const_cast<void*>(component->GetAnimationData(lower)));
    BuildAnimation(resource, data);
}

// The player goes before the rebuild because it may be using the resources of the level that is
// leaving. Without a component there is nowhere to look for a replacement, and the object is left
// without a player.
void MapMdlAnimationComponent::OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) {
    if (streaming == 1) SetUpdateGroup(-1);
    ReleaseAnimation();
    if (component != nullptr) RebuildBelow(component, level);
}

zk_uint32 MapMdlAnimationComponent::PlayAnimation(zk_int32 animationId, bool loop, zk_float32 startFraction,
                                                  zk_float32 blend) {
    // Set ahead of the checks so that the next Update with a player writes the pose even if the
    // root does not move. The request stays pending until an Update gets through to its end.
    m_forcePose = true;
    if (m_player == nullptr || m_resource == nullptr) return kNoAnimation;
    MdlSkeletalAnimation* animation = m_resource->GetAnimation(animationId, m_skeleton);
    if (animation == nullptr) return kNoAnimation;
    GameEntity* owner = GetOwner();
    MapObjPhysicsComponent* physics = owner != nullptr ? owner->FindComponent<MapObjPhysicsComponent>() : nullptr;
    // Physics that moves the object itself would compete with the root motion for the entity's
    // matrix, so the request is refused before anything is started.
    if (physics != nullptr && (physics->GetMotionType() == MapObjPhysicsComponent::kDynamic ||
                               physics->GetMotionType() == MapObjPhysicsComponent::kDebris))
        return kNoAnimation;
    MdlAnimationPlayRequest request;
    request.animationId = animationId;
    request.replaceLayer = 0;
    request.animation = animation;
    request.flags = static_cast<zk_uint8>((loop ? kMdlPlayLoop : 0) | kPlayFlags);
    request.speed = 1.0f;
    request.fadeInTime = blend;
    // The start is given as a share of the length: a fraction of 0.25 in a 2 second animation
    // starts at 0.5 seconds.
    request.startTime = animation->GetDuration() * startFraction;
    request.weight = 1.0f;
    request.rootMotionScale = 1.0f;
    const zk_uint32 handle = m_player->Play(request);
    if (physics != nullptr) physics->SetMotionType(MapObjPhysicsComponent::kKeyframed);
    return handle;
}

bool MapMdlAnimationComponent::StopAnimation(zk_uint32 handle) {
    return m_player != nullptr && m_player->Remove(handle);
}

// Returns true for a known layer even if no fade was running; false means that the handle names no
// layer or there is no player.
bool MapMdlAnimationComponent::ClearAnimationBlend(zk_uint32 handle) {
    MdlAnimationPlayer::Layer* layer = m_player != nullptr ? m_player->FindLayer(handle) : nullptr;
    if (layer == nullptr) return false;
    if (layer->fadeTime > 0.0f) {
        layer->fadeTime = 0.0f;
        layer->fadeWeight = 1.0f;
        // The control carries the weight used in blending, so it is brought up to the layer's
        // weight at once instead of waiting for the next fade step.
        if (layer->control != nullptr) layer->control->m_weight = layer->weight;
    }
    return true;
}

// Changes the running control directly, so the animation goes on from its present time with the
// new setting.
bool MapMdlAnimationComponent::SetAnimationLoop(zk_uint32 handle, bool loop) {
    MdlAnimationPlayer::Layer* layer = m_player != nullptr ? m_player->FindLayer(handle) : nullptr;
    if (layer == nullptr || layer->control == nullptr) return false;
    layer->control->m_loop = loop ? 1 : 0;
    return true;
}

bool MapMdlAnimationComponent::SetAnimationSpeed(zk_uint32 handle, zk_float32 speed) {
    return m_player != nullptr && m_player->SetSpeed(handle, speed);
}

// Without a player the answer is true, so that a caller waiting for the end is not kept waiting
// when the level streams out.
bool MapMdlAnimationComponent::IsAnimationFinished(zk_uint32 handle) const {
    return m_player == nullptr || m_player->IsFinished(handle);
}

zk_float32 MapMdlAnimationComponent::GetAnimationTime(zk_uint32 handle) const {
    return m_player != nullptr ? m_player->GetTime(handle) : 0.0f;
}

zk_float32 MapMdlAnimationComponent::GetAnimationProgress(zk_uint32 handle) const {
    return m_player != nullptr ? m_player->GetNormalizedTime(handle) : 0.0f;
}

// Each output pointer may be null when the caller does not need that value.
void MapMdlAnimationComponent::GetAnimationTimes(zk_uint32 handle, zk_float32* length, zk_float32* time,
                                                 zk_float32* speed) const {
    zk_float32 a = 0.0f, b = 0.0f, c = 0.0f;
    if (m_player != nullptr) m_player->GetPlayInfo(handle, &a, &b, &c);
    if (length != nullptr) *length = a;
    if (time != nullptr) *time = b;
    if (speed != nullptr) *speed = c;
}

// Looks the animation up by id in the container, so it need not be playing.
zk_float32 MapMdlAnimationComponent::GetAnimationLength(zk_int32 animationId) const {
    if (m_resource == nullptr) return 0.0f;
    MdlSkeletalAnimation* animation = m_resource->GetAnimation(animationId, m_skeleton);
    return animation != nullptr ? animation->GetDuration() : 0.0f;
}

void MapMdlAnimationComponent::Update(const GameFrameRecord* frame) {
    using namespace MapMdlAnimationComponentDetail;
    if (m_player == nullptr) return;
    // Advancing comes first because the root motion read below is that of this step. A missing
    // frame record counts as zero elapsed time.
    m_player->Update(frame != nullptr ? frame->frameTime : 0.0f);
    const BoneTransform& root = m_player->GetRootMotion();
    if (!HasRootChange(root) && !m_forcePose) return;
    // A model rebuilt from another level stands on another skeleton: the player's bones do not
    // fit its pose until the player is rebuilt too.
    if (m_pose != nullptr && m_pose->GetSkeleton() == m_playerSkeleton) {
        // Resetting first means the player's result is laid over the reference pose and not over
        // what the last step left behind.
        m_pose->SetToReferencePose();
        m_player->ApplyToBonePose(*m_pose);
    }
    if (MapEntity* entity = MapEntity::CastFrom(GetOwner())) {
        const Matrix44 motion = RootMotionMatrix(root);
        const Matrix44 world = entity->GetMatrix();
        // The motion stands on the left, so it acts in the entity's own axes. A step of (0, 0, 1)
        // on an entity at (5, 0, 0) whose third row is (1, 0, 0) moves it to (6, 0, 0).
        entity->SetMatrix(motion.Multiply(&world));
        if (MapModelComponent* model = entity->FindComponent<MapModelComponent>()) model->SetWorldMatrixDirty();
        // The item pack of a moving object lies under it again.
        if (MapObjItemDropComponent* drop = entity->FindComponent<MapObjItemDropComponent>())
            drop->Reposition();
    }
    // One forced request covers one completed step; after that the pose is written only when the
    // root changes.
    m_forcePose = false;
}

// The links form the chain from the animation component through the pose modifier to
// MapEntityComponent. The listener base is not part of it.
void RegisterMapAnimationComponents() {
    ZKRF::NameClass<MapPoseModifierComponent>(ZKRF_NAMES("MapPoseModifierComponent"));
    ZKRF::LinkBaseClass<MapPoseModifierComponent, MapEntityComponent>();
    ZKRF::NameClass<MapMdlAnimationComponent>(ZKRF_NAMES("MapMdlAnimationComponent"));
    ZKRF::LinkBaseClass<MapMdlAnimationComponent, MapPoseModifierComponent>();
}
