// The four resident actions of the event manager's resident action set: the item rewards for 1000
// invaders killed while invading and for 1000 invaders killed as host, the grant of the content
// items once their flag is set, and the chance flag that an online counter drives.
//
// Contract: main thread only; each poll is O(1) but the content grant, O(content items).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Event/Result/EventResidentActionSet.h"

class GrantedItemSet;
class ItemInventory2;

// A reward given once: the item draw shown as a reward, then the flag set so it never repeats.
class EventResidentAction_GetItem : public EventResidentActionBase {
public:
    EventResidentAction_GetItem(zk_uint32 flagId, zk_int32 itemDrawId) : m_flagId(flagId), m_itemDrawId(itemDrawId) {}
    // Not in another player's world, the window system free, and the flag not set yet.
    bool CanGive() const;
    // Done once the reward was shown (the flag is then set); otherwise tried again next frame.
    bool Run() override;
    zk_uint32 GetFlagId() const { return m_flagId; }
    zk_int32 GetItemDrawId() const { return m_itemDrawId; }

private:
    zk_uint32 m_flagId;
    zk_int32 m_itemDrawId;
};

class EventResidentAction_GetItem_BlackPhantomKillCount : public EventResidentAction_GetItem {
public:
    static constexpr zk_uint32 kFlag = 106030;
    static constexpr zk_int32 kItemDraw = 60007000;
    static constexpr zk_uint32 kKillsNeeded = 1000;
    EventResidentAction_GetItem_BlackPhantomKillCount() : EventResidentAction_GetItem(kFlag, kItemDraw) {}
    // Online, with at least 1000 invaders killed while invading, and CanGive.
    bool ShouldRun() override;
};

class EventResidentAction_GetItem_HostKillCount : public EventResidentAction_GetItem {
public:
    static constexpr zk_uint32 kFlag = 106040;
    static constexpr zk_int32 kItemDraw = 60007100;
    static constexpr zk_uint32 kKillsNeeded = 1000;
    EventResidentAction_GetItem_HostKillCount() : EventResidentAction_GetItem(kFlag, kItemDraw) {}
    // Online, with at least 1000 invaders killed as host, and CanGive.
    bool ShouldRun() override;
};

// Gives the content items to the inventory once their flag is set: the items received are listed,
// or, when some do not fit, the number that did not is shown and nothing is given. Done after the
// first grant, whatever came of it; waits while there is no game data or inventory.
class EventResidentAction_DlcEnable : public EventResidentActionBase {
public:
    static constexpr zk_uint32 kFlag = 106100;
    bool ShouldRun() override;
    bool Run() override;

protected:
    // The inventory's grant: the number of items that did not fit (0: all given, one result byte
    // per element, 1 for each given).
    virtual zk_int32 Grant(ItemInventory2* inventory, const GrantedItemSet& items, zk_uint8* results);
    // The game data's inventory, or null.
    virtual ItemInventory2* GetInventory() const;
};

// Each frame, when the online counter rose and the flag is off, the flag is set by chance: 10 %
// to 50 % in steps of 10 by how far the counter is past global event value 1 (the chance grows
// with the distance, 50 % at 4 or more, and also when the value is above the counter). When a
// script clears the flag, the counter is stored in global event value 1. Never done.
class EventResidentAction_CheckGiantsSeed : public EventResidentActionBase {
public:
    static constexpr zk_uint32 kFlag = 106200;
    static constexpr zk_int32 kValue = 1;
    // The counter and the flag as they stand now.
    EventResidentAction_CheckGiantsSeed();
    bool ShouldRun() override { return true; }
    bool Run() override;
    // The chance in percent of step n (limited to 4).
    static zk_int32 GetChance(zk_uint32 n);
    // The online service's player counter; 0 without online play.
    static zk_uint32 ReadCounter();
    zk_uint32 GetLastCounter() const { return m_lastCounter; }
    bool GetLastFlag() const { return m_lastFlag != 0; }

private:
    zk_uint32 m_lastCounter;
    zk_uint8 m_lastFlag;
};
