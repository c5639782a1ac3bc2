// Plays an animation on a map entity's model for a character and answers where that model's dummy
// polygons (attachment points) are under the animation, so that the character can follow a
// moving part of a map object. While it plays it holds the target's loaded model (two units of
// the back-read hold). Play and Stop are O(bones); the dummy-polygon queries sample the pose,
// O(bones + dummy polygons). Main thread only. The target's back-read component must outlive
// the attachment (the owner detaches before the map entity goes).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace ZKKR {
class ZKAllocator;
}
class AppFlverModelCtrl;
class AppFlverModelData;
class GameEntity;
class MapBackreadComponent;
class MdlAnimatedSkeleton;
class MdlDefaultAnimationControl;
class ModelDummyPolyCollector;

class MapDmyPolyAnimPlayer {
public:
    // The back-read hold a playing animation keeps on its target (bit 0 is the load switch).
    static constexpr zk_uint16 kHoldUnit = 2;

    // allocator: where the sampler, skeleton and control are made (null: the default heap).
    explicit MapDmyPolyAnimPlayer(ZKKR::ZKAllocator* allocator = nullptr);
    // Detaches.
    virtual ~MapDmyPolyAnimPlayer();
    MapDmyPolyAnimPlayer(const MapDmyPolyAnimPlayer&) = delete;
    MapDmyPolyAnimPlayer& operator=(const MapDmyPolyAnimPlayer&) = delete;

    // Stops and forgets a previous target, then takes the entity's back-read component; false
    // without an entity or when it has none.
    virtual bool Attach(GameEntity* entity);
    // The target reports its top level ready; false without a target.
    virtual bool IsTargetReady() const;
    // Plays the animation of the id on the target's model; false (nothing made) when the target
    // is missing or not ready, or its model, skeleton or animation is.
    virtual bool Play(zk_int32 animationId);
    virtual void SetSpeed(zk_float32 speed);
    // True without a playing animation or once its time has reached its length.
    virtual bool IsFinished() const;
    virtual bool IsPlaying() const { return m_control != nullptr; }
    // Moves the playing animation on by the owner's step time.
    virtual void Advance(zk_float32 stepTime);
    // Places the sampler's model at the world matrix and writes the animation's pose into it.
    virtual void UpdatePose(const Matrix44& world);
    // The dummy polygons of the id: posed by the animation while one plays, else as the target's
    // model component places them.
    virtual void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector);
    // The first dummy polygon of the id as a placement: the matrix's rotation turns to the
    // polygon's heading (kept when the polygon points straight up) and its translation becomes
    // the polygon's position plus the position in the turned axes. False, matrix untouched, when
    // the model has no such polygon.
    virtual bool GetDummyPolyMatrix(zk_int32 id, const Vector4& position, Matrix44* matrix);
    // Releases the animation, the sampler and the hold on the target.
    virtual void Stop();
    // Stops, then forgets the target.
    virtual void Detach();

    MapBackreadComponent* GetTarget() const { return m_target; }
    AppFlverModelData* GetModelResource() const { return m_modelResource; }
    MdlDefaultAnimationControl* GetControl() const { return m_control; }
    MdlAnimatedSkeleton* GetSkeleton() const { return m_skeleton; }

private:
    ZKKR::ZKAllocator* Heap() const;

    ZKKR::ZKAllocator* m_allocator;
    MapBackreadComponent* m_target = nullptr;
    AppFlverModelData* m_modelResource = nullptr;
    // The sampler: a model control over the target's model data whose pose the animation drives.
    AppFlverModelCtrl* m_sampler = nullptr;
    MdlAnimatedSkeleton* m_skeleton = nullptr;       // counted
    MdlDefaultAnimationControl* m_control = nullptr;  // counted
};
