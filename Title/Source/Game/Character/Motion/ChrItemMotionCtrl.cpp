/*
 * Mirrors the item use in the status record to the network without changing the record. Requests
 * depend on the use's phase, while the parameters are refreshed in every update that has a record.
 */
#include "Title/Source/Game/Character/Motion/ChrItemMotionCtrl.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

const char* const ChrItemMotionCtrl::kParamNames[kParamCount] = {
    "ControlParameters|ItemUseCategory",
    "ControlParameters|ItemUse_Speed",
    "ControlParameters|IsDrinkUp",
    "ControlParameters|IsItemUseLoop",
};

const char* const ChrItemMotionCtrl::kRequestNames[kRequestCount] = {"ItemUse", "ItemUseLoop"};

ChrItemMotionCtrl::ChrItemMotionCtrl(ZKKR::ZKAllocator* allocator) : ChrMotionTableMember(allocator) {}

bool ChrItemMotionCtrl::Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) {
    if (!Attach(character, network)) return false;
    if (!m_requests.Bind(network, kRequestNames, kRequestCount)) return false;
    return m_params.Bind(network, kParamNames, kParamCount);
}

void ChrItemMotionCtrl::Unbind() {
    m_requests.Clear();
    m_params.Clear();
    Reset();
}

// Leaves the tables as they are, which is why Unbind clears them first. With the character gone, a
// later Update returns before it touches a table.
void ChrItemMotionCtrl::Reset() {
    m_character = nullptr;
    m_network = nullptr;
}

void ChrItemMotionCtrl::Update(zk_float32 stepTime) {
    (void)stepTime;
    const ChrStatusRecord* status = m_character != nullptr ? m_character->GetStatusRecord() : nullptr;
    if (status == nullptr) return;
    // The limit is inclusive: phase 3 still sends, phase 4 no longer does.
    if (status->itemUseByte != 0 && status->itemUsePhase <= kLastRequestPhase) {
        m_requests.Send(kItemUse, 1);
        // Nested on purpose of order: the loop request goes out only in an update that also sends
        // "ItemUse".
        if (status->GetStatusFlag(ChrStatusFlag::ItemExtraWord)) m_requests.Send(kItemUseLoop, 1);
    }
    // The category is unsigned, as the network reads it.
    m_params.SetFloat(kItemUseCategory,
                      static_cast<zk_float32>(static_cast<zk_uint32>(status->itemUseCategory)));
    m_params.SetFloat(kItemUseSpeed, status->itemUseSpeed);
    // Both flags are written as 0 too, so the network sees them fall in the first update after the
    // status bit is gone.
    m_params.SetBool(kIsDrinkUp, status->GetStatusFlag(ChrStatusFlag::ItemImmediate) ? 1 : 0);
    m_params.SetBool(kIsItemUseLoop, status->GetStatusFlag(ChrStatusFlag::ItemHold) ? 1 : 0);
}
