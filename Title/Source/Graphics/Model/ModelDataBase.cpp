/*
 * Adapts shared model data to the generic model interface, so callers can draw it, ask for its
 * bounds and look up dummy polygons through one set of calls. Create builds an adapter inside a
 * block from the given allocator, and DeleteSelf returns the block to that same allocator. Drawing
 * uses a renderer made for the call, while bounds and dummy queries combine a world matrix with
 * model-space bone transforms. Dummy lookups by id and by index end in the same transform routine,
 * so they agree on placement.
 */
#include "Title/Source/Graphics/Model/ModelDataBase.h"

#include <algorithm>
#include <limits>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlMirroredSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/FlverModelRenderer.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"

// The limits are inverted so that the first box merged in replaces them: min(big, -1) gives -1 and
// max(-big, 2) gives 2.
ModelBox ModelBox::Empty() {
    const zk_float32 big = std::numeric_limits<zk_float32>::max();
    return ModelBox{Vector4{big, big, big, 1}, Vector4{-big, -big, -big, 1}};
}

// One inverted axis is enough to make the box empty; equal limits still count as a box, so a
// single point is not empty.
bool ModelBox::IsEmpty() const {
    return minimum.x > maximum.x || minimum.y > maximum.y || minimum.z > maximum.z;
}

ModelDataBase::~ModelDataBase() = default;

void ModelDataBase::GetBoundingBox(ModelBox& result, const Matrix34& /*world*/,
                                   const BoneTransform* /*pose*/) const {
    result = ModelBox::Empty();
}

void ModelDataBase::FindDummyPoly(DummyPolyMatrixQuery& result, zk_int32, const Matrix34&,
                                  const BoneTransform*) const {
    result.Clear();
}

FlverModelDataAdapter* FlverModelDataAdapter::Create(Flver::FlverModelData* model, ZKKR::ZKAllocator* allocator) {
    if (model == nullptr || allocator == nullptr) return nullptr;
    // The object is constructed in raw allocator memory, so it must end through DeleteSelf and not
    // through a plain delete.
    void* block = allocator->AllocateAligned(sizeof(FlverModelDataAdapter), alignof(FlverModelDataAdapter));
    return block == nullptr ? nullptr : new (block) FlverModelDataAdapter(model, allocator);
}

FlverModelDataAdapter::FlverModelDataAdapter(Flver::FlverModelData* model, ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator) {
    ZKUT::HoldRef(m_model, model);
    if (model->GetSkeleton() != nullptr) {
        void* block = allocator->AllocateAligned(sizeof(MdlMirroredSkeleton), alignof(MdlMirroredSkeleton));
        // If this allocation fails the adapter still works, but GetMirroredSkeleton returns null,
        // just as for a model without a skeleton.
        if (block != nullptr) {
            MdlMirroredSkeleton* mirrored = new (block) MdlMirroredSkeleton(allocator);
            mirrored->Init(model->GetSkeleton());
            ZKUT::HoldRef(m_mirrored, mirrored);
        }
    }
}

FlverModelDataAdapter::~FlverModelDataAdapter() {
    // The mirrored skeleton was initialised from the model's skeleton, so it is released while the
    // model reference is still held.
    ZKUT::DropRef(m_mirrored);
    ZKUT::DropRef(m_model);
}

void FlverModelDataAdapter::DeleteSelf() {
    // The allocator is copied out first because members may not be read once the destructor has
    // run.
    ZKKR::ZKAllocator* heap = m_allocator;
    this->~FlverModelDataAdapter();
    heap->Free(this);
}

void FlverModelDataAdapter::DrawPose(FlverModelDC* parameters, const BoneTransform* pose) {
    Flver::FlverModelRenderer renderer;
    renderer.DrawPose(*m_model, parameters, pose);
}

void FlverModelDataAdapter::Draw(FlverModelDC* parameters, const Matrix34* current, const Matrix34* previous) {
    Flver::FlverModelRenderer renderer;
    renderer.DrawInstance(*m_model, parameters, current, previous);
}

void FlverModelDataAdapter::GetBoundingBox(ModelBox& result, const Matrix34& world, const BoneTransform* pose) const {
    result = ModelBox::Empty();
    const Flver::MdlObj& bones = m_model->GetBones();
    // Without a pose the result stays the empty box. Otherwise the pose must hold at least
    // boneCount transforms, as the loop indexes it by bone.
    if (pose == nullptr) return;
    for (zk_uint32 b = 0; b < bones.boneCount; ++b) {
        const Flver::MdlObjBone& bone = bones.bones[b];
        // A bone whose own box is inverted on some axis is skipped, so it adds nothing to the
        // bounds.
        if (bone.boxMinimum.x > bone.boxMaximum.x || bone.boxMinimum.y > bone.boxMaximum.y ||
            bone.boxMinimum.z > bone.boxMaximum.z) {
            continue;
        }
        const Matrix34 m = ModelMatrixMath::Multiply(world, ModelMatrixMath::FromBoneTransform(pose[b]));
        const zk_float32 lo[3] = {bone.boxMinimum.x, bone.boxMinimum.y, bone.boxMinimum.z};
        const zk_float32 hi[3] = {bone.boxMaximum.x, bone.boxMaximum.y, bone.boxMaximum.z};
        zk_float32 outLo[3], outHi[3];
        for (int r = 0; r < 3; ++r) {
            // Both limits start at the translation, then take the smaller or larger product per
            // axis, which avoids transforming eight corners. With e = -2, lo = 1 and hi = 3, the
            // minimum gains -6 and the maximum gains -2.
            zk_float32 a = ModelMatrixMath::At(m, r, 3), c = a;
            for (int k = 0; k < 3; ++k) {
                const zk_float32 e = ModelMatrixMath::At(m, r, k);
                a += e > 0 ? e * lo[k] : e * hi[k];
                c += e > 0 ? e * hi[k] : e * lo[k];
            }
            outLo[r] = a;
            outHi[r] = c;
        }
        result.minimum = Vector4{std::min(result.minimum.x, outLo[0]), std::min(result.minimum.y, outLo[1]),
                                 std::min(result.minimum.z, outLo[2]), 1};
        result.maximum = Vector4{std::max(result.maximum.x, outHi[0]), std::max(result.maximum.y, outHi[1]),
                                 std::max(result.maximum.z, outHi[2]), 1};
    }
}

MdlSkeleton* FlverModelDataAdapter::GetSkeleton() const { return m_model->GetSkeleton(); }

zk_uint32 FlverModelDataAdapter::GetLevelCount() const { return m_model->GetLevelCount(); }

bool FlverModelDataAdapter::HasMeshes() const { return m_model->GetMeshes().count != 0; }

// The index is not checked here; GetDummyPoly checks it before calling.
Matrix34 FlverModelDataAdapter::DummyTransform(zk_uint32 index, const Matrix34& world,
                                               const BoneTransform* pose) const {
    const Flver::MdlDmyEntry& dummy = m_model->GetDummies().entries[index];
    const zk_uint32 boneCount = m_model->GetBones().boneCount;
    auto poseOf = [&](zk_int32 bone) {
        return (pose != nullptr && bone >= 0 && static_cast<zk_uint32>(bone) < boneCount)
                   ? ModelMatrixMath::FromBoneTransform(pose[bone])
                   : ModelMatrixMath::Identity();
    };
    Matrix34 b;
    if (dummy.boneRelative != 0 && dummy.attachBone >= 0) {
        const Flver::MdlMtx& inverse = m_model->GetInverseBindMatrices();
        const zk_uint32 attach = static_cast<zk_uint32>(dummy.attachBone);
        const Matrix34 inv = (inverse.matrices != nullptr && attach < inverse.count) ? inverse.matrices[attach]
                                                                                     : ModelMatrixMath::Identity();
        // The inverse bind matrix applies first and takes the dummy from model space into the
        // bone's space; the pose then carries it to where the bone is now.
        b = ModelMatrixMath::Multiply(poseOf(dummy.attachBone), inv);
    } else {
        b = poseOf(dummy.referenceBone);
    }
    return ModelMatrixMath::Multiply(world, b);
}

void FlverModelDataAdapter::GetDummyPoly(DummyPolyMatrixQuery& result, zk_uint32 index, const Matrix34& world,
                                         const BoneTransform* pose) const {
    if (index >= m_model->GetDummies().count) {
        result.Clear();
        return;
    }
    result.Set(&m_model->GetDummies().entries[index], DummyTransform(index, world, pose),
               static_cast<zk_uint16>(index));
}

void FlverModelDataAdapter::FindDummyPoly(DummyPolyMatrixQuery& result, zk_int32 id, const Matrix34& world,
                                          const BoneTransform* pose) const {
    const Flver::MdlDmy& dummies = m_model->GetDummies();
    // When several dummies share an id, the one with the lowest index wins; no match clears the
    // result.
    for (zk_uint32 i = 0; i < dummies.count; ++i) {
        if (dummies.entries[i].referenceId == id) {
            GetDummyPoly(result, i, world, pose);
            return;
        }
    }
    result.Clear();
}

void FlverModelDataAdapter::CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector,
                                              const Matrix34& world, const BoneTransform* pose) const {
    if (collector == nullptr) return;
    const Flver::MdlDmy& dummies = m_model->GetDummies();
    for (zk_uint32 i = 0; i < dummies.count; ++i) {
        // A negative id matches every dummy, so the collector then receives all of them in index
        // order.
        if (id >= 0 && dummies.entries[i].referenceId != id) continue;
        DummyPolyMatrixQuery query;
        GetDummyPoly(query, i, world, pose);
        collector->Add(query);
    }
}
