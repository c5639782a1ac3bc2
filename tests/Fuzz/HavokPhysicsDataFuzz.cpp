// Reads arbitrary bytes as a physics, ragdoll, cloth and cloth-collidable packfile through the
// four holders' Load, then walks what each found: bodies by name, constraints, ragdoll bodies and
// mapper pairs, the cloth state table, the set-ups' simulated cloths and definitions, and the
// collidables. Nothing may read outside the input or
// the loaded block.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Fixtures/CappedAllocator.h"
#include "Platform/Havok/hclClothContainer.h"
#include "Platform/Havok/hkaAnimation.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpPhysicsData.h"
#include "Title/Source/Physics/Data/CustomMeshShape.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"

namespace HavokPhysicsDataFuzz {

volatile float g_sink;

// Shared by the physics and ragdoll holders; a holder without physics data passes null and nothing
// is walked.
void WalkPhysics(const hkpPhysicsData* data) {
    if (data == nullptr) return;
    for (std::int32_t s = 0; s < data->getNumPhysicsSystems(); ++s) {
        const hkpPhysicsSystem* system = data->getPhysicsSystem(s);
        for (std::int32_t b = 0; b < system->getNumRigidBodies(); ++b) {
            // Position and shape key count come from separate parts of the body, so both are read.
            g_sink = system->getRigidBody(b)->getPosition().x +
                     static_cast<float>(system->getRigidBody(b)->getNumShapeKeysInContactPointProperties());
            // A body may have no name, so null is skipped before strlen.
            if (const char* name = system->getRigidBodyName(b)) g_sink = static_cast<float>(std::strlen(name));
        }
        // Follows the constraint's links to its first body and to its data, so a link left
        // pointing outside the block would be read through here.
        for (std::int32_t c = 0; c < system->getNumConstraints(); ++c)
            g_sink = system->getConstraint(c)->getRigidBodyA()->getPosition().y + system->getConstraint(c)->getData()->m_twistMax;
    }
}

// Element 0 of a pair is a bone of skeleton A and element 1 a bone of skeleton B. Reading both
// names tests each index against its own skeleton; swapping them would test the wrong one. A null
// mapper is skipped.
void WalkMapper(const hkaSkeletonMapper* mapper) {
    if (mapper == nullptr) return;
    for (std::int32_t i = 0; i < mapper->getNumPairs(); ++i)
        g_sink = static_cast<float>(std::strlen(mapper->getSkeletonA()->getBoneName(mapper->getPair(i)[0])) +
                                    std::strlen(mapper->getSkeletonB()->getBoneName(mapper->getPair(i)[1])));
}

// Every index a set-up holds must stay inside what it indexes.
void WalkSetup(const hclClothData* setup) {
    for (std::int32_t s = 0; s < setup->getNumSimClothDatas(); ++s) {
        const hclSimClothData* sim = setup->getSimClothData(s);
        // The particle indices are used without a range check of their own: with 10 particles, an
        // index of 10 reads past the array, and that bad read is what the fuzzer looks for.
        for (const hclDistanceConstraint& c : sim->m_constraints)
            g_sink = sim->m_particles[c.m_particleA].m_mass + sim->m_particles[c.m_particleB].m_position.y + c.m_restLength;
        // The triangles are one flat list of particle indices, so each is followed by itself,
        // without grouping into threes.
        for (std::uint16_t t : sim->m_triangles) g_sink = sim->m_particles[t].m_position.x;
        g_sink = sim->getTotalMass();
    }
    for (std::int32_t t = 0; t < setup->getNumTransformSetDefinitions(); ++t)
        if (const char* name = setup->getTransformSetDefinition(t).m_name) g_sink = static_cast<float>(std::strlen(name));
    for (std::int32_t b = 0; b < setup->getNumBufferDefinitions(); ++b) {
        const hclBufferDefinition& d = setup->getBufferDefinition(b);
        // A negative index means the buffer belongs to no simulated cloth. Any other value must be
        // below the set-up's cloth count, so with two cloths only 0 and 1 are valid.
        if (d.m_simClothIndex >= 0) g_sink = setup->getSimClothData(d.m_simClothIndex)->getTotalMass();
        if (d.m_name != nullptr) g_sink = static_cast<float>(std::strlen(d.m_name));
    }
}

}  // namespace HavokPhysicsDataFuzz

// Offers the same image to four holders in turn. Each walk runs only if its own Load succeeded,
// and a refusal by one does not stop the next.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace HavokPhysicsDataFuzz;
    if (size > (1u << 20)) return 0;
    // Both registrations run again for every input and ahead of the first Load, so they have to
    // stay repeatable.
    RegisterCustomMeshShapeClasses();
    hkRegisterPhysicsDataClasses();
    // Static, so it outlives the four holders that are given its address.
    static ZKTest::CappedAllocator heap;
    // Declared before the holders, so it is destroyed after them and the input bytes stay in place
    // for as long as any holder exists.
    std::vector<std::uint8_t> image(data, data + size);
    // The size limit above keeps the length within 2^20, so the cast to 32 bits loses nothing.
    const zk_uint32 length = static_cast<zk_uint32>(image.size());

    HavokPhysicsData physics(&heap);
    if (physics.Load(image.data(), length)) {
        WalkPhysics(physics.GetPhysicsData());
        // The names looked up are fixed, and finding nothing is as good a result as a match; the
        // point is the search over whatever names were loaded.
        g_sink = physics.FindRigidBody("body") != nullptr ? 1.0f : 0.0f;
        g_sink = static_cast<float>(physics.FindRigidBodyIndex("Alpha"));
    }
    HavokRagdollData ragdoll(&heap);
    if (ragdoll.Load(image.data(), length)) {
        WalkPhysics(ragdoll.GetPhysicsData());
        // A ragdoll can load without an instance. When there is one, every bone must lead to a
        // body whose mass can be read.
        if (const hkaRagdollInstance* instance = ragdoll.GetRagdollInstance())
            for (std::int32_t b = 0; b < instance->getNumBones(); ++b) g_sink = instance->getRigidBodyOfBone(b)->getMass();
        // The two directions are separate mappers, each with its own skeletons and pairs, so both
        // are walked.
        WalkMapper(ragdoll.GetAnimationToRagdollMapper());
        WalkMapper(ragdoll.GetRagdollToAnimationMapper());
    }
    HavokClothData cloth(&heap);
    if (cloth.Load(image.data(), length)) {
        for (zk_uint32 i = 0; i < cloth.GetStateTableCount(); ++i) {
            const HavokClothStateEntry& entry = cloth.GetStateTable()[i];
            // A negative state means none. Others index the states of the entry's own cloth data:
            // in an entry holding -1 and 3, the first is skipped and the second asks for the name
            // of state 3.
            for (zk_int8 state : entry.states)
                if (state >= 0) g_sink = static_cast<float>(std::strlen(entry.clothData->getStateName(state)));
        }
        g_sink = cloth.FindSkeleton("clothSkel") != nullptr ? 1.0f : 0.0f;
        // The container is tested separately, since the state table alone does not show that there
        // is one.
        if (const hclClothContainer* container = cloth.GetClothContainer())
            for (std::int32_t c = 0; c < container->getNumClothDatas(); ++c) WalkSetup(container->getClothData(c));
    }
    HavokClothCollidableData collidables(&heap);
    if (collidables.Load(image.data(), length))
        for (std::int32_t i = 0; i < collidables.GetCollidableCount(); ++i) g_sink = collidables.GetCollidable(i)->m_radius;
    return 0;
}
