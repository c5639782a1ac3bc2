// The bloodstain and ghost clients: store the player's bloodstain with its death replay, list the
// bloodstains of a set of map cells and fetch one bloodstain's death replay (the dying ghost);
// store the player's ghost data and list other players' ghost data per map cell. Neither has
// pushes. The byte data they carry is passed through as it stands.
#pragma once

#include "Belko/common/src/Marn2/Marn2FeatureClient.h"

namespace Marn2ClientLib {

// One cell of a list request: cell id and the largest number of entries wanted from it.
struct RequestCellLimit {
    zk_uint32 cell_id;
    zk_uint32 max_count;
};

// One listed bloodstain; the dying-ghost result has the same fields (its bytes the death replay).
struct BloodstainListData {
    zk_uint32 bloodstain_id = 0;
    zk_uint32 area_id = 0;
    zk_uint32 cell_id = 0;
    Marn2Vector<zk_uint8> data;
};
typedef BloodstainListData DeadingGhostData;

// One listed ghost: the list's area id, the record's two numbers and its replay data.
struct GhostListData {
    zk_uint32 area_id = 0;
    zk_uint32 ghost_value_1 = 0;
    zk_uint32 ghost_id = 0;
    Marn2Vector<zk_uint8> ghost_data;
};

class Marn2Bloodstain {
public:
    typedef Marn2Sv::RequestStatusEntityBase Status;

    virtual ~Marn2Bloodstain() {}
    virtual zk_int32 CreateBloodstain(Status** handle, zk_uint32 areaId, zk_uint32 cellId,
                                      const Marn2Vector<zk_uint8>& bloodstainData,
                                      const Marn2Vector<zk_uint8>& deathReplay) = 0;
    virtual zk_int32 GetBloodstainList(Status** handle, zk_uint32 areaId, zk_uint32 totalCount,
                                       const Marn2Vector<RequestCellLimit>& limits) = 0;
    virtual zk_int32 GetBloodstainListResult(Status* handle, Marn2Vector<BloodstainListData>* list) = 0;
    virtual zk_int32 GetDeadingGhost(Status** handle, zk_uint32 areaId, zk_uint32 cellId, zk_uint32 bloodstainId) = 0;
    virtual zk_int32 GetDeadingGhostResult(Status* handle, DeadingGhostData* ghost) = 0;
};

class Marn2BloodstainImpl : public Marn2Bloodstain, public ZKUT::ZKNonCopyable {
public:
    explicit Marn2BloodstainImpl(RequestManager* manager) : m_manager(manager) {}

    // Empty data goes out empty; the answer is never read (a default status).
    zk_int32 CreateBloodstain(Status** handle, zk_uint32 areaId, zk_uint32 cellId,
                              const Marn2Vector<zk_uint8>& bloodstainData,
                              const Marn2Vector<zk_uint8>& deathReplay) override;
    // The limit list must not be empty.
    zk_int32 GetBloodstainList(Status** handle, zk_uint32 areaId, zk_uint32 totalCount,
                               const Marn2Vector<RequestCellLimit>& limits) override;
    zk_int32 GetBloodstainListResult(Status* handle, Marn2Vector<BloodstainListData>* list) override;
    zk_int32 GetDeadingGhost(Status** handle, zk_uint32 areaId, zk_uint32 cellId, zk_uint32 bloodstainId) override;
    // The numbers are written even when storing the replay then fails.
    zk_int32 GetDeadingGhostResult(Status* handle, DeadingGhostData* ghost) override;

private:
    RequestManager* m_manager;
};

class Marn2Ghost {
public:
    typedef Marn2Sv::RequestStatusEntityBase Status;

    virtual ~Marn2Ghost() {}
    virtual zk_int32 CreateGhostData(Status** handle, zk_uint32 areaId, zk_uint32 cellId,
                                     const Marn2Vector<zk_uint8>& ghostData) = 0;
    virtual zk_int32 GetGhostDataList(Status** handle, zk_uint32 areaId, zk_uint32 totalCount,
                                      const Marn2Vector<RequestCellLimit>& limits) = 0;
    virtual zk_int32 GetGhostDataListResult(Status* handle, Marn2Vector<GhostListData>* list) = 0;
};

class Marn2GhostImpl : public Marn2Ghost, public ZKUT::ZKNonCopyable {
public:
    explicit Marn2GhostImpl(RequestManager* manager) : m_manager(manager) {}

    // The ghost data must not be empty.
    zk_int32 CreateGhostData(Status** handle, zk_uint32 areaId, zk_uint32 cellId,
                             const Marn2Vector<zk_uint8>& ghostData) override;
    // The limit list must not be empty.
    zk_int32 GetGhostDataList(Status** handle, zk_uint32 areaId, zk_uint32 totalCount,
                              const Marn2Vector<RequestCellLimit>& limits) override;
    zk_int32 GetGhostDataListResult(Status* handle, Marn2Vector<GhostListData>* list) override;

private:
    RequestManager* m_manager;
};

}  // namespace Marn2ClientLib
