// Arbitrary datagrams into a UDP channel's input stream, with reads and skips of arbitrary sizes
// between them. Checked: nothing reads outside a datagram or the ring, a datagram is stored whole
// or not at all (header stripped exactly when it is there), reads never cross into the next
// datagram and return the bytes in the order they were stored.
//
// Layout: byte 0: bit 0 turns header checking off, bits 1-7 pick the ring size (16 + 8 x value);
// then records: an operation byte (low 2 bits: 0-1 push, 2 read, 3 skip; the rest a size), and
// for a push a length byte n and n bytes of datagram (cut at the end of the input).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Network/IOStreamFactory.h"
#include "ClassLibrary/Network/UDPChannel.h"
#include "ClassLibrary/Network/UDPHeader.h"
#include "ClassLibrary/Network/UDPInputStream.h"
#include "Fixtures/BufferHeap.h"

namespace UDPChannelInputFuzz {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace UDPChannelInputFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using UDPChannelInputFuzz::Check;
    if (size < 1) return 0;
    const bool headerCheck = (data[0] & 1) == 0;
    const zk_uint32 capacity = 16 + 8u * (data[0] >> 1);
    ZKTest::BufferHeap heap(1 << 16);
    {
        ZKNWD::UDPIOStreamFactory factory;
        ZKNWD::UDPChannel channel(&factory, heap.get(), 0);
        Check(channel.Open(plat::winsock::sockaddr_in{}, capacity, 64, 0, 1232) == 0);
        ZKNWD::UDPInputStream* input = channel.GetInputStream();
        input->SetHeaderCheck(headerCheck);
        // What the stream must give back: each stored datagram, in order.
        std::deque<std::vector<zk_uint8>> expected;
        std::size_t at = 1;
        while (at < size) {
            const zk_uint8 op = data[at++];
            if ((op & 3) < 2) {
                if (at >= size) break;
                std::size_t length = data[at++];
                if (length > size - at) length = size - at;
                // A copy of exactly the datagram, so a read past it is caught by the sanitizers.
                std::vector<zk_uint8> datagram(data + at, data + at + length);
                at += length;
                bool stored = false;
                const zk_uint32 taken = input->PushDatagram(datagram.empty() ? nullptr : datagram.data(),
                                                            static_cast<zk_uint32>(datagram.size()), &stored);
                const zk_uint8* payload = datagram.data();
                zk_uint32 payloadSize = static_cast<zk_uint32>(datagram.size());
                const bool hasHeader = ZKNWD::UDPHeader::Validate(payload, payloadSize);
                if (headerCheck && hasHeader) ZKNWD::UDPHeader::Strip(&payload, &payloadSize);
                if (headerCheck && !hasHeader) Check(taken == 0 && !stored);
                Check(stored == (taken != 0));
                if (stored) {
                    Check(taken == payloadSize);
                    expected.emplace_back(payload, payload + payloadSize);
                }
            } else {
                const zk_uint32 want = op >> 2;
                while (!expected.empty() && expected.front().empty()) expected.pop_front();
                const zk_uint32 remaining = input->GetRemainingSize();
                Check(remaining == (expected.empty() ? 0u : expected.front().size()));
                if ((op & 3) == 2) {
                    std::vector<zk_uint8> buffer(want + 1);
                    const zk_int32 got = input->Read(buffer.data(), want);
                    Check(got >= 0 && static_cast<zk_uint32>(got) <= want && static_cast<zk_uint32>(got) <= remaining);
                    if (got > 0) {
                        Check(std::memcmp(buffer.data(), expected.front().data(), got) == 0);
                        expected.front().erase(expected.front().begin(), expected.front().begin() + got);
                    }
                } else {
                    const zk_uint64 skipped = input->Skip(want);
                    Check(skipped <= want && skipped <= remaining);
                    if (skipped > 0)
                        expected.front().erase(expected.front().begin(), expected.front().begin() + skipped);
                }
            }
        }
    }
    Check(heap->GetAllocatedBlockCount() == 0);
    return 0;
}
