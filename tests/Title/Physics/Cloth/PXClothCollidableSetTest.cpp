/*
 * Checks how a collidable set ties cloth collidables to skeleton bones by name and moves them with
 * the pose. The fixture writes a packfile with four named collidables, loads it, and builds a
 * two-bone skeleton with a pose on it. Setup does the binding, and each Update then combines a
 * bone's place with a model matrix and hands the collidable its new and previous transforms. The
 * order of the names in the packfile fixes the indices that the tests use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Fixtures/HavokPackfileWriter.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Platform/Havok/hclClothContainer.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/Cloth/PXClothCollidableSet.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

namespace PXClothCollidableSetTestSupport {

// Vectors are treated as rows: the first three arguments are where the x, y and z axes go, and the
// last is the translation.
Matrix44 Rows(Vector4 r0, Vector4 r1, Vector4 r2, Vector4 t) {
    Matrix44 m;
    m.row[0] = r0;
    m.row[1] = r1;
    m.row[2] = r2;
    m.row[3] = t;
    return m;
}

// Leaves w out of the comparison, and allows 1e-5 for rounding in the matrix products.
void ExpectVector(const hkVector4& v, float x, float y, float z, const char* what) {
    EXPECT_NEAR(v.x, x, 1e-5f) << what;
    EXPECT_NEAR(v.y, y, 1e-5f) << what;
    EXPECT_NEAR(v.z, z, 1e-5f) << what;
}

void ExpectSame(const hkTransform& a, const hkTransform& b, const char* what) {
    for (int c = 0; c < 3; ++c) ExpectVector(a.m_rotation[c], b.m_rotation[c].x, b.m_rotation[c].y, b.m_rotation[c].z, what);
    ExpectVector(a.m_translation, b.m_translation.x, b.m_translation.y, b.m_translation.z, what);
}

// Collidables named with and without the prefix in any case, one after a bone the skeleton
// lacks; a model skeleton Root → Spine with Spine one unit up.
class PXClothCollidableSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTitlePhysicsModule();
        ZKTest::PackfileBuilder b;
        const float origin[3] = {0, 0, 0};
        const float up[3] = {0, 1, 0};
        std::vector<zk_uint32> shapes;
        for (const char* name : {"collidable_Spine", "COLLIDABLE_Root", "Collidable_Tail", "Spine"})
            shapes.push_back(b.AddCollidableShape(name, 1, 0.1f, origin, up));
        b.AddClothContainer({}, shapes);
        b.AddScene(1);
        bytes = b.Write();
        data->AddRef();
        ASSERT_TRUE(data->Load(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        BoneTransform spine = BoneTransform::Identity();
        spine.translation = Vector4{0.0f, 1.0f, 0.0f, 1.0f};
        // The second list holds parent indices: -1 makes Root the top, and 0 hangs Spine under it.
        skeleton = MakeTestSkeleton({u"Root", u"Spine"}, {-1, 0}, {BoneTransform::Identity(), spine});
        ASSERT_NE(skeleton, nullptr);
        ASSERT_TRUE(pose.Init(skeleton, nullptr));
    }
    void TearDown() override {
        // The pose was initialised from the skeleton, so it is released before the skeleton's
        // reference is dropped.
        pose.Release();
        if (skeleton != nullptr) skeleton->Unref();
        data->Unref();
    }

    std::vector<zk_uint8> bytes;
    HavokClothCollidableData* data = new (ZKKR::GetDefaultHeap()) HavokClothCollidableData(ZKKR::GetDefaultHeap());
    MdlSkeleton* skeleton = nullptr;
    ModelBonePose pose{ZKKR::GetDefaultHeap()};
};

}  // namespace PXClothCollidableSetTestSupport

using namespace PXClothCollidableSetTestSupport;

TEST_F(PXClothCollidableSetTest, SetupBindsEachCollidableToTheBoneItsNameGives) {
    PXClothCollidableSet set(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(set.Setup(data, skeleton));
    ASSERT_EQ(set.GetCollidableCount(), 4u);
    // Collidable_Tail names no bone and gets -1. The last collidable has no prefix and still finds
    // Spine, so two collidables may share bone 1.
    const zk_int16 expected[] = {1, 0, -1, 1};
    for (zk_uint32 i = 0; i < 4; ++i) {
        EXPECT_EQ(set.GetCollidable(i), data->GetCollidable(static_cast<zk_int32>(i)));
        EXPECT_EQ(set.GetBoneIndex(i), expected[i]) << data->GetCollidable(static_cast<zk_int32>(i))->getName();
    }
    // An index one past the end is answered with null and -1.
    EXPECT_EQ(set.GetCollidable(4), nullptr);
    EXPECT_EQ(set.GetBoneIndex(4), -1);
}

TEST_F(PXClothCollidableSetTest, UpdateHandsTheKitTheNewPlaceWithThePreviousOne) {
    PXClothCollidableSet set(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(set.Setup(data, skeleton));
    hclCollidable* spine = set.GetCollidable(0);
    hclCollidable* missing = set.GetCollidable(2);
    // A copy, so later updates do not change it. It also serves for the Tail collidable, which the
    // fixture builds from the same values apart from the name.
    const hkTransform untouched = spine->getTransform();

    // A scaled turn of 90 degrees about z (x to y), moved to (10, 0, 0): the scale is dropped.
    const Matrix44 turned = Rows({0, 2, 0, 0}, {-2, 0, 0, 0}, {0, 0, 2, 0}, {10, 0, 0, 1});
    set.Update(0.0f, pose, turned);
    ExpectSame(spine->getTransform(), untouched, "dt 0 changes nothing");

    set.Update(1.0f / 60.0f, pose, turned);
    const hkTransform first = spine->getTransform();
    // Spine's (0, 1, 0) follows the y row: with the scale dropped that is (-1, 0, 0), and adding
    // (10, 0, 0) gives 9. Had the scale of 2 been kept, the result would be 8.
    ExpectVector(first.m_translation, 9.0f, 0.0f, 0.0f, "Spine's place turned and moved");
    ExpectVector(first.m_rotation[0], 0.0f, 1.0f, 0.0f, "x axis turned to y");
    ExpectVector(first.m_rotation[1], -1.0f, 0.0f, 0.0f, "y axis turned to -x");
    // This also shows that the call with dt 0 stored nothing; otherwise the previous place would
    // already be the turned one.
    ExpectSame(spine->getPreviousTransform(), hkTransform::identity(), "the first previous place is the identity");
    ExpectSame(missing->getTransform(), untouched, "a bone the skeleton lacks keeps the collidable where it was");

    // No rotation, just 5 along z, so Spine goes to (0, 1, 5) and Root to (0, 0, 5).
    const Matrix44 moved = Rows({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 5, 1});
    set.Update(1.0f / 60.0f, pose, moved);
    ExpectVector(spine->getTransform().m_translation, 0.0f, 1.0f, 5.0f, "second place");
    ExpectSame(spine->getPreviousTransform(), first, "the stored previous place is the first one");
    ExpectVector(set.GetCollidable(1)->getTransform().m_translation, 0.0f, 0.0f, 5.0f, "Root follows its bone");
}

TEST_F(PXClothCollidableSetTest, WithoutDataOrSkeletonNothingIsBound) {
    PXClothCollidableSet set(ZKKR::GetDefaultHeap());
    // Missing data counts as success with an empty set, and the Update below must cope with having
    // nothing to move.
    EXPECT_TRUE(set.Setup(nullptr, skeleton));
    EXPECT_EQ(set.GetCollidableCount(), 0u);
    set.Update(1.0f / 60.0f, pose, Rows({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}));
    // Calls Setup again on the same set: the collidables are listed even without a skeleton, but
    // each stays unbound at -1.
    EXPECT_TRUE(set.Setup(data, nullptr));
    ASSERT_EQ(set.GetCollidableCount(), 4u);
    for (zk_uint32 i = 0; i < 4; ++i) EXPECT_EQ(set.GetBoneIndex(i), -1);
}
