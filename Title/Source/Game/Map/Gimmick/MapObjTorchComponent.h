// The gimmick of a torch object (instance kinds 10 and 39, with a MapObjectTorchParam row): a
// character lights it, it burns for the time its row gives (a negative time: for ever once lit)
// and goes out by itself. The side that owns the world (offline, or the host) takes the time the
// torch spent streamed out off what is left when it streams in again; the other side starts the
// full burn time again. Main thread only (update group 10 while streamed in).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Gimmick/MapObjGimmickComponent.h"
#include "Title/Source/Game/Map/MapParamRow.h"

class GameEntity;

class MapObjTorchComponent : public MapObjGimmickComponent {
public:
    static constexpr zk_uint8 kStateOut = 10;
    static constexpr zk_uint8 kStateBurning = 30;
    // Row fields: the burn time in seconds (f32) and the lit-at-start byte.
    static constexpr zk_size_t kBurnTimeAt = 0;
    static constexpr zk_size_t kLitAtStartAt = 5;

    explicit MapObjTorchComponent(const MapParamRow& torchRow = MapParamRow());
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // The base set-up; then whether this side owns the torch's time and whether it burns for ever.
    bool Initialize() override;
    // While the game runs: the base update, then the burn time runs down; a burning torch whose
    // time is up goes out (unless it burns for ever).
    void Update(const GameFrameRecord* frame) override;
    // Burning (state 30).
    bool GivesLight() override;
    // The base behaviour; then the time away is taken off (owning side) or the burn time starts
    // again (other side).
    void OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;

    // The object's first state: 30 without a row or when the row lights it at start, else 10.
    zk_uint8 GetInitialState() const;
    // A character with a light source lights the torch for the row's burn time; false (nothing
    // changes) without an actor or a light source.
    bool Light(GameEntity* actor);

    zk_float32 GetRemainingTime() const { return m_remaining; }
    bool BurnsForEver() const { return m_burnsForEver != 0; }
    bool IsAuthoritative() const { return m_authoritative != 0; }
    const MapParamRow& GetRow() const { return m_row; }

private:
    zk_float32 BurnTime() const { return m_row.F32(kBurnTimeAt); }

    MapParamRow m_row;
    zk_float32 m_remaining = 0.0f;
    zk_uint8 m_burnsForEver = 0;
    zk_uint8 m_authoritative = 1;
};
