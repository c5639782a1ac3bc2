/*
 * Translates falling, landing, death, start-up and similar conditions into network parameters and
 * requests. Bind looks up the ids and sends the start-up values at once; each Update then rereads
 * the status, with UpdateLanding and UpdateDeath relying on the null tests it makes first.
 * Parameter writes pass through SetInt and SetFloat, which drop a value whose entry has no node.
 * m_lastStartUpType and m_initFlag carry over between frames, so the start-up values are sent
 * again only when something changes.
 */
#include "Title/Source/Game/Character/Motion/ChrPassiveActionMotionCtrl.h"

#include <cmath>

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Action/ChrMoveHitRecord.h"
#include "Title/Source/Game/Character/Damage/ChrDeadActionCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrFallCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Graphics/Morpheme/MorphemeMotionCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"

namespace ChrPassiveActionMotionCtrlDetail {
constexpr zk_int32 kCounterRagdollEvent = 85;
constexpr zk_int32 kLandingType4 = 4;
// The move-hit kind whose weight drives the move-hit blend.
constexpr zk_int32 kMoveHitBlend = 4;
// The setters skip an entry holding this value, which is also what m_nodes starts with, so nothing
// is written before Bind.
constexpr zk_uint16 kNoNode = 0xFFFF;
}  // namespace ChrPassiveActionMotionCtrlDetail

// UpdateLanding reads the row without a bounds check; moving this field's end past byte 572 stops
// the build.
static_assert(ChrMoveParamRow::kLandingSpeedType4.End() <= ChrMotionReads::kMoveRowBytesRead,
              "the landing thresholds lie inside the rows the tables keep");

// The order must follow the Param enum, because Bind uses one index for the name and its node:
// kMoveHitWeight is 4 and so needs the fifth string.
const char* const ChrPassiveActionMotionCtrl::kParamNames[kParamCount] = {
    "ControlParameters|IsFall",       "ControlParameters|IsLanding",      "ControlParameters|LandingCategory",
    "ControlParameters|LandingRate",  "ControlParameters|MoveHit_Weight", "ControlParameters|DieCategory",
    "ControlParameters|DieDirection", "ControlParameters|DieHitCategory", "ControlParameters|FakeDead",
    "ControlParameters|StartupType",  "ControlParameters|InitCategory",   "ControlParameters|IsSubAction",
    "ControlParameters|IsStagger",    "ControlParameters|IsMenuIdle",     "ControlParameters|WepHandWeight",
};
const char* const ChrPassiveActionMotionCtrl::kDieRequest = "Die";
const char* const ChrPassiveActionMotionCtrl::kDefaultRequest = "Default";

ChrPassiveActionMotionCtrl::~ChrPassiveActionMotionCtrl() = default;

// The entry is not range-checked, so callers must pass a Param value below kParamCount.
void ChrPassiveActionMotionCtrl::SetInt(zk_uint32 entry, zk_int32 value) {
    if (m_network != nullptr && m_nodes[entry] != ChrPassiveActionMotionCtrlDetail::kNoNode) {
        m_network->SetIntParam(m_nodes[entry], value);
    }
}

void ChrPassiveActionMotionCtrl::SetFloat(zk_uint32 entry, zk_float32 value) {
    if (m_network != nullptr && m_nodes[entry] != ChrPassiveActionMotionCtrlDetail::kNoNode) {
        m_network->SetFloatParam(m_nodes[entry], value);
    }
}

bool ChrPassiveActionMotionCtrl::Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) {
    if (character == nullptr || network == nullptr) return false;
    m_character = character;
    m_network = network;
    // An id of -1 counts as no request, and the senders test for it before using the id.
    m_dieRequest = network->FindRequestId(kDieRequest);
    m_defaultRequest = network->FindRequestId(kDefaultRequest);
    for (zk_uint32 entry = 0; entry < kParamCount; ++entry)
        m_nodes[entry] = network->FindControlParamId(kParamNames[entry]);
    const ChrStatusRecord* status = character->GetStatusRecord();
    // Remembered as already sent, so the first Update does not repeat the start-up type unless it
    // has changed since.
    m_lastStartUpType = status != nullptr ? status->startUpType : 0;
    // Nonzero keeps IsInitialising true until Update sees the character leave its settled basic
    // movement; 0 means there is no category to end.
    m_initFlag = status != nullptr ? status->startUpKind : 0;
    SetInt(kStartupType, m_lastStartUpType);
    // 1 stands for no sub-action, matching the inverted value Update sends.
    SetInt(kIsSubAction, 1);
    SetInt(kInitCategory, m_initFlag);
    return true;
}

void ChrPassiveActionMotionCtrl::Unbind() {
    // The ids stay in m_nodes; the null network is what stops the setters, and the next Bind
    // overwrites the ids.
    m_character = nullptr;
    m_network = nullptr;
}

void ChrPassiveActionMotionCtrl::UpdateLanding() {
    using namespace ChrPassiveActionMotionCtrlDetail;
    using ChrMotionReads::RowF32;
    // Dereferenced without a test, so this may run only after Update has found the status record.
    const ChrStatusRecord& status = *m_character->GetStatusRecord();
    const CharacterActionCtrl* action = m_character->GetActionCtrl();
    const ChrPhysicalProxy* proxy = m_character->GetPhysicalProxy();
    const ChrFallCtrl* fall = action != nullptr ? action->GetFallCtrl() : nullptr;
    const void* move = m_character->GetMoveRow();
    // A pending landing decides the category and being in the air resets it to 0. On the ground
    // with nothing pending neither branch writes, so the last category stands.
    if (fall != nullptr && fall->landingPending != 0) {
        if (move != nullptr) {
            const bool type4 = status.landingType == kLandingType4;
            const zk_float32 height =
                ReadRow(move, type4 ? ChrMoveParamRow::kLandingHeightType4 : ChrMoveParamRow::kLandingHeight);
            const zk_float32 speed =
                ReadRow(move, type4 ? ChrMoveParamRow::kLandingSpeedType4 : ChrMoveParamRow::kLandingSpeed);
            // A missing proxy counts as standing still, so category 1 is then possible only with a
            // speed threshold of 0 or less.
            const Vector4 velocity =
                proxy != nullptr ? proxy->GetMeasuredVelocity() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
            const zk_float32 horizontal = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
            // Both thresholds must be met, and vertical speed does not count. With height 3 and
            // speed 4, a fallHeight of -5 and velocity (3, -9, 4) give 5 >= 3 and 5 >= 4, so 1;
            // velocity (1, -9, 1) has a horizontal speed of about 1.41 and gives 0.
            SetInt(kLandingCategory, std::fabs(fall->fallHeight) >= height && horizontal >= speed ? 1 : 0);
        }
    } else if (proxy != nullptr && !proxy->IsGroundedOrHeld()) {
        SetInt(kLandingCategory, 0);
    }
    const ChrMoveHitRecord* hit = action != nullptr ? action->GetMoveHitRecord() : nullptr;
    if (hit != nullptr) {
        if (hit->kind == kMoveHitBlend) {
            // Zeroed first because the next write may fall back to this same entry when the
            // network has no MoveHit_Weight. A weight of 0.7 then ends up as the landing rate; in
            // the reverse order it would be wiped to 0.
            SetFloat(kLandingRate, 0.0f);
            SetFloat(m_nodes[kMoveHitWeight] != kNoNode ? kMoveHitWeight : kLandingRate, hit->weight);
        } else {
            SetFloat(kLandingRate, hit->weight);
            // Clears the blend an earlier hit of kind 4 may have left behind.
            SetFloat(kMoveHitWeight, 0.0f);
        }
    }
}

void ChrPassiveActionMotionCtrl::UpdateDeath() {
    const CharacterActionCtrl* action = m_character->GetActionCtrl();
    const ChrDeadActionCtrl* death = action != nullptr ? action->GetDeadActionCtrl() : nullptr;
    if (death == nullptr || !death->HasJustDied()) return;
    // The request has a condition of its own, so a frame where only HasJustDied holds still
    // refreshes the three parameters without asking for the death state again.
    if (death->HasJustDiedOnce() && m_dieRequest != -1) m_network->SendRequest(m_dieRequest, 1);
    // Converted from radians: an angle of 1.5 is sent as about 85.94.
    SetFloat(kDieDirection, death->angle * ChrMotionReads::kDegreesPerRadian);
    SetInt(kDieCategory, death->deathMotion);
    // Sent as a float, unlike the die category, so the byte is converted first.
    SetFloat(kDieHitCategory, static_cast<zk_float32>(death->kindByte));
}

void ChrPassiveActionMotionCtrl::Update(zk_float32 stepTime) {
    using namespace ChrPassiveActionMotionCtrlDetail;
    using ChrMotionReads::IsActive;
    (void)stepTime;
    if (m_character == nullptr || m_network == nullptr) return;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    // Returns before any flag is cleared, so a raised sub-action or default flag waits for the
    // next full update.
    if (status == nullptr || motion == nullptr) return;
    // A damage in the air keeps the fall animation out.
    const bool airborneDamage = IsActive(motion->GetNodeState(kNodeSlotDamage)) &&
                                status->requestCounters[ChrStatusRecord::kCounterAirborne] != 0;
    // A falling character with the damage slot active sends 0 if its airborne counter is nonzero,
    // and 1 if that counter is 0.
    SetInt(kIsFall, status->GetStatusFlag(ChrStatusFlag::Falling) && !airborneDamage ? 1 : 0);
    const ChrPhysicalProxy* proxy = m_character->GetPhysicalProxy();
    SetInt(kIsLanding, proxy != nullptr && proxy->IsGroundedForMotion() ? 1 : 0);
    UpdateLanding();
    UpdateDeath();

    SetInt(kFakeDead, status->GetStatusFlag(ChrStatusFlag::FakeDead) ? 1 : 0);
    // Inverted: a raised flag sends 0, a lowered one 1.
    SetInt(kIsSubAction, status->GetStatusFlag(ChrStatusFlag::SubAction) ? 0 : 1);
    // Must follow the read above; cleared earlier, the parameter would be 1 in every frame. The
    // flag has to be raised again for each frame it should count.
    status->SetStatusFlag(ChrStatusFlag::SubAction, false);
    SetInt(kIsStagger, status->staggerByte);
    SetInt(kIsMenuIdle, status->GetStatusFlag(ChrStatusFlag::MenuIdle) ? 1 : 0);
    // Any one of the three is enough to take the hand weight to 0.
    const bool handsBusy = IsActive(motion->GetNodeState(kNodeSlotStartUp)) ||
                           IsActive(motion->GetNodeState(kNodeSlotAttack)) ||
                           status->requestCounters[kCounterRagdollEvent] != 0;
    SetFloat(kWepHandWeight, handsBusy ? 0.0f : 1.0f);
    if (status->GetStatusFlag(ChrStatusFlag::Default)) {
        if (m_defaultRequest != -1) m_network->SendRequest(m_defaultRequest, 1);
        // Cleared even when the network has no Default request, so the flag does not stay raised.
        status->SetStatusFlag(ChrStatusFlag::Default, false);
    }
    // Sent only on a change: bound with type 2, the frames 2, 2, 5, 5 cause a single write, of 5.
    if (status->startUpType != m_lastStartUpType) {
        SetInt(kStartupType, status->startUpType);
        m_lastStartUpType = status->startUpType;
    }
    // The start-up category stands until the character leaves its settled first state.
    if (m_initFlag != 0 && m_nodes[kInitCategory] != kNoNode &&
        !ChrMotionReads::IsActiveSettled(motion->GetNodeState(kNodeSlotBasicMovement))) {
        // Settled means bit 2 set and bit 8 clear, so a basic-movement state of 2 keeps the
        // category while 0 or 10 ends it. With the flag at 0 this block is not entered again until
        // a new Bind sets it.
        m_initFlag = 0;
        SetInt(kInitCategory, 0);
    }
}
