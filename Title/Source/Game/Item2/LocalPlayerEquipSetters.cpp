#include "Title/Source/Game/Item2/PlayerEquipSetters.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/World/GameWorld.h"

// The running game's answer: the local player character's own equipment set (apart from the
// header's file, so the item lists that include the header do not include the character code).
namespace LocalPlayerEquipSettersDetail {

constexpr zk_int32 kFirstArmourSlot = 6;
constexpr zk_int32 kArmourSlotCount = 4;
constexpr zk_int32 kFirstRingSlot = 16;
constexpr zk_int32 kRingSlotCount = 4;
constexpr zk_int32 kWeaponSlotCount = 6;

// The notice's item into the character slot of the local player's set, with its level, attribute
// and durability; a slot outside the kind's range changes nothing.
void Write(zk_int32 slot, bool inRange, const EquipSlotNotice& notice) {
    CharacterCtrl* character = LocalPlayerCharacter();
    EquipData* equipment = character != nullptr ? character->GetEquipData() : nullptr;
    EquipSet* set = equipment != nullptr ? equipment->GetSet() : nullptr;
    if (set == nullptr || !inRange) return;
    // The same item keeps the reference the set holds (its item id); another is named by its
    // parameter id.
    const EquipSetEntry& held = set->GetEntry(slot);
    EquipSetEntry entry;
    entry.ref = held.ref.paramId == notice.paramId ? held.ref
                                                   : EquipSlotRef::Init(GetEquipSlotInfo(slot).itemType, notice.paramId);
    entry.quantity = 1;
    entry.level = notice.upgradeLevel;
    entry.attribute = notice.customAttribute;
    entry.durability = notice.durability;
    set->SetSlotItem(slot, entry);
}

class LocalPlayerEquipSetters final : public PlayerEquipSetters {
public:
    void SetWeaponSlot(const EquipSlotNotice& notice) override {
        Write(notice.slot, notice.slot >= 0 && notice.slot < kWeaponSlotCount, notice);
    }
    void SetArmorSlot(const EquipSlotNotice& notice) override {
        Write(kFirstArmourSlot + notice.slot, notice.slot >= 0 && notice.slot < kArmourSlotCount, notice);
    }
    void SetRingSlot(const EquipSlotNotice& notice) override {
        Write(kFirstRingSlot + notice.slot, notice.slot >= 0 && notice.slot < kRingSlotCount, notice);
    }
};

PlayerEquipSetters*& Installed() {
    static PlayerEquipSetters* setters = nullptr;
    return setters;
}

}  // namespace LocalPlayerEquipSettersDetail

void SetPlayerEquipSetters(PlayerEquipSetters* setters) {
    LocalPlayerEquipSettersDetail::Installed() = setters;
}

PlayerEquipSetters* GetPlayerEquipSetters() {
    static LocalPlayerEquipSettersDetail::LocalPlayerEquipSetters local;
    PlayerEquipSetters* installed = LocalPlayerEquipSettersDetail::Installed();
    return installed != nullptr ? installed : &local;
}
