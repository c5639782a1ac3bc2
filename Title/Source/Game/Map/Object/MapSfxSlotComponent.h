// A map object's effect slots. MapSfxSlotCtrl is the game's effect slot control with the
// placements answered from the object's model (its world matrix, its box centre or its dummy
// polygons). MapSfxSlotComponent owns one, joins task slot 8 while the entity is streamed in, and
// switches the slots' effects off while the entity's area group is not drawn and on again when it
// is. Placements and the update are O(1) plus the dummy-polygon look-ups. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"
#include "Title/Source/Game/Sfx/RaveloSfxSlotCtrl.h"

namespace ZKKR {
class ZKAllocator;
}
class MapModelComponent;

class MapSfxSlotCtrl : public RaveloSfxSlotCtrl {
public:
    // The pseudo dummy ids: the object's world matrix, and that matrix at the model's box centre.
    static constexpr zk_int32 kObjectMatrix = -1;
    static constexpr zk_int32 kModelCentre = -2;

    // Nodes come from the heap (null: the default heap).
    explicit MapSfxSlotCtrl(ZKKR::ZKAllocator* heap);
    // Initialises the slots without preallocated nodes and, when that succeeds, takes the model
    // component the placements come from (not owned; null answers the object's matrix).
    bool Bind(MapModelComponent* model);
    // -1: the object's matrix; -2: the same with the model's box centre as its position; other
    // ids: the first dummy polygon of the id, or the object's matrix without one. The target
    // points (when asked for) are the offsets from that first dummy polygon of up to four further
    // ones of the id, and their number; none for -1, -2 or an id with at most one.
    void GetSlotPlacement(PosQuat* out, zk_int32 dummyId, SfxSlotTargetPoints* targets) override;
    void GetModelPlacement(PosQuat* out, zk_int32 dummyId) override;
    // A world slot's placement: its local matrix carried by the model's bone of the index (the
    // dummy id) and by the object's matrix; the origin, unrotated, for an index that names no bone
    // of the model (or without a model).
    void GetDefaultPlacement(PosQuat* out, zk_int32 dummyId, const Matrix44& matrix) override;
    // The model's dummy polygons of the id (none for -1 and -2).
    void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) override;
    MapModelComponent* GetModelComponent() const { return m_model; }

private:
    Matrix44 GetObjectMatrix() const;

    MapModelComponent* m_model = nullptr;
};

class MapSfxSlotComponent : public MapEntityComponent, public MapBackreadEventListener {
public:
    // The slots update in task slot 8 while the entity is streamed in.
    static constexpr zk_int32 kTaskSlot = 8;
    enum Flag : zk_uint32 {
        kFlagInTaskSlot = 1u << 0,
        kFlagEffectsActive = 1u << 1,
    };

    // heap: the entity's heap (null: the default heap).
    explicit MapSfxSlotComponent(ZKKR::ZKAllocator* heap = nullptr);
    ~MapSfxSlotComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Hands the entity's model component to the slots and joins the entity's back-read
    // listeners. True.
    bool Initialize() override;
    // Ends every effect of the slots and leaves the listeners.
    void Finalize() override;
    // Leaves task slot 8.
    void OnDetach() override;
    // Switches the effects to follow the entity's area groups, then steps the slots.
    void Update(const GameFrameRecord* frame) override;
    // Streaming in joins task slot 8, streaming out leaves it.
    void OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;
    void OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;

    // Shows (on) or hides every effect of the slots and keeps bit 1; a cut-scene taking the
    // object switches them on, an event command either way.
    void SetEffectsActive(bool on);
    bool AreEffectsActive() const { return (flags & kFlagEffectsActive) != 0; }
    MapSfxSlotCtrl& GetSlots() { return m_slots; }
    const MapSfxSlotCtrl& GetSlots() const { return m_slots; }
    ZKKR::ZKAllocator* GetHeap() const { return m_heap; }

    // Bit 0 in task slot 8; bit 1 the slots' effects are on.
    zk_uint32 flags = kFlagEffectsActive;

private:
    void JoinTaskSlot(bool join);
    void LeaveBackread();

    MapSfxSlotCtrl m_slots;
    ZKKR::ZKAllocator* m_heap;
};
