// The common base of the event manager's own sub-managers: an active mark, and the four steps the
// event manager fans out to many of them in a fixed order (play start, play stop, the frame update
// and an area's deactivation). Each does nothing here; a sub-manager overrides the ones its event
// manager step means something for. The event manager creates every sub-manager through an
// EventSubManagerFactory (the default one makes the classes below), so a test can put recording
// sub-managers in their places.
//
// Contract: main thread only; no operation allocates.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

class EventSubManager {
public:
    EventSubManager() = default;
    EventSubManager(const EventSubManager&) = delete;
    EventSubManager& operator=(const EventSubManager&) = delete;
    virtual ~EventSubManager();

    // The event manager advances a sub-manager in its frame only while this is set.
    bool IsActive() const { return m_active != 0; }
    void SetActive(bool active) { m_active = active ? 1 : 0; }

    virtual void Start() {}
    virtual void Stop() {}
    virtual void Update(zk_float32 frameTime) { (void)frameTime; }
    // Drops what belongs to the map.
    virtual void OnAreaDeactivated(zk_int32 mapId) { (void)mapId; }

private:
    zk_uint8 m_active = 0;
};

// The event manager's own sub-managers, in the order it creates them (the flag, value and timer
// managers, which it creates between them, are not in this list): kind, class, the event
// manager's accessor. One list feeds the kinds, the default factory, the names and the accessors.
#define ZK_EVENT_SUB_MANAGERS(X)                                                  \
    X(Sound, EventSoundManager, GetSoundManager)                                  \
    X(KeyGuide, EventKeyGuideManager, GetKeyGuideManager)                        \
    X(Talk, EventTalkManager, GetTalkManager)                                     \
    X(Task, EventTaskManager, GetTaskManager)                                     \
    X(Point, EventPointManager, GetPointManager)                                  \
    X(Window, EventWindowManager, GetWindowManager)                               \
    X(Bonfire, EventBonfireManager, GetBonfireManager)                            \
    X(Camera, EventCameraManager, GetCameraManager)                               \
    X(Notify, EventNotifyManager, GetNotifyManager)                               \
    X(WarpRequest, EventWarpRequest, GetWarpRequest)                              \
    X(Result, EventResultManager, GetResultManager)                               \
    X(DrawCtrl, EventDrawCtrl, GetDrawCtrl)                                       \
    X(BossBattle, EventBossBattleManager, GetBossBattleManager)                   \
    X(PositionSaveEstimator, EventPositionSaveEstimator, GetPositionSaveEstimator) \
    X(ItemDrop, EventClatteryItemDrop, GetItemDropWatcher)                        \
    X(DeathSpots, EventDeathSpotList, GetDeathSpotList)                           \
    X(Grave, EventGraveCtrl, GetGraveCtrl)                                        \
    X(ResidentActions, EventResidentActionSet, GetResidentActions)                \
    X(PacketCondition, EventPacketConditionCtrl, GetPacketConditionCtrl)          \
    X(PacketResult, EventPacketResultCtrl, GetPacketResultCtrl)                   \
    X(PacketBossBattle, EventPacketBossBattleCtrl, GetPacketBossBattleCtrl)       \
    X(PacketFlag, EventPacketFlagCtrl, GetPacketFlagCtrl)

enum class EventSubManagerKind : zk_int32 {
#define ZK_EVENT_SUB_MANAGER_KIND(kind, type, getter) kind,
    ZK_EVENT_SUB_MANAGERS(ZK_EVENT_SUB_MANAGER_KIND)
#undef ZK_EVENT_SUB_MANAGER_KIND
    Count
};

inline constexpr zk_int32 kEventSubManagerKindCount = static_cast<zk_int32>(EventSubManagerKind::Count);

// The class name of the kind ("EventSoundManager", ...); "" outside the list.
const char* GetEventSubManagerName(EventSubManagerKind kind);

// Makes the event manager's sub-managers. Create answers an object of the kind's class (or of a
// class derived from it, with EventSubManager as its first base) on the allocator, or null when
// there is no memory; Destroy ends one it made.
class EventSubManagerFactory {
public:
    virtual ~EventSubManagerFactory();
    virtual EventSubManager* Create(EventSubManagerKind kind, ZKKR::ZKAllocator* allocator) const;
    virtual void Destroy(EventSubManager* manager, ZKKR::ZKAllocator* allocator) const;
};

// The factory the game manager makes its event manager with when it builds the world: the plain
// one while none is set (null sets it back). Tests put a factory of fakes here first.
void SetGameEventSubManagerFactory(const EventSubManagerFactory* factory);
const EventSubManagerFactory* GetGameEventSubManagerFactory();
