/*
 * Checks that a skeleton built from a model's bone list and matrices has the right links, names,
 * reference transforms and special bone indices, and that a pose over it converts correctly
 * between parent-relative and model space. ModelBones supplies a valid three-bone input that tests
 * then damage or rename, while FailingAllocator makes building and pose set-up run out of memory
 * at a chosen request. PoseFixture pairs a four-bone skeleton with a pose. Its tests write a
 * transform, let a getter or Resolve bring the model transforms up to date, then read transforms
 * and stale flags. References must balance, so poses let go of a skeleton before the test does.
 */
#include <gtest/gtest.h>

#include "Title/Graphics/Animation/AnimationTestSupport.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlObj.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

namespace MdlSkeletonTestSupport {

// Takes over the reference it is handed without adding one, so the single Unref in the destructor
// balances it. Because that happens on scope exit, a failed ASSERT that returns early from the
// test still gives the reference back. A null skeleton is accepted and left alone.
struct SkeletonRef {
    explicit SkeletonRef(MdlSkeleton* s) : skeleton(s) {}
    ~SkeletonRef() {
        if (skeleton != nullptr) skeleton->Unref();
    }
    MdlSkeleton* operator->() const { return skeleton; }
    MdlSkeleton* skeleton;
};

// A bone list and matrices the test can break one field at a time.
struct ModelBones {
    // Owns the characters that the name pointers in `bones` refer to. After a string here is
    // assigned again, the matching pointer must be taken again, because the characters may have
    // moved.
    std::vector<std::u16string> names{u"Root", u"Spine", u"Head"};
    std::vector<Flver::MdlObjBone> bones;
    std::vector<Matrix34> matrices;
    Flver::MdlObj list;
    Flver::MdlMtx mtx;

    // Builds valid input, so that a refusal in a test comes from the one thing the test changed.
    ModelBones() {
        bones.resize(3);
        // Each row holds parent, first child and next sibling, with -1 for none. The result is the
        // plain chain Root 0, Spine 1, Head 2.
        const zk_int16 links[3][3] = {{-1, 1, -1}, {0, 2, -1}, {1, -1, -1}};
        for (int i = 0; i < 3; ++i) {
            bones[i] = {};
            bones[i].name = names[i].c_str();
            bones[i].parentIndex = links[i][0];
            bones[i].firstChildIndex = links[i][1];
            bones[i].nextSiblingIndex = links[i][2];
        }
        // Three rows of four, with the translation in the fourth column. These are identity
        // matrices, so a bone that a test does not touch has no offset.
        matrices.assign(3, Matrix34{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}});
        Refresh();
    }
    // The list and the matrix set hold raw pointers and counts, not the vectors themselves. Call
    // this after any change of size, otherwise they describe the old storage.
    void Refresh() {
        list.boneCount = static_cast<zk_uint32>(bones.size());
        list.bones = bones.data();
        mtx.count = static_cast<zk_uint32>(matrices.size());
        mtx.matrices = matrices.data();
    }
};

// Forwards to the default heap and refuses every request after the first `allowed`.
class FailingAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    explicit FailingAllocator(int allowed) : ZKForwardingAllocatorTo(ZKKR::GetDefaultHeap()), m_allowed(allowed) {}
    void* Allocate(zk_size_t size) override { return Take() ? ZKForwardingAllocatorTo::Allocate(size) : nullptr; }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return Take() ? ZKForwardingAllocatorTo::AllocateAligned(size, alignment) : nullptr;
    }

private:
    // Plain and aligned requests draw on the same counter. The decrement comes after the
    // comparison, so with `allowed` at 2 the first two requests pass and the third is refused, and
    // with 0 the very first one is.
    bool Take() { return m_allowed-- > 0; }
    int m_allowed;
};

}  // namespace MdlSkeletonTestSupport

using AnimationTestSupport::ExpectQuat;
using AnimationTestSupport::ExpectVector;
using namespace MdlSkeletonTestSupport;

TEST(MdlSkeleton, BuildFromModelTakesLinksNamesAndReferenceTransforms) {
    ModelBones model;
    // Bone 1: 90 degrees about y (x axis goes to -z), scale 2, translation (1, 2, 3).
    model.matrices[1] = Matrix34{{{0, 0, 2, 1}, {0, 2, 0, 2}, {-2, 0, 0, 3}}};
    // The first column of the matrix is (0, 0, -2): its length gives the scale 2 and its direction
    // shows x turning to -z. The fourth column gives the translation.
    MdlSkeleton skeleton(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(skeleton.BuildFromModel(model.list, model.mtx));
    ASSERT_EQ(skeleton.m_boneCount, 3);
    EXPECT_EQ(skeleton.m_bones[2].parentIndex, 1);
    EXPECT_EQ(skeleton.m_bones[1].firstChildIndex, 2);
    EXPECT_EQ(std::u16string(skeleton.m_bones[1].name), u"Spine");
    const BoneTransform& t = skeleton.m_referencePose[1];
    ExpectVector(t.translation, 1, 2, 3);
    EXPECT_EQ(t.translation.w, 1.0f);
    ExpectVector(t.scale, 2, 2, 2);
    // The rotation takes x to -z.
    Vector4 x = BoneTransformMath::Rotate(t.rotation, Vector4{1, 0, 0, 0});
    ExpectVector(x, 0, 0, -1);
    // The scale must be taken out of the axes before the rotation is derived. If it stayed in, the
    // quaternion would not come out at unit length.
    EXPECT_NEAR(BoneTransformMath::Dot4(t.rotation, t.rotation), 1.0f, 1e-5f);
}

TEST(MdlSkeleton, BuildFromModelRefusesBadInputAndStaysEmpty) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        void (*breakIt)(ModelBones&);
    };
    // With three bones, 3 is the first index past the end. Parent 2 on Root closes the loop 0, 2,
    // 1, 0. Sibling 1 on Head leads back to Spine, whose first child is Head again.
    const Case cases[] = {
        {"empty list", [](ModelBones& m) { m.bones.clear(); }},
        {"computed matrices", [](ModelBones& m) { m.mtx.computed = true; }},
        {"fewer matrices than bones", [](ModelBones& m) { m.matrices.pop_back(); }},
        {"parent past the end", [](ModelBones& m) { m.bones[2].parentIndex = 3; }},
        {"child below -1", [](ModelBones& m) { m.bones[0].firstChildIndex = -2; }},
        {"parent loop", [](ModelBones& m) { m.bones[0].parentIndex = 2; }},
        {"sibling loop", [](ModelBones& m) { m.bones[2].nextSiblingIndex = 1; }},
        {"child of itself", [](ModelBones& m) { m.bones[2].firstChildIndex = 2; }},
        // Head is both Spine's first child and Root's next sibling: no loop, but a walk reaches it
        // twice, and a chain of such bones doubles the walk at every bone.
        {"bone reached twice", [](ModelBones& m) { m.bones[0].nextSiblingIndex = 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelBones model;
        c.breakIt(model);
        bool computed = model.mtx.computed;
        // Clearing or shortening a vector does not reach the counts in the list and matrix set, so
        // they are read again before the build.
        model.Refresh();
        model.mtx.computed = computed;
        MdlSkeleton skeleton(ZKKR::GetDefaultHeap());
        // The skeleton first holds a real bone. The checks below therefore show that a refusal
        // clears earlier content, not just that an untouched skeleton is empty.
        ASSERT_TRUE(skeleton.BuildSingleBone(u"Old", BoneTransform::Identity()));
        EXPECT_FALSE(skeleton.BuildFromModel(model.list, model.mtx));
        EXPECT_EQ(skeleton.m_boneCount, 0);
        EXPECT_EQ(skeleton.m_masterBoneIndex, -1);
        EXPECT_EQ(skeleton.m_bones, nullptr);
    }
}

TEST(MdlSkeleton, AnAllocationFailureAnywhereLeavesTheSkeletonEmpty) {
    ModelBones model;
    int allowed = 0;
    // Each round grants one request more than the last, so the failure moves through the
    // allocations of the build one at a time. The loop ends at the first success, when `allowed`
    // equals the number of requests the build makes.
    for (;; ++allowed) {
        FailingAllocator heap(allowed);
        // The allocator is declared first and so destroyed last, which leaves it usable while the
        // skeleton frees its blocks.
        MdlSkeleton skeleton(&heap);
        if (skeleton.BuildFromModel(model.list, model.mtx)) break;
        EXPECT_EQ(skeleton.m_boneCount, 0);
        EXPECT_EQ(skeleton.m_bones, nullptr);
        EXPECT_EQ(skeleton.m_referencePose, nullptr);
        EXPECT_EQ(skeleton.m_nameBlock, nullptr);
        // Ends the test if the build keeps failing for a reason other than memory, where the loop
        // would otherwise never stop.
        ASSERT_LT(allowed, 10);
    }
    EXPECT_GE(allowed, 3);  // bones, reference pose and name block at least
    MdlSkeleton skeleton(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(skeleton.BuildFromModel(model.list, model.mtx));
    skeleton.AddRef();  // lives on the stack: the poses' references must not bring the count to 0
    // With 0 the first request of Init fails and with 1 the second does. In both cases the pose
    // must end up with no bones and no skeleton, as if Init had not been called.
    for (int poseAllowed : {0, 1}) {
        FailingAllocator heap(poseAllowed);
        ModelBonePose pose(&heap);
        EXPECT_FALSE(pose.Init(&skeleton, nullptr));
        EXPECT_EQ(pose.GetBoneCount(), 0u);
        EXPECT_EQ(pose.GetSkeleton(), nullptr);
    }
}

TEST(MdlSkeleton, FindBoneIndexIgnoresCaseAndFallsBackFromC0000ToRoot) {
    // No bone here is called c0000, so a search for that name answers with the bone named root, at
    // index 1. Placing it at 1 keeps the answer distinct from a default of 0.
    SkeletonRef withRoot(MakeTestSkeleton({u"Pelvis", u"root"}, {-1, 0}));
    ASSERT_NE(withRoot.skeleton, nullptr);
    EXPECT_EQ(withRoot->FindBoneIndex(u"C0000"), 1);
    EXPECT_EQ(withRoot->FindBoneIndex(u"PELVIS"), 0);
    // Names are compared over their whole length, so a prefix of Pelvis finds nothing.
    EXPECT_EQ(withRoot->FindBoneIndex(u"Pelvi"), -1);
    EXPECT_EQ(withRoot->FindBoneIndex(u"Head"), -1);

    // A bone that really has the name wins over the fallback, even though root comes first in the
    // list.
    SkeletonRef withBody(MakeTestSkeleton({u"root", u"c0000"}, {-1, 0}));
    EXPECT_EQ(withBody->FindBoneIndex(u"C0000"), 1);

    SkeletonRef neither(MakeTestSkeleton({u"Pelvis"}, {-1}));
    EXPECT_EQ(neither->FindBoneIndex(u"c0000"), -1);
}

TEST(MdlSkeleton, RootAndMasterBones) {
    struct Case {
        std::vector<std::u16string> names;
        int root;
        int master;
    };
    // The root is the bone named Root, or bone 0 without one. The master is the bone named Master
    // even when Trajectory comes earlier, then Trajectory, and -1 if neither is there.
    const Case cases[] = {
        {{u"Pelvis", u"Trajectory", u"Master", u"Root"}, 3, 2},
        {{u"Pelvis", u"Trajectory"}, 0, 1},
        {{u"Pelvis", u"Spine"}, 0, -1},
    };
    for (const Case& c : cases) {
        // The zero fill hangs the bones from bone 0, and only bone 0 itself is then made
        // parentless.
        std::vector<zk_int16> parents(c.names.size(), 0);
        parents[0] = -1;
        SkeletonRef skeleton(MakeTestSkeleton(c.names, parents));
        ASSERT_NE(skeleton.skeleton, nullptr);
        EXPECT_EQ(skeleton->m_rootBoneIndex, c.root);
        EXPECT_EQ(skeleton->m_masterBoneIndex, c.master);
    }
    // A rebuild without "Root" starts from 0, not from the last skeleton's root.
    ModelBones model;
    MdlSkeleton rebuilt(ZKKR::GetDefaultHeap());
    model.names[0] = u"Pelvis";
    model.names[2] = u"Root";
    // The strings were assigned again, so the pointers into them have to be renewed before the
    // build.
    model.bones[0].name = model.names[0].c_str();
    model.bones[2].name = model.names[2].c_str();
    ASSERT_TRUE(rebuilt.BuildFromModel(model.list, model.mtx));
    EXPECT_EQ(rebuilt.m_rootBoneIndex, 2);
    model.names[2] = u"Head";
    model.bones[2].name = model.names[2].c_str();
    ASSERT_TRUE(rebuilt.BuildFromModel(model.list, model.mtx));
    EXPECT_EQ(rebuilt.m_rootBoneIndex, 0);
    // Moves the root back to index 2 first, so that the single-bone build has an old value to
    // reset.
    model.names[2] = u"Root";
    model.bones[2].name = model.names[2].c_str();
    ASSERT_TRUE(rebuilt.BuildFromModel(model.list, model.mtx));
    ASSERT_TRUE(rebuilt.BuildSingleBone(u"Camera", BoneTransform::Identity()));
    EXPECT_EQ(rebuilt.m_rootBoneIndex, 0);

    MdlSkeleton single(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(single.BuildSingleBone(u"Camera", MakeBoneTransform(1, 2, 3)));
    EXPECT_EQ(single.m_masterBoneIndex, -1);
    EXPECT_EQ(single.m_referencePose[0].translation.y, 2.0f);
    // A second single-bone build replaces the first, and the master index follows the new name:
    // bone 0 was no master as Camera and is one as Master.
    ASSERT_TRUE(single.BuildSingleBone(u"Master", BoneTransform::Identity()));
    EXPECT_EQ(single.m_masterBoneIndex, 0);
}

TEST(MdlSkeleton, AddBoneAppendsAnUnlinkedBoneAndKeepsTheNamesOfTheOthers) {
    MdlSkeleton skeleton(ZKKR::GetDefaultHeap());
    // Adding to a skeleton that was never built is allowed and makes the new bone number 0.
    ASSERT_TRUE(skeleton.AddBone(u"Cam00_01_2345_1", MakeBoneTransform(1, 2, 3)));
    EXPECT_EQ(skeleton.m_boneCount, 1);
    EXPECT_EQ(skeleton.m_rootBoneIndex, 0);
    EXPECT_EQ(skeleton.m_masterBoneIndex, -1);
    ASSERT_TRUE(skeleton.AddBone(u"Master", MakeBoneTransform(4, 5, 6)));
    ASSERT_EQ(skeleton.m_boneCount, 2);
    // The first bone's name moved with the rebuilt name block.
    EXPECT_EQ(skeleton.FindBoneIndex(u"cam00_01_2345_1"), 0);
    EXPECT_EQ(skeleton.FindBoneIndex(u"Master"), 1);
    // The master index is looked up again when a bone is added, so it goes from -1 to 1 here.
    EXPECT_EQ(skeleton.m_masterBoneIndex, 1);
    EXPECT_EQ(skeleton.m_bones[1].parentIndex, -1);
    // Two parentless bones are not chained as siblings; the older bone's links stay as they were.
    EXPECT_EQ(skeleton.m_bones[0].nextSiblingIndex, -1);
    EXPECT_EQ(skeleton.m_referencePose[0].translation.z, 3.0f);
    EXPECT_EQ(skeleton.m_referencePose[1].translation.x, 4.0f);
}

namespace MdlSkeletonTestSupport {

// Root (translated by (0, 0, 1)) -> A (scale 2, offset (1, 0, 0)) -> B (offset (0, 1, 0)),
// plus a second child C of A.
struct PoseFixture : ::testing::Test {
    PoseFixture() : pose(ZKKR::GetDefaultHeap()) {
        BoneTransform a = MakeBoneTransform(1, 0, 0);
        a.scale = {2, 2, 2, 2};
        skeleton = MakeTestSkeleton({u"Root", u"A", u"B", u"C"}, {-1, 0, 1, 1},
                                    {MakeBoneTransform(0, 0, 1), a, MakeBoneTransform(0, 1, 0), MakeBoneTransform(0, 0, 1)});
        // EXPECT is used because a fatal ASSERT contains a return statement, which gtest does not
        // allow in a constructor.
        EXPECT_TRUE(pose.Init(skeleton, nullptr));
    }
    ~PoseFixture() override {
        // Members are destroyed only after this body has run, so the pose is released by hand to
        // drop its hold on the skeleton before the fixture drops its own.
        pose.Release();
        skeleton->Unref();
    }
    MdlSkeleton* skeleton;
    ModelBonePose pose;
};

}  // namespace MdlSkeletonTestSupport

TEST_F(PoseFixture, ModelSpaceComposesParentsWithoutScalingOffsets) {
    // Rotate A by 90 degrees about z: B's offset (0, 1, 0) turns into (-1, 0, 0).
    const float h = std::sqrt(0.5f);
    BoneTransform a = pose.GetLocalMatrix(1);
    a.rotation = {0, 0, h, h};
    pose.SetLocal(1, a);
    // No Resolve is needed first: asking for the model transform of B brings B and the parents it
    // depends on up to date. The scale is passed down as a product, 2 from A times 1 from B.
    const BoneTransform& b = pose.GetWorldMatrix(2);
    ExpectVector(b.translation, 0, 0, 1);  // (1, 0, 1) + (-1, 0, 0): A's scale does not stretch it
    ExpectVector(b.scale, 2, 2, 2);
    EXPECT_EQ(pose.GetBoneFlags(3), ModelBonePose::kModelStale);  // only B was asked for
}

TEST_F(PoseFixture, SetModelWithoutPropagateKeepsChildrenAndWithPropagateMovesThem) {
    // Unit parent scale, so the two directions are exact inverses.
    BoneTransform a = pose.GetLocalMatrix(1);
    a.scale = {1, 1, 1, 1};
    pose.SetLocal(1, a);
    pose.Resolve(-1);
    BoneTransform bBefore = pose.GetWorldMatrix(2);
    BoneTransform cBefore = pose.GetWorldMatrix(3);
    BoneTransform moved = pose.GetWorldMatrix(1);
    moved.translation.x += 5;
    // Without propagation the children's locals are rewritten to hold them in place. A goes from
    // (1, 0, 1) to (6, 0, 1) while B stays at (1, 1, 1), so B's offset (0, 1, 0) becomes (-5, 1,
    // 0).
    pose.SetModel(1, moved, false);
    pose.Resolve(-1);
    // Compared byte for byte: the children's model transforms must be left untouched, since
    // recomputing them from the new locals could change the last bits.
    EXPECT_EQ(0, std::memcmp(&pose.GetWorldMatrix(2), &bBefore, sizeof(BoneTransform)));
    EXPECT_EQ(0, std::memcmp(&pose.GetWorldMatrix(3), &cBefore, sizeof(BoneTransform)));
    // The children's locals now take the moved parent into account.
    ExpectVector(pose.GetLocalMatrix(2).translation, -5, 1, 0);

    moved.translation.x += 5;
    // Now the locals are kept and the children follow. A reaches x = 11, and B with its offset of
    // -5 lands at 6, five more than the 1 it began with.
    pose.SetModel(1, moved, true);
    pose.Resolve(-1);
    ExpectVector(pose.GetWorldMatrix(2).translation, bBefore.translation.x + 5, bBefore.translation.y, bBefore.translation.z);
    ExpectVector(pose.GetWorldMatrix(3).translation, cBefore.translation.x + 5, cBefore.translation.y, cBefore.translation.z);
}

TEST_F(PoseFixture, LocalFromModelTakesOffTheParentsTranslationDividedByItsScale) {
    // Parent A: model translation (1, 0, 1), rotation 90 degrees about z, scale 2.
    const float h = std::sqrt(0.5f);
    BoneTransform a = pose.GetLocalMatrix(1);
    a.rotation = {0, 0, h, h};
    pose.SetLocal(1, a);
    BoneTransform b = MakeBoneTransform(1, 4, 1);
    b.scale = {4, 4, 4, 4};
    // Sets B in model space so that its local has to be derived. The scale comes out as 4 / 2 = 2,
    // and since B has no rotation in model space, its local rotation is the reverse of A's.
    pose.SetModel(2, b, false);
    const BoneTransform& local = pose.GetLocalMatrix(2);
    // (1, 4, 1) - (1, 0, 1) / 2 = (0.5, 4, 0.5), rotated back by -90 degrees about z: (4, -0.5, 0.5).
    ExpectVector(local.translation, 4, -0.5f, 0.5f);
    ExpectVector(local.scale, 2, 2, 2);
    ExpectVector(local.rotation, 0, 0, -h);
}

TEST_F(PoseFixture, ResolveOnCleanFlagsDoesNothing) {
    pose.Resolve(-1);
    ASSERT_EQ(pose.GetPoseFlags() & ModelBonePose::kModelStale, 0);
    // A local written behind the pose's back is not picked up: nothing is recomputed.
    BoneTransform before = pose.GetModelTransforms()[2];
    // This array gives direct access and marks nothing stale, unlike SetLocal.
    pose.GetLocalTransforms()[2].translation.x = 100;
    pose.Resolve(-1);
    pose.Resolve(2);
    EXPECT_EQ(0, std::memcmp(&pose.GetModelTransforms()[2], &before, sizeof(BoneTransform)));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pose.GetBoneFlags(i), 0);
}

TEST_F(PoseFixture, ResolveOfOneBoneCoversItsSiblingChainAndDescendantsOnly) {
    pose.Resolve(3);  // C is the last of A's children: its chain is C alone
    EXPECT_EQ(pose.GetBoneFlags(3), 0);
    EXPECT_EQ(pose.GetBoneFlags(2), ModelBonePose::kModelStale);
    pose.SetToReferencePose();
    pose.Resolve(1);
    // Starts at 1 because Root lies above the resolved bone and is not covered. That is also why
    // the pose as a whole still counts as stale.
    for (int i = 1; i < 4; ++i) EXPECT_EQ(pose.GetBoneFlags(i), 0);
    EXPECT_NE(pose.GetPoseFlags() & ModelBonePose::kModelStale, 0);  // the pose flags stay
}

TEST(ModelBonePose, DeepHierarchyResolvesWithoutRecursion) {
    // A chain deeper than any stack would take bone by bone; on the fallback heap, which grows.
    const zk_uint32 count = 30000;
    ZKKR::ZKAllocator* heap = ZKKR::GetFallbackHeap();
    std::vector<Flver::MdlObjBone> bones(count);
    // Each bone sits 1 above its parent in y, so bone i ends up at i + 1 and the last one at
    // 30000, which a float holds exactly.
    std::vector<Matrix34> matrices(count, Matrix34{{{1, 0, 0, 0}, {0, 1, 0, 1}, {0, 0, 1, 0}}});
    for (zk_uint32 i = 0; i < count; ++i) {
        bones[i] = {};
        bones[i].name = u"b";
        bones[i].parentIndex = static_cast<zk_int16>(i) - 1;
        bones[i].firstChildIndex = i + 1 < count ? static_cast<zk_int16>(i + 1) : -1;
        bones[i].nextSiblingIndex = -1;
    }
    Flver::MdlObj list;
    list.boneCount = count;
    list.bones = bones.data();
    Flver::MdlMtx mtx;
    mtx.count = count;
    mtx.matrices = matrices.data();
    MdlSkeleton* skeleton = new (heap) MdlSkeleton(heap);
    skeleton->AddRef();
    ASSERT_TRUE(skeleton->BuildFromModel(list, mtx));
    {
        // The inner block destroys the pose before the test gives back its own reference to the
        // skeleton.
        ModelBonePose pose(heap);
        ASSERT_TRUE(pose.Init(skeleton, nullptr));
        EXPECT_FLOAT_EQ(pose.GetWorldMatrix(count - 1).translation.y, static_cast<float>(count));
        pose.SetToReferencePose();
        // The getter above climbed from the last bone to the root; this walks down from the root
        // instead, and SetModel with propagation below makes a third pass along the chain.
        pose.Resolve(0);
        EXPECT_EQ(pose.GetBoneFlags(count - 1), 0);
        BoneTransform moved = pose.GetWorldMatrix(0);
        moved.translation.x = 1;
        pose.SetModel(0, moved, true);
        EXPECT_FLOAT_EQ(pose.GetWorldMatrix(count - 1).translation.x, 1.0f);
    }
    skeleton->Unref();

    // One bone more than a skeleton takes (its links and master index are signed 16-bit) is
    // refused: its master, the last bone, would get index -32768. With the master moved down to
    // the last bone of the largest skeleton, it builds; the master hangs from bone 0 by its parent
    // link only.
    const zk_uint32 wide = MdlSkeleton::kMaxBoneCount;
    bones.assign(wide + 1, Flver::MdlObjBone{});
    matrices.assign(wide + 1, Matrix34{{{1, 0, 0, 0}, {0, 1, 0, 1}, {0, 0, 1, 0}}});
    for (zk_uint32 i = 0; i <= wide; ++i) {
        bones[i].name = i == wide ? u"Master" : u"b";
        bones[i].parentIndex = i == wide ? 0 : -1;
        bones[i].firstChildIndex = -1;
        bones[i].nextSiblingIndex = -1;
    }
    // The vectors were filled anew and may have moved, so both pointers are set again along with
    // the counts.
    list.boneCount = mtx.count = wide + 1;
    list.bones = bones.data();
    mtx.matrices = matrices.data();
    skeleton = new (heap) MdlSkeleton(heap);
    skeleton->AddRef();
    EXPECT_FALSE(skeleton->BuildFromModel(list, mtx));
    EXPECT_EQ(skeleton->m_boneCount, 0);
    EXPECT_EQ(skeleton->m_masterBoneIndex, -1);
    // Copies Master over the last bone that still counts. The vectors keep one entry more than the
    // list announces, which is allowed.
    bones[wide - 1] = bones[wide];
    list.boneCount = mtx.count = wide;
    ASSERT_TRUE(skeleton->BuildFromModel(list, mtx));
    EXPECT_EQ(skeleton->m_masterBoneIndex, static_cast<zk_int32>(wide - 1));
    {
        ModelBonePose pose(heap);
        ASSERT_TRUE(pose.Init(skeleton, nullptr));
        // Bone 0 contributes 1 and Master's own offset another 1.
        EXPECT_FLOAT_EQ(pose.GetWorldMatrix(wide - 1).translation.y, 2.0f);
        pose.Resolve(wide - 1);
        pose.Resolve(-1);
        // This bone has no parent, and no child or sibling link leads to it, so a whole-pose
        // resolve has to visit it by other means than following links from bone 0.
        EXPECT_EQ(pose.GetBoneFlags(wide - 2), 0);
    }
    skeleton->Unref();
}
