/*
 * Runs one piece of cloth from loading to teardown through the two adapters and checks each stage
 * against the kit's own objects. The physics system comes first, then the world built on it, then
 * the cloth world that takes both. The cloth data, mapping and skeleton feed the adapter, whose
 * copied vertices are compared with the kit's instance before and after stepping. The adapter is
 * removed from the world before it is shut down, and the shared data is released last.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/HavokPackfileWriter.h"
#include "Fixtures/PhysicsFileWriter.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Platform/Havok/HavokTesting.h"
#include "Platform/Havok/hclWorld.h"
#include "Title/Source/Game/Physics/HavokPhysicsData.h"
#include "Title/Source/Game/Physics/PXClothCollidableSet.h"
#include "Title/Source/Game/Physics/PXClothModelMappingData.h"
#include "Title/Source/Game/Physics/PXClothWorld.h"
#include "Title/Source/Game/Physics/PXSystem.h"
#include "Title/Source/Game/Physics/PXWorld.h"
#include "Title/Source/Graphics/AppModel/ClothPhysicsAdapter.h"
#include "Title/Source/Graphics/Animation/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/ModelBonePose.h"

namespace ClothPhysicsAdapterTest {

Matrix44 Identity() {
    Matrix44 m;
    m.row[0] = Vector4{1, 0, 0, 0};
    m.row[1] = Vector4{0, 1, 0, 0};
    m.row[2] = Vector4{0, 0, 1, 0};
    m.row[3] = Vector4{0, 0, 0, 1};
    return m;
}

}  // namespace ClothPhysicsAdapterTest

// The model layer's cloth calls reach the physics layer's cloth under their own names.
TEST(ClothPhysicsAdapter, TheModelLayersCallsDriveTheRealClothAndClothWorld) {
    using namespace ClothPhysicsAdapterTest;
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    PXSystem system(GetSystemHeapAllocator());
    PXSystemInitParams params;
    params.heapAllocator = GetSystemHeapAllocator();
    ASSERT_TRUE(system.Initialize(params));
    PXWorld world(heap);
    ASSERT_TRUE(world.Initialize(PXWorld::Params{&system, 6000.0f}));
    PXClothWorld clothWorld(heap);
    ASSERT_TRUE(clothWorld.Initialize(&system, &world));
    const std::vector<zk_uint8> file = ZKTest::MakeSimClothPackfile();
    const std::vector<zk_uint8> map = ZKTest::WriteClothMappingFile(ZKTest::MakeSimClothMappingFile());
    auto* data = new (heap) HavokClothData(heap);
    auto* mapping = new (heap) PXClothModelMappingData(heap);
    // The test holds its own reference to both objects until the Unref calls at the end, so they
    // outlive the adapter that is given them.
    data->AddRef();
    mapping->AddRef();
    ASSERT_TRUE(data->Load(file.data(), static_cast<zk_uint32>(file.size())));
    ASSERT_TRUE(mapping->Load(map.data(), static_cast<zk_uint32>(map.size())));
    // The second list gives parent indices: b0 is the root (-1) and b1 is a child of bone 0.
    MdlSkeleton* skeleton = MakeTestSkeleton({u"b0", u"b1"}, {-1, 0});
    {
        // The pose and the adapter live in an inner block so that their destructors run before the
        // skeleton, data and mapping are released below it.
        ModelBonePose pose(heap);
        ASSERT_TRUE(pose.Init(skeleton, nullptr));
        PXClothStandIn::ClothAdapter adapter(heap, &clothWorld);
        PXClothStandIn::ClothWorldAdapter worldAdapter(&clothWorld);
        ASSERT_TRUE(adapter.Initialize(&system, data, mapping, skeleton, Identity(), 3, 0));
        EXPECT_TRUE(adapter.IsValid());
        // Cape (4 x 4) and hem (2 x 2), copied from the kit.
        ASSERT_EQ(adapter.GetSimulatedClothCount(), 2u);
        const hclClothInstance& cape = *adapter.GetCloth().GetInstance(0);
        const hkVector4& first = cape.getSimClothInstance(0)->getPositions()[5];
        ASSERT_EQ(adapter.GetSimulatedCloth(0)->vertexCount, 16u);
        EXPECT_FLOAT_EQ(adapter.GetSimulatedCloth(0)->positions[5].y, first.y);
        EXPECT_EQ(adapter.GetSimulatedCloth(1)->vertexCount, 4u);
        // With two cloths the valid indices are 0 and 1, so 2 is the first index past the end and
        // must give null.
        EXPECT_EQ(adapter.GetSimulatedCloth(2), nullptr);

        worldAdapter.Add(&adapter, 38);
        // One Add call registers both of the adapter's cloths, and the 38 handed to it is read
        // back as the cloth's world kind.
        EXPECT_EQ(clothWorld.GetKitWorld()->getNumClothInstances(), 2);
        EXPECT_EQ(adapter.GetCloth().GetWorldKind(), 38);

        // Enabled: two pre-steps through the AnimToSim states, then "Simulate".
        adapter.SetSimulationEnabled(true);
        // Each frame sets the transform, lets PreStep feed in the pose, advances the world and
        // only then lets PostStep run. Three frames are needed: the first two pass through the
        // preparatory states and the third reaches the state checked below.
        for (int i = 0; i < 3; ++i) {
            adapter.SetTransform(Identity(), 0);
            adapter.PreStep(0.016f, pose);
            clothWorld.Update(0.016f);
            adapter.PostStep(0.016f, pose);
        }
        EXPECT_EQ(cape.getCurrentState(), cape.getClothData()->findStateIndex("Simulate"));
        // The kit's position is fetched afresh, so the match shows that the adapter's copy follows
        // the stepped cloth and not just the state at Initialize.
        EXPECT_FLOAT_EQ(adapter.GetSimulatedCloth(0)->positions[5].y, cape.getSimClothInstance(0)->getPositions()[5].y);

        // The second collision setter switches world collision of the cloths that ask for it.
        PXClothCollidableSet set(heap);
        adapter.SetSecondaryCollidableSet(&set);
        EXPECT_TRUE(cape.getSimClothInstance(0)->isWorldCollisionEnabled());
        // Passing null turns world collision off again. It also happens before the set is
        // destroyed, which comes ahead of the adapter because the set was declared later.
        adapter.SetSecondaryCollidableSet(nullptr);
        EXPECT_FALSE(cape.getSimClothInstance(0)->isWorldCollisionEnabled());

        worldAdapter.Remove(&adapter);
        EXPECT_EQ(clothWorld.GetKitWorld()->getNumClothInstances(), 0);
        adapter.Shutdown();
        EXPECT_FALSE(adapter.IsValid());
        EXPECT_EQ(adapter.GetSimulatedClothCount(), 0u);
    }
    skeleton->Unref();
    data->Unref();
    mapping->Unref();
}
