/*
 * Passes a character's rope movement and rope flag to the network and requests the rope state
 * during the rope action. Bind fills a parameter table and a request table, Update writes through
 * both, and Unbind clears them along with the character, which turns later updates into no-ops.
 */
#include "Title/Source/Game/Character/Motion/ChrRopeMotionCtrl.h"

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"

namespace ChrRopeMotionCtrlDetail {
constexpr zk_int32 kActionRope = 17;
}  // namespace ChrRopeMotionCtrlDetail

const char* const ChrRopeMotionCtrl::kParamNames[kParamCount] = {"ControlParameters|RopeMove",
                                                                 "ControlParameters|IsRope"};
const char* const ChrRopeMotionCtrl::kRequestNames[kRequestCount] = {"Rope"};

ChrRopeMotionCtrl::ChrRopeMotionCtrl(ZKKR::ZKAllocator* allocator)
    : m_params(allocator), m_requests(allocator) {}

ChrRopeMotionCtrl::~ChrRopeMotionCtrl() {
    m_params.Release();
    m_requests.Release();
}

bool ChrRopeMotionCtrl::Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) {
    if (character == nullptr || network == nullptr) return false;
    m_character = character;
    const bool params = m_params.Bind(network, kParamNames, kParamCount);
    const bool requests = m_requests.Bind(network, kRequestNames, kRequestCount);
    // Both tables are bound before the results are combined, so a failure of the parameters does
    // not keep the requests from being resolved.
    return params && requests;
}

void ChrRopeMotionCtrl::Unbind() {
    m_params.Clear();
    m_requests.Clear();
    m_character = nullptr;
}

void ChrRopeMotionCtrl::Update(zk_float32 stepTime) {
    (void)stepTime;
    if (m_character == nullptr) return;
    const CharacterActionCtrl* action = m_character->GetActionCtrl();
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    // Without a rope controller nothing is written, so the parameters keep their last values.
    if (action == nullptr || action->GetRopeCtrl() == nullptr || status == nullptr) return;
    m_params.SetFloat(kRopeMove, static_cast<zk_float32>(status->ropeMove));
    m_params.SetBool(kIsRope, status->GetStatusFlag(ChrStatusFlag::Rope));
    // Depends on the action kind, not on the rope flag sent above, and repeats in every frame the
    // kind stays 17.
    if (status->actionKind == ChrRopeMotionCtrlDetail::kActionRope) m_requests.Send(kRope, 1);
}
