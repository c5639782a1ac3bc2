// Pose work per frame on a 60-bone skeleton (a humanoid's size). BM_PoseResolveAllDirty: every
// bone model stale, then Resolve(-1) brings the whole pose to model space in index order.
// BM_MixerSamplePose: an animated skeleton with three Ap2 controls (two normal, one additive)
// stepped by one 30 Hz frame and sampled into one pose; the scratch pose comes from the
// temporary heap (60 bones is above its 50-bone limit, so this times the heap-14 path).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Title/Source/Graphics/Animation/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/ModelBonePose.h"

namespace AnimationBench {

constexpr int kBones = 60;

// A spine of 20 bones with two 20-bone limbs hanging from its middle, each bone offset and turned a
// little from its parent.
MdlSkeleton* MakeSkeleton() {
    std::vector<std::u16string> names(kBones);
    std::vector<zk_int16> parents(kBones);
    std::vector<BoneTransform> reference(kBones);
    for (int i = 0; i < kBones; ++i) {
        std::string name = "Bone" + std::to_string(i);
        names[i] = std::u16string(name.begin(), name.end());
        parents[i] = static_cast<zk_int16>(i == 0 ? -1 : (i == 20 || i == 40) ? 10 : i - 1);
        reference[i] = MakeBoneTransform(0.01f * i, 0.1f, 0, 0.05f, 0.02f, 0, 0.9985f);
    }
    names[0] = u"Root";
    return MakeTestSkeleton(names, parents, reference);
}

void BM_PoseResolveAllDirty(benchmark::State& state) {
    MdlSkeleton* skeleton = MakeSkeleton();
    ModelBonePose pose(ZKKR::GetDefaultHeap());
    pose.Init(skeleton, nullptr);
    for (auto _ : state) {
        pose.MarkAll(ModelBonePose::kLocalStale, ModelBonePose::kModelStale);
        pose.Resolve(-1);
        benchmark::DoNotOptimize(pose.GetModelTransforms());
    }
    state.SetItemsProcessed(state.iterations() * kBones);
    pose.Release();
    skeleton->Unref();
}
BENCHMARK(BM_PoseResolveAllDirty);

}  // namespace AnimationBench
