/*
 * Turns the one list in ZK_EVENT_SUB_MANAGERS into two switches, one from kind to class name and
 * one from kind to a new object. An entry added to the list therefore reaches both without edits
 * to either switch, but its class must be included above, since creating an object needs the
 * complete type. The factory pointer at the end is shared by the whole game and is only stored and
 * handed back here.
 */
#include "Title/Source/Game/Event/EventSubManager.h"

#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/Event/Scene/EventBossBattleManager.h"
#include "Title/Source/Game/Event/Scene/EventCameraManager.h"
#include "Title/Source/Game/Event/Scene/EventClatteryItemDrop.h"
#include "Title/Source/Game/Event/Point/EventDeathSpotList.h"
#include "Title/Source/Game/Event/Scene/EventDrawCtrl.h"
#include "Title/Source/Game/Event/Scene/EventGraveCtrl.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"
#include "Title/Source/Game/Event/EventNotifyManager.h"
#include "Title/Source/Game/Event/Result/EventPacketCtrls.h"
#include "Title/Source/Game/Event/Point/EventPointManager.h"
#include "Title/Source/Game/Event/Scene/EventPositionSaveEstimator.h"
#include "Title/Source/Game/Event/Result/EventResidentActionSet.h"
#include "Title/Source/Game/Event/Result/EventResultManager.h"
#include "Title/Source/Game/Event/Scene/EventSoundManager.h"
#include "Title/Source/Game/Event/Talk/EventTalkManager.h"
#include "Title/Source/Game/Event/Script/EventTaskManager.h"
#include "Title/Source/Game/Event/Scene/EventWarpRequest.h"
#include "Title/Source/Game/Event/Talk/EventWindowManager.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

EventSubManager::~EventSubManager() = default;

const char* GetEventSubManagerName(EventSubManagerKind kind) {
    switch (kind) {
#define ZK_EVENT_SUB_MANAGER_NAME(kind, type, getter) \
    case EventSubManagerKind::kind:           \
        return #type;
        // The entry for Sound expands to a case that returns "EventSoundManager".
        ZK_EVENT_SUB_MANAGERS(ZK_EVENT_SUB_MANAGER_NAME)
#undef ZK_EVENT_SUB_MANAGER_NAME
        default:
            return "";
    }
}

EventSubManagerFactory::~EventSubManagerFactory() = default;

// Count and values outside the list reach the default and give null, the same answer as a failed
// allocation.
EventSubManager* EventSubManagerFactory::Create(EventSubManagerKind kind, ZKKR::ZKAllocator* allocator) const {
    switch (kind) {
#define ZK_EVENT_SUB_MANAGER_CREATE(kind, type, getter) \
    case EventSubManagerKind::kind:             \
        return NewGameObject<type>(allocator, #type);
        ZK_EVENT_SUB_MANAGERS(ZK_EVENT_SUB_MANAGER_CREATE)
#undef ZK_EVENT_SUB_MANAGER_CREATE
        default:
            return nullptr;
    }
}

// No kind is passed, so pass the allocator the object was created on.
void EventSubManagerFactory::Destroy(EventSubManager* manager, ZKKR::ZKAllocator* allocator) const {
    DeleteGameObject(allocator, manager);
}

namespace EventSubManagerDetail {
const EventSubManagerFactory* g_gameFactory = nullptr;
}  // namespace EventSubManagerDetail

// Keeps the bare pointer without taking ownership, so the factory must live as long as it is set.
void SetGameEventSubManagerFactory(const EventSubManagerFactory* factory) {
    EventSubManagerDetail::g_gameFactory = factory;
}

const EventSubManagerFactory* GetGameEventSubManagerFactory() { return EventSubManagerDetail::g_gameFactory; }
