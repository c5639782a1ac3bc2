/*
 * Turns the rotation of one bone into a weighted part of it and writes that to a helper bone.
 * SetSkeleton must come first, because AddDriver resolves bone names to indices through the
 * skeleton and takes the reference rotation from it. Apply then walks the drivers in list order
 * and writes each result into the same pose it reads from, so the order of the list matters. Clear
 * drops the drivers and the skeleton, after which SetSkeleton is needed again.
 */
#include "Title/Source/Graphics/Animation/Skeleton/BoneDriverSet.h"

#include <cmath>

#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

namespace BoneDriverSetDetail {

using namespace BoneTransformMath;

Vector4 Normalize(const Vector4& q) {
    zk_float32 lengthSq = Dot4(q, q);
    // The negated test also catches NaN, so bad input gives a zero quaternion instead of a
    // division by zero.
    if (!(lengthSq > 0.0f)) return {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 inv = 1.0f / std::sqrt(lengthSq);
    return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

}  // namespace BoneDriverSetDetail

bool MakeBoneDriverDescription(const BoneDriverBoneRecord* records, zk_int32 count, zk_int32 index,
                               BoneDriverDescription* out) {
    if (records == nullptr || out == nullptr || index < 0 || index >= count) return false;
    const BoneDriverBoneRecord& record = records[index];
    zk_int32 kind;
    if (record.kindByte == 1)
        kind = 1;
    else if (record.kindByte == 2)
        kind = 0;
    else
        return false;
    if (record.sourceAIndex < 0 || record.sourceAIndex >= count || record.sourceBIndex < 0 || record.sourceBIndex >= count)
        return false;
    // Only the name pointers are copied, so the table's strings must live until AddDriver has
    // looked them up.
    out->targetName = record.name;
    out->sourceAName = records[record.sourceAIndex].name;
    out->sourceBName = records[record.sourceBIndex].name;
    out->weight = record.weight;
    out->kind = kind;
    return true;
}

BoneDriverSet::BoneDriverSet(ZKKR::ZKAllocator* heap) : m_heap(heap), m_active(false), m_skeleton(nullptr), m_drivers(heap) {}

BoneDriverSet::~BoneDriverSet() {
    Clear();
    m_drivers.Destroy();
}

bool BoneDriverSet::SetSkeleton(MdlSkeleton* skeleton) {
    // Taking the new reference first keeps the skeleton alive when the same one is set again.
    if (skeleton != nullptr) skeleton->AddRef();
    if (m_skeleton != nullptr) m_skeleton->Unref();
    m_skeleton = skeleton;
    m_active = skeleton != nullptr;
    return m_active;
}

bool BoneDriverSet::AddDriver(const BoneDriverDescription& description) {
    if (!m_active || m_skeleton == nullptr) return false;
    if (description.targetName == nullptr || description.sourceAName == nullptr || description.sourceBName == nullptr)
        return false;
    if (description.kind != 0 && description.kind != 1) return false;
    zk_int32 target = m_skeleton->FindBoneIndex(description.targetName);
    zk_int32 sourceA = m_skeleton->FindBoneIndex(description.sourceAName);
    zk_int32 sourceB = m_skeleton->FindBoneIndex(description.sourceBName);
    if (target < 0 || sourceA < 0 || sourceB < 0) return false;

    Driver driver;
    driver.target = static_cast<zk_int16>(target);
    driver.sourceA = static_cast<zk_int16>(sourceA);
    driver.sourceB = static_cast<zk_int16>(sourceB);
    driver.kind = static_cast<zk_uint16>(description.kind);
    driver.weight = description.weight;
    driver.partialRotation = description.kind == 0 ? &PartialBySlerp : &PartialByAngle;
    // Computed once here so that Apply needs just one multiplication to get B's departure from its
    // reference pose.
    driver.referenceRotation =
        BoneDriverSetDetail::Normalize(BoneTransformMath::QuatInverse(m_skeleton->m_referencePose[sourceB].rotation));

    for (Driver* it = m_drivers.begin(); it != m_drivers.end(); ++it) {
        if (it->sourceA == driver.target || it->sourceB == driver.target) {
            m_drivers.insert(it, driver);
            return true;
        }
    }
    m_drivers.push_back(driver);
    return true;
}

void BoneDriverSet::Apply(ModelBonePose& pose) const {
    // The stored indices belong to the skeleton, so a pose with another bone count is left
    // untouched.
    if (!m_active || m_skeleton == nullptr || pose.GetBoneCount() != m_skeleton->m_boneCount) return;
    using namespace BoneTransformMath;
    for (const Driver& driver : m_drivers) {
        BoneTransform a = pose.GetLocalMatrix(driver.sourceA);
        Vector4 b = pose.GetLocalMatrix(driver.sourceB).rotation;
        // When B stands in its reference rotation this is the identity, and the target simply
        // takes A's rotation.
        Vector4 relative = BoneDriverSetDetail::Normalize(QuatMultiply(b, driver.referenceRotation));
        Vector4 partial = driver.partialRotation(relative, driver.weight);
        BoneTransform result;
        // The target's own previous transform is not read: it sits at A's translation with scale
        // 1, and A's scale is not passed on.
        result.translation = a.translation;
        result.rotation = BoneDriverSetDetail::Normalize(QuatMultiply(a.rotation, partial));
        result.scale = {1.0f, 1.0f, 1.0f, 1.0f};
        pose.SetLocal(driver.target, result);
    }
}

void BoneDriverSet::Clear() {
    m_drivers.clear();
    if (m_skeleton != nullptr) m_skeleton->Unref();
    m_skeleton = nullptr;
    m_active = false;
}

Vector4 BoneDriverSet::PartialBySlerp(const Vector4& relative, zk_float32 weight) {
    // From the identity (0, 0, 0, 1): the dot product with it is r.w.
    Vector4 r = relative;
    // q and -q are the same rotation; flipping to w >= 0 makes the blend take the shorter way.
    if (r.w < 0.0f) r = {-r.x, -r.y, -r.z, -r.w};
    zk_float32 cosine = r.w;
    zk_float32 from;
    zk_float32 to;
    // Close to the identity the sine nears 0 and the division loses precision, so a linear blend
    // takes over. This also keeps a cosine rounded above 1 away from acos.
    if (cosine < 0.99999f) {
        zk_float32 angle = std::acos(cosine);
        zk_float32 sine = std::sin(angle);
        from = std::sin((1.0f - weight) * angle) / sine;
        to = std::sin(weight * angle) / sine;
    } else {
        from = 1.0f - weight;
        to = weight;
    }
    // The identity has only a w part, so from is added there alone. For 90° about x and weight
    // 0.5, angle is 45° and both factors are 0.541, giving (0.383, 0, 0, 0.924), which is 45°
    // about x.
    Vector4 d = {r.x * to, r.y * to, r.z * to, from + r.w * to};
    return BoneDriverSetDetail::Normalize(d);
}

Vector4 BoneDriverSet::PartialByAngle(const Vector4& relative, zk_float32 weight) {
    zk_float32 sine = std::sqrt(relative.x * relative.x + relative.y * relative.y + relative.z * relative.z);
    // Without a vector part there is no axis to turn about, and the division by sine below would
    // fail.
    if (!(sine > 0.0f)) return {0.0f, 0.0f, 0.0f, 1.0f};
    // The sign of w is kept, so the angle runs up to 360°. With w negative, 270° about x at weight
    // 0.5 gives 135°, where PartialBySlerp flips it to -90° and gives -45°.
    zk_float32 angle = 2.0f * std::atan2(sine, relative.w);
    zk_float32 half = 0.5f * angle * weight;
    zk_float32 s = std::sin(half) / sine;
    return {relative.x * s, relative.y * s, relative.z * s, std::cos(half)};
}
