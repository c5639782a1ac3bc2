// What the motion control reaches outside its own classes through small seams:
//  - MorphemeRayCastWorld: the physics world as the character controller's ray casts reach it
//    (readiness check and the world's ray query with a collision filter). The game manager that
//    owns the world sits above this module, so the game installs its adapter
//    (MorphemePhysicsRayCastWorld) while its world is built.
//  - the calls that create, bind, update and destroy the event track control.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

// The nearest hit of a ray query: fraction along the ray and the surface normal (game frame).
struct MorphemeRayHit {
    bool hit = false;
    zk_float32 fraction = 0.0f;
    Vector4 normal = {0.0f, 0.0f, 0.0f, 0.0f};
};

class MorphemeRayCastWorld {
public:
    virtual ~MorphemeRayCastWorld() = default;
    virtual bool IsReady() const = 0;
    // A ray from start along displacement (game frame) seen by the collision filter.
    virtual void CastRay(const Vector4& start, const Vector4& displacement, zk_uint32 filter, MorphemeRayHit& hit) = 0;
};

// The world the character controllers cast into (null: none, every cast misses). Set on the main
// thread while no update pass runs; read by the update tasks.
void SetMorphemeRayCastWorld(MorphemeRayCastWorld* world);
MorphemeRayCastWorld* GetMorphemeRayCastWorld();

// The event track control a motion control creates and binds to itself, reached through these
// calls (defined with the control). Create answers null when memory gives out.
class MorphemeEventTrackCtrl;
class MorphemeEventTrackHandler;
class MorphemeMotionCtrl;
namespace ZKKR {
class ZKAllocator;
}
MorphemeEventTrackCtrl* CreateMorphemeEventTrackCtrl(ZKKR::ZKAllocator* allocator);
bool BindMorphemeEventTrackCtrl(MorphemeEventTrackCtrl* control, MorphemeMotionCtrl* owner);
void DestroyMorphemeEventTrackCtrl(MorphemeEventTrackCtrl* control);
void UpdateMorphemeEventTrackCtrl(MorphemeEventTrackCtrl* control);
void SetMorphemeEventTrackHandler(MorphemeEventTrackCtrl* control, MorphemeEventTrackHandler* handler, bool owned);
MorphemeEventTrackHandler* GetMorphemeEventTrackHandler(const MorphemeEventTrackCtrl* control);
