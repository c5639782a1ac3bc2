/*
 * Binds cloth collision shapes to skeleton bones by name and moves them with the animated pose.
 * Setup fills parallel arrays, indexed by collidable, with the shape, its last transform and its
 * bone index; Update walks them, puts the world rotation and position on top of each bone's model
 * transform and hands the result to the shape. Until Setup has filled the arrays the count is zero
 * and Update returns at once. The set holds a reference on the data whose collidables the arrays
 * point to.
 */
#include "Title/Source/Physics/Cloth/PXClothCollidableSet.h"

#include <cmath>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Platform/Havok/hclClothContainer.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

namespace PXClothCollidableSetDetail {

// Must stay lower case, because only the collidable's name goes through Lower before the
// comparison.
constexpr char kPrefix[] = "collidable_";
constexpr zk_uint32 kPrefixLength = 11;
constexpr zk_uint32 kMaxName = 256;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace PXClothCollidableSetDetail

PXClothCollidableSet::PXClothCollidableSet(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

PXClothCollidableSet::~PXClothCollidableSet() { Free(); }

void PXClothCollidableSet::Free() {
    if (m_collidables != nullptr) m_allocator->Free(m_collidables);
    if (m_previous != nullptr) m_allocator->Free(m_previous);
    if (m_boneIndices != nullptr) m_allocator->Free(m_boneIndices);
    m_collidables = nullptr;
    m_previous = nullptr;
    m_boneIndices = nullptr;
    m_count = 0;
    ZKUT::DropRef(m_data);
}

bool PXClothCollidableSet::Setup(HavokClothCollidableData* data, const MdlSkeleton* skeleton) {
    using namespace PXClothCollidableSetDetail;
    Free();
    ZKUT::HoldRef(m_data, data);
    const zk_int32 n = data != nullptr ? data->GetCollidableCount() : 0;
    if (n <= 0) return true;
    m_collidables = static_cast<hclCollidable**>(m_allocator->Allocate(sizeof(hclCollidable*) * n));
    m_previous = static_cast<hkTransform*>(m_allocator->AllocateAligned(sizeof(hkTransform) * n, 16));
    m_boneIndices = static_cast<zk_int16*>(m_allocator->Allocate(sizeof(zk_int16) * n));
    // A partial allocation is undone as a whole: the count is still 0 here, so the result is an
    // empty set that holds no data reference, and the caller still gets true.
    if (m_collidables == nullptr || m_previous == nullptr || m_boneIndices == nullptr) {
        Free();
        return true;
    }
    m_count = static_cast<zk_uint32>(n);
    for (zk_uint32 i = 0; i < m_count; ++i) {
        m_collidables[i] = data->GetCollidable(static_cast<zk_int32>(i));
        new (&m_previous[i]) hkTransform();
        // -1 marks an unbound shape, which Update skips; the entry stays so that indices keep
        // matching the data's.
        m_boneIndices[i] = -1;
        const char* name = m_collidables[i] != nullptr ? m_collidables[i]->getName() : nullptr;
        if (name == nullptr || skeleton == nullptr) continue;
        zk_uint32 skip = 0;
        while (skip < kPrefixLength && name[skip] != '\0' && Lower(name[skip]) == kPrefix[skip]) ++skip;
        // The prefix is dropped whole or not at all: "Collidable_Head" looks up "Head", while
        // "Collider_Head" stops matching after 6 characters and is looked up in full.
        if (skip != kPrefixLength) skip = 0;
        zk_wchar wide[kMaxName];
        zk_uint32 k = 0;
        // Stops at 255 characters to leave room for the terminator. The cast through an unsigned
        // byte keeps characters above 0x7F from being sign-extended.
        for (; k + 1 < kMaxName && name[skip + k] != '\0'; ++k)
            wide[k] = static_cast<zk_wchar>(static_cast<zk_uint8>(name[skip + k]));
        wide[k] = 0;
        m_boneIndices[i] = static_cast<zk_int16>(skeleton->FindBoneIndex(wide));
    }
    return true;
}

void PXClothCollidableSet::Update(zk_float32 dt, ModelBonePose& pose, const Matrix44& world) {
    // Written as a negation so that a NaN time step is rejected too.
    if (!(dt > 0.0f) || m_count == 0) return;
    pose.Resolve(-1);
    const BoneTransform* model = pose.GetModelTransforms();
    if (model == nullptr) return;
    Matrix44 axes = world;
    // Scale is divided out of the rows because a quaternion can hold only rotation: a row (0, 2,
    // 0) becomes (0, 1, 0), and a zero row stays zero instead of dividing by zero.
    for (int r = 0; r < 3; ++r) {
        const Vector4& v = world.row[r];
        const zk_float32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        const zk_float32 inv = length > 0.0f ? 1.0f / length : 0.0f;
        axes.row[r] = Vector4{v.x * inv, v.y * inv, v.z * inv, 0.0f};
    }
    axes.row[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 u;
    Matrix44::ToUnitQuaternion(&u, &axes);
    u = BoneTransformMath::QuatNormalizeOrIdentity(u);
    for (zk_uint32 i = 0; i < m_count; ++i) {
        const zk_int16 b = m_boneIndices[i];
        // The index came from Setup's skeleton, so it is checked against the bone count of this
        // pose.
        if (b < 0 || static_cast<zk_uint32>(b) >= pose.GetBoneCount() || m_collidables[i] == nullptr) continue;
        const BoneTransform& bone = model[b];
        const Vector4 rotation = BoneTransformMath::QuatNormalizeOrIdentity(BoneTransformMath::QuatMultiply(u, bone.rotation));
        const Vector4 p = BoneTransformMath::Rotate(u, bone.translation);
        hkQuaternion q;
        q.m_vec = hkVector4{rotation.x, rotation.y, rotation.z, rotation.w};
        const hkTransform next = hkTransform::fromQuaternion(
            q, hkVector4{p.x + world.row[3].x, p.y + world.row[3].y, p.z + world.row[3].z, 0.0f});
        // The old transform has to be passed before the next line overwrites it.
        m_collidables[i]->setTransform(next, m_previous[i], dt);
        m_previous[i] = next;
    }
}
