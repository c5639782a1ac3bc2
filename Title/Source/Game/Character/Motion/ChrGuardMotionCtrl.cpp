/*
 * Forwards a standing guard request from the status record to the network and does nothing in an
 * update without one. Update only reads the record, so the request goes out again in each update
 * that still finds the bit set.
 */
#include "Title/Source/Game/Character/Motion/ChrGuardMotionCtrl.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"

namespace ChrGuardMotionCtrlDetail {}  // namespace ChrGuardMotionCtrlDetail

const char* const ChrGuardMotionCtrl::kRequestNames[kRequestCount] = {"Guard", "AttackGuard_L",
                                                                      "AttackGuard_R"};
const char* const ChrGuardMotionCtrl::kParamNames[kParamCount] = {
    "ControlParameters|GuardCategory",
    "ControlParameters|GuardBottomCategory",
    "ControlParameters|GuardDuration",
};

ChrGuardMotionCtrl::ChrGuardMotionCtrl(ZKKR::ZKAllocator* allocator)
    : ChrMotionTableMember(allocator) {}

bool ChrGuardMotionCtrl::Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) {
    if (!Attach(character, network)) return false;
    m_requests.Bind(network, kRequestNames, kRequestCount);
    m_params.Bind(network, kParamNames, kParamCount);
    return true;
}

void ChrGuardMotionCtrl::Update(zk_float32 stepTime) {
    (void)stepTime;
    const ChrStatusRecord* status = m_character != nullptr ? m_character->GetStatusRecord() : nullptr;
    // Returning here leaves the three guard parameters at the values of the last guard.
    if (status == nullptr || !status->GetStatusFlag(ChrStatusFlag::GuardRequest)) return;
    if (!status->GetStatusFlag(ChrStatusFlag::AttackGuard)) {
        m_requests.Send(kGuard, 1);
    } else {
        // Zero in the hand word means the left hand, any other value the right. An attack guard
        // replaces the plain "Guard" request; the two are not sent together.
        m_requests.Send(status->guardHandWord != 0 ? kAttackGuardR : kAttackGuardL, 1);
    }
    m_params.SetInt(kGuardCategory, status->guardCategory);
    m_params.SetInt(kGuardBottomCategory, status->guardBottomCategory);
    m_params.SetFloat(kGuardDuration, status->guardDuration);
}
