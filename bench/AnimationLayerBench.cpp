// Sampling and blending three layers on a 60-bone skeleton: each update steps three fading
// layers, samples their packfile clips through the animation kit and blends the result into the
// model's local pose. The animations bind to the model through the physics layer's skeleton
// mappers, as in the game: without a mapper cache no animation binds and no layer starts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/HavokPackfileWriter.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Title/Source/Physics/Data/PXSkeletonMapper.h"
#include "Title/Source/Graphics/Animation/File/HavokSkeletalAnimationContainer.h"
#include "Title/Source/Graphics/Animation/Playback/MdlAnimationPlayer.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/SkeletonBoneMapping.h"

namespace AnimationLayerBench {

constexpr zk_uint32 kBones = 60;

// Three 2-second clips of 61 frames on the chain skeleton "b0".."b59".
std::vector<zk_uint8> MakeBinder() {
    std::vector<std::pair<std::string, std::vector<zk_uint8>>> files;
    files.push_back({"skeleton.hkx", ZKTest::MakeSimpleAnimationPackfile(kBones, 2.0f)});
    for (int id = 1; id <= 3; ++id) {
        ZKTest::PackfileAnimationFile file;
        ZKTest::PackfileClip clip = ZKTest::MakeTwoKeyClip(kBones, 2.0f, 0.3f * id, 4, true);
        clip.frames.resize(61, clip.frames[1]);
        clip.floatFrames.resize(61, clip.floatFrames[1]);
        clip.motion.resize(61, clip.motion[1]);
        file.clips.push_back(clip);
        ZKTest::PackfileBinding binding;
        binding.skeletonName = "skel";
        for (zk_uint32 b = 0; b < kBones; ++b) binding.trackToBone.push_back(static_cast<zk_int16>(b));
        file.bindings.push_back(binding);
        files.push_back({"a" + std::to_string(id) + ".hkx", ZKTest::WriteAnimationPackfile(file)});
    }
    return ZKTest::MakeAnimationBinder(files);
}

}  // namespace AnimationLayerBench

static void BM_ThreeLayersOnSixtyBones(benchmark::State& state) {
    using namespace AnimationLayerBench;
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    std::vector<std::u16string> names;
    std::vector<zk_int16> parents;
    for (zk_uint32 b = 0; b < kBones; ++b) {
        std::string name = "b" + std::to_string(b);  // as the packfile spells its bones
        names.push_back(std::u16string(name.begin(), name.end()));
        parents.push_back(static_cast<zk_int16>(static_cast<zk_int32>(b) - 1));
    }
    MdlSkeleton* skeleton = MakeTestSkeleton(names, parents);
    PXSkeletonMapperCache mappers(heap);
    SetSkeletonMapperCache(&mappers);
    std::vector<zk_uint8> binder = MakeBinder();
    HavokSkeletalAnimationContainer container(heap);
    ZKBench::Require(container.Load(binder.data(), static_cast<zk_uint32>(binder.size()), nullptr) &&
                         container.GetAnimationId(2) == 3,
                     "the binder holds the three clips");
    {
        MdlAnimationPlayer player(heap);
        player.Setup(&container, skeleton, nullptr, nullptr, nullptr);
        for (int id = 1; id <= 3; ++id) {
            MdlAnimationPlayRequest request;
            request.animationId = id;
            request.flags = kMdlPlayLoop | kMdlPlayRootMotion;
            request.weight = 0.5f;
            request.fadeInTime = 0.5f;
            ZKBench::Require(player.Play(request) != MdlAnimationPlayer::kNoLayer, "each of the three layers starts");
        }
        std::vector<BoneTransform> pose(kBones, BoneTransform::Identity());
        player.Update(1.0f / 60.0f);
        ZKBench::Require(player.GetTotalWeight() > 0.0f, "the fading layers carry weight after one update");
        for (auto _ : state) {
            player.Update(1.0f / 60.0f);
            player.BlendIntoPose(pose.data());
            benchmark::DoNotOptimize(pose.data());
        }
        container.ReleaseAnimations(skeleton);
    }
    SetSkeletonMapperCache(nullptr);
    skeleton->Unref();
}
BENCHMARK(BM_ThreeLayersOnSixtyBones);
