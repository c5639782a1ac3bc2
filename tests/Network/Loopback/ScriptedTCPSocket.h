// A TCP socket wrapper with no network behind it: connects at once, takes every send and hands
// out scripted receive chunks (would-block once they are used up, or a closed stream when asked).
#pragma once

#include <cstring>
#include <deque>
#include <vector>

#include "Belko/common/src/Communication/TCPSocketWrapper.h"
#include "Platform/Kernel/Winsock.h"

namespace NetworkTest {

// Replaces the network under a TCP connection with two buffers: Receive serves the queued chunks
// from the front, and Send appends to one continuous byte record. Setup calls succeed at once,
// except that listening and accepting are refused, and IsSet always reports the socket as ready.
class ScriptedTCPSocket : public Belko::Communication::TCPSocketWrapper {
public:
    std::deque<std::vector<zk_uint8>> chunks;
    std::vector<zk_uint8> sent;
    // Takes effect only once chunks is empty, so all scripted data is delivered before the close.
    bool closeAtEnd = false;

    bool Create() override { return true; }
    bool Close() override { return true; }
    bool Shutdown() override { return true; }
    bool Bind(zk_uint32, zk_uint16) override { return true; }
    bool Listen() override { return false; }
    TCPSocketWrapper* Accept(zk_uint32*, zk_uint16*) override { return nullptr; }
    bool Connect(zk_uint32, zk_uint16) override { return true; }
    bool GetLocalAddress(zk_uint32* ip, zk_uint16* port) override {
        if (ip != nullptr) *ip = 0x7F000001u;
        if (port != nullptr) *port = 1;
        return true;
    }
    bool GetSockName(plat::winsock::sockaddr_in* address) override {
        std::memset(address, 0, sizeof(*address));
        address->sin_family = plat::winsock::WS_AF_INET;
        return true;
    }
    bool Send(const void* bytes, zk_uint32 length, zk_uint32* sentCount) override {
        const zk_uint8* b = static_cast<const zk_uint8*>(bytes);
        // Boundaries between sends are not kept; a test must split the stream itself.
        sent.insert(sent.end(), b, b + length);
        *sentCount = length;
        return true;
    }
    bool Receive(void* buffer, zk_uint32 size, zk_uint32* received) override {
        *received = 0;
        // With nothing received, true means would-block and false means the stream has closed.
        if (chunks.empty()) return !closeAtEnd;
        std::vector<zk_uint8>& chunk = chunks.front();
        // One call never joins two chunks. A 10-byte chunk read with a 4-byte buffer comes out as
        // 4, 4 and 2 bytes.
        const zk_uint32 n = size < chunk.size() ? size : static_cast<zk_uint32>(chunk.size());
        if (n > 0) std::memcpy(buffer, chunk.data(), n);
        chunk.erase(chunk.begin(), chunk.begin() + n);
        // Dropped only when fully read; an empty scripted chunk therefore acts as a single
        // would-block.
        if (chunk.empty()) chunks.pop_front();
        *received = n;
        return true;
    }
    bool SetSendBufferSize(zk_uint32) override { return true; }
    bool SetReceiveBufferSize(zk_uint32) override { return true; }
    zk_uint32 GetSendBufferSize() override { return 0x4000; }
    zk_uint32 GetReceiveBufferSize() override { return 0x4000; }
    zk_int32 GetPendingError() override { return 0; }
    void ReportError(const char*, zk_int32) override {}
    bool AddToSet(plat::winsock::fd_set*, zk_int32*) override { return true; }
    bool IsSet(const plat::winsock::fd_set*) override { return true; }
};

}  // namespace NetworkTest
