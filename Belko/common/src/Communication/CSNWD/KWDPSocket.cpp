/*
 * Runs many channels over one datagram socket, each found by its peer's address and port. Update
 * and Poll drive it: Process reads what has arrived, Dispatch hands each datagram to its peer's
 * channel, SendStep sends what channels have ready, and RunTimers handles timeouts and the final
 * shutdown. With a cipher listener set, both directions pass through the hook's queues, which come
 * back through DeliverDecrypted, SendEncrypted and ClosePeerChannel. Channels sit in a table of
 * reusable slots, so an index names one connection only until RetireChannel frees it. Events reach
 * the application through Emit, and a handler may call back in and move that table.
 */
#include "Belko/common/src/Communication/CSNWD/KWDPSocket.h"

#include <new>

#include "Belko/common/src/Communication/CSNWD/Win32UDPSocket.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Network/Kwdp/KWDPSocketSteps.h"
#include "ClassLibrary/Network/Kwdp/KWDPStream.h"

namespace CSNWD {

namespace KWDPSocketDetail {

plat::winsock::sockaddr_in MakeAddress(zk_uint32 address, zk_uint16 port) {
    return plat::winsock::MakeIPv4Address(address, port);
}

zk_uint32 AddressOf(const plat::winsock::sockaddr_in& peer) {
    return __builtin_bswap32(peer.sin_addr.s_addr);
}

zk_uint16 PortOf(const plat::winsock::sockaddr_in& peer) {
    return __builtin_bswap16(peer.sin_port);
}

// The downcast holds because New pairs this deleter only with a Win32UDPSocket.
void DeleteWin32(PlainUDPSocketBase* udp) {
    Win32UDPSocket::Delete(static_cast<Win32UDPSocket*>(udp));
}

// Assembles the value byte by byte, so the caller's pointer needs no alignment: bytes 10 27 00 00
// give 10000. A longer value is accepted and only its first four bytes are read.
bool ReadU32Option(const void* value, zk_uint32 length, zk_uint32* out) {
    if (value == nullptr || length < sizeof(zk_uint32)) return false;
    const zk_uint8* bytes = static_cast<const zk_uint8*>(value);
    *out = static_cast<zk_uint32>(bytes[0]) | (static_cast<zk_uint32>(bytes[1]) << 8) |
           (static_cast<zk_uint32>(bytes[2]) << 16) | (static_cast<zk_uint32>(bytes[3]) << 24);
    return true;
}

}  // namespace KWDPSocketDetail

const ZKNWD::KWDPOptionNumbers KWDPSocket::kOptionNumbers = ZKNWD::KWDPOptionNumbersOf<KWDPSocket>();

// Initial sequence numbers come from the online client's random source, which its tests can script.
KWDPSocket::KWDPSocket(PlainUDPSocketBase* udp, void (*deleter)(PlainUDPSocketBase*))
    : m_udp(udp), m_deleter(deleter), m_generator(&Belko::Security::RandomBytes) {}

// The new socket owns udp and deletes it in its destructor. When the allocation fails, null is
// returned and udp still belongs to the caller.
KWDPSocket* KWDPSocket::New(Win32UDPSocket* udp) {
    if (udp == nullptr) return nullptr;
    void* block = ZKKR::HeapNew(sizeof(KWDPSocket), alignof(KWDPSocket), Belko::System::GetClientAllocator());
    return block != nullptr ? ::new (block) KWDPSocket(udp, &KWDPSocketDetail::DeleteWin32) : nullptr;
}

// The listener is detached first, so tearing down channels cannot call into it. The hook and the
// datagram socket go after the channels, and an owned listener is deleted last.
KWDPSocket::~KWDPSocket() {
    // Nothing is told any more: the socket is going.
    CSNW::CSSocketEventListener* listener = m_listener;
    const bool owned = m_listenerOwned;
    m_listener = nullptr;
    for (Slot& slot : m_slots) DestroySlot(slot);
    m_slots.clear();
    m_peers.clear();
    m_refusals.clear();
    m_timeWait.Clear();
    m_crypto.RemoveCryptoListener();
    if (m_udp != nullptr && m_deleter != nullptr) m_deleter(m_udp);
    if (owned) delete listener;
}

// Also serves a half-built slot from CreateChannel, so each member may be null.
void KWDPSocket::DestroySlot(Slot& slot) {
    ZKKR::ZKAllocator* heap = Belko::System::GetClientAllocator();
    // Streams the application still holds outlive the channel: they must not point at it.
    if (slot.input != nullptr) slot.input->Bind(nullptr);
    if (slot.output != nullptr) slot.output->Bind(nullptr);
    // The channel was built on the two streams' rings, so it is deleted before the table gives up
    // its references to those streams.
    if (slot.channel != nullptr) ZKKR::DeleteObject(slot.channel, heap);
    slot.channel = nullptr;
    ZKUT::DropRef(slot.input);
    ZKUT::DropRef(slot.output);
}

// Whole seconds and the remainder are scaled separately, so a large counter is not multiplied by
// 1000 and overflowed. With frequency 10000000 and counter 25000000 this is 2000 + 500 = 2500 ms.
// A zero frequency gives 0 instead of a division by zero.
zk_uint64 KWDPSocket::GetNowMs() {
    const zk_uint64 frequency = ZKKR::GetClock().GetFrequency();
    const zk_uint64 counter = ZKKR::GetClock().GetCounter();
    return frequency == 0 ? 0 : (counter / frequency) * 1000 + (counter % frequency) * 1000 / frequency;
}

bool KWDPSocket::AllocateDatagramBuffer(zk_uint32 size) {
    try {
        m_datagram.assign(size, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Refilling the vector may move it, and a mode 2 hook writes into this buffer, so it must
    // learn the new address each time.
    m_crypto.SetDatagramBuffer(m_datagram.data(), size);
    return true;
}

// Takes the datagram and buffer sizes from the datagram socket; a failed query or an answer of 0
// selects the default.
bool KWDPSocket::Open() {
    if (!m_udp->IsOpen() && !m_udp->Open()) return false;
    zk_uint32 value = 0;
    zk_uint32 size = sizeof(value);
    // Kept apart from the option itself, as the ceiling to which SetOption clamps later requests.
    m_udpMaxDatagram = m_udp->GetOption(14, &value, &size) && value != 0 ? value : kDefaultDatagram;
    m_options.maxDatagramSize = m_udpMaxDatagram;
    // The size is passed by pointer and may have been overwritten, so it is set again before each
    // query.
    size = sizeof(value);
    m_options.sendBufferSize = m_udp->GetOption(12, &value, &size) && value != 0 ? value : kDefaultBuffer;
    size = sizeof(value);
    m_options.receiveBufferSize = m_udp->GetOption(9, &value, &size) && value != 0 ? value : kDefaultBuffer;
    if (!AllocateDatagramBuffer(m_options.maxDatagramSize)) {
        m_udp->Close();
        return false;
    }
    return true;
}

// Only the datagram socket closes here. Channels, peers and queued data stay until the timers
// finish a shutdown or the object is destroyed.
void KWDPSocket::Close() {
    m_udp->Close();
}

bool KWDPSocket::IsOpen() {
    return m_udp->IsOpen();
}

bool KWDPSocket::IsBound() {
    return m_udp->IsBound();
}

// Refused while a shutdown is under way or when already bound. Once the state is kShutDown, a
// successful bind makes it kOpen again.
bool KWDPSocket::Bind(zk_uint32 address, zk_uint16 port) {
    if (m_state == kClosingAll || m_state == kAllClosed || m_udp->IsBound()) return false;
    const plat::winsock::sockaddr_in local = KWDPSocketDetail::MakeAddress(address, port);
    if (!m_udp->Bind(&local)) return false;
    m_state = kOpen;
    return true;
}

// A peer stays in the map until its channel is retired, so late datagrams to an ended channel are
// still recognised as that peer's.
zk_int32 KWDPSocket::FindPeer(zk_uint32 address, zk_uint16 port) const {
    const auto it = m_peers.find(PeerKey(port, address));
    return it == m_peers.end() ? -1 : it->second;
}

// Connecting twice to one peer returns the same index and opens nothing new. The result is -1 for
// a zero address or port, during shutdown, or when no channel can be opened.
zk_int32 KWDPSocket::Connect(zk_uint32 address, zk_uint16 port) {
    if (m_state == kClosingAll || m_state == kAllClosed || address == 0 || port == 0) return -1;
    const zk_int32 existing = FindPeer(address, port);
    if (existing >= 0) return existing;
    const zk_int32 index = CreateChannel(address, port, true);
    if (index < 0) return index;
    m_state = kOpen;
    // A datagram of that peer already waiting for the cipher is the channel's first one.
    if (m_crypto.IsSet() && m_crypto.HasReceivedFrom(KWDPSocketDetail::MakeAddress(address, port))) {
        m_slots[static_cast<std::size_t>(index)].channel->TakeNothingReceived();
    }
    return index;
}

// The largest datagram a channel may build, leaving room for what the cipher adds: 1400 with an
// overhead of 32 gives 1368. An overhead as large as the datagram gives 0 rather than wrapping
// around.
zk_uint32 KWDPSocket::PacketSize() const {
    const zk_uint32 overhead = m_crypto.GetOverhead();
    return m_options.maxDatagramSize > overhead ? m_options.maxDatagramSize - overhead : 0;
}

// Reuses the most recently retired slot, or builds a new one, then opens it towards the peer.
// active is true when this side connects and false when answering a peer's request. The peer map
// is filled only after the open succeeds, so a failed channel is never found by address.
zk_int32 KWDPSocket::CreateChannel(zk_uint32 address, zk_uint16 port, bool active) {
    zk_int32 index = -1;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        ZKKR::ZKAllocator* heap = Belko::System::GetClientAllocator();
        Slot slot{nullptr, ZKNWD::KWDPInputStream::New(heap), ZKNWD::KWDPOutputStream::New(heap)};
        // The table holds one reference on each stream.
        if (slot.input != nullptr) slot.input->AddRef();
        if (slot.output != nullptr) slot.output->AddRef();
        if (slot.input != nullptr && slot.output != nullptr) {
            // The channel needs its index at construction, before the slot is in the table; this
            // is the position push_back will give it.
            const zk_int32 next = static_cast<zk_int32>(m_slots.size());
            void* block = ZKKR::HeapNew(sizeof(ZKNWD::KWDPChannel), alignof(ZKNWD::KWDPChannel), heap);
            if (block != nullptr) {
                slot.channel = ::new (block)
                    ZKNWD::KWDPChannel(*this, next, slot.input->GetRing(), slot.output->GetRing());
            }
        }
        if (slot.channel == nullptr) {
            DestroySlot(slot);
            return -1;
        }
        try {
            m_slots.push_back(slot);
            // Room for every slot up front lets SendStep list the ready channels without
            // allocating.
            m_ready.reserve(m_slots.size());
        } catch (const std::bad_alloc&) {
            DestroySlot(slot);
            return -1;
        }
        index = static_cast<zk_int32>(m_slots.size()) - 1;
    }
    // Taken only now, because push_back may have moved the table.
    Slot& slot = m_slots[static_cast<std::size_t>(index)];
    const zk_int64 result = ZKNWD::KWDPSocketSteps::OpenChannel(
        *slot.channel, *slot.input, *slot.output, m_options, PacketSize(), address, port, active);
    // The slot goes back on the free list with its streams, ready for reuse. The event carries
    // channel -1 because the application never received an index.
    if (result != 0) {
        slot.input->Close();
        slot.output->Reset();
        m_free.push_back(index);
        Emit(1, -1, address, port, result, nullptr, 0);
        return -1;
    }
    m_peers[PeerKey(port, address)] = index;
    // Dispatch records a refusal with index -1 before the channel exists; it is tied to the
    // channel here. Testing for a negative index skips a refusal already tied to another channel.
    for (Refusal& refusal : m_refusals) {
        if (refusal.address == address && refusal.port == port && refusal.index < 0) {
            refusal.index = index;
            slot.channel->MarkRefused();
            break;
        }
    }
    return index;
}

// A retired slot keeps its channel object, so its index still passes this test. Whether the
// channel is in use shows only in its state.
bool KWDPSocket::ValidChannel(zk_int32 channel) const {
    return channel >= 0 && static_cast<std::size_t>(channel) < m_slots.size() &&
           m_slots[static_cast<std::size_t>(channel)].channel != nullptr;
}

ZKNWD::KWDPChannel* KWDPSocket::GetChannel(zk_int32 channel) {
    return ValidChannel(channel) ? m_slots[static_cast<std::size_t>(channel)].channel : nullptr;
}

// Channel -1 closes all channels and moves the socket's own state along. A single channel is only
// told to close: its slot is freed later, by SendStep, once its output is finished.
bool KWDPSocket::Disconnect(zk_int32 channel) {
    if (channel == -1) {
        ZKNWD::KWDPSocketSteps::CloseAll(m_slots, &m_state);
        return true;
    }
    ZKNWD::KWDPChannel* target = GetChannel(channel);
    if (target == nullptr) return false;
    ZKNWD::KWDPSocketSteps::CloseLocally(*target);
    return true;
}

// Channel -1 asks about the socket as a whole, which counts as connected until the shutdown is
// complete. A channel still opening or already closing answers false.
bool KWDPSocket::IsConnected(zk_int32 channel) {
    if (channel == -1) return m_state != kShutDown;
    ZKNWD::KWDPChannel* target = GetChannel(channel);
    return target != nullptr && target->GetState() == ZKNWD::kKWDPEstablished;
}

// Only the first wait may block. The second, of 0 ms, lets whatever the timers produced go out in
// the same call instead of at the next update. Returns false once the socket has shut down.
bool KWDPSocket::Update(zk_int32 timeoutMs) {
    WaitFor(timeoutMs);
    Process();
    RunTimers();
    WaitFor(0);
    Process();
    return IsConnected(-1);
}

// The same round as Update without either wait.
bool KWDPSocket::Poll() {
    Process();
    RunTimers();
    Process();
    return IsConnected(-1);
}

// Tells WaitFor whether being writable matters. A datagram socket is writable nearly all the time,
// so asking for it with nothing to send would end each wait at once. With a cipher set, datagrams
// leave from the hook's queue, so only that queue counts.
bool KWDPSocket::AnythingToSend() const {
    if (m_crypto.IsSet()) return m_crypto.GetSendQueueLength() != 0;
    for (const Slot& slot : m_slots) {
        if (slot.channel != nullptr && slot.channel->GetState() != ZKNWD::kKWDPFree &&
            slot.channel->HasSomethingToSend()) {
            return true;
        }
    }
    return false;
}

// Status 3 alone is a failure, reported as event 10 with no channel or peer; any other status
// counts as success.
bool KWDPSocket::WaitFor(zk_int32 milliseconds) {
    UDPWaitResult result{};
    m_udp->Wait(&result, AnythingToSend(), true, milliseconds);
    if (result.status == 3) {
        Emit(10, -1, 0, 0, ZKNWD::KWDPPacket::MakeSocketErrorResult(result.error), nullptr, 0);
        return false;
    }
    return true;
}

// Values above 0x7FFFFFFF would turn into arbitrary negative numbers in the cast, so they all
// become -1: 0x80000000 gives -1, while 0x7FFFFFFF is passed unchanged.
bool KWDPSocket::Wait(zk_uint32 milliseconds) {
    return WaitFor(milliseconds > 0x7FFFFFFFu ? -1 : static_cast<zk_int32>(milliseconds));
}

bool KWDPSocket::Wake() {
    return m_udp->Wake();
}

// Receiving comes before sending, so answers to what just arrived can leave in the same round.
void KWDPSocket::Process() {
    if (!m_udp->IsBound()) return;
    ReceiveLoop();
    SendStep();
    // The send queue was just filled by SendStep. The receive queue is serviced again because a
    // pending decryption can finish without a new datagram arriving to trigger it.
    if (m_crypto.IsSet()) {
        m_crypto.ServiceSendQueue(*this);
        m_crypto.ServiceReceiveQueue(*this);
    }
}

// Reads until the socket has nothing more: status 0 is a datagram, 1 ends the loop, and anything
// else is an error raised as event 8, where a reply of 0 or 2 continues reading.
void KWDPSocket::ReceiveLoop() {
    while (m_udp->IsReadable()) {
        // Described anew on each pass, since an event handler may have changed the datagram size
        // and so reallocated the buffer.
        UDPBuffer buffer{static_cast<zk_uint32>(m_datagram.size()), m_datagram.data()};
        UDPReceiveResult result{};
        m_udp->ReceiveFrom(&result, &buffer);
        if (result.status == 1) break;
        const zk_uint32 address = KWDPSocketDetail::AddressOf(result.source);
        const zk_uint16 port = KWDPSocketDetail::PortOf(result.source);
        if (result.status != 0) {
            // Without a listener there is no reply to go on with: the loop stops.
            const zk_int32 reply = Emit(8, FindPeer(address, port), address, port,
                                        ZKNWD::KWDPPacket::MakeSocketErrorResult(result.error), nullptr, 0);
            if (reply == 0 || reply == 2) continue;
            break;
        }
        // The reported count is capped at the buffer's size, so a report of 2000 bytes for a
        // 1400-byte buffer is handled as 1400.
        const zk_uint32 length = result.bytes < m_datagram.size() ? result.bytes : static_cast<zk_uint32>(m_datagram.size());
        if (m_crypto.IsSet()) {
            const zk_int32 channel = FindPeer(address, port);
            // First: a known channel's first datagram, or a new peer's unless one of its datagrams
            // is waiting already (only a flagged datagram may open a channel).
            const bool first = channel >= 0 ? m_slots[static_cast<std::size_t>(channel)].channel->TakeNothingReceived()
                                            : !m_crypto.HasReceivedFrom(result.source);
            m_crypto.QueueReceived(result.source, channel, m_datagram.data(), length, first);
            // Every cipher output may land in the one datagram buffer, so each is handled before
            // the next receive reuses it.
            m_crypto.ServiceReceiveQueue(*this);
        } else {
            Dispatch(address, port, m_datagram.data(), length, false);
        }
    }
}

// Feeds one datagram to the channel's input stream. A return of 0 means the channel took nothing,
// and the application gets the raw bytes as event 6; newly readable data is event 7. Both are
// withheld for a refused channel.
void KWDPSocket::HandToChannel(zk_int32 index, const zk_uint8* data, zk_uint32 length) {
    bool readable = false;
    const zk_uint32 taken = m_slots[static_cast<std::size_t>(index)].input->PushDatagram(data, length, &readable);
    // The channel's events may have created channels and moved the table.
    ZKNWD::KWDPChannel* channel = m_slots[static_cast<std::size_t>(index)].channel;
    if (IsRefused(index)) return;
    if (taken == 0) Emit(6, index, channel->GetRemoteAddress(), channel->GetRemotePort(), 0, data, length);
    if (readable) Emit(7, index, channel->GetRemoteAddress(), channel->GetRemotePort(), 0, nullptr, 0);
}

// A known peer's datagram goes to its channel, or is dropped if that channel has ended. An unknown
// peer must send a connection request, which the listener answers: 0 or 1 accepts, 4 refuses, and
// any other reply drops the request without an answer.
void KWDPSocket::Dispatch(zk_uint32 address, zk_uint16 port, const zk_uint8* data, zk_uint32 length, bool decrypted) {
    const zk_int32 known = FindPeer(address, port);
    if (known >= 0) {
        const zk_uint16 state = m_slots[static_cast<std::size_t>(known)].channel->GetState();
        if (!ZKNWD::KWDPSocketSteps::IsEnded(state)) HandToChannel(known, data, length);
        return;
    }
    // A request shorter than a whole connection request would open a channel its engine then
    // refuses to read, left waiting until it times out: it is dropped here, unread.
    if (m_state == kClosingAll || m_state == kAllClosed || length < ZKNWD::KWDPPacket::kControlSize ||
        m_listener == nullptr) {
        return;
    }
    // Byte 5 is the packet type, and a plain datagram must be a connection request, with or
    // without the acknowledgement flag. Decrypted datagrams skip this test because
    // DeliverDecrypted lets an unknown peer through only on a flagged first datagram.
    if (!decrypted && data[5] != ZKNWD::kKWDPSyn && data[5] != ZKNWD::kKWDPSyn + ZKNWD::KWDPPacket::kAckFlag)
        return;
    const zk_int32 reply = Emit(3, -1, address, port, 0, data, length);
    // The handler may have connected to this peer itself: one peer never gets two channels.
    if (FindPeer(address, port) >= 0) {
        // Recurses once at most: the peer is now known, so the second call takes the branch at the
        // top.
        Dispatch(address, port, data, length, decrypted);
        return;
    }
    // A refused peer still gets a channel, so that the protocol can answer it. The record must
    // exist before CreateChannel, which ties it to the new index and marks the channel as refused.
    if (reply == 4) {
        try {
            m_refusals.push_back(Refusal{address, port, -1});
        } catch (const std::bad_alloc&) {
            return;
        }
    } else if (reply != 0 && reply != 1) {
        return;
    }
    const zk_int32 index = CreateChannel(address, port, false);
    if (index < 0) {
        // No channel was opened, so the unbound record must not stay behind to mark this peer's
        // next request as refused.
        if (reply == 4) m_refusals.pop_back();
        return;
    }
    // The request that opened the channel is also its first input.
    HandToChannel(index, data, length);
}

// The stored index is ignored and the peer looked up again, as the slot may have been retired or
// reused while the datagram waited for the cipher.
void KWDPSocket::DeliverDecrypted(const plat::winsock::sockaddr_in& peer, zk_int32, zk_uint8* data, zk_uint32 length,
                                  bool firstDatagram) {
    const zk_uint32 address = KWDPSocketDetail::AddressOf(peer);
    const zk_uint16 port = KWDPSocketDetail::PortOf(peer);
    // A leftover datagram of a retired channel ends here, so it cannot open a new one.
    if (!firstDatagram && FindPeer(address, port) < 0) return;
    Dispatch(address, port, data, length, true);
}

// A would-block (status 1) returns false quietly, while other failures also raise event 9. The
// listener's reply is not consulted: in both cases the hook keeps the datagram for another try.
bool KWDPSocket::SendEncrypted(const plat::winsock::sockaddr_in& peer, const zk_uint8* data, zk_uint32 length) {
    UDPBuffer buffer{length, const_cast<zk_uint8*>(data)};
    UDPSendResult result{};
    m_udp->SendTo(&result, &buffer, &peer);
    if (result.status == 0) return true;
    if (result.status != 1) {
        const zk_uint32 address = KWDPSocketDetail::AddressOf(peer);
        const zk_uint16 port = KWDPSocketDetail::PortOf(peer);
        Emit(9, FindPeer(address, port), address, port,
             ZKNWD::KWDPPacket::MakeSocketErrorResult(result.error), nullptr, 0);
    }
    return false;
}

void KWDPSocket::ClosePeerChannel(const plat::winsock::sockaddr_in& peer, zk_int32) {
    const zk_int32 index = FindPeer(KWDPSocketDetail::AddressOf(peer), KWDPSocketDetail::PortOf(peer));
    if (index >= 0) Disconnect(index);
}

// The peer's address and sequence are read before Retire clears the channel for reuse. The
// time-wait list keeps the last number sent, one below the next, for a later connection to the
// same peer.
void KWDPSocket::RetireChannel(zk_int32 index) {
    ZKNWD::KWDPChannel* channel = m_slots[static_cast<std::size_t>(index)].channel;
    const zk_uint32 address = channel->GetRemoteAddress();
    const zk_uint16 port = channel->GetRemotePort();
    m_timeWait.Add(address, port, ZKNWD::KWDPPacket::SequenceAdd(channel->GetNextSendSequence(), -1),
                   GetNowMs());
    m_peers.erase(PeerKey(port, address));
    channel->Retire();
    m_slots[static_cast<std::size_t>(index)].input->Close();
    m_slots[static_cast<std::size_t>(index)].output->Reset();
    m_free.push_back(index);
}

// Retires ended channels, gathers those with something to send, then sends in passes over them. A
// cipher set lets the step run even when the socket is not writable, because datagrams then go
// into the hook's queue.
void KWDPSocket::SendStep() {
    if (!m_crypto.IsSet() && !m_udp->IsWritable()) return;
    m_ready.clear();
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        ZKNWD::KWDPChannel* channel = m_slots[i].channel;
        if (channel == nullptr || channel->GetState() == ZKNWD::kKWDPFree) continue;
        // An ended channel is retired only after its output is finished, so its last packets still
        // leave.
        if (ZKNWD::KWDPSocketSteps::IsEnded(channel->GetState()) && channel->IsOutputFinished()) {
            RetireChannel(static_cast<zk_int32>(i));
            continue;
        }
        if (channel->HasSomethingToSend()) m_ready.push_back(static_cast<zk_int32>(i));
    }
    // What a datagram may hold for this step: the buffer less the cipher's overhead.
    m_sendLimit = static_cast<zk_uint32>(m_datagram.size()) > m_crypto.GetOverhead()
                      ? static_cast<zk_uint32>(m_datagram.size()) - m_crypto.GetOverhead()
                      : 0;
    // No limit on the passes: a datagram socket that would block ends the step.
    ZKNWD::KWDPSocketSteps::RunSendPasses(*this, m_ready, 0);
}

ZKNWD::KWDPChannel* KWDPSocket::GetReadyChannel(zk_int32 index) {
    return m_slots[static_cast<std::size_t>(index)].channel;
}

// Sends or queues one datagram for one channel. A turn ended moves on from this channel alone,
// while a step ended stops sending for all of them. A datagram above m_sendLimit ends the turn, as
// its encrypted form would not fit the buffer.
ZKNWD::KWDPSendOutcome KWDPSocket::SendNextDatagram(zk_int32 index, ZKNWD::KWDPChannel& channel) {
    zk_uint32 length = 0;
    const zk_uint8* datagram = channel.NextDatagram(&length);
    if (datagram == nullptr || length > m_sendLimit) return ZKNWD::kKWDPTurnEnded;
    const plat::winsock::sockaddr_in peer =
        KWDPSocketDetail::MakeAddress(channel.GetRemoteAddress(), channel.GetRemotePort());
    if (m_crypto.IsSet()) {
        // First: a connection request (with or without an acknowledgement), or the reset of a
        // refused request.
        const zk_uint8 type = datagram[5] >= ZKNWD::KWDPPacket::kAckFlag
                                  ? static_cast<zk_uint8>(datagram[5] - ZKNWD::KWDPPacket::kAckFlag)
                                  : datagram[5];
        const bool first = type == ZKNWD::kKWDPSyn || (type == ZKNWD::kKWDPReset && IsRefused(index));
        return m_crypto.QueueSend(peer, index, datagram, length, first) ? ZKNWD::kKWDPDatagramSent
                                                                        : ZKNWD::kKWDPTurnEnded;
    }
    UDPBuffer buffer{length, const_cast<zk_uint8*>(datagram)};
    UDPSendResult result{};
    m_udp->SendTo(&result, &buffer, &peer);
    if (result.status == 0) return ZKNWD::kKWDPDatagramSent;
    // All channels share the one socket, so if it would block for this channel it would block for
    // the rest too.
    if (result.status == 1) return ZKNWD::kKWDPStepEnded;
    const zk_int32 reply = Emit(9, index, channel.GetRemoteAddress(), channel.GetRemotePort(),
                                ZKNWD::KWDPPacket::MakeSocketErrorResult(result.error), nullptr, 0);
    // Without a listener Emit returns -1, which would otherwise stop the whole step; the extra
    // test limits the failure to this channel's turn.
    return reply == 0 || reply == 2 || m_listener == nullptr ? ZKNWD::kKWDPTurnEnded : ZKNWD::kKWDPStepEnded;
}

void KWDPSocket::OnOutputDrained(zk_int32 index, ZKNWD::KWDPChannel& channel) {
    if (!IsRefused(index)) Emit(4, index, channel.GetRemoteAddress(), channel.GetRemotePort(), 0, nullptr, 0);
}

// Once the shutdown is due, every slot is destroyed and the state becomes kShutDown, which makes
// Update and Poll return false.
void KWDPSocket::RunTimers() {
    const ZKNWD::KWDPTimerOutcome outcome =
        ZKNWD::KWDPSocketSteps::RunTimers(m_slots, &m_state, m_timeWait, GetNowMs());
    if (outcome != ZKNWD::kKWDPShutdownDue) return;
    for (Slot& slot : m_slots) DestroySlot(slot);
    m_slots.clear();
    // The free list holds indexes into the table just emptied, so it must be cleared with it.
    m_free.clear();
    m_peers.clear();
    m_refusals.clear();
    m_state = kShutDown;
}

// Asks the time-wait list rather than the generator directly, since the list knows the last
// numbers used with recently retired peers.
zk_uint16 KWDPSocket::TakeInitialSequence(zk_uint32 address, zk_uint16 port) {
    return m_timeWait.TakeInitialSequence(address, port, m_generator);
}

// Returns the listener's reply, or -1 without a listener, a value that no caller takes as
// acceptance. The data pointer is the caller's own buffer, passed on without a copy.
zk_int32 KWDPSocket::Emit(zk_uint32 kind, zk_int32 channel, zk_uint32 address, zk_uint16 port, zk_int64 result,
                          const void* data, zk_uint32 length) {
    if (m_listener == nullptr) return -1;
    CSNW::CSSocketEvent event{};
    event.localAddress = GetLocalAddress();
    event.localPort = GetLocalPort();
    event.remoteAddress = address;
    event.remotePort = port;
    event.kind = kind;
    event.channel = channel;
    event.data = data;
    event.length = length;
    event.result = result;
    return m_listener->OnSocketEvent(this, event);
}

// A refusal not yet tied to a channel has index -1 and so matches no real one.
bool KWDPSocket::IsRefused(zk_int32 channel) const {
    for (const Refusal& refusal : m_refusals) {
        if (refusal.index == channel) return true;
    }
    return false;
}

void KWDPSocket::OnChannelEvent(zk_int32 channel, zk_uint32 kind, zk_int64 result, const zk_uint8* data,
                                zk_uint32 length) {
    if (kind == 2) {
        // A refused request never reaches the application.
        for (auto it = m_refusals.begin(); it != m_refusals.end(); ++it) {
            if (it->index == channel) {
                // Erasing the record lets a later channel reuse this index without being silenced
                // as refused. Returning at once also avoids touching the iterator that the erase
                // invalidated.
                m_refusals.erase(it);
                return;
            }
        }
    }
    ZKNWD::KWDPChannel* target = GetChannel(channel);
    Emit(kind, channel, target != nullptr ? target->GetRemoteAddress() : 0,
         target != nullptr ? target->GetRemotePort() : 0, result, data, length);
}

// Adds a reference for the caller, to be given back through ReleaseInputStream. The stream object
// can outlive the channel, which DestroySlot unbinds from it.
ZKIO::ZKInputStream* KWDPSocket::AcquireInputStream(zk_int32 channel) {
    if (!ValidChannel(channel)) return nullptr;
    ZKNWD::KWDPInputStream* stream = m_slots[static_cast<std::size_t>(channel)].input;
    stream->AddRef();
    return stream;
}

bool KWDPSocket::ReleaseInputStream(zk_int32 channel) {
    if (!ValidChannel(channel)) return false;
    ZKNWD::KWDPInputStream* stream = m_slots[static_cast<std::size_t>(channel)].input;
    // The last reference is the table's own. One acquire raises the count to 2 and one release
    // returns it to 1; a further release is refused, so the slot never loses its stream.
    if (stream->GetRefCount() <= 1) return false;
    stream->Unref();
    return true;
}

ZKIO::ZKOutputStream* KWDPSocket::AcquireOutputStream(zk_int32 channel) {
    if (!ValidChannel(channel)) return nullptr;
    ZKNWD::KWDPOutputStream* stream = m_slots[static_cast<std::size_t>(channel)].output;
    stream->AddRef();
    return stream;
}

bool KWDPSocket::ReleaseOutputStream(zk_int32 channel) {
    if (!ValidChannel(channel)) return false;
    ZKNWD::KWDPOutputStream* stream = m_slots[static_cast<std::size_t>(channel)].output;
    if (stream->GetRefCount() <= 1) return false;
    // Ends the message being written while the caller still holds its reference, so bytes already
    // written are not left waiting for a flush.
    stream->Flush();
    stream->Unref();
    return true;
}

void KWDPSocket::SetEventListener(CSNW::CSSocketEventListener* listener, bool owned) {
    // Passing the current listener again only changes who owns it; deleting it here would leave
    // m_listener dangling.
    if (m_listenerOwned && m_listener != nullptr && m_listener != listener) delete m_listener;
    m_listener = listener;
    m_listenerOwned = owned;
}

// Protocol options are answered from m_options and other numbers go to the datagram socket, except
// the statistics and channel count options, which cannot be read.
bool KWDPSocket::GetOption(zk_uint32 number, void* value, zk_uint32* length) {
    if (value == nullptr || length == nullptr) return false;
    if (number == kOptionStatistics || number == kOptionChannelCount) return false;
    zk_uint32 answer = 0;
    if (!ZKNWD::KWDPSocketSteps::GetOption(m_options, kOptionNumbers, number, &answer)) {
        return m_udp->GetOption(number, value, length);
    }
    if (*length < sizeof(answer)) return false;
    zk_uint8* out = static_cast<zk_uint8*>(value);
    // Little-endian, matching ReadU32Option: 1400 is written as 78 05 00 00.
    for (zk_uint32 i = 0; i < 4; ++i) out[i] = static_cast<zk_uint8>(answer >> (8 * i));
    *length = sizeof(answer);
    return true;
}

bool KWDPSocket::SetOption(zk_uint32 number, const void* value, zk_uint32 length) {
    if (!ZKNWD::KWDPSocketSteps::IsProtocolOption(kOptionNumbers, number)) {
        zk_uint32 size = length;
        return m_udp->SetOption(number, value, &size);
    }
    zk_uint32 v = 0;
    if (!KWDPSocketDetail::ReadU32Option(value, length, &v)) return false;
    if (number == kOptionMaxDatagram) {
        // A request of 9000 over a socket limited to 1400 is stored as 1400, not rejected.
        if (v > m_udpMaxDatagram) v = m_udpMaxDatagram;
        // The size must leave at least one byte beyond the header and the cipher's overhead. The
        // buffer is reallocated before the option is stored, so the option never names a size
        // whose allocation failed.
        if (v <= ZKNWD::KWDPPacket::kHeaderSize + m_crypto.GetOverhead() || !AllocateDatagramBuffer(v))
            return false;
        m_options.maxDatagramSize = v;
        // Follows the assignment above, because PacketSize reads the option.
        ApplyPacketSize();
        return true;
    }
    // Only reserves room for that many channels; CreateChannel does not treat it as a limit. The
    // number is then passed on to the datagram socket as well.
    if (number == kOptionChannelCount) {
        try {
            m_slots.reserve(v);
            m_ready.reserve(v);
        } catch (const std::bad_alloc&) {
            return false;
        }
        zk_uint32 size = length;
        return m_udp->SetOption(number, value, &size);
    }
    return ZKNWD::KWDPSocketSteps::SetOption(m_options, kOptionNumbers, number, v);
}

// Free slots are skipped, since CreateChannel passes the current packet size when it opens them
// again.
void KWDPSocket::ApplyPacketSize() {
    for (Slot& slot : m_slots) {
        if (slot.channel != nullptr && slot.channel->GetState() != ZKNWD::kKWDPFree) {
            slot.output->GetRing().SetPacketSize(PacketSize());
        }
    }
}

bool KWDPSocket::SetCryptoListener(CSNW::CSSocketCryptoListener* listener, zk_uint32 mode, zk_uint32 sendQueueSize,
                                   zk_uint32 receiveQueueSize, zk_uint32 overhead) {
    // The hook also answers true when a listener was already set and nothing changed, so the
    // earlier state is needed to tell a new overhead from an old one.
    const bool wasSet = m_crypto.IsSet();
    const bool set = m_crypto.SetCryptoListener(listener, mode, sendQueueSize, receiveQueueSize, overhead);
    m_crypto.SetDatagramBuffer(m_datagram.data(), static_cast<zk_uint32>(m_datagram.size()));
    // Open channels' packets must leave room for the cipher's overhead, or they could never be sent.
    if (set && !wasSet) ApplyPacketSize();
    return set;
}

// Datagrams still queued are lost. Open channels keep their reduced packet size, which still fits,
// until the size is next applied.
void KWDPSocket::RemoveCryptoListener() {
    m_crypto.RemoveCryptoListener();
}

zk_uint32 KWDPSocket::GetRemoteAddress(zk_int32 channel) {
    ZKNWD::KWDPChannel* target = GetChannel(channel);
    return target != nullptr ? target->GetRemoteAddress() : 0;
}

zk_uint16 KWDPSocket::GetRemotePort(zk_int32 channel) {
    ZKNWD::KWDPChannel* target = GetChannel(channel);
    return target != nullptr ? target->GetRemotePort() : 0;
}

zk_uint32 KWDPSocket::GetLocalAddress() {
    const plat::winsock::sockaddr_in* local = m_udp->GetLocalSockAddr();
    return local != nullptr ? KWDPSocketDetail::AddressOf(*local) : 0;
}

zk_uint16 KWDPSocket::GetLocalPort() {
    const plat::winsock::sockaddr_in* local = m_udp->GetLocalSockAddr();
    return local != nullptr ? KWDPSocketDetail::PortOf(*local) : 0;
}

bool KWDPSocket::GetChannelStatistics(zk_int32 channel, ZKNWD::KWDPChannelStatistics* out) {
    ZKNWD::KWDPChannel* target = GetChannel(channel);
    return target != nullptr && target->GetStatistics(out);
}

bool KWDPSocket::SetChannelUserData(zk_int32 channel, zk_uintptr value) {
    ZKNWD::KWDPChannel* target = GetChannel(channel);
    if (target == nullptr) return false;
    target->SetUserData(value);
    return true;
}

// An invalid channel gives 0, the same as a stored value of 0.
zk_uintptr KWDPSocket::GetChannelUserData(zk_int32 channel) {
    ZKNWD::KWDPChannel* target = GetChannel(channel);
    return target != nullptr ? target->GetUserData() : 0;
}

}  // namespace CSNWD
