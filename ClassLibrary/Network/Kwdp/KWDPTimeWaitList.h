// Peers whose channel was retired in the last two minutes, with the last sequence number used, so
// a reconnect to the same peer starts clear of packets still in flight from the old channel.
#pragma once

#include <deque>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKNWD {

class KWDPSequenceGenerator;

class KWDPTimeWaitList {
public:
    static constexpr zk_uint64 kLifetimeMs = 120000;
    static constexpr zk_uint32 kReconnectGap = 50;

    // Entries stay in insertion order; times are expected not to go backwards.
    void Add(zk_uint32 address, zk_uint16 port, zk_uint16 lastSequence, zk_uint64 nowMs);
    // The initial sequence number for a new channel to the peer: the last number used with it
    // plus 50 (the entry is then removed) while it is listed, else a generator draw.
    zk_uint16 TakeInitialSequence(zk_uint32 address, zk_uint16 port, KWDPSequenceGenerator& generator);
    // Drops entries from the front whose lifetime has passed.
    void Expire(zk_uint64 nowMs);
    void Clear() { m_entries.clear(); }
    zk_uint32 GetCount() const { return static_cast<zk_uint32>(m_entries.size()); }

private:
    struct Entry {
        zk_uint32 address;
        zk_uint16 port;
        zk_uint16 lastSequence;
        zk_uint64 timeMs;
    };
    std::deque<Entry> m_entries;
};

}  // namespace ZKNWD
