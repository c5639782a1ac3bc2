#include "Title/Source/Game/Online/NetNetworkParamRowStandIn.h"

#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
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

struct Row {
    CheckedParamTable table{"NetBasicManager", "NetworkParam", kRowSize};
    bool asked = false;
    NetParamBlock block;
};

Row& TheRow() {
    static Row row;
    return row;
}

}  // namespace NetNetworkParamRowStandInDetail

void NetFollowNetworkParamRow() {
    using namespace NetNetworkParamRowStandInDetail;
    if (GetNetManagerRegistry() == nullptr) return;
    Row& row = TheRow();
    if (!row.asked) {
        GameWorld* game = GetGameWorld();
        AppResourceManager* resources = game != nullptr ? game->GetResourceManager() : nullptr;
        if (resources == nullptr) return;
        row.table.Hold(resources->GetParamFileResourceObject(GameDataPath::NetworkParam(), GetHeapAllocator(NetNetworkParamRowStandInDetail::kParamHeapId), 0));
        row.asked = true;
    }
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
    row.asked = false;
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
