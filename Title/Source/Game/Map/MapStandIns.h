// Stand-ins for the parts of the map layer and the model resource that the wind reactor helpers
// read, until those land: a map entity with its layout part record and block slot, the physics user
// data that names a map entity, and the entry list (one-byte mark per entry) of a model resource's
// first model data. Delete this file when the real ones exist; only WindReactorFunctions uses it.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Physics/PXUserData.h"

// A part record of a map layout file ("PARTS_PARAM_ST") read in place. bytes is the record's
// first byte and size the bytes of the layout image from there on, so the type-specific block that
// the record's offset names is read only when it lies wholly inside the image.
class MapLayoutPartRecord {
public:
    static constexpr zk_size_t kTypeAt = 0x04;
    static constexpr zk_size_t kBlockOffsetAt = 0x6C;
    static constexpr zk_size_t kRecordSize = 0x70;
    static constexpr zk_size_t kFloorAttributeAt = 0x36;
    static constexpr zk_uint8 kTypeWithFloor = 3;

    MapLayoutPartRecord(const zk_uint8* bytes, zk_size_t size) : m_bytes(bytes), m_size(size) {}

    // -1 when the record does not fit the image.
    zk_int32 GetPartType() const;
    // The type-specific block's floor attribute; false for a part of another type, a block
    // offset of 0 (no block) or a block that does not fit the image.
    bool GetFloorAttribute(zk_int16* attribute) const;

private:
    const zk_uint8* m_bytes;
    zk_size_t m_size;
};

class MapEntity {
public:
    // The record is given at set-up; null before.
    void SetLayoutPartRecord(const MapLayoutPartRecord* record) { m_partRecord = record; }
    const MapLayoutPartRecord* GetLayoutPartRecord() const { return m_partRecord; }
    zk_uint16 GetBlockSlot() const { return m_blockSlot; }
    void SetBlockSlot(zk_uint16 slot) { m_blockSlot = slot; }

private:
    const MapLayoutPartRecord* m_partRecord = nullptr;
    zk_uint16 m_blockSlot = 0;
};

// Until game entities exist, the map entity's user data leads to the map entity directly (the
// game entity and its cast to a map entity stand in one step).
class PXUserDataMapEntity : public PXUserDataGameEntity {
public:
    explicit PXUserDataMapEntity(MapEntity* entity) : m_entity(entity) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    GameEntity* GetEntity() const override { return nullptr; }
    MapEntity* GetMapEntity() const { return m_entity; }

private:
    MapEntity* m_entity;
};

// The hit entity's user data when its runtime class is (derived from) PXUserDataMapEntity; null
// for a null entity, one without user data, or any other owner (a character, a bullet).
PXUserDataMapEntity* GetMapEntityUserData(const PXEntity* entity);

// A model resource: its first model data (null until loaded) with its entry list; entries may be
// null.
struct ModelDataEntryStandIn {
    zk_uint8 mark = 0;
};
struct ModelDataStandIn {
    std::vector<const ModelDataEntryStandIn*> entries;
};
struct ModelResourceStandIn {
    const ModelDataStandIn* firstModelData = nullptr;
};

// Names PXUserDataMapEntity and links it to PXUserDataGameEntity; after the physics module's.
// A second call does nothing.
void RegisterTitleMapModule();
