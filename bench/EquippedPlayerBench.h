// A player of the benchmarks that compare equipment: game data with its eleven attributes and
// every durability slot of its equipment set filled (weapons, armour and rings of ids 1000 + 10 ×
// slot), the equipment handed to the player. Its members stay as they are while it lives; the
// player lets go of the data and the equipment before they go.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"

namespace ZKBench {

struct EquippedPlayer {
    EquippedPlayer() : player(ZKKR::GetDefaultHeap(), 7, 1), equip(&set) {
        data.Setup(12, 11, 10, 14, 9, 13, 12, 10, 11, 10, 12);
        player.SetGameData(&data);
        EquipSetEntry entries[kEquipSlotCount];
        for (zk_int32 slot : kEquipDurabilitySlots) {
            EquipSetEntry& entry = entries[slot];
            const zk_uint8 type = slot < 6 ? kEquipItemTypeWeapon : (slot < 10 ? kEquipItemTypeProtector : kEquipItemTypeRing);
            entry.ref = EquipSlotRef::Init(type, 1000 + slot * 10);
            entry.ref.itemId = static_cast<zk_uint32>(1000 + slot * 10);
            entry.quantity = 1;
        }
        set.Assign(entries);
        player.SetEquipData(&equip);
    }
    ~EquippedPlayer() {
        player.SetEquipData(nullptr);
        player.SetGameData(nullptr);
    }
    EquippedPlayer(const EquippedPlayer&) = delete;
    EquippedPlayer& operator=(const EquippedPlayer&) = delete;

    PlayerCtrl player;
    PlayerGameData data;
    EquipSet set;
    EquipData equip;
};

}  // namespace ZKBench
