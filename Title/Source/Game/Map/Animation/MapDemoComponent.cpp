/*
 * Plays one animation supplied by a cut scene on a map object's model, with a player separate from
 * the object's own animation component. Starting builds the player on the model's current
 * skeleton, each update advances it, poses the model and moves the entity, and stopping destroys
 * it. Back-read events only move the component in and out of its update group. The player, its
 * skeleton and its play handle are cleared together, so a failed start leaves nothing half set.
 */
#include "Title/Source/Game/Map/Animation/MapDemoComponent.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Map/Animation/MapAnimationComponents.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Model/MapFlverModelCtrl.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Graphics/Animation/Playback/MdlAnimationPlayer.h"
#include "Title/Source/Graphics/Animation/Playback/MdlSkeletalAnimationContainer.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

// The qualified call runs this class's own cleanup, so a component destroyed without Finalize
// still frees its player.
MapDemoComponent::~MapDemoComponent() { MapDemoComponent::Finalize(); }

ZKRF::ZKRuntimeClass* MapDemoComponent::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<MapDemoComponent>(); }

// Any earlier registration is dropped first, so repeated calls do not list the component twice.
bool MapDemoComponent::Initialize() {
    if (backreadChain != nullptr) backreadChain->RemoveListener(this);
    GameEntity* owner = GetOwner();
    MapBackreadComponent* backread = owner != nullptr ? owner->FindComponent<MapBackreadComponent>() : nullptr;
    if (backread != nullptr) backread->AddListener(this);
    return true;
}

// May run again from the destructor: after the first call there is no player left to free.
void MapDemoComponent::Finalize() {
    StopDemoAnimation();
    if (backreadChain != nullptr) backreadChain->RemoveListener(this);
}

void MapDemoComponent::OnDetach() { SetUpdateGroup(-1); }

// The level does not matter here, since the animation comes from the scene and not from the
// level's container.
void MapDemoComponent::OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) {
    (void)component;
    (void)level;
    if (streaming == 1) SetUpdateGroup(kUpdateGroup);
}

// The player is kept while the object is streamed out. It just stops being stepped, and goes on
// from the same time when the group is joined again.
void MapDemoComponent::OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) {
    (void)component;
    (void)level;
    if (streaming == 1) SetUpdateGroup(-1);
}

// Also serves as the cleanup for failed starts, so it has to work when only the player has been
// set.
void MapDemoComponent::StopDemoAnimation() {
    if (m_player != nullptr) ZKKR::DeleteObject(m_player, ZKKR::GetAllocatorOf(m_player));
    m_player = nullptr;
    m_skeleton = nullptr;
    m_playHandle = kNoAnimation;
}

bool MapDemoComponent::StartDemoAnimation(zk_int32 animationId, MdlSkeletalAnimation* animation,
                                          zk_float32 startTime) {
    // Comes before the checks, so a start that fails still ends the animation that was playing.
    StopDemoAnimation();
    // Without the scene's animation the player would look the id up among the object's own
    // animations and play one of those instead.
    if (animation == nullptr) return false;
    GameEntity* owner = GetOwner();
    MapBackreadComponent* backread = owner != nullptr ? owner->FindComponent<MapBackreadComponent>() : nullptr;
    MapModelComponent* model = owner != nullptr ? owner->FindComponent<MapModelComponent>() : nullptr;
    MapFlverModelCtrl* instance = model != nullptr ? model->GetModel() : nullptr;
    MdlSkeleton* skeleton = instance != nullptr ? instance->GetPose().GetSkeleton() : nullptr;
    if (backread == nullptr || skeleton == nullptr) return false;

    const MapEntity* entity = MapEntity::CastFrom(owner);
    // The entity's own allocator is preferred, with the default heap as the fallback for an owner
    // that is no map entity or has no allocator.
    ZKKR::ZKAllocator* heap = entity != nullptr ? entity->GetAllocator() : nullptr;
    if (heap == nullptr) heap = ZKKR::GetDefaultHeap();
    m_player = new (std::align_val_t{16}, heap) MdlAnimationPlayer(heap);
    if (m_player == nullptr) return false;
    auto* source = static_cast<MdlSkeletalAnimationContainer*>(const_cast<void*>(backread->GetAnimationResource(-1)));
    if (!m_player->Setup(source, skeleton, nullptr, nullptr, nullptr)) {
        StopDemoAnimation();
        return false;
    }
    // Kept so that Update can tell by address whether the model still stands on the skeleton the
    // player was built for.
    m_skeleton = skeleton;

    MdlAnimationPlayRequest request;
    request.animationId = animationId;
    request.replaceLayer = 0;
    request.animation = animation;
    request.flags = kPlayFlags;
    request.speed = 1.0f;
    request.fadeInTime = 0.0f;
    request.startTime = 0.0f;
    request.weight = 1.0f;
    request.rootMotionScale = 1.0f;
    m_playHandle = m_player->Play(request);
    if (m_playHandle == kNoAnimation) {
        StopDemoAnimation();
        return false;
    }
    // The start position is set through the handle once the animation plays, so a startTime of 1.5
    // puts it at 1.5 seconds before the first Update adds its frame time.
    m_player->SetTime(m_playHandle, startTime);
    return true;
}

// Nothing here ends the animation: after its last frame the player stays and keeps posing the
// model until StopDemoAnimation or a new start.
void MapDemoComponent::Update(const GameFrameRecord* frame) {
    if (m_player == nullptr) return;
    m_player->Update(frame != nullptr ? frame->frameTime : 0.0f);
    GameEntity* owner = GetOwner();
    if (MapModelComponent* model = owner != nullptr ? owner->FindComponent<MapModelComponent>() : nullptr) {
        // A model rebuilt from another level stands on another skeleton, which the player's
        // bones do not fit.
        MapFlverModelCtrl* instance = model->GetModel();
        if (instance != nullptr && instance->GetPose().GetSkeleton() == m_skeleton)
            m_player->ApplyToBonePose(instance->GetPose());
        // Marked even when the pose was skipped, because the entity is moved below in either case.
        model->SetWorldMatrixDirty();
    }
    if (MapEntity* entity = MapEntity::CastFrom(owner)) {
        // The step's motion is multiplied on the left of the current matrix, so it follows the
        // entity's own axes and adds up from frame to frame.
        const Matrix44 motion = RootMotionMatrix(m_player->GetRootMotion());
        const Matrix44 world = entity->GetMatrix();
        entity->SetMatrix(motion.Multiply(&world));
    }
}
