// The support components of a map object: its ownership by one character at a time, the trigger
// that tells waiting event tasks when the object's data arrives or goes, the extra component
// (enable reasons, the environment-cube follower that comes and goes with streaming, the drift
// check of a dynamic object) and its place on the navigation graph. Main thread, except the
// navigation location's update while it tracks (the parallel group: it touches only itself and
// reads its own entity).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"
#include "Title/Source/Game/Map/MapParamRow.h"
#include "Title/Source/Game/Map/Animation/MapTimeActEventHandler.h"
#include "Title/Source/Game/World/Entity/NaviGraphLocationComponent.h"

class CharacterCtrlBase;
class EventTaskObjCtrl;
class MapSnapDataRecord;

// Which character, if any, holds the object (doors, fog gates and events use the pair). Holds a
// handle only: a destroyed owner stops counting.
class MapObjChrOwnershipComponent : public MapEntityComponent {
public:
    MapObjChrOwnershipComponent() : MapEntityComponent(-1) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // False for null or while the handle still resolves to another active character; otherwise
    // the character becomes (or stays) the owner.
    bool TryAcquire(const CharacterCtrlBase* character);
    // Clears the owner when the character is the one the handle resolves to.
    void Release(const CharacterCtrlBase* character);
    const ChrHandle& GetOwnerHandle() const { return m_owner; }

private:
    ChrHandle m_owner;
};

// Tells the event tasks of the object (its task-kind-1 tasks) when its data arrives or goes.
class MapObjEventTriggerComponent : public MapEntityComponent, public MapBackreadEventListener {
public:
    MapObjEventTriggerComponent() : MapEntityComponent(-1) {}
    ~MapObjEventTriggerComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Registers with the entity's back-read component.
    bool Initialize() override;
    // Tells every control the object is gone, empties the chain, unregisters.
    void Finalize() override;
    void OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;
    void OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;

    // Pushes a non-null control not yet in the chain at its head.
    void AddTaskObjCtrl(EventTaskObjCtrl* control);
    // Unlinks the control when present.
    void RemoveTaskObjCtrl(EventTaskObjCtrl* control);
    EventTaskObjCtrl* GetTaskObjCtrls() const { return m_taskObjs; }

private:
    EventTaskObjCtrl* m_taskObjs = nullptr;
};

class MapObjExtraComponent : public MapEntityComponent, public MapBackreadEventListener {
public:
    enum Flags : zk_uint16 {
        kCubeEnvAttached = 1 << 0,
        kEnableReason0 = 1 << 1,
        kEnableReason1 = 1 << 2,
        kEnableReason2 = 1 << 3,
        kCubeEnvExtra = 1 << 4,
        kDriftCheck = 1 << 5,
        kEnableReasons = kEnableReason0 | kEnableReason1 | kEnableReason2,
    };
    // The drift limit used when the instance row's is negative.
    static constexpr zk_float32 kDefaultDriftLimit = 30.0f;

    // instanceRow: the object's instance row (its drift limit, a float at +16, is copied; a row
    // too short for it counts as negative). Neither row is kept.
    static constexpr zk_size_t kDriftLimitAt = 16;
    explicit MapObjExtraComponent(const MapParamRow& instanceRow = MapParamRow());
    ~MapObjExtraComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Registers with the back-read component; adds its TimeAct handler (the AI, camera and extra
    // tracks) to the animation component's list; turns the drift check on when the reaction
    // component has both reaction records; with an animation component, makes a cleared snap
    // record (none when that allocation fails). True.
    bool Initialize() override;
    // Frees the snap record; unregisters and leaves the animation component's list; lets the
    // environment-cube follower go.
    void Finalize() override;
    // The drift check: a dynamic object moved farther than its drift limit horizontally from
    // its layout position asks its reaction component to react (id -1, value 0, zero vector);
    // then the snap record's frame (its fades written into the model instance's colour bytes).
    void Update(const GameFrameRecord* frame) override;
    void OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;
    void OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;

    // Reason 0, 1 or 2: sets its bit; the object is enabled only while all three are on, and the
    // change goes to the model's visibility and the body (both only when the entity has both).
    // An unchanged bit does nothing.
    void SetEnable(zk_int32 reason, bool on);
    bool IsEnabled() const { return (m_flags & kEnableReasons) == kEnableReasons; }
    // With a model control, adds an environment-cube follower; sets the attached bit.
    void AttachCubeEnv();
    // Removes and deletes the follower; clears the attached bits.
    void DetachCubeEnv();

    zk_uint16 GetFlags() const { return m_flags; }
    // Sets flag bits (the TimeAct's extra event sets bit 4).
    void SetFlagBits(zk_uint16 bits) { m_flags = static_cast<zk_uint16>(m_flags | bits); }
    zk_float32 GetDriftLimit() const { return m_driftLimit; }

    // The snap record (null without one).
    MapSnapDataRecord* GetSnapRecord() const { return m_snapRecord; }
    // A step of the objects' TimeAct snap event: the entry (0 or 1) is set up with the two fade
    // times unless it is already running, then refreshed with the fade-out time, so it holds
    // while the event runs. Nothing without a snap record or for another index.
    void UpdateSnapRecordEntry(zk_int32 index, zk_float32 fadeInTime, zk_float32 fadeOutTime);

private:
    void CheckDrift();
    void AdvanceSnapRecord(const GameFrameRecord* frame);
    void FreeSnapRecord();

    MapSnapDataRecord* m_snapRecord = nullptr;
    zk_uint16 m_flags = kEnableReasons;
    zk_float32 m_driftLimit = -1.0f;
    MapObjExtraTimeActEventHandler m_timeAct{nullptr, this};
};

// A map object's place on the navigation graph: tracks while its body moves, refreshing one
// update in every ten, and goes static when the body does.
class MapObjNaviGraphLocationComponent : public NaviGraphLocationComponent, public MapObjChangeBehaviorListener {
public:
    // The shared refresh interval the skip countdown restarts from.
    static zk_int32 GetSkipInterval() { return s_skipInterval; }
    static void SetSkipInterval(zk_int32 interval) { s_skipInterval = interval; }

    MapObjNaviGraphLocationComponent() = default;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Joins the physics component's behaviour-change listeners; static while its body is fixed
    // or debris.
    void OnAttached() override;
    void OnDetach() override;
    // The entity's translation.
    void GetLocationPosition(Vector4* out) const override;
    // -1 without an entity; else its block slot (low 6 bits) << 24 with the low 24 bits set.
    zk_int32 GetLocationKey() const override;
    // Counts down: false (update) while above 0; at 0 restarts from the interval and skips.
    bool SkipUpdate() const override;
    bool IsStaticLocation() const override { return false; }
    // A fixed or debris body makes the location static; any other restarts tracking.
    void OnChangeBehavior(MapObjPhysicsComponent* physics, zk_int32 oldType, zk_int32 newType) override;

    bool IsStatic() const { return m_static; }
    zk_int32 GetSkipCountdown() const { return m_skipCountdown; }

private:
    static zk_int32 s_skipInterval;
    MapObjPhysicsComponent* m_physics = nullptr;
    // The skip test runs from the const update query; the countdown is this component's alone.
    mutable zk_int32 m_skipCountdown = 0;
    bool m_static = false;
};

// Names the classes above and links them to their bases.
void RegisterMapObjSupportComponents();
