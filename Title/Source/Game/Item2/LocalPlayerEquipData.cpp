#include "Title/Source/Game/Item2/PlayerEquipData.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/World/GameWorld.h"

// The running game's answer: the local player character's own equipment (apart from the header's
// file, so the item lists that include the header do not include the character code).
namespace LocalPlayerEquipDataDetail {

// The local player character's equipped state (null without one or without an equipment set).
EquipData* LocalEquipment() {
    CharacterCtrl* character = LocalPlayerCharacter();
    return character != nullptr ? character->GetEquipData() : nullptr;
}

class LocalPlayerEquipData final : public PlayerEquipData {
public:
    void SetSlotItemById(zk_int32 slot, zk_int32 paramId, zk_uint16 count) override {
        EquipData* equipment = LocalEquipment();
        EquipSet* set = equipment != nullptr ? equipment->GetSet() : nullptr;
        if (set == nullptr) return;
        // The same item keeps the entry the set holds (its item id), with the new count.
        EquipSetEntry held = set->GetEntry(slot);
        if (held.ref.paramId != paramId) {
            set->SetSlotItemById(slot, paramId, count);
            return;
        }
        held.quantity = count;
        set->SetSlotItem(slot, held);
    }
    void RequestEquipRefresh(RefreshReason reason) override {
        EquipData* equipment = LocalEquipment();
        if (equipment == nullptr) return;
        switch (reason) {
            case kWeaponUpgrade: equipment->RequestReload(EquipData::kReloadWeaponsA); break;
            case kWeaponAttribute: equipment->RequestReload(EquipData::kReloadWeaponsB); break;
            case kArmorUpgrade: equipment->RequestReload(EquipData::kReloadArmour); break;
            case kDurability: equipment->RequestReload(EquipData::kReloadDurability); break;
        }
    }
};

PlayerEquipData*& Installed() {
    static PlayerEquipData* data = nullptr;
    return data;
}

}  // namespace LocalPlayerEquipDataDetail

void SetPlayerEquipData(PlayerEquipData* data) {
    LocalPlayerEquipDataDetail::Installed() = data;
}

PlayerEquipData* GetPlayerEquipData() {
    static LocalPlayerEquipDataDetail::LocalPlayerEquipData local;
    PlayerEquipData* installed = LocalPlayerEquipDataDetail::Installed();
    return installed != nullptr ? installed : &local;
}
