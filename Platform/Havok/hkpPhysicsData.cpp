/*
 * Turns the object payloads of a packfile into live physics, ragdoll and cloth objects, and hands
 * the functions that do so to the built-in type registry. Each Finish function reads its record
 * through Payload, constructs the object in the memory it is given and returns null when a value
 * is out of bounds. Objects name each other by index and may only name earlier ones, so a shape
 * must precede its body, a body its system and a system its physics data. Names stay pointers into
 * the image, which therefore has to outlive the objects.
 */
#include "Platform/Havok/hkpPhysicsData.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <typeinfo>

#include "Platform/Havok/hclClothContainer.h"
#include "Platform/Havok/hkLittleEndian.h"
#include "Platform/Havok/hkPackfile.h"
#include "Platform/Havok/hkTypeRegistry.h"
#include "Platform/Havok/hkaAnimation.h"
#include "Platform/Havok/hkpConstraint.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpShape.h"

namespace hkpPhysicsDataDetail {

using hkLittleEndian::ReadF32;
using hkLittleEndian::ReadI16;
using hkLittleEndian::ReadU32;

std::atomic<bool> g_registered{false};

// These are sizes of records in the image, not of the C++ types. A body takes 48 bytes: name,
// shape, motion and mass in 16, position in 12, rotation in 16 and the filter word in 4.
constexpr uint32_t kRigidBodySize = 48;
// Three words for the kind and the two bodies, four vectors of 12 bytes and four limits: 12 + 48 +
// 16 = 76.
constexpr uint32_t kConstraintSize = 76;
constexpr uint32_t kCollidableSize = 36;
constexpr uint32_t kSimClothHeaderSize = 32;
// Position and mass take 16 bytes, the two 16-bit transform indices the other 4.
constexpr uint32_t kParticleSize = 20;
constexpr uint32_t kDistanceConstraintSize = 8;
constexpr uint32_t kTriangleSize = 6;
constexpr uint32_t kBufferDefinitionSize = 28;
constexpr uint32_t kMaxSolverIterations = 64;
constexpr uint32_t kMaxTransforms = 0x8000;

// A payload read with every access checked against its size.
struct Payload {
    const hkPackfileObjectSource& s;
    const uint8_t* p;
    uint64_t size;
    explicit Payload(const hkPackfileObjectSource& source)
        : s(source), p(source.image + source.payloadOffset), size(source.payloadSize) {}

    // Takes the offset just past the wanted bytes. U32, F32 and Vec3 do not test the size
    // themselves, so a caller has to prove the range with Has first. Offsets are 64-bit so that a
    // large count times a record size does not wrap.
    bool Has(uint64_t end) const { return end <= size; }
    uint32_t U32(uint64_t at) const { return ReadU32(p + at); }
    // A finite float; false (and 0) otherwise.
    bool F32(uint64_t at, float& out) const {
        out = ReadF32(p + at);
        if (std::isfinite(out)) return true;
        // The output is set even on failure, so Vec3 never copies an uninitialised number.
        out = 0.0f;
        return false;
    }
    bool Vec3(uint64_t at, hkVector4& out) const {
        float x, y, z;
        // The single & reads all three components even after one has failed; && would leave the
        // later ones unset for the line below.
        bool ok = F32(at, x) & F32(at + 4, y) & F32(at + 8, z);
        out = {x, y, z, 0.0f};
        return ok;
    }
    // A text of the image (offset 0: none) into *out; false when it runs past the image.
    bool Text(uint64_t at, const char** out) const {
        // The offset counts from the start of the image, not of the payload.
        uint32_t offset = U32(at);
        *out = nullptr;
        if (offset == 0) return true;
        if (offset >= s.imageSize) return false;
        uint32_t span = s.imageSize - offset;
        // The search for the terminator covers one byte more than the longest name, so a name of
        // exactly kMaxNameLength characters still passes.
        if (span > hkPackfile::kMaxNameLength + 1) span = hkPackfile::kMaxNameLength + 1;
        if (std::memchr(s.image + offset, 0, span) == nullptr) return false;
        *out = reinterpret_cast<const char*>(s.image + offset);
        return true;
    }
    // The earlier object named at this field when it is of the class (any shape for "hkpShape").
    template <class T>
    T* Object(uint64_t at, const char* className) const {
        uint32_t index = U32(at);
        // Only objects before this one can be named, which rules out an object naming itself and
        // any cycle of references.
        if (index >= static_cast<uint32_t>(s.objectIndex)) return nullptr;
        void* stored = s.contents->m_objects[index];
        if (stored == nullptr) return nullptr;
        hkReferencedObject* object = static_cast<hkReferencedObject*>(stored);
        // Shapes are stored under their own class names, such as hkpBoxShape, so the name cannot
        // be compared here and the dynamic cast decides. For other classes the recorded name must
        // match before the static cast.
        if (std::strcmp(className, "hkpShape") == 0) return dynamic_cast<T*>(object);
        if (std::strcmp(s.contents->m_classNames[index], className) != 0) return nullptr;
        return static_cast<T*>(object);
    }
    // A count whose records of recordSize bytes from at fit in the payload.
    bool Count(uint64_t at, uint64_t recordStart, uint64_t recordSize, uint32_t& out) const {
        // The count is read at one offset and its records start at another. Three records of 4
        // bytes starting at 8 need a payload of 20 bytes. The four bytes of the count itself must
        // have been checked before.
        out = U32(at);
        return Has(recordStart + uint64_t(out) * recordSize);
    }
};

// The rotation that turns the x axis onto axis (identity for a zero axis).
hkQuaternion TurnXTo(const hkVector4& axis) {
    hkQuaternion q;
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // Written as a negation so that a length that is not a number also ends here.
    if (!(length > 1e-6f)) return q;
    const float x = axis.x / length, y = axis.y / length, z = axis.z / length;
    // Close to the negative x axis both the cross product and 1 + x approach zero, and normalising
    // them below would divide by almost nothing.
    if (x < -0.999999f) {
        q.m_vec = {0.0f, 1.0f, 0.0f, 0.0f};  // half a turn about y
        return q;
    }
    // Half-way between x and the axis: (x × a, 1 + x · a), normalised.
    float v[4] = {0.0f, -z, y, 1.0f + x};
    // The first component is zero and can be left out. For the axis (0, 1, 0), v is (0, 0, 1, 1)
    // and n is 1.414, giving (0, 0, 0.707, 0.707), a quarter turn about z.
    const float n = std::sqrt(v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
    q.m_vec = {0.0f, v[1] / n, v[2] / n, v[3] / n};
    return q;
}

// Undoes a placement new after a failed check: the destructor runs, but the memory is not freed
// because it belongs to the caller. The null result lets a Finish function refuse and return in
// one statement.
template <class T>
hkReferencedObject* Refuse(T* object) {
    object->~T();
    return nullptr;
}

hkReferencedObject* FinishSphere(void* memory, const hkPackfileObjectSource& s) {
    Payload in(s);
    float radius;
    // F32 has already turned down infinities and values that are not numbers, so only the sign and
    // zero are left to test.
    if (!in.Has(4) || !in.F32(0, radius) || radius <= 0.0f) return nullptr;
    return new (memory) hkpSphereShape(radius);
}

hkReferencedObject* FinishBox(void* memory, const hkPackfileObjectSource& s) {
    Payload in(s);
    hkVector4 half;
    if (!in.Has(12) || !in.Vec3(0, half) || half.x <= 0.0f || half.y <= 0.0f || half.z <= 0.0f) return nullptr;
    return new (memory) hkpBoxShape(half);
}

// Everything is read into the construction info before the body exists, so a failure can simply
// return null with nothing to destroy.
hkReferencedObject* FinishRigidBody(void* memory, const hkPackfileObjectSource& s) {
    Payload in(s);
    if (!in.Has(kRigidBodySize)) return nullptr;
    const char* name;
    if (!in.Text(0, &name)) return nullptr;
    hkpRigidBodyCinfo info;
    info.m_shape = in.Object<hkpShape>(4, "hkpShape");
    uint32_t motion = in.U32(8);
    if (info.m_shape == nullptr || motion < hkpMotion::MOTION_DYNAMIC || motion > hkpMotion::MOTION_CHARACTER) return nullptr;
    info.m_motionType = static_cast<hkpMotion::MotionType>(motion);
    float q[4];
    if (!in.F32(12, info.m_mass) || info.m_mass < 0.0f || !in.Vec3(16, info.m_position)) return nullptr;
    for (int32_t i = 0; i < 4; ++i)
        if (!in.F32(28 + 4 * i, q[i])) return nullptr;
    const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    // A rotation this short has no direction to normalise. Others are scaled to unit length: (0,
    // 0, 0, 2) becomes (0, 0, 0, 1).
    if (!(length > 1e-6f)) return nullptr;
    info.m_rotation.m_vec = {q[0] / length, q[1] / length, q[2] / length, q[3] / length};
    info.m_collisionFilterInfo = in.U32(44);
    return ::new (memory) hkpRigidBody(info);
}

// The payload holds the name and two counts, then one object index per body, then the constraint
// records. From the moment the system is constructed, every failure has to go through Refuse,
// whose destructor call also releases the constraints made so far.
hkReferencedObject* FinishSystem(void* memory, const hkPackfileObjectSource& s) {
    Payload in(s);
    if (!in.Has(12)) return nullptr;
    hkpPhysicsSystem* system = new (memory) hkpPhysicsSystem();
    uint32_t bodies = in.U32(4);
    uint32_t constraints = in.U32(8);
    // With 3 bodies the constraints start at 24; 2 of them then need a payload of 24 + 152 = 176
    // bytes. This is checked before the loops, so neither count can lead a read past the payload.
    const uint64_t constraintStart = 12 + 4ull * bodies;
    if (!in.Text(0, &system->m_name) || !in.Has(constraintStart + uint64_t(kConstraintSize) * constraints)) return Refuse(system);
    for (uint32_t i = 0; i < bodies; ++i) {
        hkpRigidBody* body = in.Object<hkpRigidBody>(12 + 4ull * i, "hkpRigidBody");
        if (body == nullptr) return Refuse(system);
        system->m_rigidBodies.push_back(body);
        // The body's name sits in its own payload, checked when the body was built.
        const uint8_t* bodyRecord = s.image + hkPackfile::kHeaderSize + hkPackfile::kObjectRecordSize * uint64_t(in.U32(12 + 4ull * i));
        // The second word of the object record is the payload offset, and the first word of a
        // body's payload is its name offset. Reading both unchecked relies on Object having just
        // returned the built body.
        const uint32_t nameOffset = ReadU32(s.image + ReadU32(bodyRecord + 4));
        const char* bodyName = nameOffset != 0 ? reinterpret_cast<const char*>(s.image + nameOffset) : nullptr;
        // A nameless body adds a null, which keeps the names in step with m_rigidBodies.
        system->m_rigidBodyNames.push_back(bodyName);
    }
    for (uint32_t c = 0; c < constraints; ++c) {
        const uint64_t at = constraintStart + uint64_t(kConstraintSize) * c;
        uint32_t kind = in.U32(at);
        int32_t a = static_cast<int32_t>(in.U32(at + 4));
        int32_t b = static_cast<int32_t>(in.U32(at + 8));
        // The indices refer to this system's own bodies. A value with the top bit set turns
        // negative and is refused, as is a constraint between a body and itself.
        if (kind > 2 || a < 0 || b < 0 || a >= static_cast<int32_t>(bodies) || b >= static_cast<int32_t>(bodies) || a == b)
            return Refuse(system);
        hkVector4 pivotA, pivotB, axisA, axisB;
        float limits[4];
        bool ok = in.Vec3(at + 12, pivotA) & in.Vec3(at + 24, pivotB) & in.Vec3(at + 36, axisA) & in.Vec3(at + 48, axisB);
        for (int32_t l = 0; l < 4; ++l) ok &= in.F32(at + 60 + 4 * l, limits[l]);
        if (!ok) return Refuse(system);
        hkpConstraintData* data = new hkpConstraintData();
        // Each frame has its x axis along the stored axis and its origin at the pivot.
        data->m_frameA = hkTransform::fromQuaternion(TurnXTo(axisA), pivotA);
        data->m_frameB = hkTransform::fromQuaternion(TurnXTo(axisB), pivotB);
        // The kind decides how the four limits are read: cone, plane and twist range here; lower,
        // upper, stiffness and damping for the generic kind; only the first two, as an angle
        // range, for the hinge. Unused limits must still be finite.
        if (kind == 0) {
            data->m_type = hkpConstraintData::CONSTRAINT_TYPE_RAGDOLL;
            data->m_coneAngle = limits[0];
            data->m_planeAngle = limits[1];
            data->m_twistMin = limits[2];
            data->m_twistMax = limits[3];
        } else if (kind == 1) {
            data->m_type = hkpConstraintData::CONSTRAINT_TYPE_GENERIC;
            // One stored number serves all three axes.
            data->m_angularLower = {limits[0], limits[0], limits[0], 0.0f};
            data->m_angularUpper = {limits[1], limits[1], limits[1], 0.0f};
            data->m_stiffness = {limits[2], limits[2], limits[2], 0.0f};
            data->m_damping = {limits[3], limits[3], limits[3], 0.0f};
        } else {
            data->m_type = hkpConstraintData::CONSTRAINT_TYPE_LIMITEDHINGE;
            data->m_angleMin = limits[0];
            data->m_angleMax = limits[1];
        }
        // The reference from new stays with the system and is given up in its destructor.
        system->m_constraints.push_back(new hkpConstraintInstance(system->m_rigidBodies[a], system->m_rigidBodies[b], data));
        data->removeReference();  // the instance holds it
        // Two entries per constraint: the bodies of constraint c are at 2c and 2c + 1.
        system->m_constraintBodies.push_back(a);
        system->m_constraintBodies.push_back(b);
    }
    return system;
}

hkReferencedObject* FinishPhysicsData(void* memory, const hkPackfileObjectSource& s) {
    Payload in(s);
    uint32_t count;
    // Has(4) must come first, because Count reads the count before it tests the records.
    if (!in.Has(4) || !in.Count(0, 4, 4, count)) return nullptr;
    hkpPhysicsData* data = new (memory) hkpPhysicsData();
    for (uint32_t i = 0; i < count; ++i) {
        hkpPhysicsSystem* system = in.Object<hkpPhysicsSystem>(4 + 4ull * i, "hkpPhysicsSystem");
        if (system == nullptr) return Refuse(data);
        data->m_systems.push_back(system);
    }
    return data;
}

hkReferencedObject* FinishRagdoll(void* memory, const hkPackfileObjectSource& s) {
    Payload in(s);
    uint32_t count;
    if (!in.Has(8) || !in.Count(4, 8, 4, count)) return nullptr;
    hkaRagdollInstance* ragdoll = new (memory) hkaRagdollInstance();
    ragdoll->m_skeleton = in.Object<hkaSkeleton>(0, "hkaSkeleton");
    // There must be exactly one body per bone. The null test stands first because the skeleton is
    // asked for its bone count.
    if (ragdoll->m_skeleton == nullptr || static_cast<int32_t>(count) != ragdoll->m_skeleton->getNumBones()) return Refuse(ragdoll);
    for (uint32_t i = 0; i < count; ++i) {
        hkpRigidBody* body = in.Object<hkpRigidBody>(8 + 4ull * i, "hkpRigidBody");
        if (body == nullptr) return Refuse(ragdoll);
        ragdoll->m_rigidBodies.push_back(body);
    }
    return ragdoll;
}

hkReferencedObject* FinishMapper(void* memory, const hkPackfileObjectSource& s) {
    Payload in(s);
    uint32_t count;
    if (!in.Has(12) || !in.Count(8, 12, 4, count)) return nullptr;
    hkaSkeletonMapper* mapper = new (memory) hkaSkeletonMapper();
    mapper->m_skeletonA = in.Object<hkaSkeleton>(0, "hkaSkeleton");
    mapper->m_skeletonB = in.Object<hkaSkeleton>(4, "hkaSkeleton");
    if (mapper->m_skeletonA == nullptr || mapper->m_skeletonB == nullptr) return Refuse(mapper);
    for (uint32_t i = 0; i < count; ++i) {
        int16_t a = ReadI16(in.p + 12 + 4ull * i);
        int16_t b = ReadI16(in.p + 14 + 4ull * i);
        // Each index is checked against its own skeleton, A first and then B. They are stored
        // flat, so pair i lies at 2i and 2i + 1.
        if (a < 0 || b < 0 || a >= mapper->m_skeletonA->getNumBones() || b >= mapper->m_skeletonB->getNumBones())
            return Refuse(mapper);
        mapper->m_pairs.push_back(a);
        mapper->m_pairs.push_back(b);
    }
    return mapper;
}

hkReferencedObject* FinishSimClothData(void* memory, const hkPackfileObjectSource& s) {
    Payload in(s);
    if (!in.Has(kSimClothHeaderSize)) return nullptr;
    hclSimClothData* sim = new (memory) hclSimClothData();
    sim->m_flags = in.U32(4);
    const uint32_t iterations = in.U32(16);
    const uint32_t particles = in.U32(20);
    const uint32_t constraints = in.U32(24);
    const uint32_t triangles = in.U32(28);
    // The three tables follow the header without gaps. With 4 particles, 5 constraints and 2
    // triangles, the constraints start at 32 + 80 = 112, the triangles at 112 + 40 = 152, and the
    // payload must reach 164.
    const uint64_t constraintsAt = kSimClothHeaderSize + uint64_t(particles) * kParticleSize;
    const uint64_t trianglesAt = constraintsAt + uint64_t(constraints) * kDistanceConstraintSize;
    const uint64_t end = trianglesAt + uint64_t(triangles) * kTriangleSize;
    // Particle indices are 16-bit; the solver's iterations are bounded so a step stays bounded.
    bool ok = in.Text(0, &sim->m_name) && in.F32(8, sim->m_particleRadius) && sim->m_particleRadius >= 0.0f &&
              in.F32(12, sim->m_damping) && sim->m_damping >= 0.0f && sim->m_damping <= 1.0f && iterations >= 1 &&
              iterations <= kMaxSolverIterations && particles <= 0x10000 && in.Has(end);
    if (!ok) return Refuse(sim);
    sim->m_solverIterations = static_cast<int32_t>(iterations);
    // Sized only after the whole extent was found to fit, so a count cannot ask for more records
    // than the payload contains.
    sim->m_particles.resize(particles);
    double total = 0.0;
    for (uint32_t i = 0; i < particles; ++i) {
        const uint64_t at = kSimClothHeaderSize + uint64_t(i) * kParticleSize;
        hclSimClothParticle& particle = sim->m_particles[i];
        if (!in.Vec3(at, particle.m_position) || !in.F32(at + 12, particle.m_mass) || particle.m_mass < 0.0f)
            return Refuse(sim);
        particle.m_transformSet = ReadI16(in.p + at + 16);
        particle.m_transform = ReadI16(in.p + at + 18);
        // Either both indices or neither.
        if ((particle.m_transformSet < 0) != (particle.m_transform < 0)) return Refuse(sim);
        total += particle.m_mass;
    }
    sim->m_constraints.resize(constraints);
    for (uint32_t i = 0; i < constraints; ++i) {
        const uint64_t at = constraintsAt + uint64_t(i) * kDistanceConstraintSize;
        hclDistanceConstraint& c = sim->m_constraints[i];
        // Read as signed and cast back, which restores the full range: the bytes FF FF give -1 and
        // then 65535, a valid index when there are 65536 particles.
        c.m_particleA = static_cast<uint16_t>(ReadI16(in.p + at));
        c.m_particleB = static_cast<uint16_t>(ReadI16(in.p + at + 2));
        if (c.m_particleA >= particles || c.m_particleB >= particles || !in.F32(at + 4, c.m_restLength) ||
            c.m_restLength < 0.0f)
            return Refuse(sim);
    }
    sim->m_triangles.resize(uint64_t(triangles) * 3);
    for (uint64_t i = 0; i < uint64_t(triangles) * 3; ++i) {
        sim->m_triangles[i] = static_cast<uint16_t>(ReadI16(in.p + trianglesAt + 2 * i));
        if (sim->m_triangles[i] >= particles) return Refuse(sim);
    }
    sim->m_totalMass = static_cast<float>(total);
    // Masses that are each finite can still add up to more than a float holds, so the sum is
    // tested as well.
    if (!std::isfinite(sim->m_totalMass)) return Refuse(sim);
    return sim;
}

// The set-up's own part after the states and operators: its simulated cloths, transform-set
// definitions and buffer definitions. Older files end before it.
bool ReadClothSetup(const Payload& in, uint64_t at, hclClothData* cloth) {
    // A payload that ends exactly here has no such part and is accepted; one with a few bytes more
    // must hold all of it.
    if (at == in.size) return true;
    if (!in.Has(at + 12)) return false;
    const uint32_t sims = in.U32(at);
    const uint32_t sets = in.U32(at + 4);
    const uint32_t buffers = in.U32(at + 8);
    const uint64_t simsAt = at + 12;
    const uint64_t setsAt = simsAt + 4ull * sims;
    const uint64_t buffersAt = setsAt + 8ull * sets;
    // One test covers all three tables, since the buffer definitions come last.
    if (!in.Has(buffersAt + uint64_t(buffers) * kBufferDefinitionSize)) return false;
    for (uint32_t i = 0; i < sims; ++i) {
        hclSimClothData* sim = in.Object<hclSimClothData>(simsAt + 4ull * i, "hclSimClothData");
        if (sim == nullptr) return false;
        // Entries added before a later failure do no harm, because the caller destroys the whole
        // cloth when this returns false.
        cloth->m_simClothDatas.push_back(sim);
    }
    // Every instance of the set-up allocates room for all its sets' transforms, so the bound is
    // on their sum: eight bytes of definition must not ask for megabytes many times over.
    uint32_t transforms = 0;
    for (uint32_t i = 0; i < sets; ++i) {
        hclTransformSetDefinition set;
        const uint32_t count = in.U32(setsAt + 8ull * i + 4);
        // Compared by subtraction so that the sum cannot wrap; transforms never exceeds the bound.
        // After 0x7000 transforms, a set of 0x1000 still fits and one of 0x1001 is refused.
        if (!in.Text(setsAt + 8ull * i, &set.m_name) || count > kMaxTransforms - transforms) return false;
        transforms += count;
        set.m_numTransforms = static_cast<int32_t>(count);
        cloth->m_transformSetDefinitions.push_back(set);
    }
    for (uint32_t i = 0; i < buffers; ++i) {
        const uint64_t b = buffersAt + uint64_t(i) * kBufferDefinitionSize;
        hclBufferDefinition d;
        const uint32_t vertices = in.U32(b + 8);
        const uint32_t triangles = in.U32(b + 12);
        const uint32_t elements = in.U32(b + 16);
        // FFFFFFFF reads as -1, the one value allowed that names no simulated cloth of this
        // set-up.
        const int32_t simCloth = static_cast<int32_t>(in.U32(b + 24));
        if (!in.Text(b, &d.m_name) || vertices > 0x10000 || triangles > 0x100000 || elements > 0xF ||
            simCloth < -1 || simCloth >= static_cast<int32_t>(sims))
            return false;
        d.m_subType = static_cast<int32_t>(in.U32(b + 4));
        d.m_numVertices = static_cast<int32_t>(vertices);
        d.m_numTriangles = static_cast<int32_t>(triangles);
        d.m_static = (in.U32(b + 20) & 1) != 0;
        d.m_simClothIndex = simCloth;
        // As exported: the present elements interleaved in one slot, 16 bytes each.
        hclBufferLayout& layout = d.m_bufferLayout;
        uint8_t start = 0;
        for (int32_t e = 0; e < hclBufferLayout::NUM_ELEMENTS; ++e) {
            if ((elements & (1u << e)) == 0) continue;
            // Absent elements leave no gap. For the mask 1011 in binary, elements 0, 1 and 3 start
            // at 0, 16 and 32, and the stride becomes 48. At most four bits can be set, so start
            // ends at 64 or less and fits its byte.
            layout.m_elementsLayout[e] = {16, 0, start};
            start = static_cast<uint8_t>(start + 16);
        }
        // Without any element there is no slot, and the stride is zero.
        layout.m_numSlots = start == 0 ? 0 : 1;
        layout.m_slots[0].m_stride = start;
        layout.m_triangleFormat = 0;
        cloth->m_bufferDefinitions.push_back(d);
    }
    return true;
}

hkReferencedObject* FinishClothData(void* memory, const hkPackfileObjectSource& s) {
    Payload in(s);
    if (!in.Has(12)) return nullptr;
    uint32_t states = in.U32(4);
    uint32_t operators = in.U32(8);
    hclClothData* cloth = new (memory) hclClothData();
    // Two states and three operators put the set-up part at 12 + 8 + 12 = 32. Has accepts a
    // payload ending exactly there, which ReadClothSetup takes as having no further part.
    const uint64_t setupAt = 12 + 4ull * states + 4ull * operators;
    if (!in.Text(0, &cloth->m_name) || !in.Has(setupAt)) return Refuse(cloth);
    for (uint32_t i = 0; i < states; ++i) {
        const char* name;
        // Text reports success for offset 0, so the missing name has to be refused separately: a
        // state must have one.
        if (!in.Text(12 + 4ull * i, &name) || name == nullptr) return Refuse(cloth);
        cloth->m_stateNames.push_back(name);
    }
    for (uint32_t i = 0; i < operators; ++i) cloth->m_operatorTypes.push_back(in.U32(12 + 4ull * states + 4ull * i));
    if (!ReadClothSetup(in, setupAt, cloth)) return Refuse(cloth);
    return cloth;
}

hkReferencedObject* FinishCollidable(void* memory, const hkPackfileObjectSource& s) {
    Payload in(s);
    if (!in.Has(kCollidableSize)) return nullptr;
    hclCollidable* collidable = new (memory) hclCollidable();
    uint32_t kind = in.U32(4);
    bool ok = in.Text(0, &collidable->m_name) && kind <= hclCollidable::KIND_PLANE && in.F32(8, collidable->m_radius) &&
              collidable->m_radius >= 0.0f && in.Vec3(12, collidable->m_start) && in.Vec3(24, collidable->m_end);
    if (!ok) return Refuse(collidable);
    // Assigned only after the range test, so the enum never holds a number beyond its last kind.
    collidable->m_kind = static_cast<hclCollidable::Kind>(kind);
    return collidable;
}

hkReferencedObject* FinishClothContainer(void* memory, const hkPackfileObjectSource& s) {
    Payload in(s);
    if (!in.Has(8)) return nullptr;
    uint32_t cloths = in.U32(0);
    uint32_t collidables = in.U32(4);
    // Tested before construction, so a plain null is enough here; the loops below have to use
    // Refuse.
    if (!in.Has(8 + 4ull * cloths + 4ull * collidables)) return nullptr;
    hclClothContainer* container = new (memory) hclClothContainer();
    for (uint32_t i = 0; i < cloths; ++i) {
        hclClothData* cloth = in.Object<hclClothData>(8 + 4ull * i, "hclClothData");
        if (cloth == nullptr) return Refuse(container);
        container->m_clothDatas.push_back(cloth);
    }
    for (uint32_t i = 0; i < collidables; ++i) {
        // The collidable indices start after the cloth indices: with 2 cloths the first one is at
        // 16.
        hclCollidable* collidable = in.Object<hclCollidable>(8 + 4ull * cloths + 4ull * i, "hclCollidable");
        if (collidable == nullptr) return Refuse(container);
        container->m_collidables.push_back(collidable);
    }
    return container;
}

hkReferencedObject* FinishScene(void* memory, const hkPackfileObjectSource& s) {
    Payload in(s);
    if (!in.Has(4)) return nullptr;
    hkxScene* scene = new (memory) hkxScene();
    // Clearing the top bit keeps the node count from turning negative: 0x80000005 is stored as 5.
    scene->m_numNodes = static_cast<int32_t>(in.U32(0) & 0x7FFFFFFF);
    return scene;
}

// The counterpart of a Finish function: it ends the object's life but leaves its memory alone. T
// must be the class the object was built as, which the macro below ensures by pairing both
// functions in one type entry.
template <class T>
void Cleanup(hkReferencedObject* object) {
    static_cast<T*>(object)->~T();
}

// Makes two constants per class, for example khkpBoxShapeClass and khkpBoxShapeType. The class
// name is spelled from T, and Object compares recorded class names with such spellings, so
// renaming a type also affects the strings passed there.
#define HK_PHYSICS_DATA_TYPE(T, Finish)                                                                          \
    constexpr hkClass k##T##Class(#T, nullptr, static_cast<int32_t>(sizeof(T)), nullptr, 0, 0);                  \
    constexpr hkTypeInfo k##T##Type(#T, "!" #T, &Finish, &Cleanup<T>, &typeid(T), static_cast<uint32_t>(sizeof(T)));
HK_PHYSICS_DATA_TYPE(hkpSphereShape, FinishSphere)
HK_PHYSICS_DATA_TYPE(hkpBoxShape, FinishBox)
HK_PHYSICS_DATA_TYPE(hkpRigidBody, FinishRigidBody)
HK_PHYSICS_DATA_TYPE(hkpPhysicsSystem, FinishSystem)
HK_PHYSICS_DATA_TYPE(hkpPhysicsData, FinishPhysicsData)
HK_PHYSICS_DATA_TYPE(hkaRagdollInstance, FinishRagdoll)
HK_PHYSICS_DATA_TYPE(hkaSkeletonMapper, FinishMapper)
HK_PHYSICS_DATA_TYPE(hclSimClothData, FinishSimClothData)
HK_PHYSICS_DATA_TYPE(hclClothData, FinishClothData)
HK_PHYSICS_DATA_TYPE(hclCollidable, FinishCollidable)
HK_PHYSICS_DATA_TYPE(hclClothContainer, FinishClothContainer)
HK_PHYSICS_DATA_TYPE(hkxScene, FinishScene)
#undef HK_PHYSICS_DATA_TYPE

}  // namespace hkpPhysicsDataDetail

hkpPhysicsSystem::~hkpPhysicsSystem() {
    // Only the constraints are released, since FinishSystem created them itself. The bodies were
    // objects of the packfile already and are left alone.
    for (hkpConstraintInstance* constraint : m_constraints) constraint->removeReference();
}

void hkRegisterPhysicsDataClasses() {
    using namespace hkpPhysicsDataDetail;
    bool expected = false;
    // Only the call that changes the flag from false to true goes on, so calling this repeatedly
    // does not add the types twice.
    if (!g_registered.compare_exchange_strong(expected, true)) return;
    hkBuiltinTypeRegistry& registry = hkBuiltinTypeRegistry::getInstance();
    // A class added to the macro rows above also needs a line here, with its type and class
    // constants taken from the same row.
    registry.addType(&khkpSphereShapeType, &khkpSphereShapeClass);
    registry.addType(&khkpBoxShapeType, &khkpBoxShapeClass);
    registry.addType(&khkpRigidBodyType, &khkpRigidBodyClass);
    registry.addType(&khkpPhysicsSystemType, &khkpPhysicsSystemClass);
    registry.addType(&khkpPhysicsDataType, &khkpPhysicsDataClass);
    registry.addType(&khkaRagdollInstanceType, &khkaRagdollInstanceClass);
    registry.addType(&khkaSkeletonMapperType, &khkaSkeletonMapperClass);
    registry.addType(&khclSimClothDataType, &khclSimClothDataClass);
    registry.addType(&khclClothDataType, &khclClothDataClass);
    registry.addType(&khclCollidableType, &khclCollidableClass);
    registry.addType(&khclClothContainerType, &khclClothContainerClass);
    registry.addType(&khkxSceneType, &khkxSceneClass);
}
