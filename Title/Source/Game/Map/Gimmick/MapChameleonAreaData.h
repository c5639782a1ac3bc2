#pragma once

#include <functional>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

// The disguises one loaded area offers: up to three kinds, each backed by exactly four placed
// chameleon objects (instance kind 34) of the same object id, as the area's AreaParam row names
// them. A disguise takes one free object of its kind and gives it back when it ends.
class MapChameleonAreaData {
public:
    static constexpr zk_int32 kKindCount = 3;
    static constexpr zk_int32 kObjectsPerKind = 4;
    // The AreaParam row's chameleon fields end here; a shorter row offers nothing.
    static constexpr zk_size_t kRowBytes = 80;
    static constexpr zk_uint32 kReservedKindZeroAt = 40;
    static constexpr zk_uint32 kWeightsAt = 41;
    static constexpr zk_uint32 kObjectIdsAt = 44;
    static constexpr zk_uint32 kYawOffsetsAt = 56;
    static constexpr zk_uint32 kHeightOffsetsAt = 68;

    // A chameleon object of the area, in entity-list order.
    struct Object {
        zk_int32 objectId;
        GameEntityHandle handle;
    };
    struct KindEntry {
        zk_int32 objectId = 0;
        zk_int32 kind = 0;
        GameEntityHandle handles[kObjectsPerKind] = {};
        zk_uint8 inUse[kObjectsPerKind] = {};
    };

    explicit MapChameleonAreaData(zk_int32 areaId) : m_areaId(areaId) {}
    virtual ~MapChameleonAreaData() = default;

    // Once only (false when built already): the row (null or shorter than kRowBytes: the offer is
    // emptied, false) names the kinds; the objects (null: none known yet) fill them, and a kind
    // without exactly four objects of its id is dropped. True.
    bool Build(const zk_uint8* row, zk_size_t rowBytes, const std::vector<Object>* objects);
    // The kind a disguise of the chameleon mode takes, or -1: mode 2 draws by the row's weights
    // (the draw is asked for a number only when there is a candidate), mode 3 takes the reserved
    // kind 0. Only a kind with a free object is answered.
    zk_int32 ChooseKind(zk_int32 mode, const std::function<zk_uint32()>& draw) const;
    // The first free object of the kind, marked in use (empty when none).
    GameEntityHandle Take(zk_int32 kind);
    // The object is free again.
    void GiveBack(const GameEntityHandle& handle);
    // The yaw (radians) and height by which an object of the kind sits on its character.
    bool GetPlacement(zk_int32 kind, zk_float32* yaw, zk_float32* height) const;

    zk_int32 GetAreaId() const { return m_areaId; }
    bool IsBuilt() const { return m_built != 0; }
    const ZKUT::ZKFixedVector<KindEntry, kKindCount>& GetKinds() const { return m_kinds; }

private:
    zk_int32 ObjectIdOf(zk_int32 kind) const;
    bool HasFree(zk_int32 kind) const;

    zk_int32 m_areaId;
    zk_uint8 m_built = 0;
    const zk_uint8* m_row = nullptr;
    ZKUT::ZKFixedVector<KindEntry, kKindCount> m_kinds;
};
