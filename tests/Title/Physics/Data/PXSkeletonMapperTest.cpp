/*
 * Bone matching between a model skeleton and a Havok ("kit") skeleton is checked here, along with
 * the cache that shares the mappers and the pose copies that run through them. The helpers build
 * both skeletons; a case then acquires a mapper from a PXSkeletonMapperCache with an optional name
 * prefix and asks for bones in both directions, where -1 means no counterpart. Mappers are
 * reference counted, and each Acquire is paired with a Release unless the cache is left to free
 * them. The last case checks that PXSystem installs a cache for global use only between Initialize
 * and Finalize.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/HavokPackfileWriter.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Platform/Havok/hkaAnimation.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/Data/PXSkeletonMapper.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"
#include "Title/Source/Graphics/Animation/Skeleton/SkeletonBoneMapping.h"

namespace PXSkeletonMapperTestSupport {

// Kit skeletons come from a packfile held by a cloth holder (its container's skeletons).
struct KitSkeletons {
    // The animation container lists the skeletons by the indexes AddSkeleton returned, so it has
    // to be added after them. The load is checked with EXPECT because gtest's ASSERT macros return
    // from the function, which a constructor doesn't allow.
    explicit KitSkeletons(const std::vector<ZKTest::PackfileSkeleton>& skeletons) : holder(ZKKR::GetDefaultHeap()) {
        ZKTest::PackfileBuilder b;
        std::vector<zk_uint32> indexes;
        for (const auto& s : skeletons) indexes.push_back(b.AddSkeleton(s));
        b.AddAnimationContainer(indexes);
        bytes = b.Write();
        EXPECT_TRUE(holder.Load(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    }
    // The skeleton belongs to the holder, so this object must outlive any use of the pointer.
    hkaSkeleton* Get(const char* name) const { return holder.FindSkeleton(name); }
    // Declared before the holder, so the bytes are destroyed after it.
    std::vector<zk_uint8> bytes;
    HavokClothData holder;
};

// Builds a skeleton description from name and parent pairs; a parent is an index into the same
// list, and -1 marks a root.
ZKTest::PackfileSkeleton Kit(const std::string& name, const std::vector<std::pair<std::string, zk_int16>>& bones) {
    ZKTest::PackfileSkeleton s;
    s.name = name;
    for (const auto& [bone, parent] : bones) {
        ZKTest::PackfileBone b;
        b.name = bone;
        b.parent = parent;
        s.bones.push_back(b);
    }
    return s;
}

// Owns one reference to the skeleton and gives it up in the destructor. It must not be copied,
// since the copy would release the same reference again.
struct ModelSkeleton {
    ModelSkeleton(const std::vector<std::u16string>& names, const std::vector<zk_int16>& parents)
        : skeleton(MakeTestSkeleton(names, parents)) {}
    ~ModelSkeleton() { skeleton->Unref(); }
    MdlSkeleton* skeleton;
};

}  // namespace PXSkeletonMapperTestSupport

using namespace PXSkeletonMapperTestSupport;

TEST(PXSkeletonMapper, NamePatternsMatchDigitsAndLettersIgnoringCaseOverTheWholeLength) {
    // A question mark stands for one digit, and letters match in either case. That is why
    // "O12_3456" passes while the x in "o12_345x" fails.
    EXPECT_TRUE(MatchNamePattern(u"O12_3456", u"o??_????"));
    EXPECT_TRUE(MatchNamePattern(u"character", u"Character"));
    EXPECT_FALSE(MatchNamePattern(u"o12_345x", u"o??_????"));
    // One character too few or too many fails, so a pattern never matches just the beginning of a
    // name.
    EXPECT_FALSE(MatchNamePattern(u"o12_345", u"o??_????"));
    EXPECT_FALSE(MatchNamePattern(u"o12_34567", u"o??_????"));
    EXPECT_FALSE(MatchNamePattern(nullptr, u"a"));
}

TEST(PXSkeletonMapper, PrefixRulesMapModelAndKitBonesBothWays) {
    // A kit bone named exactly like the prefix belongs to the model bone with the prefix's leading
    // part ("o1234"), its full text ("cam0102") or, for c prefixes, "Character". Other model bones
    // are looked up as prefix, underscore, name: "Spine" becomes "c1234_5678_Spine". Without a
    // prefix the names are compared as they are.
    struct Case {
        const char16_t* prefix;
        std::u16string model;
        std::string kit;
    };
    // The model bone maps to the kit bone and the kit bone back to the model bone.
    const Case cases[] = {
        {u"o1234_0001", u"o1234", "o1234_0001"},
        {u"o12_3456_7890", u"o12_3456", "o12_3456_7890"},
        {u"cam0102", u"cam0102", "cam0102"},
        {u"c1234_5678", u"Character", "c1234_5678"},
        {u"c123456_7890", u"character", "c123456_7890"},
        {u"c1234_5678", u"Spine", "c1234_5678_Spine"},
        {nullptr, u"Spine", "Spine"},
    };
    for (const Case& c : cases) {
        // Both bones are roots in both skeletons, so no match can be inherited from a parent and
        // bone 0 has to stay at -1.
        ModelSkeleton model({u"Other", c.model}, {-1, -1});
        KitSkeletons kit({Kit("k", {{"unrelated", -1}, {c.kit, -1}})});
        PXSkeletonMapperCache cache(ZKKR::GetDefaultHeap());
        PXSkeletonMapper* mapper = cache.Acquire(model.skeleton, kit.Get("k"), c.prefix);
        ASSERT_NE(mapper, nullptr);
        EXPECT_EQ(mapper->GetKitBone(1), 1) << c.kit;
        EXPECT_EQ(mapper->GetModelBone(1), 1) << c.kit;
        EXPECT_EQ(mapper->GetKitBone(0), -1) << c.kit;
        EXPECT_EQ(mapper->GetModelBone(0), -1) << c.kit;
        mapper->Release();
    }
}

TEST(PXSkeletonMapper, UnmatchedBonesTakeTheirNearestMatchedAncestorButKitBonesOutsideThePrefixDoNot) {
    ModelSkeleton model({u"o1234", u"Spine", u"Finger"}, {-1, 0, 1});
    // Bones 0 and 4 share a name. Model bone 0 takes the first of them, while both kit bones lead
    // back to model bone 0.
    KitSkeletons kit({Kit("k", {{"o1234_0001", -1}, {"o1234_0001_Spine", 0}, {"o1234_0001_Tail", 1}, {"elsewhere", 1},
                                 {"o1234_0001", 1}})});
    PXSkeletonMapperCache cache(ZKKR::GetDefaultHeap());
    PXSkeletonMapper* mapper = cache.Acquire(model.skeleton, kit.Get("k"), u"o1234_0001");
    ASSERT_NE(mapper, nullptr);
    EXPECT_EQ(mapper->GetKitBone(0), 0);
    EXPECT_EQ(mapper->GetKitBone(1), 1);
    EXPECT_EQ(mapper->GetKitBone(2), 1);    // Finger → its parent Spine's kit bone
    EXPECT_EQ(mapper->GetModelBone(2), 1);  // Tail → Spine
    EXPECT_EQ(mapper->GetModelBone(3), -1);  // outside the prefix: no name, no walk
    // Bone 4 is matched by its own name; had it taken its parent's match, the answer would be 1.
    EXPECT_EQ(mapper->GetModelBone(4), 0);
    EXPECT_EQ(mapper->GetKitBone(3), -1);    // out of range
    mapper->Release();
}

TEST(PXSkeletonMapper, TheCacheSharesOneMapperPerRequestAndFreesItAfterTheLastRelease) {
    ModelSkeleton model({u"b0"}, {-1});
    KitSkeletons kit({Kit("k", {{"b0", -1}})});
    PXSkeletonMapperCache cache(ZKKR::GetDefaultHeap());
    PXSkeletonMapper* first = cache.Acquire(model.skeleton, kit.Get("k"), u"cam0001");
    // A separate buffer with the same text: the cache has to compare the characters of the prefix,
    // not its address.
    std::u16string samePrefix = u"cam0001";
    PXSkeletonMapper* second = cache.Acquire(model.skeleton, kit.Get("k"), samePrefix.c_str());
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetReferenceCount(), 2);
    // No prefix is a request of its own, so it gets a second mapper although the skeletons are the
    // same.
    PXSkeletonMapper* unprefixed = cache.Acquire(model.skeleton, kit.Get("k"), nullptr);
    EXPECT_NE(unprefixed, first);
    EXPECT_EQ(cache.GetMapperCount(), 2u);
    first->Release();
    EXPECT_EQ(cache.GetMapperCount(), 2u);
    // The last reference goes here and the mapper is freed, so neither first nor second may be
    // used afterwards.
    second->Release();
    EXPECT_EQ(cache.GetMapperCount(), 1u);
    PXSkeletonMapper* again = cache.Acquire(model.skeleton, kit.Get("k"), u"cam0001");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetReferenceCount(), 1);  // built anew
    EXPECT_EQ(cache.GetMapperCount(), 2u);
    // The cache frees what is left when it goes.
}

TEST(PXSkeletonMapper, PoseCopiesGoThroughTheMapsAndLeaveUnmappedBones) {
    ModelSkeleton model({u"root", u"arm", u"extra"}, {-1, 0, 0});
    KitSkeletons kit({Kit("k", {{"root", -1}, {"arm", 0}, {"kitOnly", -1}})});
    PXSkeletonMapperCache cache(ZKKR::GetDefaultHeap());
    PXSkeletonMapper* mapper = cache.Acquire(model.skeleton, kit.Get("k"), nullptr);
    ASSERT_NE(mapper, nullptr);
    EXPECT_EQ(mapper->GetKitBone(2), 0);  // extra → root by its parent

    ModelBonePose pose(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(pose.Init(model.skeleton, nullptr));
    // Only the arm is moved, so the 5 found in the kit pose can only have come through the map.
    pose.SetModel(1, MakeBoneTransform(0, 5, 0), false);
    hkQsTransform kitPose[3];
    mapper->CopyToKitPose(kitPose, pose);
    EXPECT_FLOAT_EQ(kitPose[1].m_translation.y, 5.0f);
    EXPECT_FLOAT_EQ(kitPose[2].m_rotation.w, 1.0f);  // no model bone: identity
    EXPECT_FLOAT_EQ(kitPose[2].m_scale.w, 1.0f);

    // The root's x of 1 and the arm's z of 7 tell the bones apart. After the full copy the arm has
    // x 0 in model space and its parent x 1, so its local x is 0 - 1 = -1.
    kitPose[0].m_translation = {1, 0, 0, 0};
    kitPose[1].m_translation = {0, 0, 7, 0};
    // The 0 in the first place holds back the root, which keeps its x of 0 until the unmasked copy
    // below.
    const zk_uint8 mask[3] = {0, 1, 1};
    mapper->CopyFromKitPoseMasked(pose, kitPose, mask);
    EXPECT_FLOAT_EQ(pose.GetWorldMatrix(0).translation.x, 0.0f);  // masked out
    EXPECT_FLOAT_EQ(pose.GetWorldMatrix(1).translation.z, 7.0f);
    mapper->CopyFromKitPose(pose, kitPose);
    EXPECT_FLOAT_EQ(pose.GetWorldMatrix(0).translation.x, 1.0f);
    EXPECT_FLOAT_EQ(pose.GetWorldMatrix(2).translation.x, 1.0f);  // extra follows root's kit bone
    // Model space is authoritative afterwards: locals come from it.
    EXPECT_FLOAT_EQ(pose.GetLocalMatrix(1).translation.x, -1.0f);
    mapper->Release();
}

// The free function GetSkeletonMapperCache answers the system's own cache after Initialize and
// null after Finalize, so callers may rely on it only in between.
TEST(PXSkeletonMapper, ThePhysicsSystemInstallsTheSharedCacheWhileInitialised) {
    PXSystem system(GetSystemHeapAllocator());
    PXSystemInitParams params;
    params.heapAllocator = GetSystemHeapAllocator();
    ASSERT_TRUE(system.Initialize(params));
    ASSERT_NE(system.GetSkeletonMapperCache(), nullptr);
    EXPECT_EQ(GetSkeletonMapperCache(), system.GetSkeletonMapperCache());
    system.Finalize();
    EXPECT_EQ(GetSkeletonMapperCache(), nullptr);
}
