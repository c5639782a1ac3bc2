// Bulk transfer of 8 MiB from one reliable datagram socket to another in one process, on the
// manual clock, against a plain copy of the same bytes through the system's datagram calls.
// BM_KWDPBulkTransfer (Project): two reliable sockets over the in-memory datagram wire of the
// tests (no system calls), written in 16 KiB messages and read back whole, the clock moving 1 ms
// per step, everything acknowledged at the end. BM_PlainDatagramCopy (Baseline): the same bytes in
// 1225-byte datagrams (a reliable packet's payload) through sendto and recvfrom over 127.0.0.1,
// each datagram received before the next goes. BM_TcpLoopbackCopy (Baseline): the same bytes in
// 16 KiB writes over a TCP connection on 127.0.0.1, each write read back whole before the next,
// the kernel's own reliable stream. Project ÷ Baseline is the protocol's cost per byte (framing,
// rings, acknowledgements, windows) against a bare loopback copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "BenchCheck.h"
#include "Belko/common/src/Communication/CSNWD/KWDPSocket.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "Network/Loopback/DatagramWire.h"
#include "Platform/Kernel/Winsock.h"

namespace KWDPBulkTransferBench {

constexpr zk_uint32 kTotal = 8u << 20;
constexpr zk_uint32 kMessage = 16384;
constexpr zk_uint32 kLoopback = 0x7F000001u;

struct Accept : public CSNW::CSSocketEventListener {
    zk_int32 OnSocketEvent(CSNW::CSSocket*, const CSNW::CSSocketEvent&) override { return 0; }
};

// Answers the bytes received.
zk_uint64 Transfer() {
    ZKKR::ZKManualClock clock(1000);
    ZKKR::SetClock(&clock);
    zk_uint64 received = 0;
    {
        NetworkTest::DatagramWire wire;
        NetworkTest::FakeDatagramSocket udpA(&wire);
        NetworkTest::FakeDatagramSocket udpB(&wire);
        udpA.bufferSize = udpB.bufferSize = 65536;
        CSNWD::KWDPSocket a(&udpA, nullptr);
        CSNWD::KWDPSocket b(&udpB, nullptr);
        Accept accept;
        b.SetEventListener(&accept, false);
        a.Open();
        b.Open();
        a.Bind(kLoopback, 5000);
        b.Bind(kLoopback, 6000);
        const zk_int32 channel = a.Connect(kLoopback, 6000);
        for (int i = 0; i < 4; ++i) {
            a.Poll();
            b.Poll();
        }
        ZKIO::ZKOutputStream* out = a.AcquireOutputStream(channel);
        ZKIO::ZKInputStream* in = b.AcquireInputStream(0);
        std::vector<zk_uint8> message(kMessage, 0x5A);
        std::vector<zk_uint8> sink(kMessage);
        zk_uint64 written = 0;
        for (zk_uint32 step = 0; received < kTotal && step < 1000000; ++step) {
            while (written < kTotal && out->Write(message.data(), kMessage) == kMessage) {
                out->Flush();
                written += kMessage;
            }
            a.Poll();
            b.Poll();
            while (in->GetRemainingSize() != 0) received += static_cast<zk_uint32>(in->Read(sink.data(), kMessage));
            clock.AdvanceMilliseconds(1);
        }
        a.ReleaseOutputStream(channel);
        b.ReleaseInputStream(0);
    }
    ZKKR::SetClock(nullptr);
    return received;
}

void BM_KWDPBulkTransfer(benchmark::State& state) {
    ZKBench::Require(Transfer() == kTotal, "8 MiB arrived through the reliable sockets");
    for (auto _ : state) benchmark::DoNotOptimize(Transfer());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTotal);
}
BENCHMARK(BM_KWDPBulkTransfer)->Unit(benchmark::kMillisecond);

namespace ws = plat::winsock;

zk_uint64 PlainCopy(ws::SOCKET from, ws::SOCKET to, const ws::sockaddr_in& toAddress) {
    std::vector<char> chunk(1225, 0x5A);
    std::vector<char> sink(2048);
    zk_uint64 received = 0;
    for (zk_uint64 sent = 0; sent < kTotal;) {
        const zk_uint32 size = static_cast<zk_uint32>(kTotal - sent < chunk.size() ? kTotal - sent : chunk.size());
        if (ws::sendto(from, chunk.data(), static_cast<zk_int32>(size), 0,
                       reinterpret_cast<const ws::sockaddr*>(&toAddress), sizeof(toAddress)) != static_cast<zk_int32>(size)) {
            break;
        }
        sent += size;
        ws::sockaddr_in source{};
        zk_int32 length = sizeof(source);
        const zk_int32 got = ws::recvfrom(to, sink.data(), static_cast<zk_int32>(sink.size()), 0,
                                          reinterpret_cast<ws::sockaddr*>(&source), &length);
        if (got <= 0) break;
        received += static_cast<zk_uint32>(got);
    }
    return received;
}

void BM_PlainDatagramCopy(benchmark::State& state) {
    ws::WSADATA data{};
    ws::WSAStartup(0x0202, &data);
    ws::SOCKET from = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_DGRAM, 0);
    ws::SOCKET to = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_DGRAM, 0);
    ws::sockaddr_in address{};
    address.sin_family = ws::WS_AF_INET;
    address.sin_addr.s_addr = __builtin_bswap32(kLoopback);
    ws::bind(to, reinterpret_cast<const ws::sockaddr*>(&address), sizeof(address));
    zk_int32 length = sizeof(address);
    ws::getsockname(to, reinterpret_cast<ws::sockaddr*>(&address), &length);
    ZKBench::Require(PlainCopy(from, to, address) == kTotal, "8 MiB arrived through the plain sockets");
    for (auto _ : state) benchmark::DoNotOptimize(PlainCopy(from, to, address));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTotal);
    ws::closesocket(from);
    ws::closesocket(to);
    ws::WSACleanup();
}
BENCHMARK(BM_PlainDatagramCopy)->Unit(benchmark::kMillisecond);

zk_uint64 StreamCopy(ws::SOCKET from, ws::SOCKET to) {
    std::vector<char> chunk(kMessage, 0x5A);
    std::vector<char> sink(kMessage);
    zk_uint64 received = 0;
    for (zk_uint64 sent = 0; sent < kTotal; sent += kMessage) {
        if (ws::send(from, chunk.data(), static_cast<zk_int32>(kMessage), 0) != static_cast<zk_int32>(kMessage)) break;
        for (zk_uint32 got = 0; got < kMessage;) {
            const zk_int32 part = ws::recv(to, sink.data() + got, static_cast<zk_int32>(kMessage - got), 0);
            if (part <= 0) return received;
            got += static_cast<zk_uint32>(part);
            received += static_cast<zk_uint32>(part);
        }
    }
    return received;
}

void BM_TcpLoopbackCopy(benchmark::State& state) {
    ws::WSADATA data{};
    ws::WSAStartup(0x0202, &data);
    ws::SOCKET listener = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_STREAM, 0);
    ws::sockaddr_in address{};
    address.sin_family = ws::WS_AF_INET;
    address.sin_addr.s_addr = __builtin_bswap32(kLoopback);
    ws::bind(listener, reinterpret_cast<const ws::sockaddr*>(&address), sizeof(address));
    ws::listen(listener, 1);
    zk_int32 length = sizeof(address);
    ws::getsockname(listener, reinterpret_cast<ws::sockaddr*>(&address), &length);
    ws::SOCKET from = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_STREAM, 0);
    ws::connect(from, reinterpret_cast<const ws::sockaddr*>(&address), sizeof(address));
    ws::SOCKET to = ws::accept(listener, nullptr, nullptr);
    ZKBench::Require(StreamCopy(from, to) == kTotal, "8 MiB arrived through the TCP connection");
    for (auto _ : state) benchmark::DoNotOptimize(StreamCopy(from, to));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTotal);
    ws::closesocket(from);
    ws::closesocket(to);
    ws::closesocket(listener);
    ws::WSACleanup();
}
BENCHMARK(BM_TcpLoopbackCopy)->Unit(benchmark::kMillisecond);

}  // namespace KWDPBulkTransferBench
