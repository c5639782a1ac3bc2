/*
 * Builds a character's ragdoll from its resource entry, moves it between modes with a blend weight
 * and exchanges poses with it around the physics step. SetMode leaves the current mode alone and
 * records a request; PreStep ramps the weight, switches the mode once the ramp has ended and
 * updates the ragdoll. PostStep then reads the pose back and may move the character to match. The
 * ragdoll can be absent, in which case the getters answer with neutral values. Finalise undoes
 * Initialise and has to run while the character is still alive, since it uses the character's
 * allocator.
 */
#include "Title/Source/Game/Character/Physics/ChrRagdollCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"
#include "Platform/Havok/hkpPhysicsData.h"
#include "Platform/Havok/hkpEntity.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Physics/Body/PXRagdoll.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

namespace ChrRagdollCtrlDetail {

// Common row: body kind (32-bit), capsule height and radius, ground-align byte, tuning values.
constexpr zk_size_t kBodyKindOffset = 136;
constexpr zk_size_t kCapsuleHeightOffset = 140;
constexpr zk_size_t kCapsuleRadiusOffset = 144;
constexpr zk_size_t kGroundAlignOffset = 114;
// The first of five consecutive floats, read at 328, 332, 336, 340 and 344.
constexpr zk_size_t kTuningOffset = 328;
constexpr zk_float32 kHalfPi = 1.57079633f;
// Two unit vectors whose dot product is past this, in either direction, count as parallel; that is
// within about 0.26 degrees.
constexpr zk_float32 kSameDirection = 0.99999f;

template <class T>
T ReadRow(const void* row, zk_size_t offset) {
    // Copying the bytes avoids alignment and aliasing trouble with an untyped row. A null row
    // reads as zero, so callers need no test of their own.
    T value{};
    if (row != nullptr) std::memcpy(&value, static_cast<const zk_uint8*>(row) + offset, sizeof(T));
    return value;
}

bool IsOnMode(zk_int32 mode) {
    // The modes SetMode ramps up to weight 1. kModeOff ramps down to 0, and other modes leave the
    // weight alone.
    return mode == 2 || mode == 3;
}

using ZKVectorHelpers::Dot3;

Vector4 Cross3(const Vector4& a, const Vector4& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// The shortest arc that takes unit vector a onto unit vector b: none when they agree, a half turn
// about an axis across a when they are opposite.
Vector4 ShortestArc(const Vector4& a, const Vector4& b) {
    // This is the cosine of the angle only if both inputs have unit length.
    const zk_float32 d = Dot3(a, b);
    if (d >= kSameDirection) return {0.0f, 0.0f, 0.0f, 1.0f};
    // Opposite vectors have a near-zero cross product and so give no axis. One is made by crossing
    // a with X, or with Y when a itself lies along X; the zero fourth component makes it a half
    // turn.
    if (d <= -kSameDirection) {
        Vector4 axis = Cross3(a, Vector4{1.0f, 0.0f, 0.0f, 0.0f});
        if (Dot3(axis, axis) < 1e-6f) axis = Cross3(a, Vector4{0.0f, 1.0f, 0.0f, 0.0f});
        const zk_float32 length = std::sqrt(Dot3(axis, axis));
        return {axis.x / length, axis.y / length, axis.z / length, 0.0f};
    }
    // The cross product with 1 + cosine is the half-angle quaternion before scaling. From Z to Y
    // it is (-1, 0, 0, 1), which normalises to about (-0.707, 0, 0, 0.707), a quarter turn about
    // -X.
    const Vector4 c = Cross3(a, b);
    return BoneTransformMath::QuatNormalizeOrIdentity(Vector4{c.x, c.y, c.z, 1.0f + d});
}

// The first model bone whose key-body byte has the bit, when the ragdoll has that bone, else the
// fallback.
zk_int32 FindKeyBone(const std::vector<CharacterResourceEntry::RagdollBone>& bones, zk_uint8 bit,
                     zk_int32 ragdollBones, zk_int32 fallback) {
    // Stopping at the first marked bone misses nothing, because indices rise: if it is beyond the
    // ragdoll, later ones are too. With 10 ragdoll bones and the first mark on bone 12, the
    // fallback is returned.
    for (zk_size_t b = 0; b < bones.size(); ++b) {
        if ((bones[b].keyBodyFlags & bit) == 0) continue;
        return static_cast<zk_int32>(b) < ragdollBones ? static_cast<zk_int32>(b) : fallback;
    }
    return fallback;
}

PXWorld* GetWorld() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetPhysicsWorld() : nullptr;
}

}  // namespace ChrRagdollCtrlDetail

ChrRagdollCtrl::ChrRagdollCtrl(CharacterCtrl* character) : m_character(character) {}

ChrRagdollCtrl::~ChrRagdollCtrl() {
    Finalise();
}

zk_uint32 ChrRagdollCtrl::MakeFilterInfo(zk_uint32 layer) const {
    // The layer sits in the low 16 bits and the collision group above it: layer 3 in group 2 gives
    // 0x20003. A layer must stay below 65536 or it would run into the group.
    return layer | (m_character->GetCollisionSystemGroup() << 16);
}

zk_int32 ChrRagdollCtrl::GetBodyKind() const {
    return ChrRagdollCtrlDetail::ReadRow<zk_int32>(m_character->GetCommonRow(),
                                                   ChrRagdollCtrlDetail::kBodyKindOffset);
}

bool ChrRagdollCtrl::IsDead() const {
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    return status != nullptr && status->GetStatusFlag(ChrStatusFlag::Dead);
}

bool ChrRagdollCtrl::ShouldAlignToGround() const {
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    return ChrRagdollCtrlDetail::ReadRow<zk_uint8>(m_character->GetCommonRow(),
                                                   ChrRagdollCtrlDetail::kGroundAlignOffset) != 0 &&
           status != nullptr && status->GetStatusFlag(ChrStatusFlag::GroundAlign);
}

bool ChrRagdollCtrl::Initialise() {
    using namespace ChrRagdollCtrlDetail;
    Finalise();
    const CharacterResourceEntry* resource = m_character->GetResourceEntry();
    // Having no ragdoll data is a normal case and counts as success; false is returned only when
    // Create fails.
    if (resource == nullptr || resource->ragdollData == nullptr) return true;
    ZKKR::ZKAllocator* heap = m_character->GetAllocator();
    m_ragdoll = new (heap) PXRagdoll(heap);

    const bool special = m_character->IsModeSpecial();
    const bool bodyKind1 = GetBodyKind() == 1;
    // Special mode takes precedence over the body kind, here and in PreStep's choice of the
    // running layer.
    m_activeFilterInfo = MakeFilterInfo(special     ? kLayerSpecial
                                        : bodyKind1 ? kLayerActiveBodyKind1
                                                    : kLayerActive);
    m_restFilterInfo = MakeFilterInfo(special ? kLayerSpecial : kLayerRest);

    GameWorld* game = GetGameWorld();
    PXRagdollSetup setup;
    setup.system = game != nullptr ? game->GetPhysicsSystem() : nullptr;
    setup.ragdollData = resource->ragdollData;
    setup.modelSkeleton = resource->skeleton;
    setup.queryFilterInfo = MakeFilterInfo(special ? kLayerSpecial : kLayerBody);
    setup.escapeFilterInfo = MakeFilterInfo(kLayerEscape);
    // The key bodies: the first model bone marked for each, when the ragdoll has that bone.
    const hkaRagdollInstance* instance = resource->ragdollData->GetRagdollInstance();
    // Without an instance the count is 0, so both key bones take their fallbacks, 0 and 1.
    const zk_int32 ragdollBones = instance != nullptr ? instance->getNumBones() : 0;
    setup.rootBoneIndex = FindKeyBone(resource->ragdollBones, 1, ragdollBones, 0);
    setup.secondReferenceBoneIndex = FindKeyBone(resource->ragdollBones, 2, ragdollBones, 1);
    const void* common = m_character->GetCommonRow();
    if (common != nullptr) {
        // The order of these pointers is the order of the floats in the row, from the mass factor
        // at 328 to the angular velocity factor at 344. Reordering them would mix up the factors.
        zk_float32* tuning[5] = {&setup.massFactor, &setup.linearDampingFactor, &setup.angularDampingFactor,
                                 &setup.maxLinearVelocityFactor, &setup.maxAngularVelocityFactor};
        // A value that is not a positive finite number (an unset or corrupt row) keeps the factor
        // neutral rather than giving the solver massless or frozen bodies.
        for (zk_size_t i = 0; i < 5; ++i) {
            const zk_float32 value = ReadRow<zk_float32>(common, kTuningOffset + 4 * i);
            if (std::isfinite(value) && value > 0.0f) *tuning[i] = value;
        }
    }
    if (!m_ragdoll->Create(setup)) {
        // Dropping the half-made ragdoll leaves the control in the same state as a character
        // without ragdoll data, which the other methods already handle.
        ZKKR::DeleteObject(m_ragdoll, heap);
        m_ragdoll = nullptr;
        return false;
    }

    // The mode and both filters are requested before the Update below, so that first update
    // already works with them.
    m_ragdoll->m_requestedMode = m_currentMode;
    m_ragdoll->m_requestedFilterInfo[0] = m_activeFilterInfo;
    m_ragdoll->m_requestedFilterInfo[1] = m_restFilterInfo;
    m_ragdoll->SetUserData(m_character->GetPhysicsUserData());
    // Model bone flags 8, 4 and 16 are the ragdoll's second-filter, partly-dynamic and
    // constraints-out bits.
    std::vector<zk_uint8>& boneFlags = m_ragdoll->BodyFlags();
    // Both lists are indexed by the same bone number, and the shorter one ends the loop.
    for (zk_size_t b = 0; b < resource->ragdollBones.size() && b < boneFlags.size(); ++b) {
        const zk_uint8 model = resource->ragdollBones[b].boneFlags;
        // The whole byte is replaced. Model flags 12, for example, set the second-filter and
        // partly-dynamic bits and clear the rest.
        boneFlags[b] = static_cast<zk_uint8>(((model & 8) ? PXRagdoll::kSecondFilter : 0) |
                                             ((model & 4) ? PXRagdoll::kPartialDynamic : 0) |
                                             ((model & 16) ? PXRagdoll::kConstraintsOut : 0));
    }
    if (PXWorld* world = GetWorld()) world->AddEntity(m_ragdoll);
    // The initial mode takes effect now, so the ragdoll's own state is that mode from the start.
    m_ragdoll->m_modelTransform = m_character->GetWorldMatrix();
    m_ragdoll->Update(0.0f, m_character->GetPoseBuffer());

    // A zero rate counts as a finished ramp, so PreStep can switch to mode 3 without a fade,
    // unless its automatic check replaces this request first.
    if (IsAutomaticRagdoll()) {
        m_blendRate = 0.0f;
        m_requestedMode = 3;
        m_blendWeight = 1.0f;
    }
    return true;
}

void ChrRagdollCtrl::SetMode(zk_int32 mode, zk_float32 blendTime) {
    // Cancels a pending request: the ramp stops and the weight stays where it had got to.
    if (mode == kModeNone) {
        m_requestedMode = m_currentMode;
        m_blendRate = 0.0f;
        return;
    }
    m_requestedMode = mode;
    if (blendTime > 0.0f) {
        // The rate is weight per second for a full fade. A blend time of 0.5 gives 2 per second,
        // so a fade on from weight 0.5 takes 0.25 seconds. Modes that are neither on nor off get
        // rate 0 and switch at the next ramp step.
        m_blendRate = mode == kModeOff                       ? -1.0f / blendTime
                      : ChrRagdollCtrlDetail::IsOnMode(mode) ? 1.0f / blendTime
                                                             : 0.0f;
        return;
    }
    // With a zero or negative time the weight jumps now, but the mode itself still changes in
    // PreStep.
    m_blendRate = 0.0f;
    if (mode == kModeOff) m_blendWeight = 0.0f;
    if (ChrRagdollCtrlDetail::IsOnMode(mode)) m_blendWeight = 1.0f;
}

zk_int32 ChrRagdollCtrl::GetState() const {
    // This is the mode the ragdoll itself reports, which can differ from m_currentMode until
    // PreStep has driven it there.
    return m_ragdoll != nullptr ? m_ragdoll->GetMode() : -1;
}

void ChrRagdollCtrl::SetGravityFactor(zk_float32 factor) {
    if (m_ragdoll != nullptr) m_ragdoll->SetGravityFactor(factor);
}

Vector4 ChrRagdollCtrl::GetRootPosition() const {
    if (m_ragdoll == nullptr) return {0.0f, 0.0f, 0.0f, 0.0f};
    const hkpRigidBody* body = m_ragdoll->GetRootBody();
    // When the root has no body, the body of bone 1 stands in. The fourth component is 1 for a
    // position found and 0 when there was none.
    if (body == nullptr) body = m_ragdoll->GetBodyOfBone(1);
    if (body == nullptr) return {0.0f, 0.0f, 0.0f, 0.0f};
    const hkVector4 p = body->getPosition();
    return {p.x, p.y, p.z, 1.0f};
}

Matrix44 ChrRagdollCtrl::GetRootMatrix() const {
    Matrix44 out = Matrix44::Identity();
    if (m_ragdoll != nullptr) m_ragdoll->GetRootTransform(&out);
    return out;
}

Matrix44 ChrRagdollCtrl::GetBodyFrame() const {
    Matrix44 out = Matrix44::Identity();
    if (m_ragdoll != nullptr) m_ragdoll->GetRootFrame(&out);
    return out;
}

bool ChrRagdollCtrl::IsOwnRagdoll(const void* object) const {
    // The null test keeps a null object from matching an absent ragdoll.
    return m_ragdoll != nullptr && object == m_ragdoll;
}

void ChrRagdollCtrl::SetBoneFlag(zk_uint8 group, zk_uint8 bit, bool on) {
    if (m_ragdoll == nullptr) return;
    const CharacterResourceEntry* resource = m_character->GetResourceEntry();
    std::vector<zk_uint8>& flags = m_ragdoll->BodyFlags();
    for (zk_size_t b = 0; resource != nullptr && b < resource->ragdollBones.size() && b < flags.size(); ++b) {
        if (resource->ragdollBones[b].group != group) continue;
        flags[b] = static_cast<zk_uint8>(on ? flags[b] | bit : flags[b] & ~bit);
    }
}

void ChrRagdollCtrl::SetBoneFlagA(zk_uint8 group, bool on) {
    SetBoneFlag(group, PXRagdoll::kExcluded, on);
    // SetBoneFlag changes the bytes without telling the ragdoll, so the mark has to follow it.
    // This bit concerns membership, whereas the one in SetBoneFlagB concerns the filter.
    if (m_ragdoll != nullptr) m_ragdoll->MarkMembershipDirty();
}

void ChrRagdollCtrl::SetBoneFlagB(zk_uint8 group, bool on) {
    SetBoneFlag(group, PXRagdoll::kSecondFilter, on);
    if (m_ragdoll != nullptr) m_ragdoll->MarkFilterDirty();
}

// Lays the model-space pose along the ground. One rotation, taking the key bone's Z axis onto the
// ground normal, is applied to all bones about a point half the capsule height up, and the result
// is then raised. It uses m_ragdoll untested, so it must be called after PreStep's null check.
void ChrRagdollCtrl::AlignPoseToGround(ModelBonePose* pose) const {
    using namespace ChrRagdollCtrlDetail;
    if (pose == nullptr || pose->GetBoneCount() == 0) return;
    const ChrAttributeRecord* attributes = m_character->GetAttributeRecord();
    Matrix44 ground = Matrix44::Identity();
    if (attributes != nullptr)
        MatrixFromEulerAngles(Vector4{attributes->groundPitch, 0.0f, attributes->groundRoll, 0.0f}, &ground);
    // Without an attribute record the matrix is identity and the normal is straight up.
    const Vector4 normal = ground.row[1];
    const zk_int32 count = static_cast<zk_int32>(pose->GetBoneCount());
    const zk_int32 keyBone = m_ragdoll->GetSecondBoneMapping();
    Vector4 z{0.0f, 0.0f, 1.0f, 0.0f};
    // If the key bone maps outside the pose, the model's own Z axis is used instead.
    if (keyBone >= 0 && keyBone < count)
        z = BoneTransformMath::Rotate(pose->GetWorldMatrix(keyBone).rotation, z);
    const Vector4 arc = ShortestArc(z, normal);
    const void* common = m_character->GetCommonRow();
    // With height 1.8 and radius 0.3, drop is 0.9 and lift 0.4: a bone at (0, 0.9, 0) moves to the
    // origin, is unaffected by the rotation and ends at height 0.4.
    const zk_float32 drop = 0.5f * ReadRow<zk_float32>(common, kCapsuleHeightOffset);
    const zk_float32 lift = ReadRow<zk_float32>(common, kCapsuleRadiusOffset) + 0.1f;
    // Results are collected here and written in a second pass, so each read sees the pose as it
    // was before the first write.
    std::vector<BoneTransform> moved(static_cast<zk_size_t>(count));
    for (zk_int32 b = 0; b < count; ++b) {
        BoneTransform t = pose->GetWorldMatrix(b);
        Vector4 p{t.translation.x, t.translation.y - drop, t.translation.z, 0.0f};
        p = BoneTransformMath::Rotate(arc, p);
        t.translation = {p.x, p.y + lift, p.z, t.translation.w};
        t.rotation =
            BoneTransformMath::QuatNormalizeOrIdentity(BoneTransformMath::QuatMultiply(arc, t.rotation));
        moved[static_cast<zk_size_t>(b)] = t;
    }
    for (zk_int32 b = 0; b < count; ++b) pose->SetModel(b, moved[static_cast<zk_size_t>(b)], false);
}

void ChrRagdollCtrl::PreStep(zk_float32 stepTime) {
    using namespace ChrRagdollCtrlDetail;
    if (IsAutomaticRagdoll()) {
        const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
        // A missing motion record counts as on, the same as a zero word.
        const zk_uint8 on = motion == nullptr || motion->wordsC[17] == 0 ? 1 : 0;
        // Acts only when the answer changes, so a mode set by other means between changes is not
        // overwritten each step.
        if (on != m_automatic) {
            m_automatic = on;
            m_requestedMode = on ? 3 : kModeOff;
            m_blendRate = on ? kAutomaticOnRate : kAutomaticOffRate;
        }
    }
    if (m_ragdoll == nullptr) return;

    bool modeChange = false;
    zk_int32 drive = m_currentMode;
    // kModeNone on either side bypasses the ramp, leaving the weight and the pending request
    // untouched.
    if (m_currentMode == kModeNone || m_requestedMode == kModeNone) {
        drive = kModeNone;
    } else if (m_ragdoll->GetMode() == -1) {
        // A ragdoll that reports no mode yet is driven in mode 2 at full weight. The control's own
        // weight and current mode do not change, so a requested ramp starts once the ragdoll has a
        // mode.
        drive = 2;
        m_ragdoll->m_blendWeight = 1.0f;
    } else {
        bool rampDone = m_blendRate == 0.0f;
        // With weight 0.9, rate 2 and a step of 0.1 the sum is 1.1; it is clamped to 1, the rate
        // is cleared and the mode can change in this same step.
        m_blendWeight += m_blendRate * stepTime;
        if (m_blendWeight >= 1.0f) {
            m_blendWeight = 1.0f;
            // The sign matters: a fall starting from weight 1 with a zero step has not finished
            // and must keep its rate.
            if (m_blendRate > 0.0f) {
                m_blendRate = 0.0f;
                rampDone = true;
            }
        } else if (m_blendWeight <= 0.0f) {
            m_blendWeight = 0.0f;
            if (m_blendRate < 0.0f) {
                m_blendRate = 0.0f;
                rampDone = true;
            }
        }
        // The ramp is linear here and eased by a sine for the ragdoll: 0.5 becomes about 0.707,
        // while 0 and 1 keep their values.
        m_ragdoll->m_blendWeight = std::sin(m_blendWeight * kHalfPi);
        // The old mode goes on driving while the weight ramps. A fade to off therefore switches
        // only once the weight has reached 0.
        if (m_requestedMode != m_currentMode && rampDone) {
            m_currentMode = m_requestedMode;
            modeChange = true;
        }
        drive = m_currentMode;
    }

    // Read before this step's Update, so the filter follows the mode the ragdoll ended the
    // previous update in.
    const zk_int32 state = m_ragdoll->GetMode();
    zk_uint32 filter = m_activeFilterInfo;
    if (state == 2 || state == 3 || state == 6) {
        filter = MakeFilterInfo(m_character->IsModeSpecial() ? kLayerSpecial
                                : GetBodyKind() == 1         ? kLayerRunningBodyKind1
                                                             : kLayerRunning);
    }
    const bool dead = IsDead();
    // Death overrides the layer picked from the mode, the body kind and special mode.
    if (dead) filter = m_restFilterInfo;
    if (m_ragdoll->m_requestedFilterInfo[0] != filter) m_ragdoll->m_requestedFilterInfo[0] = filter;

    ModelBonePose* pose = m_character->GetPoseBuffer();
    const bool align = ShouldAlignToGround();
    // Alignment happens once, in the step that switches mode, and before the pose is handed over
    // below. Repeating it would rotate an already rotated pose again.
    if (modeChange && (m_currentMode == 2 || m_currentMode == 5 || m_currentMode == 6) && align)
        AlignPoseToGround(pose);

    // Transform, mode and pose are set before Update so that it works with this step's values.
    m_ragdoll->m_modelTransform = m_character->GetWorldMatrix();
    m_ragdoll->m_requestedMode = drive;
    m_ragdoll->SetAnimationPose(pose);
    m_ragdoll->Update(stepTime, pose);
    // The mode is asked for again because Update may have changed it. Without a proxy the
    // character counts as grounded.
    if (m_ragdoll->GetMode() == 2 && !dead) {
        const ChrPhysicalProxy* proxy = m_character->GetPhysicalProxy();
        const bool airborne = proxy != nullptr && !proxy->IsGroundedOrHeld();
        // Airborne, the root keeps its own fall; on the ground it follows the pose fully.
        m_ragdoll->KeyframeRootToPose(stepTime, pose, !airborne);
    }

    // Blend times change only in a step that switches mode. An aligned pose gets none, a death by
    // the fall motion leaves the previous times standing, and other cases get kBlendTime.
    if (modeChange) {
        const ChrStatusRecord* status = m_character->GetStatusRecord();
        if (align) {
            m_ragdoll->m_blendInTime = 0.0f;
            m_ragdoll->m_blendOutTime = 0.0f;
        } else if (!(dead && status != nullptr && status->deathRequest.motion == kFallDeathMotion)) {
            m_ragdoll->m_blendInTime = kBlendTime;
            m_ragdoll->m_blendOutTime = kBlendTime;
        }
    }
}

void ChrRagdollCtrl::PostStep(zk_float32 stepTime) {
    if (m_ragdoll == nullptr) return;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status != nullptr && status->GetStatusFlag(ChrStatusFlag::PoseHandOver)) {
        Matrix44 frame = GetBodyFrame();
        if (GetRootMatrix().row[1].y < 0.0f) {
            // Lying face up: the frame built from the key bodies faces the other way.
            for (zk_int32 r = 0; r < 3; r += 2) {
                // Rows 0 and 2 are negated together, which is a half turn about row 1; negating
                // just one would mirror the frame.
                frame.row[r].x = -frame.row[r].x;
                frame.row[r].y = -frame.row[r].y;
                frame.row[r].z = -frame.row[r].z;
            }
        }
        // Only the orientation comes from the bodies; the character keeps its position.
        frame.row[3] = m_character->GetWorldMatrix().row[3];
        m_character->SetWorldMatrix(frame);
        // Keeps the ragdoll's model transform equal to the character's new matrix before
        // ReadBackPose runs.
        m_ragdoll->m_modelTransform = frame;
        // Clearing the flag makes the hand-over happen once for each time it is set.
        status->SetStatusFlag(ChrStatusFlag::PoseHandOver, false);
    }
    m_ragdoll->ReadBackPose(stepTime, m_character->GetPoseBuffer());
    // Runs after the pose has been read back, so moving the character to the ragdoll's root does
    // not alter the matrix in the middle of the read-back.
    if (m_ragdoll->GetMode() == 2 && status != nullptr &&
        status->GetStatusFlag(ChrStatusFlag::RagdollDrivesCharacter))
        m_character->SetWorldMatrix(m_ragdoll->GetRootTransformRecord());
}

void ChrRagdollCtrl::Finalise() {
    // The destructor and Initialise both come through here, so a call with nothing to release must
    // simply return.
    if (m_ragdoll == nullptr) return;
    m_ragdoll->SetUserData(nullptr);
    // The ragdoll leaves the world it reports being in before its contents are destroyed, so the
    // world is not left holding a dead entity. A ragdoll that was never added reports none and
    // skips this.
    if (PXWorld* world = m_ragdoll->GetWorld()) world->RemoveEntity(m_ragdoll);
    m_ragdoll->Destroy();
    ZKKR::DeleteObject(m_ragdoll, m_character->GetAllocator());
    m_ragdoll = nullptr;
}
