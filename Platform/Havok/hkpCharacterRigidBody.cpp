/*
 * A character is wrapped as a rigid body that its owner steers by velocity, and the ground under
 * it is worked out on request. A support check runs one closest-points query into a reused list,
 * keeps the points that face up, and condenses them into a single normal, velocity, distance and
 * state. The kept points stay in the object until the next check, and getSupportInfo hands out
 * that list without a new query, so checkSupport has to come first.
 */
#include "Platform/Havok/hkpCharacterRigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "Platform/Havok/hkpCollidable.h"
#include "Platform/Havok/hkpWorld.h"

namespace hkpCharacterRigidBodyDetail {
// Leaves out w, which in a separating normal holds the contact distance and not a direction.
inline float Dot3(const hkVector4& a, const hkVector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Keeps the closest points of the character's shape within the support distance.
class SupportCollector : public hkpCdPointCollector {
public:
    // Fills the caller's list in place; clearing it keeps its capacity, so repeated checks seldom
    // allocate.
    SupportCollector(float distance, std::vector<hkpCharacterRigidBodySupportPoint>& points) : m_points(points), m_distance(distance) {
        m_points.clear();
    }
    void addCdPoint(const hkpCdPoint& point) override {
        // Overlapping contacts have a negative distance and pass as well.
        if (point.m_contact.getDistance() > m_distance) return;
        // The hit may be a child shape inside a compound, so the owner is looked up from the root
        // collidable.
        const hkpCollidable* other = point.m_cdBodyB != nullptr ? point.m_cdBodyB->getRootCollidable() : nullptr;
        hkpRigidBody* body = hkpRigidBody::ownerOf(other);
        // checkSupport dereferences the body of each point without a test and relies on this
        // filter.
        if (body == nullptr) return;
        hkpCharacterRigidBodySupportPoint support;
        support.m_point = point.m_contact;
        support.m_rigidBody = body;
        m_points.push_back(support);
    }
    std::vector<hkpCharacterRigidBodySupportPoint>& m_points;

private:
    float m_distance;
};
}  // namespace hkpCharacterRigidBodyDetail

void hkpCharacterRigidBodyListener::characterCallback(hkpWorld* world, hkpCharacterRigidBody* characterRB) {
    // The character's support is read on demand; nothing is kept between steps here.
    (void)world;
    (void)characterRB;
}

// The slope limit is stored as a cosine, so a check compares it with a dot product directly: the
// default of pi / 3 becomes 0.5.
hkpCharacterRigidBody::hkpCharacterRigidBody(const hkpCharacterRigidBodyCinfo& info)
    : m_up(info.m_up),
      m_maxSlopeCosine(std::cos(info.m_maxSlope)),
      m_maxForce(info.m_maxForce),
      m_supportDistance(info.m_supportDistance),
      m_hardSupportDistance(info.m_hardSupportDistance),
      m_unweldingHeightOffsetFactor(info.m_unweldingHeightOffsetFactor),
      m_maxSpeedForSimplexSolver(info.m_maxSpeedForSimplexSolver) {
    setOwnedByCount(true);
    hkpRigidBodyCinfo body;
    body.m_shape = info.m_shape;
    body.m_position = info.m_position;
    body.m_rotation = info.m_rotation;
    body.m_motionType = hkpMotion::MOTION_CHARACTER;
    body.m_mass = info.m_mass;
    body.m_friction = info.m_friction;
    body.m_restitution = 0.0f;
    // Without damping the body keeps the velocity its owner set instead of losing some each step.
    body.m_linearDamping = 0.0f;
    body.m_angularDamping = 0.0f;
    // The owner steers the character by velocity, gravity included.
    body.m_gravityFactor = 0.0f;
    body.m_maxLinearVelocity = info.m_maxLinearVelocity;
    body.m_allowedPenetrationDepth = info.m_allowedPenetrationDepth;
    body.m_collisionFilterInfo = info.m_collisionFilterInfo;
    body.m_qualityType = hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_CHARACTER;
    // This reference belongs to the object and is given back in the destructor.
    m_character = new hkpRigidBody(body);
    // Upright: the library never turns the body.
    if (btRigidBody* bt = m_character->getBulletBody()) {
        // A zero angular factor cancels the effect of any torque, so off-centre contacts cannot
        // spin the body.
        bt->setAngularFactor(btVector3(0, 0, 0));
        // Keeps the library from putting a character that stands still to sleep.
        bt->setActivationState(DISABLE_DEACTIVATION);
    }
}

hkpCharacterRigidBody::~hkpCharacterRigidBody() {
    setListener(nullptr);
    if (m_character != nullptr) m_character->removeReference();
}

void hkpCharacterRigidBody::setListener(hkpCharacterRigidBodyListener* listener) {
    // The new reference is taken before the old one is dropped, so setting the current listener
    // again cannot destroy it in between.
    if (listener != nullptr) listener->addReference();
    if (m_listener != nullptr) m_listener->removeReference();
    m_listener = listener;
}

void hkpCharacterRigidBody::setLinearVelocity(const hkVector4& velocity, float timestep) {
    (void)timestep;
    // The comparison is with the body's present velocity, not the last request, so slow changes
    // are not lost: from 1.0 a request for 1.0005 is ignored, but a following 1.0015 goes through.
    const hkVector4 old = m_character->getLinearVelocity();
    if (std::fabs(velocity.x - old.x) < 0.001f && std::fabs(velocity.y - old.y) < 0.001f &&
        std::fabs(velocity.z - old.z) < 0.001f)
        return;
    m_character->setLinearVelocity(velocity);
    m_character->activate();
}

hkVector4 hkpCharacterRigidBody::getLinearVelocity() const { return m_character->getLinearVelocity(); }

void hkpCharacterRigidBody::prefetch(bool support) const {
    if (support) {
        // The sizes are those left by the previous check, taken as a guess at what the next will
        // touch.
        hkPrefetch(m_lastSupport.data(), m_lastSupport.size() * sizeof(hkpCharacterRigidBodySupportPoint));
        hkPrefetch(m_found.data(), m_found.size() * sizeof(hkpCharacterRigidBodySupportPoint));
    }
    m_character->prefetch(!support);
}
hkVector4 hkpCharacterRigidBody::getPosition() const { return m_character->getPosition(); }

void hkpCharacterRigidBody::collectSupport(std::vector<hkpCharacterRigidBodySupportPoint>& out) {
    using namespace hkpCharacterRigidBodyDetail;
    // Emptied before the world test, so a body outside any world reads as unsupported instead of
    // keeping old points.
    out.clear();
    hkpWorld* world = m_character->getWorld();
    if (world == nullptr) return;
    // The points within the support distance, not the world's collision tolerance, which may be
    // smaller: one contact query at the body's pose.
    SupportCollector collector(m_supportDistance, m_found);
    hkpCollisionInput input;
    input.m_tolerance = m_supportDistance;
    world->getClosestPoints(m_character->getCollidable(), input, collector);
    // Drops walls and ceilings: with unit vectors, 0.01 lets through normals up to about 89.4
    // degrees from up.
    for (const hkpCharacterRigidBodySupportPoint& p : collector.m_points)
        if (Dot3(p.m_point.m_separatingNormal, m_up) > 0.01f) out.push_back(p);
}

void hkpCharacterRigidBody::checkSupport(const hkStepInfo& stepInfo, hkpSurfaceInfo& ground) {
    using namespace hkpCharacterRigidBodyDetail;
    (void)stepInfo;
    std::vector<hkpCharacterRigidBodySupportPoint>& points = m_lastSupport;
    collectSupport(points);
    // Starts from defaults, so a dynamic flag or velocity from the caller's previous check cannot
    // linger.
    ground = hkpSurfaceInfo();
    if (points.empty()) {
        ground.m_supportedState = hkpSurfaceInfo::UNSUPPORTED;
        ground.m_surfaceNormal = m_up;
        return;
    }
    hkVector4 n{}, v{};
    // Ends as the distance of the nearest point, negative when the character overlaps its support.
    float excess = HK_REAL_MAX;
    for (const hkpCharacterRigidBodySupportPoint& p : points) {
        const hkVector4& pn = p.m_point.m_separatingNormal;
        n = {n.x + pn.x, n.y + pn.y, n.z + pn.z, 0.0f};
        const hkVector4 bv = p.m_rigidBody->getLinearVelocity();
        v = {v.x + bv.x, v.y + bv.y, v.z + bv.z, 0.0f};
        excess = std::min(excess, p.m_point.getDistance());
        // One freely moving support is enough to set the flag; fixed and keyframed bodies do not
        // count, though their velocities enter the average.
        if (!p.m_rigidBody->isFixed() && p.m_rigidBody->getMotionType() != hkpMotion::MOTION_KEYFRAMED)
            ground.m_surfaceIsDynamic = true;
    }
    const float len = std::sqrt(Dot3(n, n));
    // The mean is per point, not per body: two points on a platform moving at 3 and one on still
    // ground give 2.
    const float k = 1.0f / static_cast<float>(points.size());
    ground.m_surfaceNormal = len > 0.0f ? hkVector4{n.x / len, n.y / len, n.z / len, 0.0f} : m_up;
    ground.m_surfaceVelocity = {v.x * k, v.y * k, v.z * k, 0.0f};
    ground.m_surfaceDistanceExcess = excess;
    // The state is judged on the combined normal. A 70 degree slope alone has a cosine of 0.34 and
    // slides under the default limit of 0.5; together with one flat floor point the cosine is
    // about 0.82, which is supported. A slope exactly at the limit slides.
    ground.m_supportedState = Dot3(ground.m_surfaceNormal, m_up) > m_maxSlopeCosine ? hkpSurfaceInfo::SUPPORTED
                                                                                   : hkpSurfaceInfo::SLIDING;
}

void hkpCharacterRigidBody::getSupportInfo(const hkStepInfo& stepInfo,
                                           std::vector<hkpCharacterRigidBodySupportPoint>& supportInfo) {
    (void)stepInfo;
    // Copies the points, but their body pointers hold no reference, so they are good only while
    // those bodies live.
    supportInfo = m_lastSupport;
}
