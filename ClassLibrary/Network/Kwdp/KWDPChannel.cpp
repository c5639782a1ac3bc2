/*
 * Runs one side of a reliable, sequenced packet channel over datagrams. Receive takes a packet
 * without its prefix, stores data in the input ring and applies acknowledgements; Timer handles
 * timeouts, delayed acknowledgements and closing; NextDatagram hands out the next datagram to
 * send. These share the state, the window phase, the list of unacknowledged packets and the
 * tracking list of packets that arrived early. Numbered packets live in the output ring until
 * acknowledged, while other control packets wait in a single pending slot. The host hears of the
 * opening and the end through OnChannelEvent.
 */
#include "ClassLibrary/Network/Kwdp/KWDPChannel.h"

#include "ClassLibrary/Network/Kwdp/KWDPInputRing.h"
#include "ClassLibrary/Network/Kwdp/KWDPOutputRing.h"
#include "ClassLibrary/Network/Kwdp/KWDPPacket.h"

namespace ZKNWD {

namespace KWDPChannelDetail {

// a comes after b.
inline bool After(zk_uint32 a, zk_uint32 b) {
    // Strictly later: b itself does not count. Sequence numbers wrap, so a plain a > b would give
    // the wrong order around the wrap.
    return KWDPPacket::SequenceAtOrAfter(a, KWDPPacket::SequenceAdd(b, 1));
}

inline zk_uint16 Add(zk_uint32 a, zk_int32 delta) {
    return KWDPPacket::SequenceAdd(a, delta);
}

// Window and loss arithmetic: counts come from the peer (loss reports, its capacity), so a sum
// stops at the largest value instead of wrapping to a small window.
inline zk_uint32 AddCapped(zk_uint32 a, zk_uint32 b) {
    // The room left is tested before adding: with a = 0xFFFFFFF0 the room is 0x0F, so b = 0x20
    // gives 0xFFFFFFFF, not 0x10.
    return b > 0xFFFFFFFFu - a ? 0xFFFFFFFFu : a + b;
}

// Packet offsets after the prefix.
constexpr zk_uint32 kShortHeader = KWDPPacket::kHeaderSize - 2;
// Offsets in a received packet are two less than in a datagram being sent: the type is packet[3]
// in Receive but datagram[5] in PrepareDatagram.
constexpr zk_uint32 kShortControl = KWDPPacket::kControlSize - 2;

}  // namespace KWDPChannelDetail

KWDPChannel::KWDPChannel(KWDPChannelHost& host, zk_int32 index, KWDPInputRing& input, KWDPOutputRing& output,
                         KWDPLock* outputLock, KWDPFullInputPolicy fullInput)
    : m_host(host), m_index(index), m_input(input), m_output(output), m_outputLock(outputLock), m_fullInput(fullInput) {
    ResetState();
}

// A null lock is allowed and makes both calls do nothing.
void KWDPChannel::LockOutput() const {
    if (m_outputLock != nullptr) m_outputLock->Lock();
}

void KWDPChannel::UnlockOutput() const {
    if (m_outputLock != nullptr) m_outputLock->Unlock();
}

// Brings the protocol state back to that of an unused channel. The address, the port and
// m_nothingReceived are not touched, so Open and Retire set them afterwards.
void KWDPChannel::ResetState() {
    const KWDPOptions& options = Options();
    const zk_uint64 now = Now();
    m_state = kKWDPFree;
    // Phase 0 grows the window by the bytes acknowledged, phase 1 by one segment per round trip,
    // and phase 2 is recovery after loss reports.
    m_phase = 0;
    m_segment = options.maxDatagramSize;
    m_cwnd = m_targetWindow = 2 * m_segment;
    m_ssthresh = 0;
    m_peerWindow = m_peerCapacity = 0;
    m_lastAcknowledged = 0;
    // Sequence numbers use 12 bits, so -1 matches no acknowledgement and the first loss report
    // counts as a new one.
    m_lastLossAck = -1;
    m_lossPackets = m_lossBytes = 0;
    m_recoveryPoint = 0;
    m_result = 0;
    m_srtt = m_rttvar = m_cleanSrtt = m_cleanRttvar = 0;
    m_lastAckSent = m_lastReceived = 0;
    m_finSequence = 0;
    m_finConsumed = false;
    m_outOfOrderBytes = m_outOfOrderPackets = 0;
    m_advertisedWindow = 0;
    m_tracking.clear();
    m_unacked.clear();
    m_retransmit.clear();
    m_ackTimeMs = m_handshakeStartMs = m_lastSendMs = m_lastReceiveMs = m_lastAvoidanceMs = m_lastStatisticsMs = now;
    for (zk_uint32 i = 0; i < 7; ++i) m_control7[i] = 0;
    for (zk_uint32 i = 0; i < 15; ++i) m_control15[i] = 0;
    m_control7[0] = m_control15[0] = KWDPPacket::kPrefix0;
    m_control7[1] = m_control15[1] = KWDPPacket::kPrefix1;
    m_control15[5] = kKWDPLossReport;
    m_pendingControl = kNoControl;
    m_rto = options.initialRtoMs;
    for (zk_uint32 i = 0; i < 10; ++i) m_stats[i] = m_snapshot[i] = 0;
    m_bytesSent = m_bytesReceived = 0;
    m_statsChanged = false;
}

// An active open queues its SYN at once; a passive one waits for the peer's SYN in Receive.
zk_int64 KWDPChannel::Open(zk_uint32 address, zk_uint16 port, bool active) {
    ResetState();
    m_address = address;
    m_port = port;
    m_nothingReceived = true;
    if (active) {
        m_handshakeStartMs = Now();
        m_state = kKWDPSynSent;
        RequestControl(kKWDPSyn);
    } else {
        m_state = kKWDPPassive;
    }
    return 0;
}

zk_uint16 KWDPChannel::GetNextSendSequence() const {
    return m_output.GetNextSequence();
}

void KWDPChannel::RecordResult(zk_int64 result) {
    // The first cause wins: a timeout recorded before an abort is not replaced by what the closing
    // steps record later. 0 means that nothing has been recorded.
    if (m_result == 0) m_result = result;
}

// Puts the SYN into the output ring as a numbered packet, so it is tracked and resent like data.
// Its payload tells the peer the capacity of the input ring.
bool KWDPChannel::BuildSyn() {
    const zk_uint16 isn = static_cast<zk_uint16>(m_host.TakeInitialSequence(m_address, m_port) & 0x0FFF);
    zk_uint8 payload[8];
    KWDPPacket::WriteSynPayload(m_input.GetCapacity(), payload);
    LockOutput();
    const zk_uint16 previous = m_output.GetNextSequence();
    // The number must be set before the write, because the SYN itself takes it; a failed write
    // puts the old number back.
    m_output.SetNextSequence(isn);
    const bool written = m_output.WriteControlPacket(kKWDPSyn, payload, sizeof(payload));
    if (written) {
        // One before the initial number, so the acknowledgement of the SYN is the first that
        // counts as new.
        m_lastAcknowledged = KWDPChannelDetail::Add(isn, -1);
        m_output.SetSendingEnabled(true);
    } else {
        m_output.SetNextSequence(previous);
    }
    UnlockOutput();
    return written;
}

void KWDPChannel::TakeSynParameters(const zk_uint8* packet, zk_uint16 sequence) {
    // Until this point the capacity is 0, so the window that Receive worked out from the header
    // has to be replaced here.
    m_peerCapacity = m_peerWindow = KWDPPacket::ReadU32(packet + KWDPChannelDetail::kShortHeader + 4);
    m_lastReceived = sequence;
    m_input.SetNextExpected(KWDPChannelDetail::Add(sequence, 1));
    // Two behind makes the peer's SYN due for an acknowledgement without the usual delay. For SYN
    // 100 this gives 98, and AcknowledgementDecision finds 100 at or after 98 + 2.
    m_lastAckSent = KWDPChannelDetail::Add(sequence, -2);
    m_ssthresh = m_peerCapacity;
}

// The answer is 0 for a packet that is too short and for data that ReceiveData did not take.
// *readable turns true only when a packet fills the next place in order.
zk_uint32 KWDPChannel::Receive(const zk_uint8* packet, zk_uint32 length, bool* readable) {
    using namespace KWDPChannelDetail;
    *readable = false;
    if (packet == nullptr || length < kShortHeader) {
        ++m_droppedShort;
        return 0;
    }
    zk_uint8 type = packet[3];
    bool hasAcknowledge = false;
    if (type >= KWDPPacket::kAckFlag) {
        type = static_cast<zk_uint8>(type - KWDPPacket::kAckFlag);
        hasAcknowledge = true;
    }
    // These two types carry a payload that is read below without another length test.
    if ((type == kKWDPSyn || type == kKWDPLossReport) && length < kShortControl) {
        ++m_droppedShort;
        return 0;
    }
    // Both numbers have 12 bits and share packet[1]: its high nibble belongs to the sequence, its
    // low nibble to the acknowledgement. Bytes 0x37 0xA1 0x23 mean sequence 0xA37 and
    // acknowledgement 0x123.
    const zk_uint16 sequence = static_cast<zk_uint16>(packet[0] | ((packet[1] >> 4) << 8));
    const zk_uint16 acknowledge = static_cast<zk_uint16>(packet[2] | ((packet[1] & 0x0F) << 8));
    const zk_uint64 now = Now();
    m_peerWindow = KWDPPacket::WindowBytes(packet[4], m_peerCapacity);
    m_bytesReceived += length;
    m_lastReceiveMs = now;
    m_nothingReceived = false;
    zk_uint32 answer = length;

    switch (type) {
        case kKWDPSyn:
            if (KWDPPacket::SynTagMatches(packet + kShortHeader)) {
                // The peer's SYN and the acknowledgement of our own may come in either order. SYN
                // first leads to kKWDPSynExchanged, where the acknowledgement establishes the
                // channel; acknowledgement first leads to kKWDPSynAcknowledged, where the SYN
                // does.
                switch (m_state) {
                    case kKWDPPassive:
                        m_handshakeStartMs = now;
                        TakeSynParameters(packet, sequence);
                        RequestControl(kKWDPSyn);
                        m_state = kKWDPSynExchanged;
                        break;
                    case kKWDPSynSent:
                        TakeSynParameters(packet, sequence);
                        m_state = kKWDPSynExchanged;
                        break;
                    case kKWDPSynAcknowledged:
                        TakeSynParameters(packet, sequence);
                        Establish();
                        break;
                    case kKWDPRefused:
                        RequestControl(kKWDPReset);
                        RecordResult(KWDPPacket::MakeResult(kKWDPRequestRefused));
                        Close();
                        break;
                    default:
                        // A SYN seen again later means the peer may lack our acknowledgement, so
                        // one is sent anew.
                        RequestControl(kKWDPAck + KWDPPacket::kAckFlag);
                        break;
                }
            } else {
                RequestControl(kKWDPReset);
                RecordResult(KWDPPacket::MakeResult(kKWDPWrongTag));
                Close();
            }
            break;
        case kKWDPLossReport: {
            // Applied before the loss counts, so packets the peer already has leave the
            // unacknowledged list first; clearing the flag keeps the end of the method from
            // applying it again.
            ProcessAcknowledge(acknowledge);
            hasAcknowledge = false;
            if (KWDPPacket::SequenceAtOrAfter(acknowledge, m_lastAcknowledged)) {
                const zk_uint32 reportBytes = KWDPPacket::ReadU32(packet + kShortHeader);
                const zk_uint32 reportPackets = KWDPPacket::ReadU32(packet + kShortHeader + 4);
                // Counts add up only for reports with the same acknowledgement. During recovery
                // they are kept, because the windows were enlarged by m_lossBytes and must later
                // be reduced by it.
                if (static_cast<zk_int32>(acknowledge) != m_lastLossAck) {
                    m_lastLossAck = acknowledge;
                    if (m_phase != 2) m_lossPackets = m_lossBytes = 0;
                }
                m_lossPackets = AddCapped(m_lossPackets, reportPackets);
                m_lossBytes = AddCapped(m_lossBytes, reportBytes);
                // Two packets past a gap count as a loss. With 12000 bytes in flight, a segment of
                // 1400 and 1000 bytes reported, m_ssthresh becomes 6000, the target window 7000,
                // and the oldest packet is queued again without waiting for its timer.
                if (m_lossPackets >= 2) {
                    if (m_phase == 2) {
                        m_cwnd = AddCapped(m_cwnd, reportBytes);
                        m_targetWindow = AddCapped(m_targetWindow, reportBytes);
                    } else if (!m_unacked.empty()) {
                        const zk_uint32 half = m_output.GetSentOffset() / 2;
                        m_ssthresh = half > 2 * m_segment ? half : 2 * m_segment;
                        m_recoveryPoint = m_unacked.back().sequence;
                        m_cwnd = AddCapped(m_cwnd, m_lossBytes);
                        m_targetWindow = AddCapped(m_ssthresh, m_lossBytes);
                        if (m_cwnd < m_targetWindow) m_cwnd = m_targetWindow;
                        m_phase = 2;
                        QueueOldestForRetransmission();
                    }
                }
            }
            break;
        }
        case kKWDPDataLast:
        case kKWDPDataMore: {
            ++m_stats[7];
            if (m_state == kKWDPSynExchanged) {
                // Data numbered after the peer's SYN stands in for an acknowledgement that got
                // lost; older data is ignored.
                if (!After(sequence, m_lastReceived)) break;
                Establish();
            }
            const zk_uint16 s = m_state;
            if (s == kKWDPSynExchanged || s == kKWDPEstablished || s == kKWDPClosing || s == kKWDPClosingOpenPacket ||
                s == kKWDPFinAcknowledged || s == kKWDPFinSent) {
                bool taken = false;
                ReceiveData(packet, length, sequence, type == kKWDPDataMore, readable, &taken);
                if (!taken) answer = 0;
            } else {
                answer = 0;
            }
            break;
        }
        case kKWDPFin:
            ReceiveFin(sequence);
            break;
        case kKWDPReset:
            if (m_state == kKWDPRefused) {
                RecordResult(KWDPPacket::MakeResult(kKWDPResetWhileRefused));
                Close();
            } else {
                RecordResult(KWDPPacket::MakeResult(kKWDPResetReceived));
                Abort();
            }
            // Leaves before the common acknowledgement step, since the reset has already ended the
            // channel.
            return answer;
        default:
            break;
    }
    if (hasAcknowledge) ProcessAcknowledge(acknowledge);
    return answer;
}

// Stores one data packet unless it is a duplicate or does not fit. Receive has checked the length
// against the header, which keeps payloadSize from wrapping below zero.
void KWDPChannel::ReceiveData(const zk_uint8* packet, zk_uint32 length, zk_uint16 sequence, bool more, bool* readable,
                              bool* taken) {
    using namespace KWDPChannelDetail;
    bool duplicate = !After(sequence, m_lastReceived);
    std::size_t position = 0;
    if (!duplicate) {
        // m_tracking is sorted by distance from m_lastReceived, which stays right across the wrap:
        // after 4094, sequence 1 is at (1 - 4094) & 0xFFF = 3. The loop ends at a match or at the
        // place to insert.
        const zk_uint32 distance = (sequence - m_lastReceived) & 0x0FFFu;
        for (; position < m_tracking.size(); ++position) {
            const zk_uint32 at = (m_tracking[position].sequence - m_lastReceived) & 0x0FFFu;
            if (at == distance) {
                duplicate = true;
                break;
            }
            if (at > distance) break;
        }
    }
    if (duplicate) {
        // An already acknowledged packet coming again suggests the peer missed the
        // acknowledgement. If it is not acknowledged yet, the pending decision will cover it.
        if (KWDPPacket::SequenceAtOrAfter(m_lastAckSent, sequence)) RequestControl(kKWDPAck + KWDPPacket::kAckFlag);
        return;
    }
    const zk_uint32 datagramLength = length + 2;
    const zk_uint32 payloadSize = length - kShortHeader;
    // Evicting later packets (where the policy allows) makes room for earlier ones, which the
    // reader needs first.
    while (static_cast<zk_uint64>(m_input.GetFreeBytes()) < static_cast<zk_uint64>(payloadSize) + 4 &&
           m_fullInput == kKWDPEvictLaterWhenFull) {
        zk_uint16 evicted = 0;
        // What is evicted lies beyond the gap that this packet fills, so it was never covered by
        // an acknowledgement and the peer still has to send it again.
        if (!m_input.EvictLatestAfter(sequence, &evicted)) break;
        for (std::size_t i = 0; i < m_tracking.size(); ++i) {
            if (m_tracking[i].sequence == evicted) {
                // A size of 0 marks a packet that a loss report has already counted; it no longer
                // has a share in the totals.
                if (m_tracking[i].size != 0) {
                    m_outOfOrderBytes -= m_tracking[i].size > m_outOfOrderBytes ? m_outOfOrderBytes : m_tracking[i].size;
                    if (m_outOfOrderPackets > 0) --m_outOfOrderPackets;
                }
                if (i < position) --position;
                m_tracking.erase(m_tracking.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
    if (static_cast<zk_uint64>(m_input.GetFreeBytes()) < static_cast<zk_uint64>(payloadSize) + 4) return;
    m_input.PushPacket(sequence, more, packet + kShortHeader, payloadSize);
    *taken = true;
    ++m_stats[8];
    const bool inOrder = sequence == Add(m_lastReceived, 1);
    // An early packet is stored and tracked but not yet readable. The totals it adds to make
    // NextDatagram send a loss report.
    if (!inOrder) {
        ++m_outOfOrderPackets;
        m_outOfOrderBytes += datagramLength;
        m_tracking.insert(m_tracking.begin() + static_cast<std::ptrdiff_t>(position),
                          Tracked{sequence, static_cast<zk_uint16>(datagramLength)});
        return;
    }
    *readable = true;
    // The delay runs from the first packet that is not acknowledged; later ones must not restart
    // it, or steady traffic would keep putting the acknowledgement off.
    if (m_lastAckSent == m_lastReceived) m_ackTimeMs = Now();
    m_lastReceived = sequence;
    // Early packets that now follow on are taken in as well: with 10 received and 12 and 13
    // tracked, the arrival of 11 moves m_lastReceived to 13.
    while (!m_tracking.empty() && m_tracking.front().sequence == Add(m_lastReceived, 1)) {
        m_lastReceived = m_tracking.front().sequence;
        if (m_tracking.front().size != 0) {
            const zk_uint32 size = m_tracking.front().size;
            m_outOfOrderBytes -= size > m_outOfOrderBytes ? m_outOfOrderBytes : size;
            if (m_outOfOrderPackets > 0) --m_outOfOrderPackets;
        }
        m_tracking.erase(m_tracking.begin());
    }
}

void KWDPChannel::ReceiveFin(zk_uint16 sequence) {
    // Without the peer's SYN, m_lastReceived says nothing yet, so the number of the FIN can not be
    // judged.
    if (m_state == kKWDPSynSent || m_state == kKWDPSynAcknowledged) return;
    if (!KWDPChannelDetail::After(sequence, m_lastReceived)) return;
    // The number is just remembered here. AcknowledgementDecision consumes it once all data before
    // it has arrived.
    m_finSequence = sequence;
    switch (m_state) {
        case kKWDPSynExchanged:
        case kKWDPEstablished:
            // A packet the application still has open may be finished first; Timer then disables
            // sending and moves the state on.
            if (!m_output.HasOpenPacket()) {
                m_output.SetSendingEnabled(false);
                m_state = kKWDPPeerClosed;
            } else {
                m_state = kKWDPPeerClosedOpenPacket;
            }
            break;
        case kKWDPClosing:
            m_state = kKWDPPeerClosed;
            break;
        case kKWDPClosingOpenPacket:
            m_state = kKWDPPeerClosedOpenPacket;
            break;
        case kKWDPFinAcknowledged:
            MarkClosed();
            m_state = kKWDPChannelClosed;
            // The state is already kKWDPChannelClosed, which lets this call consume the FIN and
            // request its acknowledgement at once.
            AcknowledgementDecision();
            break;
        case kKWDPFinSent:
            m_state = kKWDPBothFinSent;
            break;
        default:
            break;
    }
}

bool KWDPChannel::AllSentAcknowledged() const {
    return KWDPChannelDetail::Add(m_lastAcknowledged, 1) == m_output.GetNextSequence();
}

// Handles a cumulative acknowledgement: frees the packets it covers, measures the round trip,
// adjusts the windows and moves the handshake or the closing forward.
void KWDPChannel::ProcessAcknowledge(zk_uint16 acknowledge) {
    using namespace KWDPChannelDetail;
    if (!KWDPPacket::SequenceAtOrAfter(acknowledge, Add(m_lastAcknowledged, 1))) return;
    LockOutput();
    const zk_uint16 newest = Add(m_output.GetNextSequence(), -1);
    // Checked again under the lock, and also against the newest number given out, so an
    // acknowledgement for something not yet written changes nothing.
    if (!After(acknowledge, m_lastAcknowledged) || !KWDPPacket::SequenceAtOrAfter(newest, acknowledge)) {
        UnlockOutput();
        return;
    }
    m_lastAcknowledged = acknowledge;
    m_output.DropAcknowledged(acknowledge);
    UnlockOutput();

    const zk_uint64 now = Now();
    bool haveSample = false;
    zk_uint64 sample = 0;
    zk_uint32 acknowledged = 0;
    while (!m_unacked.empty() && KWDPPacket::SequenceAtOrAfter(acknowledge, m_unacked.front().sequence)) {
        const Unacked& record = m_unacked.front();
        // A packet sent more than once gives no sample, because the acknowledgement could belong
        // to either sending. Among the others the shortest time is used.
        if (!record.retransmitted) {
            const zk_uint64 s = now >= record.timeMs ? now - record.timeMs : 0;
            if (!haveSample || s < sample) sample = s;
            haveSample = true;
        }
        // An acknowledged packet must also leave the retransmission queue.
        for (auto it = m_retransmit.begin(); it != m_retransmit.end(); ++it) {
            if (*it == record.sequence) {
                m_retransmit.erase(it);
                break;
            }
        }
        acknowledged += record.length;
        m_unacked.erase(m_unacked.begin());
    }
    if (haveSample) UpdateRtt(static_cast<zk_uint32>(sample > 0xFFFFFFFFu ? 0xFFFFFFFFu : sample), true);

    if (m_phase == 0) {
        m_cwnd = KWDPChannelDetail::AddCapped(m_cwnd, acknowledged);
        m_targetWindow = KWDPChannelDetail::AddCapped(m_targetWindow, acknowledged);
    }
    // Brings the window down in steps of half the bytes acknowledged, not below the target. With a
    // window of 10000 and a target of 7000, 2000 bytes acknowledged give 9000, and 8000 bytes give
    // 7000.
    if (m_targetWindow < m_cwnd) {
        const zk_uint32 half = acknowledged / 2;
        const zk_uint32 reduced = m_cwnd > half ? m_cwnd - half : 0;
        m_cwnd = reduced > m_targetWindow ? reduced : m_targetWindow;
    }

    switch (m_state) {
        case kKWDPSynSent:
            m_state = kKWDPSynAcknowledged;
            break;
        case kKWDPSynExchanged:
            Establish();
            break;
        case kKWDPBothFinSent:
            if (AllSentAcknowledged()) {
                MarkClosed();
                m_state = kKWDPChannelClosed;
                AcknowledgementDecision();
            }
            break;
        case kKWDPFinSent:
            if (AllSentAcknowledged()) m_state = kKWDPFinAcknowledged;
            break;
        case kKWDPEstablished:
        case kKWDPClosing:
        case kKWDPClosingOpenPacket:
        case kKWDPPeerClosed:
        case kKWDPPeerClosedOpenPacket:
            if (m_phase == 0) {
                if (m_ssthresh < m_targetWindow) m_phase = 1;
            } else if (m_phase == 2) {
                // Everything sent before the loss was noticed has arrived, so the enlargement by
                // reported bytes is taken back in full and normal growth goes on.
                if (KWDPPacket::SequenceAtOrAfter(acknowledge, m_recoveryPoint)) {
                    m_cwnd = m_cwnd > m_lossBytes ? m_cwnd - m_lossBytes : 0;
                    m_targetWindow = m_targetWindow > m_lossBytes ? m_targetWindow - m_lossBytes : 0;
                    m_lossBytes = m_lossPackets = 0;
                    m_phase = m_ssthresh < m_targetWindow ? 1 : 0;
                } else {
                    // A partial acknowledgement points to another lost packet, so the next oldest
                    // is resent. The windows shrink by the bytes acknowledged: with 3000 reported
                    // and 1000 acknowledged, both lose 1000 and 2000 stay on the account.
                    const zk_uint32 d = m_lossBytes < acknowledged ? m_lossBytes : acknowledged;
                    m_cwnd = m_cwnd > d ? m_cwnd - d : 0;
                    m_targetWindow = m_targetWindow > d ? m_targetWindow - d : 0;
                    m_lossBytes = m_lossBytes > acknowledged ? m_lossBytes - acknowledged : 0;
                    QueueOldestForRetransmission();
                }
            }
            break;
        default:
            break;
    }
}

// Derives the retransmission timeout from smoothed round-trip times. Samples that are not clean
// leave the second pair of averages alone, so that pair reflects measured times only.
void KWDPChannel::UpdateRtt(zk_uint32 sample, bool clean) {
    const KWDPOptions& options = Options();
    const double s = sample;
    auto update = [s](zk_uint32& srtt, zk_uint32& rttvar) {
        // A mean of 0 stands for no sample yet. A first sample of 100 gives mean 100 and variation
        // 50, which makes 300 before the limits.
        if (srtt == 0) {
            srtt = static_cast<zk_uint32>(s);
            rttvar = static_cast<zk_uint32>(s) / 2;
            return;
        }
        const double smoothed = 0.125 * s + 0.875 * srtt;
        srtt = static_cast<zk_uint32>(smoothed);
        // Measured against the new mean. With mean 100, variation 50 and sample 180, the mean
        // becomes 110, the difference 70 and the variation 55, so the timeout is 110 + 4 * 55 =
        // 330.
        const double difference = srtt > s ? srtt - s : s - srtt;
        rttvar = static_cast<zk_uint32>(0.25 * difference + 0.75 * rttvar);
    };
    update(m_srtt, m_rttvar);
    if (clean) {
        update(m_cleanSrtt, m_cleanRttvar);
        ++m_rttSamples;
    }
    zk_uint64 rto = static_cast<zk_uint64>(m_srtt) + 4ull * m_rttvar;
    // At least two acknowledgement delays, so that a delayed acknowledgement is not taken for a
    // loss. The maximum is applied last and wins if the two conflict.
    const zk_uint64 floor = 2ull * options.delayedAckMs;
    if (rto < floor) rto = floor;
    if (rto > options.maxRtoMs) rto = options.maxRtoMs;
    m_rto = static_cast<zk_uint32>(rto);
    m_statsChanged = true;
}

// Lengthens the timeout after an expiry by doubling mean and variation within limits.
void KWDPChannel::BackOff() {
    const KWDPOptions& options = Options();
    zk_uint64 srtt = 2ull * m_srtt;
    zk_uint64 rttvar = 2ull * m_rttvar;
    const zk_uint64 floor = 2ull * options.delayedAckMs;
    if (srtt < floor) srtt = floor;
    if (srtt > options.maxRtoMs) srtt = options.maxRtoMs;
    if (rttvar > options.maxRtoMs / 4) rttvar = options.maxRtoMs / 4;
    m_srtt = static_cast<zk_uint32>(srtt);
    m_rttvar = static_cast<zk_uint32>(rttvar);
    // A sample equal to the mean keeps the mean but cuts the variation to three quarters. Inside
    // the limits, mean 200 and variation 50 become 400 and 75, and the timeout goes from 400 to
    // 700.
    UpdateRtt(m_srtt, false);
}

KWDPChannel::Unacked* KWDPChannel::FindUnacked(zk_uint16 sequence) {
    for (Unacked& record : m_unacked) {
        if (record.sequence == sequence) return &record;
    }
    return nullptr;
}

void KWDPChannel::QueueRetransmission(zk_uint16 sequence) {
    // A number is queued at most once, since loss reports and the timer can both ask for the same
    // packet.
    for (zk_uint16 queued : m_retransmit) {
        if (queued == sequence) return;
    }
    m_retransmit.push_back(sequence);
}

void KWDPChannel::QueueOldestForRetransmission() {
    if (m_unacked.empty()) return;
    // Marked before it is sent again, so its acknowledgement gives no round-trip sample.
    m_unacked.front().retransmitted = true;
    QueueRetransmission(m_unacked.front().sequence);
}

// Does the periodic work in a fixed order: timeouts, retransmissions, acknowledgements, closing,
// window growth and statistics. An abort ends the pass at once.
void KWDPChannel::Timer(zk_uint64 nowMs) {
    if (m_state == kKWDPFree || m_state == kKWDPAborted) return;
    const KWDPOptions& options = Options();
    // The range test depends on the order of the state values, so a new state must not be placed
    // among the handshake states by accident.
    const bool handshake = m_state >= kKWDPSynSent && m_state <= kKWDPSynAcknowledged;
    if (handshake) {
        if (nowMs >= m_handshakeStartMs + options.connectTimeoutMs) {
            RecordResult(KWDPPacket::MakeResult(kKWDPConnectTimeOut));
            Abort();
            return;
        }
    } else if (options.idleTimeoutMs != 0) {
        if (nowMs >= m_lastSendMs + options.keepAliveMs) {
            RequestControl(kKWDPKeepAlive);
            m_lastSendMs = nowMs;
        }
        if (nowMs >= m_lastReceiveMs + options.idleTimeoutMs) {
            RecordResult(KWDPPacket::MakeResult(kKWDPIdleTimeOut));
            Abort();
            return;
        }
    }

    for (std::size_t i = 0; i < m_unacked.size(); ++i) {
        Unacked& record = m_unacked[i];
        // BackOff changes m_rto inside this loop, so records after the first expired one are
        // measured against the new timeout.
        if (nowMs < record.timeMs + m_rto) continue;
        // Resent handshake packets are not counted, because the connect timeout limits them.
        if (!handshake) {
            ++record.count;
            if (record.count >= options.retransmitLimit) {
                RecordResult(KWDPPacket::MakeResult(kKWDPRetransmissionLimit));
                Abort();
                return;
            }
        }
        record.timeMs = nowMs;
        record.retransmitted = true;
        QueueRetransmission(record.sequence);
        if (m_phase == 2) m_lossBytes = m_lossPackets = 0;
        m_phase = 0;
        // The window starts from what is in flight and ProcessAcknowledge lowers it towards the
        // target. With 20000 in flight and a segment of 1400, the window is 20000, m_ssthresh
        // 10000 and the target 2800.
        const zk_uint32 inFlight = m_output.GetSentOffset();
        m_cwnd = inFlight > 2 * m_segment ? inFlight : 2 * m_segment;
        m_ssthresh = m_cwnd / 2 > 2 * m_segment ? m_cwnd / 2 : 2 * m_segment;
        m_targetWindow = 2 * m_segment;
        BackOff();
    }

    AcknowledgementDecision();

    // The close was waiting for the application's open packet; now that it is finished, nothing
    // more may be written.
    if ((m_state == kKWDPClosingOpenPacket || m_state == kKWDPPeerClosedOpenPacket) && !m_output.HasOpenPacket()) {
        m_output.SetSendingEnabled(false);
        m_state = m_state == kKWDPClosingOpenPacket ? kKWDPClosing : kKWDPPeerClosed;
    }
    if ((m_state == kKWDPClosing || m_state == kKWDPPeerClosed) && m_output.IsDrained()) {
        if (!options.noFinClose) {
            // The FIN goes into the output ring. If it can not be written, the state stays as it
            // is and the next call tries again.
            if (RequestControl(kKWDPFin)) m_state = m_state == kKWDPClosing ? kKWDPFinSent : kKWDPBothFinSent;
        } else if (m_lastAckSent == m_lastReceived) {
            MarkClosed();
            m_state = kKWDPChannelClosed;
        }
    }

    if (m_phase == 1 && nowMs >= m_lastAvoidanceMs + m_srtt) {
        // The window grows only when it was nearly used up: with 14000 and a segment of 1400, the
        // peak must reach 12600. An idle sender thus does not build up a window it never tried.
        if (static_cast<zk_uint64>(m_output.GetPeakUsed()) + m_segment >= m_cwnd) {
            m_cwnd = KWDPChannelDetail::AddCapped(m_cwnd, m_segment);
            m_targetWindow = KWDPChannelDetail::AddCapped(m_targetWindow, m_segment);
        }
        m_lastAvoidanceMs = nowMs;
    }

    if (options.statistics) {
        if (nowMs >= m_lastStatisticsMs + 1000) {
            m_stats[6] = static_cast<zk_uint32>(m_bytesSent * 8000 / 1000);
            m_stats[9] = static_cast<zk_uint32>(m_bytesReceived * 8000 / 1000);
            m_lastStatisticsMs = nowMs;
            m_statsChanged = true;
        }
        if (m_statsChanged) {
            m_stats[0] = m_srtt;
            m_stats[1] = m_rttvar;
            m_stats[2] = m_cleanSrtt;
            m_stats[3] = m_cleanRttvar;
            // GetStatistics reads this copy, so its values come from one timer pass while the live
            // counters go on changing.
            for (zk_uint32 i = 0; i < 10; ++i) m_snapshot[i] = m_stats[i];
            m_statsChanged = false;
        }
    }
}

bool KWDPChannel::GetStatistics(KWDPChannelStatistics* out) const {
    if (out == nullptr || !Options().statistics) return false;
    for (zk_uint32 i = 0; i < 10; ++i) out->values[i] = m_snapshot[i];
    return true;
}

zk_uint32 KWDPChannel::FreeInputQuantised() const {
    const zk_uint32 capacity = m_input.GetCapacity();
    if (capacity == 0) return 0;
    // The window travels as a single byte, so the free space is converted there and back to get
    // the value the peer will see.
    const zk_uint8 window = KWDPPacket::WindowByte(m_input.GetFreeBytes(), capacity);
    return KWDPPacket::WindowBytes(window, capacity);
}

void KWDPChannel::AcknowledgementDecision() {
    using namespace KWDPChannelDetail;
    // Tells a peer that was shown less than one segment that room has returned; otherwise it could
    // wait without end. With 0 advertised and a segment of 1400, this happens once 1400 bytes are
    // free.
    if (m_advertisedWindow < m_segment && FreeInputQuantised() >= m_advertisedWindow + m_segment) {
        RequestControl(kKWDPAck + KWDPPacket::kAckFlag);
        // A pending reset keeps its slot, so the request may not have been accepted. Raising the
        // advertised value keeps the same update from being requested again before PrepareDatagram
        // records the real one.
        if (m_pendingControl == kKWDPAck + KWDPPacket::kAckFlag) {
            m_advertisedWindow = m_segment;
            return;
        }
    }
    bool finJustConsumed = false;
    const zk_uint16 s = m_state;
    // The FIN counts as received once everything before it has arrived: FIN 51 is consumed when
    // m_lastReceived is 50. The flag keeps that to one time, and its acknowledgement goes out
    // without delay.
    if ((s == kKWDPChannelClosed || s == kKWDPBothFinSent || s == kKWDPPeerClosed || s == kKWDPPeerClosedOpenPacket) &&
        !m_finConsumed && Add(m_finSequence, -1) == m_lastReceived) {
        m_lastReceived = m_finSequence;
        m_finConsumed = true;
        finJustConsumed = true;
    }
    if (m_lastAckSent == m_lastReceived) return;
    const zk_uint64 now = Now();
    if (now - m_ackTimeMs >= Options().delayedAckMs || finJustConsumed) {
        RequestControl(kKWDPAck + KWDPPacket::kAckFlag);
        m_ackTimeMs = now;
        return;
    }
    // Whatever is already waiting to go out can carry the acknowledgement, so no separate packet
    // is requested before the delay has passed.
    if (m_pendingControl != kNoControl || !m_retransmit.empty() || m_output.HasUnsentPacket()) return;
    // Two packets are enough to acknowledge early: with 20 acknowledged, receiving 22 triggers it
    // and 21 alone waits for the delay.
    if (KWDPPacket::SequenceAtOrAfter(m_lastReceived, Add(m_lastAckSent, 2))) {
        RequestControl(kKWDPAck + KWDPPacket::kAckFlag);
    }
}

// SYN and FIN are written to the output ring, so they are numbered and can be resent. The rest
// share one pending slot, in which a reset replaces anything, an acknowledgement replaces a
// keep-alive, and a keep-alive goes into an empty slot only.
bool KWDPChannel::RequestControl(zk_uint8 type) {
    switch (type) {
        case kKWDPSyn:
            return BuildSyn();
        case kKWDPFin: {
            LockOutput();
            const bool written = m_output.WriteControlPacket(kKWDPFin, nullptr, 0);
            UnlockOutput();
            return written;
        }
        case kKWDPKeepAlive:
            if (m_pendingControl == kNoControl) m_pendingControl = kKWDPKeepAlive;
            return true;
        case kKWDPReset:
            m_pendingControl = kKWDPReset;
            return true;
        case kKWDPAck + KWDPPacket::kAckFlag:
            if (m_pendingControl != kKWDPReset) m_pendingControl = type;
            return true;
        // Needs no slot: NextDatagram builds the report whenever out-of-order bytes are on the
        // account.
        case kKWDPLossReport:
            return true;
        default:
            return false;
    }
}

void KWDPChannel::Establish() {
    m_state = kKWDPEstablished;
    m_phase = 0;
    // Output was held back when the SYN went out; data may follow from here on.
    m_output.SetHeldBack(false);
    m_host.OnChannelEvent(m_index, 0, m_result, nullptr, 0);
}

void KWDPChannel::MarkClosed() {
    RecordResult(KWDPPacket::MakeResult(kKWDPClosed));
    m_input.SetClosedByChannel(true);
    m_output.SetSendingEnabled(false);
}

// Reports the end of the channel together with a copy of what is left in the output ring. Kind 1
// stands for a failed handshake and kind 2 for a later end.
void KWDPChannel::EmitFinal(zk_uint32 kind) {
    std::vector<zk_uint8> content;
    m_output.CopyContent(&content);
    const zk_int64 result = m_result;
    m_result = 0;
    // The pointer refers to a local copy, so the host must take what it needs before the call
    // returns; with nothing left it is null.
    m_host.OnChannelEvent(m_index, kind, result, content.empty() ? nullptr : content.data(),
                          static_cast<zk_uint32>(content.size()));
}

// Starts an orderly close and leaves the rest to Timer, which waits until the output is drained. A
// repeated call returns early, as the states from kKWDPClosing on are already past this point.
void KWDPChannel::Close() {
    const zk_uint16 s = m_state;
    if (s == kKWDPFree || s >= kKWDPClosing) return;
    if (!m_output.HasOpenPacket()) m_output.SetSendingEnabled(false);
    // No peer is connected yet, so there is nothing to drain; a SYN that arrives in kKWDPRefused
    // is answered with a reset.
    if (s == kKWDPPassive || s == kKWDPActive || s == kKWDPRefused) {
        MarkClosed();
        m_state = kKWDPRefused;
    } else if (s >= kKWDPSynSent && s <= kKWDPSynAcknowledged) {
        Abort();
    } else {
        m_state = m_output.HasOpenPacket() ? kKWDPClosingOpenPacket : kKWDPClosing;
    }
}

void KWDPChannel::Abort() {
    if (m_state == kKWDPAborted) return;
    // Taken before the state changes, because it decides which kind of event is reported.
    const bool handshake = m_state >= kKWDPSynSent && m_state <= kKWDPSynAcknowledged;
    m_output.SetHeldBack(false);
    // The reset stays in the pending slot, the one thing NextDatagram still sends for an aborted
    // channel.
    RequestControl(kKWDPReset);
    m_input.SetClosedByChannel(true);
    m_output.SetSendingEnabled(false);
    m_state = kKWDPAborted;
    // Comes last, when the state is already kKWDPAborted, so a host that calls Abort from the
    // event returns at once.
    EmitFinal(handshake ? 1 : 2);
}

// Frees the channel for reuse. An aborted channel has already reported its end, so no second event
// is sent for it.
void KWDPChannel::Retire() {
    if (m_state == kKWDPFree) return;
    if (m_state >= kKWDPSynSent && m_state <= kKWDPSynAcknowledged) {
        EmitFinal(1);
    } else if (m_state != kKWDPAborted) {
        EmitFinal(2);
    }
    // Follows EmitFinal, which still needs the result and the content of the output ring.
    ResetState();
    m_output.Reset();
    m_input.Clear();
    m_input.SetClosedByChannel(true);
    m_address = 0;
    m_port = 0;
    m_nothingReceived = true;
    m_userData = 0;
}

zk_uint32 KWDPChannel::SendWindow() const {
    // The peer's window is 0 until its SYN arrives and would block our own SYN, so the handshake
    // ignores it, and so does recovery.
    if (m_phase == 2 || (m_state >= kKWDPSynSent && m_state <= kKWDPSynAcknowledged)) return m_cwnd;
    return m_cwnd < m_peerWindow ? m_cwnd : m_peerWindow;
}

bool KWDPChannel::HasSomethingToSend() const {
    if (m_state == kKWDPAborted) return m_pendingControl != kNoControl;
    // The window need is left by NextDatagram when the next packet did not fit, so a blocked
    // packet does not report work until the window is large enough.
    if (m_output.HasUnsentPacket() && (m_output.GetWindowNeed() == 0 || SendWindow() >= m_output.GetWindowNeed())) {
        return true;
    }
    return !m_retransmit.empty() || m_pendingControl != kNoControl || m_outOfOrderBytes > 0;
}

bool KWDPChannel::HasMoreToSend() const {
    if (m_state == kKWDPAborted) return m_pendingControl != kNoControl;
    if (!m_retransmit.empty() || m_pendingControl != kNoControl || m_outOfOrderBytes > 0) return true;
    zk_uint32 offset = 0;
    zk_uint32 length = 0;
    if (!m_output.PeekUnsent(&offset, &length)) return false;
    // The same sum as in NextDatagram: bytes before the packet, 4 more, and its length. Offset
    // 2000 and length 500 need a window of 2504.
    return static_cast<zk_uint64>(offset) + 4 + length <= SendWindow();
}

bool KWDPChannel::IsOutputFinished() const {
    // For an aborted channel the output is finished as soon as its reset has been handed out.
    if (m_state == kKWDPAborted) return m_pendingControl == kNoControl;
    return m_output.IsDrained() && m_outOfOrderBytes == 0 && m_pendingControl == kNoControl;
}

// Completes a datagram in place just before it is sent, so a resent packet also carries the
// current acknowledgement and window.
zk_uint8* KWDPChannel::PrepareDatagram(zk_uint8* datagram, zk_uint32 length, bool firstTransmission) {
    datagram[0] = KWDPPacket::kPrefix0;
    datagram[1] = KWDPPacket::kPrefix1;
    const zk_uint64 now = Now();
    m_lastSendMs = now;
    zk_uint8 type = datagram[5];
    // Bytes from an earlier sending may still have the flag set; it is removed so that it is not
    // added twice.
    if (type >= KWDPPacket::kAckFlag) type = static_cast<zk_uint8>(type - KWDPPacket::kAckFlag);
    const zk_uint16 sequence = static_cast<zk_uint16>(datagram[2] | ((datagram[3] >> 4) << 8));
    const bool numbered = KWDPPacket::ConsumesSequence(type);
    if (numbered && firstTransmission) {
        // Recorded on the first sending only; a resent packet already has its record, which Timer
        // or QueueOldestForRetransmission updated.
        m_unacked.push_back(Unacked{sequence, static_cast<zk_uint16>(length), false, 0, now});
    }
    // Once the SYN is out, data stays back until Establish, because the peer's parameters are not
    // known yet.
    if (type == kKWDPSyn && m_state >= kKWDPSynSent && m_state <= kKWDPSynAcknowledged) m_output.SetHeldBack(true);
    // A packet carries an acknowledgement when one is owed; acknowledgement and loss report
    // packets do so even if it is a repeat.
    const bool carries = type != kKWDPKeepAlive && type != kKWDPReset &&
                         (m_lastAckSent != m_lastReceived || type == kKWDPLossReport || type == kKWDPAck);
    if (carries) {
        datagram[3] = static_cast<zk_uint8>((datagram[3] & 0xF0) | ((m_lastReceived >> 8) & 0x0F));
        datagram[4] = static_cast<zk_uint8>(m_lastReceived & 0xFF);
        // A loss report keeps its plain type although it acknowledges too, since Receive applies
        // its acknowledgement in the branch for that type.
        datagram[5] = type == kKWDPLossReport ? type : static_cast<zk_uint8>(type + KWDPPacket::kAckFlag);
        m_lastAckSent = m_lastReceived;
        m_ackTimeMs = now;
    } else {
        // Clears the number left by an earlier sending but keeps the high nibble, which belongs to
        // the sequence.
        datagram[3] = static_cast<zk_uint8>(datagram[3] & 0xF0);
        datagram[4] = 0;
        datagram[5] = type;
    }
    const zk_uint32 capacity = m_input.GetCapacity();
    const zk_uint8 window = KWDPPacket::WindowByte(m_input.GetFreeBytes(), capacity);
    datagram[6] = window;
    // Stores the rounded value the peer will compute, which AcknowledgementDecision compares with
    // the free space later.
    m_advertisedWindow = KWDPPacket::WindowBytes(window, capacity);
    m_bytesSent += length;
    if (numbered && type != kKWDPSyn && type != kKWDPFin) {
        ++m_stats[4];
        if (!firstTransmission) ++m_stats[5];
    }
    return datagram;
}

// Picks one datagram in the order loss report, retransmission, new data, pending control, or
// answers null. The bytes lie in the channel's own buffers or the output ring, and the control
// buffers are reused, so the caller must be done with them before asking again.
const zk_uint8* KWDPChannel::NextDatagram(zk_uint32* length) {
    *length = 0;
    if (m_state != kKWDPAborted) {
        if (m_outOfOrderBytes > 0) {
            KWDPPacket::WriteU32(m_outOfOrderBytes, m_control15 + 7);
            KWDPPacket::WriteU32(m_outOfOrderPackets, m_control15 + 11);
            m_control15[2] = m_control15[3] = m_control15[4] = 0;
            m_control15[5] = kKWDPLossReport;
            m_outOfOrderBytes = m_outOfOrderPackets = 0;
            // These packets are now reported. Size 0 keeps them from being subtracted later from
            // totals that no longer include them.
            for (Tracked& tracked : m_tracking) tracked.size = 0;
            *length = KWDPPacket::kControlSize;
            return PrepareDatagram(m_control15, KWDPPacket::kControlSize, false);
        }
        while (!m_retransmit.empty()) {
            const zk_uint16 sequence = m_retransmit.front();
            m_retransmit.pop_front();
            zk_uint32 offset = 0;
            zk_uint32 size = 0;
            LockOutput();
            zk_uint8* bytes = m_output.FindPacket(sequence, &offset, &size) ? m_output.PacketBytes(offset, size) : nullptr;
            UnlockOutput();
            // The packet is no longer in the ring, so its queue entry is dropped and the next one
            // tried.
            if (bytes == nullptr) continue;
            *length = size;
            return PrepareDatagram(bytes, size, false);
        }
        zk_uint32 offset = 0;
        zk_uint32 size = 0;
        LockOutput();
        if (m_output.PeekUnsent(&offset, &size)) {
            const zk_uint64 inFlight = static_cast<zk_uint64>(offset) + 4 + size;
            if (inFlight <= SendWindow()) {
                // Marked as sent under the same lock as the lookup, so the packet is not picked a
                // second time as new.
                m_output.MarkSent(size);
                zk_uint8* bytes = m_output.PacketBytes(offset, size);
                UnlockOutput();
                if (bytes != nullptr) {
                    *length = size;
                    return PrepareDatagram(bytes, size, true);
                }
                LockOutput();
            } else {
                // Remembers the window this packet needs, which HasSomethingToSend compares with
                // the current one.
                m_output.SetWindowNeed(static_cast<zk_uint32>(inFlight));
            }
        }
        UnlockOutput();
    }
    if (m_pendingControl != kNoControl) {
        zk_uint8 type = m_pendingControl;
        if (type >= KWDPPacket::kAckFlag) type = static_cast<zk_uint8>(type - KWDPPacket::kAckFlag);
        // The slot is emptied as the packet is handed out, so each request leads to one datagram.
        m_pendingControl = kNoControl;
        for (zk_uint32 i = 2; i < 7; ++i) m_control7[i] = 0;
        m_control7[5] = type;
        *length = KWDPPacket::kHeaderSize;
        return PrepareDatagram(m_control7, KWDPPacket::kHeaderSize, false);
    }
    return nullptr;
}

}  // namespace ZKNWD
