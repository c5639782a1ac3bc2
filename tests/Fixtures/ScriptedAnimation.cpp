/*
 * Plays back answers a test has put on an animation. Each sampler keeps a pointer to the animation
 * that made it and reads the script there at the moment of the call, so a changed script shows in
 * the next answer, and samplers of one animation share one call log. The container looks up
 * animations by id and holds a reference on those passed to Add. MakeTestSkeleton turns a list of
 * parents into the linked bones a skeleton is built from.
 */
#include "Fixtures/ScriptedAnimation.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlObj.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"

ScriptedSkeletalAnimation::~ScriptedSkeletalAnimation() {
    if (destroyedFlag != nullptr) *destroyedFlag = true;
}

void ScriptedSkeletalAnimation::DeleteSelf() { ZKKR::DeleteObject(this, ZKKR::GetAllocatorOf(this)); }

MdlAnimationSampler* ScriptedSkeletalAnimation::CreateSampler(MdlSkeleton* skeleton, ZKKR::ZKAllocator* allocator, zk_int32 mode) {
    // Noted before failCreate is looked at, so a refused call still shows its mode and skeleton
    // but leaves createdSamplers alone.
    lastMode = mode;
    lastSkeleton = skeleton;
    if (failCreate) return nullptr;
    ++createdSamplers;
    return new (allocator != nullptr ? allocator : ZKKR::GetDefaultHeap()) ScriptedAnimationSampler(this);
}

void ScriptedSkeletalAnimation::DestroySampler(MdlAnimationSampler* sampler) {
    if (sampler == nullptr) return;
    ++destroyedSamplers;
    // The heap is asked of the sampler itself, because CreateSampler may have used the caller's
    // allocator or the default heap.
    ZKKR::DeleteObject(sampler, ZKKR::GetAllocatorOf(sampler));
}

// std::to_string writes six decimals, so 0.5 is logged as "SetTime 0.500000".
void ScriptedAnimationSampler::SetTime(zk_float32 seconds) { m_script->calls.push_back("SetTime " + std::to_string(seconds)); }

void ScriptedAnimationSampler::Advance(zk_float32 seconds) { m_script->calls.push_back("Advance " + std::to_string(seconds)); }

bool ScriptedAnimationSampler::SamplePose(BoneTransform* pose, zk_float32* weights, const MdlBoneWeightMask*, bool flag) {
    m_script->calls.push_back(std::string("SamplePose flag=") + (flag ? "1" : "0"));
    if (!m_script->samplePoseResult) return false;
    // The script's size bounds the copy: pose needs room for that many bones, and bones past it
    // keep their old values.
    for (size_t i = 0; i < m_script->pose.size(); ++i) pose[i] = m_script->pose[i];
    if (weights != nullptr)
        for (size_t i = 0; i < m_script->weights.size(); ++i) weights[i] = m_script->weights[i];
    return true;
}

bool ScriptedAnimationSampler::GetMotionDelta(zk_float32 seconds, BoneTransform* out, zk_float32* weight, const MdlBoneWeightMask*) {
    m_script->calls.push_back("GetMotionDelta " + std::to_string(seconds));
    if (!m_script->motionResult) return false;
    *out = m_script->motionDelta;
    if (weight != nullptr) *weight = m_script->motionWeight;
    return true;
}

bool ScriptedAnimationSampler::GetMarkerTransform(zk_int32 marker, BoneTransform* out, bool) {
    if (marker < 0 || static_cast<size_t>(marker) >= m_script->markers.size()) return false;
    *out = m_script->markers[marker];
    return true;
}

ScriptedAnimationContainer::~ScriptedAnimationContainer() {
    for (Entry& entry : entries) entry.animation->Unref();
    if (destroyedFlag != nullptr) *destroyedFlag = true;
}

void ScriptedAnimationContainer::Add(zk_int32 id, MdlSkeletalAnimation* animation) {
    animation->AddRef();
    entries.push_back({id, animation});
}

MdlSkeletalAnimation* ScriptedAnimationContainer::GetAnimation(zk_int32 animationId, MdlSkeleton*) {
    // With a repeated id the entry added first wins. The pointer comes without a new reference.
    for (Entry& entry : entries)
        if (entry.id == animationId) return entry.animation;
    return nullptr;
}

zk_int32 ScriptedAnimationContainer::GetAnimationId(zk_int32 index) {
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) return -1;
    return entries[index].id;
}

BoneTransform MakeBoneTransform(zk_float32 tx, zk_float32 ty, zk_float32 tz, zk_float32 qx, zk_float32 qy, zk_float32 qz,
                                zk_float32 qw) {
    BoneTransform t = BoneTransform::Identity();
    t.translation = {tx, ty, tz, 1.0f};
    t.rotation = {qx, qy, qz, qw};
    return t;
}

MdlSkeleton* MakeTestSkeleton(const std::vector<std::u16string>& names, const std::vector<zk_int16>& parents,
                              const std::vector<BoneTransform>& reference) {
    // parents is read once per name, so it needs at least as many entries.
    size_t count = names.size();
    std::vector<Flver::MdlObjBone> bones(count);
    std::vector<Matrix34> matrices(count);
    for (size_t i = 0; i < count; ++i) {
        bones[i] = {};
        bones[i].name = names[i].c_str();
        bones[i].parentIndex = parents[i];
        bones[i].firstChildIndex = -1;
        bones[i].nextSiblingIndex = -1;
        bones[i].fourthLink = -1;
    }
    // Links: each parent's first child is its lowest-indexed child, siblings in index order.
    for (size_t i = count; i-- > 0;) {
        zk_int16 p = parents[i];
        if (p < 0) continue;
        // Working down from the last bone and inserting at the front gives index order: for
        // parents {-1, 0, 0} bone 2 is linked first, then bone 1 before it, so bone 0 has first
        // child 1 and bone 1 has next sibling 2.
        bones[i].nextSiblingIndex = bones[p].firstChildIndex;
        bones[p].firstChildIndex = static_cast<zk_int16>(i);
    }
    // Roots chain as siblings so a walk from bone 0 reaches every bone.
    zk_int16 nextRoot = -1;
    for (size_t i = count; i-- > 0;) {
        if (parents[i] >= 0) continue;
        bones[i].nextSiblingIndex = nextRoot;
        nextRoot = static_cast<zk_int16>(i);
    }
    for (size_t i = 0; i < count; ++i) matrices[i] = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    Flver::MdlObj list;
    list.boneCount = static_cast<zk_uint32>(count);
    list.bones = bones.data();
    Flver::MdlMtx mtx;
    mtx.count = static_cast<zk_uint32>(count);
    mtx.matrices = matrices.data();
    MdlSkeleton* skeleton = new (ZKKR::GetDefaultHeap()) MdlSkeleton(ZKKR::GetDefaultHeap());
    // Taken before the build, so that Unref after a failed one drops the last reference; after a
    // good one it belongs to the caller.
    skeleton->AddRef();
    if (!skeleton->BuildFromModel(list, mtx)) {
        skeleton->Unref();
        return nullptr;
    }
    // A short reference list leaves the remaining bones as the build set them; extra entries are
    // ignored.
    for (size_t i = 0; i < reference.size() && i < count; ++i) skeleton->m_referencePose[i] = reference[i];
    return skeleton;
}
