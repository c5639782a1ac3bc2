// Feeds arbitrary byte chunks through a connected stream into the TCP input stream, with reads,
// skips and the peer's end in between. Any bytes are valid stream data, so the findings sought
// are counts above what was asked or held, reads past the buffer, and a stream that stays open
// after the peer's end was received.
//
// Layout: a sequence of steps, each an op byte (mod 4) and a length byte: 0 sends the next
// length bytes (fewer when the input runs out) and receives; 1 reads length bytes; 2 skips
// length bytes; 3 ends the peer's side and receives.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Network/Win32TCPSocket.h"
#include "ClassLibrary/Network/ZKNetworkService.h"

namespace TCPInputStreamFuzz {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace TCPInputStreamFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using TCPInputStreamFuzz::Check;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0) return 0;
    // The smallest receive buffer the system allows, so that the stream's buffer fills up.
    const int small = 1;
    ::setsockopt(ends[0], SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
    Check(ZKNW::InitializeNetwork(nullptr));
    {
        ZKNWD::Win32TCPInputStream stream;
        Check(stream.Attach(ends[0]));
        Check(!stream.Attach(ends[0]));
        bool peerEnded = false;
        std::vector<std::uint8_t> scratch(256);
        std::size_t at = 0;
        std::size_t held = 0;  // bytes sent and not yet read or skipped
        while (at + 2 <= size) {
            const std::uint8_t op = data[at] % 4;
            std::size_t length = data[at + 1];
            at += 2;
            if (op == 0 && !peerEnded) {
                if (length > size - at) length = size - at;
                const ssize_t sent = length > 0 ? ::send(ends[1], data + at, length, MSG_NOSIGNAL) : 0;
                at += length;
                if (sent > 0) held += static_cast<std::size_t>(sent);
            } else if (op == 1) {
                const zk_uint32 before = stream.GetRemainingSize();
                const zk_int32 got = stream.Read(scratch.data(), static_cast<zk_uint32>(length));
                Check(got >= 0 && static_cast<std::size_t>(got) <= length && static_cast<zk_uint32>(got) <= before);
                Check(stream.GetRemainingSize() == before - static_cast<zk_uint32>(got));
                held -= static_cast<std::size_t>(got);
            } else if (op == 2) {
                const zk_uint32 before = stream.GetRemainingSize();
                const zk_uint64 skipped = stream.Skip(length);
                Check(skipped <= length && skipped <= before);
                held -= static_cast<std::size_t>(skipped);
            } else if (op == 3 && !peerEnded) {
                ::shutdown(ends[1], SHUT_WR);
                peerEnded = true;
            }
            if (op == 0 || op == 3) {
                while (stream.Receive()) {
                }
            }
            Check(stream.GetRemainingSize() <= held);
            Check(stream.HasMoreData() == (stream.GetRemainingSize() > 0));
        }
        // Everything sent arrives once the stream has room; then the peer's end closes it.
        if (!peerEnded) ::shutdown(ends[1], SHUT_WR);
        for (int round = 0; round < 4096 && stream.IsOpen(); ++round) {
            while (stream.Receive()) {
            }
            held -= stream.Skip(stream.GetRemainingSize());
        }
        Check(!stream.IsOpen());
        held -= stream.Skip(stream.GetRemainingSize());
        Check(held == 0);
    }
    ::close(ends[0]);
    ::close(ends[1]);
    Check(ZKNW::FinalizeNetwork(0, 0));
    return 0;
}
