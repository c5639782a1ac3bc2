// Stand-in for: player game data — the local player's equipment data and equipment-state refresh
#include "Title/Source/Game/Item2/PlayerEquipDataStandIn.h"

namespace PlayerEquipDataStandIn {
PlayerEquipData*& Data() {
    static PlayerEquipData* data = nullptr;
    return data;
}
}  // namespace PlayerEquipDataStandIn

void SetPlayerEquipData(PlayerEquipData* data) {
    PlayerEquipDataStandIn::Data() = data;
}
PlayerEquipData* GetPlayerEquipData() {
    return PlayerEquipDataStandIn::Data();
}
