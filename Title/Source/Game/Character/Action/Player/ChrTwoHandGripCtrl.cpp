/*
 * Computes where the free hand should sit on a weapon held in both hands and writes that point to
 * the status record. Bind looks up the bone pairs once; Update then goes each frame from the hold
 * style through BuildSpec to ComputeTarget. GripPoint and HandOffset both work in the character's
 * model space, so ComputeTarget inverts the world matrix once and shares it with them, then
 * carries both results into the weapon bone's frame. Vectors are rows multiplied from the left, so
 * a matrix's translation sits in row 3.
 */
#include "Title/Source/Game/Character/Action/Player/ChrTwoHandGripCtrl.h"

#include <cmath>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

namespace ChrTwoHandGripCtrlDetail {

// Scales no larger than this count as zero in Reciprocal.
constexpr zk_float32 kEpsilon = 1.1920929e-7f;

Vector4 Transform(const Vector4& v, const Matrix44& m) {
    Vector4 out;
    Vector4::Transform(&out, &v, &m);
    return out;
}

// The w of 1 makes Transform add the matrix's translation row; a direction or a difference carries
// w 0 and skips it.
Vector4 PointOf(const Matrix44& m) {
    return {m.row[3].x, m.row[3].y, m.row[3].z, 1.0f};
}

// The inverse, or false when the determinant is zero or not finite.
bool Invert(const Matrix44& m, Matrix44* out) {
    Vector4 determinant;
    Matrix44::Inverse(out, &determinant, &m);
    // A zero determinant gives an infinite reciprocal, as does one too small for its reciprocal to
    // fit a float, so the test below rejects both. The caller must not use the matrix after false.
    const zk_float32 d = 1.0f / determinant.x;
    return std::isfinite(determinant.x) && std::isfinite(d) && std::fabs(d) > 0.0f;
}

// A collapsed axis gives 0 instead of infinity: scale 2 becomes 0.5, scale 0 stays 0.
zk_float32 Reciprocal(zk_float32 s) {
    return std::fabs(s) > kEpsilon ? 1.0f / s : 0.0f;
}

// The inverse of the bone's transform (scale, then rotation, then translation) for row vectors:
// rows 0-2 the inverse rotation of the axes scaled by 1 / scale per axis, row 3 the translation
// carried the same way (withTranslation false: the upper 3x3 part alone).
Matrix44 InverseBone(const BoneTransform& bone, bool withTranslation) {
    const Vector4 inverse = BoneTransformMath::QuatInverse(bone.rotation);
    const Vector4 s = {Reciprocal(bone.scale.x), Reciprocal(bone.scale.y), Reciprocal(bone.scale.z), 0.0f};
    // Undoes the bone's steps in reverse order, rotation before scale. With no rotation, scale 2
    // and translation x 3, row 0 is (0.5, 0, 0) and row 3 has x -1.5, so x 5 goes back to 5 * 0.5
    // - 1.5 = 1.
    const auto carry = [&](const Vector4& v) {
        const Vector4 r = BoneTransformMath::Rotate(inverse, v);
        return Vector4{r.x * s.x, r.y * s.y, r.z * s.z, 0.0f};
    };
    Matrix44 m = Matrix44::Identity();
    m.row[0] = carry({1.0f, 0.0f, 0.0f, 0.0f});
    m.row[1] = carry({0.0f, 1.0f, 0.0f, 0.0f});
    m.row[2] = carry({0.0f, 0.0f, 1.0f, 0.0f});
    if (withTranslation) {
        m.row[3] = carry({-bone.translation.x, -bone.translation.y, -bone.translation.z, 0.0f});
        m.row[3].w = 1.0f;
    }
    return m;
}

bool HasBone(const ModelBonePose* pose, zk_int32 bone) {
    return pose != nullptr && bone >= 0 && static_cast<zk_uint32>(bone) < pose->GetBoneCount();
}

zk_int32 FindBone(const MdlSkeleton* skeleton, const zk_wchar* name) {
    return skeleton != nullptr ? skeleton->FindBoneIndex(name) : -1;
}

}  // namespace ChrTwoHandGripCtrlDetail

bool ChrTwoHandGripCtrl::Bind(CharacterCtrl* character) {
    namespace D = ChrTwoHandGripCtrlDetail;
    if (character == nullptr || character->GetAppearance() == nullptr) return false;
    const ModelBonePose* pose = character->GetBonePose();
    const MdlSkeleton* skeleton = pose != nullptr ? pose->GetSkeleton() : nullptr;
    // With the left weapon held the right hand is the free one, hence the crossed names. A missing
    // bone does not fail the bind; HasBone turns its -1 away later.
    m_leftWeaponBones = {D::FindBone(skeleton, u"R_Hand"), D::FindBone(skeleton, u"L_Weapon")};
    m_rightWeaponBones = {D::FindBone(skeleton, u"L_Hand"), D::FindBone(skeleton, u"R_Weapon")};
    m_character = character;
    return true;
}

bool ChrTwoHandGripCtrl::BuildSpec(zk_int32 handState, const void* weaponRow, GripSpec* out) {
    if (weaponRow == nullptr || (handState != kStateLeftTwoHanded && handState != kStateRightTwoHanded)) return false;
    const bool left = handState == kStateLeftTwoHanded;
    // State 2 reads bytes 45 to 48 of the row, state 3 bytes 41 to 44. On false the spec is left
    // untouched.
    const zk_uint32 at = left ? kLeftGripAt : kRightGripAt;
    out->weaponSlot = left ? EquipData::kSelectorLeft : EquipData::kSelectorRight;
    out->characterDummyPoly = ReadRow(weaponRow, ParamRowField<zk_uint8>{at});
    out->weaponDummyPolyA = ReadRow(weaponRow, ParamRowField<zk_uint8>{at + 1});
    out->characterDummyPolyB = ReadRow(weaponRow, ParamRowField<zk_uint8>{at + 2});
    out->weaponDummyPolyB = ReadRow(weaponRow, ParamRowField<zk_uint8>{at + 3});
    return true;
}

void ChrTwoHandGripCtrl::Update() {
    if (m_character == nullptr || m_character->GetAppearance() == nullptr) return;
    const EquipData* equip = m_character->GetEquipData();
    ChrStatusRecord* status = m_character->GetStatusRecord();
    if (equip == nullptr || status == nullptr) return;
    const zk_int32 state = equip->GetHoldStyle();
    // Any state but 2 selects the right hand here; BuildSpec then rejects those that are not 3.
    const zk_int32 hand = state == kStateLeftTwoHanded ? EquipData::kSelectorLeft : EquipData::kSelectorRight;
    GripSpec spec;
    if (!BuildSpec(state, equip->GetWeaponRow(hand), &spec)) return;
    const BonePair& bones = state == kStateLeftTwoHanded ? m_leftWeaponBones : m_rightWeaponBones;
    Vector4 target;
    if (ComputeTarget(bones, spec, &target)) status->twoHandIkTarget = target;
}

bool ChrTwoHandGripCtrl::ComputeTarget(const BonePair& bones, const GripSpec& spec, Vector4* out) const {
    namespace D = ChrTwoHandGripCtrlDetail;
    ModelBonePose* pose = m_character != nullptr ? m_character->GetBonePose() : nullptr;
    if (!D::HasBone(pose, bones.freeHand) || !D::HasBone(pose, bones.weapon)) return false;
    Matrix44 inverseWorld;
    if (!D::Invert(m_character->GetWorldMatrix(), &inverseWorld)) return false;
    const BoneTransform weapon = pose->GetWorldMatrix(bones.weapon);
    // The grip is a point and needs the bone's translation; the hand offset is a difference, so
    // only rotation and scale apply to it.
    const Vector4 grip = D::Transform(GripPoint(spec, inverseWorld), D::InverseBone(weapon, true));
    const Vector4 offset = D::Transform(HandOffset(bones, spec, inverseWorld), D::InverseBone(weapon, false));
    *out = {grip.x + offset.x, grip.y + offset.y, grip.z + offset.z, grip.w + offset.w};
    return true;
}

Vector4 ChrTwoHandGripCtrl::HandOffset(const BonePair& bones, const GripSpec& spec, const Matrix44& inverseWorld) const {
    namespace D = ChrTwoHandGripCtrlDetail;
    Matrix44 dummy;
    // A missing dummy polygon drops the correction but does not stop the target from being stored.
    if (!m_character->GetDummyPolyMatrix(spec.characterDummyPolyB, &dummy, true)) return {};
    const Vector4 b = D::Transform(D::PointOf(dummy), inverseWorld);
    const Vector4 hand = m_character->GetBonePose()->GetWorldMatrix(bones.freeHand).translation;
    return {hand.x - b.x, hand.y - b.y, hand.z - b.z, 0.0f};
}

Vector4 ChrTwoHandGripCtrl::GripPoint(const GripSpec& spec, const Matrix44& inverseWorld) const {
    namespace D = ChrTwoHandGripCtrlDetail;
    Matrix44 a;
    Matrix44 b;
    Matrix44 place;
    if (!m_character->GetDummyPolyMatrixOfPart(spec.weaponDummyPolyA, spec.weaponSlot, &a) ||
        !m_character->GetDummyPolyMatrixOfPart(spec.weaponDummyPolyB, spec.weaponSlot, &b) ||
        !m_character->GetDummyPolyMatrix(spec.characterDummyPoly, &place, true)) {
        return {};
    }
    Matrix44 inverseA;
    if (!D::Invert(a, &inverseA)) return {};
    // Weapon point B is expressed in A's frame and then placed as if A lay on the character's
    // dummy polygon. If B is 0.3 along A's x axis, the grip ends up 0.3 along that polygon's x
    // axis.
    const Vector4 inA = D::Transform(D::PointOf(b), inverseA);
    return D::Transform(D::Transform(inA, place), inverseWorld);
}
