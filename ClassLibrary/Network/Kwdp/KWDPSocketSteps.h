// The steps both reliable-datagram sockets take alike: the class library's (ZKNWD::KWDPSocket, over
// the multi-channel UDP socket, locked) and the online client's (CSNWD::KWDPSocket, over a plain
// datagram socket, single-threaded). They differ in how datagrams come and go, in locking and in
// the numbers they give the options; the send step's passes, the timers and the shutdown they
// drive, closing every channel, opening a channel's streams and the options kept as plain values
// are written once here. A channel table is a vector of slots, each with a `channel` member (null
// where no channel was made); every step is linear in the table's size.
#pragma once

#include <cstddef>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Network/Kwdp/KWDPChannel.h"
#include "ClassLibrary/Network/Kwdp/KWDPTimeWaitList.h"

namespace ZKNWD {

class KWDPInputStream;
class KWDPOutputStream;

// The socket state both sockets keep: open after Bind or Connect, closing every channel, every
// channel closed, shut down (initially, and at the end of a shutdown).
enum KWDPSocketState : zk_uint16 {
    kKWDPSocketOpen = 0,
    kKWDPSocketClosingAll = 1,
    kKWDPSocketAllClosed = 2,
    kKWDPSocketShutDown = 3,
};

// The numbers one socket gives the protocol's options (the two sockets number them apart).
struct KWDPOptionNumbers {
    zk_uint32 maxDatagram;
    zk_uint32 receiveBuffer;
    zk_uint32 sendBuffer;
    zk_uint32 connectTimeout;
    zk_uint32 initialRto;
    zk_uint32 maxRto;
    zk_uint32 retransmitLimit;
    zk_uint32 keepAlive;
    zk_uint32 idleTimeout;
    zk_uint32 delayedAck;
    zk_uint32 statistics;
    zk_uint32 channelCount;
    zk_uint32 noFinClose;
};

// The numbers a socket class declares for the protocol's options; both sockets name them alike
// (kOptionMaxDatagram, kOptionReceiveBuffer, ...), with numbers of their own.
template <class Socket>
constexpr KWDPOptionNumbers KWDPOptionNumbersOf() {
    return {.maxDatagram = Socket::kOptionMaxDatagram,
            .receiveBuffer = Socket::kOptionReceiveBuffer,
            .sendBuffer = Socket::kOptionSendBuffer,
            .connectTimeout = Socket::kOptionConnectTimeout,
            .initialRto = Socket::kOptionInitialRto,
            .maxRto = Socket::kOptionMaxRto,
            .retransmitLimit = Socket::kOptionRetransmitLimit,
            .keepAlive = Socket::kOptionKeepAlive,
            .idleTimeout = Socket::kOptionIdleTimeout,
            .delayedAck = Socket::kOptionDelayedAck,
            .statistics = Socket::kOptionStatistics,
            .channelCount = Socket::kOptionChannelCount,
            .noFinClose = Socket::kOptionNoFinClose};
}

// What a socket answers for a channel's datagram in a send pass.
enum KWDPSendOutcome : zk_uint8 {
    kKWDPDatagramSent = 0,  // it went out
    kKWDPTurnEnded = 1,     // nothing went out: the channel leaves this step
    kKWDPStepEnded = 2,     // nothing went out and the whole send step ends
};

// The socket side of the send step's passes.
class KWDPSendHost {
public:
    virtual ~KWDPSendHost() {}
    // The channel at an index of the ready list; null when it is no longer in use.
    virtual KWDPChannel* GetReadyChannel(zk_int32 index) = 0;
    // Takes the channel's next datagram and hands it to the network.
    virtual KWDPSendOutcome SendNextDatagram(zk_int32 index, KWDPChannel& channel) = 0;
    // The channel's output is done after its datagram went out: event 4, output drained.
    virtual void OnOutputDrained(zk_int32 index, KWDPChannel& channel) = 0;
};

// Where a socket's shutdown stands after its timers ran.
enum KWDPTimerOutcome : zk_uint8 {
    kKWDPTimersRan = 0,     // nothing more to do
    kKWDPNowAllClosed = 1,  // the last channel just became free: the socket is all closed
    kKWDPShutdownDue = 2,   // all closed already: the socket may free its table and shut down
};

class KWDPSocketSteps {
public:
    // Refused, closed or aborted: the channel waits only to be retired once its output is done.
    static bool IsEnded(zk_uint16 state);

    // The send step's passes over the channels of the ready list: each pass sends at most one
    // datagram per channel, in list order, and keeps a channel for the next pass while it has
    // more to send; the step ends when the list is empty, when the host ends it or after
    // passLimit passes (0: no limit). After a datagram went out the host hears when the
    // channel's output is done: an aborted channel's once its reset is gone, any other's once
    // nothing is left to send or to have acknowledged.
    static void RunSendPasses(KWDPSendHost& host, std::vector<zk_int32>& ready, zk_uint32 passLimit);

    // Every channel's timers at now, then the shutdown's next step from *state (closing all
    // becomes all closed once every channel is free), then the time-wait list's expiry.
    template <class Slot>
    static KWDPTimerOutcome RunTimers(std::vector<Slot>& slots, zk_uint16* state, KWDPTimeWaitList& timeWait,
                                      zk_uint64 now);

    // Closes every channel, each recording "closed locally" unless it has a result already; the
    // socket (unless shut down) is then closing all, or all closed when none was in use.
    template <class Slot>
    static void CloseAll(std::vector<Slot>& slots, zk_uint16* state);
    // Closes one channel the same way.
    static void CloseLocally(KWDPChannel& channel);

    // Opens a channel's streams (the input sized by the receive buffer, the output by the send
    // buffer with packets cut at packetSize), binds them to it and starts its connection with the
    // peer. The result: 0, or the first failure (the streams are left for the caller to reset).
    static zk_int64 OpenChannel(KWDPChannel& channel, KWDPInputStream& input, KWDPOutputStream& output,
                                const KWDPOptions& options, zk_uint32 packetSize, zk_uint32 address,
                                zk_uint16 port, bool active);

    // Whether the number is one of the protocol's options under that numbering.
    static bool IsProtocolOption(const KWDPOptionNumbers& numbers, zk_uint32 id);
    // The value of an option the options hold: every protocol option but statistics (only ever
    // set) and the channel count; false for other numbers.
    static bool GetOption(const KWDPOptions& options, const KWDPOptionNumbers& numbers, zk_uint32 id,
                          zk_uint32* value);
    // Stores an option that is only kept (the buffer sizes, time-outs, limits, statistics and
    // no-FIN close); false for other numbers (the datagram size and the channel count, which each
    // socket handles itself, among them).
    static bool SetOption(KWDPOptions& options, const KWDPOptionNumbers& numbers, zk_uint32 id,
                          zk_uint32 value);

private:
    // The field behind a number the options hold as a number; null for the others.
    static zk_uint32 KWDPOptions::*HeldNumber(const KWDPOptionNumbers& numbers, zk_uint32 id);
};

template <class Slot>
KWDPTimerOutcome KWDPSocketSteps::RunTimers(std::vector<Slot>& slots, zk_uint16* state,
                                            KWDPTimeWaitList& timeWait, zk_uint64 now) {
    // A timer can end a channel, whose event may create channels and grow the table: by index.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].channel != nullptr) slots[i].channel->Timer(now);
    }
    KWDPTimerOutcome outcome = kKWDPTimersRan;
    if (*state == kKWDPSocketClosingAll) {
        bool allFree = true;
        for (const Slot& slot : slots) {
            if (slot.channel != nullptr && slot.channel->GetState() != kKWDPFree) allFree = false;
        }
        if (allFree) {
            *state = kKWDPSocketAllClosed;
            outcome = kKWDPNowAllClosed;
        }
    } else if (*state == kKWDPSocketAllClosed) {
        outcome = kKWDPShutdownDue;
    }
    timeWait.Expire(now);
    return outcome;
}

template <class Slot>
void KWDPSocketSteps::CloseAll(std::vector<Slot>& slots, zk_uint16* state) {
    bool any = false;
    // Closing can end a channel, whose event may create channels and grow the table: by index.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        KWDPChannel* each = slots[i].channel;
        if (each == nullptr) continue;
        if (each->GetState() != kKWDPFree) any = true;
        CloseLocally(*each);
    }
    if (*state != kKWDPSocketShutDown) *state = any ? kKWDPSocketClosingAll : kKWDPSocketAllClosed;
}

}  // namespace ZKNWD
