// A recording event listener of a reliable datagram socket: every event in order (with a copy of
// its data), and the answer to an opening request, which refuses any peer but the expected one
// once a peer is expected. Free of the test framework, so the loopback servers' programs use it.
#pragma once

#include <vector>

#include "Belko/common/src/Communication/CSNW/CSSocket.h"

namespace NetworkTest {

constexpr zk_uint32 kKWDPLoopback = 0x7F000001u;

struct KWDPEventLog : public CSNW::CSSocketEventListener {
    struct Entry {
        CSNW::CSSocketEvent event;
        std::vector<zk_uint8> data;
    };
    std::vector<Entry> entries;
    zk_int32 requestAnswer = 0;
    // When set, an opening request (event 3) from any other peer is refused.
    bool peerExpected = false;
    zk_uint32 expectedAddress = 0;
    zk_uint32 expectedPort = 0;
    zk_uint32 refusedPeers = 0;

    void ExpectPeer(zk_uint32 address, zk_uint32 port) {
        peerExpected = true;
        expectedAddress = address;
        expectedPort = port;
    }
    zk_int32 OnSocketEvent(CSNW::CSSocket*, const CSNW::CSSocketEvent& event) override {
        Entry entry{event, {}};
        if (event.data != nullptr && event.length != 0) {
            const zk_uint8* bytes = static_cast<const zk_uint8*>(event.data);
            entry.data.assign(bytes, bytes + event.length);
        }
        entry.event.data = nullptr;
        entries.push_back(entry);
        if (event.kind != 3) return 0;
        if (peerExpected && (event.remoteAddress != expectedAddress || event.remotePort != expectedPort)) {
            ++refusedPeers;
            return 4;
        }
        return requestAnswer;
    }
    zk_uint32 Count(zk_uint32 kind) const {
        zk_uint32 n = 0;
        for (const Entry& entry : entries) n += entry.event.kind == kind ? 1 : 0;
        return n;
    }
    const CSNW::CSSocketEvent* Last(zk_uint32 kind) const {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (it->event.kind == kind) return &it->event;
        }
        return nullptr;
    }
};

}  // namespace NetworkTest
