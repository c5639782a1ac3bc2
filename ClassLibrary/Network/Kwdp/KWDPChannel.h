// One reliable datagram connection to one peer: the protocol engine behind the handshake,
// acknowledgements, retransmission and its time-out estimate, loss reports and fast recovery, the
// congestion window, keep-alives, time-outs and both ways of closing. Packets live in the
// channel's rings (outgoing until acknowledged, incoming until read); the channel only tracks them.
//
// The engine is shared by every copy of the protocol. What differs between copies comes in from
// outside: the host (time, options, sequence numbers, events), a lock policy for the output ring
// (none where one thread drives everything) and the full-input policy (drop, or evict later
// packets first).
#pragma once

#include <deque>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKNWD {

class KWDPInputRing;
class KWDPOutputRing;

struct KWDPOptions {
    zk_uint32 maxDatagramSize = 1232;
    zk_uint32 receiveBufferSize = 16384;
    zk_uint32 sendBufferSize = 16384;
    zk_uint32 connectTimeoutMs = 20000;
    zk_uint32 initialRtoMs = 3000;
    zk_uint32 maxRtoMs = 5000;
    zk_uint32 retransmitLimit = 5;
    zk_uint32 keepAliveMs = 2000;
    zk_uint32 idleTimeoutMs = 30000;
    zk_uint32 delayedAckMs = 200;
    bool statistics = false;
    bool noFinClose = false;
};

// Smoothed RTT, its variation, the clean-sample pair, data packets sent and retransmitted, bits
// sent, data packets received and accepted, bits received.
struct KWDPChannelStatistics {
    zk_uint32 values[10];
};

// Taken around every change of the output ring's numbers and packets. The single-threaded copy
// passes none.
class KWDPLock {
public:
    virtual ~KWDPLock() {}
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

// The socket side of a channel.
class KWDPChannelHost {
public:
    virtual ~KWDPChannelHost() {}
    virtual zk_uint64 GetNowMs() = 0;
    virtual const KWDPOptions& GetOptions() = 0;
    // The initial number for a new connection to that peer (time-wait list, else the generator).
    virtual zk_uint16 TakeInitialSequence(zk_uint32 address, zk_uint16 port) = 0;
    // Event kinds 0 connected, 1 connect failed, 2 disconnected; data is the output ring's content.
    virtual void OnChannelEvent(zk_int32 channel, zk_uint32 kind, zk_int64 result, const zk_uint8* data,
                                zk_uint32 length) = 0;
};

enum KWDPChannelState : zk_uint16 {
    kKWDPFree = 0,
    kKWDPPassive = 1,
    kKWDPActive = 2,
    kKWDPSynSent = 3,
    kKWDPSynExchanged = 4,
    kKWDPSynAcknowledged = 5,
    kKWDPRefused = 6,
    kKWDPEstablished = 7,
    kKWDPClosing = 8,
    kKWDPClosingOpenPacket = 9,
    kKWDPChannelClosed = 10,
    kKWDPBothFinSent = 11,
    kKWDPFinAcknowledged = 12,
    kKWDPFinSent = 13,
    kKWDPPeerClosed = 14,
    kKWDPPeerClosedOpenPacket = 15,
    kKWDPAborted = 16,
};

enum KWDPFullInputPolicy : zk_uint8 {
    kKWDPDropWhenFull = 0,
    kKWDPEvictLaterWhenFull = 1,
};

class KWDPChannel {
public:
    static constexpr zk_uint8 kNoControl = 1;

    KWDPChannel(KWDPChannelHost& host, zk_int32 index, KWDPInputRing& input, KWDPOutputRing& output,
                KWDPLock* outputLock = nullptr, KWDPFullInputPolicy fullInput = kKWDPDropWhenFull);
    KWDPChannel(const KWDPChannel&) = delete;
    KWDPChannel& operator=(const KWDPChannel&) = delete;

    // Starts a connection with the peer (host-order address and port): active (a connection
    // request is written at once) or passive (waiting for the peer's). The rings must be open.
    zk_int64 Open(zk_uint32 address, zk_uint16 port, bool active);
    void MarkRefused() { m_state = kKWDPRefused; }
    // Whether nothing of the peer has been handled yet, clearing it: the cipher hook's
    // first-datagram flag for a known channel.
    bool TakeNothingReceived() {
        const bool nothing = m_nothingReceived;
        m_nothingReceived = false;
        return nothing;
    }

    // One packet, starting after the two prefix bytes. Answers 0 for a data packet refused (a
    // duplicate, no room), else length; readable is set when in-order data arrived. Packets too
    // short for their type are dropped unread (and counted).
    zk_uint32 Receive(const zk_uint8* packet, zk_uint32 length, bool* readable);
    void Timer(zk_uint64 nowMs);
    // The next datagram to send (prefix included), valid until the next call on the channel;
    // null when nothing is to be sent now.
    const zk_uint8* NextDatagram(zk_uint32* length);

    void Close();
    void Abort();
    // Back to free: the final event, the rings reset.
    void Retire();
    bool RequestControl(zk_uint8 type);
    // Records a result unless one is recorded already.
    void RecordResult(zk_int64 result);

    // The socket's send step.
    bool HasSomethingToSend() const;
    // Sent packets the window admits, a retransmission, a loss report or a control packet wait.
    bool HasMoreToSend() const;
    // Nothing left to send or to have acknowledged.
    bool IsOutputFinished() const;

    zk_uint16 GetState() const { return m_state; }
    zk_int32 GetIndex() const { return m_index; }
    zk_uint32 GetRemoteAddress() const { return m_address; }
    zk_uint16 GetRemotePort() const { return m_port; }
    zk_int64 GetResult() const { return m_result; }
    zk_uint32 GetRto() const { return m_rto; }
    zk_uint32 GetSmoothedRtt() const { return m_srtt; }
    zk_uint32 GetRttVariation() const { return m_rttvar; }
    zk_uint32 GetCongestionWindow() const { return m_cwnd; }
    zk_uint32 GetSlowStartThreshold() const { return m_ssthresh; }
    zk_uint8 GetPhase() const { return m_phase; }
    zk_uint16 GetLastAcknowledged() const { return m_lastAcknowledged; }
    zk_uint16 GetLastReceivedInOrder() const { return m_lastReceived; }
    zk_uint16 GetNextSendSequence() const;
    zk_uint8 GetPendingControl() const { return m_pendingControl; }
    zk_uint32 GetUnacknowledgedCount() const { return static_cast<zk_uint32>(m_unacked.size()); }
    zk_uint32 GetDroppedShortPackets() const { return m_droppedShort; }
    zk_uint32 GetRttSampleCount() const { return m_rttSamples; }
    bool GetStatistics(KWDPChannelStatistics* out) const;
    KWDPInputRing& GetInput() { return m_input; }
    KWDPOutputRing& GetOutput() { return m_output; }
    void SetUserData(zk_uintptr value) { m_userData = value; }
    zk_uintptr GetUserData() const { return m_userData; }

private:
    struct Unacked {
        zk_uint16 sequence;
        zk_uint16 length;
        bool retransmitted;
        zk_uint32 count;
        zk_uint64 timeMs;
    };
    struct Tracked {
        zk_uint16 sequence;
        zk_uint16 size;
    };

    void ResetState();
    const KWDPOptions& Options() const { return m_host.GetOptions(); }
    zk_uint64 Now() const { return m_host.GetNowMs(); }
    void LockOutput() const;
    void UnlockOutput() const;
    bool BuildSyn();
    void TakeSynParameters(const zk_uint8* packet, zk_uint16 sequence);
    void ProcessAcknowledge(zk_uint16 acknowledge);
    void ReceiveData(const zk_uint8* packet, zk_uint32 length, zk_uint16 sequence, bool more, bool* readable,
                     bool* taken);
    void ReceiveFin(zk_uint16 sequence);
    void UpdateRtt(zk_uint32 sample, bool clean);
    void BackOff();
    void AcknowledgementDecision();
    void Establish();
    void MarkClosed();
    void EmitFinal(zk_uint32 kind);
    void QueueRetransmission(zk_uint16 sequence);
    void QueueOldestForRetransmission();
    Unacked* FindUnacked(zk_uint16 sequence);
    zk_uint32 SendWindow() const;
    zk_uint32 FreeInputQuantised() const;
    zk_uint8* PrepareDatagram(zk_uint8* datagram, zk_uint32 length, bool firstTransmission);
    bool AllSentAcknowledged() const;

    KWDPChannelHost& m_host;
    zk_int32 m_index;
    KWDPInputRing& m_input;
    KWDPOutputRing& m_output;
    KWDPLock* m_outputLock;
    KWDPFullInputPolicy m_fullInput;
    zk_uint32 m_address = 0;
    zk_uint16 m_port = 0;
    zk_uintptr m_userData = 0;

    zk_uint16 m_state = kKWDPFree;
    zk_uint8 m_phase = 0;
    zk_int64 m_result = 0;
    bool m_nothingReceived = true;

    zk_uint32 m_rto = 0;
    zk_uint32 m_srtt = 0;
    zk_uint32 m_rttvar = 0;
    zk_uint32 m_cleanSrtt = 0;
    zk_uint32 m_cleanRttvar = 0;

    zk_uint16 m_lastAckSent = 0;
    zk_uint16 m_lastReceived = 0;
    zk_uint64 m_ackTimeMs = 0;
    zk_uint16 m_finSequence = 0;
    bool m_finConsumed = false;
    zk_uint32 m_outOfOrderBytes = 0;
    zk_uint32 m_outOfOrderPackets = 0;
    zk_uint32 m_advertisedWindow = 0;
    std::vector<Tracked> m_tracking;

    zk_uint32 m_segment = 0;
    zk_uint32 m_cwnd = 0;
    zk_uint32 m_ssthresh = 0;
    zk_uint32 m_targetWindow = 0;
    zk_uint32 m_peerWindow = 0;
    zk_uint32 m_peerCapacity = 0;
    zk_uint16 m_lastAcknowledged = 0;
    zk_int32 m_lastLossAck = -1;
    zk_uint32 m_lossPackets = 0;
    zk_uint32 m_lossBytes = 0;
    zk_uint16 m_recoveryPoint = 0;
    std::vector<Unacked> m_unacked;
    std::deque<zk_uint16> m_retransmit;

    zk_uint8 m_pendingControl = kNoControl;
    zk_uint8 m_control7[7] = {};
    zk_uint8 m_control15[15] = {};

    zk_uint64 m_handshakeStartMs = 0;
    zk_uint64 m_lastSendMs = 0;
    zk_uint64 m_lastReceiveMs = 0;
    zk_uint64 m_lastAvoidanceMs = 0;
    zk_uint64 m_lastStatisticsMs = 0;

    zk_uint32 m_stats[10] = {};
    zk_uint32 m_snapshot[10] = {};
    zk_uint64 m_bytesSent = 0;
    zk_uint64 m_bytesReceived = 0;
    bool m_statsChanged = false;
    zk_uint32 m_droppedShort = 0;
    zk_uint32 m_rttSamples = 0;
};

}  // namespace ZKNWD
