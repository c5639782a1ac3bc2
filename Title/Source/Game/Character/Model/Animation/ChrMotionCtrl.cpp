/*
 * Drives one character's animation network through each frame in a fixed order. Update decides how
 * much to compute and starts the network step, ContinueUpdate completes it, ApplyPose writes the
 * pose buffer, PostUpdate moves the character by the root transform, and AfterPhysics hands the
 * resulting position and orientation back to the network and runs the bone rules on the same
 * buffer. The full-update flag chosen in Update is read again in AfterPhysics, and the position
 * and forward axis stored by one Update are what the next one checks root motion against.
 * Initialise may stop halfway, so the other methods test each part for null before using it.
 */
#include "Title/Source/Game/Character/Model/Animation/ChrMotionCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Routine/CharacterUtility.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeCtrl.h"
#include "Title/Source/Game/Map/Animation/MapDmyPolyAnimPlayer.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/SeamlessAllocatorTable.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneDriverSet.h"
#include "Title/Source/Graphics/Morpheme/MorphemeBundleData.h"
#include "Title/Source/Graphics/Morpheme/MorphemeMotionCtrl.h"

namespace ChrMotionCtrlDetail {

// The models whose network is initialised without the flag.
constexpr zk_int32 kUnflaggedModels[2] = {6030, 6191};
// The model whose secondary-pass draws keep it fully updated.
constexpr zk_int32 kSecondaryPassModel = 2120;
// The character row's type word, and its value that keeps the character fully updated.
constexpr zk_size_t kTypeWordAt = 24;
constexpr zk_int32 kTypeWordAlwaysFull = 3;
// Request counters read here.
constexpr zk_int32 kCounterRagdollEvent = 85;
// Root deltas at most this long are not checked against the character's movement.
constexpr zk_float32 kRootDeltaCheckLength = 0.01f;
// The seed the refresh clocks' generator starts from before it takes the controller's address.
constexpr zk_uint32 kClockSeed = 123456789u;

// Copies the word out byte by byte, so the offset needs no alignment. A null row reads as 0, which
// differs from kTypeWordAlwaysFull, so a character without a row is not forced to the full level.
zk_int32 ReadRowI32(const void* row, zk_size_t offset) {
    if (row == nullptr) return 0;
    zk_int32 value;
    std::memcpy(&value, static_cast<const zk_uint8*>(row) + offset, sizeof(value));
    return value;
}

// The negated comparison also catches NaN: a zero or NaN quaternion comes back unchanged instead
// of being divided by its length.
Vector4 Normalise4(const Vector4& q) {
    const zk_float32 lengthSq = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!(lengthSq > 0.0f)) return q;
    const zk_float32 inverse = 1.0f / std::sqrt(lengthSq);
    return {q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse};
}

// The rotation of the world matrix as a unit quaternion.
Vector4 RotationOf(const Matrix44& world) {
    Vector4 q;
    Matrix44::ToUnitQuaternion(&q, &world);
    return q;
}

// The shortest turn from +Z to the unit direction: the identity when they nearly agree, a half turn
// about +Y when they nearly oppose.
Vector4 TurnFromForward(const Vector4& to) {
    // With +Z as the start, the dot product is just the z component. For to = (1, 0, 0) it is 0,
    // and the last line gives (0, 1, 0, 1) normalised, about (0, 0.707, 0, 0.707): a quarter turn
    // about +Y. A zero vector also has dot 0 and yields the identity. The two early returns are
    // needed because near the opposite direction the sum shrinks to zero and leaves no axis to
    // turn about.
    const zk_float32 dot = to.z;
    if (dot > 0.99999f) return {0.0f, 0.0f, 0.0f, 1.0f};
    if (dot < -0.99999f) return {0.0f, 1.0f, 0.0f, 0.0f};
    // (+Z x to, 1 + +Z . to), normalised.
    return Normalise4({-to.y, to.x, 0.0f, 1.0f + dot});
}

// The control goes back to the allocator it reports itself, not the character's heap, because a
// control handed to Initialise may have been made elsewhere.
void DestroyMorphemeCtrl(ChrMorphemeCtrl* control) {
    if (control == nullptr) return;
    ZKKR::DeleteObject(control, control->GetAllocator());
}

CharacterResourceEntry* ResourceOf(const CharacterCtrl* character) {
    return character != nullptr ? character->GetResourceEntry() : nullptr;
}

}  // namespace ChrMotionCtrlDetail

// Returned by reference so that callers can set it. Initialise folds it into the culling distance
// once, so a change reaches only characters initialised afterwards.
zk_float32& ChrMotionCtrl::CullingFactor() {
    static zk_float32 factor = kDefaultCullingFactor;
    return factor;
}

// Without a game world the phase is taken as -1, so the start-up flag stays set. Update passes the
// flag on to each network step.
ChrMotionCtrl::ChrMotionCtrl(CharacterCtrl* character) : m_character(character) {
    const GameWorld* game = GetGameWorld();
    const zk_int32 phase = game != nullptr ? game->GetPhase() : -1;
    if (phase == 0 || phase == 1) m_startUp = 0;
}

ChrMotionCtrl::~ChrMotionCtrl() {
    Finalise();
}

// The order matters: the network exists and has its position and orientation before the morpheme
// control binds to it, and binding comes before the first update. Each early false leaves the
// members built so far in place, and Finalise copes with any such subset.
bool ChrMotionCtrl::Initialise(ChrMorphemeCtrl* morphemeCtrl) {
    using namespace ChrMotionCtrlDetail;
    // Taken at once, so that Finalise releases it whatever fails below.
    m_morphemeCtrl = morphemeCtrl;
    CharacterCtrl* character = m_character;
    if (character == nullptr) return false;
    ZKKR::ZKAllocator* heap = character->GetAllocator();
    m_attachPlayer = new (heap) MapDmyPolyAnimPlayer(heap);
    if (m_attachPlayer == nullptr) return false;

    const CharacterResourceEntry* resource = ResourceOf(character);
    const zk_int32 modelId = resource != nullptr ? resource->modelId : 0;
    m_initialiseFlag = modelId != kUnflaggedModels[0] && modelId != kUnflaggedModels[1];
    MorphemeBundleData* bundle = resource != nullptr ? resource->networkBundle : nullptr;
    if (bundle != nullptr) {
        // The resource chooses where the network instance's memory comes from: the character's own
        // heap, or the shared allocator for network instances. The MorphemeMotionCtrl object
        // itself is on the character's heap in both cases.
        ZKKR::ZKAllocator* networkHeap =
            resource->networkOnOwnHeap != 0 ? heap : GetSeamlessAllocator(kSeamlessMorphemeNetworkInstance);
        m_motion = new (heap) MorphemeMotionCtrl(heap, networkHeap, bundle->GetSystem());
        if (m_motion == nullptr) return false;
        if (!m_motion->Initialize(resource->skeleton, bundle, m_initialiseFlag ? 1u : 0u)) return false;
        const Matrix44& world = character->GetWorldMatrix();
        // Row 3 of the world matrix is the translation and row 2, used in Update, is the forward
        // axis.
        m_motion->SetPosition(world.row[3]);
        m_motion->SetOrientation(RotationOf(world));
        if (m_morphemeCtrl == nullptr) {
            m_morphemeCtrl = new (heap) ChrMorphemeCtrl(heap);
            if (m_morphemeCtrl == nullptr) return false;
        }
        // The sub-components resolve their names through the index while they bind.
        m_motion->BuildControlParamNameMap();
        // The result is kept rather than tested at once, so that the name map is released on
        // failure as well as on success.
        const bool bound = m_morphemeCtrl->Initialise(character, m_motion);
        m_motion->ReleaseNameMap();
        if (!bound) return false;
        m_motion->UpdateImmediately();
    } else if (m_morphemeCtrl != nullptr) {
        // Destroyed without a call to its Finalise, since it was not initialised on this path.
        // Clearing the pointer makes PostUpdate leave the world matrix alone.
        DestroyMorphemeCtrl(m_morphemeCtrl);
        m_morphemeCtrl = nullptr;
    }

    // A character whose resource names no skeleton (the stand-in resources of this tree may not)
    // has no bones to keep rules for.
    MdlSkeleton* skeleton = resource != nullptr ? resource->skeleton : nullptr;
    if (skeleton != nullptr) {
        m_posePostProcessor = new (heap) BoneDriverSet(heap);
        if (m_posePostProcessor == nullptr || !m_posePostProcessor->SetSkeleton(skeleton)) return false;
        if (resource->boneData != nullptr) {
            ModelBoneData data;
            data.bytes = resource->boneData;
            data.size = resource->boneDataSize;
            // Malformed bone data leaves the character without bone rules, as a model without them.
            LoadRules(*m_posePostProcessor, *skeleton, data);
        }
    }

    // Random phases spread the refreshes of characters made together over the frames.
    XorShiftRandom random(kClockSeed);
    // The low 32 bits of this object's address replace the fixed seed, so controllers at different
    // addresses get different phases. With the constant seed alone all of them would refresh on
    // the same frames.
    random.seed = static_cast<zk_uint32>(reinterpret_cast<zk_uintptr>(this));
    random.state.Seed(random.seed);
    m_refreshTimer = random.GetFloatRange(0.0f, kRefreshPeriod);
    m_farRefreshTimer = random.GetFloatRange(0.0f, kFarRefreshPeriod);

    const zk_float32 height = resource != nullptr ? resource->capsuleHeight : 0.0f;
    const zk_float32 width = resource != nullptr ? 2.0f * resource->capsuleRadius : 0.0f;
    // The larger capsule extent is scaled by the factor. At the default 20, a capsule 1.8 high
    // with radius 0.4 gives max(1.8, 0.8) * 20 = 36; one 0.9 high gives 18 and is raised to the
    // minimum of 20. Without a resource both extents are 0, so the minimum applies.
    const zk_float32 distance = (height > width ? height : width) * CullingFactor();
    m_cullingDistance = distance > kMinimumCullingDistance ? distance : kMinimumCullingDistance;
    return true;
}

void ChrMotionCtrl::Finalise() {
    using namespace ChrMotionCtrlDetail;
    // The heap is null only without a character. In that case Initialise returned before building
    // anything but the morpheme control, which carries its own allocator, so the null heap is not
    // used for a delete.
    ZKKR::ZKAllocator* heap = m_character != nullptr ? m_character->GetAllocator() : nullptr;
    if (m_posePostProcessor != nullptr) {
        ZKKR::DeleteObject(m_posePostProcessor, heap);
        m_posePostProcessor = nullptr;
    }
    // Released before the network, because the control was bound to m_motion and must not outlive
    // it.
    if (m_morphemeCtrl != nullptr) {
        m_morphemeCtrl->Finalise();
        DestroyMorphemeCtrl(m_morphemeCtrl);
        m_morphemeCtrl = nullptr;
    }
    if (m_motion != nullptr) {
        m_motion->Finalize();
        ZKKR::DeleteObject(m_motion, heap);
        m_motion = nullptr;
    }
    if (m_attachPlayer != nullptr) {
        ZKKR::DeleteObject(m_attachPlayer, heap);
        m_attachPlayer = nullptr;
    }
    m_updatePending = false;
}

// The checks run from strongest to weakest. The reasons to stay full come first and hold at any
// distance; then distance decides, and only a character between the near and the culling distance
// is judged by whether it was drawn. Beyond the culling distance the answer is far, drawn or not.
zk_int32 ChrMotionCtrl::GetUpdateLevel() const {
    using namespace ChrMotionCtrlDetail;
    const CharacterCtrl* character = m_character;
    if (character == nullptr) return kLevelFull;
    const ChrStatusRecord* status = character->GetStatusRecord();
    const ChrMotionStateRecord* motionState = character->GetMotionStateRecord();
    const CharacterResourceEntry* resource = ResourceOf(character);
    if (ReadRowI32(character->GetMainRow(), kTypeWordAt) == kTypeWordAlwaysFull) return kLevelFull;
    if (motionState != nullptr && motionState->attackActiveWord != 0) return kLevelFull;
    if (status != nullptr && status->attackRequestKind != 0) return kLevelFull;
    if (resource != nullptr && resource->modelId == kSecondaryPassModel &&
        IsDrawnInSecondaryPassRecently(character, kDrawnFrames))
        return kLevelFull;

    const GameWorld* game = GetGameWorld();
    static constexpr zk_float32 kOrigin[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Without a game world the camera is taken to be at the origin.
    const zk_float32* camera = game != nullptr ? game->GetCameraPosition() : kOrigin;
    const Vector4& position = character->GetWorldMatrix().row[3];
    const zk_float32 dx = position.x - camera[0];
    const zk_float32 dy = position.y - camera[1];
    const zk_float32 dz = position.z - camera[2];
    const zk_float32 distanceSq = dx * dx + dy * dy + dz * dz;
    if (distanceSq <= kNearDistanceSq) return kLevelFull;
    // Both sides are squared, which saves a square root. With a culling distance of 36 the limit
    // is 1296, so a character 40 away (1600) is far.
    if (distanceSq > m_cullingDistance * m_cullingDistance) return kLevelFar;
    // A dead character whose ragdoll event counter is raised counts as unseen even while it is
    // drawn.
    const bool ragdollDeath = status != nullptr && status->GetStatusFlag(ChrStatusFlag::Dead) &&
                              status->requestCounters[kCounterRagdollEvent] != 0;
    if (!IsDrawnInMainViewRecently(character, kDrawnFrames) || ragdollDeath) return kLevelUnseen;
    return kLevelFull;
}

// Compares how far the character really moved since the last Update with what the network's root
// delta asked for. The caller must have checked m_motion, which is used here without a test.
bool ChrMotionCtrl::CheckRootMotion() const {
    using namespace ChrMotionCtrlDetail;
    const Vector4& position = m_character->GetWorldMatrix().row[3];
    const Vector4 moved = {position.x - m_lastPosition.x, position.y - m_lastPosition.y,
                           position.z - m_lastPosition.z, 0.0f};
    Vector4 forward = {m_lastForward.x, m_lastForward.y, m_lastForward.z, 0.0f};
    const zk_float32 forwardLength =
        std::sqrt(forward.x * forward.x + forward.y * forward.y + forward.z * forward.z);
    if (forwardLength > 0.0f)
        forward = {forward.x / forwardLength, forward.y / forwardLength, forward.z / forwardLength, 0.0f};
    // The delta is in character space, so it is turned by the forward axis stored with the last
    // position, not the current one, to match the movement it is compared with.
    const Vector4 root =
        Quaternion::Rotate(m_motion->GetTrajectoryDeltaTranslation(), TurnFromForward(forward));
    const zk_float32 rootLength = std::sqrt(root.x * root.x + root.y * root.y + root.z * root.z);
    if (!(rootLength > kRootDeltaCheckLength)) return true;
    // The movement is projected onto the root direction and its sign dropped, so moving backwards
    // along it counts too. With tolerance 0.3 and a root delta of 0.1, at least 0.03 is needed:
    // 0.02 returns false, 0.05 returns true.
    const zk_float32 along = std::fabs(moved.x * root.x + moved.y * root.y + moved.z * root.z) / rootLength;
    return !(m_rootMotionTolerance * rootLength > along);
}

void ChrMotionCtrl::Update(zk_float32 stepTime, NMP::TempMemoryAllocator* allocator) {
    using namespace ChrMotionCtrlDetail;
    CharacterCtrl* character = m_character;
    if (character == nullptr) return;
    const zk_int32 level = GetUpdateLevel();
    m_fullUpdate = level == kLevelFull ? 1 : 0;
    m_refreshTimer += stepTime;
    m_farRefreshTimer += stepTime;
    // This clock forces a full update at every level. Subtracting the period instead of resetting
    // keeps the remainder: 0.330 plus a step of 0.016 is 0.346, which fires and leaves about
    // 0.013. Only one period is taken per call, so after a long step the clock can fire on several
    // frames in a row.
    if (m_refreshTimer > kRefreshPeriod) {
        m_fullUpdate = 1;
        m_refreshTimer -= kRefreshPeriod;
    }
    // This clock is wound back at every level but sets the flag only for far characters, so it
    // does not pile up time while the character is near.
    if (m_farRefreshTimer > kFarRefreshPeriod) {
        if (level == kLevelFar) m_fullUpdate = 1;
        m_farRefreshTimer -= kFarRefreshPeriod;
    }

    const ChrStatusRecord* status = character->GetStatusRecord();
    if (m_motion != nullptr) {
        // Must come before the network starts its next step and before the last position is
        // overwritten below, because the check pairs the previous step's root delta with the
        // movement since then.
        if (ChrType::IsPlayerClass(ChrType::FromCharacter(character)) && character->GetOperatorModeFlag())
            m_motion->SetMotionFlag(CheckRootMotion() ? 1u : 0u);
        if (status != nullptr && status->GetStatusFlag(ChrStatusFlag::SetControllerPosition))
            m_motion->SetPosition(status->controllerPosition);
        // Normalised because the network is given unit quaternions elsewhere and the status
        // record's value may not be one.
        if (status != nullptr && status->GetStatusFlag(ChrStatusFlag::SetControllerOrientation))
            m_motion->SetOrientation(Normalise4(status->controllerOrientation));
    }
    if (m_morphemeCtrl != nullptr) m_morphemeCtrl->UpdateComponents(stepTime);
    if (m_motion != nullptr) {
        // StartUpdate may decline to start, for instance on a step time of 0. The change in its
        // count tells whether there is anything for ContinueUpdate to finish.
        const zk_uint32 started = m_motion->GetUpdateCount();
        m_motion->StartUpdate(stepTime, allocator, m_fullUpdate != 0, true, m_startUp != 0);
        if (m_motion->GetUpdateCount() != started) m_updatePending = true;
    }
    const Matrix44& world = character->GetWorldMatrix();
    // Stored last, as the reference for the next call's root motion check.
    m_lastPosition = world.row[3];
    m_lastForward = world.row[2];
}

bool ChrMotionCtrl::ContinueUpdate(zk_float32 stepTime) {
    (void)stepTime;
    // The pending flag makes FinishUpdate run once for each started step, so repeated calls do
    // nothing.
    if (m_motion == nullptr || !m_updatePending) return true;
    m_motion->FinishUpdate();
    m_updatePending = false;
    return true;
}

bool ChrMotionCtrl::IsUpdateDone() const {
    return m_motion == nullptr || !m_updatePending;
}

// The bone rules are not applied here; AfterPhysics runs them on this pose buffer later in the
// frame.
void ChrMotionCtrl::ApplyPose(zk_float32 stepTime) {
    if (m_motion != nullptr && m_character != nullptr)
        m_motion->ApplyToBonePose(m_character->GetPoseBuffer());
    if (m_morphemeCtrl != nullptr) m_morphemeCtrl->UpdateNodeStates(stepTime);
}

bool ChrMotionCtrl::TakeSkeleton(MdlSkeleton* skeleton) {
    return m_motion != nullptr && m_motion->TakeCharacterSkeleton(skeleton);
}

void ChrMotionCtrl::PostUpdate(zk_float32 stepTime) {
    CharacterCtrl* character = m_character;
    if (character == nullptr) return;
    if (m_morphemeCtrl != nullptr) m_morphemeCtrl->PostUpdate();
    if (m_attachPlayer != nullptr) m_attachPlayer->Advance(stepTime);
    // The root is computed here but written to the character only at the end, so the event tracks
    // below run before the character is moved by it.
    const Matrix44 root =
        m_morphemeCtrl != nullptr ? m_morphemeCtrl->ComputeRootTransform(stepTime) : Matrix44::Identity();
    if (ChrMotionStateRecord* motionState = character->GetMotionStateRecord()) {
        motionState->perFrameWords[0] = 0;
        motionState->perFrameWords[1] = 0;
    }
    // Cleared before the event tracks are processed, so that whatever they set in this record
    // during the call is not wiped at once.
    if (ChrStatusRecord* status = character->GetStatusRecord()) {
        status->ClearGuardRequest();
        status->ClearDamageLatch();
    }
    if (m_motion != nullptr) m_motion->ProcessEventTracks();
    // A character without a network keeps its place: nothing computed a root for it.
    if (m_morphemeCtrl != nullptr) character->SetWorldMatrix(root);
}

// Closes the loop with PostUpdate: physics may have changed the world matrix, and the network
// continues from that result. Without a status record nothing can ask to keep the controller's
// values, so both are fed back.
void ChrMotionCtrl::AfterPhysics(zk_float32 stepTime) {
    using namespace ChrMotionCtrlDetail;
    (void)stepTime;
    CharacterCtrl* character = m_character;
    if (character == nullptr) return;
    const ChrStatusRecord* status = character->GetStatusRecord();
    if (m_motion != nullptr) {
        const Matrix44& world = character->GetWorldMatrix();
        if (status == nullptr || !status->GetStatusFlag(ChrStatusFlag::KeepControllerPosition))
            m_motion->SetPosition(world.row[3]);
        if (status == nullptr || !status->GetStatusFlag(ChrStatusFlag::KeepControllerOrientation))
            m_motion->SetOrientation(RotationOf(world));
    }
    if (m_posePostProcessor != nullptr) {
        const ChrPhysicsCtrl* physics = character->GetPhysicsCtrl();
        const zk_int32 ragdoll = physics != nullptr ? physics->GetPhysicsState() : 0;
        ModelBonePose* pose = character->GetPoseBuffer();
        // Physics states 0 and -1 count as no ragdoll. Any other state runs the rules even on a
        // frame without a full update.
        if ((m_fullUpdate != 0 || (ragdoll != 0 && ragdoll != -1)) && pose != nullptr)
            m_posePostProcessor->Apply(*pose);
    }
}

// Without a network the delta is zero in all four components, so adding it moves nothing.
Vector4 ChrMotionCtrl::GetRootDeltaTranslation() const {
    return m_motion != nullptr ? m_motion->GetTrajectoryDeltaTranslation() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

Vector4 ChrMotionCtrl::GetControllerPosition() const {
    return m_motion != nullptr ? m_motion->GetPosition() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

zk_float32 ChrMotionCtrl::GetNetworkMemoryUsed() const {
    return m_motion != nullptr ? m_motion->GetTempAmount() : 0.0f;
}

zk_int32 ChrMotionCtrl::MapAnimationIndex(zk_int32 index) const {
    return index;
}
