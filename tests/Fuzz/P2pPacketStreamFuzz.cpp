// Feeds records from three remote members into one packet stream, as their data channels would,
// and lets it read them frame by frame. The tag check is skipped (no fuzzer forges a CWC tag), so
// raw records reach the decipher, reassembly and inflate steps with whatever bytes they hold; and
// records the harness seals itself under the session key carry plaintext the fuzzer chose, so
// well-formed deflate streams and fragment runs get there too.
//
// Input: one flags byte (bit 0: the stream's local player has the lower Steam ID), then chunks of
// a selector byte (bits 0-1: the member, modulo 3; bit 2: sealed; bit 3: remove and add the member
// again first; bit 7: read all members after the chunk), a 16-bit big-endian length and the bytes.
// A sealed chunk's bytes are a 4-byte little-endian header word, then the payload.
// Whatever arrives: no crash, no message over 1 MiB delivered, and every slot is idle once closed.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "ApplicationLibrary/Tessaline2/JTSessionTestSupport.h"
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/Tessaline2Module.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Network/Session/NetP2pStreamTestSupport.h"

namespace P2pPacketStreamFuzz {

const zk_uint8 kKey[16] = {0x6B, 0x65, 0x79, 0x20, 0x6F, 0x66, 0x20, 0x74, 0x68, 0x65, 0x20, 0x66, 0x75, 0x7A, 0x7A, 0x21};
const zk_uint64 kMiddleId = 0x0110000100000050ull;
const zk_uint64 kMemberIds[3] = {0x0110000100000010ull, 0x0110000100000090ull, 0x01100001000000A0ull};

ZKJT::JTPlayerDataHandle Player(zk_uint64 steamId) {
    zk_uint8 binary[8];
    for (int i = 0; i < 8; ++i) binary[i] = static_cast<zk_uint8>(steamId >> (8 * i));
    ZKJTD::PlayerDataManager* players = ZKJTD::PlayerDataManager::GetInstance();
    ZKJTD::SteamPlayerData data(players->CreateOnlineIDFromBinary(binary, 8), "member");
    return players->GetOrCreateHandle(data);
}

}  // namespace P2pPacketStreamFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace P2pPacketStreamFuzz;
    using NetP2pStreamTestSupport::Bytes;
    static ZKKR::ZKManualClock clock(1000000000ull);
    static const bool registered = [] {
        ZKRF::RegisterReflectionModule();
        RegisterTessaline2Module();
        ZKKR::SetClock(&clock);
        ZKJTD::PlayerDataManager::Start();
        return true;
    }();
    (void)registered;
    if (size == 0) return 0;
    {
        // Local ID below every member's, or between them.
        const zk_uint64 localId = (data[0] & 1) != 0 ? 0x0110000100000001ull : kMiddleId;
        ZKJT::JTSessionHandle session(new (ZKJTD::GetLibraryAllocator()) JTSessionTestSupport::TestSession());
        NetP2pStreamTestSupport::TestStream stream(ZKJTD::GetLibraryAllocator());
        stream.acceptEveryTag = true;
        if (!stream.Initialize() || !stream.AttachSession(session, kKey, localId)) std::abort();
        ZKJT::JTPlayerDataHandle members[3];
        zk_uint32 sealedCounts[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i) {
            members[i] = Player(kMemberIds[i]);
            if (!stream.AddMember(members[i])) std::abort();
        }
        const zk_uint8 attachment[8] = {1, 2, 3, 4, 5, 6, 7, 8};

        std::size_t at = 1;
        while (at + 3 <= size) {
            const std::uint8_t selector = data[at];
            std::size_t length = (static_cast<std::size_t>(data[at + 1]) << 8) | data[at + 2];
            at += 3;
            if (length > size - at) length = size - at;
            const int m = (selector & 3) % 3;
            if ((selector & 8) != 0) {
                stream.RemoveMember(members[m]);
                if (!stream.AddMember(members[m])) std::abort();
                sealedCounts[m] = 0;
            }
            Bytes record(data + at, data + at + length);
            if ((selector & 4) != 0 && length >= 4) {
                const zk_uint32 word = static_cast<zk_uint32>(record[0]) | (static_cast<zk_uint32>(record[1]) << 8) |
                                       (static_cast<zk_uint32>(record[2]) << 16) |
                                       (static_cast<zk_uint32>(record[3]) << 24);
                record = NetP2pStreamTestSupport::BuildRecord(kKey, kMemberIds[m], localId, attachment,
                                                              sealedCounts[m]++, word,
                                                              Bytes(record.begin() + 4, record.end()));
            }
            stream.In(members[m]).records.push_back(record);
            at += length;
            if ((selector & 0x80) != 0) stream.ReceiveAll();
        }
        for (int frame = 0; frame < 4; ++frame) stream.ReceiveAll();
        for (const NetP2pStreamTestSupport::Delivery& delivery : stream.deliveries)
            if (delivery.data.size() > NetP2pPacketStream::kMaxMessageLength) std::abort();
        stream.CloseAll();
        for (zk_uint32 i = 0; i < NetP2pPacketStream::kMemberSlots; ++i)
            if (!stream.GetPeer(i)->IsFree() || stream.GetPeer(i)->IsReassembling()) std::abort();
    }
    ZKJTD::PlayerDataManager::GetInstance()->Update();
    return 0;
}
