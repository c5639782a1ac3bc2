// Arbitrary datagrams from two peers on 127.0.0.1 into a multi-channel UDP socket, with updates,
// reads and writes between them, with or without a crypto listener in each of its modes.
// Checked: nothing reads or writes outside a datagram, a ring or the shared buffer (the
// sanitizers), every stream read stays within what was asked, and the socket gives back every
// block of its heap.
//
// Layout: byte 0: bits 0-1 the crypto mode (0 none, then modes 0, 1, 2 plus one), bit 2 announce
// at once, bit 3 refuse new peers, bit 4 no channel growth; then records: an operation byte (low
// 2 bits: 0 a datagram, 1 an update, 2 read every channel, 3 write to a channel; bit 2 picks the
// peer or the channel), and for a datagram or a write a length byte n and n bytes (cut at the
// end of the input).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "ClassLibrary/Network/IOStreamFactory.h"
#include "ClassLibrary/Network/Win32UDPSocket.h"
#include "Fixtures/BufferHeap.h"
#include "Platform/Kernel/Winsock.h"

namespace UDPSocketDatagramFuzz {

namespace ws = plat::winsock;

void Check(bool condition) {
    if (!condition) std::abort();
}

constexpr zk_uint32 kLoopback = 0x7F000001u;

// The first byte of a datagram picks the status; the rest is the clear text. Outgoing datagrams
// get one byte in front.
struct ByteCipher : ZKNW::ZKSocketCryptoListener {
    zk_int32 Decrypt(zk_uint32, zk_uint16, zk_uint16, const void* input, zk_uint32 capacity, zk_uint32 size,
                     void* output, zk_uint32 outputCapacity, zk_uint32* length, zk_uint8) override {
        Check(size <= capacity);
        if (size == 0) return 2;
        const zk_uint8* bytes = static_cast<const zk_uint8*>(input);
        const zk_int32 status = bytes[0] % 4;
        zk_uint8* out = output != nullptr ? static_cast<zk_uint8*>(output) : const_cast<zk_uint8*>(bytes);
        const zk_uint32 room = output != nullptr ? outputCapacity : capacity;
        if (size - 1 > room) return 2;
        std::memmove(out, bytes + 1, size - 1);
        *length = size - 1;
        return status;
    }
    zk_int32 Encrypt(zk_uint32, zk_uint16, zk_uint16, const void* input, zk_uint32 capacity, zk_uint32 size,
                     void* output, zk_uint32 outputCapacity, zk_uint32* length, zk_uint8) override {
        Check(size <= capacity);
        zk_uint8* out = output != nullptr ? static_cast<zk_uint8*>(output) : static_cast<zk_uint8*>(const_cast<void*>(input));
        const zk_uint32 room = output != nullptr ? outputCapacity : capacity;
        if (size + 1 > room) return 2;
        std::memmove(out + 1, input, size);
        out[0] = 0;
        *length = size + 1;
        return 0;
    }
};

struct Answering : ZKNW::ZKSocketEventListener {
    zk_int32 OnSocketEvent(ZKNW::ZKSocket*, ZKNW::ZKSocketEvent* event) override {
        if (event->data != nullptr) {
            // Touch every byte the event claims, so a stale or short pointer is caught.
            volatile zk_uint8 sum = 0;
            for (zk_uint32 i = 0; i < event->size; ++i) sum = sum + static_cast<const zk_uint8*>(event->data)[i];
        }
        return event->type == 3 ? newPeerAnswer : 0;
    }
    zk_int32 newPeerAnswer = 0;
};

struct Peer {
    Peer() {
        socket = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_DGRAM, 0);
        ws::sockaddr_in local{};
        local.sin_family = ws::WS_AF_INET;
        local.sin_addr.s_addr = __builtin_bswap32(kLoopback);
        ws::bind(socket, reinterpret_cast<const ws::sockaddr*>(&local), sizeof(local));
        zk_uint32 on = 1;
        ws::ioctlsocket(socket, ws::WS_FIONBIO, &on);
    }
    ~Peer() { ws::closesocket(socket); }
    void SendTo(zk_uint16 port, const zk_uint8* data, zk_uint32 size) {
        ws::sockaddr_in to{};
        to.sin_family = ws::WS_AF_INET;
        to.sin_port = __builtin_bswap16(port);
        to.sin_addr.s_addr = __builtin_bswap32(kLoopback);
        ws::sendto(socket, reinterpret_cast<const char*>(data), static_cast<zk_int32>(size), 0,
                   reinterpret_cast<const ws::sockaddr*>(&to), sizeof(to));
    }
    ws::SOCKET socket;
};

}  // namespace UDPSocketDatagramFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace UDPSocketDatagramFuzz;
    if (size < 1) return 0;
    ws::WSADATA started;
    ws::WSAStartup(0x0202, &started);
    {
        ZKTest::BufferHeap heap(1 << 20);
        {
            Peer peers[2];
            ByteCipher cipher;
            Answering listener;
            listener.newPeerAnswer = (data[0] & 8) != 0 ? 9 : 0;
            ZKNWD::Win32UDPSocket* socket =
                new (heap.get()) ZKNWD::Win32UDPSocket(heap.get(), new (heap.get()) ZKNWD::UDPIOStreamFactory);
            Check(socket->Bind(kLoopback, 0));
            const zk_uint16 port = socket->GetLocalPort(-1);
            zk_int32 value = (data[0] & 4) != 0 ? 1 : 0;
            zk_uint32 valueSize = 4;
            socket->SetOption(ZKNWD::Win32UDPSocket::kOptionAnnounceAtOnce, &value, &valueSize);
            value = (data[0] & 16) != 0 ? 0 : 1;
            socket->SetOption(ZKNWD::Win32UDPSocket::kOptionGrowChannels, &value, &valueSize);
            value = 600;  // small enough that the shared buffer's bounds matter
            socket->SetOption(ZKNWD::Win32UDPSocket::kOptionMaxMessageSize, &value, &valueSize);
            socket->SetEventListener(&listener, false);
            if ((data[0] & 3) != 0) Check(socket->SetCryptoListener(&cipher, (data[0] & 3) - 1u, 2048, 2048, 4));
            std::size_t at = 1;
            while (at < size) {
                const zk_uint8 op = data[at++];
                const zk_int32 pick = (op >> 2) & 1;
                if ((op & 3) == 0 || (op & 3) == 3) {
                    if (at >= size) break;
                    std::size_t length = data[at++];
                    if (length > size - at) length = size - at;
                    if ((op & 3) == 0) {
                        peers[pick].SendTo(port, data + at, static_cast<zk_uint32>(length));
                    } else if (ZKIO::ZKOutputStream* out = socket->AcquireOutputStream(pick)) {
                        const zk_uint32 taken = out->Write(data + at, static_cast<zk_uint32>(length));
                        Check(taken == 0 || taken == length);
                        socket->ReleaseOutputStream(pick);
                    }
                    at += length;
                } else if ((op & 3) == 1) {
                    socket->Update();
                } else {
                    for (zk_int32 index = 0; index < 4; ++index) {
                        ZKIO::ZKInputStream* in = socket->AcquireInputStream(index);
                        if (in == nullptr) continue;
                        zk_uint8 buffer[64];
                        for (int reads = 0; reads < 64; ++reads) {
                            const zk_int32 got = in->Read(buffer, sizeof(buffer));
                            Check(got <= static_cast<zk_int32>(sizeof(buffer)));
                            if (got <= 0) break;
                        }
                        socket->ReleaseInputStream(index);
                    }
                }
            }
            socket->Update();
            ZKKR::DeleteObject(socket, heap.get());
        }
        Check(heap->GetAllocatedBlockCount() == 0);
    }
    ws::WSACleanup();
    return 0;
}
