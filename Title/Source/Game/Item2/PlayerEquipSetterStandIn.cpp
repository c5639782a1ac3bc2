// Stand-in for: player game data — the local player's equipment setters and attunement value
#include "Title/Source/Game/Item2/PlayerEquipSetterStandIn.h"

namespace PlayerEquipSetterStandIn {
PlayerEquipSetters*& Setters() {
    static PlayerEquipSetters* setters = nullptr;
    return setters;
}
}  // namespace PlayerEquipSetterStandIn

void SetPlayerEquipSetters(PlayerEquipSetters* setters) {
    PlayerEquipSetterStandIn::Setters() = setters;
}
PlayerEquipSetters* GetPlayerEquipSetters() {
    return PlayerEquipSetterStandIn::Setters();
}
