/*
 * Exercises a cloth from loading through stepping, state changes and pose exchange, reading the
 * results back from the kit objects underneath. The fixture brings up a physics system, a physics
 * world and a cloth world, in that order, then loads one cloth file with its mapping and builds a
 * two-bone skeleton and pose. The cloth tests create a PXCloth from these shared objects and drive
 * it with SetMode, SetTransform, UpdateFromPose and WritePose, or hand it to the cloth world. The
 * stock file has two set-ups: index 0 is cape, index 1 is hem, and mask value 3 selects both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/HavokPackfileWriter.h"
#include "Fixtures/PhysicsFileWriter.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Platform/Havok/HavokTesting.h"
#include "Platform/Havok/hclWorld.h"
#include "Platform/Havok/hkJobQueue.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/Cloth/PXCloth.h"
#include "Title/Source/Physics/Cloth/PXClothForceManager.h"
#include "Title/Source/Physics/Cloth/PXClothModelMappingData.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Physics/Data/PXSkeletonMapper.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

namespace PXClothTestSupport {

using Bytes = std::vector<zk_uint8>;
namespace kit = plat::havok::testing;

zk_uint32 Size(const Bytes& b) { return static_cast<zk_uint32>(b.size()); }

// The offset sits in row 3 with w 1, and rows 0 to 2 are the identity axes; tests read a position
// back from row 3 as well.
Matrix44 Translation(float x, float y, float z) {
    Matrix44 m;
    m.row[0] = Vector4{1, 0, 0, 0};
    m.row[1] = Vector4{0, 1, 0, 0};
    m.row[2] = Vector4{0, 0, 1, 0};
    m.row[3] = Vector4{x, y, z, 1};
    return m;
}

// Kit column i holds the same axis as game row i, so the two are compared index by index with no
// transposing; column 3 against row 3 is the position. The w components are not compared.
void ExpectPlacement(const hkMatrix4& kitMatrix, const Matrix44& m) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(kitMatrix.m_cols[i].x, m.row[i].x) << "axis " << i;
        EXPECT_FLOAT_EQ(kitMatrix.m_cols[i].y, m.row[i].y) << "axis " << i;
        EXPECT_FLOAT_EQ(kitMatrix.m_cols[i].z, m.row[i].z) << "axis " << i;
    }
}

// A physics system (pool of threads − 1 job threads), a physics world and a cloth world over
// it, the cloth file of the fixture writer, its mapping and a model skeleton b0 → b1.
class PXClothTest : public ::testing::Test {
protected:
    // The thread count is a constructor argument because SetUp needs it before the system starts.
    // The default of 1 leaves the system without a job pool, so steps run on the calling thread.
    explicit PXClothTest(zk_int32 hardwareThreads = 1) : m_threads(hardwareThreads) {}

    void SetUp() override {
        // Has to be in place before Initialize, which sizes the job pool from it: 1 gives no pool,
        // 3 gives two job threads.
        kit::SetHardwareThreadCount(m_threads);
        PXSystemInitParams params;
        params.heapAllocator = GetSystemHeapAllocator();
        // The order matters: the physics world needs the system, and the cloth world needs both.
        // An ASSERT leaves SetUp at the first failure, so later steps do not run on a half-made
        // world.
        ASSERT_TRUE(system.Initialize(params));
        PXWorld::Params worldParams;
        worldParams.system = &system;
        worldParams.worldSize = 6000.0f;
        ASSERT_TRUE(world.Initialize(worldParams));
        ASSERT_TRUE(clothWorld.Initialize(&system, &world));
        LoadCloth(ZKTest::MakeSimClothPackfile(), ZKTest::MakeSimClothMappingFile());
        skeleton = MakeTestSkeleton({u"b0", u"b1"}, {-1, 0});
        ASSERT_NE(skeleton, nullptr);
        ASSERT_TRUE(pose.Init(skeleton, nullptr));
    }
    void TearDown() override {
        // TearDown also runs when SetUp stopped early, before the skeleton was made, hence the
        // null check.
        if (skeleton != nullptr) skeleton->Unref();
        // The thread count lives outside the fixture's objects, so it is set back to 0 here;
        // otherwise it would carry over into the next test.
        kit::SetHardwareThreadCount(0);
    }

    // Reloads the shared clothData and mapping objects, so a test can call it again with an
    // altered file; the tests do so while no PXCloth is alive. The bytes go into members first, so
    // the addresses given to Load stay valid until the next call or the end of the fixture.
    // Passing clothBytes itself works, as the assignment is then a self-assignment. A failed
    // ASSERT leaves only this function, not the calling test.
    void LoadCloth(const Bytes& file, const ZKTest::ClothMappingFile& map) {
        clothBytes = file;
        mappingBytes = ZKTest::WriteClothMappingFile(map);
        ASSERT_TRUE(clothData->Load(clothBytes.data(), Size(clothBytes)));
        ASSERT_TRUE(mapping->Load(mappingBytes.data(), Size(mappingBytes)));
    }

    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    zk_int32 m_threads;
    // Members are destroyed in reverse order of declaration, so the cloth world goes before the
    // physics world, and that one before the system both were initialized with.
    PXSystem system{GetSystemHeapAllocator()};
    PXWorld world{ZKKR::GetDefaultHeap()};
    PXClothWorld clothWorld{ZKKR::GetDefaultHeap()};
    Bytes clothBytes;
    Bytes mappingBytes;
    // Counted: the cloth holds its own references.
    HavokClothData* clothData = Counted(new (ZKKR::GetDefaultHeap()) HavokClothData(ZKKR::GetDefaultHeap()));
    PXClothModelMappingData* mapping =
        Counted(new (ZKKR::GetDefaultHeap()) PXClothModelMappingData(ZKKR::GetDefaultHeap()));
    MdlSkeleton* skeleton = nullptr;
    ModelBonePose pose{ZKKR::GetDefaultHeap()};

    // Takes the fixture's own reference, so the count is 1 while no cloth is alive. Tests rely on
    // this when they expect GetRefCount() to be back at 1 after Release.
    template <class T>
    static T* Counted(T* object) {
        object->AddRef();
        return object;
    }

public:
    // Gives back the two references taken by Counted. The destructor body runs before the members
    // are destroyed, so the file bytes still exist when the data objects are released.
    ~PXClothTest() override {
        clothData->Unref();
        mapping->Unref();
    }
};

// Three hardware threads give a pool of two job threads, for the multithreaded step.
class PXClothPoolTest : public PXClothTest {
protected:
    PXClothPoolTest() : PXClothTest(3) {}
};

}  // namespace PXClothTestSupport

using namespace PXClothTestSupport;

// ---- Stepping ----

TEST_F(PXClothTest, InitializeBindsThePhysicsWorldAndDestructionUnbindsIt) {
    EXPECT_EQ(world.GetClothWorld(), &clothWorld);
    ASSERT_NE(clothWorld.GetPhysicsBridge(), nullptr);
    EXPECT_EQ(clothWorld.GetPhysicsBridge()->getPhysicsWorld(), world.GetKitWorld());
    {
        // A second cloth world on the same physics world takes over the binding. When it is
        // destroyed the binding becomes null; it does not fall back to the first cloth world.
        PXClothWorld other(heap);
        ASSERT_TRUE(other.Initialize(&system, &world));
        EXPECT_EQ(world.GetClothWorld(), &other);
    }
    EXPECT_EQ(world.GetClothWorld(), nullptr);
    // Without a physics world there is no bridge, and the bridge's operations do nothing.
    PXClothWorld alone(heap);
    ASSERT_TRUE(alone.Initialize(&system, nullptr));
    EXPECT_EQ(alone.GetPhysicsBridge(), nullptr);
    alone.AddRigidBody(nullptr);
    alone.Update(0.5f);
}

TEST_F(PXClothTest, EveryUpdateRunsOneFixedStepAndSettleFramesRunThirty) {
    const hclWorld& kitWorld = *clothWorld.GetKitWorld();
    struct Frame {
        zk_float32 frameTime;
        zk_int32 settle;  // set before the frame (-1: leave)
        zk_int32 steps;   // the kit steps this frame runs
    };
    // The totals after each frame are 1, 2, 32, 33 and 34. Frame time does not influence the
    // count: 0.5 and 0.0 both give one step of 1/60 s. One pending settle frame turns its update
    // into 30 steps and is used up by it, so the frame after is back to one.
    const Frame frames[] = {{0.5f, -1, 1}, {0.001f, -1, 1}, {0.033f, 1, 30}, {0.033f, -1, 1}, {0.0f, -1, 1}};
    zk_int32 total = 0;
    for (const Frame& f : frames) {
        if (f.settle >= 0) clothWorld.SetSettleFramesPending(f.settle);
        clothWorld.Update(f.frameTime);
        total += f.steps;
        const hclWorld::StepInfo info = kit::ReadClothWorldSteps(kitWorld);
        EXPECT_EQ(info.numSteps, total) << "frame time " << f.frameTime;
        EXPECT_FLOAT_EQ(info.lastDeltaTime, 0.016666668f);
        // Maintenance at interval 1: after every step.
        EXPECT_EQ(info.maintenanceCount, total);
    }
    EXPECT_EQ(clothWorld.GetSettleFramesPending(), 0);
    // The bridge took the bodies' state and finished once per step; the global wind's time runs
    // with the steps.
    EXPECT_EQ(clothWorld.GetPhysicsBridge()->getNumTakenStates(), total);
    EXPECT_EQ(clothWorld.GetPhysicsBridge()->getNumFinishedSteps(), total);
    ASSERT_NE(clothWorld.GetForceManager(), nullptr);
    // After 34 steps the time is about 0.5667; the tolerance leaves room for the rounding of
    // repeated float additions.
    EXPECT_NEAR(clothWorld.GetForceManager()->GetWindAction()->getTime(), total * 0.016666668f, 1e-4f);

    // Unlike Update, Step uses the time it is given, and a zero or negative time runs nothing: no
    // kit step and no taken body state.
    clothWorld.Step(0.0f);
    clothWorld.Step(-1.0f);
    EXPECT_EQ(kit::ReadClothWorldSteps(kitWorld).numSteps, total);
    EXPECT_EQ(clothWorld.GetPhysicsBridge()->getNumTakenStates(), total);
}

// With one hardware thread the pool is null, so the step runs single-threaded and its scratch
// memory is sized for a single task.
TEST_F(PXClothTest, WithoutAPoolTheStepIsOneTaskOnTheCaller) {
    ASSERT_EQ(system.GetJobThreadPool(), nullptr);
    clothWorld.Step(0.01f);
    const hclWorld::StepInfo info = kit::ReadClothWorldSteps(*clothWorld.GetKitWorld());
    EXPECT_FALSE(info.lastMultithreaded);
    EXPECT_EQ(info.lastNumTasks, 1);
    EXPECT_EQ(info.lastScratchSize, hclWorld::calcScratchBufferSize(1));
}

TEST_F(PXClothPoolTest, WithAPoolTheStepSplitsIntoTwiceTheThreadsPlusOneTasks) {
    ASSERT_NE(system.GetJobThreadPool(), nullptr);
    // With the fixture's three threads n is 2, so the step splits into 5 tasks and the scratch
    // buffer is sized for 5. Once Step returns, the queue must be empty and the kit world
    // unlocked, so the call may not leave jobs running behind it.
    const zk_int32 n = system.GetJobThreadPool()->getNumThreads();
    clothWorld.Step(0.01f);
    const hclWorld::StepInfo info = kit::ReadClothWorldSteps(*clothWorld.GetKitWorld());
    EXPECT_TRUE(info.lastMultithreaded);
    EXPECT_EQ(info.lastNumTasks, 2 * n + 1);
    EXPECT_EQ(info.lastScratchSize, hclWorld::calcScratchBufferSize(2 * n + 1));
    EXPECT_EQ(system.GetJobQueue()->getNumPendingJobs(), 0);
    EXPECT_FALSE(clothWorld.GetKitWorld()->isLocked());
}

// ---- Set-ups, entity and world ----

TEST_F(PXClothTest, MasksSelectTheSetUpsWhoseMappingEntryIsPresent) {
    // Mask 1 value 2 sets bit 1 and picks hem alone; 0x10000 is bit 16 of mask 2 and does the
    // same. Mask 2 value 1 sets bit 0, which selects neither set-up.
    struct Case {
        zk_uint32 mask1, mask2;
        bool cape, hem;
    };
    // cape: mask 1 bit 0; hem: mask 1 bit 1 or mask 2 bit 16.
    const Case cases[] = {{1, 0, true, false}, {2, 0, false, true}, {0, 0x10000, false, true},
                          {3, 0, true, true},  {0, 1, false, false}, {0, 0, false, false}};
    for (const Case& c : cases) {
        PXCloth cloth(heap);
        ASSERT_TRUE(cloth.Create(&system, clothData, mapping, skeleton, Translation(0, 0, 0), c.mask1, c.mask2));
        // A set-up that is not selected keeps its entry, so the count stays 2 and an index means
        // the same set-up whatever the masks; only its instance is null.
        ASSERT_EQ(cloth.GetInstanceCount(), 2u);
        EXPECT_EQ(cloth.GetInstance(0) != nullptr, c.cape) << c.mask1 << " " << c.mask2;
        EXPECT_EQ(cloth.GetInstance(1) != nullptr, c.hem) << c.mask1 << " " << c.mask2;
    }
    // An entry that is not present selects nothing, whatever the masks.
    ZKTest::ClothMappingFile absent = ZKTest::MakeSimClothMappingFile();
    absent.table3[0].present = 0;
    LoadCloth(clothBytes, absent);
    PXCloth cloth(heap);
    // Every mask bit is set, so only the cleared present flag can keep cape out.
    ASSERT_TRUE(cloth.Create(&system, clothData, mapping, skeleton, Translation(0, 0, 0), ~0u, ~0u));
    EXPECT_EQ(cloth.GetInstance(0), nullptr);
    EXPECT_NE(cloth.GetInstance(1), nullptr);
}

TEST_F(PXClothTest, ASetUpMissingABufferGetsNoInstanceAndLeavesNoMesh) {
    // "capeMesh" is gone from the mapping: the dynamic buffer cannot be made.
    ZKTest::ClothMappingFile map = ZKTest::MakeSimClothMappingFile();
    map.table2.erase(map.table2.begin());
    LoadCloth(clothBytes, map);
    PXCloth cloth(heap);
    ASSERT_TRUE(cloth.Create(&system, clothData, mapping, skeleton, Translation(0, 0, 0), 3, 0));
    // One failing set-up does not fail Create: hem is still made, and no mesh or bone mapping is
    // left in the counts on cape's behalf.
    EXPECT_EQ(cloth.GetInstance(0), nullptr);
    EXPECT_NE(cloth.GetInstance(1), nullptr);
    EXPECT_EQ(cloth.GetMeshCount(), 0u);
    EXPECT_EQ(cloth.GetBoneMappingCount(), 0u);
}

TEST_F(PXClothTest, CreateMakesMeshesAndMappingsAndReleaseGivesThemBack) {
    PXCloth cloth(heap);
    ASSERT_TRUE(cloth.Create(&system, clothData, mapping, skeleton, Translation(0, 0, 0), 3, 0));
    // The dynamic buffer's mesh; the static one points into the file.
    EXPECT_EQ(cloth.GetMeshCount(), 1u);
    EXPECT_EQ(cloth.GetInstanceEntry(0)->firstMesh, 0);
    ASSERT_EQ(cloth.GetBoneMappingCount(), 1u);
    EXPECT_NE(cloth.GetBoneMapping(0)->mapper, nullptr);
    // The mapper sits in a cache that belongs to the system, not to the cloth. The count falling
    // back to 0 after Release shows that the cloth returned what it used.
    EXPECT_EQ(system.GetSkeletonMapperCache()->GetMapperCount(), 1u);
    EXPECT_GT(clothData->GetRefCount(), 1);

    cloth.Release();
    EXPECT_EQ(cloth.GetInstanceCount(), 0u);
    EXPECT_EQ(cloth.GetMeshCount(), 0u);
    EXPECT_EQ(system.GetSkeletonMapperCache()->GetMapperCount(), 0u);
    // Only the fixture's reference from Counted is left.
    EXPECT_EQ(clothData->GetRefCount(), 1);
    EXPECT_EQ(mapping->GetRefCount(), 1);
    // A second Release finds nothing to give back, and the object can still be passed through
    // Create afterwards.
    cloth.Release();

    // Nothing to instantiate from: refused, nothing held.
    HavokClothData* empty = new (heap) HavokClothData(heap);
    // The object was never loaded, so it has no cloth to offer. The reference taken here must be
    // the only one after the refused Create.
    empty->AddRef();
    EXPECT_FALSE(cloth.Create(&system, empty, mapping, skeleton, Translation(0, 0, 0), 3, 0));
    EXPECT_EQ(empty->GetRefCount(), 1);
    empty->Unref();
}

TEST_F(PXClothTest, TheClothIsAGroundEntityWhoseInstancesJoinTheClothWorld) {
    PXCloth cloth(heap);
    ASSERT_TRUE(cloth.Create(&system, clothData, mapping, skeleton, Translation(0, 0, 0), 3, 0));
    // A cloth has no rigid body and answers as ground. Its link carries the kCloth kind and the
    // owner pointer, which lead from the link back to the cloth.
    EXPECT_EQ(cloth.GetBody(), nullptr);
    EXPECT_TRUE(cloth.IsGround());
    EXPECT_FALSE(cloth.IsModelBody());
    EXPECT_EQ(cloth.GetLink().kind, PXEntityLink::kCloth);
    EXPECT_EQ(cloth.GetLink().owner, &cloth);

    hclWorld& kitWorld = *clothWorld.GetKitWorld();
    // The call takes the physics world, and the instances end up in the cloth world bound to it in
    // SetUp. Both set-ups are selected, so two arrive and two leave.
    EXPECT_TRUE(cloth.AddBodyToWorld(&world));
    EXPECT_EQ(kitWorld.getNumClothInstances(), 2);
    EXPECT_TRUE(cloth.RemoveBodyFromWorld(&world));
    EXPECT_EQ(kitWorld.getNumClothInstances(), 0);

    // The kind is kept with the cloth and changes nothing.
    clothWorld.AddCloth(&cloth, 38);
    EXPECT_EQ(cloth.GetWorldKind(), 38);
    EXPECT_EQ(kitWorld.getNumClothInstances(), 2);
    // A released cloth leaves the kit world rather than being stepped over freed meshes.
    cloth.Release();
    EXPECT_EQ(kitWorld.getNumClothInstances(), 0);
    clothWorld.Update(0.016f);
}

TEST_F(PXClothTest, TheSimulatedClothsAreListedInstanceByInstance) {
    PXCloth cloth(heap);
    EXPECT_FALSE(cloth.IsValid());
    ASSERT_TRUE(cloth.Create(&system, clothData, mapping, skeleton, Translation(0, 0, 0), 2, 0));
    EXPECT_TRUE(cloth.IsValid());
    // Only hem (2 x 2) is selected; cape's entry is empty and lists nothing.
    ASSERT_EQ(cloth.GetSimulatedClothCount(), 1u);
    PXClothSimulatedCloth sim;
    ASSERT_TRUE(cloth.GetSimulatedCloth(0, sim));
    EXPECT_EQ(sim.vertexCount, 4u);
    EXPECT_EQ(sim.positions, cloth.GetInstance(1)->getSimClothInstance(0)->getPositions());
    // Index 1 is past the single listed cloth: the call answers false and clears the output, so
    // the positions of the previous call do not linger in it.
    EXPECT_FALSE(cloth.GetSimulatedCloth(1, sim));
    EXPECT_EQ(sim.positions, nullptr);
    // Create on a cloth that is already made replaces its instances without a Release first. With
    // both selected the list follows set-up order: cape with 16 vertices, then hem with 4.
    ASSERT_TRUE(cloth.Create(&system, clothData, mapping, skeleton, Translation(0, 0, 0), 3, 0));
    ASSERT_EQ(cloth.GetSimulatedClothCount(), 2u);
    ASSERT_TRUE(cloth.GetSimulatedCloth(1, sim));
    EXPECT_EQ(sim.vertexCount, 4u);
    ASSERT_TRUE(cloth.GetSimulatedCloth(0, sim));
    EXPECT_EQ(sim.vertexCount, 16u);
    EXPECT_NE(sim.normals, nullptr);
}

TEST_F(PXClothTest, WorldCollisionSwitchesOnlySimulatedClothsThatAskForIt) {
    PXCloth cloth(heap);
    ASSERT_TRUE(cloth.Create(&system, clothData, mapping, skeleton, Translation(0, 0, 0), 3, 0));
    const hclSimClothInstance* cape = cloth.GetInstance(0)->getSimClothInstance(0);
    const hclSimClothInstance* hem = cloth.GetInstance(1)->getSimClothInstance(0);
    // The call covers the whole cloth, but hem does not ask for world collision and stays off. The
    // true argument shows up as collision with characters.
    clothWorld.EnableWorldCollision(&cloth, true);
    EXPECT_TRUE(cape->isWorldCollisionEnabled());
    EXPECT_TRUE(cape->collidesWithCharacters());
    EXPECT_FALSE(hem->isWorldCollisionEnabled());
    clothWorld.DisableWorldCollision(&cloth);
    EXPECT_FALSE(cape->isWorldCollisionEnabled());

    PXClothWorld alone(heap);
    ASSERT_TRUE(alone.Initialize(&system, nullptr));
    // This cloth world has no physics world to collide with, so the call must leave the instance's
    // flag off.
    alone.EnableWorldCollision(&cloth, true);
    EXPECT_FALSE(cape->isWorldCollisionEnabled());
}

// ---- States ----

TEST_F(PXClothTest, SimulationPassesBothAnimToSimStatesAndOffGoesStraightToInvalidate) {
    PXCloth cloth(heap);
    ASSERT_TRUE(cloth.Create(&system, clothData, mapping, skeleton, Translation(0, 0, 0), 3, 0));
    const hclClothInstance& cape = *cloth.GetInstance(0);
    const hclClothInstance& hem = *cloth.GetInstance(1);
    const hclClothData& capeSetup = *cape.getClothData();
    const hclClothData& hemSetup = *hem.getClothData();
    struct Step {
        zk_uint8 mode;
        zk_uint8 state;     // the game's state after the update
        const char* cape;   // the kit state of each set-up after it (hem has only two)
        const char* hem;
    };
    // Mode 1 needs three updates to reach simulation: AnimToSim0, AnimToSim1, then Simulate, where
    // it stays. Mode 0 falls back to Invalidate in one update, and the next start passes through
    // AnimToSim0 again. Hem has no kit states for the two steps between, so it stays at Invalidate
    // until the game's state is Simulate.
    const Step steps[] = {
        {0, PXCloth::kInvalidate, "Invalidate", "Invalidate"},
        {1, PXCloth::kAnimToSim0, "AnimToSim0", "Invalidate"},
        {1, PXCloth::kAnimToSim1, "AnimToSim1", "Invalidate"},
        {1, PXCloth::kSimulate, "Simulate", "Simulate"},
        {1, PXCloth::kSimulate, "Simulate", "Simulate"},
        {0, PXCloth::kInvalidate, "Invalidate", "Invalidate"},
        {1, PXCloth::kAnimToSim0, "AnimToSim0", "Invalidate"},
    };
    int n = 0;
    for (const Step& s : steps) {
        // The state moves on in UpdateFromPose, one step per call, so the mode is set just before
        // it and the checks follow it.
        cloth.SetMode(s.mode);
        cloth.UpdateFromPose(0.016f, pose);
        EXPECT_EQ(cloth.GetInstanceEntry(0)->state, s.state) << "update " << n;
        // The kit reports a state number that depends on the set-up's own state list, so each name
        // is looked up in the set-up it belongs to.
        EXPECT_EQ(kit::ReadClothState(cape), capeSetup.findStateIndex(s.cape)) << "update " << n;
        EXPECT_EQ(kit::ReadClothState(hem), hemSetup.findStateIndex(s.hem)) << "update " << n;
        EXPECT_NE(kit::ReadClothState(cape), capeSetup.findStateIndex("Animate"));
        EXPECT_NE(kit::ReadClothState(cape), capeSetup.findStateIndex("SimToAnim"));
        ++n;
    }
}

// ---- Transforms ----

TEST_F(PXClothTest, CreateAndSetTransformTeleportTheInstances) {
    PXCloth cloth(heap);
    const Matrix44 start = Translation(1, 2, 3);
    ASSERT_TRUE(cloth.Create(&system, clothData, mapping, skeleton, start, 1, 0));
    const hclClothInstance& cape = *cloth.GetInstance(0);
    // Create places the instance at once, yet leaves the transform pending, so the next
    // SetTransform also teleports.
    ExpectPlacement(cape.getPlacement(), start);
    EXPECT_TRUE(cloth.IsTransformPending());

    // Pending: the first SetTransform teleports even without being asked.
    const Matrix44 second = Translation(5, 0, 0);
    cloth.SetTransform(second, false);
    ExpectPlacement(cape.getPlacement(), second);
    EXPECT_FALSE(cloth.IsTransformPending());
    // Not pending, not asked: only stored (the cloth follows by simulation).
    const Matrix44 third = Translation(6, 0, 0);
    cloth.SetTransform(third, false);
    ExpectPlacement(cape.getPlacement(), second);
    // The stored transform is already at x = 6 while the instance still stands at x = 5.
    EXPECT_FLOAT_EQ(cloth.GetTransform().row[3].x, 6.0f);
    // Asked: from the stored transform to the new one.
    const Matrix44 fourth = Translation(0, 0, -4);
    cloth.SetTransform(fourth, true);
    ExpectPlacement(cape.getPlacement(), fourth);
    EXPECT_TRUE(cloth.IsTeleport());
}

TEST_F(PXClothTest, BonesFeedTheTransformSetPlacedByTheClothTransform) {
    PXCloth cloth(heap);
    ASSERT_TRUE(cloth.Create(&system, clothData, mapping, skeleton, Translation(10, 0, 0), 1, 0));
    // Uses up the pending flag left by Create before the pose is fed in.
    cloth.SetTransform(Translation(10, 0, 0), false);
    BoneTransform b1 = BoneTransform::Identity();
    b1.translation = Vector4{0, 3, 0, 1};
    pose.SetModel(1, b1, false);
    const hclTransformSet& set = *cloth.GetBoneMapping(0)->set;
    const int changes = set.getChangeCount();
    cloth.UpdateFromPose(0.016f, pose);
    EXPECT_EQ(set.getChangeCount(), changes + 1);
    // The set is in world space with the position in column 3: bone 1 at model (0, 3, 0) under a
    // cloth at (10, 0, 0) arrives as (10, 3, 0).
    const hkVector4& t = set.getTransforms()[1].m_cols[3];
    EXPECT_FLOAT_EQ(t.x, 10.0f);
    EXPECT_FLOAT_EQ(t.y, 3.0f);
    EXPECT_FLOAT_EQ(t.z, 0.0f);
}

TEST_F(PXClothTest, WritePoseWritesBonesOnlyWhenTheFileDeformsBones) {
    // Operator 3 does not deform bones, while 16 and 17 do. The same output change is made in each
    // pass, so the operator alone decides whether the pose takes it.
    for (zk_uint32 op : {3u, 16u, 17u}) {
        LoadCloth(ZKTest::MakeSimClothPackfile(op), ZKTest::MakeSimClothMappingFile());
        PXCloth cloth(heap);
        ASSERT_TRUE(cloth.Create(&system, clothData, mapping, skeleton, Translation(0, 0, 2), 1, 0));
        cloth.SetTransform(Translation(0, 0, 2), false);
        // The pose is shared by the passes, so the bone written in the last one is cleared first.
        pose.SetToReferencePose();
        BoneTransform b1 = BoneTransform::Identity();
        b1.translation = Vector4{0, 1, 0, 1};
        pose.SetModel(1, b1, false);
        cloth.UpdateFromPose(0.016f, pose);
        // The cloth's output moves bone 1 by (1, 0, 0) in world space.
        hclTransformSet& set = *cloth.GetBoneMapping(0)->set;
        // Bone 1 is at world (0, 1, 2) and moves to (1, 1, 2). WritePose takes the cloth's
        // placement off again, giving model (1, 1, 0), so z must come back as 0 and not 2.
        set.getOutputTransforms()[1].m_cols[3].x += 1.0f;
        cloth.WritePose(0.016f, pose);
        const BoneTransform& written = pose.GetModelTransforms()[1];
        EXPECT_FLOAT_EQ(written.translation.x, op == 3 ? 0.0f : 1.0f) << op;
        EXPECT_NEAR(written.translation.y, 1.0f, 1e-5f) << op;
        EXPECT_NEAR(written.translation.z, 0.0f, 1e-5f) << op;
        EXPECT_NEAR(written.rotation.w, 1.0f, 1e-5f) << op;
        EXPECT_NEAR(written.scale.x, 1.0f, 1e-5f) << op;
    }
}

TEST_F(PXClothTest, ATransformSetWithoutItsSkeletonGetsNoBoneInputAndWritesNoBones) {
    ZKTest::PackfileBuilder b;
    // The animation container is empty, so the file has no skeleton and the name missingSkel finds
    // nothing.
    b.AddAnimationContainer({});
    ZKTest::PackfileClothSetup setup;
    setup.name = "cape";
    setup.states = {"Invalidate", "Simulate"};
    // Operator 16 deforms bones in the test above, so bones left alone here are due to the absent
    // skeleton and not to the operator.
    setup.operators = {16};
    setup.simCloths = {b.AddSimCloth(ZKTest::MakeGridSimCloth(2, 2, 0.5f, -1))};
    setup.transformSets = {{"missingSkel", 2}};
    b.AddClothContainer({b.AddClothSetup(setup)}, {});
    ZKTest::ClothMappingFile map = ZKTest::MakeSimClothMappingFile();
    // The file has one set-up, so only the first mapping entry is kept.
    map.table3.resize(1);
    LoadCloth(b.Write(), map);

    PXCloth cloth(heap);
    ASSERT_TRUE(cloth.Create(&system, clothData, mapping, skeleton, Translation(0, 0, 0), 1, 0));
    // The mapping entry and its transform set still exist and only the mapper is null, so code
    // that walks the mappings has to check for that.
    ASSERT_EQ(cloth.GetBoneMappingCount(), 1u);
    EXPECT_EQ(cloth.GetBoneMapping(0)->mapper, nullptr);
    const hclTransformSet& set = *cloth.GetBoneMapping(0)->set;
    const int changes = set.getChangeCount();
    BoneTransform b1 = BoneTransform::Identity();
    b1.translation = Vector4{7, 7, 7, 1};
    pose.SetModel(1, b1, false);
    cloth.UpdateFromPose(0.016f, pose);
    EXPECT_EQ(set.getChangeCount(), changes);
    cloth.WritePose(0.016f, pose);
    EXPECT_FLOAT_EQ(pose.GetModelTransforms()[1].translation.x, 7.0f);
}
