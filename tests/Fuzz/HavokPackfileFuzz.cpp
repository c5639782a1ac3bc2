// Reads arbitrary bytes as an animation packfile (check, size query, in-place load, then every
// object walked and every binding sampled) and as a binder of packfiles through both animation
// containers, with their animations sampled on a small model skeleton. Nothing may read outside
// the input or the loaded block, and a refused image must answer no size.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Platform/Havok/hkPackfile.h"
#include "Platform/Havok/hkaAnimatedSkeleton.h"
#include "Title/Source/Physics/Data/PXSkeletonMapper.h"
#include "Title/Source/Graphics/Animation/File/DemoSkeletalAnimationContainer.h"
#include "Title/Source/Graphics/Animation/File/HavokSkeletalAnimationContainer.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"

namespace HavokPackfileFuzz {

// Volatile, so each store counts as a side effect and the optimizer must keep the reads that feed
// it.
volatile float g_sink;

// Plays one binding through the runtime's blend path for three steps. The control lives on this
// stack frame and is handed over by address, so it has to be removed again before the function
// returns.
void SampleBinding(const hkaSkeleton* skeleton, hkaAnimationBinding* binding) {
    hkaAnimatedSkeleton animated(skeleton);
    animated.setReferencePoseWeightThreshold(0.05f);
    hkaDefaultAnimationControl control(binding, true, -1);
    control.easeIn(0.0f);
    animated.addAnimationControl(&control);
    hkaPose pose(skeleton);
    // The steps add up to 0, 0.3 and 5.3, so one control is sampled at its start, a little way in
    // and after a long jump.
    for (float dt : {0.0f, 0.3f, 5.0f}) {
        animated.stepDeltaTime(dt);
        animated.sampleAndCombineAnimations(pose.getLocalTransforms(), pose.getFloatSlotValues());
        hkQsTransform delta;
        animated.getDeltaReferenceFrame(dt, delta);
        g_sink = delta.m_translation.x;
        // A loaded skeleton may have no bones, and then there is no first transform to read.
        if (skeleton->getNumBones() > 0) g_sink = pose.getLocalTransforms()[0].m_rotation.w;
    }
    // Locals are destroyed in reverse order, so the control goes before the animated skeleton.
    // Without this removal the skeleton would still hold a pointer to a dead control when its own
    // destructor runs.
    animated.removeAnimationControl(&control);
}

void WalkPackfile(const std::uint8_t* data, std::size_t size) {
    hkPackfile::Result result = hkPackfileCheck(data, size);
    std::uint32_t loaded = hkPackfileGetLoadedSize(data, size);
    // The check and the size query must agree: a nonzero size exactly when the check answers kOk.
    // A refused image with a size aborts, and so does an accepted one with size 0.
    if ((result == hkPackfile::kOk) != (loaded != 0)) std::abort();
    if (loaded == 0) return;
    // The 16 spare bytes pay for rounding the block up to a 16-byte boundary, which skips at most
    // 15. Storage at an address ending in 8 gives 8 + 15 = 23, masked to 16, so 8 bytes are
    // skipped and the full loaded size still fits.
    std::vector<std::uint8_t> storage(loaded + 16);
    void* block = reinterpret_cast<void*>((reinterpret_cast<std::uintptr_t>(storage.data()) + 15) & ~std::uintptr_t(15));
    hkPackfileContents* contents = hkPackfileLoadInPlace(block, loaded, data, size);
    // Only an image that passed the check gets this far, so a null result counts as a failure and
    // not as a refusal.
    if (contents == nullptr) std::abort();
    if (hkaAnimationContainer* container = contents->getAnimationContainer()) {
        for (std::int32_t s = 0; s < container->m_numSkeletons; ++s) {
            const hkaSkeleton* skeleton = container->m_skeletons[s];
            // strlen runs to the terminator, so a name that is not closed inside the block shows
            // up as a read past its end.
            g_sink = static_cast<float>(std::strlen(skeleton->getName()));
            for (std::int32_t b = 0; b < skeleton->getNumBones(); ++b) {
                g_sink = static_cast<float>(std::strlen(skeleton->getBoneName(b)) + skeleton->getParentIndex(b));
                g_sink = skeleton->getReferencePose(b).m_rotation.w;
            }
        }
        for (std::int32_t i = 0; i < container->m_numBindings; ++i) {
            g_sink = static_cast<float>(std::strlen(container->m_bindings[i]->getOriginalSkeletonName()));
            // Every binding is sampled on the first skeleton, whatever skeleton name it carries,
            // so its track mapping may not suit that skeleton's bone count.
            if (container->m_numSkeletons > 0) SampleBinding(container->m_skeletons[0], container->m_bindings[i]);
        }
    }
    // The contents lie inside storage, so they are unloaded while the vector still exists.
    hkPackfileUnload(contents);
}

// Works through the base class, so both containers take the same path. An id that yields no
// animation, or an animation that yields no sampler, is skipped.
void SampleAll(MdlSkeletalAnimationContainer& container, MdlSkeleton* model) {
    for (std::int32_t i = 0; i < container.GetAnimationCount(); ++i) {
        MdlSkeletalAnimation* animation = container.GetAnimation(container.GetAnimationId(i), model);
        if (animation == nullptr) continue;
        MdlAnimationSampler* sampler = animation->CreateSampler(nullptr, nullptr, 0);
        if (sampler == nullptr) continue;
        // One transform for each bone of the three-bone model made in the entry point. SamplePose
        // is given no length, so a larger model needs a larger array here.
        BoneTransform pose[3];
        float floats[4];
        sampler->Advance(0.4f);
        sampler->SamplePose(pose, nullptr, nullptr, false);
        sampler->GetFloatTracks(floats, 4);
        g_sink = pose[1].rotation.w;
        animation->DestroySampler(sampler);
    }
    // Each sampler was destroyed in its own pass of the loop, so none is left when the model's
    // animations are released.
    container.ReleaseAnimations(model);
}

}  // namespace HavokPackfileFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace HavokPackfileFuzz;
    if (size > (1u << 20)) return 0;
    // The copy has the input's exact length, so a sanitizer can catch a read just past the last
    // byte.
    std::vector<std::uint8_t> image(data, data + size);
    WalkPackfile(image.data(), image.size());

    // Built once and shared by all inputs. The parents -1, 0, 1 make a chain: b1 hangs from b0,
    // and actor from b1.
    static MdlSkeleton* model = MakeTestSkeleton({u"b0", u"b1", u"actor"}, {-1, 0, 1});
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    // The mappers the animations bind through are the physics layer's, as in the game.
    static PXSkeletonMapperCache* mappers = new PXSkeletonMapperCache(heap);
    SetSkeletonMapperCache(mappers);
    HavokSkeletalAnimationContainer animations(heap);
    // The result of Load is not looked at, so SampleAll also runs after a refusal and relies on
    // the container's own animation count.
    animations.Load(image.data(), static_cast<zk_uint32>(image.size()), nullptr);
    SampleAll(animations, model);
    DemoSkeletalAnimationContainer cutscenes(heap);
    cutscenes.Load(image.data(), static_cast<zk_uint32>(image.size()));
    SampleAll(cutscenes, model);
    // SampleAll has already released the model's animations, so these lookups start afresh, with a
    // skeleton name that matches none of the model's bones.
    for (std::int32_t i = 0; i < cutscenes.GetAnimationCount(); ++i)
        cutscenes.GetAnimationBySkeletonName(cutscenes.GetAnimationId(i), model, u"actorB", false);
    return 0;
}
