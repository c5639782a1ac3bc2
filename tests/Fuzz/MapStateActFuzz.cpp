// Feeds the map state-act manager what comes from save files and the wire: a save stream of block
// records through Load (then saved again), area snapshots through StoreSnapshot, RestoreArea and
// StoreArea, state packets 36-38 of every size to the packet receiver from members and strangers,
// and network object records through ApplyAreaFromNet. The area holds two objects (event ids 1
// and 2, one with an item drop) that snapshots, block records and network records restore.
// Loaded and folded records must stay within their capacity, a save always writes 42 records, and
// a network capture never writes past its buffer.
//
// Input: the first byte picks the path (0 load, 1 snapshot, 2 packets, 3 network records); the
// rest is the stream, the snapshot's bytes (padded with zeros to its size), packets of [type byte,
// size byte, sender byte, body], or [first index byte, count byte, records].
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/IdleMapManagerHost.h"
#include "Fixtures/MapObjGimmickTestSupport.h"
#include "Fixtures/MsbWriter.h"
#include "Title/Game/Map/Object/MapObjReactionTestSupport.h"
#include "Title/Source/Game/Map/ItemPack/MapObjItemDropComponent.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Area/MapStateActManager.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace MapStateActFuzzDetail {

void CheckTable(const MapStateActManager& acts) {
    for (zk_int32 i = 0; i < MapStateActManager::kBlockCount; ++i)
        if (ZKUT::LoadLittleEndian32(acts.GetBlockRecord(i) + 4) > MapStateActManager::kBlockEntryCount) std::abort();
}

void SaveAndCheck(MapStateActManager& acts) {
    ZKIO::ZKMemoryOutputStream out(ZKKR::GetDefaultHeap(), 4 + 42 * 3080, false, 0);
    if (!acts.Save(out) || out.GetSize() != 4u + 42u * 3080u) std::abort();
}

// The layout whose two object parts name event ids 1 and 2.
const MsbData& Layout() {
    static ZKTest::MsbImage image = [] {
        ZKTest::MsbLayoutSpec spec;
        for (zk_int16 i = 0; i < 2; ++i) {
            ZKTest::MsbPartSpec part = ZKTest::MsbPart(i == 0 ? u"o0000_0000" : u"o0000_0001", 1, i, 0);
            part.position[0] = 4.0f * i;
            part.typeData = ZKTest::MsbObjectData(i + 1, 0);
            spec.parts.push_back(part);
        }
        spec.models = {ZKTest::MsbModel(u"o0000", 1, 0)};
        return ZKTest::WriteMsb(spec);
    }();
    static MsbData msb(ZKKR::GetFallbackHeap());
    static const bool loaded =
        msb.Load(image.bytes.data(), static_cast<zk_uint32>(image.bytes.size())) == kMsbLoaded;
    if (!loaded) std::abort();
    return msb;
}

MapObjStateActRows StateActRows(const MapObjReactionTestSupport::Rows& rows) {
    MapObjStateActRows out;
    out.instanceRow = rows.Instance();
    return out;
}

// A map object with what capture and restore need: state-act, reaction and physics components,
// and an item drop when asked.
struct Object {
    Object(const MsbPartEntry& part, bool withDrop)
        : stateAct(StateActRows(rows)),
          reaction(rows.Instance(), rows.Object(), rows.Gd(), rows.Type()),
          drop(rows.Instance()) {
        rows.instance[MapStateActManager::kInstanceIdentityAt] = 1;
        entity.SetPartType(1);
        entity.SetLayoutPartRecord(part);
        entity.SetMatrix(part.GetMatrix());
        stateAct.SetCtrl(&ctrl);
        entity.SetKeptStateActComponent(&stateAct);
        entity.SetKeptReactionComponent(&reaction);
        components = {&stateAct, &reaction, &physics};
        if (withDrop) components.push_back(&drop);
        for (GameEntityComponent* component : components) entity.AddComponent(component);
    }
    ~Object() {
        entity.SetKeptStateActComponent(nullptr);
        entity.SetKeptReactionComponent(nullptr);
        for (auto it = components.rbegin(); it != components.rend(); ++it) entity.RemoveComponent(*it, false);
    }
    MapObjReactionTestSupport::Rows rows;
    MapEntity entity;
    ZKTest::FakeStateActCtrl ctrl;
    MapObjStateActComponent stateAct;
    MapObjReactionComponent reaction;
    MapObjPhysicsComponent physics;
    MapObjItemDropComponent drop;
    std::vector<GameEntityComponent*> components;
};

void CheckFinite(const Object& object) {
    for (const Vector4& row : object.entity.GetMatrix().row)
        if (!std::isfinite(row.x) || !std::isfinite(row.y) || !std::isfinite(row.z) || !std::isfinite(row.w))
            std::abort();
}

}  // namespace MapStateActFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace MapStateActFuzzDetail;
    if (size == 0) return 0;
    const std::uint8_t path = data[0] % 4;
    ++data;
    --size;
    ZKTest::IdleMapManagerHost host;
    MapManager maps;
    maps.SetHost(&host);
    maps.CreateSubSystems();
    MapAreaCtrl area(ZKKR::GetDefaultHeap(), nullptr);
    area.buildStep = 12;
    area.origin = Vector4{100.0f, -5.0f, 30.0f, 1.0f};
    const MsbData& layout = Layout();
    Object first(layout.GetPart(0), true);
    Object second(layout.GetPart(1), false);
    MapEntityTable table;
    table.entries = {&first.entity, nullptr, &second.entity};
    area.entityTable = &table;
    ZKTest::SetMapAreaCtrl(&maps, 0, &area);
    MapStateActManager& acts = *maps.GetStateActManager();
    if (path == 0) {
        ZKIO::ZKMemoryInputStream in(data, static_cast<zk_uint32>(size));
        acts.Load(in);
        CheckTable(acts);
        acts.RestoreArea(ZKUT::LoadLittleEndian32(acts.GetBlockRecord(0)));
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
    } else if (path == 2) {
        NetSessionTestSupport::NetSessionManagerFake session;
        session.members = {NetSessionTestSupport::NetTestMember(2), NetSessionTestSupport::NetTestMember(3)};
        NetSessionTestSupport::InstallSessionManager(&session);
        {
            MapStateActPacketReceiver receiver;
            receiver.Register();
            std::size_t at = 0;
            while (at + 3 <= size) {
                const zk_uint8 type = data[at];
                std::size_t length = data[at + 1];
                const ZKJT::JTPlayerDataHandle sender = NetSessionTestSupport::NetTestMember(data[at + 2] % 5);
                at += 3;
                if (length > size - at) length = size - at;
                receiver.OnReceivePacket(type, data + at, length, sender);
                at += length;
            }
        }
        NetSessionTestSupport::InstallSessionManager(nullptr);
    } else if (size >= 2) {
        const zk_int32 firstIndex = data[0] % 4;
        const zk_int32 count = data[1];
        acts.ApplyAreaFromNet(0, data + 2, size - 2, firstIndex, count);
        zk_uint8 out[2 * MapStateActManager::kNetRecordSize + 1];
        out[sizeof(out) - 1] = 0xA5;
        if (acts.CaptureAreaForNet(0, out, sizeof(out) - 1, firstIndex, count) > 2 ||
            out[sizeof(out) - 1] != 0xA5)
            std::abort();
    }
    CheckFinite(first);
    CheckFinite(second);
    area.entityTable = nullptr;
    ZKTest::SetMapAreaCtrl(&maps, 0, nullptr);
    return 0;
}
