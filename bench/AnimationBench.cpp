// Pose work per frame on a 60-bone skeleton (a humanoid's size). BM_PoseResolveAllDirty: every
// bone model stale, then Resolve(-1) brings the whole pose to model space in index order.
// BM_MixerSamplePose: an animated skeleton with three Ap2 controls (two normal, one additive) over
// one 60-object animation (key format 8, three keys per object), stepped by one 30 Hz frame and
// sampled into one pose. 60 bones is above the temporary heap's 50-bone limit, so the scratch pose
// comes from heap 14.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/Ap2Writer.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Title/Source/Graphics/Animation/File/AniFileAnimation.h"
#include "Title/Source/Graphics/Animation/File/Ap2AnimFile.h"
#include "Title/Source/Graphics/Animation/Playback/MdlAnimatedSkeleton.h"
#include "Title/Source/Graphics/Animation/Playback/MdlDefaultAnimationControl.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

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
    {
        BoneTransform& last = pose.GetModelTransforms()[kBones - 1];
        last.translation = {0.0f, 0.0f, 0.0f, 0.0f};
        pose.MarkAll(ModelBonePose::kLocalStale, ModelBonePose::kModelStale);
        pose.Resolve(-1);
        const float length = last.translation.x * last.translation.x + last.translation.y * last.translation.y +
                             last.translation.z * last.translation.z;
        ZKBench::Require(length > 0.25f, "the last bone is brought to model space, away from the root");
    }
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

// One object per bone ("Bone<i>", "Root" for bone 0), keys at frames 0, 15 and 30 moving and
// turning each bone a little.
ZKTest::Ap2AnimationDescription MakeAnimation(float phase) {
    ZKTest::Ap2AnimationDescription a;
    a.endFrame = 30;
    a.floatValues = {{0.0f, 0.0f, 0.0f}, {0.1f * phase, 0.2f, 0.0f}, {0.0f, 0.2f * phase, 0.0f}, {1.0f, 1.0f, 1.0f},
                     {0.1f, 0.0f, 0.05f * phase}};
    for (int i = 0; i < kBones; ++i) {
        ZKTest::Ap2ObjectDescription o;
        o.name = i == 0 ? "Root" : "Bone" + std::to_string(i);
        o.keyFormat = 8;
        ZKTest::Ap2KeyDescription key;
        key.pi = 0, key.po = 0, key.s = 3;
        key.frame = 0, key.p = 0, key.r = 0;
        o.keys.push_back(key);
        key.frame = 15, key.p = 1, key.r = 2;
        o.keys.push_back(key);
        key.frame = 30, key.p = 0, key.r = 4;
        o.keys.push_back(key);
        a.objects.push_back(o);
    }
    return a;
}

void BM_MixerSamplePose(benchmark::State& state) {
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    MdlSkeleton* skeleton = MakeSkeleton();
    std::vector<ZKTest::Bytes> images;
    std::vector<Ap2AnimFileSingle*> files;
    std::vector<AniFileAnimationAdapter*> adapters;
    MdlAnimatedSkeleton* mixer = new (heap) MdlAnimatedSkeleton(heap, skeleton);
    mixer->AddRef();
    const zk_uint8 modes[3] = {kMdlBlendNormal, kMdlBlendNormal, kMdlBlendAdditive};
    for (int i = 0; i < 3; ++i) images.push_back(ZKTest::WriteAp2Single(MakeAnimation(1.0f + i)));
    for (int i = 0; i < 3; ++i) {
        Ap2AnimFileSingle* file = new (heap) Ap2AnimFileSingle(heap);
        if (!file->Load(images[i].data(), static_cast<zk_uint32>(images[i].size()))) state.SkipWithError("Ap2 load failed");
        files.push_back(file);
        AniFileAnimationAdapter* adapter = new (heap) AniFileAnimationAdapter(heap, file->GetAnimFileInfo(0), skeleton);
        adapter->AddRef();
        adapters.push_back(adapter);
        MdlDefaultAnimationControl* control = new (heap) MdlDefaultAnimationControl(heap, skeleton, adapter, modes[i]);
        control->m_loop = 1;
        control->m_weight = i == 2 ? 0.5f : 0.5f + 0.25f * i;
        control->SetTime(0.1f * i);
        mixer->AddControl(control);
    }
    std::vector<BoneTransform> pose(kBones);
    mixer->StepControls(1.0f / 30.0f);
    ZKBench::Require(mixer->GetControlCount() == 3 && mixer->SamplePose(pose.data()), "the three controls sample a pose");
    for (auto _ : state) {
        mixer->StepControls(1.0f / 30.0f);
        mixer->SamplePose(pose.data());
        benchmark::DoNotOptimize(pose.data());
    }
    state.SetItemsProcessed(state.iterations() * kBones);
    mixer->Unref();
    for (AniFileAnimationAdapter* adapter : adapters) adapter->Unref();
    for (Ap2AnimFileSingle* file : files) ZKKR::DeleteObject(file, heap);
    skeleton->Unref();
}
BENCHMARK(BM_MixerSamplePose);

}  // namespace AnimationBench
