// The gimmick of a treasure box (instance kinds 1, 28 and 29). The box's state-act state says what
// it is doing: 10-19 closed with no trap chosen, 20-25 closed with trap kind 0-5, 50-59 opened,
// 70-75 its trap fired, 90-99 and 120-129 other states that show the pack. On entering a state the
// box chooses its trap kind, fires the trap's bullet, or places the item lot of its instance row as
// an item pack inside it; the pack rises with the lid, follows the box every frame and is hidden
// while the box is streamed out or its model is hidden.
//
// The trap kinds come from the box's row of "map:/param/TreasureBoxParam_%s.param": five bullet
// ids at bytes 4 to 20 (0: the kind does not exist for the box). Main thread only; O(1) a frame.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Gimmick/MapObjGimmickComponent.h"
#include "Title/Source/Game/Map/ItemPack/MapObjItemDropComponent.h"
#include "Title/Source/Game/Map/MapParamRow.h"

class MapObjTreasureBoxComponent : public MapObjGimmickComponent {
public:
    static constexpr zk_int32 kTrapKinds = 5;
    static constexpr zk_size_t kFirstBulletAt = 4;
    // Instance kinds that never get a trap.
    static constexpr zk_uint8 kUntrappedKind = 28;
    static constexpr zk_uint8 kSvrEventKind = 36;
    // The local player's status value that weighs the traps, and the state the box reads without
    // a state-act control.
    static constexpr zk_int32 kTrapStatusIndex = 10;
    static constexpr zk_uint8 kNoState = 255;
    static constexpr zk_uint8 kInitialLastState = 10;

    // treasureRow: the box's TreasureBoxParam row; instanceRow: its instance row (neither owned).
    MapObjTreasureBoxComponent(const MapParamRow& treasureRow = MapParamRow(),
                               const MapParamRow& instanceRow = MapParamRow(), zk_uint8 instanceKind = 1);
    ~MapObjTreasureBoxComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // The base set-up (false when it fails); a closed box without a kind chooses one; the pack is
    // forgotten.
    bool Initialize() override;
    // The base update; every state the object entered this frame (each that differs from the one
    // before, from the last one handled on) is handled in order; the live pack rises with the lid
    // while the box's animation runs and lies at the spawn matrix.
    void Update(const GameFrameRecord* frame) override;
    bool GivesLight() override { return false; }
    bool CanReact(const Vector4& position, const Vector4& facing, const Vector4& direction) override;
    void OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;
    void OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;

    // Places the lot (a server-event box first asks whether the server's event moved on).
    virtual void SpawnItemLot();

    // Handles entering the state by its tens digit.
    void OnStateChanged(zk_uint8 state);
    // Draws the trap kind by the player's status value and requests state 20 + kind.
    void ChooseTrapKind();
    // Fires the bullet of trap kind state mod 10 (kinds 1 to 4; 70 and 75-79 fire nothing).
    void FireTrap(zk_uint8 state);
    void ShowPackOnOpen();
    void ShowPackUnlessTaken();
    // The model was shown or hidden.
    void OnModelVisibility(bool visible);
    // State 50 to 89.
    bool IsOpenedState() const;
    void DropPack(bool immediate) { m_pack.Drop(immediate); }
    void ResetPack() { m_pack.Reset(); }
    // The reaction is reset, then the pack.
    void ResetBox();

    // The bullet id of trap kind 1 to 5; 0 for any other kind or a short row.
    zk_int32 GetTrapBullet(zk_int32 kind) const;
    // The weight of trap kind 1 to 5 at the status value v.
    zk_float32 GetTrapWeight(zk_int32 kind, zk_int32 v) const;
    // The current state-act state; 255 without a control.
    zk_uint8 GetBoxState() const;
    zk_uint8 GetLastState() const { return m_lastState; }
    const MapObjLotPack& GetPack() const { return m_pack; }
    MapObjLotPack& GetPack() { return m_pack; }
    zk_uint8 GetInstanceKind() const { return m_instanceKind; }
    const MapParamRow& GetInstanceRow() const { return m_instanceRow; }

protected:
    // Places the lot of the instance row with the lot-kind flag.
    void PlaceLot(zk_int32 flag);

private:
    void ComputeSpawnPoint();
    void ShowPack(bool visible);

    MapParamRow m_treasureRow;
    MapParamRow m_instanceRow;
    zk_uint8 m_instanceKind;
    zk_uint8 m_lastState = kInitialLastState;
    MapObjLotPack m_pack;
};

// The map entity resets its objects' items: the item drop's and the treasure box's packs are
// dropped and their lots forgotten (each when present).
void ResetMapObjItem(GameEntity* entity);

// Names the treasure-box class and links its base.
void RegisterMapObjTreasureBoxComponent();
