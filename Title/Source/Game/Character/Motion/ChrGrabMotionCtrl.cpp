/*
 * Feeds a catch from the status record to the network as three parameters and one request. Bind
 * resolves the name tables, Update writes through them, and the own state table is released in the
 * destructor. The names must stay in the order of the header's enums, because the enum value is
 * the index into the bound table.
 */
#include "Title/Source/Game/Character/Motion/ChrGrabMotionCtrl.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"

namespace ChrGrabMotionCtrlDetail {
// A catch damage id is its category times this plus the model id.
constexpr zk_int32 kCategoryScale = 10000;
}  // namespace ChrGrabMotionCtrlDetail

const char* const ChrGrabMotionCtrl::kStatePaths[kStateCount] = {"StateMachine_Main|SM_CatchDamage"};
const char* const ChrGrabMotionCtrl::kRequestNames[kRequestCount] = {"CatchDamage"};
const char* const ChrGrabMotionCtrl::kParamNames[kParamCount] = {
    "ControlParameters|CatchDmgCategory",
    "ControlParameters|CatchDmgModelID",
    "ControlParameters|CatchDmgHitCategory",
};

ChrGrabMotionCtrl::ChrGrabMotionCtrl(ZKKR::ZKAllocator* allocator)
    : ChrMotionTableMember(allocator), m_states(allocator) {}

ChrGrabMotionCtrl::~ChrGrabMotionCtrl() {
    m_states.Release();
}

// Only Attach decides the result; what the table binds return is not looked at.
bool ChrGrabMotionCtrl::Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) {
    if (!Attach(character, network)) return false;
    m_states.BindStatePaths(network, kStatePaths, kStateCount);
    m_requests.Bind(network, kRequestNames, kRequestCount);
    m_params.Bind(network, kParamNames, kParamCount);
    return true;
}

void ChrGrabMotionCtrl::Unbind() {
    m_states.Clear();
    ChrMotionTableMember::Unbind();
}

void ChrGrabMotionCtrl::Update(zk_float32 stepTime) {
    using namespace ChrGrabMotionCtrlDetail;
    (void)stepTime;
    ChrStatusRecord* status = m_character != nullptr ? m_character->GetStatusRecord() : nullptr;
    if (status == nullptr) return;
    // Written even without a catch, so both halves are in place before the request goes out. Id
    // 120035 gives category 12 and model 35.
    m_params.SetInt(kCatchDmgCategory, status->catchDamageId / kCategoryScale);
    m_params.SetInt(kCatchDmgModelId, status->catchDamageId % kCategoryScale);
    if (status->GetStatusFlag(ChrStatusFlag::CatchDamage)) {
        // Going through unsigned turns a negative category into a large positive float rather than
        // a negative one.
        m_params.SetFloat(kCatchDmgHitCategory,
                          static_cast<zk_float32>(static_cast<zk_uint32>(status->catchHitCategory)));
        m_requests.Send(kCatchDamage, 1);
        status->SetStatusFlag(ChrStatusFlag::CatchDamage, false);
    }
}
