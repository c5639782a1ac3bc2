/*
 * Hands a pending hit back to the network: Update fills the parameters, sends the request and then
 * drops the flag. A raised flag therefore gives one request, and raising it twice before an update
 * still gives only one.
 */
#include "Title/Source/Game/Character/Motion/ChrHitBackMotionCtrl.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipQueries.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

const char* const ChrHitBackMotionCtrl::kParamNames[kParamCount] = {
    "ControlParameters|DmgHitBackDistance",
    "ControlParameters|DmgHitBackDuration",
    "ControlParameters|DmgHitBackEventID",
    "ControlParameters|DmgHitBackHold",
};

const char* const ChrHitBackMotionCtrl::kRequestNames[kRequestCount] = {"HitBack"};

ChrHitBackMotionCtrl::ChrHitBackMotionCtrl(ZKKR::ZKAllocator* allocator)
    : ChrMotionTableMember(allocator) {}

bool ChrHitBackMotionCtrl::Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) {
    if (!Attach(character, network)) return false;
    // The request table comes first; if it fails, this call does not go on to the parameter table.
    if (!m_requests.Bind(network, kRequestNames, kRequestCount)) return false;
    return m_params.Bind(network, kParamNames, kParamCount);
}

void ChrHitBackMotionCtrl::Unbind() {
    m_requests.Clear();
    m_params.Clear();
    ChrMotionTableMember::Unbind();
}

void ChrHitBackMotionCtrl::Update(zk_float32 stepTime) {
    (void)stepTime;
    ChrStatusRecord* status = m_character != nullptr ? m_character->GetStatusRecord() : nullptr;
    if (status == nullptr || !status->GetStatusFlag(ChrStatusFlag::HitBack)) return;
    // The pair holds the distance at index 0 and the duration at index 1.
    m_params.SetFloat(kDmgHitBackDistance, status->hitBackPair[0]);
    m_params.SetFloat(kDmgHitBackDuration, status->hitBackPair[1]);
    // Without an appearance the hold parameter is not written and keeps its earlier value. With
    // one but no equipment data, style 0 counts as not held in both hands and writes 0.
    if (m_character->GetAppearance() != nullptr) {
        // Hold styles 2 and 3 hold the weapon in both hands.
        const EquipData* equipment = ChrAsm::GetEquipDataOf(m_character);
        const zk_int32 style = equipment != nullptr ? equipment->GetHoldStyle() : 0;
        m_params.SetFloat(kDmgHitBackHold, EquipQueries::IsKindTwoOrThree(style) ? 1.0f : 0.0f);
    }
    // The id is unsigned: all ones is 4294967296.0f, not -1.
    m_params.SetFloat(kDmgHitBackEventId, static_cast<zk_float32>(status->hitBackEventId));
    m_requests.Send(kHitBack, 1);
    // Cleared only after the send; left standing, the flag would start the same knock-back again
    // in the next update.
    status->SetStatusFlag(ChrStatusFlag::HitBack, false);
}
