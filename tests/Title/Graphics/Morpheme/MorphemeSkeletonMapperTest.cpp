#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/MorphemeWriter.h"
#include "Platform/Morpheme/MRAttribData.h"
#include "Platform/Morpheme/MRNetworkDef.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlObj.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"
#include "Title/Source/Graphics/Morpheme/MorphemeSkeletonMapper.h"
#include "Title/Source/Graphics/Morpheme/MorphemeSystem.h"

namespace MorphemeSkeletonMapperTestSupport {

// A heap of the test's own that can be told to refuse.
class RefusingHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    RefusingHeap() : m_heap(1u << 20) { SetTarget(m_heap.get()); }
    void* Allocate(zk_size_t size) override { return m_refuse ? nullptr : ZKForwardingAllocatorTo::Allocate(size); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return m_refuse ? nullptr : ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }
    bool m_refuse = false;

private:
    ZKTest::BufferHeap m_heap;
};

// The model: Root > Spine > Head, and Cape under Spine, which no rig has. Cape's reference
// transform is (5, 6, 7).
struct ModelSkeleton {
    std::vector<std::u16string> names{u"Root", u"Spine", u"Head", u"Cape"};
    std::vector<Flver::MdlObjBone> bones;
    std::vector<Matrix34> matrices;
    MdlSkeleton skeleton;

    explicit ModelSkeleton(ZKKR::ZKAllocator* heap) : skeleton(heap) {
        const zk_int16 links[4][3] = {{-1, 1, -1}, {0, 2, -1}, {1, -1, 3}, {1, -1, -1}};
        bones.resize(4);
        for (int i = 0; i < 4; ++i) {
            bones[i] = {};
            bones[i].name = names[i].c_str();
            bones[i].parentIndex = links[i][0];
            bones[i].firstChildIndex = links[i][1];
            bones[i].nextSiblingIndex = links[i][2];
        }
        matrices.assign(4, Matrix34{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}});
        matrices[3] = Matrix34{{{1, 0, 0, 5}, {0, 1, 0, 6}, {0, 0, 1, 7}}};
        Flver::MdlObj list;
        list.boneCount = 4;
        list.bones = bones.data();
        Flver::MdlMtx mtx;
        mtx.count = 4;
        mtx.matrices = matrices.data();
        EXPECT_TRUE(skeleton.BuildFromModel(list, mtx));
        skeleton.AddRef();  // lives here: the poses' references must not bring the count to 0
    }
};

ZKTest::MorphemeRigSpec Rig(std::vector<std::string> names) {
    ZKTest::MorphemeRigSpec rig;
    for (size_t i = 0; i < names.size(); ++i) {
        ZKTest::MorphemeBoneSpec bone;
        bone.name = names[i];
        bone.parent = i == 0 ? -1 : 0;
        rig.bones.push_back(bone);
    }
    return rig;
}

// A runtime started on the test's heap and definitions located in it.
class MorphemeSkeletonMapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(system.Initialize());
        ASSERT_NE(system.GetMapperCache(), nullptr);
    }
    void TearDown() override {
        for (MR::NetworkDef* def : defs) MR::NetworkDef::release(def);
        system.Finalize();
    }
    MR::NetworkDef* Locate(const ZKTest::MorphemeNetworkSpec& spec) {
        files.push_back(ZKTest::WriteMorphemeNetworkDef(spec));
        std::vector<uint8_t>& file = files.back();
        // Located in place: the bytes stay with the test, 16-aligned in a block of their own.
        blocks.emplace_back(file.size() + 16);
        auto* aligned = reinterpret_cast<uint8_t*>((reinterpret_cast<zk_uintptr>(blocks.back().data()) + 15) & ~zk_uintptr(15));
        std::copy(file.begin(), file.end(), aligned);
        MR::NetworkDef* def = MR::NetworkDef::locate(aligned, file.size());
        EXPECT_NE(def, nullptr);
        if (def != nullptr) defs.push_back(def);
        return def;
    }
    // Sets 0 and 2 on rig A (Root, Spine, Head, Extra), set 1 on rig B (Head, root).
    MR::NetworkDef* TwoRigDefinition() {
        ZKTest::MorphemeNetworkSpec spec = ZKTest::MakeMorphemeTestNetwork(3);
        spec.rigs = {Rig({"Root", "Spine", "Head", "Extra"}), Rig({"Head", "root"})};
        spec.sets[0].rig = 0;
        spec.sets[1].rig = 1;
        spec.sets[2].rig = 0;
        return Locate(spec);
    }

    RefusingHeap heap;
    MorphemeSystem system{&heap};
    ModelSkeleton model{&heap};
    std::vector<std::vector<uint8_t>> files;
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<MR::NetworkDef*> defs;
};

// An output buffer of `length` rig bones, all unused until Set marks one.
struct OutputBuffer {
    std::vector<NMP::Vector3> pos;
    std::vector<NMP::Quat> quat;
    std::vector<uint32_t> used;
    MR::AttribDataTransformBuffer buffer;

    explicit OutputBuffer(uint32_t length) : pos(length), quat(length), used((length + 31) / 32, 0u) {
        buffer.m_length = length;
        buffer.m_pos = pos.data();
        buffer.m_quat = quat.data();
        buffer.m_usedFlags = used.data();
    }
    void Set(uint32_t bone, NMP::Vector3 p, NMP::Quat q) {
        pos[bone] = p;
        quat[bone] = q;
        used[bone / 32] |= 1u << (31 - bone % 32);
    }
};

void ExpectTransform(const BoneTransform& t, const Vector4& translation, const Vector4& rotation) {
    EXPECT_NEAR(t.translation.x, translation.x, 1e-5f);
    EXPECT_NEAR(t.translation.y, translation.y, 1e-5f);
    EXPECT_NEAR(t.translation.z, translation.z, 1e-5f);
    EXPECT_NEAR(t.rotation.x, rotation.x, 1e-5f);
    EXPECT_NEAR(t.rotation.y, rotation.y, 1e-5f);
    EXPECT_NEAR(t.rotation.z, rotation.z, 1e-5f);
    EXPECT_NEAR(t.rotation.w, rotation.w, 1e-5f);
}

}  // namespace MorphemeSkeletonMapperTestSupport

using namespace MorphemeSkeletonMapperTestSupport;

TEST_F(MorphemeSkeletonMapperTest, BuildMapsEveryDistinctRigByExactNameInOrderOfFirstUse) {
    MR::NetworkDef* def = TwoRigDefinition();
    ASSERT_NE(def, nullptr);
    MorphemeSkeletonMapper* mapper = system.GetMapperCache()->Acquire(&model.skeleton, def);
    ASSERT_NE(mapper, nullptr);
    EXPECT_EQ(mapper->GetAnimSetCount(), 3);
    ASSERT_EQ(mapper->GetRigCount(), 2u);
    EXPECT_EQ(mapper->GetRigIndex(0), 0);
    EXPECT_EQ(mapper->GetRigIndex(1), 1);
    EXPECT_EQ(mapper->GetRigIndex(2), 0);
    EXPECT_EQ(mapper->GetRigIndex(3), -1);

    // Model bones Root, Spine, Head, Cape.
    const zk_int16* modelToA = mapper->GetModelToRig(0);
    const zk_int16* aToModel = mapper->GetRigToModel(0);
    EXPECT_EQ(std::vector<zk_int16>(modelToA, modelToA + 4), (std::vector<zk_int16>{0, 1, 2, -1}));
    EXPECT_EQ(std::vector<zk_int16>(aToModel, aToModel + 4), (std::vector<zk_int16>{0, 1, 2, -1}));
    // Rig B's "root" differs in case from the model's "Root": no match either way.
    const zk_int16* modelToB = mapper->GetModelToRig(1);
    const zk_int16* bToModel = mapper->GetRigToModel(1);
    EXPECT_EQ(std::vector<zk_int16>(modelToB, modelToB + 4), (std::vector<zk_int16>{-1, -1, 0, -1}));
    EXPECT_EQ(std::vector<zk_int16>(bToModel, bToModel + 2), (std::vector<zk_int16>{2, -1}));
    system.GetMapperCache()->Release(mapper);
}

TEST_F(MorphemeSkeletonMapperTest, SetsSharingOneRigBuildOneMapRecord) {
    MR::NetworkDef* def = Locate(ZKTest::MakeMorphemeTestNetwork(4));
    ASSERT_NE(def, nullptr);
    MorphemeSkeletonMapper* mapper = system.GetMapperCache()->Acquire(&model.skeleton, def);
    ASSERT_NE(mapper, nullptr);
    EXPECT_EQ(mapper->GetRigCount(), 1u);
    for (zk_uint32 set = 0; set < 4; ++set) EXPECT_EQ(mapper->GetRigIndex(set), 0);
    system.GetMapperCache()->Release(mapper);
}

TEST_F(MorphemeSkeletonMapperTest, CharactersOfOnePairShareOneMapperUntilTheLastRelease) {
    MR::NetworkDef* def = TwoRigDefinition();
    MR::NetworkDef* other = Locate(ZKTest::MakeMorphemeTestNetwork(1));
    ASSERT_NE(def, nullptr);
    ASSERT_NE(other, nullptr);
    MorphemeSkeletonMapperCache& cache = *system.GetMapperCache();
    const zk_uint32 liveBefore = heap.GetAllocatedBlockCount();

    MorphemeSkeletonMapper* first = cache.Acquire(&model.skeleton, def);
    MorphemeSkeletonMapper* second = cache.Acquire(&model.skeleton, def);
    MorphemeSkeletonMapper* third = cache.Acquire(&model.skeleton, other);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->GetUseCount(), 2);
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, first);
    EXPECT_EQ(cache.GetMapperCount(), 2u);

    cache.Release(first);
    EXPECT_EQ(cache.GetMapperCount(), 2u);
    EXPECT_EQ(first->GetUseCount(), 1);
    cache.Release(second);
    EXPECT_EQ(cache.GetMapperCount(), 1u);
    // A mapper that is not listed (here the one just freed) changes nothing.
    cache.Release(first);
    EXPECT_EQ(cache.GetMapperCount(), 1u);
    EXPECT_EQ(third->GetUseCount(), 1);
    cache.Release(third);
    EXPECT_EQ(cache.GetMapperCount(), 0u);
    EXPECT_EQ(heap.GetAllocatedBlockCount(), liveBefore);
}

TEST_F(MorphemeSkeletonMapperTest, AFailedBuildListsNothingAndFreesEverything) {
    MR::NetworkDef* def = TwoRigDefinition();
    ASSERT_NE(def, nullptr);
    const zk_uint32 liveBefore = heap.GetAllocatedBlockCount();
    heap.m_refuse = true;
    EXPECT_EQ(system.GetMapperCache()->Acquire(&model.skeleton, def), nullptr);
    heap.m_refuse = false;
    EXPECT_EQ(system.GetMapperCache()->GetMapperCount(), 0u);
    EXPECT_EQ(heap.GetAllocatedBlockCount(), liveBefore);
    EXPECT_EQ(system.GetMapperCache()->Acquire(nullptr, def), nullptr);
    EXPECT_EQ(heap.GetAllocatedBlockCount(), liveBefore);
}

TEST_F(MorphemeSkeletonMapperTest, OutputTurnsIntoTheGameFrameAndUnmappedBonesKeepTheirReference) {
    MR::NetworkDef* def = TwoRigDefinition();
    ASSERT_NE(def, nullptr);
    MorphemeSkeletonMapper* mapper = system.GetMapperCache()->Acquire(&model.skeleton, def);
    ASSERT_NE(mapper, nullptr);
    ModelBonePose pose(&heap);
    ASSERT_TRUE(pose.Init(&model.skeleton, nullptr));

    const float s = std::sqrt(0.5f);
    OutputBuffer out(4);
    out.Set(0, {1, 2, 3, 0}, {0, 0, 0, 1});  // Root
    out.Set(1, {4, 5, 6, 0}, {s, 0, 0, s});  // Spine: a quarter turn about x
    // Head (rig bone 2) is not marked as used; Extra (3) maps to no model bone.
    out.Set(3, {9, 9, 9, 0}, {0, 0, 0, 1});
    for (int frame = 0; frame < 2; ++frame) {
        // Whatever the pose held, unmapped and unused bones come back to their reference.
        BoneTransform moved = BoneTransform::Identity();
        moved.translation = Vector4{-8, -8, -8, 1};
        pose.SetLocal(2, moved);
        pose.SetLocal(3, moved);
        // Root and Spine take the network's transforms; the others their references.
        EXPECT_EQ(mapper->ApplyTransforms(pose, out.buffer, 0), 2u);
        const BoneTransform* local = pose.GetLocalTransforms();
        // The root: (x, y, z) -> (x, z, y), then half a turn about y: (-x, z, -y); its rotation
        // (0, 0, 0, 1) -> (0, 0, 0, -1), then turned: (0, -1, 0, 0).
        ExpectTransform(local[0], Vector4{-1, 3, -2, 1}, Vector4{0, -1, 0, 0});
        EXPECT_EQ(local[0].translation.w, 1.0f);
        // Spine: rotation (x, y, z, w) -> (x, z, y, -w); no turn for a child.
        ExpectTransform(local[1], Vector4{4, 6, 5, 1}, Vector4{s, 0, 0, -s});
        EXPECT_EQ(local[1].scale.x, 1.0f);
        ExpectTransform(local[2], Vector4{0, 0, 0, 1}, Vector4{0, 0, 0, 1});
        ExpectTransform(local[3], Vector4{5, 6, 7, 1}, Vector4{0, 0, 0, 1});
        // The model-space pose follows the new locals: Cape's (5, 6, 7) through Spine (-90 degrees
        // about x, then (4, 6, 5)) and the turned root.
        const BoneTransform& cape = pose.GetWorldMatrix(3);
        EXPECT_NEAR(cape.translation.x, -10, 1e-4f);
        EXPECT_NEAR(cape.translation.y, 16, 1e-4f);
        EXPECT_NEAR(cape.translation.z, -1, 1e-4f);
    }

    // Set 1 plays rig B, which lacks Root and Spine under those names: both take their reference,
    // the root still turned.
    OutputBuffer outB(2);
    outB.Set(0, {1, 1, 1, 0}, {0, 0, 0, 1});
    EXPECT_EQ(mapper->ApplyTransforms(pose, outB.buffer, 1), 1u);
    const BoneTransform* local = pose.GetLocalTransforms();
    ExpectTransform(local[0], Vector4{0, 0, 0, 1}, Vector4{0, 1, 0, 0});
    ExpectTransform(local[2], Vector4{1, 1, 1, 1}, Vector4{0, 0, 0, -1});
    // A set outside the definition leaves the pose alone.
    const BoneTransform before = local[2];
    EXPECT_EQ(mapper->ApplyTransforms(pose, out.buffer, 7), 0u);
    EXPECT_EQ(pose.GetLocalTransforms()[2].translation.x, before.translation.x);
    pose.Release();
    system.GetMapperCache()->Release(mapper);
}

TEST_F(MorphemeSkeletonMapperTest, ANaNInARigBonesOutputLeavesThePreviousLocalTransform) {
    MR::NetworkDef* def = TwoRigDefinition();
    ASSERT_NE(def, nullptr);
    MorphemeSkeletonMapper* mapper = system.GetMapperCache()->Acquire(&model.skeleton, def);
    ASSERT_NE(mapper, nullptr);
    ModelBonePose pose(&heap);
    ASSERT_TRUE(pose.Init(&model.skeleton, nullptr));
    OutputBuffer good(4);
    good.Set(0, {1, 2, 3, 0}, {0, 0, 0, 1});
    good.Set(1, {4, 5, 6, 0}, {0, 0, 0, 1});
    mapper->ApplyTransforms(pose, good.buffer, 0);
    const BoneTransform root = pose.GetLocalTransforms()[0];
    const BoneTransform spine = pose.GetLocalTransforms()[1];

    const float nan = std::numeric_limits<float>::quiet_NaN();
    OutputBuffer bad(4);
    bad.Set(0, {nan, 0, 0, 0}, {0, 0, 0, 1});  // a root is not turned a second time either
    bad.Set(1, {7, 7, 7, 0}, {0, nan, 0, 1});
    bad.Set(2, {1, 1, 1, 0}, {0, 0, 0, 1});
    // Only Head counts as posed: the broken bones kept what they had.
    EXPECT_EQ(mapper->ApplyTransforms(pose, bad.buffer, 0), 1u);
    const BoneTransform* local = pose.GetLocalTransforms();
    ExpectTransform(local[0], root.translation, root.rotation);
    ExpectTransform(local[1], spine.translation, spine.rotation);
    ExpectTransform(local[2], Vector4{1, 1, 1, 1}, Vector4{0, 0, 0, -1});
    pose.Release();
    system.GetMapperCache()->Release(mapper);
}
