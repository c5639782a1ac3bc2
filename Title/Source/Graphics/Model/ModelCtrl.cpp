/*
 * Holds the model data parts of one model together with its pose, and turns both into the bone
 * matrices used for drawing. Part 0 leads: its skeleton sets up the pose, and bounds and dummy
 * polys are asked of it alone, while DrawPart can draw the others with the same matrices.
 * SetWorldMatrix only marks the matrices as out of date; UpdateMatrices recomputes them, and must
 * run before DrawPart for an ordinary draw to show the change. The rigid matrices are optional and
 * exist only after AllocateRigidMatrices.
 */
#include "Title/Source/Graphics/Model/ModelCtrl.h"

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelDC.h"
#include "Title/Source/Graphics/Model/ModelDataBase.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"

ModelCtrl::ModelCtrl(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_world(ModelMatrixMath::IdentityRows()), m_pose(allocator) {}

ModelCtrl::~ModelCtrl() { ReleaseModelData(); }

// Matrices go together with the parts, since their count belongs to the old skeleton. Rigid
// matrices are not brought back by SetModelData; AllocateRigidMatrices has to be called again.
void ModelCtrl::ReleaseModelData() {
    for (ModelDataBase*& part : m_parts) ZKUT::DropRef(part);
    m_pose.Release();
    m_current.clear();
    m_rigidInverse.clear();
    m_rigid.clear();
}

bool ModelCtrl::SetModelData(ModelDataBase* const (&parts)[kPartCount]) {
    ReleaseModelData();
    for (zk_uint32 i = 0; i < kPartCount; ++i) ZKUT::HoldRef(m_parts[i], parts[i]);
    // False means there is no leading part, yet other parts passed in are still held until the
    // next release.
    if (m_parts[0] == nullptr) return false;
    if (m_parts[0]->GetSkeleton() != nullptr) m_pose.Init(m_parts[0]->GetSkeleton(), nullptr);
    m_dirty = true;
    if (BoneCount() != 0) {
        // UpdateMatrices does nothing while m_current is empty or m_dirty is false, so the array
        // is sized and the flag set before the call.
        m_current.assign(BoneCount(), ModelMatrixMath::Identity());
        UpdateMatrices();
    }
    return true;
}

void ModelCtrl::SetWorldMatrix(const Matrix44& world) {
    m_world = world;
    m_dirty = true;
}

// Writes one matrix per bone, world times the bone's model-space transform, so out needs room for
// BoneCount() entries. The pose is resolved before its transforms are read.
void ModelCtrl::ComputeMatrices(const Matrix34& world, Matrix34* out) {
    m_pose.Resolve(-1);
    const BoneTransform* transforms = m_pose.GetModelTransforms();
    for (zk_uint32 i = 0; i < BoneCount(); ++i) {
        out[i] = ModelMatrixMath::Multiply(world, ModelMatrixMath::FromBoneTransform(transforms[i]));
    }
}

// Fills, for each bone, the model-space matrix without scale and its inverse; the world matrix
// takes no part. It does not resolve the pose itself, so callers do that first, and both arrays
// must already hold BoneCount() entries.
void ModelCtrl::FillRigid() {
    const BoneTransform* transforms = m_pose.GetModelTransforms();
    for (zk_uint32 i = 0; i < BoneCount(); ++i) {
        BoneTransform rigid = transforms[i];
        rigid.scale = Vector4{1, 1, 1, 1};
        m_rigid[i] = ModelMatrixMath::FromBoneTransform(rigid);
        const Vector4 q = rigid.rotation;
        const zk_float32 lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
        BoneTransform inverse = BoneTransform::Identity();
        // A rotation of zero length has no inverse and would divide by zero, so that bone gets the
        // identity as its inverse.
        if (lengthSquared > 0.0f) {
            // The conjugate's rotation over the squared length.
            inverse.rotation = Vector4{-q.x, -q.y, -q.z, q.w};
            inverse.translation = Vector4{0, 0, 0, 1};
            Matrix34 r = ModelMatrixMath::FromBoneTransform(inverse);
            for (Vector4& row : r.row) {
                row.x /= lengthSquared;
                row.y /= lengthSquared;
                row.z /= lengthSquared;
            }
            // Undoing "rotate, then translate" means rotating the negated translation back. With
            // no rotation and a translation of (1, 2, 3), the w column becomes (-1, -2, -3).
            const Vector4 t = ModelMatrixMath::TransformDirection(r, rigid.translation);
            r.row[0].w = -t.x;
            r.row[1].w = -t.y;
            r.row[2].w = -t.z;
            m_rigidInverse[i] = r;
        } else {
            m_rigidInverse[i] = ModelMatrixMath::Identity();
        }
    }
}

void ModelCtrl::UpdateMatrices() {
    if (!m_dirty || BoneCount() == 0 || m_current.empty()) return;
    ComputeMatrices(ModelMatrixMath::FromRowMatrix(m_world), m_current.data());
    // ComputeMatrices has just resolved the pose, so FillRigid can read it directly. A non-empty
    // m_rigid is the sign that rigid matrices were asked for.
    if (!m_rigid.empty()) FillRigid();
    m_dirty = false;
}

void ModelCtrl::AllocateRigidMatrices() {
    if (!m_rigid.empty() || BoneCount() == 0) return;
    m_rigid.assign(BoneCount(), ModelMatrixMath::Identity());
    m_rigidInverse.assign(BoneCount(), ModelMatrixMath::Identity());
    m_pose.Resolve(-1);
    FillRigid();
}

void ModelCtrl::UpdateScaleInfo() {
    zk_float32 largest = 0.0f;
    bool nonUnit = false;
    for (int r = 0; r < 3; ++r) {
        const Vector4& row = m_world.row[r];
        const zk_float32 s = row.x * row.x + row.y * row.y + row.z * row.z;
        // Compares squared lengths, which saves a root per axis: a scale of 1.0004 gives about
        // 1.0008 and counts as unit. Axis scales 2, 1 and 1 give squares 4, 1 and 1, so the
        // largest scale stored below is 2.
        if (std::fabs(s - 1.0f) > 0.001f) nonUnit = true;
        if (s > largest) largest = s;
    }
    m_nonUnitScale = nonUnit;
    m_maxAxisScale = nonUnit ? std::sqrt(largest) : 1.0f;
}

void ModelCtrl::DrawPart(FlverModelDC* parameters, zk_uint32 part, const Matrix34* previous) {
    if (part >= kPartCount || m_parts[part] == nullptr || BoneCount() == 0 || m_current.empty()) return;
    // The ordinary path draws with the matrices of the last UpdateMatrices call and lends out
    // pointers into the member arrays, which must not be resized while the draw uses them.
    if (!parameters->worldBone) {
        parameters->auxiliary1 = GetRigidInverses();
        parameters->auxiliary2 = GetRigidMatrices();
        m_parts[part]->Draw(parameters, m_current.data(), previous);
        return;
    }
    // For worldBone the translation row of the world matrix is replaced by the camera's, so the
    // model is placed relative to the camera. The matrices go into a local array, leaving
    // m_current valid for ordinary draws.
    Matrix44 world = m_world;
    world.row[3] = parameters->context->GetCameraMatrix().row[3];
    std::vector<Matrix34> matrices(BoneCount());
    ComputeMatrices(ModelMatrixMath::FromRowMatrix(world), matrices.data());
    m_parts[part]->Draw(parameters, matrices.data(), previous);
}

void ModelCtrl::GetBoundingBox(ModelBox& result, const Matrix44& world) {
    if (m_parts[0] == nullptr) {
        result = ModelBox::Empty();
        return;
    }
    // Bounds use the world matrix passed in, not m_world. The pose is resolved here because it may
    // have changed since the last UpdateMatrices.
    if (BoneCount() != 0) m_pose.Resolve(-1);
    m_parts[0]->GetBoundingBox(result, ModelMatrixMath::FromRowMatrix(world), m_pose.GetModelTransforms());
}

MdlMirroredSkeleton* ModelCtrl::GetMirroredSkeleton() const {
    return m_parts[0] != nullptr ? m_parts[0]->GetMirroredSkeleton() : nullptr;
}

zk_uint32 ModelCtrl::GetPartLevelCount(zk_uint32 part) const {
    // The range test comes first, so an out-of-range part answers 0 without indexing m_parts.
    return part < kPartCount && m_parts[part] != nullptr ? m_parts[part]->GetLevelCount() : 0;
}

bool ModelCtrl::PartHasMeshes(zk_uint32 part) const {
    return part < kPartCount && m_parts[part] != nullptr && m_parts[part]->HasMeshes();
}

bool ModelCtrl::PartProvidesBounds() const { return m_parts[0] != nullptr && m_parts[0]->HasModel(); }

void ModelCtrl::CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) {
    CollectDummyPolys(id, collector, m_world);
}

void ModelCtrl::CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector, const Matrix44& world) {
    if (m_parts[0] == nullptr) return;
    if (BoneCount() != 0) m_pose.Resolve(-1);
    m_parts[0]->CollectDummyPolys(id, collector, ModelMatrixMath::FromRowMatrix(world), m_pose.GetModelTransforms());
}

void ModelCtrl::FindDummyPoly(DummyPolyMatrixQuery& result, zk_int32 id) { FindDummyPoly(result, id, m_world); }

void ModelCtrl::FindDummyPoly(DummyPolyMatrixQuery& result, zk_int32 id, const Matrix44& world) {
    if (m_parts[0] == nullptr) {
        // Clearing keeps a result reused from an earlier query from passing for a hit when there
        // is no leading part.
        result.Clear();
        return;
    }
    if (BoneCount() != 0) m_pose.Resolve(-1);
    m_parts[0]->FindDummyPoly(result, id, ModelMatrixMath::FromRowMatrix(world), m_pose.GetModelTransforms());
}

void ModelCtrl::GetDummyPoly(DummyPolyMatrixQuery& result, zk_uint32 index) { GetDummyPoly(result, index, m_world); }

void ModelCtrl::GetDummyPoly(DummyPolyMatrixQuery& result, zk_uint32 index, const Matrix44& world) {
    if (m_parts[0] == nullptr) {
        result.Clear();
        return;
    }
    // Resolved as in the other queries, so the dummy poly follows the current pose even if the
    // draw matrices are older.
    if (BoneCount() != 0) m_pose.Resolve(-1);
    m_parts[0]->GetDummyPoly(result, index, ModelMatrixMath::FromRowMatrix(world), m_pose.GetModelTransforms());
}
