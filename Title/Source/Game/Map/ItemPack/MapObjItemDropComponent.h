// Item lots placed at map objects. A map object whose instance row names an item lot (offset 36)
// puts that lot into the world as an item pack: an item drop on its first stream-in, a treasure box
// when it opens. This holds what both share: the game services they ask (MapObjLotPackServices;
// tests install a recording one), the pack a map object owns (MapObjLotPack: placing the lot,
// showing, hiding, dropping it and where it lies) and the item-drop component itself.
//
// Main thread only; every operation is O(1) apart from the lot roll (at most ten slots of at most
// ten lots).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"
#include "Title/Source/Game/Map/ItemPack/MapItemLot.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPack.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPackLink.h"
#include "Title/Source/Game/Map/MapParamRow.h"

class GameEntity;
class MapEntity;
class MapItemPackSystem;

// What the map objects' item lots ask of the game. The default reaches the game manager's
// services; neutral answers where a service on the way is absent.
class MapObjLotPackServices {
public:
    virtual ~MapObjLotPackServices() = default;
    // The map manager's item-pack system; null without one.
    virtual MapItemPackSystem* GetPackSystem() const;
    // Online play is set up (the game manager holds its online basic manager).
    virtual bool IsOnlineSetUp() const;
    // The online basic manager's ready flag.
    virtual bool IsOnlineReady() const;
    virtual bool GetGameManagerFlag() const;
    // The local player's status value of the index; 1 without a local player or a record.
    virtual zk_int32 GetPlayerStatusValue(zk_int32 index) const;
    // The game's random generator, as a number in [0, 1].
    virtual zk_float32 NextRandomUnit();
    // The event manager's common integer of the index; 0 without one.
    virtual zk_int32 GetCommonInt(zk_int32 index) const;
    // The game server's event number (the 16-bit value at byte 2 of the network parameter
    // record); false without a parameter container.
    virtual bool GetServerEventNumber(zk_uint16* out) const;
    // The server-event stamp table of the item-pack store: whether one exists, the stamp kept for
    // an object id (0 for none) and storing one.
    virtual bool HasStampTable() const;
    virtual zk_uint16 GetStamp(zk_uint32 objectId) const;
    virtual void SetStamp(zk_uint32 objectId, zk_uint16 stamp);
    // The object's bullet-slot component fires the bullet (nothing without one).
    virtual void FireBullet(GameEntity* object, zk_int32 bulletId);

    static MapObjLotPackServices& Default();
};

namespace MapObjLotPacks {
// Null restores the default services.
void SetServices(MapObjLotPackServices* services);
MapObjLotPackServices& GetServices();
}  // namespace MapObjLotPacks

// The pack a map object owns: its owner link (the pack's id, the lot it came from with the slots
// already offered, taken and still pending), whether it is shown, and the matrix it lies at.
class MapObjLotPack {
public:
    // The dummy polygon the pack lies under, the ray that finds the floor below it and its lift.
    static constexpr zk_int32 kSpawnDummyPoly = 249;
    static constexpr zk_uint32 kFloorRayLayer = 53;
    static constexpr zk_float32 kFloorRayLift = 1.2f;
    // The lot a box in gimmick state 2 gives instead of its own.
    static constexpr zk_int32 kStateTwoLotId = 50001000;
    // Byte offset of the lot id in the instance row.
    static constexpr zk_size_t kLotIdAt = MapItemLot::kInstanceLotIdAt;

    // The item-pack system still holds a pack of this id.
    bool IsAlive() const;
    // Shown: the lot's remaining slots lie at the spawn matrix as a pack of the owner (made again
    // when none is alive). Hidden: the pack is removed at once, its lot kept for showing again.
    void Show(GameEntity* owner);
    void Hide();
    bool IsShown() const { return m_shown; }
    // The lot was taken, or slots of it are still pending.
    bool IsTakenOrPending() const { return m_link.IsTaken() || m_link.IsPending(); }
    // Removes the live pack from the item-pack system with the flag and forgets its id.
    void Drop(bool immediate);
    // Removes the pack at once and forgets the lot (the link's keep flag stays).
    void Reset();
    // Places the lot of the object's instance row unless a pack is alive. flag 1 rolls the
    // server-event table; stateTwo turns a non-zero lot into the state-two lot. True when a pack
    // was made.
    bool Place(MapEntity* entity, const MapParamRow& instanceRow, zk_int32 flag, bool stateTwo);
    // Where the pack lies: under the object's dummy polygon 249, lowered by factor (0..1) towards
    // the floor below it.
    void ComputeSpawnPoint(GameEntity* entity, zk_float32 factor);
    // The live pack takes the spawn matrix.
    void Follow() const;

    const MapItemPackId& GetId() const { return m_link.id; }
    zk_int32 GetLotId() const { return m_link.lotId; }
    zk_uint16 GetOfferedMask() const { return m_link.offeredMask; }
    void MarkTaken(bool taken) { m_link.taken = taken ? 1 : 0; }
    bool IsTaken() const { return m_link.IsTaken(); }
    // The 32-bit word the object's saved state keeps beside the lot id (the link's save word).
    zk_uint32 GetSaveWord() const { return m_link.GetSaveWord(); }
    // Takes a saved state back: the live pack is dropped and the lot and its slots come from the
    // lot id and the word.
    void Restore(zk_int32 lotId, zk_uint32 saveWord);
    const Matrix44& GetSpawnMatrix() const { return m_spawnMatrix; }
    MapItemPackLink& GetLink() { return m_link; }
    const MapItemPackLink& GetLink() const { return m_link; }

private:
    MapItemPackLink m_link;
    bool m_shown = false;
    Matrix44 m_spawnMatrix = Matrix44::Identity();
};

// A map object that is no treasure box but whose instance row names an item lot: it places that
// lot at the object on its first stream-in.
class MapObjItemDropComponent : public MapEntityComponent, public MapBackreadEventListener {
public:
    // instanceRow: the object's instance row (not owned).
    explicit MapObjItemDropComponent(const MapParamRow& instanceRow = MapParamRow());
    ~MapObjItemDropComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // Listens to the object's back-read component; the pack is forgotten. True.
    bool Initialize() override;
    // Stops listening.
    void Finalize() override;
    // The live pack follows the spawn matrix.
    void Update(const GameFrameRecord* frame) override;
    // A real stream-in places the lot the first time (unless slots of it were offered), then shows
    // the pack while the model is visible; a real stream-out hides it.
    void OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;
    void OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;

    // The model was shown or hidden.
    void OnModelVisibility(bool visible);
    void DropPack(bool immediate) { m_pack.Drop(immediate); }
    // Drops the pack and forgets the lot (the map entity resets its objects).
    void ResetPack() { m_pack.Reset(); }
    // The pack is made afresh and shown or hidden as the object is.
    void RespawnLot();
    // The object moved: the pack lies under it again.
    void Reposition();

    const MapObjLotPack& GetPack() const { return m_pack; }
    MapObjLotPack& GetPack() { return m_pack; }
    bool HasSpawned() const { return m_spawned != 0; }

private:
    bool IsShowable() const;
    void ShowOrHide(bool visible);

    MapParamRow m_instanceRow;
    MapBackreadComponent* m_listening = nullptr;
    MapObjLotPack m_pack;
    zk_uint8 m_spawned = 0;
};

// The object's model is visible (false without a model component).
bool IsMapObjModelShown(const GameEntity* entity);

// Names the item-drop class and links its base.
void RegisterMapObjItemDropComponent();
