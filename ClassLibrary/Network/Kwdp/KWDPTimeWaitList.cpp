/*
 * Remembers a last sequence number per peer address and port for a limited time, so that a new
 * connection to that peer starts kReconnectGap past it instead of at a generated number.
 */
#include "ClassLibrary/Network/Kwdp/KWDPTimeWaitList.h"

#include "ClassLibrary/Network/Kwdp/KWDPPacket.h"

namespace ZKNWD {

void KWDPTimeWaitList::Add(zk_uint32 address, zk_uint16 port, zk_uint16 lastSequence, zk_uint64 nowMs) {
    m_entries.push_back(Entry{address, port, static_cast<zk_uint16>(lastSequence & 0x0FFF), nowMs});
}

zk_uint16 KWDPTimeWaitList::TakeInitialSequence(zk_uint32 address, zk_uint16 port, KWDPSequenceGenerator& generator) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->address == address && it->port == port) {
            const zk_uint16 sequence = KWDPPacket::SequenceAdd(it->lastSequence, static_cast<zk_int32>(kReconnectGap));
            // An entry serves one connection only.
            m_entries.erase(it);
            return sequence;
        }
    }
    return generator.NextInitialSequence();
}

void KWDPTimeWaitList::Expire(zk_uint64 nowMs) {
    // Ages are unsigned: at time 5 an entry stamped 8 would wrap to a huge age, hence the first
    // comparison. Checking just the front relies on entries being added in time order.
    while (!m_entries.empty() && nowMs >= m_entries.front().timeMs && nowMs - m_entries.front().timeMs >= kLifetimeMs) {
        m_entries.pop_front();
    }
}

}  // namespace ZKNWD
