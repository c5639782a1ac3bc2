/*
 * Moves part models along with the character they belong to. Binding resolves bones to index pairs
 * or stores dummy polygon ids; Update then reads the owner's current state and writes the part
 * model's world matrix, and for bone poses its local and derived transforms too. The owner must
 * therefore be posed before its parts are updated. Models are held by plain pointer, so they must
 * outlive the binding or be dropped with Reset.
 */
#include "Title/Source/Game/Character/Model/ChrAsmModelPose.h"

#include "Title/Source/Game/Character/Model/ChrBodyScale.h"

namespace ChrAsmModelPoseDetail {
// The face bones whose scale (not only position) follows the head.
bool IsScaledFaceBone(zk_int32 index) { return index == 3 || index == 5; }
Vector4 Mul(const Vector4& a, const Vector4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
}  // namespace ChrAsmModelPoseDetail

const char* const ChrAsmModelPoseBone::kFaceBones[kFaceBoneCount] = {
    "Face_Eye_C", "Face_Eye_R", "Face_Eye_L", "Face_Lower_S", "Face_Nose", "Face_Middle_S"};

zk_int32 ChrAsmPoseModel::FindBone(const char* name) const {
    for (zk_size_t i = 0; i < boneNames.size(); ++i)
        if (boneNames[i] == name) return static_cast<zk_int32>(i);
    return -1;
}

const zk_uint8* ChrAsmPoseModel::BoneParam(zk_int32 bone) const {
    // Byte 139 must lie inside the entry, so 140 bytes is the smallest size accepted. The table
    // needs an entry for each bone name, because only boneNames bounds the index.
    if (boneParams == nullptr || bone < 0 || static_cast<zk_size_t>(bone) >= boneNames.size() ||
        boneParamEntrySize <= kBoneParamAxesAt)
        return nullptr;
    return boneParams + static_cast<zk_size_t>(bone) * boneParamEntrySize;
}

const Matrix44* ChrAsmPoseModel::FindDummyPoly(zk_int32 id) const {
    for (const DummyPoly& poly : dummyPolys)
        if (poly.id == id) return &poly.matrix;
    return nullptr;
}

// Value 1 with high 120 gives 20 * 0.01 + 1 = 1.2, and value -1 with low 80 gives 20 * -0.01 + 1 =
// 0.8. Value 0 gives 1 whatever the limits.
zk_float32 ChrAsmModelPose::BodyScaleFactor(zk_float32 value, zk_uint8 low, zk_uint8 high) {
    const zk_float32 v = value * 0.01f;
    const zk_float32 k = v >= 0.0f ? static_cast<zk_float32>(high) - 100.0f : 100.0f - static_cast<zk_float32>(low);
    return k * v + 1.0f;
}

bool ChrAsmModelPoseBone::BindToBones(ChrAsmPoseModel* owner, const ChrBodyScale* bodyScale, ChrAsmPoseModel* model) {
    Reset();
    m_owner = owner;
    m_bodyScale = bodyScale;
    m_model = model;
    if (owner == nullptr || model == nullptr) return true;
    for (zk_size_t i = 0; i < model->boneNames.size(); ++i) {
        const std::string& name = model->boneNames[i];
        const zk_int32 found = owner->FindBone(name == "Trajectory" ? "Master" : name.c_str());
        // Indexes are checked once here and Update uses them unchecked, so neither local array may
        // shrink while bound. A part bone without a partner gets no pair, and the copy in Update
        // skips it.
        if (found < 0 || static_cast<zk_size_t>(found) >= owner->local.size() || i >= model->local.size()) continue;
        m_partBones.push_back(static_cast<zk_int32>(i));
        m_ownerBones.push_back(found);
    }
    if (model->boneParams != nullptr) m_flags |= kFlagPartTable;
    if (owner->boneParams != nullptr) m_flags |= kFlagOwnerTable;
    for (zk_int32 f = 0; f < kFaceBoneCount; ++f) {
        const zk_int32 bone = model->FindBone(kFaceBones[f]);
        // In m_faceBones 0 means no bone, so the bone at index 0 can't serve as a face bone.
        if (bone <= 0 || static_cast<zk_size_t>(bone) >= model->local.size()) continue;
        m_faceFitting = true;
        m_faceBones[f] = bone;
        // FitFace scales from this position, so local must still hold the rest pose at binding.
        m_faceRest[f] = model->local[bone].position;
    }
    const zk_int32 head = model->FindBone("Head");
    if (m_faceFitting && (m_flags & kFlagOwnerTable) != 0 && head > 0) {
        if (const zk_uint8* entry = owner->BoneParam(head)) {
            m_flags |= static_cast<zk_uint8>((entry[ChrAsmPoseModel::kBoneParamAxesAt] & 0x7) << kFlagHeadAxesShift);
            m_headLow = entry[ChrAsmPoseModel::kBoneParamLowAt];
            m_headHigh = entry[ChrAsmPoseModel::kBoneParamHighAt];
        }
    }
    // A scale set before binding is lost here; call SetScale afterwards.
    m_scale = {1.0f, 1.0f, 1.0f, 1.0f};
    return true;
}

void ChrAsmModelPoseBone::Reset() {
    m_owner = nullptr;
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

// Bits 2-4 of m_flags are the head entry's x, y and z axis bits shifted up by two: axes 5 becomes
// 0x14, which scales x and z. Each position starts from the stored rest value, so repeated updates
// don't compound the scale.
void ChrAsmModelPoseBone::FitFace() {
    // Without a generated face the face bones only follow the head's scale.
    const zk_float32 s = BodyScaleFactor(m_bodyScale != nullptr ? m_bodyScale->GetValue(0) : 0.0f, m_headLow, m_headHigh);
    const Vector4 e = {m_scale.x * ((m_flags & 0x04) != 0 ? s : 1.0f), m_scale.y * ((m_flags & 0x08) != 0 ? s : 1.0f),
                       m_scale.z * ((m_flags & 0x10) != 0 ? s : 1.0f), 1.0f};
    for (zk_int32 f = 0; f < kFaceBoneCount; ++f) {
        const zk_int32 bone = m_faceBones[f];
        if (bone <= 0) continue;
        ChrAsmBoneTransform& transform = m_model->local[bone];
        transform.position = ChrAsmModelPoseDetail::Mul(m_faceRest[f], e);
        transform.scale = ChrAsmModelPoseDetail::IsScaledFaceBone(f) ? e : Vector4{1.0f, 1.0f, 1.0f, 1.0f};
    }
}

void ChrAsmModelPoseBone::Update(zk_float32 frameTime) {
    (void)frameTime;
    if (m_owner == nullptr || m_model == nullptr) return;
    m_model->world = m_owner->world;
    // The face is fitted before the copy, so a face bone that the owner also has ends up with the
    // owner's transform.
    if (m_faceFitting) FitFace();
    for (zk_size_t p = 0; p < m_partBones.size(); ++p)
        m_model->local[m_partBones[p]] = m_owner->local[m_ownerBones[p]];
    const bool partTable = (m_flags & kFlagPartTable) != 0;
    // Without a table nothing is written to derived, and the offset has no effect either.
    if (!partTable && (m_flags & kFlagOwnerTable) == 0) return;
    if (m_model->derived.size() < m_model->local.size()) m_model->derived.resize(m_model->local.size());
    for (zk_size_t p = 0; p < m_partBones.size(); ++p) {
        const zk_int32 partBone = m_partBones[p];
        const zk_int32 ownerBone = m_ownerBones[p];
        // The part's table wins as a whole: a bone with no usable entry there doesn't fall back to
        // the owner's table and keeps the owner's plain scale.
        const zk_uint8* entry = partTable ? m_model->BoneParam(partBone) : m_owner->BoneParam(ownerBone);
        Vector4 d = m_owner->local[ownerBone].scale;
        if (entry != nullptr) {
            const zk_uint8 axes = entry[ChrAsmPoseModel::kBoneParamAxesAt];
            // The low three bits pick the axes and the rest the body scale value: 0x0B means value
            // 1 on x and y. An index past the last value leaves the scale alone.
            const zk_int32 which = axes >> 3;
            if (which < ChrBodyScale::kValueCount) {
                const zk_float32 value = m_bodyScale != nullptr ? m_bodyScale->GetValue(which) : 0.0f;
                const zk_float32 g = BodyScaleFactor(value, entry[ChrAsmPoseModel::kBoneParamLowAt],
                                                     entry[ChrAsmPoseModel::kBoneParamHighAt]);
                d = ChrAsmModelPoseDetail::Mul(d, {m_scale.x * ((axes & 1) != 0 ? g : 1.0f),
                                                   m_scale.y * ((axes & 2) != 0 ? g : 1.0f),
                                                   m_scale.z * ((axes & 4) != 0 ? g : 1.0f), 1.0f});
            }
        }
        ChrAsmBoneTransform& out = m_model->derived[partBone];
        out.scale = d;
        out.position = {out.position.x + m_offset.x, out.position.y + m_offset.y, out.position.z + m_offset.z,
                        out.position.w + m_offset.w};
    }
}

bool ChrAsmModelPoseDummyPolygon::BindToDummyPoly(ChrAsmPoseModel* owner, ChrAsmPoseModel* ownerBody,
                                                  ChrAsmPoseModel* model, zk_int32 attach, zk_int32 own) {
    m_owner = owner;
    m_ownerBody = ownerBody;
    m_model = model;
    m_attach = attach;
    m_own = own;
    // An id the model lacks becomes -1, which makes Update put the model's origin on the
    // attachment point. The attach id needs no check, as Update looks it up each time.
    if (own >= 0 && (model == nullptr || model->FindDummyPoly(own) == nullptr)) m_own = -1;
    return true;
}

void ChrAsmModelPoseDummyPolygon::Reset() {
    m_owner = nullptr;
    m_ownerBody = nullptr;
    m_bodyScale = nullptr;
    m_model = nullptr;
    m_attach = -1;
    m_own = -1;
}

void ChrAsmModelPoseDummyPolygon::Update(zk_float32 frameTime) {
    (void)frameTime;
    if (m_owner == nullptr || m_model == nullptr) return;
    const Matrix44* found = m_ownerBody != nullptr ? m_ownerBody->FindDummyPoly(m_attach) : nullptr;
    if (found == nullptr) found = m_owner->FindDummyPoly(m_attach);
    const Matrix44 attachment = found != nullptr ? *found : m_owner->world;
    const Matrix44* own = m_own >= 0 ? m_model->FindDummyPoly(m_own) : nullptr;
    if (own == nullptr) {
        m_model->world = attachment;
        return;
    }
    Matrix44 inverse;
    // Undoing the model's own point lands that point on the attachment: with no rotation, own at
    // (0, 0, 1) and attachment at (5, 0, 0) put the model at (5, 0, -1).
    Matrix44::InverseRigid(&inverse, own);
    inverse.Multiply(&m_model->world, &attachment);
}
