// Feeds the map state-act manager what comes from save files and the wire: a save stream of block
// records through Load (then saved again), area snapshots through StoreSnapshot, RestoreArea and
// StoreArea, and state packets 36-38 of every size to the packet receiver from members and
// strangers. Loaded and folded records must stay within their capacity, and a save always writes
// 42 records.
//
// Input: the first byte picks the path (0 load, 1 snapshot, 2 packets); the rest is the stream, the
// snapshot's bytes (padded with zeros to its size), or packets of [type byte, size byte, sender
// byte, body].
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/IdleMapManagerHost.h"
#include "Title/Source/Game/Map/MapAreaCtrl.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapStateActManager.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"

namespace MapStateActFuzzDetail {

void CheckTable(const MapStateActManager& acts) {
    for (zk_int32 i = 0; i < MapStateActManager::kBlockCount; ++i)
        if (ZKUT::LoadLittleEndian32(acts.GetBlockRecord(i) + 4) > MapStateActManager::kBlockEntryCount) std::abort();
}

void SaveAndCheck(MapStateActManager& acts) {
    ZKIO::ZKMemoryOutputStream out(ZKKR::GetDefaultHeap(), 4 + 42 * 3080, false, 0);
    if (!acts.Save(out) || out.GetSize() != 4u + 42u * 3080u) std::abort();
}

}  // namespace MapStateActFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace MapStateActFuzzDetail;
    if (size == 0) return 0;
    const std::uint8_t path = data[0] % 3;
    ++data;
    --size;
    ZKTest::IdleMapManagerHost host;
    MapManager maps;
    maps.SetHost(&host);
    maps.CreateSubSystems();
    MapAreaCtrl area(ZKKR::GetDefaultHeap(), nullptr);
    area.buildStep = 12;
    maps.SetAreaCtrl(0, &area);
    MapStateActManager& acts = *maps.GetStateActManager();
    if (path == 0) {
        ZKIO::ZKMemoryInputStream in(data, static_cast<zk_uint32>(size));
        acts.Load(in);
        CheckTable(acts);
        SaveAndCheck(acts);
    } else if (path == 1) {
        std::vector<zk_uint8> snapshot(MapStateActManager::kSnapshotSize, 0);
        for (std::size_t i = 0; i < size && i < snapshot.size(); ++i) snapshot[i] = data[i];
        const zk_int32 mapId = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(snapshot.data()));
        acts.StoreSnapshot(mapId, snapshot.data(), snapshot.size());
        if (MapSnapDataManager* snaps = maps.GetSnapDataManager()) {
            snaps->Touch(mapId);
            snaps->StoreObjectSnapshot(mapId, snapshot.data(), snapshot.size());
        }
        acts.RestoreArea(mapId);
        acts.StoreArea(mapId);
        acts.Reset();
        acts.StoreArea(mapId);
        CheckTable(acts);
        SaveAndCheck(acts);
    } else {
        NetSessionManager session;
        session.members = {2, 3};
        NetSetSessionManager(&session);
        {
            MapStateActPacketReceiver receiver;
            receiver.Register();
            std::size_t at = 0;
            while (at + 3 <= size) {
                const zk_uint8 type = data[at];
                std::size_t length = data[at + 1];
                const NetPeerId sender = data[at + 2] % 5;
                at += 3;
                if (length > size - at) length = size - at;
                receiver.OnReceivePacket(type, data + at, length, sender);
                at += length;
            }
        }
        NetSetSessionManager(nullptr);
    }
    maps.SetAreaCtrl(0, nullptr);
    return 0;
}
