// The online part of a save from any bytes: up to 1564 bytes are laid over a cleared record (so
// short inputs stand for older saves of 1164 bytes) and loaded; a record that loads saves again,
// and what it saves loads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Fixtures/FakeNetLayer.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrOnlineSaveRecord.h"

namespace OnlineSaveRecordFuzz {
struct World {
    ZKTest::NetworkHeapFixture network;
    ZKTest::FakeNetLayer layer;
    // An unthreaded recording client: the online properties' part of the record is what matters.
    ZKTest::RecordingNetClientMaker clients;
    NetSvrManager manager{network.GetAllocator(), &layer};
    World() {
        manager.SetClientMaker(&clients.maker);
        if (!network.IsLive() || !manager.Initialize(nullptr)) std::abort();
    }
};
}  // namespace OnlineSaveRecordFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static OnlineSaveRecordFuzz::World world;
    NetSvrOnlineSaveRecord record{};
    world.manager.ClearOnlineSaveRecord(record);
    if (size > 0) std::memcpy(record.bytes, data, size < NetSvrOnlineSaveRecord::kSize ? size : NetSvrOnlineSaveRecord::kSize);
    if (!world.manager.LoadOnlineData(record)) return 0;
    NetSvrOnlineSaveRecord saved{};
    world.manager.ClearOnlineSaveRecord(saved);
    if (!world.manager.SaveOnlineData(saved)) std::abort();
    if (!world.manager.LoadOnlineData(saved)) std::abort();
    return 0;
}
