/*
 * Checks the cloth kit end to end: packfile loading, stepping on one thread or through a job
 * queue, states, teleports, collisions, wind, buffers, bone output and the bridge to rigid bodies.
 * Tests other than the loading one build a simulated cloth in memory, wrap a pointer to it in a
 * set-up, create an instance from that set-up, choose a state by index, add the instance to a
 * world and step it. Particles are then read back and compared with positions worked out by hand.
 * The cloth data is held by pointer, so grids and set-ups are declared before the instances that
 * use them and outlive them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/HavokPackfileWriter.h"
#include "Platform/Havok/HavokTesting.h"
#include "Platform/Havok/hclClothInstance.h"
#include "Platform/Havok/hclWorld.h"
#include "Platform/Havok/hkJobQueue.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpShape.h"
#include "Platform/Havok/hkpWorld.h"
#include "Title/Source/Physics/Data/CustomMeshShape.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/PXUserData.h"

namespace hclClothKitTestSupport {

using plat::havok::testing::ReadClothForces;
using plat::havok::testing::ReadClothParticles;
using plat::havok::testing::ReadClothState;
using plat::havok::testing::ReadClothWorldSteps;

constexpr float kDt = 1.0f / 60.0f;
// One step from rest therefore moves a free particle by -9.80665 / 3600, about -0.00272 in y; many
// expected values and tolerances below are on that scale.
constexpr float kG = -9.80665f;

// A w x h grid in the x-y plane hanging from y = top; the top row pinned to transform 1 of set 0
// (kept at (x, 0, 0) of that transform) when pinned.
struct ClothGrid {
    hclSimClothData sim;
    // Particles are stored row by row from the top, so particle (i, j) has index j * w + i. Only
    // the unpinned rows use top: with pinned set, pass the height of the bone as top, or the first
    // links start stretched or squashed.
    ClothGrid(int w, int h, float spacing, bool pinned, float top = 0.0f) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                hclSimClothParticle p;
                p.m_position = {i * spacing, top - j * spacing, 0.0f, 0.0f};
                p.m_mass = 1.0f;
                // A mass of 0 marks the particle as driven by its transform. Its position is read
                // in the space of that transform, hence y = 0 here; keeping top would add the
                // bone's height a second time.
                if (pinned && j == 0) {
                    p.m_mass = 0.0f;
                    p.m_transformSet = 0;
                    p.m_transform = 1;
                    p.m_position.y = 0.0f;
                }
                sim.m_particles.push_back(p);
                // Pinned particles add nothing, so a pinned 4 x 6 grid weighs 20, not 24.
                sim.m_totalMass += p.m_mass;
            }
        auto at = [w](int i, int j) { return static_cast<uint16_t>(j * w + i); };
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                // Neighbours are linked along rows and columns, without diagonals, and the bounds
                // tests keep the last column and row from linking past the edge. A 4 x 4 grid gets
                // 3 * 4 + 4 * 3 = 24 constraints.
                if (i + 1 < w) sim.m_constraints.push_back({at(i, j), at(i + 1, j), spacing});
                if (j + 1 < h) sim.m_constraints.push_back({at(i, j), at(i, j + 1), spacing});
                // Two triangles per cell, six indices in all. Both wind the same way and face +z,
                // so the normals of neighbouring triangles add up at a shared particle instead of
                // cancelling.
                if (i + 1 < w && j + 1 < h)
                    for (uint16_t v : {at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)})
                        sim.m_triangles.push_back(v);
            }
        sim.m_solverIterations = 8;
    }
};

// A set-up of the game's six states over the given simulated cloths, one transform set of two.
struct ClothSetup {
    hclClothData data;
    // Stores the pointers it is given, so the simulated cloths stay owned by the caller and have
    // to outlive the set-up.
    explicit ClothSetup(std::vector<hclSimClothData*> sims, std::vector<uint32_t> operators = {}) {
        data.m_name = "setup";
        // The order matters, because the tests pass the index to setState: 1 is Simulate, 2 is
        // Animate, and 3 and 4 also count as simulating while 5 does not.
        data.m_stateNames = {"Invalidate", "Simulate", "Animate", "AnimToSim0", "AnimToSim1", "SimToAnim"};
        data.m_operatorTypes = std::move(operators);
        data.m_simClothDatas = std::move(sims);
        // Two transforms, so the transform index 1 used by pinned grids is in range.
        data.m_transformSetDefinitions.push_back({"skel", 2});
    }
};

// Holds a kit object's creation reference.
template <class T>
struct KitRef {
    // Taken over from new without adding a reference, so exactly one is given back on destruction.
    // An object that a world or instance also references lives on after that.
    T* p;
    explicit KitRef(T* object) : p(object) {}
    ~KitRef() { p->removeReference(); }
    // A copy would give the same reference back twice.
    KitRef(const KitRef&) = delete;
    KitRef& operator=(const KitRef&) = delete;
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
};

// Only the fourth column is written; the rotation part is whatever the default constructor of
// hkMatrix4 sets up.
hkMatrix4 TranslationMatrix(float x, float y, float z) {
    hkMatrix4 m;
    m.m_cols[3] = {x, y, z, 1.0f};
    return m;
}

// A quarter turn about y, then a translation.
hkMatrix4 QuarterTurnY(float x, float y, float z) {
    hkMatrix4 m = TranslationMatrix(x, y, z);
    // The x axis turns to -z and the z axis to +x, so a point (x, y, z) lands at (tx + z, ty + y,
    // tz - x). With a translation of (10, 0, 0), the point (1, 0, 0) ends up at (10, 0, -1).
    m.m_cols[0] = {0.0f, 0.0f, -1.0f, 0.0f};
    m.m_cols[2] = {1.0f, 0.0f, 0.0f, 0.0f};
    return m;
}

// A transform set of two transforms with bone 1 at (0, y, 0).
hclTransformSet* MakeBoneSet(float y) {
    // The caller receives the creation reference and has to release it; the tests wrap the result
    // in a KitRef.
    hclTransformSet* set = new hclTransformSet(2);
    set->getTransforms()[1] = TranslationMatrix(0.0f, y, 0.0f);
    set->transformsChanged();
    return set;
}

// The w component is not compared, since it carries no coordinate; the buffer test even fills it
// with a marker value.
void ExpectClothNear(const hkVector4& a, const hkVector4& b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

struct ClothKitWorld {
    KitRef<hclWorld> world{new hclWorld(hclWorldCinfo::getDefault())};
    // Room for eight tasks, more than the tests ever request in a step that has to succeed.
    std::vector<uint8_t> scratch = std::vector<uint8_t>(static_cast<size_t>(hclWorld::calcScratchBufferSize(8)));
    // ASSERT_EQ returns from the enclosing function, so this must be void, and a failed step ends
    // the loop here but not the test that called it.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(world->stepSingleThreaded(kDt, scratch.data(), static_cast<int32_t>(scratch.size())), HK_SUCCESS);
    }
};

// Records what the hooks were asked; definitions named "missing" get no buffer.
class RecordingInstantiationUtil : public hclInstantiationUtil {
public:
    std::vector<std::string> created;
    std::vector<std::string> createdStatic;
    int failures = 0;
    // Backing memory for the buffers handed out, which keep raw pointers into the inner vectors.
    // Growing the outer vector moves the inner ones without relocating their elements, so earlier
    // buffers stay valid. No step may write the buffers once this object is gone.
    std::vector<std::vector<hkVector4>> storage;

protected:
    hclBuffer* createBuffer(const hclBufferDefinition& d) override {
        created.push_back(d.m_name);
        return Make(d);
    }
    hclBuffer* createStaticBuffer(hclBufferDefinition& d) override {
        createdStatic.push_back(d.m_name);
        // Changes the definition it was passed, which lets the test tell whether that was the
        // instance's copy or the one in the set-up.
        d.m_bufferLayout.m_triangleFormat = 1;
        return Make(d);
    }
    void setFailed() override { ++failures; }

private:
    hclBuffer* Make(const hclBufferDefinition& d) {
        // Returns before touching storage, so a refused definition takes no slot and the storage
        // indices count only buffers that were made.
        if (std::strcmp(d.m_name, "missing") == 0) return nullptr;
        // Coordinates start at 0 and w at 7, so a write that spills past the three coordinates
        // shows up as a changed w.
        storage.emplace_back(static_cast<size_t>(d.m_numVertices), hkVector4{0, 0, 0, 7.0f});
        hclBuffer* b = new hclBuffer();
        b->m_numSlots = 1;
        b->m_slots[0] = {storage.back().data(), d.m_numVertices, 16, 1};
        b->m_elementSlot[hclBufferLayout::ELEMENT_POSITION] = 0;
        return b;
    }
};

}  // namespace hclClothKitTestSupport

using namespace hclClothKitTestSupport;

TEST(hclClothKit, ClothFileLoadsSimulatedClothsDefinitionsAndRefusesBadRecords) {
    RegisterCustomMeshShapeClasses();
    RegisterTitlePhysicsModule();
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    const std::vector<zk_uint8> file = ZKTest::MakeSimClothPackfile();
    HavokClothData cloth(heap);
    ASSERT_TRUE(cloth.Load(file.data(), static_cast<zk_uint32>(file.size())));
    const hclClothData* cape = cloth.GetClothContainer()->getClothData(0);
    ASSERT_EQ(cape->getNumSimClothDatas(), 1);
    const hclSimClothData* sim = cape->getSimClothData(0);
    EXPECT_EQ(sim->getNumParticles(), 16);
    // Sixteen particles in a 4 x 4 grid give 24 row and column links, and its nine cells hold two
    // triangles of three indices each.
    EXPECT_EQ(sim->m_constraints.size(), 24u);
    EXPECT_EQ(sim->m_triangles.size(), 9u * 6u);
    EXPECT_FLOAT_EQ(sim->getTotalMass(), 12.0f);
    EXPECT_TRUE(sim->collidesWithWorld());
    EXPECT_EQ(sim->m_particles[0].m_transform, 1);
    ASSERT_EQ(cape->getNumTransformSetDefinitions(), 1);
    EXPECT_STREQ(cape->getTransformSetDefinition(0).m_name, "clothSkel");
    ASSERT_EQ(cape->getNumBufferDefinitions(), 2);
    const hclBufferDefinition& mesh = cape->getBufferDefinition(0);
    EXPECT_STREQ(mesh.m_name, "capeMesh");
    EXPECT_FALSE(mesh.m_static);
    EXPECT_TRUE(mesh.m_bufferLayout.hasElement(hclBufferLayout::ELEMENT_NORMAL));
    EXPECT_FALSE(mesh.m_bufferLayout.hasElement(hclBufferLayout::ELEMENT_TANGENT));
    EXPECT_TRUE(cape->getBufferDefinition(1).m_static);
    EXPECT_TRUE(cape->hasOperator(16));
    EXPECT_EQ(cape->findStateIndex("AnimToSim1"), 4);
    EXPECT_TRUE(cape->isSimulationState(3));
    EXPECT_FALSE(cape->isSimulationState(5));
    const hclClothData* hem = cloth.GetClothContainer()->getClothData(1);
    // A name that the set-up does not have gives -1 rather than some default state.
    EXPECT_EQ(hem->findStateIndex("Animate"), -1);
    // Older set-ups without the simulation part still load.
    const std::vector<zk_uint8> old = ZKTest::MakeClothPackfile();
    // This loads into the same object again, so cape and hem, which came from the first load, must
    // not be used from here on.
    EXPECT_TRUE(cloth.Load(old.data(), static_cast<zk_uint32>(old.size())));

    struct Bad {
        const char* what;
        void (*spoil)(ZKTest::PackfileSimCloth&);
    };
    // Each entry spoils one property of a grid that is otherwise left as built, so a load that
    // succeeds points at the one check that let it through. The grid has particles 0 to 15, which
    // makes 16 the first index out of range. NaN needs a check of its own kind, as ordinary range
    // comparisons with it are false.
    const Bad bads[] = {
        {"constraint past the particles", [](ZKTest::PackfileSimCloth& c) { c.constraints[0].b = 99; }},
        {"triangle past the particles", [](ZKTest::PackfileSimCloth& c) { c.triangles[2] = 16; }},
        {"negative mass", [](ZKTest::PackfileSimCloth& c) { c.particles[5].mass = -1.0f; }},
        {"NaN position", [](ZKTest::PackfileSimCloth& c) { c.particles[5].position[1] = std::nanf(""); }},
        {"no iterations", [](ZKTest::PackfileSimCloth& c) { c.iterations = 0; }},
        {"half a binding", [](ZKTest::PackfileSimCloth& c) { c.particles[5].transformSet = 0; }},
        {"damping above 1", [](ZKTest::PackfileSimCloth& c) { c.damping = 2.0f; }},
    };
    for (const Bad& bad : bads) {
        // Built anew for every case, so that the damage of one does not carry over to the next.
        ZKTest::PackfileSimCloth grid = ZKTest::MakeGridSimCloth(4, 4, 0.25f);
        bad.spoil(grid);
        ZKTest::PackfileBuilder b;
        const zk_uint32 sim = b.AddSimCloth(grid);
        ZKTest::PackfileClothSetup setup;
        setup.name = "s";
        setup.simCloths = {sim};
        b.AddClothContainer({b.AddClothSetup(setup)}, {});
        const std::vector<zk_uint8> image = b.Write();
        HavokClothData refused(heap);
        EXPECT_FALSE(refused.Load(image.data(), static_cast<zk_uint32>(image.size()))) << bad.what;
    }
    // The transforms of a set-up's sets are bounded in sum, not only set by set.
    struct Sets {
        std::vector<std::pair<std::string, zk_uint32>> sets;
        bool loads;
    };
    // The limit lies at 0x8000 transforms in total: 0x4000 + 0x4000 just fits and 0x8000 + 1 is
    // one too many. Three times 0x8000 is 0x18000, whose low 16 bits are 0x8000 again, so a sum
    // kept in 16 bits would wrap and wrongly accept the last case.
    const Sets setCases[] = {{{{"a", 0x4000}, {"b", 0x4000}}, true},
                             {{{"a", 0x8000}, {"b", 1}}, false},
                             {{{"a", 0x8000}, {"b", 0x8000}, {"c", 0x8000}}, false}};
    for (const Sets& c : setCases) {
        ZKTest::PackfileBuilder b;
        ZKTest::PackfileClothSetup setup;
        setup.name = "s";
        for (const auto& [name, count] : c.sets) setup.transformSets.push_back({name, count});
        b.AddClothContainer({b.AddClothSetup(setup)}, {});
        const std::vector<zk_uint8> image = b.Write();
        HavokClothData data(heap);
        EXPECT_EQ(data.Load(image.data(), static_cast<zk_uint32>(image.size())), c.loads) << c.sets.size() << " sets";
    }
}

TEST(hclClothKit, FreeClothFallsByVerletAndPinnedClothHangsFromItsBone) {
    ClothGrid free(3, 3, 0.5f, false);
    // The top of 2 matches the bone height set below, so the pinned grid starts with its links at
    // rest length.
    ClothGrid pinned(4, 6, 0.25f, true, 2.0f);
    ClothSetup freeSetup({&free.sim});
    ClothSetup pinnedSetup({&pinned.sim});
    ClothKitWorld w;
    KitRef<hclClothInstance> a(new hclClothInstance(&freeSetup.data));
    KitRef<hclClothInstance> b(new hclClothInstance(&pinnedSetup.data));
    KitRef<hclTransformSet> set(MakeBoneSet(2.0f));
    // Only the pinned cloth needs a transform set; no particle of the free one refers to a
    // transform.
    b->setTransformSet(0, set.p);
    ASSERT_TRUE(a->setState(1));
    ASSERT_TRUE(b->setState(1));
    w.world->addClothInstance(a.p);
    w.world->addClothInstance(b.p);
    const std::vector<hkVector4> start = ReadClothParticles(*a, 0);
    w.Step();
    // From rest, one step moves every free particle by g dt^2 and keeps the grid's lengths.
    const std::vector<hkVector4> one = ReadClothParticles(*a, 0);
    // Gravity shifts the whole grid equally, by about -0.00272. The links keep their lengths, so
    // the solver has nothing to correct and the plain Verlet result can be compared exactly.
    for (size_t i = 0; i < one.size(); ++i) ExpectClothNear(one[i], {start[i].x, start[i].y + kG * kDt * kDt, start[i].z, 0});
    w.Step(2);
    // Verlet repeats the last displacement and adds g dt^2 again, so the three steps move by 1, 2
    // and 3 times that amount, about -0.0163 together.
    EXPECT_NEAR(ReadClothParticles(*a, 0)[0].y - start[0].y, kG * kDt * kDt * 6.0f, 1e-5f);  // 1 + 2 + 3 steps' worth

    // Ten seconds, enough for the swing started by the fall to die down before lengths are
    // measured.
    w.Step(600);
    const std::vector<hkVector4> hang = ReadClothParticles(*b, 0);
    for (int i = 0; i < 4; ++i) ExpectClothNear(hang[i], {i * 0.25f, 2.0f, 0.0f, 0});
    for (const hclDistanceConstraint& c : pinned.sim.m_constraints) {
        const hkVector4 d{hang[c.m_particleB].x - hang[c.m_particleA].x, hang[c.m_particleB].y - hang[c.m_particleA].y,
                          hang[c.m_particleB].z - hang[c.m_particleA].z, 0};
        // The solver runs a fixed eight iterations per step and leaves some stretch under load,
        // hence a tolerance of 8 percent of the rest length.
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 0.25f, 0.02f);
    }
    // The bottom row hangs five links below the bone, at about 2 - 5 * 0.25 = 0.75; the bound of 1
    // leaves room for error.
    EXPECT_LT(hang.back().y, 2.0f - 1.0f);
    // Normals of a cloth hanging in the x-y plane face along z.
    const hclSimClothInstance* sim = b->getSimClothInstance(0);
    ASSERT_TRUE(sim->hasNormals());
    // Particle 5 is column 1 of row 1, inside the grid. The absolute value leaves open which of
    // the two sides the normal points to.
    EXPECT_NEAR(std::fabs(sim->getNormals()[5].z), 1.0f, 1e-3f);
    const hkAabb box = sim->getAabb();
    EXPECT_NEAR(box.m_max.y, 2.0f, 1e-5f);
    EXPECT_NEAR(box.m_max.x, 0.75f, 1e-2f);
}

TEST(hclClothKit, StepsAreDeterministicAndTheTaskSplitChangesNothing) {
    // Three cloths of different sizes and pinning, so that the tasks get uneven work and there can
    // be more tasks than cloths.
    ClothGrid grids[3] = {ClothGrid(5, 5, 0.2f, true), ClothGrid(5, 5, 0.2f, true), ClothGrid(3, 3, 0.2f, false)};
    ClothSetup setups[3] = {ClothSetup({&grids[0].sim}), ClothSetup({&grids[1].sim}), ClothSetup({&grids[2].sim})};
    // Builds a new world, queue, wind and set of instances, runs 40 steps and returns the
    // particles of the three cloths in order, 25 + 25 + 9 = 59. A count of 0 selects the
    // single-threaded step. Since the lambda returns a value, it has to use EXPECT: the bare
    // return inside ASSERT would not compile.
    auto run = [&](int tasks) {
        ClothKitWorld w;
        hkJobQueue queue(hkJobQueueCinfo{});
        KitRef<hclSimpleWindAction> wind(new hclSimpleWindAction({1.0f, 0.0f, 0.0f, 0.0f}));
        w.world->addAction(wind.p);
        // KitRef can be neither copied nor moved, so the vector holds it through a pointer.
        std::vector<std::unique_ptr<KitRef<hclClothInstance>>> instances;
        KitRef<hclTransformSet> set(MakeBoneSet(1.0f));
        for (ClothSetup& s : setups) {
            instances.push_back(std::make_unique<KitRef<hclClothInstance>>(new hclClothInstance(&s.data)));
            hclClothInstance* instance = instances.back()->p;
            instance->setTransformSet(0, set.p);
            instance->setState(1);
            w.world->addClothInstance(instance);
        }
        for (int s = 0; s < 40; ++s) {
            // Both ways of stepping advance the wind by the same time at the same point, as any
            // difference here would show up in the comparison at the end.
            wind->addTime(kDt);
            if (tasks == 0) {
                w.Step();
                continue;
            }
            EXPECT_EQ(w.world->stepMultithreaded(&queue, tasks, kDt, w.scratch.data(), hclWorld::calcScratchBufferSize(tasks)), HK_SUCCESS);
            // An instance is not split between jobs, so five tasks over three cloths queue only
            // three jobs.
            EXPECT_EQ(queue.getNumPendingJobs(), std::min(tasks, 3));
            // stepMultithreaded merely queues the work; the particles move here, and this has to
            // finish before the next step is queued.
            queue.processAllJobs();
        }
        const hclWorld::StepInfo info = ReadClothWorldSteps(*w.world);
        EXPECT_EQ(info.numSteps, 40);
        // The step info keeps the number of tasks asked for, 5 in the last run, even though only
        // three jobs were queued.
        EXPECT_EQ(info.lastNumTasks, tasks == 0 ? 1 : tasks);
        EXPECT_EQ(info.lastMultithreaded, tasks != 0);
        std::vector<hkVector4> all;
        for (auto& instance : instances) {
            std::vector<hkVector4> p = ReadClothParticles(*instance->p, 0);
            all.insert(all.end(), p.begin(), p.end());
        }
        return all;
    };
    const std::vector<hkVector4> single = run(0);
    // Starting with 0 repeats the single-threaded run, which tests plain repeatability before the
    // split into tasks comes into play.
    for (int tasks : {0, 1, 2, 5}) {
        const std::vector<hkVector4> other = run(tasks);
        ASSERT_EQ(other.size(), single.size());
        // Compares bits, not values within a tolerance, so even a different order of additions
        // that changes the last digit would fail.
        EXPECT_EQ(std::memcmp(other.data(), single.data(), single.size() * sizeof(hkVector4)), 0) << tasks;
    }
}

TEST(hclClothKit, WorldRefusesStepsItCannotRunAndDropsQueuedStepsOfLeavingInstances) {
    ClothGrid grid(2, 2, 0.5f, false);
    ClothSetup setup({&grid.sim});
    ClothKitWorld w;
    // One byte short of what a single task needs.
    std::vector<uint8_t> small(static_cast<size_t>(hclWorld::calcScratchBufferSize(1)) - 1);
    EXPECT_EQ(w.world->stepSingleThreaded(kDt, small.data(), static_cast<int32_t>(small.size())), HK_FAILURE);
    EXPECT_EQ(w.world->stepSingleThreaded(0.0f, w.scratch.data(), static_cast<int32_t>(w.scratch.size())), HK_FAILURE);
    hkJobQueue queue(hkJobQueueCinfo{});
    // Five tasks need more scratch than one.
    EXPECT_EQ(w.world->stepMultithreaded(&queue, 5, kDt, w.scratch.data(), hclWorld::calcScratchBufferSize(4)), HK_FAILURE);
    EXPECT_EQ(w.world->stepMultithreaded(&queue, 0, kDt, w.scratch.data(), hclWorld::calcScratchBufferSize(4)), HK_FAILURE);
    // Refused steps are not counted, so a caller can tell from numSteps that nothing ran.
    EXPECT_EQ(ReadClothWorldSteps(*w.world).numSteps, 0);

    hclClothInstance* instance = new hclClothInstance(&setup.data);
    instance->setState(1);
    w.world->addClothInstance(instance);
    instance->removeReference();  // the world holds it
    // An instance belongs to at most one world at a time; the second add is ignored and leaves the
    // first world's membership as it was.
    KitRef<hclWorld> other(new hclWorld(hclWorldCinfo::getDefault()));
    other->addClothInstance(instance);  // already in a world
    EXPECT_EQ(other->getNumClothInstances(), 0);
    ASSERT_EQ(w.world->stepMultithreaded(&queue, 2, kDt, w.scratch.data(), hclWorld::calcScratchBufferSize(2)), HK_SUCCESS);
    // Two tasks were asked for, but there is one instance to step.
    EXPECT_EQ(queue.getNumPendingJobs(), 1);
    // This drops the last reference, so the instance pointer must not be used after this call, and
    // a job left in the queue would work on freed memory.
    w.world->removeClothInstance(instance);  // the instance is gone; its queued step must not run
    EXPECT_EQ(queue.getNumPendingJobs(), 0);
    queue.processAllJobs();

    // Locks nest: after two calls the world stays locked until the second unlock.
    w.world->lock();
    w.world->lock();
    EXPECT_TRUE(w.world->isLocked());
    w.world->unlock();
    EXPECT_TRUE(w.world->isLocked());
    w.world->unlock();
    EXPECT_FALSE(w.world->isLocked());
}

TEST(hclClothKit, StatesChooseBetweenAnimationAndSimulation) {
    ClothGrid grid(3, 3, 0.5f, true);
    ClothSetup setup({&grid.sim});
    ClothKitWorld w;
    KitRef<hclClothInstance> instance(new hclClothInstance(&setup.data));
    KitRef<hclTransformSet> set(MakeBoneSet(1.0f));
    instance->setTransformSet(0, set.p);
    w.world->addClothInstance(instance.p);
    // Before the first setState an instance is in no state, reported as -1.
    EXPECT_EQ(ReadClothState(*instance), -1);
    // The set-up has states 0 to 5. An index outside that range is refused and leaves the current
    // state unchanged.
    EXPECT_FALSE(instance->setState(6));
    EXPECT_FALSE(instance->setState(-1));
    EXPECT_EQ(ReadClothState(*instance), -1);
    // Animate: every particle sits where the bone and the placement put it, however often it steps.
    ASSERT_TRUE(instance->setState(2));
    EXPECT_FALSE(instance->isSimulating());
    w.Step(10);
    EXPECT_NEAR(ReadClothParticles(*instance, 0)[0].y, 1.0f, 1e-6f);
    // Particle 8 is column 2 of row 2, at (2 * 0.5, -2 * 0.5). It is bound to no transform, so the
    // bone's height of 1 does not affect it and only the top row follows the bone.
    ExpectClothNear(ReadClothParticles(*instance, 0)[8], {1.0f, -1.0f, 0.0f, 0});
    // Written in place in the set the instance already holds; the next step picks it up without
    // another setTransformSet.
    set->getTransforms()[1] = TranslationMatrix(0.0f, 3.0f, 0.0f);
    w.Step();
    EXPECT_NEAR(ReadClothParticles(*instance, 0)[0].y, 3.0f, 1e-6f);
    // The loop ends with 1, so the step after it runs in Simulate.
    for (int s : {3, 4, 1}) {
        ASSERT_TRUE(instance->setState(s));
        EXPECT_TRUE(instance->isSimulating()) << s;
    }
    w.Step();
    EXPECT_NEAR(ReadClothParticles(*instance, 0)[0].y, 3.0f, 1e-6f);
    // Gravity alone moves a free particle by about 0.0027 in one step, well above the threshold,
    // while Animate would have left it at -1.
    EXPECT_GT(std::fabs(ReadClothParticles(*instance, 0)[8].y + 1.0f), 1e-4f);
}

TEST(hclClothKit, TeleportMovesTheClothRigidlyAndResetDropsItsVelocity) {
    ClothGrid grid(2, 2, 1.0f, false);
    ClothSetup setup({&grid.sim});
    for (bool reset : {false, true}) {
        ClothKitWorld w;
        KitRef<hclClothInstance> instance(new hclClothInstance(&setup.data));
        instance->setState(1);
        w.world->addClothInstance(instance.p);
        w.Step(3);
        const std::vector<hkVector4> before = ReadClothParticles(*instance, 0);
        // Velocity is not stored as such but is the difference between current and previous
        // position, about 3 * -0.00272 = -0.0082 after three steps.
        const hkVector4 velocity{0.0f, before[0].y - instance->getSimClothInstance(0)->getPreviousPositions()[0].y, 0, 0};
        const hkMatrix4 to = QuarterTurnY(10.0f, 0.0f, 0.0f);
        instance->teleport(hkMatrix4::identity(), to, reset);
        const std::vector<hkVector4> after = ReadClothParticles(*instance, 0);
        // The quarter turn sends x to -z and z to x before the shift by 10, so particle 1 at x = 1
        // arrives at (10, y, -1).
        for (size_t i = 0; i < after.size(); ++i) ExpectClothNear(after[i], {10.0f + before[i].z, before[i].y, -before[i].x, 0});
        const hkVector4& previous = instance->getSimClothInstance(0)->getPreviousPositions()[0];
        // Without reset the previous positions must be moved by the same transform, or the jump
        // itself would be taken for velocity. The turn about y leaves the y difference as it was,
        // so that one component is enough to compare.
        EXPECT_NEAR(after[0].y - previous.y, reset ? 0.0f : velocity.y, 1e-6f) << reset;
        EXPECT_EQ(std::memcmp(&instance->getPlacement(), &to, sizeof(to)), 0);
    }
}

TEST(hclClothKit, CollidablesStopParticlesAndLendThemTheirVelocity) {
    hclSimClothData single;
    // The two -1 values leave the particle bound to no transform, so it falls freely from y = 1.
    single.m_particles.push_back({{0.0f, 1.0f, 0.0f, 0.0f}, 1.0f, -1, -1});
    single.m_totalMass = 1.0f;
    ClothSetup setup({&single});
    struct Case {
        hclCollidable::Kind kind;
        hkVector4 start, end;
        float radius;
        float restY;
    };
    // A sphere or capsule holds the particle at its radius above the centre line: 0.5 and 0.25.
    // The plane passes through m_start at y = -0.5 and takes its direction from m_end, whose
    // length of 2 shows that it need not be a unit vector.
    const Case cases[] = {
        {hclCollidable::KIND_SPHERE, {0, 0, 0, 0}, {0, 0, 0, 0}, 0.5f, 0.5f},
        {hclCollidable::KIND_CAPSULE, {-1, 0, 0, 0}, {1, 0, 0, 0}, 0.25f, 0.25f},
        {hclCollidable::KIND_PLANE, {0, -0.5f, 0, 0}, {0, 2, 0, 0}, 0.0f, -0.5f},
    };
    for (const Case& c : cases) {
        ClothKitWorld w;
        // Counted: the instance keeps its own reference until the world lets it go.
        KitRef<hclCollidable> collidable(new hclCollidable);
        collidable->setOwnedByCount(true);
        collidable->m_kind = c.kind;
        collidable->m_start = c.start;
        collidable->m_end = c.end;
        collidable->m_radius = c.radius;
        KitRef<hclClothInstance> instance(new hclClothInstance(&setup.data));
        instance->setState(1);
        instance->addCollidable(collidable.p);
        // Adding the same collidable again has no effect, so one removeCollidable is enough to
        // take it off.
        instance->addCollidable(collidable.p);
        EXPECT_EQ(instance->getNumCollidables(), 1);
        w.world->addClothInstance(instance.p);
        // Two seconds; the longest fall, from 1 to -0.5, takes about 0.55 s, which leaves time to
        // come to rest.
        w.Step(120);
        EXPECT_NEAR(ReadClothParticles(*instance, 0)[0].y, c.restY, 1e-4f) << c.kind;
    }
    // The velocity comes from the two transforms; no time between them gives none.
    hclCollidable moving;
    hkTransform from, to;
    to.m_translation = {0.0f, 0.3f, 0.0f, 0.0f};
    // The new transform comes first, then the previous one and the time between them: 0.3 / 0.1
    // gives a velocity of 3.
    moving.setTransform(to, from, 0.1f);
    ExpectClothNear(moving.getLinearVelocity(), {0.0f, 3.0f, 0.0f, 0});
    ExpectClothNear(moving.getPreviousTransform().m_translation, {0, 0, 0, 0});
    // A time of 0 has to give zero velocity rather than a division by zero.
    moving.setTransform(to, to, 0.0f);
    ExpectClothNear(moving.getLinearVelocity(), {0, 0, 0, 0});
    // A rising floor carries a resting particle upwards.
    ClothKitWorld w;
    KitRef<hclCollidable> floorRef(new hclCollidable);
    floorRef->setOwnedByCount(true);
    hclCollidable& floor = *floorRef;
    floor.m_kind = hclCollidable::KIND_PLANE;
    floor.m_end = {0, 1, 0, 0};
    KitRef<hclClothInstance> instance(new hclClothInstance(&setup.data));
    instance->setState(1);
    instance->addCollidable(&floor);
    w.world->addClothInstance(instance.p);
    // The fall from 1 to the floor at 0 takes about 0.45 s, so the particle is at rest before the
    // floor starts to move.
    w.Step(60);
    hkTransform at = floor.getTransform();
    for (int s = 0; s < 10; ++s) {
        hkTransform next = at;
        next.m_translation.y += 0.05f;
        // Set before the step, so that the step sees the new position together with its velocity
        // of 0.05 / kDt = 3 per second.
        floor.setTransform(next, at, kDt);
        at = next;
        w.Step();
    }
    const hclSimClothInstance* sim = instance->getSimClothInstance(0);
    // The floor rises 0.05 per step; a particle that was merely pushed out of it, without taking
    // on its velocity, would not be required to show this much movement between positions.
    EXPECT_GT(sim->getPositions()[0].y - sim->getPreviousPositions()[0].y, 0.03f);
    instance->removeCollidable(&floor);
    EXPECT_EQ(instance->getNumCollidables(), 0);
}

TEST(hclClothKit, SimpleWindPushesByMassShareAndNormalAndNothingWithoutMass) {
    KitRef<hclSimpleWindAction> wind(new hclSimpleWindAction());
    EXPECT_FLOAT_EQ(wind->getMinSpeed(), -1.0f);
    EXPECT_FLOAT_EQ(wind->getMaxSpeed(), 5.0f);
    EXPECT_FLOAT_EQ(wind->getFrequency(), 0.5f);
    EXPECT_FLOAT_EQ(wind->getTurbulence(), 3.0f);
    wind->setWindDirection({0.0f, 0.0f, 1.0f, 0.0f});
    wind->setWindParams(2.0f, 2.0f, 0.0f, 0.0f);  // a steady 2 along z
    ExpectClothNear(wind->getCurrentWind(), {0, 0, 2.0f, 0});
    wind->addTime(0.25f);
    EXPECT_FLOAT_EQ(wind->getTime(), 0.25f);

    ClothGrid flat(2, 2, 1.0f, false);  // in the x-y plane: normals along z
    ClothGrid lines(2, 2, 1.0f, false);
    // Without triangles the cloth has no normals, which sends the wind down its other path.
    lines.sim.m_triangles.clear();
    ClothGrid massless(2, 2, 1.0f, false);
    for (hclSimClothParticle& p : massless.sim.m_particles) p.m_mass = 0.0f;
    // Kept in line with the particle masses; a share of a total mass of 0 must give no force
    // instead of a division by zero.
    massless.sim.m_totalMass = 0.0f;
    struct Case {
        hclSimClothData* sim;
        float z;  // the force on a resting particle
    };
    // The force is the wind speed times the particle's share of the mass, here 1 of 4. With a
    // normal along the wind that is 2 * 0.25 = 0.5; without normals a fixed factor of 0.7 applies
    // and gives 0.35.
    const Case cases[] = {{&flat.sim, 2.0f * 0.25f}, {&lines.sim, 2.0f * 0.25f * 0.7f}, {&massless.sim, 0.0f}};
    for (const Case& c : cases) {
        ClothSetup setup({c.sim});
        ClothKitWorld w;
        KitRef<hclClothInstance> instance(new hclClothInstance(&setup.data));
        instance->setState(2);
        w.world->addClothInstance(instance.p);
        w.Step();  // places the cloth and computes its normals without moving it
        instance->setState(1);
        // Added after the Animate step, so the wind first acts when the normals are there. The
        // action sits on the instance here, not on the world.
        instance->addAction(wind.p);
        EXPECT_EQ(instance->getNumActions(), 1);
        w.Step();
        ExpectClothNear(ReadClothForces(*instance, 0)[0], {0, 0, c.z, 0});
        instance->removeAction(wind.p);
    }
}

TEST(hclClothKit, InstantiationMakesBuffersThroughHooksAndTheStepFillsThem) {
    ClothGrid grid(2, 2, 1.0f, false);
    ClothSetup setup({&grid.sim});
    hclBufferDefinition mesh;
    mesh.m_name = "mesh";
    mesh.m_numVertices = 4;
    // Ties the buffer to simulated cloth 0, whose four particles match its four vertices. The
    // static definition below uses -1 for no cloth.
    mesh.m_simClothIndex = 0;
    hclBufferDefinition still = mesh;
    still.m_name = "still";
    still.m_static = true;
    still.m_simClothIndex = -1;
    hclBufferDefinition missing = mesh;
    missing.m_name = "missing";
    setup.data.m_bufferDefinitions = {mesh, still, missing};

    ClothKitWorld w;
    KitRef<hclClothInstance> instance(new hclClothInstance(&setup.data));
    KitRef<RecordingInstantiationUtil> util(new RecordingInstantiationUtil());
    // One definition without a buffer makes the whole call return false, yet the other buffers are
    // still created and kept.
    EXPECT_FALSE(util->instantiate(*instance));
    EXPECT_EQ(util->created, (std::vector<std::string>{"mesh", "missing"}));
    EXPECT_EQ(util->createdStatic, (std::vector<std::string>{"still"}));
    EXPECT_EQ(util->failures, 1);
    // The static hook rewrote the instance's own copy, not the set-up's.
    EXPECT_EQ(instance->getBufferDefinition(1).m_bufferLayout.m_triangleFormat, 1);
    EXPECT_EQ(setup.data.m_bufferDefinitions[1].m_bufferLayout.m_triangleFormat, 0);
    ASSERT_NE(instance->getBuffer(0), nullptr);
    // The hook hands its creation reference to the instance, so the code that makes a buffer must
    // not release it.
    EXPECT_EQ(instance->getBuffer(0)->getReferenceCount(), 1);  // only the instance's
    EXPECT_EQ(instance->getBuffer(2), nullptr);
    // An index past the definitions gives null, just like a definition whose buffer could not be
    // made.
    EXPECT_EQ(instance->getBuffer(7), nullptr);

    instance->setState(1);
    w.world->addClothInstance(instance.p);
    w.Step();
    const std::vector<hkVector4> p = ReadClothParticles(*instance, 0);
    const std::vector<hkVector4>& written = util->storage[0];
    for (size_t i = 0; i < p.size(); ++i) {
        ExpectClothNear(written[i], p[i]);
        EXPECT_EQ(written[i].w, 7.0f);  // only the three coordinates are written
    }
    EXPECT_EQ(util->storage[1][1].x, 0.0f);  // static buffers are never written
}

TEST(hclClothKit, BoneOperatorsMoveOutputTransformsByTheirParticles) {
    // The operator list is the only thing that varies: with 0 the output must stay where the input
    // is, while 16 and 17 must both carry the particle's movement over.
    for (uint32_t op : {0u, 16u, 17u}) {
        ClothGrid grid(2, 3, 0.5f, false);
        // Particle 4 is bound to transform 0 at its origin, particle 5 hangs free.
        grid.sim.m_particles[4].m_transformSet = 0;
        grid.sim.m_particles[4].m_transform = 0;
        // The mass stays 1, unlike in a pinned grid, so the particle is placed by the transform
        // while animating but falls when simulated. With the transform at y = -1 it starts where
        // the plain grid would have put it, 2 * 0.5 below the top.
        grid.sim.m_particles[4].m_position = {0, 0, 0, 0};
        ClothSetup setup({&grid.sim}, {3, op});
        ClothKitWorld w;
        KitRef<hclClothInstance> instance(new hclClothInstance(&setup.data));
        KitRef<hclTransformSet> set(new hclTransformSet(2));
        set->getTransforms()[0] = TranslationMatrix(0.0f, -1.0f, 0.0f);
        set->transformsChanged();
        instance->setTransformSet(0, set.p);
        instance->setState(2);  // placed by the animation first
        w.world->addClothInstance(instance.p);
        w.Step();
        EXPECT_FLOAT_EQ(set->getOutputTransforms()[0].m_cols[3].y, -1.0f);
        instance->setState(1);
        // In free fall, five steps add up to about 1 + 2 + 3 + 4 + 5 = 15 times g dt^2, which
        // takes the particle from -1 to roughly -1.04.
        w.Step(5);
        const float simulated = ReadClothParticles(*instance, 0)[4].y;
        const float shifted = set->getOutputTransforms()[0].m_cols[3].y;
        if (op == 0) {
            EXPECT_FLOAT_EQ(shifted, -1.0f);
        } else {
            // The particle was bound at the origin of its transform, so the translation of the
            // output has to equal the particle's position.
            EXPECT_NEAR(shifted, simulated, 1e-5f) << op;
            EXPECT_LT(shifted, -1.0f);
        }
        EXPECT_FLOAT_EQ(set->getTransforms()[0].m_cols[3].y, -1.0f);  // the input is left alone
    }
}

TEST(hclClothKit, BridgeCollidesWithRegisteredBodiesOnlyWhileSwitchedOn) {
    hkpWorld* physics = new hkpWorld(hkpWorldCinfo());
    hkpRigidBodyCinfo info;
    hkpShape* sphere = new hkpSphereShape(0.5f);
    info.m_shape = sphere;
    info.m_motionType = hkpMotion::MOTION_FIXED;
    hkpRigidBody* ball = new hkpRigidBody(info);
    sphere->removeReference();  // the body holds it
    // The same info is reused for the second body, so it is fixed as well and differs only in
    // position and shape. The tops of ball and box are both at y = 0.5.
    info.m_position = {5.0f, 0.0f, 0.0f, 0.0f};
    hkpShape* box = new hkpBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
    info.m_shape = box;
    hkpRigidBody* character = new hkpRigidBody(info);
    box->removeReference();

    hclSimClothData single;
    single.m_particles.push_back({{0.0f, 1.0f, 0.0f, 0.0f}, 1.0f, -1, -1});
    single.m_particles.push_back({{5.0f, 1.0f, 0.0f, 0.0f}, 1.0f, -1, -1});
    single.m_totalMass = 2.0f;
    ClothSetup setup({&single});
    struct Case {
        bool on, characters;
        float y0, y1;  // after a second: resting on the ball / the box, or fallen through
    };
    // Without collision a particle falls about 5 in one second, from 1 to about -4, so a bound of
    // -1 clearly separates falling through from resting at 0.5.
    for (const Case& c : {Case{false, false, -1.0f, -1.0f}, Case{true, false, 0.5f, -1.0f}, Case{true, true, 0.5f, 0.5f}}) {
        ClothKitWorld w;
        KitRef<hclPhysicsClothWorld> bridge(new hclPhysicsClothWorld(physics, w.world.p));
        // The bridge registers itself with the cloth world when constructed.
        EXPECT_EQ(w.world->getPhysicsBridge(), bridge.p);
        bridge->addRigidBody(ball);
        // A body that is already registered is not counted a second time.
        bridge->addRigidBody(ball);
        bridge->addCharacterRigidBody(character);
        EXPECT_EQ(bridge->getNumRigidBodies(), 1);
        KitRef<hclClothInstance> instance(new hclClothInstance(&setup.data));
        instance->setState(1);
        w.world->addClothInstance(instance.p);
        if (c.on) bridge->enableCollisionWithWorld(instance.p, 0, c.characters);
        bridge->enableCollisionWithWorld(instance.p, 1, true);  // no such cloth: nothing
        for (int s = 0; s < 60; ++s) {
            // The order of each frame: take over the state of the bodies, step the cloth, then
            // finish. The two counters read after the loop confirm one of each per step.
            bridge->takeState(kDt);
            w.Step();
            bridge->finishStep();
        }
        const std::vector<hkVector4> p = ReadClothParticles(*instance, 0);
        // The sign of the expected value picks the check: a positive one is a resting height to
        // match, a negative one an upper bound for a particle that fell through.
        if (c.y0 > 0.0f) EXPECT_NEAR(p[0].y, c.y0, 1e-4f); else EXPECT_LT(p[0].y, c.y0);
        if (c.y1 > 0.0f) EXPECT_NEAR(p[1].y, c.y1, 1e-4f); else EXPECT_LT(p[1].y, c.y1);
        EXPECT_EQ(bridge->getNumTakenStates(), 60);
        EXPECT_EQ(bridge->getNumFinishedSteps(), 60);
        bridge->disableCollisionWithWorld(instance.p, 0);
        EXPECT_FALSE(instance->getSimClothInstance(0)->isWorldCollisionEnabled());
        // The bodies are shared by the three cases, while the bridge is made anew for each one, so
        // they are taken off it before it goes.
        bridge->removeRigidBody(ball);
        bridge->removeCharacterRigidBody(character);
        EXPECT_EQ(bridge->getNumCharacterRigidBodies(), 0);
    }
    // Released only after the loop, when the bridges that used the bodies and the physics world
    // are gone.
    ball->removeReference();
    character->removeReference();
    physics->removeReference();
}
