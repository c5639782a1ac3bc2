// The animation of a map object's model (doors swinging, lifts moving, gimmicks turning): an
// animation player built from the animation container of the entity's streamed-in level, the
// operations the object's state-act component and gimmicks start, stop and query animations with,
// and the per-frame step that advances the player, writes the pose into the model and moves the
// entity by the animation's root motion. The object back-read's animation resource of a level is
// its MdlSkeletalAnimationContainer and its animation data the level's TimeActData. The model
// side hands over its skeleton and pose with SetModelSource. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActEventHandler.h"

class MapTimeActEventHandler;
class MdlAnimationPlayer;
class MdlSkeletalAnimationContainer;
class MdlSkeleton;
class ModelBonePose;
class TimeActData;

// A component that changes its model's pose; no behaviour of its own.
class MapPoseModifierComponent : public MapEntityComponent {
public:
    MapPoseModifierComponent() : MapEntityComponent(-1) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
};

// The TimeAct event handlers of a map object: what the playing animations' TimeActs ask of it
// goes to each registered handler in order (the first that makes a track keeps it; every handler
// hears of a track destroyed, which is then freed to its heap).
class MapTimeActEventHandlerList : public TimeActEventHandler {
public:
    TimeActTrack* CreateTrack(TimeActPlayerBase* player, const TimeActTrackRecord* track) override;
    void DestroyTrack(TimeActTrack* track) override;
    // False when one handler refuses the animation.
    bool IsEnabled(const TimeActAnimationRecord* animation) override;
    void OnEvent(const TimeActAnimationRecord* animation) override;
    // A handler already listed, or null, is ignored.
    void Add(MapTimeActEventHandler* handler);
    void Remove(MapTimeActEventHandler* handler);
    const std::vector<MapTimeActEventHandler*>& GetHandlers() const { return m_handlers; }

private:
    std::vector<MapTimeActEventHandler*> m_handlers;
};

class MapMdlAnimationComponent : public MapPoseModifierComponent, public MapBackreadEventListener {
public:
    // Animation updates run in group 6 while a level is streamed in.
    static constexpr zk_int32 kUpdateGroup = 6;
    // The handle that names no animation.
    static constexpr zk_uint32 kNoAnimation = 0x3FFFFFFF;
    // Played animations loop on request, move the entity by their root motion and run their TimeAct.
    static constexpr zk_uint8 kPlayFlags = 0x24;

    MapMdlAnimationComponent() = default;
    ~MapMdlAnimationComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Joins the entity's back-read listeners. True.
    bool Initialize() override;
    // Leaves them and lets the animation go.
    void Finalize() override;
    void OnDetach() override;
    // Advances the player; with a root change or a forced pose update, writes the pose and moves
    // the entity by the root motion.
    void Update(const GameFrameRecord* frame) override;

    void OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;
    void OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;

    // The skeleton and pose of the object's model (not owned; null: no player can be built).
    void SetModelSource(MdlSkeleton* skeleton, ModelBonePose* pose);
    // A player over the container and TimeAct data; false (no player) when it cannot start.
    bool BuildAnimation(MdlSkeletalAnimationContainer* resource, TimeActData* data);
    void ReleaseAnimation();

    void AddTimeActHandler(MapTimeActEventHandler* handler) { m_handlers.Add(handler); }
    void RemoveTimeActHandler(MapTimeActEventHandler* handler) { m_handlers.Remove(handler); }
    const MapTimeActEventHandlerList& GetTimeActHandlers() const { return m_handlers; }

    // The new animation's handle; kNoAnimation without a player or such an animation, and while
    // the object's physics is dynamic or broken. On success the physics becomes keyframed.
    zk_uint32 PlayAnimation(zk_int32 animationId, bool loop, zk_float32 startFraction, zk_float32 blend);
    bool StopAnimation(zk_uint32 handle);
    // A blend in progress ends at once: the animation takes its full weight.
    bool ClearAnimationBlend(zk_uint32 handle);
    bool SetAnimationSpeed(zk_uint32 handle, zk_float32 speed);
    bool SetAnimationLoop(zk_uint32 handle, bool loop);
    // True (finished) without a player.
    bool IsAnimationFinished(zk_uint32 handle) const;
    zk_float32 GetAnimationTime(zk_uint32 handle) const;
    // Time over length.
    zk_float32 GetAnimationProgress(zk_uint32 handle) const;
    // The animation's length, time and speed; zeros without a player.
    void GetAnimationTimes(zk_uint32 handle, zk_float32* length, zk_float32* time, zk_float32* speed) const;
    // 0 without a resource or such an animation.
    zk_float32 GetAnimationLength(zk_int32 animationId) const;

    MdlAnimationPlayer* GetPlayer() const { return m_player; }
    MdlSkeletalAnimationContainer* GetAnimationResource() const { return m_resource; }
    bool IsPoseUpdateForced() const { return m_forcePose; }

private:
    void RebuildBelow(MapBackreadComponent* component, zk_int32 level);

    MdlAnimationPlayer* m_player = nullptr;
    MdlSkeletalAnimationContainer* m_resource = nullptr;
    MapTimeActEventHandlerList m_handlers;
    MdlSkeleton* m_skeleton = nullptr;
    ModelBonePose* m_pose = nullptr;
    MdlSkeleton* m_playerSkeleton = nullptr;
    bool m_forcePose = false;
};

// The matrix of one step's root motion: the rotation with each axis scaled, the translation in
// the last row. The entity's new matrix is this times its current one.
Matrix44 RootMotionMatrix(const BoneTransform& root);

// Names the pose-modifier and animation components and links their bases.
void RegisterMapAnimationComponents();
