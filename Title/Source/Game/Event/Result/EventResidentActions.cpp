/*
 * Decides when each background action acts and what it does to flags, items and windows. The two
 * rewards compare a kill count from the online player record with a threshold, then show an item
 * draw and set an event flag that stops a second one. The content action grants the listed items
 * once its flag is on. The chance action watches a counter and a flag from frame to frame and
 * never reports itself done, while the others finish by returning true from Run.
 */
#include "Title/Source/Game/Event/Result/EventResidentActions.h"

#include <vector>

#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Script/EventOrvaneCtrlLookups.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/Result/GrantedContentItemSet.h"
#include "Title/Source/Game/Event/Talk/EventWindowManager.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace EventResidentActions {
constexpr zk_int32 kChances[5] = {10, 20, 30, 40, 50};
constexpr zk_uint32 kLastStep = 4;
// The reward's draw flag.
constexpr zk_int32 kRewardDrawFlag = 1;

EventWindowManager* Windows() {
    EventManager* events = GetEventManagerOfGame();
    return events != nullptr ? events->GetWindowManager() : nullptr;
}

// The online service's player record, null without online play.
const NetSvrManager::PlayerRecord* PlayerRecord() {
    const NetSvrManager* server = NetIsOnlineSetUp() ? NetGetSvrManager() : nullptr;
    return server != nullptr ? server->GetPlayerRecord() : nullptr;
}
}  // namespace EventResidentActions

// ---- The rewards

bool EventResidentAction_GetItem::CanGive() const {
    // Run sets the flag tested last, so an action created anew at a later play start stays idle
    // while that flag is set.
    if (IsEventGuest()) return false;
    const EventWindowManager* windows = EventResidentActions::Windows();
    if (windows == nullptr || !windows->IsWindowSystemFree()) return false;
    return !GetEventFlag(m_flagId);
}

bool EventResidentAction_GetItem::Run() {
    EventWindowManager* windows = EventResidentActions::Windows();
    // The flag is set only once the window system has accepted the reward. A refusal returns
    // false, which keeps the action in its slot to try again on a later frame.
    if (windows == nullptr || !windows->ShowItemLotReward(EventItemDraw{m_itemDrawId, 0}, EventResidentActions::kRewardDrawFlag))
        return false;
    SetEventFlag(m_flagId, true);
    return true;
}

bool EventResidentAction_GetItem_BlackPhantomKillCount::ShouldRun() {
    const NetSvrManager::PlayerRecord* record = EventResidentActions::PlayerRecord();
    return record != nullptr && record->invaderKills >= kKillsNeeded && CanGive();
}

bool EventResidentAction_GetItem_HostKillCount::ShouldRun() {
    const NetSvrManager::PlayerRecord* record = EventResidentActions::PlayerRecord();
    return record != nullptr && record->hostKills >= kKillsNeeded && CanGive();
}

// ---- The content items

bool EventResidentAction_DlcEnable::ShouldRun() { return GetEventFlag(kFlag); }

bool EventResidentAction_DlcEnable::Run() {
    ItemInventory2* inventory = GetInventory();
    // False keeps the action for another try on a later frame; an empty item list, in contrast,
    // counts as done.
    if (inventory == nullptr) return false;
    const GrantedContentItemSet items = GrantedContentItemSet::FromContentItemList();
    const zk_int32 count = items.GetElementCount();
    if (count <= 0) return true;
    std::vector<zk_uint8> results(static_cast<zk_size_t>(count), 0);
    // The grant comes before the window lookup, so without windows the items are still given and
    // only the announcement is left out.
    const zk_int32 shortfall = Grant(inventory, items, results.data());
    EventWindowManager* windows = EventResidentActions::Windows();
    if (windows == nullptr) return true;
    // Any shortfall replaces the list of received items with the not-received notice; the two are
    // not shown together.
    if (shortfall > 0) {
        windows->ShowItemsNotReceived(shortfall);
        return true;
    }
    std::vector<EventWindowItem> shown;
    for (zk_int32 i = 0; i < count; ++i) {
        if (results[static_cast<zk_size_t>(i)] == 0) continue;
        const GrantedItemRecord record = items.GetElement(i);
        shown.push_back(EventWindowItem{record.itemId, record.count, record.count, 0});
    }
    if (!shown.empty()) windows->ShowItemList(shown.data(), static_cast<zk_int32>(shown.size()));
    return true;
}

zk_int32 EventResidentAction_DlcEnable::Grant(ItemInventory2* inventory, const GrantedItemSet& items, zk_uint8* results) {
    return inventory->GrantItemList(items, results);
}

ItemInventory2* EventResidentAction_DlcEnable::GetInventory() const {
    return EventOrvaneCtrlLookups::GetGameDataInventory();
}

// ---- The chance flag

EventResidentAction_CheckGiantsSeed::EventResidentAction_CheckGiantsSeed()
    : m_lastCounter(ReadCounter()), m_lastFlag(GetEventFlag(kFlag) ? 1 : 0) {}

// The chance climbs with n and stays at its last step: 0 gives 10, 3 gives 40, and 4 or more gives
// 50 percent.
zk_int32 EventResidentAction_CheckGiantsSeed::GetChance(zk_uint32 n) {
    return EventResidentActions::kChances[n < EventResidentActions::kLastStep ? n : EventResidentActions::kLastStep];
}

zk_uint32 EventResidentAction_CheckGiantsSeed::ReadCounter() {
    const NetSvrManager* server = NetIsOnlineSetUp() ? NetGetSvrManager() : nullptr;
    return server != nullptr ? server->GetPlayerCounter() : 0;
}

bool EventResidentAction_CheckGiantsSeed::Run() {
    const zk_uint32 counter = ReadCounter();
    const bool flag = GetEventFlag(kFlag);
    if (counter > m_lastCounter && !flag) {
        // Taken as unsigned: a stored value above the counter gives the last step too.
        const zk_uint32 n = counter - static_cast<zk_uint32>(GetEventValue(kValue)) - 1u;
        GameWorld* game = GetGameWorld();
        if (game != nullptr && static_cast<zk_int32>(game->GetRandom().Next() % 100u) < GetChance(n))
            SetEventFlag(kFlag, true);
    }
    // The flag went from set to clear since the last frame: the present counter is stored, so the
    // chance climbs from its first step again. The local flag was read before the roll, so a roll
    // won in this same frame is undone here.
    if (m_lastFlag != 0 && !flag) {
        SetEventFlag(kFlag, false);
        SetEventValue(kValue, static_cast<zk_int32>(counter));
    }
    m_lastCounter = counter;
    m_lastFlag = flag ? 1 : 0;
    return false;
}
