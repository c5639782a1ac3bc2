/*
 * Checks the force that wind actions add to a cloth particle, first by calling Accumulate on a
 * hand-made view, then through kit steps. The expected values follow k * (push + velocity term),
 * where k is mass share times coefficient times a facing factor, which is 0.7 without normals. The
 * push is direction times strength, or for the point wind the vector from its point times
 * strength. The last two tests check that the global wind keeps time with the cloth world's steps
 * and that the kit applies a wind added to an instance.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Platform/Havok/HavokTesting.h"
#include "Platform/Havok/hclClothContainer.h"
#include "Platform/Havok/hclClothInstance.h"
#include "Platform/Havok/hclWorld.h"
#include "Title/Source/Physics/Cloth/PXClothForceManager.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Physics/Cloth/PXClothWindActions.h"

namespace PXClothWindTestSupport {

// One particle of mass 1 in a cloth of total mass 4, at p with previous place q.
struct OneParticle {
    // The view points at this object's own members, so a copy's view would still read the
    // original. A null normal asks for a view without normals; the parameter hides the member,
    // hence this->normal.
    OneParticle(hkVector4 p, hkVector4 q, const hkVector4* normal, float totalMass = 4.0f) : position(p), previous(q) {
        particle.m_mass = 1.0f;
        if (normal != nullptr) this->normal = *normal;
        view.count = 1;
        view.positions = &position;
        view.previousPositions = &previous;
        view.normals = normal != nullptr ? &this->normal : nullptr;
        view.particles = &particle;
        view.totalMass = totalMass;
    }
    hkVector4 position;
    hkVector4 previous;
    hkVector4 normal{};
    hclSimClothParticle particle;
    PXClothWindParticles view;
    hkVector4 force{0.0f, 0.0f, 0.0f, 0.0f};
};

// Takes over the reference that new gives and drops it at scope end, also when an ASSERT leaves
// the test early. It must not be copied, since each copy would drop the same reference.
template <class Action>
struct Held {
    Held() : action(new Action()) {}
    ~Held() { action->removeReference(); }
    Action* operator->() const { return action; }
    Action* action;
};

void ExpectVector(const hkVector4& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

}  // namespace PXClothWindTestSupport

using namespace PXClothWindTestSupport;

TEST(PXClothWindTest, DirectionWindWeighsByMassShareCoefficientAndFacing) {
    // Unit length (0.36 + 0.64 = 1), so its dot product with the +z wind is 0.8.
    const hkVector4 normal{0.0f, 0.6f, 0.8f, 0.0f};
    // The expected z is mass share 1/4 times coefficient 2 times facing times strength 3: 0.5 *
    // 0.8 * 3 = 1.2, or 0.5 * 0.7 * 3 = 1.05 without normals. A total mass of 0 has no usable
    // share, so nothing is added.
    struct Case {
        const char* what;
        const hkVector4* normal;
        float totalMass;
        float expectedZ;
    } cases[] = {
        {"normal facing 0.8", &normal, 4.0f, 1.2f},
        {"no normals, factor 0.7", nullptr, 4.0f, 1.05f},
        {"total mass 0 adds nothing", &normal, 0.0f, 0.0f},
    };
    Held<PXClothLocalDirectionWindAction> wind;
    wind->SetWindParams(PXClothWindParams{{0.0f, 0.0f, 1.0f, 0.0f}, 3.0f, 2.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Position and previous position are equal, so the velocity term is zero and only the push
        // is left.
        OneParticle one({1.0f, 2.0f, 3.0f, 0.0f}, {1.0f, 2.0f, 3.0f, 0.0f}, c.normal, c.totalMass);
        wind->Accumulate(one.view, 1.0f / 60.0f, &one.force);
        ExpectVector(one.force, 0.0f, 0.0f, c.expectedZ);
    }
}

TEST(PXClothWindTest, VelocityTermOpposesMotionAndForcesAccumulate) {
    Held<PXClothLocalDirectionWindAction> wind;
    // Strength 0 removes the push and leaves the velocity term alone.
    wind->SetWindParams(PXClothWindParams{{0.0f, 0.0f, 1.0f, 0.0f}, 0.0f, 2.0f});
    // Moved (0.5, 0, 0) in dt 0.5: velocity term (-1, 0, 0); k = 0.25 * 2 * 0.7 = 0.35.
    OneParticle one({1.5f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, nullptr);
    // Starting at 10 tells adding from overwriting: the result is 9.65, not -0.35.
    one.force = {10.0f, 0.0f, 0.0f, 0.0f};
    wind->Accumulate(one.view, 0.5f, &one.force);
    ExpectVector(one.force, 10.0f - 0.35f, 0.0f, 0.0f);
}

TEST(PXClothWindTest, PointWindPushesAwayFromThePointWeightedByThatDirection) {
    Held<PXClothLocalPointWindAction> wind;
    // The vector is a point here, so distance counts: neither the push nor the facing is
    // normalized, and a particle farther away is pushed harder.
    wind->SetWindParams(PXClothWindParams{{0.0f, 0.0f, -1.0f, 1.0f}, 3.0f, 2.0f});
    // p - point = (0, 0, 2); push (0, 0, 6); with normal (0, 0.6, 0.8) k = 0.25 * 2 * |1.6| = 0.8.
    const hkVector4 normal{0.0f, 0.6f, 0.8f, 0.0f};
    OneParticle faced({0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, &normal);
    wind->Accumulate(faced.view, 1.0f / 60.0f, &faced.force);
    ExpectVector(faced.force, 0.0f, 0.0f, 4.8f);
    OneParticle bare({0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, nullptr);
    wind->Accumulate(bare.view, 1.0f / 60.0f, &bare.force);
    ExpectVector(bare.force, 0.0f, 0.0f, 6.0f * 0.35f);
}

TEST(PXClothWindTest, FreshActionsBlowNothingAndParamsAreCopied) {
    Held<PXClothLocalPointWindAction> point;
    EXPECT_EQ(point->GetStrength(), 0.0f);
    EXPECT_EQ(point->GetCoefficient(), 0.0f);
    // The particle has moved by (1, 1, 1), so a zero force shows that a zero coefficient silences
    // the velocity term too.
    OneParticle one({1.0f, 1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, nullptr);
    point->Accumulate(one.view, 1.0f / 60.0f, &one.force);
    ExpectVector(one.force, 0.0f, 0.0f, 0.0f);
    // The params are a temporary that is gone after this statement, so the getters below can only
    // read the action's own copy.
    point->SetWindParams(PXClothWindParams{{4.0f, 5.0f, 6.0f, 1.0f}, 7.0f, 8.0f});
    EXPECT_EQ(point->GetVector().y, 5.0f);
    EXPECT_EQ(point->GetStrength(), 7.0f);
    EXPECT_EQ(point->GetCoefficient(), 8.0f);
}

TEST(PXClothWindTest, TheGlobalWindBlowsInTheClothWorldAndAdvancesWithEveryStep) {
    // Resets the thread count even when an ASSERT returns early. Declared first, it is destroyed
    // last, after the cloth world and the system.
    struct OneThread {
        OneThread() { plat::havok::testing::SetHardwareThreadCount(1); }
        ~OneThread() { plat::havok::testing::SetHardwareThreadCount(0); }
    } oneThread;
    PXSystemInitParams params;
    params.heapAllocator = GetSystemHeapAllocator();
    PXSystem system(GetSystemHeapAllocator());
    ASSERT_TRUE(system.Initialize(params));
    auto clothWorld = std::make_unique<PXClothWorld>(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(clothWorld->Initialize(&system, nullptr));
    ASSERT_NE(clothWorld->GetForceManager(), nullptr);
    const PXClothGlobalDirectionWindAction* wind = clothWorld->GetForceManager()->GetWindAction();
    ASSERT_NE(wind, nullptr);
    hclWorld* kitWorld = clothWorld->GetKitWorld();
    EXPECT_EQ(kitWorld->getNumActions(), 1);
    ExpectVector(wind->getWindDirection(), 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(wind->getMinSpeed(), -1.0f);
    EXPECT_EQ(wind->getMaxSpeed(), 5.0f);
    EXPECT_EQ(wind->getFrequency(), 0.5f);
    EXPECT_EQ(wind->getTurbulence(), 3.0f);
    EXPECT_EQ(wind->getTime(), 0.0f);
    // Update ignores its 0.5 and runs one fixed step, Step(0.25f) adds its own time and Step(0.0f)
    // adds nothing: 0.016667 + 0.25 = 0.266667.
    clothWorld->Update(0.5f);
    clothWorld->Step(0.25f);
    clothWorld->Step(0.0f);
    EXPECT_FLOAT_EQ(wind->getTime(), PXClothWorld::kStepTime + 0.25f);
    // The manager goes with its world and takes its wind out of the kit world.
    kitWorld->addReference();
    clothWorld.reset();
    EXPECT_EQ(kitWorld->getNumActions(), 0);
    kitWorld->removeReference();
}

TEST(PXClothWindTest, TheKitAppliesALocalWindAddedToAnInstanceDuringTheStep) {
    // One resting particle of mass 1, the cloth's total mass set to 4, no triangles (factor 0.7).
    hclSimClothData sim;
    hclSimClothParticle particle;
    particle.m_mass = 1.0f;
    sim.m_particles.push_back(particle);
    sim.m_totalMass = 4.0f;
    // The set-up and its cloth data are on the stack and linked by address, so the instance and
    // the world are released before the test ends.
    hclClothData setup;
    setup.m_name = "one";
    setup.m_stateNames = {"Invalidate", "Simulate"};
    setup.m_simClothDatas = {&sim};
    hclWorld* world = new hclWorld(hclWorldCinfo::getDefault());
    hclClothInstance* instance = new hclClothInstance(&setup);
    ASSERT_TRUE(instance->setState(1));
    Held<PXClothLocalDirectionWindAction> wind;
    wind->SetWindParams(PXClothWindParams{{0.0f, 0.0f, 1.0f, 0.0f}, 3.0f, 2.0f});
    instance->addAction(wind.action);
    world->addClothInstance(instance);
    std::vector<zk_uint8> scratch(static_cast<size_t>(hclWorld::calcScratchBufferSize(1)));
    ASSERT_EQ(world->stepSingleThreaded(1.0f / 60.0f, scratch.data(), static_cast<zk_int32>(scratch.size())), HK_SUCCESS);
    const std::vector<hkVector4> forces = plat::havok::testing::ReadClothForces(*instance, 0);
    ASSERT_EQ(forces.size(), 1u);
    // Same numbers as the direction wind without normals: 0.25 * 2 * 0.7 * 3 = 1.05.
    ExpectVector(forces[0], 0.0f, 0.0f, 1.05f);
    // Undone in reverse: the action off the instance, the instance out of the world, then the two
    // references from new. Held drops the wind after that.
    instance->removeAction(wind.action);
    world->removeClothInstance(instance);
    instance->removeReference();
    world->removeReference();
}
