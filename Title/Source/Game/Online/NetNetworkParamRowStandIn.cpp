/*
 * Requests two parameter tables when they are first needed, keeps them in one shared static record
 * and answers parameter queries from them. NetFollowNetworkParamRow has to run repeatedly: one
 * call requests the network table, and that call or a later one copies its first row into the
 * block once the row can be read. From then on NetGetCurrentParam can hand out the block. Area
 * queries go to the registry's parameter container first and use the area table here only when
 * there is none. NetReleaseNetworkParamRow resets everything, after which the same steps can start
 * again.
 */
#include "Title/Source/Game/Online/NetNetworkParamRowStandIn.h"

#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetParamContainer.h"
#include "Title/Source/Game/World/Data/CheckedParamTable.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace NetNetworkParamRowStandInDetail {

// The bytes the game reads of the row: up to the summon-sign, bloodstain and message caps at
// 432-434.
constexpr zk_size_t kRowSize = 436;
// The heap the game's parameter tables load on.
constexpr zk_int32 kParamHeapId = 28;

// The bytes of an area row up to its flag byte.
constexpr zk_size_t kAreaRowSize = 25;
// The flag byte is the last one of the checked size: offset 24 in a row of 25 bytes. If the offset
// grows, kAreaRowSize must grow with it, or the direct read in NetGetNetworkAreaFlags would pass
// the checked size.
constexpr zk_size_t kAreaFlagsAt = 24;

// Each asked flag records that a request was made, not that the table has loaded. Without them, a
// table still loading would be requested again on every call.
struct Row {
    CheckedParamTable table{"NetBasicManager", "NetworkParam", kRowSize};
    CheckedParamTable areas{"NetBasicManager", "NetworkAreaParam", kAreaRowSize};
    bool asked = false;
    bool areasAsked = false;
    NetParamBlock block;
};

Row& TheRow() {
    static Row row;
    return row;
}

// The area table is asked for at its first use, so a run that never reads an area row loads
// nothing more.
const CheckedParamTable& Areas() {
    Row& row = TheRow();
    // The flag is set only after a request has gone out, so a call made before the registry, the
    // world or the resource manager exists leaves it false and the next call tries again. The
    // table is returned in either case, and callers must cope with one that has no rows yet.
    if (!row.areasAsked && GetNetManagerRegistry() != nullptr) {
        GameWorld* game = GetGameWorld();
        AppResourceManager* resources = game != nullptr ? game->GetResourceManager() : nullptr;
        if (resources != nullptr) {
            row.areas.Hold(resources->GetParamFileResourceObject(GameDataPath::NetworkAreaParam(),
                                                                 GetHeapAllocator(kParamHeapId), 0));
            row.areasAsked = true;
        }
    }
    return row.areas;
}

}  // namespace NetNetworkParamRowStandInDetail

void NetFollowNetworkParamRow() {
    using namespace NetNetworkParamRowStandInDetail;
    if (GetNetManagerRegistry() == nullptr) return;
    Row& row = TheRow();
    if (!row.asked) {
        GameWorld* game = GetGameWorld();
        AppResourceManager* resources = game != nullptr ? game->GetResourceManager() : nullptr;
        // Leaving before the asked flag is set lets the next frame try again.
        if (resources == nullptr) return;
        row.table.Hold(resources->GetParamFileResourceObject(GameDataPath::NetworkParam(), GetHeapAllocator(NetNetworkParamRowStandInDetail::kParamHeapId), 0));
        row.asked = true;
    }
    // A non-empty row marks the copy as done, so the bytes are taken once and stay the same until
    // the release clears them.
    if (row.block.networkRow.empty()) {
        const auto* first = static_cast<const zk_uint8*>(row.table.GetFirstRow());
        if (first == nullptr) return;
        row.block.networkRow.assign(first, first + kRowSize);
    }
}

void NetReleaseNetworkParamRow() {
    using namespace NetNetworkParamRowStandInDetail;
    Row& row = TheRow();
    row.table.Release();
    row.areas.Release();
    row.areasAsked = false;
    row.asked = false;
    // Clearing the bytes makes NetGetNetworkParamRowBlock answer null again. The block itself is
    // static, so an older pointer to it still points at an object, but one with an empty row;
    // pointers into the row's bytes are no longer valid.
    row.block.networkRow.clear();
}

// A test's stand-in registry answers its own block; the game's registry the regulation's first row
// once it has loaded.
NetParamBlock* NetGetCurrentParam() {
    if (const NetRegistryStandIn* registry = NetGetRegistryStandIn()) return registry->currentParam;
    return GetNetManagerRegistry() != nullptr ? NetGetNetworkParamRowBlock() : nullptr;
}

NetParamBlock* NetGetNetworkParamRowBlock() {
    NetNetworkParamRowStandInDetail::Row& row = NetNetworkParamRowStandInDetail::TheRow();
    return row.block.networkRow.empty() ? nullptr : &row.block;
}

bool NetGetNetworkAreaFlags(zk_uint32 mapId, zk_uint8& flags) {
    using namespace NetNetworkParamRowStandInDetail;
    if (const NetParamContainer* params = NetGetParamContainer()) {
        const NetParamRow row = params->GetAreaParam(mapId);
        // With a container present its row decides alone: if the row does not hold byte 24, the
        // answer is false, flags stays untouched and the table below is not consulted.
        if (!row.Holds(kAreaFlagsAt, 1)) return false;
        flags = row.U8(kAreaFlagsAt, 0);
        return true;
    }
    const CheckedParamTable& areas = Areas();
    const void* row = areas.FindRow(NetParamContainer::AreaRowIdOfMap(mapId));
    if (row == nullptr) row = areas.FindRow(0);
    if (row == nullptr) return false;
    flags = static_cast<const zk_uint8*>(row)[kAreaFlagsAt];
    return true;
}

void NetListNetworkAreaMaps(std::vector<zk_uint32>& out) {
    out.clear();
    if (const NetParamContainer* params = NetGetParamContainer()) {
        params->ListAreaMapIds(out);
        return;
    }
    const ParamTable view = NetNetworkParamRowStandInDetail::Areas().View();
    // The list was cleared at the start, so a table that has not loaded gives an empty list and
    // not the caller's old contents.
    if (!view.IsLoaded()) return;
    for (zk_int32 i = 0; i < view.GetRowCount(); ++i) {
        const ParamRowView row = view.GetRow(i);
        // Row ids are turned back into map ids here, the reverse of the lookup in
        // NetGetNetworkAreaFlags. A table with the ids 0, 5 and 7 gives two entries, for rows 5
        // and 7.
        if (!row.IsEmpty() && row.id != 0) out.push_back(NetParamContainer::MapIdOfAreaRow(row.id));
    }
}
