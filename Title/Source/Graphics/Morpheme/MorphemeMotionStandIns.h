// Stand-ins for services the motion control needs from subsystems that are not built yet; each is
// a small interface the real subsystem implements (or adapts to) once it lands.
//  - MorphemeNetworkDefSource: the character resource's counted object whose data is the network
//    definition (the bundle side of the character's animation binder).
//  - MorphemeRayCastWorld: the game manager's physics world as the character controller's ray
//    casts reach it (readiness check and the world's ray query with a collision filter).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace MR {
class NetworkDef;
}

// A counted holder of a located network definition; null when it holds none.
class MorphemeNetworkDefSource : public ZKUT::ZKReferenceCountObject {
public:
    virtual MR::NetworkDef* GetNetworkDef() const = 0;
};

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
// calls until the control's own class lands. Create answers null when memory gives out.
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
