/*
 * Drives a character body through a physics world by velocity and works out afterwards what it
 * stands on. Before each step, the control base turns the requested target, the fall velocity and
 * the last known support into one velocity, and the rigid body class trims that against other
 * characters and hands it to the kit. During the step, the contact listener gathers touched bodies
 * and contact points. After it, OnPostStep reads the pose back, queries support and picks the
 * platform, ground body and ground material. Those results feed the next pre-step, so the two
 * halves must alternate, and the object must be registered with the world to receive them.
 */
#include "Title/Source/Physics/Body/PXCharacterRigidBody.h"

#include <algorithm>
#include <cmath>

#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpShape.h"
#include "Platform/Havok/hkpWorld.h"
#include "Title/Source/Physics/Data/CustomMeshShape.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"

namespace PXCharacterRigidBodyDetail {
inline hkVector4 ToKit(const Vector4& v) { return hkVector4{v.x, v.y, v.z, v.w}; }
inline Vector4 FromKit(const hkVector4& v) { return Vector4{v.x, v.y, v.z, v.w}; }
// Add, Sub and Scale work on all four components. Values that carry something in w, such as
// positions with w = 1, leave it in the result, which is why callers zero w before passing a
// vector on.
inline Vector4 Add(const Vector4& a, const Vector4& b) { return Vector4{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline Vector4 Sub(const Vector4& a, const Vector4& b) { return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline Vector4 Scale(const Vector4& a, float s) { return Vector4{a.x * s, a.y * s, a.z * s, a.w * s}; }
using ZKVectorHelpers::Dot3;
inline float Length3(const Vector4& a) { return std::sqrt(Dot3(a, a)); }
inline Vector4 Cross3(const Vector4& a, const Vector4& b) {
    return Vector4{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
inline float DistanceSq3(const Vector4& a, const Vector4& b) {
    const Vector4 d = Sub(a, b);
    return Dot3(d, d);
}
// A body with no link or no owner counts as ground, so plain world geometry can be stood on
// without being an entity.
inline bool OwnerIsGround(const hkpRigidBody* body) {
    const PXEntityLink* link = PXEntityLink::OfObject(body);
    return link == nullptr || link->owner == nullptr || link->owner->IsGround();
}
// Anything not fixed counts as moving, even if its velocity is zero at the moment. Null counts as
// not moving.
inline bool Moving(const hkpRigidBody* body) { return body != nullptr && body->getMotionType() != hkpMotion::MOTION_FIXED; }
// Removes the record at i by moving the last one into its place.
inline void RemoveAt(std::vector<PXCharacterContact>& v, size_t i) {
    // The vector must not be empty, and the order of records is not kept. A loop that removes
    // while iterating has to run from the back, so that the record moved into slot i has already
    // been visited.
    v[i] = v.back();
    v.pop_back();
}
}  // namespace PXCharacterRigidBodyDetail

// ---------------------------------------------------------------------------------------------
PXCharacterControlBase::PXCharacterControlBase() : m_maxSlopeCosine(std::cos(m_setup.maxSlope)) {
    m_currentPosition = m_setup.position;
    m_targetPosition = m_setup.position;
    m_gravityFactor = m_setup.gravityFactor;
    m_support.m_supportedState = hkpSurfaceInfo::SUPPORTED;
    m_support.m_surfaceNormal = {0.0f, 0.0f, 1.0f, 0.0f};
}

PXCharacterControlBase::~PXCharacterControlBase() {
    HoldBody(m_platformBody, nullptr);
    HoldBody(m_groundBody, nullptr);
}

// Keeps one reference for whatever body is in the slot. The new body is referenced before the old
// one is released, and setting the same body again changes no count. Passing null just empties the
// slot, so repeated releases are harmless.
void PXCharacterControlBase::HoldBody(hkpRigidBody*& slot, hkpRigidBody* body) {
    using namespace PXCharacterRigidBodyDetail;
    if (slot == body) return;
    if (body != nullptr) body->addReference();
    if (slot != nullptr) slot->removeReference();
    slot = body;
}

// The world keeps a pointer to this object in both listener lists, so every add has to be matched
// by OnRemovedFromWorld before the object is destroyed.
void PXCharacterControlBase::OnAddedToWorld(PXWorld* world) {
    using namespace PXCharacterRigidBodyDetail;
    world->AddPreSimulationListener(this);
    world->AddPostSimulationListener(this);
}

void PXCharacterControlBase::OnRemovedFromWorld(PXWorld* world) {
    using namespace PXCharacterRigidBodyDetail;
    world->RemovePostSimulationListener(this);
    world->RemovePreSimulationListener(this);
}

void PXCharacterControlBase::MoveTo(const Vector4& position) {
    using namespace PXCharacterRigidBodyDetail;
    m_targetPosition = position;
    m_warp = false;
}

void PXCharacterControlBase::WarpTo(const Vector4& position) {
    using namespace PXCharacterRigidBodyDetail;
    m_targetPosition = position;
    // The flag is not cleared by the step that uses it. Each later pre-step puts the body back on
    // the target with zero velocity until MoveTo is called.
    m_warp = true;
}

// Null does not mean airborne: a ground body without a link also gives null, although
// OwnerIsGround accepts it as ground.
PXEntity* PXCharacterControlBase::GetGroundEntity() const {
    using namespace PXCharacterRigidBodyDetail;
    const PXEntityLink* link = m_groundBody != nullptr ? PXEntityLink::OfObject(m_groundBody) : nullptr;
    return link != nullptr ? link->owner : nullptr;
}

void PXCharacterControlBase::OnPreSimulation(PXWorld* world, zk_float32 dt, zk_float32 invDt) {
    using namespace PXCharacterRigidBodyDetail;
    OnPreStep(world, dt, invDt);
    // Stored before the test on dt, so that OnPostStep can also see that the step had no length
    // and skip its support queries.
    m_lastTimeStep = dt;
    // Written as a negated comparison so that NaN is rejected along with zero and negative steps,
    // since the target velocity below divides by dt.
    if (!(dt > 0.0f)) return;
    Vector4 g{};
    if (world != nullptr && world->GetKitWorld() != nullptr) g = Scale(FromKit(world->GetKitWorld()->getGravity()), m_gravityFactor);
    g.w = 0.0f;
    const Vector4 dv = Scale(g, dt);
    m_fallVelocity = Add(m_fallVelocity, dv);
    // Mode 0 drops the fall velocity while standing, as found by the previous OnPostStep, and mode
    // 1 drops it on every step. In other modes it keeps growing even on the ground. With gravity
    // at -9.8 and dt at 1/60, an airborne step in mode 0 adds about -0.163 to y.
    if ((m_gravityMode == 0 && m_standing) || m_gravityMode == 1) m_fallVelocity = Vector4{};
    if (m_warp) {
        SetPosition(m_targetPosition);
        SetLinearVelocity(Vector4{}, dt);
        return;
    }
    // The velocity that would cover the whole remaining distance in this one step: a target 0.1
    // away with dt = 1/60 asks for 6 units per second. The body's own speed limit and contacts may
    // leave it short, and the next step then starts again from the position actually reached.
    Vector4 v = Add(m_fallVelocity, Scale(Sub(m_targetPosition, m_currentPosition), 1.0f / dt));
    v.w = 0.0f;
    if (m_support.m_supportedState == hkpSurfaceInfo::UNSUPPORTED) {
        // In the air the character keeps the point velocity of the last platform, because
        // OnPostStep leaves that value alone while unsupported. Jumping off a moving platform
        // therefore carries its speed along.
        v = Add(v, m_platformPointVelocity);
    } else if (m_support.m_supportedState == hkpSurfaceInfo::SUPPORTED) {
        const Vector4 h{v.x, 0.0f, v.z, 0.0f};
        // Near-zero horizontal movement has no useful direction along the slope, so the velocity
        // is left as it is.
        if (Length3(h) > 0.01f) {
            const Vector4 n{m_support.m_surfaceNormal.x, m_support.m_surfaceNormal.y, m_support.m_surfaceNormal.z, 0.0f};
            if (n.y > m_maxSlopeCosine) {
                const float d = Dot3(n, h);
                if (std::fabs(d) > 0.0001f) {
                    // Tilts the horizontal movement onto the slope. Only the part along the
                    // slope's fall line, p, changes height; movement across the slope needs none.
                    // For a 30 degree slope with n = (0.5, 0.866, 0) and h = (-1, 0, 0), which is
                    // uphill, p = h, s = -0.5, r = 0.866, and v.y gains 0.577, the tangent of 30
                    // degrees. Moving the other way lowers v.y by the same amount.
                    const Vector4 t{n.x, 0.0f, n.z, 0.0f};
                    const float tl = Length3(t);
                    const Vector4 u = tl > 0.0f ? Scale(t, 1.0f / tl) : Vector4{};
                    const Vector4 p = Scale(u, Dot3(u, h));
                    const float s = Dot3(p, n);
                    const float pl = Length3(p);
                    // The clamp stops rounding from producing the square root of a negative
                    // number, and the test on r avoids dividing by zero.
                    const float r = std::sqrt(std::max(0.0f, pl * pl - s * s));
                    if (r > 0.0f) v.y -= pl * s / r;
                    // A positive d means moving downhill. One step of gravity is added to hold the
                    // body against the slope, even when the fall velocity was cleared above.
                    if (d > 0.0f) v = Add(v, dv);
                }
            } else {
                // On a surface too steep to walk, the movement is not tilted to follow it, and a
                // step of gravity pulls the body down.
                v = Add(v, dv);
            }
        }
    }
    v.w = 0.0f;
    SetLinearVelocity(v, dt);
}

void PXCharacterControlBase::OnPostSimulation(PXWorld* world, zk_float32 dt, zk_float32 invDt) { OnPostStep(world, dt, invDt); }

// ---------------------------------------------------------------------------------------------
hkpRigidBody* PXCharacterRigidBodyContactListener::OtherBody(const hkpCollisionEvent& event, bool* proxyIsSecond) const {
    using namespace PXCharacterRigidBodyDetail;
    const PXEntityLink* first = PXEntityLink::OfObject(event.getBody(0));
    // The character is taken to be second whenever the first body does not lead back to m_owner,
    // including when that body has no link at all. The body returned is the one on the opposite
    // side.
    const bool second = first == nullptr || first->owner != m_owner;
    if (proxyIsSecond != nullptr) *proxyIsSecond = second;
    return event.getBody(second ? 0 : 1);
}

void PXCharacterRigidBodyContactListener::collisionAddedCallback(const hkpCollisionEvent& event) {
    using namespace PXCharacterRigidBodyDetail;
    hkpRigidBody* other = OtherBody(event, nullptr);
    if (other == nullptr) return;
    // One body can report several collisions, so it gets a single record with a count, which
    // collisionRemovedCallback takes down again. A new record has no known point yet, and
    // SetLinearVelocity skips it until a contact point arrives.
    for (PXCharacterContact& c : m_touching)
        if (c.body == other) {
            ++c.count;
            return;
        }
    PXCharacterContact c;
    c.collidable = other->getCollidable();
    c.body = other;
    c.flags = PXCharacterContact::kMaterialPending;
    c.count = 1;
    m_touching.push_back(c);
}

void PXCharacterRigidBodyContactListener::contactPointCallback(const hkpContactPointEvent& event) {
    using namespace PXCharacterRigidBodyDetail;
    bool second = false;
    hkpRigidBody* other = OtherBody(event, &second);
    if (other == nullptr || event.m_contactPoint == nullptr) return;
    const hkContactPoint& cp = *event.m_contactPoint;
    Vector4 normal = FromKit(cp.m_separatingNormal);
    // The kit's normal points towards the first body. Flipping it when the character is second
    // makes it point from the other body to the character in both cases, which the walkable test
    // on y relies on.
    if (second) normal = Scale(normal, -1.0f);
    const bool walkable = normal.y > m_owner->m_maxSlopeCosine;
    const int otherIndex = second ? 0 : 1;
    const hkpShapeKey* keys = event.getShapeKeys(otherIndex);
    const zk_int32 key = keys != nullptr ? static_cast<zk_int32>(keys[0]) : -1;
    const Vector4 position{cp.m_position.x, cp.m_position.y, cp.m_position.z, 1.0f};
    const zk_uint16 pointFlags = static_cast<zk_uint16>(PXCharacterContact::kPointKnown | PXCharacterContact::kMaterialPending |
                                                        (walkable ? PXCharacterContact::kWalkable : 0));
    for (PXCharacterContact& c : m_touching)
        if (c.body == other) {
            c.position = position;
            c.normal = normal;
            c.shapeKey = key;
            // The low four bits are replaced by the state of the newest point, while the bits
            // above them are kept.
            c.flags = static_cast<zk_uint16>((c.flags & 0xFFF0) | pointFlags);
            break;
        }
    // Points on the same body with nearly equal normals are merged, and the first one stays. A
    // normal of (0.05, 0.99, 0) is dropped next to (0, 1, 0), while (0.2, 0.98, 0) differs by 0.2
    // in x and gets its own record. This keeps the list short on flat ground but still separates a
    // floor from a wall of one mesh.
    for (const PXCharacterContact& c : m_points)
        if (c.body == other && std::fabs(c.normal.x - normal.x) <= 0.1f && std::fabs(c.normal.y - normal.y) <= 0.1f &&
            std::fabs(c.normal.z - normal.z) <= 0.1f && std::fabs(c.normal.w - normal.w) <= 0.1f)
            return;
    PXCharacterContact c;
    c.position = position;
    c.normal = normal;
    c.collidable = other->getCollidable();
    c.body = other;
    c.shapeKey = key;
    c.flags = pointFlags;
    m_points.push_back(c);
}

void PXCharacterRigidBodyContactListener::collisionRemovedCallback(const hkpCollisionEvent& event) {
    using namespace PXCharacterRigidBodyDetail;
    hkpRigidBody* other = OtherBody(event, nullptr);
    for (size_t i = 0; i < m_touching.size(); ++i)
        if (m_touching[i].body == other) {
            // The record goes only when the last collision with this body ends: with a count of 2,
            // the first removal leaves it at 1. Breaking out at once matters, because RemoveAt has
            // reshuffled the list.
            if (--m_touching[i].count <= 0) RemoveAt(m_touching, i);
            break;
        }
    for (size_t i = m_points.size(); i-- > 0;)
        if (m_points[i].body == other) RemoveAt(m_points, i);
}

// ---------------------------------------------------------------------------------------------
PXCharacterRigidBody::PXCharacterRigidBody(ZKKR::ZKAllocator* allocator) : m_allocator(allocator), m_listener(this) {
    m_link.kind = PXEntityLink::kCharacterRigidBody;
    m_link.owner = this;
}

PXCharacterRigidBody::~PXCharacterRigidBody() { DestroyBody(); }

hkpWorldObject* PXCharacterRigidBody::GetBody() const { return m_character != nullptr ? m_character->getRigidBody() : nullptr; }

bool PXCharacterRigidBody::CreateBody(const PXCharacterSetup& setup) {
    using namespace PXCharacterRigidBodyDetail;
    // The set-up values are taken over before the body is attempted, so they stay changed even
    // when the call returns false.
    m_setup = setup;
    m_currentPosition = setup.position;
    m_currentPosition.w = 0.0f;
    m_targetPosition = setup.position;
    SetCategoryBits(setup.categoryBits);
    m_gravityFactor = setup.gravityFactor;
    m_maxSlopeCosine = std::cos(setup.maxSlope);

    const zk_float32 r = setup.radius;
    const zk_float32 h = setup.height;
    // The capsule's end centres lie at r and top, which puts its lowest point at the body's
    // origin; positions are therefore foot positions. A radius of 0.3 and height of 1.8 give
    // centres at 0.3 and 1.5, spanning 0 to 1.8. If the height is too small, the centres are kept
    // 0.01 apart: height 0.5 gives top = 0.31 and a real height of 0.61.
    const zk_float32 top = h - r > r + 0.01f ? h - r : r + 0.01f;
    // An earlier body is destroyed before the sizes are checked, so a failed call leaves the
    // character without a body rather than with the old one.
    if (m_character != nullptr) DestroyBody();
    // A capsule needs a positive, finite radius and height; the kit makes no body otherwise.
    if (!(r > 0.0f) || !std::isfinite(r) || !std::isfinite(h)) return false;
    hkpCapsuleShape* capsule = new hkpCapsuleShape(hkVector4{0.0f, r, 0.0f, 0.0f}, hkVector4{0.0f, top, 0.0f, 0.0f}, r);

    hkpCharacterRigidBodyCinfo info;
    info.m_collisionFilterInfo = setup.collisionFilterInfo;
    info.m_shape = capsule;
    info.m_position = ToKit(setup.position);
    info.m_position.w = 0.0f;
    info.m_rotation = hkQuaternion();
    info.m_friction = 0.001f;
    info.m_maxLinearVelocity = setup.maxLinearVelocity;
    info.m_maxSlope = setup.maxSlope;
    info.m_maxForce = setup.maxForce;
    info.m_supportDistance = setup.supportDistance;
    info.m_up = {0.0f, 1.0f, 0.0f, 0.0f};
    m_character = new hkpCharacterRigidBody(info);
    // Gives up the creation reference; the body holds its own on the shape from here on.
    capsule->removeReference();
    if (m_character->getRigidBody() == nullptr) {
        m_character->removeReference();
        m_character = nullptr;
        return false;
    }
    m_body = m_character->getRigidBody();
    hkpCharacterRigidBodyListener* kitListener = new hkpCharacterRigidBodyListener();
    m_character->setListener(kitListener);
    kitListener->removeReference();
    hkpRigidBody* body = m_character->getRigidBody();
    body->addContactListener(&m_listener);
    // Asks for contact point callbacks on every step. OnPreStep empties the point list each time,
    // so a delay would leave steps with no points to find a ground material from.
    body->setContactPointCallbackDelay(0);
    // The link is a member of this object, so the body must not keep this pointer longer than the
    // object lives; DestroyBody clears it.
    body->setUserData(reinterpret_cast<uint64_t>(&m_link));
    return true;
}

// Unhooks the link and the listener before dropping the reference, because both are members of
// this object and the body may outlive it if someone else holds a reference. Calling it again
// without a body is fine, which the destructor and CreateBody rely on.
void PXCharacterRigidBody::DestroyBody() {
    using namespace PXCharacterRigidBodyDetail;
    SetUserData(nullptr);
    if (m_character != nullptr) {
        hkpRigidBody* body = m_character->getRigidBody();
        body->setUserData(0);
        body->removeContactListener(&m_listener);
        m_character->removeListener();
        m_character->removeReference();
        m_character = nullptr;
        m_body = nullptr;
    }
    HoldBody(m_platformBody, nullptr);
    HoldBody(m_groundBody, nullptr);
}

void PXCharacterRigidBody::SetCollisionFilterInfo(zk_uint32 filterInfo) {
    using namespace PXCharacterRigidBodyDetail;
    if (m_character == nullptr) return;
    hkpRigidBody* body = m_character->getRigidBody();
    body->setCollisionFilterInfo(filterInfo);
    // Pairs that already exist were filtered with the old value, so the world has to evaluate them
    // again. Without a body the call does nothing, and the new value is not remembered.
    if (body->getWorld() != nullptr) body->getWorld()->updateCollisionFilterOnEntity(body);
}

void PXCharacterRigidBody::SetMaxLinearVelocity(zk_float32 metresPerSecond) {
    using namespace PXCharacterRigidBodyDetail;
    if (m_character != nullptr) m_character->getRigidBody()->setMaxLinearVelocity(metresPerSecond);
}

void PXCharacterRigidBody::OnAddedToWorld(PXWorld* world) {
    using namespace PXCharacterRigidBodyDetail;
    PXCharacterControlBase::OnAddedToWorld(world);
    SetPosition(m_targetPosition);
    // Current and target are made equal so that the first pre-step does not see a gap between them
    // and turn it into a burst of speed.
    m_currentPosition = m_targetPosition;
}

void PXCharacterRigidBody::OnRemovedFromWorld(PXWorld* world) {
    using namespace PXCharacterRigidBodyDetail;
    PXCharacterControlBase::OnRemovedFromWorld(world);
    // The records hold plain body pointers without references, so they must not survive leaving
    // the world. The platform and ground bodies are referenced and stay held.
    m_listener.m_touching.clear();
    m_listener.m_points.clear();
}

// Only the points are per step. The touching list stays, because SetLinearVelocity reads it later
// in the same pre-step.
void PXCharacterRigidBody::OnPreStep(PXWorld*, zk_float32, zk_float32) { m_listener.m_points.clear(); }

// Meant to be called with a falling distance: the object itself at 3, then at 2 the memory its
// pointers lead to, then the character's own data. The later stages read members that the earlier
// ones brought into the cache.
void PXCharacterRigidBody::PrefetchPreSimulation(int ahead) const {
    using namespace PXCharacterRigidBodyDetail;
    if (ahead == 3) {
        hkPrefetch(this, sizeof(*this));
    } else if (ahead == 2) {
        hkPrefetch(m_listener.m_touching.data(), m_listener.m_touching.size() * sizeof(PXCharacterContact));
        hkPrefetch(m_character, sizeof(hkpCharacterRigidBody));
        hkPrefetch(m_body, sizeof(hkpRigidBody));
    } else if (m_character != nullptr) {
        m_character->prefetch(false);
    }
}

void PXCharacterRigidBody::PrefetchPostSimulation(int ahead) const {
    using namespace PXCharacterRigidBodyDetail;
    if (ahead == 3) {
        hkPrefetch(this, sizeof(*this));
    } else if (ahead == 2) {
        hkPrefetch(m_listener.m_points.data(), m_listener.m_points.size() * sizeof(PXCharacterContact));
        hkPrefetch(m_supports.data(), m_supports.size() * sizeof(hkpCharacterRigidBodySupportPoint));
        hkPrefetch(m_walkable.data(), m_walkable.size() * sizeof(PXCharacterContact));
        hkPrefetch(m_character, sizeof(hkpCharacterRigidBody));
        hkPrefetch(m_body, sizeof(hkpRigidBody));
    } else if (m_character != nullptr) {
        m_character->prefetch(true);
    }
}

Vector4 PXCharacterRigidBody::GetPosition() const {
    using namespace PXCharacterRigidBodyDetail;
    return m_character != nullptr ? FromKit(m_character->getRigidBody()->getPosition()) : m_currentPosition;
}

Vector4 PXCharacterRigidBody::GetRotation() const {
    using namespace PXCharacterRigidBodyDetail;
    return m_character != nullptr ? FromKit(m_character->getRigidBody()->getRotation().m_vec) : m_currentRotation;
}

void PXCharacterRigidBody::SetPosition(const Vector4& position) {
    using namespace PXCharacterRigidBodyDetail;
    if (m_character == nullptr) return;
    hkVector4 p = ToKit(position);
    p.w = 0.0f;
    m_character->getRigidBody()->setPosition(p);
}

void PXCharacterRigidBody::SetLinearVelocity(const Vector4& velocity, zk_float32 dt) {
    using namespace PXCharacterRigidBodyDetail;
    if (m_character == nullptr) return;
    Vector4 v = velocity;
    const Vector4 own = GetPosition();
    // Removes the part of the horizontal velocity that heads into other touched characters, so
    // they are not pushed; y is untouched. With the contact at +x from the character, n = (-1, 0,
    // 0). A velocity of (3, 0, 4) has length 5 and cosine 0.6, so 3 is added along n and (0, 0, 4)
    // remains. Each contact works on the velocity already trimmed by the ones before it, and
    // moving away gives a negative cosine and no change.
    for (const PXCharacterContact& c : m_listener.m_touching) {
        if (c.body == nullptr || c.body->getMotionType() != hkpMotion::MOTION_CHARACTER) continue;
        if ((c.flags & PXCharacterContact::kPointKnown) == 0) continue;
        const Vector4 h{v.x, 0.0f, v.z, 0.0f};
        const float hl = Length3(h);
        if (!(hl > 0.0f)) continue;
        Vector4 e = Sub(own, c.position);
        e.y = 0.0f;
        e.w = 0.0f;
        const float el = Length3(e);
        if (!(el > 0.0f)) continue;
        const Vector4 n = Scale(e, 1.0f / el);
        const float cosine = Dot3(Scale(h, -1.0f / hl), n);
        if (cosine > 0.0f) v = Add(v, Scale(n, cosine * hl));
    }
    v.w = 0.0f;
    m_character->setLinearVelocity(ToKit(v), dt);
}

void PXCharacterRigidBody::OnPostStep(PXWorld*, zk_float32 dt, zk_float32 invDt) {
    using namespace PXCharacterRigidBodyDetail;
    if (m_character == nullptr) return;
    hkpRigidBody* body = m_character->getRigidBody();
    m_currentPosition = FromKit(body->getPosition());
    m_currentPosition.w = 0.0f;
    m_currentRotation = FromKit(body->getRotation().m_vec);
    m_platformChanged = false;
    if (!(m_lastTimeStep > 0.0f)) return;

    const hkStepInfo step{dt, invDt};
    m_character->checkSupport(step, m_support);
    // Both lists keep their room from step to step.
    std::vector<hkpCharacterRigidBodySupportPoint>& supports = m_supports;
    supports.clear();
    if (m_support.m_supportedState != hkpSurfaceInfo::UNSUPPORTED) m_character->getSupportInfo(step, supports);
    std::vector<PXCharacterContact>& walkable = m_walkable;
    walkable.clear();
    for (const hkpCharacterRigidBodySupportPoint& s : supports) {
        // The kit also reports supports that are too steep. Only those within the slope limit take
        // part in the standing, platform and ground choices below.
        if (!(s.m_point.m_separatingNormal.y > m_maxSlopeCosine)) continue;
        PXCharacterContact c;
        c.position = FromKit(s.m_point.m_position);
        c.normal = FromKit(s.m_point.m_separatingNormal);
        c.collidable = s.m_rigidBody->getCollidable();
        c.body = s.m_rigidBody;
        c.flags = PXCharacterContact::kMaterialPending;
        walkable.push_back(c);
    }
    const bool unsupported = m_support.m_supportedState == hkpSurfaceInfo::UNSUPPORTED;
    // Standing needs a walkable support whose owner is ground, so resting only on a non-ground
    // entity leaves it false, and in gravity mode 0 the fall velocity keeps building.
    m_standing = false;
    if (!unsupported)
        for (const PXCharacterContact& c : walkable)
            if (OwnerIsGround(c.body)) {
                m_standing = true;
                break;
            }

    // The change flag is raised only if a platform was actually held, so staying in the air does
    // not report a change on every step.
    auto dropPlatform = [this] {
        if (m_platformBody == nullptr) return;
        m_platformPosition = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        m_platformYaw = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        m_platformRotation = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        HoldBody(m_platformBody, nullptr);
        m_platformChanged = true;
    };
    if (unsupported) {
        dropPlatform();
    } else {
        // Cleared only while supported. In the air the last value has to survive for the next
        // pre-step, which adds it to the movement.
        m_platformPointVelocity = Vector4{};
        Vector4 linear{}, angular{};
        int k = 0;
        hkpRigidBody* nearest = nullptr;
        float best = 0.0f;
        for (const PXCharacterContact& c : walkable) {
            if (!Moving(c.body)) continue;
            ++k;
            const Vector4 w = FromKit(c.body->getAngularVelocity());
            const Vector4 com = FromKit(c.body->getPosition());
            angular = Add(angular, w);
            // The velocity of the body at the contact: its linear velocity plus spin cross arm. A
            // spin of (0, 1, 0) with the contact 2 along x adds (0, 0, -2). Every support point
            // counts once in the average, so a body with two points weighs double.
            linear = Add(linear, Add(FromKit(c.body->getLinearVelocity()), Cross3(w, Sub(c.position, com))));
            const float d = DistanceSq3(c.position, m_currentPosition);
            if (nearest == nullptr || d < best) {
                nearest = c.body;
                best = d;
            }
        }
        if (k > 0) {
            m_platformAngularVelocity = Scale(angular, 1.0f / static_cast<float>(k));
            m_platformAngularVelocity.w = 0.0f;
            m_platformPointVelocity = Scale(linear, 1.0f / static_cast<float>(k));
            m_platformPointVelocity.w = 0.0f;
        }
        if (nearest == nullptr) {
            dropPlatform();
        } else {
            m_platformPosition = FromKit(nearest->getPosition());
            m_platformRotation = FromKit(nearest->getRotation().m_vec);
            // The twist about the up axis: the y and w parts of the rotation, normalised.
            const float len = std::sqrt(m_platformRotation.y * m_platformRotation.y + m_platformRotation.w * m_platformRotation.w);
            // If y and w are both zero, as after half a turn about x, no twist can be read and the
            // identity is used.
            m_platformYaw = len > 0.0f ? Vector4{0.0f, m_platformRotation.y / len, 0.0f, m_platformRotation.w / len}
                                       : Vector4{0.0f, 0.0f, 0.0f, 1.0f};
            // Must be compared before HoldBody overwrites the slot.
            m_platformChanged = nearest != m_platformBody;
            HoldBody(m_platformBody, nearest);
        }
    }

    if (unsupported) {
        HoldBody(m_groundBody, nullptr);
        m_groundMaterial = -1;
    } else {
        hkpRigidBody* nearest = nullptr;
        float best = 0.0f;
        for (const PXCharacterContact& c : walkable) {
            if (!OwnerIsGround(c.body)) continue;
            const float d = DistanceSq3(c.position, m_currentPosition);
            if (nearest == nullptr || d < best) {
                nearest = c.body;
                best = d;
            }
        }
        // When supported but with no walkable ground among the supports, the previous ground body
        // is kept; it is released only when support is lost.
        if (nearest != nullptr) HoldBody(m_groundBody, nearest);
    }

    constexpr zk_uint16 kGroundFlags =
        PXCharacterContact::kPointKnown | PXCharacterContact::kWalkable | PXCharacterContact::kMaterialFound;
    for (PXCharacterContact& c : m_listener.m_points) {
        if ((c.flags & PXCharacterContact::kMaterialPending) == 0) continue;
        if (c.body != nullptr && (c.flags & PXCharacterContact::kPointKnown) != 0) {
            uint8_t record[4] = {0, 0, 0, 0};
            if (GetMeshMaterial(c.body, static_cast<hkpShapeKey>(c.shapeKey), record)) {
                c.material = record[1];
                c.flags |= PXCharacterContact::kMaterialFound;
            }
        }
        // Cleared whether or not a material was found, so each point is looked up once.
        c.flags &= static_cast<zk_uint16>(~PXCharacterContact::kMaterialPending);
    }
    if (!unsupported) {
        // Runs after the lookups above because it needs their found flag. The first walkable point
        // on the held ground body with a material wins, and -1 means there is none.
        m_groundMaterial = -1;
        for (const PXCharacterContact& c : m_listener.m_points)
            if (c.body == m_groundBody && m_groundBody != nullptr && (c.flags & kGroundFlags) == kGroundFlags) {
                m_groundMaterial = c.material;
                break;
            }
    }

    if (m_standing) {
        // Looks at walkable points on any body, not just the held ground body, and picks the one
        // closest to the feet. If the character is not standing or no point qualifies, the three
        // nearest-ground values keep their earlier contents.
        const PXCharacterContact* nearest = nullptr;
        float best = 0.0f;
        for (const PXCharacterContact& c : m_listener.m_points) {
            constexpr zk_uint16 kNeed = PXCharacterContact::kPointKnown | PXCharacterContact::kWalkable;
            if (c.body == nullptr || (c.flags & kNeed) != kNeed) continue;
            const float d = DistanceSq3(c.position, m_currentPosition);
            if (nearest == nullptr || d < best) {
                nearest = &c;
                best = d;
            }
        }
        if (nearest != nullptr) {
            m_nearestGroundMaterial = nearest->material;
            m_nearestGroundPosition = nearest->position;
            m_nearestGroundNormal = Vector4{nearest->normal.x, nearest->normal.y, nearest->normal.z, 0.0f};
        }
    }
}
