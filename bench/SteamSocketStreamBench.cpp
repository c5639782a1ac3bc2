// One session message's way between two machines on the in-process client: BM_SteamSocketPath_Project
// writes a 1,000-byte message on a reliable output stream (one packet through the client), the
// packet reader takes it off the client, strips the port and pushes the payload into an input
// stream's ring, and the game reads the message back. BM_SteamSocketPath_Baseline moves the same
// 1,000 bytes through a plain ring of the same size with memcpy alone (length, then bytes, in and
// out). Project ÷ Baseline is the cost of the streams' locks and checks and of the client's
// packet queue (a copy and a log entry per packet) on top of the two copies both do.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "ApplicationLibrary/Tessaline2/Source/JTDataType.h"
#include "ApplicationLibrary/Tessaline2/Source/SteamSocketStream.h"
#include "BenchCheck.h"
#include "Platform/Steam/SteamNetworking.h"
#include "Platform/Steam/SteamTesting.h"

namespace SteamSocketStreamBench {

constexpr zk_uint32 kMessage = 1000;
constexpr zk_uint32 kRing = 16384;
constexpr uint64_t kPeer = 0x0110000100000201ull;

void BM_SteamSocketPath_Project(benchmark::State& state) {
    plat::steam::testing::Reset();
    ZKBench::Require(SteamAPI_Init(), "the client started");
    ISteamNetworking* net = SteamNetworking();
    ZKJTD::SteamSocketOutputStream out;
    ZKJTD::SteamSocketInputStream in;
    ZKBench::Require(out.Configure(JTDataType::GameData()) && out.SetDestination(kPeer), "the output stream bound");
    ZKBench::Require(in.Initialize(kRing), "the ring made");
    std::vector<zk_uint8> message(kMessage, 0x5A);
    std::vector<zk_uint8> packet(kMessage + 2);
    std::vector<zk_uint8> back(kMessage);
    // The client logs this side's sends; the bytes come back as the peer's packet.
    const auto once = [&]() -> bool {
        if (out.Write(message.data(), kMessage) != kMessage) return false;
        const std::vector<plat::steam::testing::P2PSend> sends = plat::steam::testing::GetP2PSends();
        plat::steam::testing::ClearP2PSends();
        if (sends.size() != 1) return false;
        plat::steam::testing::SendP2PFromPeer(kPeer, sends[0].bytes.data(), static_cast<uint32_t>(sends[0].bytes.size()),
                                              k_EP2PSendReliable, 0);
        uint32_t size = 0;
        CSteamID sender;
        if (!net->ReadP2PPacket(packet.data(), static_cast<uint32_t>(packet.size()), &size, &sender, 0)) return false;
        if (in.Push(packet.data() + 2, size - 2) != 0) return false;
        return in.Read(back.data(), kMessage) == static_cast<zk_int32>(kMessage);
    };
    net->AcceptP2PSessionWithUser(CSteamID(kPeer));
    ZKBench::Require(once() && back == message, "a message crossed whole");
    for (auto _ : state) {
        once();
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kMessage);
    SteamAPI_Shutdown();
    plat::steam::testing::Reset();
}
BENCHMARK(BM_SteamSocketPath_Project);

void BM_SteamSocketPath_Baseline(benchmark::State& state) {
    std::vector<zk_uint8> ring(kRing + 1);
    std::vector<zk_uint8> message(kMessage, 0x5A);
    std::vector<zk_uint8> back(kMessage);
    size_t read = 0;
    size_t write = 0;
    const auto put = [&](const zk_uint8* data, size_t size) {
        const size_t first = size < ring.size() - write ? size : ring.size() - write;
        std::memcpy(ring.data() + write, data, first);
        std::memcpy(ring.data(), data + first, size - first);
        write = (write + size) % ring.size();
    };
    const auto take = [&](zk_uint8* data, size_t size) {
        const size_t first = size < ring.size() - read ? size : ring.size() - read;
        std::memcpy(data, ring.data() + read, first);
        std::memcpy(data + first, ring.data(), size - first);
        read = (read + size) % ring.size();
    };
    const auto once = [&]() -> bool {
        const zk_uint32 length = kMessage;
        put(reinterpret_cast<const zk_uint8*>(&length), 4);
        put(message.data(), kMessage);
        zk_uint32 stored = 0;
        take(reinterpret_cast<zk_uint8*>(&stored), 4);
        take(back.data(), stored);
        return stored == kMessage;
    };
    ZKBench::Require(once() && back == message, "a message crossed whole");
    for (auto _ : state) {
        once();
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kMessage);
}
BENCHMARK(BM_SteamSocketPath_Baseline);

}  // namespace SteamSocketStreamBench
