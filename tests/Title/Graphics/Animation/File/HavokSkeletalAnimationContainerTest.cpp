/*
 * Checks how animation ids are read from file names and how two containers turn a binder of
 * packfiles into animations for a model skeleton. Loading gives each accepted file an id. A
 * request by id and model skeleton then builds an animation, which takes a bone map from the
 * installed cache and creates samplers. The recording cache here stands in for the real one, so
 * the tests can see which maps are still held and can make an acquisition fail. Samplers have to
 * be destroyed through their animation before the container releases its animations for the model.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/HavokPackfileWriter.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Platform/Havok/HavokTesting.h"
#include "Platform/Havok/hkaAnimation.h"
#include "Title/Source/Graphics/Animation/File/DemoSkeletalAnimationContainer.h"
#include "Title/Source/Graphics/Animation/File/HavokAnimationNames.h"
#include "Title/Source/Graphics/Animation/File/HavokSkeletalAnimationContainer.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/SkeletonBoneMapping.h"

namespace HavokContainerTestSupport {

// Maps model bones to kit bones of the same name (ignoring case) and records what is live; the
// prefix is kept as text. failNext makes the next acquisition fail.
struct RecordingBoneMap : SkeletonBoneMap {
    struct RecordingSkeletonMapperCache* cache = nullptr;
    const MdlSkeleton* modelSkeleton = nullptr;
    const hkaSkeleton* skeleton = nullptr;
    std::u16string name;
    // Starts at 1 for the caller whose request created the map.
    zk_int32 useCount = 1;
    std::vector<zk_int16> boneTable;
    // Gives −1 both for a bone without a counterpart and for an index past the table, so callers
    // have one case to handle.
    zk_int32 GetKitBone(zk_uint32 modelBone) const override { return modelBone < boneTable.size() ? boneTable[modelBone] : -1; }
    void Release() override;
};

struct RecordingSkeletonMapperCache : SkeletonBoneMapCache {
    // Deletes maps that were never released, so a test that stops early does not leak them.
    ~RecordingSkeletonMapperCache() override {
        for (RecordingBoneMap* map : live) delete map;
    }
    SkeletonBoneMap* AcquireBoneMap(const MdlSkeleton* modelSkeleton, const hkaSkeleton* skeleton, const zk_wchar* prefix) override {
        // The flag is used up by one call; the acquisition after it works again.
        if (failNext) {
            failNext = false;
            return nullptr;
        }
        // A null prefix and an empty one share the same key, and so the same map.
        std::u16string key = prefix != nullptr ? prefix : u"";
        for (RecordingBoneMap* map : live) {
            // Skeletons are compared by address and the prefix by its exact text, so two equal
            // skeletons at different addresses get separate maps.
            if (map->modelSkeleton == modelSkeleton && map->skeleton == skeleton && map->name == key) {
                ++map->useCount;
                return map;
            }
        }
        auto* map = new RecordingBoneMap();
        map->cache = this;
        map->modelSkeleton = modelSkeleton;
        map->skeleton = skeleton;
        map->name = key;
        for (zk_uint32 i = 0; i < modelSkeleton->m_boneCount; ++i) {
            zk_int16 index = -1;
            // Stops at the first match, so of several kit bones with the same name the lowest
            // index is taken.
            for (zk_int32 b = 0; b < skeleton->getNumBones() && index < 0; ++b) {
                std::u16string kit;
                for (const char* c = skeleton->getBoneName(b); *c != 0; ++c) kit.push_back(static_cast<zk_wchar>(*c));
                if (MatchNamePattern(modelSkeleton->m_bones[i].name, kit.c_str())) index = static_cast<zk_int16>(b);
            }
            // One entry is added for each model bone, matched or not, which keeps the table index
            // equal to the model bone index.
            map->boneTable.push_back(index);
        }
        live.push_back(map);
        return map;
    }
    // Pairs with AcquireBoneMap: only the last of the releases removes the map from the live list
    // and deletes it.
    void Release(RecordingBoneMap* map) {
        if (--map->useCount > 0) return;
        live.erase(std::find(live.begin(), live.end(), map));
        delete map;
    }
    bool failNext = false;
    std::vector<RecordingBoneMap*> live;
};

// Defined down here because the call needs the complete cache type, which follows the map's own
// declaration.
void RecordingBoneMap::Release() { cache->Release(this); }

using Bytes = std::vector<zk_uint8>;

// A binder of the named files (contents as given).
Bytes MakeBinder(const std::vector<std::pair<std::string, Bytes>>& files) { return ZKTest::MakeAnimationBinder(files); }

// The mapper cache is a recording one for each test; a model skeleton "b0", "b1", "extra".
struct HavokContainerFixture : ::testing::Test {
    HavokContainerFixture() {
        // The cache is installed for the whole program, so the destructor has to take it out again
        // before this fixture's member is destroyed.
        SetSkeletonMapperCache(&cache);
        std::vector<BoneTransform> reference(3, MakeBoneTransform(0, 0, 0));
        // The third bone gets a reference position unlike the others, so a pose that falls back to
        // the reference can be recognised.
        reference[2] = MakeBoneTransform(7, 8, 9);
        model = MakeTestSkeleton({u"b0", u"B1", u"extra"}, {-1, 0, 0}, reference);
    }
    ~HavokContainerFixture() override {
        model->Unref();
        SetSkeletonMapperCache(nullptr);
    }
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    RecordingSkeletonMapperCache cache;
    MdlSkeleton* model = nullptr;
};

}  // namespace HavokContainerTestSupport

using namespace HavokContainerTestSupport;

TEST(HavokAnimationNames, IdsComeFromTheDigitsOfEachNameForm) {
    struct Case {
        const char* stem;
        zk_int32 id;
    };
    // Each group has a fixed weight. \"a03_0200\" is 3 × 10000 + 200 = 30200, and \"a99_01_0007\"
    // is 99 × 1000000 + 1 × 10000 + 7. \"cam12_03_0456_7\" joins its digits to 120304567. The
    // eleven nines do not fit in 32 bits and are refused, not cut down.
    const Case cases[] = {
        {"a03_0200", 30200},
        {"a99_01_0007", 99010007},
        {"a7", 7},
        {"a100", 100},
        {"cam12_03_0456_7", 120304567},
        {"cam10_02_0123_4", 100201234},
        // Names that pass the prefix test but hold non-digits where the id is read, or end early.
        {"a1x", -1},
        {"a03_02x0", -1},
        {"a03_0", -1},
        {"a99_01_00z7", -1},
        {"cam1", -1},
        {"cam12_03_0456_x", -1},
        {"a99999999999", -1},
        // Not animation names.
        {"A03_0200", -1},
        {"Cam12_03_0456_7", -1},
        {"a0x_0200", -1},
        {"skeleton", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseHavokAnimationId(c.stem), c.id) << c.stem;
}

TEST(HavokAnimationNames, CutsceneNamesMatchTheirPatternOverTheWholeLength) {
    // The first number counts ten-thousands: 250 × 10000 + 7 = 2500007. A \"d\" in place of the
    // \"a\" adds 100000000, which keeps the two kinds apart.
    EXPECT_EQ(ParseCutsceneAnimationId(u"cut0250_a0007"), 2500007);
    EXPECT_EQ(ParseCutsceneAnimationId(u"cut0250_d0007"), 102500007);
    EXPECT_EQ(ParseCutsceneAnimationId(u"CUT0110_A0001"), 1100001);
    // Each number must have exactly four digits; one too few fails here and one too many on the
    // next line.
    EXPECT_EQ(ParseCutsceneAnimationId(u"cut110_a0001"), -1);
    EXPECT_EQ(ParseCutsceneAnimationId(u"cut0110_a00011"), -1);
    EXPECT_EQ(ParseCutsceneAnimationId(u"cut0110_b0001"), -1);
    // Letters match in either case, and each question mark takes exactly one digit, as the two
    // refusals below show.
    EXPECT_TRUE(MatchNamePattern(u"Ab12", u"aB??"));
    EXPECT_FALSE(MatchNamePattern(u"ab1x", u"ab??"));
    EXPECT_FALSE(MatchNamePattern(u"ab1", u"ab??"));
}

TEST_F(HavokContainerFixture, LoadNumbersAnimationsTakesTheFirstSkeletonAndSkipsBadFiles) {
    Bytes animation = ZKTest::MakeSimpleAnimationPackfile(2, 1.0f, "skel", false);
    Bytes broken = animation;
    // Damages the first byte only, so the name still gives an id and the content is what gets
    // refused.
    broken[0] = 'X';
    Bytes binder = MakeBinder({
        {"a03_0200.hkx", animation},
        {"skeleton.hkx", ZKTest::MakeSimpleAnimationPackfile(2, 1.0f)},
        {"a99_01_0007.HKX", animation},
        {"skeleton_L.hkx", ZKTest::MakeSimpleAnimationPackfile(5, 1.0f)},
        {"a7.hkx", animation},
        {"cam12_03_0456_7.hkx", animation},
        {"a1x.hkx", animation},
        {"a5.hkx", broken},
        {"a6.txt", animation},
    });
    HavokSkeletalAnimationContainer container(heap);
    ASSERT_TRUE(container.Load(binder.data(), static_cast<zk_uint32>(binder.size()), nullptr));
    std::vector<zk_int32> ids;
    for (zk_int32 i = 0; i < container.GetAnimationCount(); ++i) ids.push_back(container.GetAnimationId(i));
    // Four of the nine files become animations, in binder order. The upper-case extension is
    // accepted, while the bad name, the damaged file and the \".txt\" file are passed over without
    // failing the load.
    EXPECT_EQ(ids, (std::vector<zk_int32>{30200, 99010007, 7, 120304567}));
    ASSERT_NE(container.GetSkeleton(), nullptr);
    // Two bones show that \"skeleton.hkx\" was taken; the later \"skeleton_L.hkx\" has five and
    // must not replace it.
    EXPECT_EQ(container.GetSkeleton()->getNumBones(), 2);
    // The root keeps its translation free, while its child has it locked.
    EXPECT_FALSE(container.GetSkeleton()->isTranslationLocked(0));
    EXPECT_TRUE(container.GetSkeleton()->isTranslationLocked(1));
    EXPECT_EQ(HavokSkeletalAnimationContainer::SkeletonOf(container.GetDefaultBinding()), container.GetSkeleton());

    EXPECT_FALSE(container.Load(nullptr, 0, nullptr));
    EXPECT_FALSE(container.LoadFile(u"title:/chr/missing.anibnd", nullptr));
    // The failed loads have also dropped the animations of the earlier, successful one.
    EXPECT_EQ(container.GetAnimationCount(), 0);
    Bytes notABinder(64, 0);
    // Success does not mean that something was found: data that is no binder loads as an empty
    // container.
    EXPECT_TRUE(container.Load(notABinder.data(), static_cast<zk_uint32>(notABinder.size()), nullptr));
    EXPECT_EQ(container.GetAnimationCount(), 0);
}

TEST_F(HavokContainerFixture, SuffixSelectsAndIsCutOffAndVariantsCountByTens) {
    // Both names give 30200: the durations tell which file the entry came from.
    Bytes animation = ZKTest::MakeSimpleAnimationPackfile(2, 1.0f);
    Bytes binder = MakeBinder({{"a03_0200.hkx", ZKTest::MakeSimpleAnimationPackfile(2, 2.0f)}, {"a03_0200_x.hkx", animation}});
    HavokSkeletalAnimationContainer container(heap);
    // The suffix matches in either case and is removed before the id is read, so \"a03_0200_x\"
    // still becomes 30200. The file without the suffix is left out.
    ASSERT_TRUE(container.Load(binder.data(), static_cast<zk_uint32>(binder.size()), u"_X"));
    ASSERT_EQ(container.GetAnimationCount(), 1);
    EXPECT_EQ(container.GetAnimationId(0), 30200);
    MdlSkeletalAnimation* selected = container.GetAnimation(30200, model);
    ASSERT_NE(selected, nullptr);
    EXPECT_FLOAT_EQ(selected->GetDuration(), 1.0f);

    std::vector<std::pair<std::string, Bytes>> files;
    // Ids 119 to 130 lie on both sides of the group of ten from 120 to 129, so a count of 10
    // proves that both neighbours are excluded.
    for (int id = 119; id <= 130; ++id) files.push_back({"a" + std::to_string(id) + ".hkx", animation});
    binder = MakeBinder(files);
    ASSERT_TRUE(container.Load(binder.data(), static_cast<zk_uint32>(binder.size()), nullptr));
    EXPECT_EQ(container.CountVariants(120), 10);
}

TEST_F(HavokContainerFixture, SamplerMapsBonesByNameAndHoldsTheLastFrameAfterTheEnd) {
    Bytes binder = MakeBinder({{"a10.hkx", ZKTest::MakeSimpleAnimationPackfile(2, 2.0f)}});
    HavokSkeletalAnimationContainer container(heap);
    ASSERT_TRUE(container.Load(binder.data(), static_cast<zk_uint32>(binder.size()), nullptr));
    MdlSkeletalAnimation* animation = container.GetAnimation(10, model);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(container.GetAnimation(10, model), animation);
    EXPECT_EQ(container.GetAnimation(11, model), nullptr);
    EXPECT_FLOAT_EQ(animation->GetDuration(), 2.0f);

    // Taken after the animation exists, so the comparison at the end covers only what the sampler
    // allocates and frees.
    const int32_t kitBlocks = plat::havok::testing::GetThreadAnimationBlocks();
    MdlAnimationSampler* sampler = animation->CreateSampler(nullptr, nullptr, 5);
    ASSERT_NE(sampler, nullptr);
    EXPECT_EQ(static_cast<HavokAnimationSampler*>(sampler)->GetArgument(), 5);
    // One second of two is halfway, where the moving bone has covered 0.5 of its distance of 1.
    sampler->Advance(1.0f);
    BoneTransform pose[3];
    float weights[3] = {};
    ASSERT_TRUE(sampler->SamplePose(pose, weights, nullptr, false));
    EXPECT_NEAR(pose[1].translation.x, 0.5f, 1e-5f);  // "B1" maps to "b1" ignoring case
    EXPECT_NEAR(pose[2].translation.x, 7.0f, 1e-6f);  // no such bone: the model's reference
    // A bone filled from the reference still has full weight.
    EXPECT_FLOAT_EQ(weights[2], 1.0f);

    sampler->Advance(1.5f);  // past the end: held at the duration
    sampler->Advance(0.25f);
    sampler->SamplePose(pose, nullptr, nullptr, false);
    EXPECT_NEAR(pose[1].translation.x, 1.0f, 1e-5f);
    // Setting the time leaves the hold at the end: 0.5 + 0.5 is one second again, and x returns to
    // 0.5.
    sampler->SetTime(0.5f);
    sampler->Advance(0.5f);
    sampler->SamplePose(pose, nullptr, nullptr, false);
    EXPECT_NEAR(pose[1].translation.x, 0.5f, 1e-5f);
    animation->DestroySampler(sampler);
    EXPECT_EQ(plat::havok::testing::GetThreadAnimationBlocks(), kitBlocks);  // pose and sampling state freed

    // The map belongs to the animation, not the sampler, so it is still held after the sampler has
    // gone.
    EXPECT_EQ(cache.live.size(), 1u);
    container.ReleaseAnimations(model);
    EXPECT_TRUE(cache.live.empty());
    // This works only after the release above; a cached animation would be returned without asking
    // for a map. Without a map there is no animation.
    cache.failNext = true;
    EXPECT_EQ(container.GetAnimation(10, model), nullptr);
}

TEST_F(HavokContainerFixture, CutsceneActorsGetTheirOwnSkeletonAndBindingByName) {
    ZKTest::PackfileAnimationFile file;
    file.skeletons.push_back(ZKTest::MakeChainSkeleton("actorA", 2));
    file.skeletons.push_back(ZKTest::MakeChainSkeleton("actorB", 2));
    // The clips last one and three seconds, so a duration tells which actor's clip was chosen.
    file.clips.push_back(ZKTest::MakeTwoKeyClip(2, 1.0f, 0.0f));
    file.clips.push_back(ZKTest::MakeTwoKeyClip(2, 3.0f, 0.0f));
    // A binding ties a clip index to a skeleton by name, here clip 0 to \"actorA\" and clip 1 to
    // \"actorB\".
    file.bindings.push_back({0, "actorA", {0, 1}});
    file.bindings.push_back({1, "actorB", {0, 1}});
    Bytes packfile = ZKTest::WriteAnimationPackfile(file);
    // Three files go in but \"cut110\" lacks its fourth digit, so two animations remain. The
    // second is 100000000 + 110 × 10000 + 1 = 101100001.
    Bytes binder = MakeBinder({{"cut0250_a0007.hkx", packfile}, {"CUT0110_D0001.hkx", packfile}, {"cut110_a0001.hkx", packfile}});
    DemoSkeletalAnimationContainer container(heap);
    ASSERT_TRUE(container.Load(binder.data(), static_cast<zk_uint32>(binder.size())));
    ASSERT_EQ(container.GetAnimationCount(), 2);
    EXPECT_EQ(container.GetAnimationId(0), 2500007);
    EXPECT_EQ(container.GetAnimationId(1), 101100001);

    auto* a = static_cast<DemoSkeletalAnimation*>(container.GetAnimationBySkeletonName(2500007, model, u"actorA", false));
    auto* b = static_cast<DemoSkeletalAnimation*>(container.GetAnimationBySkeletonName(2500007, model, u"actorB", false));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(a->GetSkeleton()->getName(), "actorA");
    EXPECT_STREQ(b->GetSkeleton()->getName(), "actorB");
    EXPECT_FLOAT_EQ(b->GetDuration(), 3.0f);
    // The skeleton's name is passed to the cache as the prefix, which gives each actor a map of
    // its own.
    EXPECT_EQ(static_cast<RecordingBoneMap*>(b->GetMapper())->name, u"actorB");
    EXPECT_EQ(container.GetAnimationBySkeletonName(2500007, model, u"actorC", false), nullptr);
    EXPECT_EQ(container.GetAnimationBySkeletonName(2500007, model, u"actorB", true), b);  // same pair, same animation
    // A request without a skeleton name gets the first actor's animation, the same object as the
    // one asked for by name.
    EXPECT_EQ(container.GetAnimation(2500007, model), a);

    MdlAnimationSampler* sampler = b->CreateSampler(nullptr, nullptr, 0);
    ASSERT_NE(sampler, nullptr);
    EXPECT_FLOAT_EQ(sampler->GetDuration(), 3.0f);
    b->DestroySampler(sampler);

    // One call releases the animations of both actors for this model, and with them both maps.
    container.ReleaseAnimations(model);
    EXPECT_TRUE(cache.live.empty());
}
