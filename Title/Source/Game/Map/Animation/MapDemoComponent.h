// A cut scene's skeletal animation on a map object's model: while a cut scene holds the object it
// starts the scene's animation here, and each frame the component advances it, writes its pose
// into the model and moves the entity by the animation's root motion. The player is built on the
// model's skeleton of the moment; a model rebuilt on another skeleton keeps its pose until the
// next start. Main thread only (the cut-scene player starts and stops it, the game manager steps
// update group 6).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"

class MdlAnimationPlayer;
class MdlSkeletalAnimation;
class MdlSkeleton;

class MapDemoComponent : public MapEntityComponent, public MapBackreadEventListener {
public:
    // The component steps in update group 6 while a level of its object is streamed in.
    static constexpr zk_int32 kUpdateGroup = 6;
    // The handle that names no animation.
    static constexpr zk_uint32 kNoAnimation = 0x3FFFFFFF;
    // Not looping; the root motion moves the object; the animation's TimeAct, if any, is run
    // (the player has no TimeAct data, so nothing fires).
    static constexpr zk_uint8 kPlayFlags = 0x24;

    MapDemoComponent() = default;
    ~MapDemoComponent() override;
    MapDemoComponent(const MapDemoComponent&) = delete;
    MapDemoComponent& operator=(const MapDemoComponent&) = delete;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // Joins the back-read listeners of the entity. True.
    bool Initialize() override;
    // Lets the animation go and leaves the listeners.
    void Finalize() override;
    // Leaves update group 6.
    void OnDetach() override;
    // While an animation plays: advances it by the frame time, writes its pose into the model and
    // multiplies its root motion into the entity's matrix.
    void Update(const GameFrameRecord* frame) override;

    // A level that really streamed in puts the component into update group 6; one that streamed
    // out takes it out again.
    void OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;
    void OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;

    // Plays the scene's animation (known to the scene as animationId) on the object's model from
    // startTime seconds, replacing any playing one. False, and no player left, without an
    // animation, without the entity's back-read or model component or a built model, or when the
    // animation cannot be played on the model.
    bool StartDemoAnimation(zk_int32 animationId, MdlSkeletalAnimation* animation, zk_float32 startTime);
    // Destroys the player; the pose and matrix stay as the animation left them.
    void StopDemoAnimation();

    MdlAnimationPlayer* GetPlayer() const { return m_player; }
    zk_uint32 GetPlayHandle() const { return m_playHandle; }

private:
    MdlAnimationPlayer* m_player = nullptr;
    // The skeleton the player was built on (the player holds a reference).
    MdlSkeleton* m_skeleton = nullptr;
    zk_uint32 m_playHandle = kNoAnimation;
};
