/*
 * Places a part's model on its character each frame, in one of two ways. The bone pose pairs part
 * and owner bones once at binding, then every update copies the owner's local transforms across,
 * resolves the part's skeleton and writes body scale and offset into the resolved transforms. The
 * dummy polygon pose moves no bones and only sets the part's world matrix, so that a point of the
 * part meets a point of the character. Binding has to come before updating, since an update
 * without a bound model returns at once. Models, owner and body scale are held as plain pointers,
 * so they must outlive the binding.
 */
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModelPose.h"

#include "Title/Source/Game/Character/Model/Asm/ChrBodyScale.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/ModelCtrl.h"

namespace ChrAsmModelPoseDetail {
// The face bones whose scale (not only position) follows the head.
bool IsScaledFaceBone(zk_int32 index) { return index == 3 || index == 5; }
Vector4 Mul(const Vector4& a, const Vector4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
bool SameName(const zk_wchar* a, const char16_t* b) {
    if (a == nullptr) return false;
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    // Also true when both strings ended together, so a name that is only a prefix of the other
    // does not match.
    return *a == *b;
}
const MdlSkeleton* SkeletonOf(ModelCtrl* model) { return model != nullptr ? model->GetPose().GetSkeleton() : nullptr; }
zk_int32 BoneCount(ModelCtrl* model) {
    const MdlSkeleton* skeleton = SkeletonOf(model);
    return skeleton != nullptr ? static_cast<zk_int32>(model->GetPose().GetBoneCount()) : 0;
}
zk_int32 FindBone(ModelCtrl* model, const char16_t* name) {
    const MdlSkeleton* skeleton = SkeletonOf(model);
    return skeleton != nullptr && model->GetPose().GetBoneCount() != 0 ? skeleton->FindBoneIndex(name) : -1;
}
}  // namespace ChrAsmModelPoseDetail

// The order matters: the position here is the slot in m_faceBones and m_faceRest, and
// IsScaledFaceBone picks out positions 3 and 5.
const char16_t* const ChrAsmModelPoseBone::kFaceBones[kFaceBoneCount] = {
    u"Face_Eye_C", u"Face_Eye_R", u"Face_Eye_L", u"Face_Lower_S", u"Face_Nose", u"Face_Middle_S"};

// A value of 0 gives exactly 1 whatever the percentages. A value of 1 with high 120 gives 20 *
// 0.01 + 1 = 1.2, and a value of -1 with low 80 gives 20 * -0.01 + 1 = 0.8.
zk_float32 ChrAsmModelPose::BodyScaleFactor(zk_float32 value, zk_uint8 low, zk_uint8 high) {
    const zk_float32 v = value * 0.01f;
    const zk_float32 k = v >= 0.0f ? static_cast<zk_float32>(high) - 100.0f : 100.0f - static_cast<zk_float32>(low);
    return k * v + 1.0f;
}

const zk_uint8* ChrAsmModelPose::BoneParam(const ModelCtrl* model, zk_int32 bone) {
    if (model == nullptr) return nullptr;
    const ModelCtrl::BoneParamTable& table = model->boneParams;
    // An entry must be longer than kBoneParamAxesAt, the highest of the three offsets read, so
    // callers can read low, high and axes without further checks.
    if (table.entries == nullptr || bone < 0 || static_cast<zk_uint32>(bone) >= table.count ||
        table.entrySize <= kBoneParamAxesAt)
        return nullptr;
    return table.entries + static_cast<zk_size_t>(bone) * table.entrySize;
}

// On failure out is left untouched. ChrAsmModelPoseDummyPolygon::Update relies on this to keep its
// fallback matrix.
bool ChrAsmModelPose::FindDummyPolyMatrix(ModelCtrl* model, zk_int32 id, const Matrix44& world, Matrix44& out) {
    if (model == nullptr) return false;
    DummyPolyMatrixQuery query;
    model->FindDummyPoly(query, id, world);
    if (query.IsEmpty()) return false;
    zk_float32 rows[4][4];
    query.GetMatrix(rows);
    for (int r = 0; r < 4; ++r) out.row[r] = {rows[r][0], rows[r][1], rows[r][2], rows[r][3]};
    return true;
}

bool ChrAsmModelPoseBone::BindToBones(const ChrAsmPoseOwner* owner, AppFlverModelCtrl* model) {
    using namespace ChrAsmModelPoseDetail;
    Reset();
    m_owner = owner;
    m_ownerModel = owner != nullptr ? owner->GetPoseOwnerModel() : nullptr;
    m_bodyScale = owner != nullptr ? owner->GetPoseOwnerBodyScale() : nullptr;
    m_model = model;
    // Binding puts the scale back to one, so a SetScale made before it is lost.
    m_scale = {1.0f, 1.0f, 1.0f, 1.0f};
    const MdlSkeleton* skeleton = SkeletonOf(model);
    const zk_int32 count = BoneCount(model);
    for (zk_int32 i = 0; i < count; ++i) {
        const zk_wchar* name = skeleton->m_bones[i].name;
        // The part's Trajectory bone follows the owner's Master bone; other bones need the same
        // name on both sides. Bones without a partner stay out of both lists, which run in
        // parallel: entry p of one belongs to entry p of the other.
        const zk_int32 found = FindBone(m_ownerModel, SameName(name, u"Trajectory") ? u"Master" : name);
        if (found < 0 || found >= BoneCount(m_ownerModel)) continue;
        m_partBones.push_back(i);
        m_ownerBones.push_back(found);
    }
    if (model != nullptr && model->boneParams.entries != nullptr) m_flags |= kFlagPartTable;
    if (m_ownerModel != nullptr && m_ownerModel->boneParams.entries != nullptr) m_flags |= kFlagOwnerTable;
    for (zk_int32 f = 0; f < kFaceBoneCount; ++f) {
        const zk_int32 bone = FindBone(model, kFaceBones[f]);
        // Index 0 counts as not found here, because 0 in m_faceBones marks an empty slot.
        if (bone <= 0) continue;
        m_faceFitting = true;
        m_faceBones[f] = bone;
        // The rest position is kept from binding time so that FitFace scales from it every frame
        // instead of scaling its own last result again.
        m_faceRest[f] = model->GetPose().GetLocalMatrix(bone).translation;
    }
    const zk_int32 head = FindBone(model, u"Head");
    if (m_faceFitting && (m_flags & kFlagOwnerTable) != 0 && head > 0) {
        if (const zk_uint8* entry = BoneParam(m_ownerModel, head)) {
            // The three axis bits move up past the two table flags to 0x04, 0x08 and 0x10, which
            // FitFace tests for x, y and z. Axes of 5 become 0x14: x and z.
            m_flags |= static_cast<zk_uint8>((entry[kBoneParamAxesAt] & 0x7) << kFlagHeadAxesShift);
            m_headLow = entry[kBoneParamLowAt];
            m_headHigh = entry[kBoneParamHighAt];
        }
    }
    return true;
}

// With both models null, Update does nothing until the next binding.
void ChrAsmModelPoseBone::Reset() {
    m_owner = nullptr;
    m_ownerModel = nullptr;
    m_bodyScale = nullptr;
    m_model = nullptr;
    m_partBones.clear();
    m_ownerBones.clear();
    m_flags = static_cast<zk_uint8>(m_flags & ~(kFlagPartTable | kFlagOwnerTable));
    m_faceFitting = false;
    for (zk_int32 f = 0; f < kFaceBoneCount; ++f) {
        m_faceBones[f] = 0;
        m_faceRest[f] = {0.0f, 0.0f, 0.0f, 0.0f};
    }
}

void ChrAsmModelPoseBone::FitFace() {
    // Without a generated face the face bones only follow the head's scale.
    const zk_float32 s = BodyScaleFactor(m_bodyScale != nullptr ? m_bodyScale->GetValue(0) : 0.0f, m_headLow, m_headHigh);
    const Vector4 e = {m_scale.x * ((m_flags & 0x04) != 0 ? s : 1.0f), m_scale.y * ((m_flags & 0x08) != 0 ? s : 1.0f),
                       m_scale.z * ((m_flags & 0x10) != 0 ? s : 1.0f), 1.0f};
    ModelBonePose& pose = m_model->GetPose();
    for (zk_int32 f = 0; f < kFaceBoneCount; ++f) {
        const zk_int32 bone = m_faceBones[f];
        if (bone <= 0) continue;
        BoneTransform transform = pose.GetLocalMatrix(bone);
        transform.translation = ChrAsmModelPoseDetail::Mul(m_faceRest[f], e);
        // The other face bones move with the head's scale but keep their own size.
        transform.scale = ChrAsmModelPoseDetail::IsScaledFaceBone(f) ? e : Vector4{1.0f, 1.0f, 1.0f, 1.0f};
        pose.SetLocal(bone, transform);
    }
}

void ChrAsmModelPoseBone::Update(zk_float32 frameTime) {
    (void)frameTime;
    if (m_ownerModel == nullptr || m_model == nullptr) return;
    m_model->SetWorldMatrix(m_ownerModel->GetWorldMatrix());
    // Runs before the copy loop, so a face bone that also has a partner in the owner ends up with
    // the owner's transform.
    if (m_faceFitting) FitFace();
    ModelBonePose& pose = m_model->GetPose();
    ModelBonePose& ownerPose = m_ownerModel->GetPose();
    for (zk_size_t p = 0; p < m_partBones.size(); ++p)
        pose.SetLocal(m_partBones[p], ownerPose.GetLocalMatrix(m_ownerBones[p]));
    const bool partTable = (m_flags & kFlagPartTable) != 0;
    // With no table on either model the part keeps the plainly copied pose, and m_offset is not
    // applied.
    if (!partTable && (m_flags & kFlagOwnerTable) == 0) return;
    // The derived (model-space) transforms take the scale bone by bone, so one bone's factor does
    // not reach its children a second time.
    pose.Resolve(-1);
    BoneTransform* derived = pose.GetModelTransforms();
    if (derived == nullptr) return;
    for (zk_size_t p = 0; p < m_partBones.size(); ++p) {
        const zk_int32 partBone = m_partBones[p];
        const zk_int32 ownerBone = m_ownerBones[p];
        // The part's own table, when it has one, serves all its bones; a bone it lacks is not
        // looked up in the owner's table.
        const zk_uint8* entry = partTable ? BoneParam(m_model, partBone) : BoneParam(m_ownerModel, ownerBone);
        Vector4 d = ownerPose.GetLocalMatrix(ownerBone).scale;
        if (entry != nullptr) {
            const zk_uint8 axes = entry[kBoneParamAxesAt];
            // The upper five bits choose the body scale value and the lower three the axes. Axes
            // of 11 mean value 1, applied to x and y but not z.
            const zk_int32 which = axes >> 3;
            if (which < ChrBodyScale::kValueCount) {
                const zk_float32 value = m_bodyScale != nullptr ? m_bodyScale->GetValue(which) : 0.0f;
                const zk_float32 g = BodyScaleFactor(value, entry[kBoneParamLowAt], entry[kBoneParamHighAt]);
                d = ChrAsmModelPoseDetail::Mul(d, {m_scale.x * ((axes & 1) != 0 ? g : 1.0f),
                                                   m_scale.y * ((axes & 2) != 0 ? g : 1.0f),
                                                   m_scale.z * ((axes & 4) != 0 ? g : 1.0f), 1.0f});
            }
        }
        BoneTransform& out = derived[partBone];
        // The scale replaces the resolved one, starting from the owner bone's local scale, while
        // the offset is added to the resolved position.
        out.scale = d;
        out.translation = {out.translation.x + m_offset.x, out.translation.y + m_offset.y,
                           out.translation.z + m_offset.z, out.translation.w + m_offset.w};
    }
    m_model->MarkDirty();
}

bool ChrAsmModelPoseDummyPolygon::BindToDummyPoly(const ChrAsmPoseOwner* owner, AppFlverModelCtrl* model, zk_int32 attach,
                                                  zk_int32 own) {
    m_owner = owner;
    m_bodyScale = owner != nullptr ? owner->GetPoseOwnerBodyScale() : nullptr;
    m_model = model;
    m_attach = attach;
    m_own = own;
    Matrix44 found;
    // A point the model lacks becomes -1 here, so Update hangs the part by its origin without
    // searching each frame.
    if (own >= 0 && !FindDummyPolyMatrix(model, own, Matrix44::Identity(), found)) m_own = -1;
    return true;
}

void ChrAsmModelPoseDummyPolygon::Reset() {
    m_owner = nullptr;
    m_bodyScale = nullptr;
    m_model = nullptr;
    m_attach = -1;
    m_own = -1;
}

void ChrAsmModelPoseDummyPolygon::Update(zk_float32 frameTime) {
    (void)frameTime;
    if (m_owner == nullptr || m_model == nullptr) return;
    ModelCtrl* character = m_owner->GetPoseOwnerModel();
    ModelCtrl* body = m_owner->GetPoseOwnerBodyModel();
    // The fallback when neither model has the attachment point: the character's own placement, or
    // the part's present one without a character.
    Matrix44 attachment = character != nullptr ? character->GetWorldMatrix() : m_model->GetWorldMatrix();
    // The body armour may carry the point (a cape's, a back sheath's) before the character does.
    if (body == nullptr || body == m_model || !FindDummyPolyMatrix(body, m_attach, body->GetWorldMatrix(), attachment))
        if (character != nullptr) FindDummyPolyMatrix(character, m_attach, character->GetWorldMatrix(), attachment);
    Matrix44 own;
    if (m_own < 0 || !FindDummyPolyMatrix(m_model, m_own, Matrix44::Identity(), own)) {
        m_model->SetWorldMatrix(attachment);
        return;
    }
    Matrix44 inverse;
    Matrix44::InverseRigid(&inverse, &own);
    Matrix44 world;
    // Undoing the own point first makes it land on the attachment. Without rotation, an own point
    // at (0, 0, 1) and an attachment at (5, 0, 0) put the part's origin at (5, 0, -1).
    inverse.Multiply(&world, &attachment);
    m_model->SetWorldMatrix(world);
}
