/*
 * Runs a pair of sign sets, the own set and the others set, for the controller derived for each
 * sign kind. Initialize has the derived class make the sets, and later calls choose between them
 * by asking which one holds a record or by trying the own set first. Either pointer can be null
 * before Initialize or after Finalize, so the methods test it before use. Placements carry
 * positions relative to an area's origin, not world positions.
 */
#include "Title/Source/Game/Sign/SignSetCommonCtrl.h"

#include "Title/Source/Game/Sign/SignSet.h"
#include "Title/Source/Game/Sign/SignSetHost.h"
#include "Title/Source/Game/Sign/SignWorld.h"

SignSetCommonCtrl::SignSetCommonCtrl(ZKKR::ZKAllocator* allocator, SignWorld* world, SignSetHost* host)
    : m_allocator(allocator), m_world(world), m_host(host) {}

SignSetCommonCtrl::~SignSetCommonCtrl() {
    // Derived controllers finalise in their own destructors; this frees what is left.
    DestroySet(m_othersSet);
    m_othersSet = nullptr;
    DestroySet(m_ownSet);
    m_ownSet = nullptr;
}

bool SignSetCommonCtrl::Initialize() {
    if (m_initialized) return false;
    // Set before the sets are made, because Finalize returns at once while the flag is false and
    // the failure path below relies on it to free a set already made.
    m_initialized = true;
    m_ownSet = CreateSet(kOwnSet, m_allocator, SignSet::kOwnFirstSerial, SignSet::kOwnLastSerial);
    if (m_ownSet != nullptr) m_ownSet->Initialize();
    m_othersSet = m_ownSet != nullptr
                      ? CreateSet(kOthersSet, m_allocator, SignSet::kOthersFirstSerial, SignSet::kOthersLastSerial)
                      : nullptr;
    if (m_othersSet != nullptr) m_othersSet->Initialize();
    if (m_ownSet == nullptr || m_othersSet == nullptr) {
        Finalize();
        return false;
    }
    return true;
}

void SignSetCommonCtrl::Finalize() {
    if (!m_initialized) return;
    DestroySet(m_othersSet);
    m_othersSet = nullptr;
    DestroySet(m_ownSet);
    m_ownSet = nullptr;
    m_initialized = false;
}

void SignSetCommonCtrl::DestroySet(SignSet* set) {
    if (set != nullptr) set->Clear();
    SignSet::Delete(set);
}

void SignSetCommonCtrl::Update(zk_float32 dt) {
    if (m_ownSet != nullptr) m_ownSet->Update(dt);
    if (m_othersSet != nullptr) m_othersSet->Update(dt);
}

void SignSetCommonCtrl::RemoveSignRecord(SignParam* record) {
    if (record == nullptr) return;
    if (m_ownSet != nullptr && m_ownSet->Holds(record)) m_ownSet->Remove(record);
    else if (m_othersSet != nullptr && m_othersSet->Holds(record)) m_othersSet->Remove(record);
}

void SignSetCommonCtrl::RemoveGroup(zk_int32 area, zk_uint32 group) {
    if (m_othersSet == nullptr) return;
    std::vector<SignParam*> found;
    // The pointers are gathered before the first removal. Dead records keep their slots until a
    // compaction, so removing one leaves the rest valid.
    m_othersSet->CollectByOriginAreaGroup(kSignOriginGame, area, group, &found);
    for (SignParam* record : found) RemoveSignRecord(record);
}

zk_uint32 SignSetCommonCtrl::CountLiveSigns() const {
    return (m_ownSet != nullptr ? m_ownSet->GetLiveCount() : 0) +
           (m_othersSet != nullptr ? m_othersSet->GetLiveCount() : 0);
}

zk_uint32 SignSetCommonCtrl::MakeRoomInOthers(zk_uint32 n) {
    return m_othersSet != nullptr ? m_othersSet->MakeRoom(n, true) : 0;
}

SignParam* SignSetCommonCtrl::FindRecord(SignHandle handle) const {
    // The serial range of a handle does not tell which set holds it: a record adopted into the own
    // set keeps its old handle, so both sets are searched.
    SignParam* record = m_ownSet != nullptr ? m_ownSet->Find(handle) : nullptr;
    if (record == nullptr && m_othersSet != nullptr) record = m_othersSet->Find(handle);
    return record;
}

void SignSetCommonCtrl::ReadPlacement(NetSvrSignPlacement* out, const SignParam* record) const {
    if (out == nullptr) return;
    *out = NetSvrSignPlacement{};
    if (record == nullptr) return;
    out->mapId = m_world != nullptr ? m_world->GetAreaMapId(record->GetAreaIndex()) : -1;
    out->x = record->x;
    out->y = record->y;
    out->z = record->z;
    out->yaw = record->GetYaw();
    out->cellId = record->cellId;
}

void SignSetCommonCtrl::CollectOrigin(zk_uint32 origin, zk_int32 area, std::vector<SignParam*>* out) {
    for (SignSet* set : {m_ownSet, m_othersSet}) {
        if (set == nullptr) continue;
        if (area < 0) set->CollectByOrigin(origin, out);
        else set->CollectByOriginArea(origin, area, out);
    }
}

void SignSetCommonCtrl::CountByCell(zk_int32 mapId, std::map<zk_uint32, zk_int32>* counts) {
    if (counts == nullptr || m_world == nullptr) return;
    const zk_int32 area = m_world->FindAreaIndex(mapId);
    // An unknown map must stop here, since CollectOrigin takes a negative area as any area and
    // would count the signs of other maps too.
    if (area < 0) return;
    std::vector<SignParam*> found;
    CollectOrigin(kSignOriginServer, area, &found);
    // A new cell starts at 0 and existing counts grow: cells 7, 7, 9 on an empty map give 2 for
    // cell 7 and 1 for cell 9.
    for (const SignParam* record : found) ++(*counts)[record->cellId];
}

bool SignSetCommonCtrl::ProbePlacement(bool refresh, zk_uint32 flags, NetSvrSignPlacement* placement,
                                       zk_uint32* floorHandle) {
    SignStandingRecord standing;
    if (m_world == nullptr || !m_world->GetStandingRecord(refresh, &standing)) return false;
    // All requested bits must be present: flags 3 against standing flags 1 leaves 1, so the probe
    // fails, while flags 0 passes.
    if ((standing.flags & flags) != flags) return false;
    const zk_int32 area = m_world->FindAreaIndex(standing.mapId);
    Vector4 origin{0.0f, 0.0f, 0.0f, 0.0f};
    if (area < 0 || !m_world->GetAreaOrigin(area, &origin)) return false;
    if (m_host != nullptr && m_host->IsInMessageExclusionArea(standing.position)) return false;
    // World x 105 with area origin 100 becomes local x 5. The outs are written only from here on,
    // after the last check that can fail.
    const Vector4 local{standing.position.x - origin.x, standing.position.y - origin.y,
                        standing.position.z - origin.z, 1.0f};
    placement->mapId = standing.mapId;
    placement->x = local.x;
    placement->y = local.y;
    placement->z = local.z;
    placement->yaw = standing.yaw;
    placement->cellId = m_world->GetCellId(standing.mapId, local);
    *floorHandle = standing.floorHandle;
    return true;
}
