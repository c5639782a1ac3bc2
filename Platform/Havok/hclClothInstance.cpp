/*
 * Builds cloth instances from a loaded set-up and moves their particles forward one step at a
 * time. An instance makes one simulated cloth per cloth of the set-up, is filled with transform
 * sets, buffers, collidables and actions, and then works through them in step. A step first finds
 * where the animation puts each particle; the current state decides whether the particles are set
 * there or simulated by Verlet integration, constraints and collisions. The positions that result
 * feed the normals, the dynamic buffers and the bone outputs. Velocity is not stored: it is the
 * difference between the current and previous positions, so code that moves one must decide what
 * happens to the other.
 */
#include "Platform/Havok/hclClothInstance.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/Havok/hclClothMath.h"
#include "Platform/Havok/hclWorld.h"

namespace hclClothInstanceDetail {

using namespace hclClothMath;

// Pushes p out of a sphere of radius r around c; answers the push normal (zero when outside).
hkVector4 PushOutOfSphere(hkVector4& p, const hkVector4& c, float r) {
    const hkVector4 d = Sub(p, c);
    const float l = Length(d);
    // The negated test also leaves the point alone when the distance is not a number. A zero
    // normal is how the caller learns that there was no contact.
    if (!(l < r)) return {};
    // A point at the very centre has no direction to leave by, so it goes straight up the y axis
    // instead of dividing by zero.
    const hkVector4 n = l > 1e-9f ? Mul(d, 1.0f / l) : hkVector4{0.0f, 1.0f, 0.0f, 0.0f};
    p = Add(c, Mul(n, r));
    return n;
}

// Projects p on the line and clamps to the ends. With a = (0,0,0), b = (2,0,0) and p = (3,1,0), t
// is 6 / 4 = 1.5, clamped to 1, which answers b. A segment of almost no length answers a, so a
// capsule with equal ends acts as a sphere.
hkVector4 ClosestOnSegment(const hkVector4& p, const hkVector4& a, const hkVector4& b) {
    const hkVector4 ab = Sub(b, a);
    const float len2 = Dot(ab, ab);
    float t = len2 > 1e-12f ? Dot(Sub(p, a), ab) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return Add(a, Mul(ab, t));
}

// Removes the particle's velocity into a surface moving at surfaceVelocity (the previous
// position is moved, so Verlet carries the particle along).
void RemoveInwardVelocity(hkVector4& previous, const hkVector4& p, const hkVector4& n, const hkVector4& surfaceVelocity,
                          float dt) {
    // The velocity is a displacement divided by dt, so without a positive dt there is none to
    // correct.
    if (!(dt > 0.0f)) return;
    const hkVector4 v = Mul(Sub(p, previous), 1.0f / dt);
    const float inward = Dot(Sub(v, surfaceVelocity), n);
    // Only the part along the normal changes; sliding along the surface is kept. With dt 0.5, a
    // particle that moved 1 down onto a resting floor has inward = -2, so previous moves down by 1
    // to the height of p and the fall is gone.
    if (inward < 0.0f) previous = Add(previous, Mul(n, inward * dt));
}

// Pushes the particle out first and then corrects its velocity, which is therefore measured from
// the corrected position. Only the collidable's linear velocity counts, so a collidable that turns
// in place does not drag particles along.
void CollideWith(const hclCollidable& c, hkVector4& p, hkVector4& previous, float particleRadius, float dt) {
    const hkTransform& t = c.getTransform();
    hkVector4 n{};
    switch (c.m_kind) {
    case hclCollidable::KIND_SPHERE:
        // The particle's radius is added to the collidable's, so the particle itself can be
        // treated as a point.
        n = PushOutOfSphere(p, TransformPoint(t, c.m_start), c.m_radius + particleRadius);
        break;
    case hclCollidable::KIND_CAPSULE: {
        const hkVector4 q = ClosestOnSegment(p, TransformPoint(t, c.m_start), TransformPoint(t, c.m_end));
        n = PushOutOfSphere(p, q, c.m_radius + particleRadius);
        break;
    }
    case hclCollidable::KIND_PLANE: {
        const hkVector4 normal = Normalized(RotateVector(t, c.m_end));
        // Without a usable normal the plane has no side to push towards, so it is ignored.
        if (Dot(normal, normal) == 0.0f) return;
        // Signed distance of the particle's surface from the plane. A centre 0.1 above the plane
        // with radius 0.25 gives d = -0.15, and the particle moves 0.15 along the normal. The
        // plane is one-sided: a particle at any depth behind it is brought back to the front.
        const float d = Dot(Sub(p, TransformPoint(t, c.m_start)), normal) - particleRadius;
        if (!(d < 0.0f)) return;
        p = Sub(p, Mul(normal, d));
        n = normal;
        break;
    }
    }
    if (Dot(n, n) > 0.0f) RemoveInwardVelocity(previous, p, n, c.getLinearVelocity(), dt);
}

void WriteElement(hclBuffer& buffer, int32_t element, const hkVector4* values, int32_t count) {
    const int32_t slot = buffer.m_elementSlot[element];
    // An absent element has slot -1, and a cloth without triangles passes null for its normals;
    // both end here, so the caller need not check.
    if (slot < 0 || slot >= buffer.m_numSlots || values == nullptr) return;
    hclBuffer::Slot& s = buffer.m_slots[slot];
    // Each element is three floats at least; a slot narrower than that is not written.
    if (s.m_data == nullptr || s.m_stride < 12) return;
    // The buffer may hold fewer elements than the cloth has particles; the surplus particles are
    // not written.
    const int32_t n = std::min(count, s.m_numElements);
    uint8_t* out = static_cast<uint8_t*>(s.m_data);
    for (int32_t i = 0; i < n; ++i) {
        const float xyz[3] = {values[i].x, values[i].y, values[i].z};
        // Copies 12 bytes per element and leaves the rest of the stride as it was. The byte copy
        // also works when the stride does not keep floats aligned.
        std::memcpy(out + static_cast<size_t>(i) * static_cast<size_t>(s.m_stride), xyz, sizeof(xyz));
    }
}

}  // namespace hclClothInstanceDetail

// The comparison is exact and case-sensitive, and the first of several equal names wins. The -1
// for an unknown name can go straight to setState, which refuses it.
int32_t hclClothData::findStateIndex(const char* name) const {
    if (name == nullptr) return -1;
    for (size_t i = 0; i < m_stateNames.size(); ++i)
        if (m_stateNames[i] != nullptr && std::strcmp(m_stateNames[i], name) == 0) return static_cast<int32_t>(i);
    return -1;
}

// Only the start of the name counts, so "SimulateWind" simulates and "simulate" does not. Index -1
// answers false, which makes an instance that has no state yet follow the animation.
bool hclClothData::isSimulationState(int32_t i) const {
    if (i < 0 || i >= getNumStates() || m_stateNames[i] == nullptr) return false;
    return std::strncmp(m_stateNames[i], "Simulate", 8) == 0 || std::strncmp(m_stateNames[i], "AnimToSim", 9) == 0;
}

bool hclClothData::hasOperator(uint32_t type) const {
    return std::find(m_operatorTypes.begin(), m_operatorTypes.end(), type) != m_operatorTypes.end();
}

void hclCollidable::setTransform(const hkTransform& transform, const hkTransform& previousTransform, float dt) {
    m_transform = transform;
    m_previousTransform = previousTransform;
    // Takes the velocity from the translations alone: a move of 0.5 in 0.25 seconds gives 2 per
    // second. Rotation between the two transforms adds nothing.
    m_linearVelocity = dt > 0.0f ? hclClothMath::Mul(hclClothMath::Sub(transform.m_translation, previousTransform.m_translation), 1.0f / dt)
                                 : hkVector4{0.0f, 0.0f, 0.0f, 0.0f};
}

hclTransformSet::hclTransformSet(int32_t numTransforms)
    : m_transforms(static_cast<size_t>(std::max(numTransforms, 0))),
      m_outputTransforms(static_cast<size_t>(std::max(numTransforms, 0))) {
    setOwnedByCount(true);
}

// Overwrites the bone outputs of the last step with the plain input; they hold no cloth
// displacement again until an instance reading this set steps.
void hclTransformSet::transformsChanged() {
    m_outputTransforms = m_transforms;
    ++m_changes;
}

hclBuffer::hclBuffer() { setOwnedByCount(true); }

// Keeps a plain pointer to the data without taking a reference, so the data must outlive the
// instance.
hclSimClothInstance::hclSimClothInstance(const hclSimClothData* data) : m_data(data) {
    const size_t n = data->m_particles.size();
    m_positions.resize(n);
    // These are the set-up's positions as stored, each in its own transform's space if bound. A
    // step in a state that does not simulate is what puts all particles at their animated places.
    for (size_t i = 0; i < n; ++i) m_positions[i] = data->m_particles[i].m_position;
    // Equal positions mean the cloth starts with no velocity.
    m_previousPositions = m_positions;
    m_forces.assign(n, hkVector4{0.0f, 0.0f, 0.0f, 0.0f});
    if (data->hasNormals()) m_normals.assign(n, hkVector4{0.0f, 0.0f, 0.0f, 0.0f});
}

hkAabb hclSimClothInstance::getAabb() const {
    hkAabb box{{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    if (m_positions.empty()) return box;
    // Starts from a real particle, because a box started at zero would always stretch to the
    // origin. The particle radius is not included.
    box.m_min = box.m_max = m_positions[0];
    for (const hkVector4& p : m_positions) {
        box.m_min = {std::min(box.m_min.x, p.x), std::min(box.m_min.y, p.y), std::min(box.m_min.z, p.z), 0.0f};
        box.m_max = {std::max(box.m_max.x, p.x), std::max(box.m_max.y, p.y), std::max(box.m_max.z, p.z), 0.0f};
    }
    return box;
}

hclAction::hclAction() { setOwnedByCount(true); }

hclSimpleWindAction::hclSimpleWindAction(const hkVector4& direction) : m_direction(direction) {}

void hclSimpleWindAction::setWindParams(float minSpeed, float maxSpeed, float frequency, float turbulence) {
    m_minSpeed = minSpeed;
    m_maxSpeed = maxSpeed;
    m_frequency = frequency;
    m_turbulence = turbulence;
}

// Depends only on the parameters and m_time, which addTime advances. With bounds -1 and 5 and
// frequency 0.5, the speed is 2 at time 0 and reaches 5 at time 0.5, where the phase is a quarter
// turn. A negative speed blows against the direction.
hkVector4 hclSimpleWindAction::getCurrentWind() const {
    using namespace hclClothMath;
    // The speed swings between the two bounds; the turbulence turns the direction a little about
    // the vertical, more at higher settings.
    const float phase = 6.2831853f * m_frequency * m_time;
    const float speed = 0.5f * (m_minSpeed + m_maxSpeed) + 0.5f * (m_maxSpeed - m_minSpeed) * std::sin(phase);
    const float angle = 0.05f * m_turbulence * std::sin(1.7f * phase);
    const float c = std::cos(angle), s = std::sin(angle);
    const hkVector4 d = Normalized(m_direction);
    const hkVector4 turned{c * d.x + s * d.z, d.y, -s * d.x + c * d.z, 0.0f};
    return Mul(turned, speed);
}

// Sharing the force out by mass makes the acceleration independent of a particle's own mass. With
// total mass 2, a resting particle of mass 0.5 squarely facing a wind of 4 gets 0.25 * 4 = 1, an
// acceleration of 2, the same as its heavier neighbours.
void hclSimpleWindAction::apply(hclSimClothInstance& cloth, float dt, hkVector4* forces) {
    using namespace hclClothMath;
    const float total = cloth.getTotalMass();
    if (!(total > 0.0f) || !(dt > 0.0f) || forces == nullptr) return;
    const hkVector4 wind = getCurrentWind();
    const hkVector4 direction = Normalized(m_direction);
    const hkVector4* p = cloth.getPositions();
    const hkVector4* q = cloth.getPreviousPositions();
    const hkVector4* normals = cloth.getNormals();
    for (int32_t i = 0; i < cloth.getNumParticles(); ++i) {
        const float share = cloth.getParticleMass(i) / total;
        // The absolute value lets both sides of the cloth catch the wind. The normals come from
        // the previous step and are zero before the first one, so a cloth with triangles feels no
        // wind in its first step. Without normals a fixed weight is used.
        const float k = share * (normals != nullptr ? std::fabs(Dot(normals[i], direction)) : 0.7f);
        const hkVector4 drag = Mul(Sub(p[i], q[i]), -1.0f / dt);
        // Adds to what is there, so several actions stack. Since the drag is the velocity negated,
        // the force fades as the particle reaches the wind's speed.
        forces[i] = Add(forces[i], Mul(Add(drag, wind), k));
    }
}

hclInstantiationUtil::hclInstantiationUtil() { setOwnedByCount(true); }

bool hclInstantiationUtil::instantiate(hclClothInstance& instance) {
    bool ok = true;
    for (int32_t i = 0; i < instance.getNumBuffers(); ++i) {
        hclBufferDefinition& definition = instance.getBufferDefinition(i);
        hclBuffer* buffer = definition.m_static ? createStaticBuffer(definition) : createBuffer(definition);
        if (buffer == nullptr) {
            setFailed();
            ok = false;
            // A failed definition does not stop the run: the later buffers are still made, and the
            // failed index keeps what it held.
            continue;
        }
        storeBuffer(instance, i, buffer);
    }
    return ok;
}

void hclInstantiationUtil::storeBuffer(hclClothInstance& instance, int32_t index, hclBuffer* buffer) {
    // The instance must take its reference before the creation reference goes, or the buffer could
    // be released in between.
    instance.setBuffer(index, buffer);
    if (buffer != nullptr) buffer->removeReference();
}

hclClothInstance::hclClothInstance(const hclClothData* setup) : m_setup(setup) {
    setOwnedByCount(true);
    // Without a set-up the instance has no cloths, sets or buffers, and setState refuses every
    // index. The set-up is held without a reference, so it must outlive the instance.
    if (setup == nullptr) return;
    for (hclSimClothData* sim : setup->m_simClothDatas) m_simCloths.push_back(std::make_unique<hclSimClothInstance>(sim));
    m_transformSets.assign(setup->m_transformSetDefinitions.size(), nullptr);
    m_buffers.assign(setup->m_bufferDefinitions.size(), nullptr);
    m_bufferDefinitions = setup->m_bufferDefinitions;
}

// Gives back one reference per filled index or list entry, matching the setters. A set stored
// under two indices was referenced twice and is released twice.
hclClothInstance::~hclClothInstance() {
    for (hclTransformSet* set : m_transformSets)
        if (set != nullptr) set->removeReference();
    for (hclBuffer* buffer : m_buffers)
        if (buffer != nullptr) buffer->removeReference();
    for (hclCollidable* collidable : m_collidables) collidable->removeReference();
    for (hclAction* action : m_actions) action->removeReference();
}

bool hclClothInstance::setState(int32_t state) {
    if (m_setup == nullptr || state < 0 || state >= m_setup->getNumStates()) return false;
    // Only records the state; no particle moves until the next step. A cloth that goes from
    // animated to simulated starts at its animated place without velocity.
    m_state = state;
    return true;
}

bool hclClothInstance::isSimulating() const { return m_setup != nullptr && m_setup->isSimulationState(m_state); }

void hclClothInstance::setTransformSet(int32_t index, hclTransformSet* set) {
    if (index < 0 || index >= getNumTransformSets()) return;
    // The new reference is taken before the old one is dropped, so storing the set already held
    // cannot release it. Null empties the index.
    if (set != nullptr) set->addReference();
    if (m_transformSets[index] != nullptr) m_transformSets[index]->removeReference();
    m_transformSets[index] = set;
}

hclTransformSet* hclClothInstance::getTransformSet(int32_t index) const {
    return index >= 0 && index < getNumTransformSets() ? m_transformSets[index] : nullptr;
}

void hclClothInstance::setBuffer(int32_t index, hclBuffer* buffer) {
    if (index < 0 || index >= getNumBuffers()) return;
    // Same order as for transform sets: setting the buffer already held must not drop its last
    // reference first.
    if (buffer != nullptr) buffer->addReference();
    if (m_buffers[index] != nullptr) m_buffers[index]->removeReference();
    m_buffers[index] = buffer;
}

hclBuffer* hclClothInstance::getBuffer(int32_t index) const {
    return index >= 0 && index < getNumBuffers() ? m_buffers[index] : nullptr;
}

void hclClothInstance::addCollidable(hclCollidable* collidable) {
    if (collidable == nullptr || std::find(m_collidables.begin(), m_collidables.end(), collidable) != m_collidables.end())
        return;
    collidable->addReference();
    m_collidables.push_back(collidable);
}

void hclClothInstance::removeCollidable(hclCollidable* collidable) {
    auto it = std::find(m_collidables.begin(), m_collidables.end(), collidable);
    if (it == m_collidables.end()) return;
    m_collidables.erase(it);
    // Released only after it has left the list, since this may be the last reference.
    collidable->removeReference();
}

void hclClothInstance::addAction(hclAction* action) {
    if (action == nullptr || std::find(m_actions.begin(), m_actions.end(), action) != m_actions.end()) return;
    action->addReference();
    m_actions.push_back(action);
}

void hclClothInstance::removeAction(hclAction* action) {
    auto it = std::find(m_actions.begin(), m_actions.end(), action);
    if (it == m_actions.end()) return;
    m_actions.erase(it);
    action->removeReference();
}

void hclClothInstance::teleport(const hkMatrix4& from, const hkMatrix4& to, bool reset) {
    using namespace hclClothMath;
    // Takes a point out of the old placement and into the new one. From a translation of (1,0,0)
    // to one of (5,0,0), a particle at (2,0,0) goes to (6,0,0).
    const hkMatrix4 delta = Multiply(to, InverseAffine(from));
    for (auto& sim : m_simCloths) {
        for (size_t i = 0; i < sim->m_positions.size(); ++i) {
            sim->m_positions[i] = TransformPoint(delta, sim->m_positions[i]);
            // Moving both positions by the same transform keeps the velocity and turns it with the
            // cloth. Leaving the previous position behind would make the jump look like a huge
            // velocity in the next step.
            sim->m_previousPositions[i] = reset ? sim->m_positions[i] : TransformPoint(delta, sim->m_previousPositions[i]);
        }
    }
    m_placement = to;
}

void hclClothInstance::step(float dt, const hkVector4& gravity, const std::vector<hclAction*>& worldActions) {
    using namespace hclClothMath;
    using namespace hclClothInstanceDetail;
    // A step without positive time changes nothing and is not counted.
    if (!(dt > 0.0f)) return;
    ++m_steps;
    const bool simulate = isSimulating();
    const hclPhysicsClothWorld* bridge = m_world != nullptr ? m_world->getPhysicsBridge() : nullptr;
    // Per transform set and transform: summed displacement and particle count, for the bone outputs.
    std::vector<std::vector<hkVector4>> displacement(m_transformSets.size());
    std::vector<std::vector<int32_t>> bound(m_transformSets.size());
    for (size_t s = 0; s < m_transformSets.size(); ++s) {
        // A missing set gets empty lists, and the range check in the summing loop below then skips
        // its particles.
        const int32_t n = m_transformSets[s] != nullptr ? m_transformSets[s]->getNumTransforms() : 0;
        displacement[s].assign(static_cast<size_t>(n), hkVector4{0.0f, 0.0f, 0.0f, 0.0f});
        bound[s].assign(static_cast<size_t>(n), 0);
    }
    for (size_t k = 0; k < m_simCloths.size(); ++k) {
        hclSimClothInstance& sim = *m_simCloths[k];
        const hclSimClothData& data = *sim.m_data;
        const size_t n = sim.m_positions.size();
        // Where the animation puts each particle.
        std::vector<hkVector4> target(n);
        for (size_t i = 0; i < n; ++i) {
            const hclSimClothParticle& particle = data.m_particles[i];
            // An unbound particle has set -1, for which getTransformSet answers null. It then
            // follows the instance's placement, as does a particle whose set was not given or is
            // too small.
            const hclTransformSet* set = getTransformSet(particle.m_transformSet);
            if (set != nullptr && particle.m_transform < set->getNumTransforms())
                target[i] = TransformPoint(set->getTransforms()[particle.m_transform], particle.m_position);
            else
                target[i] = TransformPoint(m_placement, particle.m_position);
        }
        // Actions add to the forces, so last step's must go first. In an animated state they stay
        // zero.
        std::fill(sim.m_forces.begin(), sim.m_forces.end(), hkVector4{0.0f, 0.0f, 0.0f, 0.0f});
        if (!simulate) {
            sim.m_positions = target;
            // Leaves no velocity, so following the animation does not fling the cloth when
            // simulation starts.
            sim.m_previousPositions = target;
        } else {
            for (hclAction* action : worldActions) action->apply(sim, dt, sim.m_forces.data());
            for (hclAction* action : m_actions) action->apply(sim, dt, sim.m_forces.data());
            // The damping applies per step, not per second: 0.1 keeps 0.9 of the movement each
            // step, so more steps per second damp more.
            const float keep = 1.0f - data.m_damping;
            for (size_t i = 0; i < n; ++i) {
                hkVector4& p = sim.m_positions[i];
                hkVector4& q = sim.m_previousPositions[i];
                const float mass = data.m_particles[i].m_mass;
                // A massless particle is placed by the animation. The constraints below see it as
                // infinitely heavy, so it holds up what hangs from it.
                if (!(mass > 0.0f)) {
                    q = p;
                    p = target[i];
                    continue;
                }
                const hkVector4 acceleration = Add(gravity, Mul(sim.m_forces[i], 1.0f / mass));
                // Carries on the last movement and adds the acceleration. At p = 1 with q = 0.9,
                // keep = 1, an acceleration of -10 and dt = 0.1, the next place is 1 + 0.1 - 0.1 =
                // 1. The movement is not rescaled for time, so a changing dt changes the speed.
                const hkVector4 next = Add(Add(p, Mul(Sub(p, q), keep)), Mul(acceleration, dt * dt));
                q = p;
                p = next;
            }
            for (int32_t iteration = 0; iteration < data.m_solverIterations; ++iteration) {
                // Each constraint works on positions the earlier ones have already corrected, so a
                // single pass leaves some error; further iterations reduce it.
                for (const hclDistanceConstraint& c : data.m_constraints) {
                    hkVector4& a = sim.m_positions[c.m_particleA];
                    hkVector4& b = sim.m_positions[c.m_particleB];
                    const float wa = data.m_particles[c.m_particleA].m_mass > 0.0f ? 1.0f / data.m_particles[c.m_particleA].m_mass : 0.0f;
                    const float wb = data.m_particles[c.m_particleB].m_mass > 0.0f ? 1.0f / data.m_particles[c.m_particleB].m_mass : 0.0f;
                    const float w = wa + wb;
                    const hkVector4 d = Sub(b, a);
                    const float length = Length(d);
                    // Skips a pair where neither particle can move, and one with both at the same
                    // point, which has no direction; both would divide by zero.
                    if (!(w > 0.0f) || !(length > 1e-9f)) continue;
                    // Splits the error by inverse mass. For rest length 1, distance 2 and two
                    // masses of 1, w is 2 and the correction is 0.5 long, so both ends move 0.5.
                    // If b has mass 0, a moves the whole 1. Previous positions are untouched, so
                    // the correction also becomes velocity.
                    const hkVector4 correction = Mul(d, (length - c.m_restLength) / (length * w));
                    a = Add(a, Mul(correction, wa));
                    b = Sub(b, Mul(correction, wb));
                }
            }
            // Collisions come after the constraints so that they have the last word: a constraint
            // may end slightly stretched, but is not solved again to pull a particle back inside.
            for (size_t i = 0; i < n; ++i) {
                if (!(data.m_particles[i].m_mass > 0.0f)) continue;
                for (const hclCollidable* c : m_collidables)
                    CollideWith(*c, sim.m_positions[i], sim.m_previousPositions[i], data.m_particleRadius, dt);
            }
            if (bridge != nullptr && sim.m_worldCollision) bridge->collide(sim);
        }
        if (!sim.m_normals.empty()) {
            std::fill(sim.m_normals.begin(), sim.m_normals.end(), hkVector4{0.0f, 0.0f, 0.0f, 0.0f});
            for (size_t t = 0; t + 2 < data.m_triangles.size(); t += 3) {
                const uint16_t i0 = data.m_triangles[t], i1 = data.m_triangles[t + 1], i2 = data.m_triangles[t + 2];
                // The cross product is twice the triangle's area long and is summed as it is, so
                // larger triangles weigh more in a particle's normal.
                const hkVector4 face = Cross(Sub(sim.m_positions[i1], sim.m_positions[i0]), Sub(sim.m_positions[i2], sim.m_positions[i0]));
                for (uint16_t v : {i0, i1, i2}) sim.m_normals[v] = Add(sim.m_normals[v], face);
            }
            for (hkVector4& normal : sim.m_normals) normal = Normalized(normal);
        }
        for (size_t b = 0; b < m_buffers.size(); ++b) {
            // Static buffers keep their contents, and a dynamic one shows only the cloth its
            // definition names; index -1 matches none.
            if (m_buffers[b] == nullptr || m_bufferDefinitions[b].m_static ||
                m_bufferDefinitions[b].m_simClothIndex != static_cast<int32_t>(k))
                continue;
            WriteElement(*m_buffers[b], hclBufferLayout::ELEMENT_POSITION, sim.m_positions.data(), static_cast<int32_t>(n));
            WriteElement(*m_buffers[b], hclBufferLayout::ELEMENT_NORMAL, sim.getNormals(), static_cast<int32_t>(n));
        }
        for (size_t i = 0; i < n; ++i) {
            const hclSimClothParticle& particle = data.m_particles[i];
            if (particle.m_transformSet < 0 || static_cast<size_t>(particle.m_transformSet) >= displacement.size()) continue;
            std::vector<hkVector4>& sums = displacement[particle.m_transformSet];
            if (static_cast<size_t>(particle.m_transform) >= sums.size()) continue;
            // Sums over all simulated cloths before any mean is taken, so a bone shared by two
            // cloths follows the particles of both. In an animated state the differences are zero.
            sums[particle.m_transform] = Add(sums[particle.m_transform], Sub(sim.m_positions[i], target[i]));
            ++bound[particle.m_transformSet][particle.m_transform];
        }
    }
    // The bone operators move each bone by the mean displacement of the particles bound to it.
    const bool boneOperators = m_setup != nullptr && (m_setup->hasOperator(hclOperatorType::kMeshBoneDeform) ||
                                                      m_setup->hasOperator(hclOperatorType::kSimpleMeshBoneDeform));
    for (size_t s = 0; s < m_transformSets.size(); ++s) {
        hclTransformSet* set = m_transformSets[s];
        if (set == nullptr) continue;
        for (int32_t j = 0; j < set->getNumTransforms(); ++j) {
            hkMatrix4 out = set->getTransforms()[j];
            // The count check avoids dividing by zero for a bone without particles. Two particles
            // displaced by 1 and 3 downwards move the bone down by 2; its rotation stays as
            // animated.
            if (boneOperators && bound[s][j] > 0) {
                const hkVector4 shift = Mul(displacement[s][j], 1.0f / static_cast<float>(bound[s][j]));
                out.m_cols[3] = {out.m_cols[3].x + shift.x, out.m_cols[3].y + shift.y, out.m_cols[3].z + shift.z, out.m_cols[3].w};
            }
            // Written for every transform, so without bone operators the output equals the input
            // after each step.
            set->getOutputTransforms()[j] = out;
        }
    }
}
