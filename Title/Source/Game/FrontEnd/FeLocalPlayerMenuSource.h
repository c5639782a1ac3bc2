// Stand-in for: front end — the menus' list sources of the local player: the game's reads currency, level, stats, status and state queries through FeLocalPlayerAccessor and its special effects' icons, but gives no appearance flag, no equipment list and no item wanting repair
// What the menus and HUD scenes read of the local player: its currency and level, the three state
// queries of its character, the icons of its active special effects, the icons of its equipment
// list and the equipment slots whose item wants repair. Menus ask the installed accessor, which is
// the game's own unless a caller installed another.
//
// Contract: main thread only. Every answer is the neutral one (false, 0, nothing written) without
// a local player.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/FeIconTexManager.h"

class FeLocalPlayerMenuSource {
public:
    // An item of the equipment list: its icon and its owner kind.
    struct EquipIcon {
        FeIconKey key;
        zk_int32 ownerKind = 0;
    };

    virtual ~FeLocalPlayerMenuSource() = default;
    // Whether the local player's data (its status) is there.
    virtual bool HasStatus() const = 0;
    virtual zk_int32 GetCurrency() const = 0;
    virtual zk_int32 GetLevel() const = 0;
    // The player character's state query 0, 1 or 2 holds.
    virtual bool HoldsStateQuery(zk_int32 query) const = 0;
    // The icon ids of the active special effects in their list order, at most capacity of them;
    // answers how many were written.
    virtual zk_int32 GetActiveEffectIconIds(zk_int32* ids, zk_int32 capacity) const = 0;
    // The valid items of the equipment list, at most capacity of them; answers how many.
    virtual zk_int32 GetEquipIcons(EquipIcon* icons, zk_int32 capacity) const = 0;
    // The equipment slot holds an item that the repair listing shows.
    virtual bool SlotWantsRepair(zk_int32 slot) const = 0;
    // The appearance flag that armour icons follow (false: the plain icons).
    virtual bool GetAppearanceFlag() const { return false; }
    // Status value n of the player (the item requirements compare stats 6 and 7); 0 without one.
    virtual zk_int32 GetStat(zk_int32 /*n*/) const { return 0; }
    // The player may change equipment now (false without a player).
    virtual bool CanChangeEquipment() const { return false; }
};

// The installed accessor, else the game's.
FeLocalPlayerMenuSource* GetFeLocalPlayerMenuSource();
// Not owned; null goes back to the game's.
void SetFeLocalPlayerMenuSource(FeLocalPlayerMenuSource* accessor);
