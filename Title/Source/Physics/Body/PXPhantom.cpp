/*
 * Wraps the kit's phantoms, volumes that detect overlap without pushing anything, as entities that
 * can enter and leave a world. Each wrapper stores the address of its link in the phantom's user
 * data, which leads from a kit collidable back to the wrapper and must be cleared before the
 * wrapper goes. The bullet volume is given a target pose, and EndStep sweeps it there from the
 * previous one, feeding each rigid body met to OnContactPoint. The simple shape volume instead
 * forwards the kit's overlap callbacks to its own listener.
 */
#include "Title/Source/Physics/Body/PXPhantom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Platform/Havok/hkpQuery.h"
#include "Platform/Havok/hkpShape.h"
#include "Platform/Havok/hkpWorld.h"

namespace PXPhantomDetail {
hkVector4 ToKit(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }
uint64_t LinkWord(const PXEntityLink* link) { return static_cast<uint64_t>(reinterpret_cast<std::uintptr_t>(link)); }

// False means only that there is no phantom. A missing world, or a phantom that is already in one,
// counts as success and changes nothing, so repeated calls do no harm.
bool AddPhantom(hkpPhantom* phantom, PXWorld* world) {
    if (phantom == nullptr) return false;
    hkpWorld* kit = world != nullptr ? world->GetKitWorld() : nullptr;
    if (kit == nullptr || phantom->getWorld() != nullptr) return true;
    kit->lock();
    kit->addPhantom(phantom);
    kit->unlock();
    return true;
}

bool RemovePhantom(hkpPhantom* phantom) {
    if (phantom == nullptr) return false;
    // The phantom's own world is used, which is why the callers can ignore the world they are
    // handed.
    hkpWorld* kit = phantom->getWorld();
    if (kit == nullptr) return true;
    kit->lock();
    kit->removePhantom(phantom);
    kit->unlock();
    return true;
}

// The rotation turning a into b, the short way, as a unit quaternion's angle in degrees.
double TurnDegrees(const Vector4& a, const Vector4& b) {
    // For a quarter turn the dot product is cos 45° = 0.7071, giving 2 · 45 = 90 degrees. It is
    // capped at 1 below because rounding can push it slightly above, where acos yields NaN.
    const double dot = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w;
    // |dot| is cos(angle / 2); the angle above pi is replaced by 2 pi - angle, which the absolute
    // value already does.
    const double c = std::min(1.0, std::fabs(dot));
    return 2.0 * std::acos(c) * 180.0 / 3.14159265358979323846;
}

Vector4 Lerp(const Vector4& a, const Vector4& b, zk_float32 t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, 0.0f};
}

// Spherical interpolation along the shorter arc.
Vector4 Slerp(const Vector4& a, Vector4 b, zk_float32 t) {
    double dot = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w;
    // A quaternion and its negative are the same rotation; negating one end when the dot product
    // is negative picks the shorter of the two arcs.
    if (dot < 0.0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    double wa = 1.0 - t, wb = t;
    // For nearly equal rotations sin(theta) approaches zero and the division would lose its
    // precision, so the plain linear weights stay, and the normalisation below restores the unit
    // length.
    if (dot < 0.9995) {
        const double theta = std::acos(std::min(1.0, dot));
        const double s = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    Vector4 q{static_cast<zk_float32>(wa * a.x + wb * b.x), static_cast<zk_float32>(wa * a.y + wb * b.y),
              static_cast<zk_float32>(wa * a.z + wb * b.z), static_cast<zk_float32>(wa * a.w + wb * b.w)};
    const zk_float32 n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (n > 0.0f) q = {q.x / n, q.y / n, q.z / n, q.w / n};
    return q;
}

// Every point whose distance word lies in [minimum, maximum].
class MyCdPointCollector : public hkpAllCdPointCollector {
public:
    MyCdPointCollector(zk_float32 minimum, zk_float32 maximum) : m_minimum(minimum), m_maximum(maximum) {}
    void addCdPoint(const hkpCdPoint& point) override {
        const zk_float32 d = point.getContact().getDistance();
        // Filtered on arrival, so getHits later returns just the points inside the range, both
        // limits included.
        if (d < m_minimum || d > m_maximum) return;
        hkpAllCdPointCollector::addCdPoint(point);
    }

private:
    zk_float32 m_minimum;
    zk_float32 m_maximum;
};

// The square of 0.05 units, compared with a squared length to spare the root.
constexpr zk_float32 kShortMoveSquared = 0.0025f;
constexpr zk_float32 kNearDistance = 0.01f;
constexpr zk_float32 kCastTolerance = 1.1920929e-7f;
constexpr zk_int32 kMaxSubSteps = 10;
}  // namespace PXPhantomDetail

// ---- PXPhantom ----

PXPhantom::~PXPhantom() = default;

bool PXPhantom::AddBodyToWorld(PXWorld* world) { return PXPhantomDetail::AddPhantom(GetPhantom(), world); }

bool PXPhantom::RemoveBodyFromWorld(PXWorld* world) {
    (void)world;
    return PXPhantomDetail::RemovePhantom(GetPhantom());
}

// ---- PXAabbPhantom ----

PXAabbPhantom::PXAabbPhantom(ZKKR::ZKAllocator* allocator) : PXPhantom(allocator) {
    m_link.kind = PXEntityLink::kAabbPhantom;
    m_link.owner = this;
}

PXAabbPhantom::~PXAabbPhantom() { SetPhantom(nullptr); }

// Takes a reference of its own on the new phantom, so the caller keeps and later drops its own.
// The old phantom may live on through other holders, hence its user data is cleared before the
// reference goes: it would otherwise still point into this object.
void PXAabbPhantom::SetPhantom(hkpAabbPhantom* phantom) {
    if (phantom != nullptr) {
        phantom->addReference();
        phantom->setUserData(PXPhantomDetail::LinkWord(&m_link));
    }
    if (m_phantom != nullptr) {
        m_phantom->setUserData(0);
        m_phantom->removeReference();
    }
    m_phantom = phantom;
}

void PXAabbPhantom::RayCast(const hkpWorldRayCastInput& input, hkpWorldRayCastOutput& output) {
    // Without a phantom the output stays as the caller filled it.
    if (m_phantom != nullptr) m_phantom->castRay(input, output);
}

void PXAabbPhantom::LinearCast(const hkpCollidable& collidable, const hkpLinearCastInput& input, hkpCdPointCollector& castCollector,
                               hkpCdPointCollector* startCollector) {
    if (m_phantom != nullptr) m_phantom->linearCast(&collidable, input, castCollector, startCollector);
}

// ---- PXBulletPhantom ----

PXBulletPhantom::PXBulletPhantom(ZKKR::ZKAllocator* allocator) : PXBulletBase(allocator) {
    m_link.kind = PXEntityLink::kBulletPhantom;
    m_link.owner = this;
}

PXBulletPhantom::~PXBulletPhantom() {
    SetUserData(nullptr);
    if (m_phantom != nullptr) {
        // The phantom has to leave the world while this object can still reach it; its link word
        // is cleared next, as the memory behind it is about to go.
        PXPhantomDetail::RemovePhantom(m_phantom);
        m_phantom->setUserData(0);
        m_phantom->removeReference();
        m_phantom = nullptr;
    }
    ReleaseContacts();
}

bool PXBulletPhantom::Create(const PXBulletSetup& setup) {
    // A failed setup returns before the old phantom is touched, so that one stays in place.
    if (!Setup(setup)) return false;
    // Previous and target pose start out equal, so the first step does not sweep in from some
    // stale position.
    m_targetPosition = m_previousPosition = m_stepStartPosition = setup.position;
    m_targetRotation = m_previousRotation = setup.rotation;
    hkpShape* shape = setup.shape.CreateShape();
    if (m_phantom != nullptr) {
        // The old phantom leaves its world first: nobody could take it out later.
        PXPhantomDetail::RemovePhantom(m_phantom);
        m_phantom->setUserData(0);
        m_phantom->removeReference();
    }
    const hkTransform placement =
        hkTransform::fromQuaternion(hkQuaternion{PXPhantomDetail::ToKit(setup.rotation)}, PXPhantomDetail::ToKit(setup.position));
    m_phantom = new hkpSimpleShapePhantom(shape, placement, setup.filterInfo);
    m_phantom->setUserData(PXPhantomDetail::LinkWord(&m_link));
    m_shape = setup.shape;
    // The phantom holds its own reference to the shape, so the one from CreateShape is given back
    // here; keeping it would leak the shape.
    if (shape != nullptr) shape->removeReference();
    return true;
}

void PXBulletPhantom::SetShape(const PXShapeDesc& shape) {
    // Kept even without a phantom, because EndStep reads the kind from here to choose the number
    // of sub-steps.
    m_shape = shape;
    if (m_phantom == nullptr) return;
    hkpShape* kitShape = shape.CreateShape();
    m_phantom->setShape(kitShape);
    if (kitShape != nullptr) kitShape->removeReference();
}

bool PXBulletPhantom::AddBodyToWorld(PXWorld* world) { return PXPhantomDetail::AddPhantom(m_phantom, world); }

bool PXBulletPhantom::RemoveBodyFromWorld(PXWorld* world) {
    (void)world;
    return PXPhantomDetail::RemovePhantom(m_phantom);
}

// Only stores the pose. The volume moves at the next EndStep or CollectEvents, and of several
// calls before that the last one counts.
void PXBulletPhantom::SetTargetPose(const Vector4& position, const Vector4& rotation) {
    m_targetPosition = position;
    m_targetRotation = rotation;
}

bool PXBulletPhantom::InKitWorld() const { return m_phantom != nullptr && m_phantom->getWorld() != nullptr; }

zk_int32 PXBulletPhantom::SubStepCount(zk_int32 shapeKind, const Vector4& from, const Vector4& to) {
    if (shapeKind == 0) return 1;
    if (from.x == to.x && from.y == to.y && from.z == to.z && from.w == to.w) return 1;
    // One sub-step per full 10 degrees, cut to the range 1 to 10: a turn of 35 degrees gives 3,
    // one of 7 gives 1, and one of 120 gives 10 steps of 12 degrees.
    const zk_int32 n = static_cast<zk_int32>(PXPhantomDetail::TurnDegrees(from, to) / 10.0);
    return std::clamp(n, 1, PXPhantomDetail::kMaxSubSteps);
}

void PXBulletPhantom::EndStep(zk_float32 frameTime, PXBulletHitEventList* events) {
    // A volume without its kit phantom (or outside a world) only collects.
    if (InKitWorld()) {
        const zk_int32 n = SubStepCount(m_shape.kind, m_previousRotation, m_targetRotation);
        if (n < 2) {
            Sweep(m_previousPosition, m_previousRotation, m_targetPosition);
        } else {
            // A cast moves the shape without turning it, so a turning volume is swept in pieces,
            // each with the rotation at its start. With n = 3 the pieces cover 0 to 1/3, 1/3 to
            // 2/3 and 2/3 to 1 of the way; the target rotation itself is first used at the start
            // of the next step.
            for (zk_int32 k = 0; k < n; ++k) {
                const zk_float32 t0 = static_cast<zk_float32>(k) / static_cast<zk_float32>(n);
                const zk_float32 t1 = static_cast<zk_float32>(k + 1) / static_cast<zk_float32>(n);
                Sweep(PXPhantomDetail::Lerp(m_previousPosition, m_targetPosition, t0),
                      PXPhantomDetail::Slerp(m_previousRotation, m_targetRotation, t0),
                      PXPhantomDetail::Lerp(m_previousPosition, m_targetPosition, t1));
            }
        }
        // The next sweep begins where this one ended, leaving no gap between steps. Outside a
        // world the previous pose stays put.
        m_previousPosition = m_targetPosition;
        m_previousRotation = m_targetRotation;
    }
    PXBulletBase::EndStep(frameTime, events);
}

// Moves the pose on without any sweep: the stretch up to the present target is not searched for
// contacts, and the next EndStep starts from that target.
void PXBulletPhantom::CollectEvents(zk_float32 frameTime, PXBulletHitEventList* events) {
    PXBulletBase::EndStep(frameTime, events);
    if (!InKitWorld()) return;
    m_phantom->setPositionAndRotation(PXPhantomDetail::ToKit(m_previousPosition), hkQuaternion{PXPhantomDetail::ToKit(m_previousRotation)});
    m_previousPosition = m_targetPosition;
    m_previousRotation = m_targetRotation;
}

void PXBulletPhantom::Sweep(const Vector4& from, const Vector4& rotation, const Vector4& to) {
    using namespace PXPhantomDetail;
    hkpWorld* kit = m_phantom->getWorld();
    // The cast starts from the collidable's current placement and is given only its end point, so
    // the phantom must stand at the start first.
    m_phantom->setPositionAndRotation(ToKit(from), hkQuaternion{ToKit(rotation)});
    const zk_float32 dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    // A move below 0.05 units, such as 0.03 with its square of 0.0009, also asks for bodies
    // already touching or within 0.01, which a cast over almost no distance may not report. The
    // lower limit lets in penetration of any depth. The cast still follows, so one body can reach
    // TakePoint from both queries.
    if (dx * dx + dy * dy + dz * dz < kShortMoveSquared) {
        MyCdPointCollector near(-HK_REAL_MAX, kNearDistance);
        kit->getClosestPoints(m_phantom->getCollidable(), near);
        for (const hkpRootCdPoint& p : near.getHits()) TakePoint(p);
    }
    hkpLinearCastInput input;
    input.m_to = ToKit(to);
    input.m_maxExtraPenetration = kCastTolerance;
    input.m_startPointTolerance = kCastTolerance;
    // For a linear cast the kit puts the fraction of the path into the distance word, not a
    // length, so 0 to 1 spans the whole move.
    MyCdPointCollector cast(0.0f, 1.0f);
    kit->linearCast(m_phantom->getCollidable(), input, cast, nullptr);
    for (const hkpRootCdPoint& p : cast.getHits()) TakePoint(p);
}

// Finds which side of the point is this phantom and passes the rigid body on the other side to
// OnContactPoint. The key and the normal are chosen to match that side.
void PXBulletPhantom::TakePoint(const hkpRootCdPoint& point) {
    auto isSelf = [&](const hkpCollidable* c) {
        return c != nullptr && c->getType() == hkpCollidable::BROAD_PHASE_PHANTOM && c->getOwner() == m_phantom;
    };
    auto bodyOf = [](const hkpCollidable* c) -> hkpRigidBody* {
        if (c == nullptr || c->getType() != hkpCollidable::BROAD_PHASE_ENTITY) return nullptr;
        // An entity that is not a rigid body gives null here and is dropped further down, like a
        // hit on another phantom.
        return dynamic_cast<hkpRigidBody*>(c->getOwner());
    };
    hkpRigidBody* other = nullptr;
    zk_int32 key = -1;
    const hkVector4& n = point.m_contact.m_separatingNormal;
    Vector4 normal{n.x, n.y, n.z, n.w};
    if (isSelf(point.m_rootCollidableA)) {
        other = bodyOf(point.m_rootCollidableB);
        key = static_cast<zk_int32>(point.m_shapeKeyB);
    } else if (isSelf(point.m_rootCollidableB)) {
        other = bodyOf(point.m_rootCollidableA);
        key = static_cast<zk_int32>(point.m_shapeKeyA);
        // The normal is given relative to side A; flipping it when the phantom is side B keeps its
        // direction relative to the volume the same in both cases.
        normal = {-normal.x, -normal.y, -normal.z, -normal.w};
    }
    if (other == nullptr) return;
    const hkVector4& p = point.m_contact.m_position;
    const Vector4 position{p.x, p.y, p.z, p.w};
    // These are addresses of locals, valid only for the duration of the call.
    OnContactPoint(other, &key, &position, &normal);
}

// ---- PXSimpleShapePhantom ----

PXSimpleShapePhantom::PXSimpleShapePhantom(ZKKR::ZKAllocator* allocator) : PXPhantom(allocator) {
    m_link.kind = PXEntityLink::kSimpleShapePhantom;
    m_link.owner = this;
}

PXSimpleShapePhantom::~PXSimpleShapePhantom() { Release(); }

hkpPhantom* PXSimpleShapePhantom::GetPhantom() const { return m_phantom; }

bool PXSimpleShapePhantom::Create(const PXShapeDesc& shape, zk_uint32 filterInfo) {
    // Drops any earlier phantom first, so Create can be called again. The new one is in no world
    // yet and gets its placement from SetTransform.
    Release();
    hkpShape* kitShape = shape.CreateShape();
    m_phantom = new hkpSimpleShapePhantom(kitShape, hkTransform(), filterInfo);
    // Queries and contacts that meet this phantom lead back to it.
    m_phantom->setUserData(PXPhantomDetail::LinkWord(&m_link));
    m_phantom->addPhantomOverlapListener(&m_overlapListener);
    if (kitShape != nullptr) kitShape->removeReference();
    return true;
}

void PXSimpleShapePhantom::SetTransform(const Matrix44& transform) {
    if (m_phantom == nullptr) return;
    Vector4 rotation;
    // A unit quaternion carries no scale, so scaling in the matrix does not reach the volume; the
    // shape's size is fixed by Create.
    Matrix44::ToUnitQuaternion(&rotation, &transform);
    const Vector4& position = transform.row[3];
    m_phantom->setPositionAndRotation({position.x, position.y, position.z, 0.0f}, hkQuaternion{PXPhantomDetail::ToKit(rotation)});
}

void PXSimpleShapePhantom::Release() {
    if (m_phantom == nullptr) return;
    // The listener is a member of this object, and the phantom can outlive this reference if
    // something else holds it. Unhooking the listener and clearing the link word first keeps later
    // callbacks from reaching a destroyed object.
    m_phantom->removePhantomOverlapListener(&m_overlapListener);
    m_phantom->setUserData(0);
    m_phantom->removeReference();
    m_phantom = nullptr;
}

void PXSimpleShapePhantom::OverlapListener::collidableAddedCallback(const hkpCollidableAddedEvent& event) {
    if (m_owner->m_listener == nullptr) return;
    PXEntity* entity = PXEntityLink::EntityOfCollidable(event.m_collidable);
    if (entity == nullptr) return;  // accepted without asking
    // OnEnter returning false keeps the collidable out of the phantom's overlaps. The kit then
    // reports it as not added when it goes, and the check in the removal callback spares the
    // listener an OnLeave without an OnEnter.
    if (!m_owner->m_listener->OnEnter(m_owner, entity)) event.m_collidableAccept = HK_COLLIDABLE_REJECT;
}

void PXSimpleShapePhantom::OverlapListener::collidableRemovedCallback(const hkpCollidableRemovedEvent& event) {
    if (m_owner->m_listener == nullptr || !event.m_collidableWasAdded) return;
    // The entity can be null here: a collidable without one was accepted above without an OnEnter,
    // yet its leaving is still reported, so OnLeave has to cope with null.
    m_owner->m_listener->OnLeave(m_owner, PXEntityLink::EntityOfCollidable(event.m_collidable));
}
