/*
 * Plays event actions, gestures, bonfire motions and weapon hiding by turning counters and flags
 * of the status record into network parameters and requests. Bind fills both tables; Update then
 * takes pending work from counters, which TakeCount lowers by one, and from flags. Where a request
 * has a category, the category is written before the request is sent. Hand targets are stored as
 * world points and moved into the character's space on the way to the network.
 */
#include "Title/Source/Game/Character/Motion/ChrEventActionMotionCtrl.h"

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"

namespace ChrEventActionMotionCtrlDetail {
// Indices into requestCounters; these two are only tested, not counted down.
constexpr zk_int32 kCounterLeftHandIk = 92;
constexpr zk_int32 kCounterRightHandIk = 93;
constexpr zk_uint8 kStartUpAtBonfire = 1;
// The values of "ControlParameters|IsEventAction".
constexpr zk_int32 kEventActionEnd = 0;
constexpr zk_int32 kEventActionStart = 1;
constexpr zk_int32 kEventActionLoop = 2;

// Takes one pending count; true when there was one.
bool TakeCount(zk_int32& counter) {
    // The reference points into the status record, so the decrement lasts: a count of 3 is served
    // over three updates. Zero or less is left as it is.
    if (counter <= 0) return false;
    --counter;
    return true;
}

// A world point in the character's space.
Vector4 ToCharacterSpace(const Matrix44& world, const Vector4& point) {
    Matrix44 inverse;
    Matrix44::InverseRigid(&inverse, &world);
    // A w of 1 lets the translation apply. For an unrotated character at (10, 0, 0), the point
    // (12, 1, 0) becomes (2, 1, 0).
    const Vector4 p = {point.x, point.y, point.z, 1.0f};
    Vector4 local;
    Vector4::Transform(&local, &p, &inverse);
    return local;
}
}  // namespace ChrEventActionMotionCtrlDetail

const char* const ChrEventActionMotionCtrl::kParamNames[kParamCount] = {
    "ControlParameters|IsEventAction",
    "ControlParameters|EventActionCategory",
    "ControlParameters|EventActionSpeed",
    "ControlParameters|EventActionLHandIK",
    "ControlParameters|EventActionRHandIK",
    "ControlParameters|EventActionLHandIKTarget",
    "ControlParameters|EventActionRHandIKTarget",
    "ControlParameters|WeaponHideCategory",
    "ControlParameters|IsEventActionLoop",
    "ControlParameters|IsBonfire",
    "ControlParameters|GestureCategory",
    "ControlParameters|BonfireCategory",
};

const char* const ChrEventActionMotionCtrl::kRequestNames[kRequestCount] = {
    "EventAction", "EventSubAction", "ChangeHide", "EventActionLoopEnd", "Gesture", "Bonfire", "BonfireMenu",
};

ChrEventActionMotionCtrl::ChrEventActionMotionCtrl(ZKKR::ZKAllocator* allocator)
    : ChrMotionTableMember(allocator) {}

bool ChrEventActionMotionCtrl::Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) {
    if (!Attach(character, network)) return false;
    // Here a table that fails to bind also makes the result false, and the requests are not tried
    // once the parameters have failed.
    if (!m_params.Bind(network, kParamNames, kParamCount)) return false;
    if (!m_requests.Bind(network, kRequestNames, kRequestCount)) return false;
    const ChrStatusRecord* status = character->GetStatusRecord();
    // A character that starts at a bonfire has the parameter set before the first Update, which
    // then rewrites it from the BonfireLit flag.
    if (status != nullptr && status->startUpKind == ChrEventActionMotionCtrlDetail::kStartUpAtBonfire) {
        m_params.SetBool(kIsBonfire, 1);
    }
    return true;
}

void ChrEventActionMotionCtrl::Unbind() {
    m_params.Clear();
    m_requests.Clear();
    ChrMotionTableMember::Unbind();
}

void ChrEventActionMotionCtrl::Update(zk_float32 stepTime) {
    using namespace ChrEventActionMotionCtrlDetail;
    (void)stepTime;
    ChrStatusRecord* status = m_character != nullptr ? m_character->GetStatusRecord() : nullptr;
    if (status == nullptr) return;
    zk_int32* counters = status->requestCounters;
    if (TakeCount(counters[kCounterEventAction])) {
        m_params.SetInt(kEventActionCategory, status->eventActionCategory);
        m_params.SetInt(kIsEventAction, kEventActionStart);
        m_requests.Send(kEventAction, 1);
    }
    if (status->GetStatusFlag(ChrStatusFlag::EventSubAction)) {
        m_requests.Send(kEventSubAction, 1);
        status->SetStatusFlag(ChrStatusFlag::EventSubAction, false);
    }
    m_params.SetFloat(kEventActionSpeed, status->eventActionSpeed);
    if (m_params.IsValid(kIsEventAction)) {
        // The end is tested last, so when start, loop and end all fall into one update the
        // parameter finishes at 0. While the network lacks the parameter, the loop counts stay
        // pending.
        if (TakeCount(counters[kCounterLoopStart])) m_params.SetInt(kIsEventAction, kEventActionLoop);
        if (TakeCount(counters[kCounterLoopEnd])) m_params.SetInt(kIsEventAction, kEventActionEnd);
    }
    if (TakeCount(counters[kCounterHide])) {
        m_params.SetFloat(kWeaponHideCategory, static_cast<zk_float32>(status->weaponHideCategory));
        m_requests.Send(kChangeHide, 1);
    }
    // Both targets must exist; otherwise neither the targets nor the hand weights are written.
    if (m_params.IsValid(kEventActionLHandIkTarget) && m_params.IsValid(kEventActionRHandIkTarget)) {
        const Matrix44& world = m_character->GetWorldMatrix();
        m_params.SetWorldVector(kEventActionLHandIkTarget, ToCharacterSpace(world, status->leftHandIkTarget));
        m_params.SetWorldVector(kEventActionRHandIkTarget,
                                ToCharacterSpace(world, status->rightHandIkTarget));
        // A hand gets its full weight only when this shared flag is set and its own counter is not
        // 0.
        const bool ik = status->GetStatusFlag(ChrStatusFlag::HandIk);
        m_params.SetFloat(kEventActionLHandIk, ik && counters[kCounterLeftHandIk] != 0 ? 1.0f : 0.0f);
        m_params.SetFloat(kEventActionRHandIk, ik && counters[kCounterRightHandIk] != 0 ? 1.0f : 0.0f);
    }
    if (m_params.IsValid(kIsBonfire)) {
        if (status->GetStatusFlag(ChrStatusFlag::Bonfire)) m_requests.Send(kBonfire, 1);
        m_params.SetBool(kIsBonfire, status->GetStatusFlag(ChrStatusFlag::BonfireLit));
        ChrTargetRecord* target = m_character->GetTargetRecord();
        if (target != nullptr && target->bonfireMenuRequest != 0) {
            // The conversion goes through unsigned, so a negative word becomes a large positive
            // category: -1 gives about 4.29 billion, not -1.0.
            const zk_uint32 category = static_cast<zk_uint32>(status->wordsD[2]);
            m_params.SetFloat(kBonfireCategory, static_cast<zk_float32>(category));
            m_requests.Send(kBonfireMenu, 1);
            // Cleared after sending, so one menu request in the target record opens the menu
            // motion once.
            target->bonfireMenuRequest = 0;
        }
    }
    if (status->GetStatusFlag(ChrStatusFlag::Gesture)) {
        m_params.SetInt(kGestureCategory, status->gestureId);
        m_requests.Send(kGesture, 1);
        // Without this the same gesture would be requested again on the next update.
        status->SetStatusFlag(ChrStatusFlag::Gesture, false);
    }
}
