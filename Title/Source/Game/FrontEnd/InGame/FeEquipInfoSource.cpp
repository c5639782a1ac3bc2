#include "Title/Source/Game/FrontEnd/InGame/FeEquipInfoSource.h"

#include <cstring>

#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/FrontEnd/FeEquipStatusSimulation.h"
#include "Title/Source/Game/FrontEnd/FeLocalPlayerAccessor.h"
#include "Title/Source/Game/FrontEnd/InGame/FeCombatStatusStandIn.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"

zk_float32 FeCombatStatus::Real(zk_int32 n) const {
    // A float covers two words, so n = 62 is the last index accepted and 63 is refused.
    if (n < 0 || n + 1 >= kWordCount) return 0.0f;
    zk_float32 value;
    // Copying the bytes avoids reading 16-bit storage through a float pointer, which would break
    // the aliasing and alignment rules.
    std::memcpy(&value, &words[n], sizeof(value));
    return value;
}

void FeCombatStatus::SetReal(zk_int32 n, zk_float32 value) {
    if (n < 0 || n + 1 >= kWordCount) return;
    std::memcpy(&words[n], &value, sizeof(value));
}

zk_float32 FeAttributeRecord::Derived::AsReal() const {
    // The cast goes through the signed type first: 0xFFFFFFFF becomes -1, not 4294967295.
    if (isFloat == 0) return static_cast<zk_float32>(static_cast<zk_int32>(value));
    zk_float32 real;
    std::memcpy(&real, &value, sizeof(real));
    return real;
}

PlayerCtrl* FeEquipInfoGameSource::GetPlayer() const { return FeLocalPlayerAccessor().GetPlayerCtrl(); }

// The accessor always gives a source: the default status block without a player.
bool FeEquipInfoGameSource::HasStatusSource() const { return true; }

void FeEquipInfoGameSource::GetCombatStatus(const FeEquipStatusSimulation* simulation, FeCombatStatus& out) const {
    const FeLocalPlayerAccessor accessor;
    FeFillCombatStatusStandIn(simulation != nullptr ? simulation->GetStatusBlock() : accessor.GetStatusBlock(), out);
}

void FeEquipInfoGameSource::GetEquipmentSum(const FeEquipStatusSimulation* simulation,
                                            FeEquipmentSumStatus& out) const {
    const FeLocalPlayerAccessor accessor;
    FeFillEquipmentSumStandIn(simulation != nullptr ? simulation->GetStatusBlock() : accessor.GetStatusBlock(), out);
}

FeItemData FeEquipInfoGameSource::ApplyPlayerBonus(const FeItemData& item) const {
    if (!item.IsValid() || GetPlayer() == nullptr) return FeItemData();
    return item;
}

FeEquipInfoGameSource* FeEquipInfoGameSource::Instance() {
    // Built on the first call and owned by this function, so callers must not delete the pointer.
    static FeEquipInfoGameSource source;
    return &source;
}
