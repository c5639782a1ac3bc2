// Stand-in for: events
// The event manager as the game manager, the AI scripts and the characters reach it: its event
// values and entities, the characters it knows of, its start records, event points and phantom
// locations. Hooks log to the game call log; the start-point and location answers come from the
// test's answers when one is set. Delete when the event system lands.
//
// Recording stand-ins for what the script hosts ask of modules that come later: the event system's
// flags (the character's AI and its search controller are in Character/Ai/ChrAiStandIns.h). Each answers from
// public fields that tests set and keeps what it was handed.
//
// Delete each when the real one lands. Main thread only.

#pragma once

#include <vector>
#include <set>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/World/GameEntity.h"
#include "Title/Source/Game/World/GameEntityHandle.h"
#include "Title/Source/Game/World/GameStandIn.h"

class CharacterCtrlBase;
class EventFlagManager;
class EventTimerManager;
class EventValueManager;
class GameEntity;
struct HitDamageInfo;
struct HitDamageResult;

class EventManager : public GameStandIn {
public:
    explicit EventManager(ZKKR::ZKAllocator* control) : GameStandIn("EventManager") { (void)control; }
    // ---- What the AI script's event queries read: the current event state's flag byte, a
    // counter, the character of the current event record, the event value manager's values by
    // reference and the event entity table of each of the 42 map blocks (references present).
    static constexpr zk_int32 kMapBlockCount = 42;
    struct EventValueEntry {
        zk_int32 reference = 0;
        zk_int32 value = 0;
    };
    struct EventEntityEntry {
        zk_int32 block = 0;
        zk_int32 reference = 0;
    };
    // 0 for an unknown reference.
    zk_int32 GetEventValue(zk_int32 reference) const;
    // False for a block outside 0-41 or a reference of 0.
    bool HasEventEntity(zk_int32 block, zk_int32 reference) const;
    zk_uint8 eventStateFlag = 0;
    zk_int32 eventCounter = 0;
    GameEntity* currentEventCharacter = nullptr;
    std::vector<EventValueEntry> eventValues;
    std::vector<EventEntityEntry> eventEntities;
    zk_uint8 GetEventStateFlag() const { return eventStateFlag; }
    zk_int32 GetEventCounter() const { return eventCounter; }
    GameEntity* GetCurrentEventCharacter() const { return currentEventCharacter; }
    // The flag, value and timer managers (not owned; null until a test sets them), and the rest
    // level of a bonfire (0: the bonfire table is not built here).
    EventFlagManager* flagManager = nullptr;
    EventValueManager* valueManager = nullptr;
    EventTimerManager* timerManager = nullptr;
    EventFlagManager* GetFlagManager() const { return flagManager; }
    EventValueManager* GetValueManager() const { return valueManager; }
    EventTimerManager* GetTimerManager() const { return timerManager; }
    zk_int32 GetBonfireRestLevel(zk_int32 bonfireId) const {
        (void)bonfireId;
        return 0;
    }
    void BeginLoad() { Log("BeginLoad"); }
    // The talk the events run: its state (0 none, 3 ending) and the entity talked to; the talk
    // target query yields the entity in every other state.
    zk_int32 talkState = 0;
    GameEntityHandle talkTarget;
    bool QueryTalkTarget(GameEntityHandle* out) const {
        if (talkState == 0 || talkState == 3) return false;
        *out = talkTarget;
        return true;
    }
    // A hit applied with notification, for the events that wait on damage.
    void OnDamageApplied(CharacterCtrlBase* target, const HitDamageResult* result) {
        (void)target;
        (void)result;
        Log("OnDamageApplied");
    }
    void Loaded() { Log("Loaded"); }
    void BeginEnd() { Log("BeginEnd"); }
    void End() { Log("End"); }
    void PlaceStart() { Log("PlaceStart"); }
    void Unload() { Log("Unload"); }
    void AreaLoaded() { Log("AreaLoaded"); }
    void BeginUnload() { Log("BeginUnload"); }
    void LoadTick(const GameFrameRecord& frame) { Log("LoadTick", frame); }
    void Prepare() { Log("Prepare"); }
    void Leave() { Log("Leave"); }
    void NotifyLeavingWorld() { Log("NotifyLeavingWorld"); }
    void Update(const GameFrameRecord& frame) { Log("Update", frame); }
    void HeldFrame() { Log("HeldFrame"); }
    void ForwardValue(zk_int32 value) { LogValue("ForwardValue", value); }
    void ResetCycle() { Log("ResetCycle"); }
    // The event requests of special effects: the cancel request, an event, and an event of a map
    // (its id packed as four bytes, high to low).
    void PostCancel() { Log("PostCancel"); }
    void PostEvent(zk_int32 eventId) { LogValue("PostEvent", eventId); }
    void PostMapEvent(zk_uint32 mapId, zk_int32 eventId) {
        LogValue("PostMapEvent", static_cast<zk_int64>(mapId) * 1000000000 + eventId);
    }
    void OnBroadcast(zk_int32 context, zk_int32 mapId) {
        LogValue("Broadcast", static_cast<zk_int64>(context) * 1000000000 + mapId);
    }
    // Fills the record with the event start; answers whether one was found.
    bool FillStartRecord(MapEntryRequest& record);
    // A start point for the record; answers whether it is valid.
    bool FillStartPoint(MapEntryRequest& record);
    void EnteredWorld() { Log("EnteredWorld"); }
    // The event point with the id: position and rotation; false when there is none.
    bool GetEventPoint(zk_int32 id, zk_float32* position, zk_float32* rotation) const;
    // The phantom location of the map with the id: position and three angles in degrees.
    bool GetPhantomLocation(zk_int32 mapId, zk_int32 id, zk_float32* position, zk_float32* angles) const;
    // The characters the event system knows of (told at their set-up, forgotten at their
    // pre-destruction).
    void AddCharacter(CharacterCtrlBase* character);
    void RemoveCharacter(CharacterCtrlBase* character);
    const std::vector<CharacterCtrlBase*>& GetCharacters() const { return m_characters; }
    // The event entries, sorted by their 16-bit id (tests fill them): the id, then two bytes.
    struct Entry {
        zk_uint16 id = 0;
        zk_uint8 bytes[2] = {0, 0};
    };
    std::vector<Entry> entries;
    // ---- What the enemy generators read of the event system. The value table is `entries`: an
    // entry's value is its first byte >> 1 (0..127).
    // Bisection over entries by id; 0xFFFF when absent.
    zk_uint16 FindEntryIndex(zk_uint16 id) const;
    // 0 for an index beyond the table.
    zk_int32 GetEntryValue(zk_uint16 index) const;
    // Deferred-death mode: the deferral counter is above 0.
    zk_int32 deferralCounter = 0;
    bool IsDeathDeferred() const { return deferralCounter > 0; }
    // The events running, by map.
    struct RunningEvent {
        zk_int32 mapId = -1;
        zk_int32 eventId = 0;
    };
    std::vector<RunningEvent> runningEvents;
    bool IsEventRunning(zk_int32 mapId, zk_int32 eventId) const;
    // The generator regions of the maps (the event point manager's generator locations): whether
    // the player is inside, which character categories its inside-check holds (2, 4, 8), a fixed
    // state when it has one (bit 1 stands for category 8, the byte for category 4), and the
    // category-2 count with the characters it contains.
    struct GeneratorRegion {
        zk_int32 mapId = -1;
        zk_int32 id = 0;
        bool playerInside = false;
        bool holdsCategory8 = false;
        bool holdsCategory4 = false;
        bool hasFixedState = false;
        zk_uint8 fixedStateBits = 0;
        zk_uint8 fixedStateByte = 0;
        zk_int32 category2Count = 0;
        std::vector<CharacterCtrlBase*> members;
    };
    std::vector<GeneratorRegion> generatorRegions;
    const GeneratorRegion* FindGeneratorRegion(zk_int32 mapId, zk_int32 id) const;
    // The global event values and the area values of each block slot (0 for index 0 or beyond).
    std::vector<zk_int32> globalValues;
    std::vector<zk_int32> areaValues[kMapBlockCount];
    zk_int32 GetGlobalValue(zk_int32 index) const;
    // The area gauges: the value ids that have a gauge entry, and what was added to the gauge of
    // a map (map id, value id, amount).
    std::vector<zk_uint16> gaugeEntries;
    bool HasGaugeEntry(zk_uint16 valueId) const;
    struct GaugeAdd {
        zk_int32 mapId = -1;
        zk_uint16 valueId = 0;
        zk_float32 amount = 0.0f;
    };
    std::vector<GaugeAdd> gaugeAdds;
    void AddAreaGauge(zk_int32 mapId, zk_uint16 valueId, zk_float32 amount) {
        gaugeAdds.push_back({mapId, valueId, amount});
    }

    // The display byte: while it is set, a player's vow display shows display id 8 on maps whose
    // parameter row asks for none (tests set it).
    zk_uint8 displayByte = 0;
    zk_uint8 GetDisplayByte() const { return displayByte; }
    // ---- What the enemy generators' records ask: the ids of the generators whose deaths wait
    // for the deferred-death mode; the value entries reported changed (EventValueChangeCheck:
    // never for a guest), which tests list.
    std::vector<zk_uint16> deferredDeaths;
    void AddDeferredDeath(zk_uint16 generatorId) { deferredDeaths.push_back(generatorId); }
    std::vector<zk_int32> changedValueEntries;
    bool EventValueChangeCheck(zk_int32 entryId) const;

private:
    std::vector<CharacterCtrlBase*> m_characters;
};

// An event point's bullet emitter: its placement matrix. Delete when the event system lands.
class EventPointBulletEmitter : public GameEntity {
public:
    explicit EventPointBulletEmitter(GameEntityUpdateGroups* groups = nullptr) : GameEntity(groups) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    static EventPointBulletEmitter* CastFrom(GameEntity* entity) {
        return CastGameEntity<EventPointBulletEmitter>(entity);
    }

    Matrix44 placement = Matrix44::Identity();
};

// Names the bullet emitter's runtime class and links its base; called by the world module's
// registration.
void RegisterEventStandIns();

// The event system's damage listener: told of every damage that took effect.
class EventDamageListener {
public:
    struct Notice {
        GameEntityHandle attacker;
        GameEntityHandle target;
        zk_int32 resultKind = 0;
        zk_uint32 hitId = 0;
    };
    void OnDamage(GameEntityHandle attacker, GameEntityHandle target, const HitDamageInfo& info,
                  const HitDamageResult& result);
};
// The event system's listener while the game manager has an event manager, else null.
EventDamageListener* GetEventDamageListener();

// The answers a test gives in the event system's place (none by default: no valid start point,
// event points and phantom locations at the origin with no rotation).
class EventStandInAnswers {
public:
    virtual ~EventStandInAnswers() = default;
    virtual bool IsStartPointValid() const = 0;
    virtual void GetEventPoint(zk_float32 (&position)[4], zk_float32 (&rotation)[4]) const = 0;
    virtual void GetPhantomLocation(zk_float32 (&position)[4], zk_float32 (&angles)[3]) const = 0;
    // Told of each damage notice the listener is given.
    virtual void RecordDamage(const EventDamageListener::Notice& notice) = 0;
};
// Not owned; null: the defaults.
void SetEventStandInAnswers(EventStandInAnswers* answers);


// The event system's flags (delete when the event system lands): the ids tests switch on.
class EventFlagStandIn {
public:
    static bool GetFlag(zk_int32 flagId);
    static void SetFlag(zk_int32 flagId, bool on);
    // Every flag off.
    static void Reset();

private:
    static std::set<zk_int32>& Flags();
};

// ---- What a boss's add generator tells the event manager, until it lands: an add leaves (nothing
// listens yet).
void EventNotifyCharacterLeaves(CharacterCtrlBase* character);

// ---- What a dying character's death control asks of the event manager, until it lands: the death
// notice (nothing listens yet) and the nearest event point (none).
class CharacterCtrl;
struct Vector4;
namespace EventDeaths {
void NotifyDeath(CharacterCtrl* character, const GameEntityHandle& killer);
GameEntity* FindNearestEventPoint(const Vector4& position);
}  // namespace EventDeaths

// The event point manager is told of the new player (it re-registers its listeners for it); logs
// "EventPointManager.OnPlayerCreated".
void EventPointsOnPlayerCreated(CharacterCtrl* player);

// The event point manager's points of a map that match a category and a filter, ordered against
// a reference (the AI's spawns at event points place generated enemies there). The stand-in
// answers the points tests set for (map id, category, filter), in their order.
struct EventPointStandIn {
    zk_int32 mapId = -1;
    zk_int32 category = 0;
    zk_int32 filter = 0;
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 rotation{0.0f, 0.0f, 0.0f, 1.0f};
};
std::vector<EventPointStandIn>& GetEventPointsStandIn();
std::vector<EventPointStandIn> EventPointsFind(zk_int32 mapId, zk_int32 reference, zk_int32 category,
                                               zk_int32 filter);
