/*
 * Answers the action utilities' queries from fields a test fills in and holds the borrowed pointer
 * through which they find the installed services. Lookups that find nothing give a neutral answer:
 * 0, null or -1.
 */
#include "Title/Source/Game/Character/Action/ChrActionUtilityStandIns.h"

namespace ChrActionUtilityStandIns {
ChrActionUtilityServices* g_services = nullptr;
}  // namespace ChrActionUtilityStandIns

ChrActionUtilityServices::~ChrActionUtilityServices() = default;
RecordingActionUtilityServices::~RecordingActionUtilityServices() = default;

zk_float32 RecordingActionUtilityServices::GetCalculatorValue(const CharacterCtrl*, zk_int32 id) {
    // The first entry with the id wins, so a later duplicate has no effect.
    for (const auto& entry : calculatorValues)
        if (entry.first == id) return entry.second;
    return 0.0f;
}

const zk_uint8* RecordingActionUtilityServices::GetWeaponRecord(const CharacterCtrl*, zk_int32 hand) {
    // Noted before the checks, so refused queries are recorded too.
    weaponHandsAsked.push_back(hand);
    if (!hasEquipment || (hand != -1 && hand != -2)) return nullptr;
    // Hand -1 reads record 0 and hand -2 record 1.
    return weaponRecords[hand == -1 ? 0 : 1];
}

zk_int32 RecordingActionUtilityServices::GetEquipGesture(const CharacterCtrl*, zk_int32 index) {
    if (index < 0 || static_cast<size_t>(index) >= gestureList.size()) return -1;
    return gestureList[static_cast<size_t>(index)];
}

std::vector<const char*> RecordingActionUtilityServices::CallNames() const {
    std::vector<const char*> names;
    for (const Call& call : calls) names.push_back(call.name);
    return names;
}

ChrActionUtilityServices* GetChrActionUtilityServices() {
    return ChrActionUtilityStandIns::g_services;
}
void SetChrActionUtilityServices(ChrActionUtilityServices* services) {
    ChrActionUtilityStandIns::g_services = services;
}
