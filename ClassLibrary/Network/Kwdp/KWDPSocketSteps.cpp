/*
 * Moves channels through opening, sending and closing for a socket that supplies the datagram
 * transport as a KWDPSendHost, and reads or stores its option values. The code keeps no state and
 * takes no lock itself: the ready list, the options and the channels belong to the caller. Options
 * go through HeldNumber, which turns a socket's own number into a KWDPOptions field, so getting
 * and setting share one mapping.
 */
#include "ClassLibrary/Network/Kwdp/KWDPSocketSteps.h"

#include "ClassLibrary/Network/Kwdp/KWDPPacket.h"
#include "ClassLibrary/Network/Kwdp/KWDPStream.h"

namespace ZKNWD {

bool KWDPSocketSteps::IsEnded(zk_uint16 state) {
    return state == kKWDPRefused || state == kKWDPChannelClosed || state == kKWDPAborted;
}

// With ready {4, 7} and both channels busy, the datagrams leave in the order 4, 7, 4, 7, so one
// busy channel cannot hold up the others. When passLimit stops the loop, ready still holds the
// channels with more to send.
void KWDPSocketSteps::RunSendPasses(KWDPSendHost& host, std::vector<zk_int32>& ready, zk_uint32 passLimit) {
    for (zk_uint32 pass = 0; (passLimit == 0 || pass < passLimit) && !ready.empty(); ++pass) {
        // The list is compacted in place: kept never passes r, so no unread entry is overwritten.
        // If 7 runs out in {4, 7, 9}, the pass leaves {4, 9}; a channel skipped by continue drops
        // out the same way.
        std::size_t kept = 0;
        for (std::size_t r = 0; r < ready.size(); ++r) {
            const zk_int32 index = ready[r];
            KWDPChannel* channel = host.GetReadyChannel(index);
            if (channel == nullptr) continue;
            const KWDPSendOutcome outcome = host.SendNextDatagram(index, *channel);
            if (outcome == kKWDPStepEnded) {
                ready.clear();
                return;
            }
            if (outcome != kKWDPDatagramSent) continue;
            const bool drained = channel->GetState() == kKWDPAborted
                                     ? channel->GetPendingControl() == KWDPChannel::kNoControl
                                     : channel->IsOutputFinished();
            // The channel is used again right after this call, so the host must keep the object
            // alive through its drained event.
            if (drained) host.OnOutputDrained(index, *channel);
            if (channel->HasMoreToSend()) ready[kept++] = index;
        }
        ready.resize(kept);
    }
}

void KWDPSocketSteps::CloseLocally(KWDPChannel& channel) {
    // Recorded before Close, which can end the channel and raise its event; the reason is then
    // already in place.
    channel.RecordResult(KWDPPacket::MakeResult(kKWDPClosedLocally));
    channel.Close();
}

zk_int64 KWDPSocketSteps::OpenChannel(KWDPChannel& channel, KWDPInputStream& input, KWDPOutputStream& output,
                                      const KWDPOptions& options, zk_uint32 packetSize, zk_uint32 address,
                                      zk_uint16 port, bool active) {
    zk_int64 result = input.Open(options.receiveBufferSize);
    if (result == 0 && !output.Open(options.sendBufferSize, packetSize)) {
        result = KWDPPacket::MakeResult(kKWDPOutOfMemory);
    }
    if (result != 0) return result;
    // Binding has to follow input.Open, which clears the stream's channel, and comes before
    // channel.Open because an unbound stream takes neither datagrams nor writes. If channel.Open
    // fails, both streams are left open and bound.
    input.Bind(&channel);
    output.Bind(&channel);
    return channel.Open(address, port, active);
}

// True does not mean that GetOption or SetOption will take the number: 49, the class library's
// channel count, is a protocol option here, yet both return false for it.
bool KWDPSocketSteps::IsProtocolOption(const KWDPOptionNumbers& numbers, zk_uint32 id) {
    const zk_uint32 all[] = {numbers.maxDatagram,     numbers.receiveBuffer, numbers.sendBuffer,
                             numbers.connectTimeout,  numbers.initialRto,    numbers.maxRto,
                             numbers.retransmitLimit, numbers.keepAlive,     numbers.idleTimeout,
                             numbers.delayedAck,      numbers.statistics,    numbers.channelCount,
                             numbers.noFinClose};
    for (zk_uint32 each : all) {
        if (each == id) return true;
    }
    return false;
}

// Statistics and no-FIN close have no entry because they are kept as flags, which the callers
// convert to and from numbers themselves.
zk_uint32 KWDPOptions::*KWDPSocketSteps::HeldNumber(const KWDPOptionNumbers& numbers, zk_uint32 id) {
    if (id == numbers.maxDatagram) return &KWDPOptions::maxDatagramSize;
    if (id == numbers.receiveBuffer) return &KWDPOptions::receiveBufferSize;
    if (id == numbers.sendBuffer) return &KWDPOptions::sendBufferSize;
    if (id == numbers.connectTimeout) return &KWDPOptions::connectTimeoutMs;
    if (id == numbers.initialRto) return &KWDPOptions::initialRtoMs;
    if (id == numbers.maxRto) return &KWDPOptions::maxRtoMs;
    if (id == numbers.retransmitLimit) return &KWDPOptions::retransmitLimit;
    if (id == numbers.keepAlive) return &KWDPOptions::keepAliveMs;
    if (id == numbers.idleTimeout) return &KWDPOptions::idleTimeoutMs;
    if (id == numbers.delayedAck) return &KWDPOptions::delayedAckMs;
    return nullptr;
}

bool KWDPSocketSteps::GetOption(const KWDPOptions& options, const KWDPOptionNumbers& numbers, zk_uint32 id,
                                zk_uint32* value) {
    if (id == numbers.noFinClose) {
        *value = options.noFinClose ? 1 : 0;
        return true;
    }
    zk_uint32 KWDPOptions::*held = HeldNumber(numbers, id);
    // On false, *value is left untouched.
    if (held == nullptr) return false;
    *value = options.*held;
    return true;
}

bool KWDPSocketSteps::SetOption(KWDPOptions& options, const KWDPOptionNumbers& numbers, zk_uint32 id,
                                zk_uint32 value) {
    if (id == numbers.statistics) {
        options.statistics = value != 0;
        return true;
    }
    if (id == numbers.noFinClose) {
        options.noFinClose = value != 0;
        return true;
    }
    // Each socket sizes its datagrams itself.
    if (id == numbers.maxDatagram) return false;
    // Must stay below the datagram size check: HeldNumber knows that number too and would hand
    // back a writable field.
    zk_uint32 KWDPOptions::*held = HeldNumber(numbers, id);
    if (held == nullptr) return false;
    options.*held = value;
    return true;
}

}  // namespace ZKNWD
