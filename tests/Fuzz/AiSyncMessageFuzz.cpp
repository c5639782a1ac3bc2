// Hands arbitrary bytes to the AI sync receiver as a peer's packet, through the session's receiver
// of its type: the first byte picks the type (0 the flag message, 1 the home message, any other
// value is taken as the type itself), the rest is the body at any size. Only entry 5 exists (a
// generator record the receiver finds by its id). Only a body of at least 12 bytes naming entry 5
// changes its block; the unpacked flags stay within six bits and pack back to the bytes received.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Title/Source/Game/Character/Ai/ChrAiGeneratorLink.h"
#include "Title/Source/Game/Character/Ai/ChrAiSyncReceiver.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"

namespace AiSyncMessageFuzzDetail {

EnemyGeneratorChrRecord& Entry() {
    static EnemyGeneratorChrRecord entry;
    return entry;
}

EnemyGeneratorChrRecord* FindEntry(zk_uint32 id) { return id == 5 ? &Entry() : nullptr; }

struct World {
    ChrAiSyncReceiver receiver;
    NetSessionTestSupport::NetSessionManagerFake session;
    World() {
        receiver.findEntry = &FindEntry;
        session.RegisterPacketReceiver(ChrAiGeneratorLink::kPacketAiFlag, 2, &receiver);
        session.RegisterPacketReceiver(ChrAiGeneratorLink::kPacketAiData, 2, &receiver);
    }
};

World& TheWorld() {
    static World world;
    return world;
}

}  // namespace AiSyncMessageFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace AiSyncMessageFuzzDetail;
    if (size < 1) return 0;
    World& world = TheWorld();
    EnemyGeneratorChrRecord& entry = Entry();
    std::memset(entry.packedValues, 0, sizeof entry.packedValues);
    std::memset(entry.unpackedValues, 0, sizeof entry.unpackedValues);
    std::memset(entry.words, 0, sizeof entry.words);
    const zk_uint8 type = data[0] == 0 ? ChrAiGeneratorLink::kPacketAiFlag
                          : data[0] == 1 ? ChrAiGeneratorLink::kPacketAiData
                                         : data[0];
    const zk_uint8* body = data + 1;
    const zk_size_t bodySize = size - 1;
    NetPacketReceiver* receiver = world.session.FindReceiver(type);
    if (receiver != nullptr) {
        receiver->OnReceivePacket(type, body, bodySize, NetSessionTestSupport::NetTestMember(2));
    } else if (ChrAiSyncReceiver::Apply(type, body, bodySize, &FindEntry) == ChrAiSyncResult::kApplied) {
        // Another type never reaches a block.
        std::abort();
    }
    const ChrAiSyncResult result = world.receiver.lastResult;
    const bool named = bodySize >= 12 && body[8] == 5 && body[9] == 0 && body[10] == 0 && body[11] == 0;
    if (receiver != nullptr && (result == ChrAiSyncResult::kApplied) != named) std::abort();
    for (zk_uint8 flag : entry.unpackedValues)
        if (flag > 0x3F) std::abort();
    zk_uint8 repacked[6];
    ChrAiGeneratorLink::PackFlags(entry.unpackedValues, repacked);
    if (std::memcmp(repacked, entry.packedValues, sizeof repacked) != 0) std::abort();
    zk_uint8 home[8];
    ChrAiGeneratorLink::ReadHomeRecord(entry, home);
    if (receiver != nullptr && named && type == ChrAiGeneratorLink::kPacketAiData && std::memcmp(home, body, 8) != 0)
        std::abort();
    return 0;
}
