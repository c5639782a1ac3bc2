#include "Title/Source/Game/Event/EventSubManager.h"

#include "Title/Source/Game/Event/EventBonfireManager.h"
#include "Title/Source/Game/Event/EventBossBattleManager.h"
#include "Title/Source/Game/Event/EventCameraManager.h"
#include "Title/Source/Game/Event/EventClatteryItemDrop.h"
#include "Title/Source/Game/Event/EventDeathSpotList.h"
#include "Title/Source/Game/Event/EventDrawCtrl.h"
#include "Title/Source/Game/Event/EventGraveCtrl.h"
#include "Title/Source/Game/Event/EventKeyGuideManager.h"
#include "Title/Source/Game/Event/EventNotifyManager.h"
#include "Title/Source/Game/Event/EventPacketCtrls.h"
#include "Title/Source/Game/Event/EventPointManager.h"
#include "Title/Source/Game/Event/EventPositionSaveEstimator.h"
#include "Title/Source/Game/Event/EventResidentActionSet.h"
#include "Title/Source/Game/Event/EventResultManager.h"
#include "Title/Source/Game/Event/EventSoundManager.h"
#include "Title/Source/Game/Event/EventTalkManager.h"
#include "Title/Source/Game/Event/EventTaskManager.h"
#include "Title/Source/Game/Event/EventWarpRequest.h"
#include "Title/Source/Game/Event/EventWindowManager.h"
#include "Title/Source/Game/World/GameObjectCreation.h"

EventSubManager::~EventSubManager() = default;

const char* GetEventSubManagerName(EventSubManagerKind kind) {
    switch (kind) {
#define ZK_EVENT_SUB_MANAGER_NAME(kind, type, getter) \
    case EventSubManagerKind::kind:           \
        return #type;
        ZK_EVENT_SUB_MANAGERS(ZK_EVENT_SUB_MANAGER_NAME)
#undef ZK_EVENT_SUB_MANAGER_NAME
        default:
            return "";
    }
}

EventSubManagerFactory::~EventSubManagerFactory() = default;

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

void EventSubManagerFactory::Destroy(EventSubManager* manager, ZKKR::ZKAllocator* allocator) const {
    DeleteGameObject(allocator, manager);
}

namespace EventSubManagerDetail {
const EventSubManagerFactory* g_gameFactory = nullptr;
}  // namespace EventSubManagerDetail

void SetGameEventSubManagerFactory(const EventSubManagerFactory* factory) {
    EventSubManagerDetail::g_gameFactory = factory;
}

const EventSubManagerFactory* GetGameEventSubManagerFactory() { return EventSubManagerDetail::g_gameFactory; }
