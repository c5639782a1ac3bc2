// Stand-ins for the map-object services the event sub-actions call, until the map-object and
// event layers land: the door and white-door components of a map object, and the event calls that
// start, end and finish an interaction on a map object together with the event manager's lock.
// The recording services answer what the test sets and log every call. Delete each when the real
// one lands.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/GameEntity.h"

class CharacterCtrl;
class GameEntity;

// A door's component: the kind of its reaction (3: locked). Delete when the map-object components
// land.
class MapObjDoorComponent : public MapEntityComponent {
public:
    static constexpr zk_int32 kReactionLocked = 3;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    zk_int32 GetReactionKind() const { return reactionKind; }

    zk_int32 reactionKind = 0;
};

// A white door's (fog wall's) component: whether a character may pass it now. Delete when the
// map-object components land.
class MapObjWhiteDoorComponent : public MapEntityComponent {
public:
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    bool CanPass() const { return passable; }

    bool passable = false;
};

// The event calls on a map object. Delete when the event layer lands.
class MapObjEventServices {
public:
    virtual ~MapObjEventServices();
    // Start and end answer whether the object took the call.
    virtual bool StartMapObjEvent(zk_int32 requestId, GameEntity* target, CharacterCtrl* character) = 0;
    virtual bool EndMapObjEvent(zk_int32 requestId, GameEntity* target, CharacterCtrl* character) = 0;
    virtual void FinishMapObjEvent(zk_int32 requestId, GameEntity* target, CharacterCtrl* character) = 0;
    // While the event manager holds its lock no interaction may be broken off.
    virtual bool IsEventManagerLocked() const = 0;
};

// The installed services (null: every start and end fails and there is no lock).
void SetMapObjEventServices(MapObjEventServices* services);
MapObjEventServices* GetMapObjEventServices();

class RecordingMapObjEventServices : public MapObjEventServices {
public:
    enum CallKind : zk_int32 { kStart = 0, kEnd = 1, kFinish = 2 };
    struct Call {
        CallKind kind;
        zk_int32 requestId;
        GameEntity* target;
        CharacterCtrl* character;
    };
    bool StartMapObjEvent(zk_int32 requestId, GameEntity* target, CharacterCtrl* character) override;
    bool EndMapObjEvent(zk_int32 requestId, GameEntity* target, CharacterCtrl* character) override;
    void FinishMapObjEvent(zk_int32 requestId, GameEntity* target, CharacterCtrl* character) override;
    bool IsEventManagerLocked() const override { return locked; }
    zk_int32 Count(CallKind kind) const;

    bool startResult = true;
    bool endResult = true;
    bool locked = false;
    std::vector<Call> calls;
};

// Names the stand-in components' runtime classes.
void RegisterChrEventSubActionStandIns();
