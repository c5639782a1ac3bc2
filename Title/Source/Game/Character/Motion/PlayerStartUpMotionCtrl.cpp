/*
 * Passes the player's start-up and NPC actions from status flags to the animation network. Bind
 * looks up the parameters and requests by name, and Update then reads the status record, sets the
 * parameters and sends the matching request. m_hold carries the start-up hold from one update to
 * the next.
 */
#include "Title/Source/Game/Character/Motion/PlayerStartUpMotionCtrl.h"

#include "Title/Source/Game/Character/Action/Player/PlayerStartUpRequest.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

// The request and the motion member are the two ends of one hand-off: one set of flags.
namespace PlayerStartUpMotionCtrlDetail {
}  // namespace PlayerStartUpMotionCtrlDetail

// Update picks these by index constants such as kStartUpCategory, so the order of the names must
// agree with them.
const char* const PlayerStartUpMotionCtrl::kParamNames[kParamCount] = {
    "ControlParameters|IsStartUp",
    "ControlParameters|StartUpCategory",
    "ControlParameters|NPCActionCategory",
};
const char* const PlayerStartUpMotionCtrl::kRequestNames[kRequestCount] = {"StartUp", "NPCAction"};

PlayerStartUpMotionCtrl::PlayerStartUpMotionCtrl(ZKKR::ZKAllocator* allocator)
    : m_params(allocator), m_requests(allocator) {}

PlayerStartUpMotionCtrl::~PlayerStartUpMotionCtrl() {
    m_params.Release();
    m_requests.Release();
}

bool PlayerStartUpMotionCtrl::Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) {
    if (character == nullptr || network == nullptr) return false;
    m_character = character;
    m_hold = 0;
    // Both lookups run even if the first fails, and Update checks each name before using it.
    const bool params = m_params.Bind(network, kParamNames, kParamCount);
    const bool requests = m_requests.Bind(network, kRequestNames, kRequestCount);
    return params && requests;
}

void PlayerStartUpMotionCtrl::Unbind() {
    m_params.Clear();
    m_requests.Clear();
    // With no character, Update returns at once until the next Bind.
    m_character = nullptr;
    m_hold = 0;
}

void PlayerStartUpMotionCtrl::Update(zk_float32 stepTime) {
    namespace D = PlayerStartUpMotionCtrlDetail;
    (void)stepTime;
    if (m_character == nullptr) return;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status == nullptr) return;
    // 1. The first update of the player sends the start-up with its kind and hold.
    if (status->GetStatusFlag(ChrStatusFlag::FirstUpdate) && m_requests.IsValid(kStartUp)) {
        // The hold is latched only if the start-up request exists; otherwise step 2 has nothing to
        // end.
        m_hold = status->GetStatusFlag(ChrStatusFlag::StartUpHold) ? 1 : 0;
        // The parameters are set before the request goes out, so they are in place when it is
        // sent.
        if (m_params.IsValid(kStartUpCategory)) m_params.SetInt(kStartUpCategory, status->startUpKind);
        if (m_params.IsValid(kIsStartUp)) m_params.SetBool(kIsStartUp, m_hold);
        m_requests.Send(kStartUp, 1);
    }
    // 2. The hold lasts until status flag 97 clears.
    if (m_hold != 0 && !status->GetStatusFlag(ChrStatusFlag::StartUpHold)) {
        // Clearing m_hold makes this a single write when the hold ends, not one per update.
        if (m_params.IsValid(kIsStartUp)) m_params.SetBool(kIsStartUp, 0);
        m_hold = 0;
    }
    // 3. The NPC action.
    if (status->GetStatusFlag(ChrStatusFlag::NpcAction) && m_requests.IsValid(kNpcAction)) {
        // Nothing is latched here, so the request is sent again on each update that finds the flag
        // set.
        if (m_params.IsValid(kNpcActionCategory)) m_params.SetInt(kNpcActionCategory, status->npcActionCategory);
        m_requests.Send(kNpcAction, 1);
    }
}
