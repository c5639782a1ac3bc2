/*
 * Plays keyed object animations from a file on a model skeleton. The adapter pairs one file's info
 * with one skeleton, matches objects to bones by name and makes the samplers. A sampler owns one
 * cursor per object: SetTime and Advance move the cursors, while SamplePose, GetMotionDelta and
 * GetMarkerTransform read them where they stand. Mode 1 is additive and expresses poses relative
 * to the first frame. Constructors may stop early when memory runs out, so a sampler is checked
 * with IsValid before it is handed out.
 */
#include "Title/Source/Graphics/Animation/File/AniFileAnimation.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Text/ZKTextEncoding.h"
#include "Title/Source/Graphics/Animation/File/Ap2AnimFile.h"
#include "Title/Source/Graphics/Animation/File/Ap2Format.h"
#include "Title/Source/Graphics/Animation/Playback/MdlMirroredSkeletalAnimation.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"

namespace AniFileAnimationDetail {

// Callers work in seconds and the cursors in frames; these two constants convert between them.
constexpr float kFramesPerSecond = 30.0f;
constexpr float kSecondsPerFrame = 0.033333335f;
// The position in this table is the marker number that GetMarkerTransform takes.
const char* const kMarkerNames[4] = {"adjust_marker00", "adjust_marker01", "adjust_marker02", "adjust_marker03"};

// Only the vertical-axis part of a rotation: x and z cleared, then normalised.
Vector4 VerticalPart(const Vector4& q) { return BoneTransformMath::QuatNormalizeOrIdentity(Vector4{0.0f, q.y, 0.0f, q.w}); }

}  // namespace AniFileAnimationDetail

// ---- AniFileAnimationAdapter --------------------------------------------------------------------

AniFileAnimationAdapter::AniFileAnimationAdapter(ZKKR::ZKAllocator* allocator, AnimFileInfo* info, MdlSkeleton* skeleton)
    : m_allocator(allocator),
      m_info(info),
      m_skeleton(skeleton),
      m_rootCorrection{0.0f, 0.0f, 0.0f, 1.0f},
      m_boneMap(nullptr),
      m_objectCount(0),
      m_masterObject(-1) {
    // The references are taken before the exits that can follow, so the destructor's releases
    // match on each path.
    if (m_skeleton != nullptr) m_skeleton->AddRef();
    if (m_info == nullptr) return;
    m_info->AddUser();
    const zk_uint32 count = m_info->GetObjectCount();
    if (count == 0) return;
    m_boneMap = static_cast<zk_int16*>(allocator->Allocate(count * sizeof(zk_int16)));
    if (m_boneMap == nullptr) return;
    // Set only once the map exists, so the count does not promise entries after a failed
    // allocation.
    m_objectCount = count;
    for (zk_uint32 i = 0; i < count; ++i) {
        const char* name = m_info->GetObject(static_cast<zk_int32>(i))->GetName();
        // -1 means that no bone belongs to the object; it is written first so that nameless
        // objects have it too.
        m_boneMap[i] = -1;
        if (name == nullptr) continue;
        if (m_skeleton != nullptr) {
            ZKTX::ZKWString wide(allocator);
            // Object names are Shift-JIS bytes, while the skeleton is searched by wide string.
            wide.InsertConverted(0, name, -1, ZKTX::CS_SHIFT_JIS);
            m_boneMap[i] = static_cast<zk_int16>(m_skeleton->FindBoneIndex(wide.c_str()));
        }
        // The first object with this name wins. It is chosen by name alone, so a master object can
        // exist without a bone, and SamplePose checks for that.
        if (m_masterObject < 0 && Ap2Format::EqualsIgnoringCase(name, "Master")) m_masterObject = static_cast<zk_int32>(i);
    }
}

AniFileAnimationAdapter::~AniFileAnimationAdapter() {
    if (m_boneMap != nullptr) m_allocator->Free(m_boneMap);
    if (m_info != nullptr) m_info->RemoveUser();
    if (m_skeleton != nullptr) m_skeleton->Unref();
}

void AniFileAnimationAdapter::DeleteSelf() { ZKKR::DeleteObject(this, m_allocator); }

// The skeleton argument is ignored, because the bone map fits only the adapter's own skeleton.
MdlAnimationSampler* AniFileAnimationAdapter::CreateSampler(MdlSkeleton*, ZKKR::ZKAllocator* allocator, zk_int32 mode) {
    if (!IsValid() || m_info == nullptr || m_skeleton == nullptr) return nullptr;
    ZKKR::ZKAllocator* heap = allocator != nullptr ? allocator : m_allocator;
    auto* sampler = new (heap) AniFileAnimationSampler(this, heap, mode);
    // The constructor cannot report a failed allocation, so an incomplete sampler is found here
    // and destroyed.
    if (sampler != nullptr && !sampler->IsValid()) {
        ZKKR::DeleteObject(sampler, heap);
        return nullptr;
    }
    return sampler;
}

void AniFileAnimationAdapter::DestroySampler(MdlAnimationSampler* sampler) {
    if (sampler == nullptr) return;
    if (sampler->IsMirrored()) {
        auto* wrapper = static_cast<MdlMirroredAnimationSampler*>(sampler);
        // Fetched before the wrapper is deleted; the inner sampler is then deleted on its own
        // below.
        MdlAnimationSampler* inner = wrapper->GetInner();
        ZKKR::DeleteObject(wrapper, ZKKR::GetAllocatorOf(wrapper));
        sampler = inner;
    }
    // The cast to void pointer yields the start of the complete object, whichever base the pointer
    // refers to, so the allocator is looked up by the object's real address.
    ZKKR::DeleteObject(sampler, ZKKR::GetAllocatorOf(dynamic_cast<void*>(sampler)));
}

zk_float32 AniFileAnimationAdapter::GetDuration() {
    if (m_info == nullptr) return 0.0f;
    const Ap2AnimationHeader& h = m_info->GetHeader();
    // Start frame 10 and end frame 70 are 60 frames, about 2 seconds.
    return (static_cast<float>(h.endFrame) - static_cast<float>(h.startFrame)) * AniFileAnimationDetail::kSecondsPerFrame;
}

MdlAnimationSampler* AniFileAnimationAdapter::CreateMirroredSampler(MdlMirroredSkeleton* mirroredSkeleton,
                                                                    ZKKR::ZKAllocator* allocator, zk_int32 mode) {
    MdlAnimationSampler* inner = CreateSampler(m_skeleton, allocator, mode);
    if (inner == nullptr) return nullptr;
    ZKKR::ZKAllocator* heap = allocator != nullptr ? allocator : m_allocator;
    MdlAnimationSampler* wrapper = new (heap) MdlMirroredAnimationSampler(inner, mirroredSkeleton, mode);
    // Without a wrapper nobody else would hold the inner sampler, so it is destroyed here.
    if (wrapper == nullptr) DestroySampler(inner);
    return wrapper;
}

// ---- AniFileAnimationSampler --------------------------------------------------------------------

AniFileAnimationSampler::AniFileAnimationSampler(AniFileAnimationAdapter* adapter, ZKKR::ZKAllocator* allocator, zk_int32 mode)
    : MdlAnimationSampler(adapter),
      m_allocator(allocator),
      m_mode(mode),
      m_rootCorrection(adapter->GetRootCorrection()),
      m_info(adapter->GetInfo()),
      m_time(0.0f),
      m_duration(adapter->GetDuration()),
      m_cursors(nullptr),
      m_objectCount(0),
      m_adapter(adapter),
      m_additiveBase(nullptr),
      m_skeleton(adapter->GetSkeleton()),
      m_masterObject(adapter->GetMasterObject()),
      m_markers{-1, -1, -1, -1},
      m_forceSample(1),
      m_loop(0) {
    using namespace AniFileAnimationDetail;
    if (m_skeleton != nullptr) m_skeleton->AddRef();
    if (m_info != nullptr) m_info->AddUser();
    const zk_uint32 count = adapter->GetObjectCount();
    if (count != 0) {
        m_cursors = static_cast<Ap2TodAnim*>(allocator->AllocateAligned(count * sizeof(Ap2TodAnim), alignof(Ap2TodAnim)));
        if (m_cursors == nullptr) return;
        for (zk_uint32 i = 0; i < count; ++i) {
            new (&m_cursors[i]) Ap2TodAnim(m_info, static_cast<zk_int32>(i));
            // Each cursor starts at frame 0, which the additive base below relies on.
            m_cursors[i].Seek(0.0f, m_loop != 0);
        }
        // Set after all cursors are constructed, because the destructor destroys exactly this
        // many.
        m_objectCount = count;
    }
    if (m_mode == 1 && m_skeleton != nullptr) {
        const zk_uint32 bones = m_skeleton->m_boneCount;
        // At least one element is requested, so a skeleton without bones does not ask for an empty
        // block, whose null result IsValid would take for a failure.
        m_additiveBase = static_cast<BoneTransform*>(allocator->AllocateAligned((bones != 0 ? bones : 1) * sizeof(BoneTransform), 16));
        if (m_additiveBase == nullptr) return;
        for (zk_uint32 b = 0; b < bones; ++b) m_additiveBase[b] = BoneTransform::Identity();
        for (zk_uint32 i = 0; i < m_objectCount; ++i) {
            const zk_int32 bone = m_adapter->GetBoneOfObject(i);
            BoneTransform first;
            // Holds the inverse of the bone's first-frame transform. Bones without a sampled
            // object keep the identity and so add no change.
            if (bone >= 0 && SampleObject(m_cursors[i], &first)) m_additiveBase[bone] = BoneTransformMath::Inverse(first);
        }
    }
    // Markers are found as objects, not bones, so they need no counterpart in the skeleton. The
    // first object of a name is used, and a marker that is not found stays at -1.
    for (int marker = 0; marker < 4; ++marker) {
        for (zk_uint32 i = 0; i < m_objectCount; ++i) {
            const char* name = m_info->GetObject(static_cast<zk_int32>(i))->GetName();
            if (name != nullptr && Ap2Format::EqualsIgnoringCase(name, kMarkerNames[marker])) {
                m_markers[marker] = static_cast<zk_int32>(i);
                break;
            }
        }
    }
}

AniFileAnimationSampler::~AniFileAnimationSampler() {
    // The cursors were built in place in raw memory, so their destructors must be called by hand
    // before the block is freed.
    for (zk_uint32 i = 0; i < m_objectCount; ++i) m_cursors[i].~Ap2TodAnim();
    if (m_cursors != nullptr) m_allocator->Free(m_cursors);
    if (m_additiveBase != nullptr) m_allocator->Free(m_additiveBase);
    if (m_info != nullptr) m_info->RemoveUser();
    if (m_skeleton != nullptr) m_skeleton->Unref();
}

bool AniFileAnimationSampler::IsValid() const {
    if (m_skeleton == nullptr || m_info == nullptr) return false;
    // Asks the adapter for the count, since the sampler's own count is still 0 when the cursor
    // allocation failed.
    if (m_adapter->GetObjectCount() != 0 && m_cursors == nullptr) return false;
    return m_mode != 1 || m_additiveBase != nullptr;
}

void AniFileAnimationSampler::SetTime(zk_float32 seconds) {
    // The time is kept as given, neither wrapped nor limited to the duration; looping is left to
    // the cursors.
    m_time = seconds;
    for (zk_uint32 i = 0; i < m_objectCount; ++i) m_cursors[i].Seek(seconds * AniFileAnimationDetail::kFramesPerSecond, m_loop != 0);
}

void AniFileAnimationSampler::Advance(zk_float32 seconds) {
    m_time += seconds;
    for (zk_uint32 i = 0; i < m_objectCount; ++i) m_cursors[i].Advance(seconds * AniFileAnimationDetail::kFramesPerSecond, m_loop != 0);
}

bool AniFileAnimationSampler::SampleObject(const Ap2TodAnim& cursor, BoneTransform* out) const {
    Vector4 position, rotation, scale;
    if (!cursor.Sample(&position, &rotation, &scale, m_forceSample != 0)) return false;
    out->translation = position;
    // Tracks may hold Euler angles instead of a quaternion; converting them here lets the rest of
    // the code assume quaternions.
    out->rotation = (cursor.GetFlags() & Ap2TodAnim::kQuaternionRotation) != 0 ? rotation : Ap2TodAnim::EulerToQuaternion(rotation);
    out->scale = scale;
    return true;
}

// Position and rotation are turned together, otherwise the object would face one way and move
// another. The translation's w is put back because the correction concerns only x, y and z.
void AniFileAnimationSampler::ApplyRootCorrection(BoneTransform* t) const {
    const float w = t->translation.w;
    t->translation = BoneTransformMath::Rotate(m_rootCorrection, t->translation);
    t->translation.w = w;
    t->rotation = BoneTransformMath::QuatMultiply(m_rootCorrection, t->rotation);
}

// Works in three passes whose order matters: write the sampled objects to their bones, take the
// master's transform out of the root bones if asked, then make the pose additive. The first pass
// does not touch bones without a sampled object, so their pose and weight are whatever the caller
// put there.
bool AniFileAnimationSampler::SamplePose(BoneTransform* pose, zk_float32* weights, const MdlBoneWeightMask* mask, bool extract) {
    if (pose == nullptr || m_skeleton == nullptr) return false;
    const MdlSkeleton& skeleton = *m_skeleton;
    auto sampled = [&](zk_uint32 object, zk_int32 bone) {
        // The master object is sampled even where the mask gives it no weight, because the
        // extraction below needs its transform.
        return bone >= 0 && (mask == nullptr || static_cast<zk_int32>(object) == m_masterObject || mask->GetWeight(static_cast<zk_uint32>(bone)) > 0.0f);
    };
    for (zk_uint32 i = 0; i < m_objectCount; ++i) {
        const zk_int32 bone = m_adapter->GetBoneOfObject(i);
        if (!sampled(i, bone)) continue;
        BoneTransform& t = pose[bone];
        // An object without a key track shows the bone's reference pose rather than stale bytes;
        // in additive mode that is no change at all.
        if (!SampleObject(m_cursors[i], &t)) t = m_mode == 1 ? BoneTransform::Identity() : skeleton.m_referencePose[bone];
        if (weights != nullptr) weights[bone] = mask != nullptr ? mask->GetWeight(static_cast<zk_uint32>(bone)) : 1.0f;
        // Child bones are relative to their parents and inherit the correction, so applying it to
        // them too would turn them twice.
        if (m_mode == 0 && skeleton.m_bones[bone].parentIndex < 0) ApplyRootCorrection(&t);
    }
    const zk_int32 masterBone = m_masterObject >= 0 ? m_adapter->GetBoneOfObject(static_cast<zk_uint32>(m_masterObject)) : -1;
    if (extract && masterBone >= 0) {
        const BoneTransform master =
            m_mode == 1 ? BoneTransformMath::Compose(pose[masterBone], m_additiveBase[masterBone]) : pose[masterBone];
        // Computed before the loop, which may overwrite the master bone's own entry if that bone
        // is a root.
        const BoneTransform inverse = BoneTransformMath::Inverse(master);
        for (zk_uint32 b = 0; b < skeleton.m_boneCount; ++b) {
            // Only roots carry the master's movement directly. Where weights are given, roots
            // without a positive weight are left alone.
            if (skeleton.m_bones[b].parentIndex >= 0 || (weights != nullptr && !(weights[b] > 0.0f))) continue;
            // With an unrotated, unscaled master at (0, 0, 5), a root at (0, 1, 5) moves to (0, 1,
            // 0).
            pose[b] = BoneTransformMath::Compose(inverse, pose[b]);
        }
        BoneTransform identity = BoneTransform::Identity();
        identity.translation.w = 0.0f;
        pose[masterBone] = identity;
    }
    if (m_mode == 1) {
        for (zk_uint32 i = 0; i < m_objectCount; ++i) {
            const zk_int32 bone = m_adapter->GetBoneOfObject(i);
            // The same test as in the first pass picks the bones. One turned 30 degrees in the
            // first frame and 50 now about the same axis ends at 20.
            if (sampled(i, bone)) pose[bone] = BoneTransformMath::Compose(m_additiveBase[bone], pose[bone]);
        }
    }
    return true;
}

// Tells how the master object will move in the next given seconds, seen from where it is now. The
// sampler itself does not move, since a copy of the cursor looks ahead.
bool AniFileAnimationSampler::GetMotionDelta(zk_float32 seconds, BoneTransform* out, zk_float32* weight, const MdlBoneWeightMask* mask) {
    using namespace AniFileAnimationDetail;
    if (out == nullptr) return false;
    float w = 1.0f;
    if (mask != nullptr && m_skeleton != nullptr) {
        w = mask->GetWeight(static_cast<zk_uint32>(static_cast<zk_int32>(m_skeleton->m_masterBoneIndex)));
        // With a weight of about zero the call fails before out or weight is written.
        if (w <= BoneTransformMath::kEpsilon) return false;
    }
    if (weight != nullptr) *weight = w;
    // An animation without a master object succeeds with no movement, and the weight is already
    // set.
    if (m_masterObject < 0) {
        *out = BoneTransform::Identity();
        return true;
    }
    const Ap2TodAnim& cursor = m_cursors[m_masterObject];
    Ap2TodAnim ahead(cursor);
    // Looping is off for the look-ahead, so a step past the end does not jump back to the start
    // and produce a large backward movement.
    ahead.Advance(seconds * kFramesPerSecond, false);
    BoneTransform a, b;
    if (!SampleObject(cursor, &a) || !SampleObject(ahead, &b)) {
        *out = BoneTransform::Identity();
        return true;
    }
    // Keeping only the turn about the vertical axis stops a leaning master from tilting the
    // movement. The movement is given in the starting heading: facing 180 degrees round, a step
    // from z 2 to z 3 comes out as z -1.
    a.rotation = VerticalPart(a.rotation);
    b.rotation = VerticalPart(b.rotation);
    // Unit scales keep the inverse from stretching the distance moved.
    a.scale = b.scale = Vector4{1.0f, 1.0f, 1.0f, 1.0f};
    *out = BoneTransformMath::Compose(BoneTransformMath::Inverse(a), b);
    out->scale = Vector4{1.0f, 1.0f, 1.0f, 0.0f};
    return true;
}

bool AniFileAnimationSampler::GetMarkerTransform(zk_int32 marker, BoneTransform* out, bool relativeToMaster) {
    // The range test must come before the table is read with the marker number.
    if (marker < 0 || marker >= 4 || m_markers[marker] < 0 || out == nullptr) return false;
    if (!SampleObject(m_cursors[m_markers[marker]], out)) return false;
    BoneTransform master;
    // If there is no master object, or it cannot be sampled, the call still succeeds but gives the
    // root-corrected transform, even when a relative one was requested.
    if (relativeToMaster && m_masterObject >= 0 && SampleObject(m_cursors[m_masterObject], &master)) {
        master.scale = Vector4{1.0f, 1.0f, 1.0f, 1.0f};
        *out = BoneTransformMath::Compose(BoneTransformMath::Inverse(master), *out);
    } else {
        // Only this branch needs the correction: relative to the master, the same correction on
        // both transforms would cancel out.
        ApplyRootCorrection(out);
    }
    return true;
}
