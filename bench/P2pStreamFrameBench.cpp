// One remote member's share of a network frame: some 40 small game packets batched (type, length,
// body) into one batch of about 1,100 bytes, the four-byte latency prefix put in front, deflated at
// level 9 through the class library's stream, enciphered and tagged with AES-CWC under the
// member's record key, and written as one record to the member's channel.
// BM_P2pStreamFrame_Project: batcher and packet stream, the whole path. BM_P2pStreamFrame_Baseline:
// the same batch bytes through zlib's compress2 (level 9) and the session cipher's CWC alone, with
// no batching, queueing, key handling or record assembly. Project / Baseline is what the layers
// around deflate and CWC cost per frame.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "ApplicationLibrary/Tessaline2/JTSessionTestSupport.h"
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/Tessaline2Module.h"
#include "BenchCheck.h"
#include "Belko/common/src/Security/AesCypher.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Network/Session/NetP2pStreamTestSupport.h"
#include "Title/Source/Network/Session/NetP2pPacketBatcher.h"

namespace P2pStreamFrameBench {

using NetP2pStreamTestSupport::Bytes;

const zk_uint8 kKey[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 11, 12, 13, 14, 15, 16};
constexpr int kPackets = 40;

// The batches go behind a prefix into the stream, as the session manager sends them.
class StreamOwner : public NetP2pBatchOwner {
public:
    explicit StreamOwner(NetP2pPacketStream& stream) : m_stream(stream) {}
    bool HasBatchSession() const override { return true; }
    bool IsOwnStateAtLeast(zk_int32) const override { return true; }
    bool SendBatch(const void* data, zk_uint32 size, const ZKJT::JTPlayerDataHandle& member) override {
        const zk_uint8 prefix[4] = {3, 0, 1, 0};
        const NetP2pPacketStream::Piece pieces[2] = {{prefix, 4}, {data, size}};
        lastBatch.assign(static_cast<const zk_uint8*>(data), static_cast<const zk_uint8*>(data) + size);
        return m_stream.SendTo(member, pieces, 2);
    }
    Bytes lastBatch;

private:
    NetP2pPacketStream& m_stream;
};

void EnsureLibrary() {
    static ZKKR::ZKManualClock clock(1000000000ull);
    static const bool started = [] {
        ZKRF::RegisterReflectionModule();
        RegisterTessaline2Module();
        ZKKR::SetClock(&clock);
        ZKJTD::PlayerDataManager::Start();
        return true;
    }();
    (void)started;
}

ZKJT::JTPlayerDataHandle Member() {
    const zk_uint8 binary[8] = {0x33, 0, 0, 0, 1, 0, 0x10, 0x01};
    ZKJTD::PlayerDataManager* players = ZKJTD::PlayerDataManager::GetInstance();
    ZKJTD::SteamPlayerData data(players->CreateOnlineIDFromBinary(binary, 8), "member");
    return players->GetOrCreateHandle(data);
}

// Packets as a frame has them: positions and states that change a little from one to the next.
struct Packet {
    zk_uint8 type;
    zk_uint8 body[24];
};
std::vector<Packet> FramePackets() {
    std::vector<Packet> packets(kPackets);
    XorShiftRandom random(5);
    for (int i = 0; i < kPackets; ++i) {
        packets[i].type = static_cast<zk_uint8>(1 + i % 6);
        const float values[6] = {100.0f + i * 0.25f, 20.0f, -3.5f + i, random.GetFloat(), 0.0f, 1.0f};
        std::memcpy(packets[i].body, values, sizeof(values));
    }
    return packets;
}

void BM_P2pStreamFrame_Project(benchmark::State& state) {
    EnsureLibrary();
    ZKJT::JTSessionHandle session(new (ZKJTD::GetLibraryAllocator()) JTSessionTestSupport::TestSession());
    NetP2pStreamTestSupport::TestStream stream(ZKJTD::GetLibraryAllocator());
    const ZKJT::JTPlayerDataHandle member = Member();
    ZKBench::Require(stream.Initialize() && stream.AttachSession(session, kKey, 0x0110000100000001ull) &&
                         stream.AddMember(member),
                     "the stream takes the member");
    StreamOwner owner(stream);
    NetP2pPacketBatcher batcher(&owner);
    batcher.AddMember(member, false);
    const std::vector<Packet> packets = FramePackets();
    NetP2pStreamTestSupport::RecordingOutput& out = stream.Out(member);
    auto frame = [&] {
        for (const Packet& packet : packets) batcher.SendToMember(packet.type, packet.body, sizeof(packet.body), member, false);
        batcher.FlushAll();
        stream.Flush();
    };
    frame();
    ZKBench::Require(out.records.size() == 1 && NetP2pStreamTestSupport::Kind(out.records[0]) == 2 &&
                         owner.lastBatch.size() == kPackets * (3 + sizeof(Packet::body)),
                     "one deflated record carries the frame's batch");
    size_t bytes = 0;
    for (auto _ : state) {
        out.records.clear();
        frame();
        bytes += out.records.front().size();
    }
    benchmark::DoNotOptimize(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * owner.lastBatch.size()));
}
BENCHMARK(BM_P2pStreamFrame_Project);

void BM_P2pStreamFrame_Baseline(benchmark::State& state) {
    const std::vector<Packet> packets = FramePackets();
    Bytes batch;
    for (const Packet& packet : packets) {
        batch.push_back(packet.type);
        batch.push_back(sizeof(packet.body));
        batch.push_back(0);
        batch.insert(batch.end(), packet.body, packet.body + sizeof(packet.body));
    }
    Bytes message = {3, 0, 1, 0};
    message.insert(message.end(), batch.begin(), batch.end());
    Bytes deflated(compressBound(static_cast<uLong>(message.size())));
    Bytes work(deflated.size());
    zk_uint8 tag[16];
    Cypher::AesCypher cypher;
    cypher.SetKey(kKey);
    auto run = [&] {
        uLongf size = static_cast<uLongf>(deflated.size());
        const bool packed = compress2(deflated.data(), &size, message.data(), static_cast<uLong>(message.size()), 9) == Z_OK;
        return packed && cypher.Encrypt(deflated.data(), work.data(), static_cast<zk_uint32>(size)) && cypher.GetTag(tag)
                   ? static_cast<size_t>(size)
                   : 0;
    };
    const size_t first = run();
    ZKBench::Require(first != 0 && first < message.size(), "zlib shrinks the batch and the cipher seals it");
    size_t bytes = 0;
    for (auto _ : state) bytes += run();
    benchmark::DoNotOptimize(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * batch.size()));
}
BENCHMARK(BM_P2pStreamFrame_Baseline);

}  // namespace P2pStreamFrameBench
