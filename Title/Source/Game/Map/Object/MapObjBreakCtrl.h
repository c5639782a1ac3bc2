// The break control of a breakable map object (a crate, a pot, a wooden barrier): it keeps the
// object's durability in its MapObjStatus, decides what a hit or a scripted break does to it, keeps
// it in step with the object's state-act graph, tells the graph of hits, riders and impacts through
// prefab events, logs each hit for the event system and, when the object breaks, plays its break
// sound, makes a noise enemies hear and lets it fall. Created and owned by the object's reaction
// component. Every operation is O(1); main thread only.
//
// The control reaches the graph, the hit log, the sounds, the AI noise and the touch through the
// installed MapObjBreakServices (SetMapObjBreakServices), whose default reaches the game's own.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Map/MapParamRow.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

namespace ZKKR {
class ZKAllocator;
}
class CharacterCtrl;
class MapEntity;
class MapObjChrCollideReactionCtrl;
class MapObjStatus;

// What the caller of Break or Damage says of the hit.
struct MapObjBreakAttack {
    // The damage parameter of the hit; -1 none.
    zk_int32 damageParamId = -1;
    // Breaks even an object that only scripted breaks may break.
    zk_uint8 forced = 0;
    // Carried into the result's flags bit 4 by Break.
    zk_uint8 markFlag = 0;
    // The hit raises no graph event.
    zk_uint8 noGraphEvent = 0;
    zk_uint8 hasPosition = 0;
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
};

// What the damage reaction hands to Damage.
struct MapObjBreakDamage {
    zk_uint32 amount = 0;
    // Bit 1: lethal whatever the amount; bits 2 to 7 attribute flags of the damage.
    zk_uint8 damageFlags = 0;
    // Bits 0 to 6: more attribute flags.
    zk_uint8 attributeFlags = 0;
    zk_uint8 graphValue = 0;
};

// What one hit or break does, built by the control.
struct MapObjBreakResult {
    static constexpr zk_uint8 kPositionValid = 0x01;
    static constexpr zk_uint8 kLethal = 0x02;
    static constexpr zk_uint8 kMark = 0x10;

    zk_uint32 damage = 0;
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    zk_uint8 hit = 0;
    // Bit 0 position valid, bit 1 lethal, bits 2 to 7 from the damage's damageFlags.
    zk_uint8 flags = 0;
    // The damage's attributeFlags bits 0 to 6.
    zk_uint8 flags2 = 0;
    zk_uint8 graphValue = 0;
    GameEntityHandle attacker;
    zk_int32 damageParamId = -1;
};

// One entry of the event system's map-object hit list.
struct MapObjHitLogEntry {
    GameEntityHandle attacker;
    GameEntityHandle object;
    zk_int32 durabilityBefore = 0;
    zk_int32 damageParamId = -1;
    // Bits 0 to 5: the result's flags bits 2 to 7; bits 6 and 7: its flags2 bits 0 and 1.
    zk_uint8 flags = 0;
    // 5 bits: flags2 bits 2 to 6.
    zk_uint8 flags2 = 0;
    zk_uint8 graphValue = 0;

    // The two flag fields of a result's flags and flags2.
    void SetFlags(zk_uint8 resultFlags, zk_uint8 resultFlags2);
};

// The argument block of prefab event 3001 and of the positional hit event.
struct MapObjBreakHitPayload {
    // current / maximum durability after the hit.
    zk_float32 ratio = 0.0f;
    zk_uint8 broken = 0;
    zk_uint8 zero = 0;
    zk_float32 ratioBefore = 0.0f;
    // 0 or 1 for each of the result's flags bits 2 to 7, then its flags2 bits 0 to 6.
    zk_uint8 attributes[13] = {};
    zk_float32 graphValue = 0.0f;
};

// The argument block of prefab event 3003 (who stands on the object).
struct MapObjBreakSupportPayload {
    zk_float32 localPlayer = 0.0f;
    zk_float32 total = 0.0f;
    // 1 only on the call that first marked the object stepped on.
    zk_uint8 firstStep = 0;
    zk_float32 groupA = 0.0f;
    zk_float32 groupB = 0.0f;
};

// What the break control reaches outside itself. The default answers from the game: the object's
// state-act component, the event manager's hit list, the map sounds, the AI manager's noises and
// the reaction component's touch.
class MapObjBreakServices {
public:
    static constexpr zk_int32 kEventHit = 3001;
    static constexpr zk_int32 kEventSupport = 3003;
    static constexpr zk_int32 kEventImpact = 3006;

    virtual ~MapObjBreakServices();
    // The object has a state-act component (Update does nothing without one).
    virtual bool HasStateAct(MapEntity* entity);
    // The object's graph is in a broken state.
    virtual bool IsGraphBroken(MapEntity* entity);
    // Evaluates a prefab event of the object's graph with the argument block.
    virtual void RunPrefabEvent(MapEntity* entity, zk_int32 eventId, const void* arguments, zk_size_t size);
    // The graph's positional hit event (event 3001 with the position and the scale).
    virtual void RunPrefabEventAt(MapEntity* entity, const Vector4& position, zk_float32 scale,
                                  const void* arguments, zk_size_t size);
    // Appends to the event manager's map-object hit list; nothing without one.
    virtual void AppendMapObjHit(const MapObjHitLogEntry& entry);
    // The AI, sound and map managers all exist (break effects need the three).
    virtual bool CanPlayBreakEffects();
    // Plays the object sound (kind 0) of the number at the position.
    virtual void PlayObjectSound(MapEntity* entity, zk_int32 soundNumber, const Vector4& position);
    // A noise enemies hear at the position: the sound type and the range value.
    virtual void PostNoise(MapEntity* entity, const Vector4& position, zk_int32 soundType, zk_float32 range);
    // The world position of the first dummy polygon of the id on the object's model; false when
    // there is none.
    virtual bool GetDummyPolyPosition(MapEntity* entity, zk_int32 dummyPoly, Vector4* out);
    // The object's MapObjectParam row (at least kObjectRowSize bytes) and its map's AreaParam row;
    // null when missing.
    virtual const zk_uint8* FindObjectParamRow(MapEntity* entity);
    virtual const zk_uint8* FindAreaParamRow(MapEntity* entity);
    // The reaction component's Touch: the broken object falls.
    virtual void Touch(MapEntity* entity);

    // The MapObjectParam row's sound type (signed 8-bit) and the AreaParam row's noise range.
    static constexpr zk_size_t kObjectSoundTypeAt = 24;
    static constexpr zk_size_t kObjectRowSize = 25;
};

// Null restores the default.
void SetMapObjBreakServices(MapObjBreakServices* services);
MapObjBreakServices* GetMapObjBreakServices();

class AbstractMapObjBreakCtrl : public ZKUT::ZKNonCopyable {
public:
    // Control flag bits.
    static constexpr zk_uint8 kSetUp = 0x1;
    // Hits do not reduce the durability and carry no attribute flags into the graph.
    static constexpr zk_uint8 kProtected = 0x2;
    // No break sound and no break noise.
    static constexpr zk_uint8 kSilent = 0x4;
    // Instance type row: the durability (signed 16-bit). Instance row: the flag byte whose bit 4
    // lets only forced breaks break the object.
    static constexpr zk_size_t kDurabilityAt = 4;
    static constexpr zk_size_t kInstanceFlagsAt = 28;
    static constexpr zk_uint8 kOnlyForcedBit = 0x10;
    // The model's dummy polygon the break sound plays at.
    static constexpr zk_int32 kBreakSoundDummyPoly = 250;

    // instanceTypeRow: the object's MapObjectInstanceTypeParam row and the bytes it owns (null or
    // too short for the durability: durability 1); instanceRow: its instance row (null or too short
    // for the flag byte: every hit may break it).
    AbstractMapObjBreakCtrl(MapEntity* entity, const MapParamRow& instanceTypeRow, MapObjStatus* status,
                            const MapParamRow& instanceRow = MapParamRow());
    virtual ~AbstractMapObjBreakCtrl();

    // False when already set up or without an entity.
    virtual bool Setup();
    virtual void Release();
    // Keeps the durability in step with the graph.
    virtual void Update(zk_float32 dt);
    virtual void OnSupportCountChanged(zk_int32 localPlayer, zk_int32 groupA, zk_int32 groupB, zk_int32 others);
    virtual void OnImpact(zk_float32 impact);
    virtual void ResetDurability();
    virtual void Break(const MapObjBreakAttack& attack);
    // True when the hit was lethal.
    virtual bool Damage(const GameEntityHandle& attacker, const MapObjBreakDamage& damage,
                        const MapObjBreakAttack& attack);
    virtual void OnDamaged(zk_float32 ratioBefore, const MapObjBreakResult& result,
                           const MapObjBreakAttack& attack) = 0;

    bool IsBroken() const;
    bool IsSetUp() const { return (flags & kSetUp) != 0; }
    // False (out untouched) when the last hit had no position.
    bool GetLastHitPosition(Vector4* out) const;
    // Set and cleared through the reaction component.
    void SetProtected(bool on);
    MapEntity* GetEntity() const { return entity; }
    MapObjStatus* GetStatus() const { return status; }

    MapEntity* entity;
    MapObjStatus* status;
    zk_uint8 flags = 0;
    bool lastHitValid = false;
    Vector4 lastHitPosition{0.0f, 0.0f, 0.0f, 1.0f};
    // Handed with positional hit events; the damage reaction writes a lethal hit's break impulse.
    zk_float32 eventScale = 1.0f;
    MapParamRow instanceTypeRow;
    MapParamRow instanceRow;

protected:
    // The row's durability; 0 without a row.
    zk_int32 RowDurability() const;
    bool OnlyForcedBreaks() const;
    bool IsGraphBroken() const;
    // The graph's broken state empties the durability.
    void SyncBrokenState();
    void ApplyResult(const MapObjBreakResult& result, const MapObjBreakAttack& attack);
    void PlayBreakEffects();
    // The shared bodies of the Normal and Prefab controls.
    void PostHitEvent(zk_float32 ratioBefore, const MapObjBreakResult& result, const MapObjBreakAttack& attack);
    void PostSupportEvent(zk_int32 localPlayer, zk_int32 groupA, zk_int32 groupB, zk_int32 others,
                          zk_uint8* steppedOn);
    void PostImpactEvent(zk_float32 impact);
};

class MapObjNormalBreakCtrl : public AbstractMapObjBreakCtrl {
public:
    using AbstractMapObjBreakCtrl::AbstractMapObjBreakCtrl;
    ~MapObjNormalBreakCtrl() override;
    void OnSupportCountChanged(zk_int32 localPlayer, zk_int32 groupA, zk_int32 groupB, zk_int32 others) override;
    void OnImpact(zk_float32 impact) override;
    void OnDamaged(zk_float32 ratioBefore, const MapObjBreakResult& result, const MapObjBreakAttack& attack) override;

    // Set once the local player has stood on the object.
    zk_uint8 steppedOn = 0;
};

class MapObjPrefabBreakCtrl : public AbstractMapObjBreakCtrl {
public:
    using AbstractMapObjBreakCtrl::AbstractMapObjBreakCtrl;
    ~MapObjPrefabBreakCtrl() override;
    void OnSupportCountChanged(zk_int32 localPlayer, zk_int32 groupA, zk_int32 groupB, zk_int32 others) override;
    void OnImpact(zk_float32 impact) override;
    // The base, then steppedOn is cleared.
    void ResetDurability() override;
    void OnDamaged(zk_float32 ratioBefore, const MapObjBreakResult& result, const MapObjBreakAttack& attack) override;

    zk_uint8 steppedOn = 0;
};

// The break modes of MapObjStatus.
constexpr zk_int32 kMapObjBreakModeNormal = 1;
constexpr zk_int32 kMapObjBreakModePrefab = 2;

// By status->breakMode: 1 a normal control, 2 a prefab control, otherwise (or without a status)
// null; made on the heap (null: the default heap), null when it cannot be allocated. Destroy with
// DestroyMapObjBreakCtrl.
AbstractMapObjBreakCtrl* CreateMapObjBreakCtrl(ZKKR::ZKAllocator* heap, MapEntity* entity,
                                               const MapParamRow& instanceTypeRow, MapObjStatus* status,
                                               const MapParamRow& instanceRow = MapParamRow());
void DestroyMapObjBreakCtrl(AbstractMapObjBreakCtrl* ctrl);

// Logs a hit on an object that has no break control: durability before 0, the damage record's
// flags and value.
void PostMapObjHitLog(const GameEntityHandle& attacker, const GameEntityHandle& object, zk_int32 damageParamId,
                      const MapObjBreakDamage& damage);

// How a broken object's physics is rebound.
struct MapObjBreakPhysicsState {
    static constexpr zk_size_t kEntryAt = 29;
    static constexpr zk_uint8 kNoEntry = 255;
    // The instance row names a broken-state physics entry (its byte 29 is not 255).
    zk_uint8 namesEntry = 0;
    // That byte.
    zk_uint8 entry = kNoEntry;
    // Broken (motionState 2) and the physics component holds a broken-state entry: the bodies are
    // pushed by it.
    zk_uint8 applyEntry = 0;
    // Broken and the row names no entry: the object goes back to its layout.
    zk_uint8 placeAtLayout = 0;
};
// From the object's instance row (a row too short for byte 29 names no entry), its status (null:
// not broken) and whether its physics component holds a broken-state entry.
MapObjBreakPhysicsState GetBreakPhysicsState(const MapParamRow& instanceRow, const MapObjStatus* status,
                                             bool hasBreakEntry);
// The same for a map object, from its reaction component's instance row and status and its physics
// component's broken-state entry (nothing without a reaction component).
MapObjBreakPhysicsState GetBreakPhysicsState(MapEntity* entity);
// A broken object with a broken-state entry is pushed apart by it; one whose row names no entry
// goes back to its layout; anything else is left alone.
void ApplyBreakPhysics(MapEntity* entity);
// When the object's row names a broken-state entry, its physics component takes the entry of the
// object's model in the break-object table of the object's area (none when the area has none).
void BindAreaBreakObject(MapEntity* entity);

// Reports the characters that stand on a map object to its character-collide reaction.
class MapObjSupportNotifyComponent : public GameEntitySupportNotifyInterface {
public:
    explicit MapObjSupportNotifyComponent(MapObjChrCollideReactionCtrl* reaction = nullptr)
        : GameEntitySupportNotifyInterface(-1), m_reaction(reaction) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Only entities whose class chain holds CharacterCtrl reach the reaction.
    void OnSupportBegin(GameEntity* supported) override;
    void OnSupportEnd(GameEntity* supported) override;
    void SetReaction(MapObjChrCollideReactionCtrl* reaction) { m_reaction = reaction; }
    MapObjChrCollideReactionCtrl* GetReaction() const { return m_reaction; }

private:
    MapObjChrCollideReactionCtrl* m_reaction;
};

// Names the support-notify component's runtime class and links its base.
void RegisterMapObjBreakCtrlClasses();
