// Hands arbitrary packets of the item packs' four types, of every size and from any sender, to the
// network control of a host and of a guest; nothing may crash, a received pack must hold at most
// eight entries, and the queue must never outgrow its buffer.
#include <cstdint>
#include <cstdlib>

#include "Title/Source/Game/Map/ItemPack/MapItemPackNetwork.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"

namespace MapItemPackNetworkFuzzDetail {

class Services : public MapItemPackNetworkServices {
public:
    bool IsInSession() const override { return true; }
    bool IsHosting() const override { return hosting; }
    bool IsSaveIdle() const override { return saveIdle; }
    void RequestSave(SaveRequestCode) override {}
    bool IsKnownItem(zk_uint32 itemId) const override { return itemId != 0 && itemId < 100000; }
    bool hosting = true;
    bool saveIdle = false;
};

}  // namespace MapItemPackNetworkFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // Byte 0: bits 0-1 the type (85 to 88), bit 2 hosting, bits 3-4 the sender, bit 5 an idle save.
    const zk_uint8 control = data[0];
    MapItemPackNetworkFuzzDetail::Services services;
    services.hosting = (control & 4) != 0;
    services.saveIdle = (control & 32) != 0;
    NetSessionTestSupport::NetSessionManagerFake session;
    session.hostPeer = NetSessionTestSupport::NetTestMember(1);
    session.localPeer = NetSessionTestSupport::NetTestMember(services.hosting ? 1 : 2);
    session.members = {NetSessionTestSupport::NetTestMember(2)};
    NetSessionTestSupport::InstallSessionManager(&session);
    MapItemPackSystem system;
    system.Initialize();
    {
        MapItemPackNetworkCtrl ctrl(&system, &services);
        // A pack of this machine's for the requests and removals to find.
        MapItemPackRequest request;
        request.kind = 2;
        MapItemPackEntry entry;
        entry.itemId = 5;
        entry.quantity = 1;
        request.contents.Append(entry);
        system.Create(request);
        const zk_uint8 type = static_cast<zk_uint8>(MapItemPackNetworkCtrl::kCreatedPacket + (control & 3));
        const ZKJT::JTPlayerDataHandle sender = NetSessionTestSupport::NetTestMember((control >> 3) & 3);
        ctrl.OnReceivePacket(type, data + 1, static_cast<zk_uint16>(size - 1), sender);
        for (const MapItemPack* pack : system.GetPool(2)->GetActive())
            if (pack->contents.count > MapItemPackRecord::kMaxEntries) std::abort();
        for (const MapItemPack* pack : system.GetPool(3)->GetActive())
            if (pack->contents.count > MapItemPackRecord::kMaxEntries) std::abort();
        if (ctrl.GetQueueUsed() > MapItemPackNetworkCtrl::kQueueBytes) std::abort();
        system.Update(0.0f);
    }
    system.Finalize();
    NetSessionTestSupport::InstallSessionManager(nullptr);
    return 0;
}
