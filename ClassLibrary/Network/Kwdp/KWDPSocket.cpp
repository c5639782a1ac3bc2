/*
 * Runs the reliable protocol's channels over one UDP socket, slot i belonging to UDP channel i.
 * Datagrams come in as UDP socket events, go into the slot's input stream, and what the protocol
 * engine reports goes out through Emit to the application's callback or listener. Timers and
 * sending advance inside Update and Poll, so the owner has to keep calling one of them. The public
 * methods take m_lock where they touch slots, state or options; the event handlers and internal
 * steps use the same data without locking and rely on running inside a call that holds it.
 * Application callbacks therefore run under the lock too.
 */
#include "ClassLibrary/Network/Kwdp/KWDPSocket.h"

#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "ClassLibrary/Network/IOStreamFactory.h"
#include "ClassLibrary/Network/Kwdp/KWDPStream.h"
#include "ClassLibrary/Network/UDPChannel.h"
#include "ClassLibrary/Network/UDPInputStream.h"
#include "ClassLibrary/Network/Win32UDPSocket.h"
#include "ClassLibrary/Network/ZKNetworkService.h"

namespace ZKNWD {

namespace KWDPSocketDetail {

// Holds a mutex for a scope.
using Hold = ZKKR::ScopedLock;

// Copies four bytes in native byte order; memcpy lets the caller's value have any alignment. A
// size above 4 is accepted and the extra bytes are ignored.
bool ReadValue(const void* value, const zk_uint32* size, zk_uint32* out) {
    if (value == nullptr || size == nullptr || *size < 4) return false;
    std::memcpy(out, value, 4);
    return true;
}

}  // namespace KWDPSocketDetail

using KWDPSocketDetail::Hold;

const KWDPOptionNumbers KWDPSocket::kOptionNumbers = KWDPOptionNumbersOf<KWDPSocket>();

// Builds from the inside out: stream factory, UDP socket, then this socket. Each failure deletes
// only the newest finished object, because once the UDP socket exists it has been given the
// factory and this function no longer deletes it.
KWDPSocket* KWDPSocket::Create(ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) return nullptr;
    IOStreamFactory* factory = new (allocator) UDPIOStreamFactory;
    if (factory == nullptr) return nullptr;
    Win32UDPSocket* udp = new (allocator) Win32UDPSocket(allocator, factory);
    if (udp == nullptr) {
        ZKKR::DeleteObject(factory, allocator);
        return nullptr;
    }
    KWDPSocket* socket = new (allocator) KWDPSocket(allocator, udp);
    if (socket == nullptr) ZKKR::DeleteObject(udp, allocator);
    return socket;
}

ZKNW::ZKSocket* CreateKWDPSocket(void*) {
    ZKKR::ZKAllocator* allocator = ZKNW::GetNetworkAllocator();
    return KWDPSocket::Create(allocator != nullptr ? allocator : ZKKR::GetDefaultHeap());
}

KWDPSocket::KWDPSocket(ZKKR::ZKAllocator* allocator, Win32UDPSocket* udp) : m_allocator(allocator), m_udp(udp) {
    m_lock.Create();
    // Passed as not owned: this object deletes the UDP socket in its destructor, so the UDP socket
    // must not delete it in return.
    m_udp->SetEventListener(this, false);
    // New channels are announced, and their datagrams reported, as they come.
    zk_int32 value = 1;
    zk_uint32 size = 4;
    m_udp->SetOption(Win32UDPSocket::kOptionAnnounceAtOnce, &value, &size);
    value = static_cast<zk_int32>(m_options.maxDatagramSize);
    // SetOption takes the size by pointer and may write to it, so it is set again before the
    // second call.
    size = 4;
    m_udp->SetOption(Win32UDPSocket::kOptionMaxMessageSize, &value, &size);
}

KWDPSocket::~KWDPSocket() {
    {
        // The application's listener and callback go first, so nothing raised while the slots are
        // torn down reaches them. The scope ends before the UDP socket is deleted, so m_lock is
        // not held during that deletion.
        Hold lock(m_lock);
        DropListener();
        m_callback = nullptr;
        for (Slot& slot : m_slots) DestroySlot(slot);
        m_slots.clear();
        // The UDP socket's last events would find nothing here.
        m_udp->SetEventCallback(nullptr);
    }
    ZKKR::DeleteObject(m_udp, ZKKR::GetAllocatorOf(m_udp));
}

// Order matters here. The streams are unbound first because a caller that acquired one may keep it
// longer than the channel lives. The channel is deleted next because it was built on references to
// the streams' rings, and only then are the stream references dropped. The null checks let it
// clean up a half-built slot as well.
void KWDPSocket::DestroySlot(Slot& slot) {
    if (slot.input != nullptr) slot.input->Bind(nullptr);
    if (slot.output != nullptr) slot.output->Bind(nullptr);
    if (slot.channel != nullptr) ZKKR::DeleteObject(slot.channel, ZKKR::GetAllocatorOf(slot.channel));
    slot.channel = nullptr;
    ZKUT::DropRef(slot.input);
    ZKUT::DropRef(slot.output);
}

zk_uint64 KWDPSocket::GetNowMs() { return ZKNW::GetCurrentMilliseconds(); }

zk_uint16 KWDPSocket::TakeInitialSequence(zk_uint32 address, zk_uint16 port) {
    return m_timeWait.TakeInitialSequence(address, port, m_generator);
}

// A slot keeps its channel object for reuse after the connection is over, so a non-null pointer
// alone does not mean the channel is in use. The range test comes first, which also makes every
// index dead once m_slots has been cleared.
bool KWDPSocket::Live(zk_int32 index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_slots.size() &&
           m_slots[index].channel != nullptr && m_slots[index].channel->GetState() != kKWDPFree;
}

KWDPChannel* KWDPSocket::GetChannel(zk_int32 index) {
    Hold lock(m_lock);
    // Unlike the accessors that test Live, this also returns a channel that is currently free.
    return index >= 0 && static_cast<std::size_t>(index) < m_slots.size() ? m_slots[index].channel : nullptr;
}

zk_uint16 KWDPSocket::GetSocketState() {
    Hold lock(m_lock);
    return m_state;
}

// ---- channels ---------------------------------------------------------------------------------

bool KWDPSocket::SetUpChannel(zk_int32 index, zk_uint32 address, zk_uint16 port, bool active) {
    // Opens the protocol channel for a UDP channel index, building the slot's objects on first use
    // and reusing them afterwards. On failure it reports event 1 with channel -1, gives the UDP
    // channel back and returns false.
    if (index < 0) return false;
    // Index 3 on an empty vector creates slots 0 to 3, and those without a channel fail Live.
    // Growing can move the slots, which invalidates Slot references taken earlier, but channels
    // and streams are separate heap objects and keep their addresses.
    if (m_slots.size() <= static_cast<std::size_t>(index)) m_slots.resize(static_cast<std::size_t>(index) + 1);
    Slot& slot = m_slots[index];
    if (slot.channel == nullptr) {
        // The streams must exist before the channel, whose constructor takes references to their
        // rings.
        ZKUT::HoldRef(slot.input, KWDPInputStream::New(m_allocator));
        ZKUT::HoldRef(slot.output, KWDPOutputStream::New(m_allocator));
        if (slot.input != nullptr && slot.output != nullptr) {
            void* block = m_allocator->AllocateAligned(sizeof(KWDPChannel), alignof(KWDPChannel));
            if (block != nullptr) {
                slot.channel =
                    ::new (block) KWDPChannel(*this, index, slot.input->GetRing(), slot.output->GetRing(),
                                              this, kKWDPEvictLaterWhenFull);
            }
        }
        if (slot.channel == nullptr) {
            // Drops whichever stream was created and leaves the slot empty, so a later attempt at
            // this index starts from the beginning.
            DestroySlot(slot);
            Emit(1, -1, address, port, KWDPPacket::MakeResult(kKWDPOutOfMemory), nullptr, 0);
            m_udp->Disconnect(index);
            return false;
        }
    }
    // The UDP channel keeps each datagram whole, prefix included: the engine reads the prefix.
    if (UDPChannel* udpChannel = m_udp->GetChannel(index)) {
        if (udpChannel->GetInputStream() != nullptr) udpChannel->GetInputStream()->SetHeaderCheck(false);
    }
    const zk_int64 result = KWDPSocketSteps::OpenChannel(*slot.channel, *slot.input, *slot.output, m_options,
                                                         PacketSize(), address, port, active);
    if (result != 0) {
        slot.input->Close();
        slot.output->Reset();
        Emit(1, -1, address, port, result, nullptr, 0);
        m_udp->Disconnect(index);
        return false;
    }
    // Only an incoming request can be refused. The channel is opened even then, and is marked so
    // that the engine knows; its events are kept from the application.
    slot.refused = m_accepting.refuse && !active;
    // Lets Drain hand over the first datagram of an incoming channel without testing whether the
    // channel's state counts as ended.
    slot.fresh = !active;
    if (slot.refused) slot.channel->MarkRefused();
    return true;
}

// Returns the channel index, or -1 on failure. If a live channel to the same address and port
// exists, its index is returned and no second one is opened.
zk_int32 KWDPSocket::Connect(zk_uint32 address, zk_uint16 port) {
    Hold lock(m_lock);
    if (m_state == kClosingAll || m_state == kAllClosed || address == 0 || port == 0) return -1;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        const zk_int32 index = static_cast<zk_int32>(i);
        if (Live(index) && m_slots[i].channel->GetRemoteAddress() == address &&
            m_slots[i].channel->GetRemotePort() == port)
            return index;
    }
    // Recorded before the UDP call because the opened event can arrive inside it, and
    // OnSocketEvent looks for this record to set the channel up.
    m_accepting = Accepting{address, port, false, true};
    const zk_int32 index = m_udp->Connect(address, port);
    // The event handler clears the record, so a port that is still non-zero means no matching
    // event came. Zero can serve as the empty mark because port 0 was rejected above.
    const bool pending = m_accepting.port != 0;
    m_accepting = Accepting{};
    if (index < 0) return -1;
    // The UDP socket announces a new channel at once; one it had already is set up here.
    if (pending && !Live(index) && !SetUpChannel(index, address, port, true)) return -1;
    // Setup inside the event handler has no way to return its failure, so the outcome is read from
    // the slot here.
    if (!Live(index)) return -1;
    m_state = kOpen;
    return index;
}

bool KWDPSocket::Bind(zk_uint32 address, zk_uint16 port) {
    Hold lock(m_lock);
    if (m_state == kClosingAll || m_state == kAllClosed) return false;
    if (!m_udp->Bind(address, port)) return false;
    m_state = kOpen;
    return true;
}

// Only begins the close. The slot is retired later by SendStep, once the channel has ended and its
// output is finished, so Update or Poll must keep running. Index -1 closes all channels.
bool KWDPSocket::Disconnect(zk_int32 index) {
    Hold lock(m_lock);
    if (index == -1) {
        KWDPSocketSteps::CloseAll(m_slots, &m_state);
        return true;
    }
    if (!Live(index)) return false;
    KWDPSocketSteps::CloseLocally(*m_slots[index].channel);
    return true;
}

bool KWDPSocket::IsConnected(zk_int32 index) {
    Hold lock(m_lock);
    // For -1 the question is whether the socket has not yet shut down, so the answer is true even
    // with no connection open.
    if (index == -1) return m_state != kShutDown;
    return Live(index) && m_slots[index].channel->GetState() == kKWDPEstablished;
}

// The caller must pass an index with a channel; nothing is checked here. The channel and stream
// objects stay in the slot for SetUpChannel to reuse.
void KWDPSocket::RetireChannel(zk_int32 index) {
    Slot& slot = m_slots[index];
    KWDPChannel* channel = slot.channel;
    // Read out before Retire. The last sequence number used is one below the next to send, so a
    // next number of 0 is stored as 4095, for TakeInitialSequence to consult when the same peer
    // connects again.
    m_timeWait.Add(channel->GetRemoteAddress(), channel->GetRemotePort(),
                   KWDPPacket::SequenceAdd(channel->GetNextSendSequence(), -1), GetNowMs());
    channel->Retire();
    slot.input->Close();
    slot.output->Reset();
    slot.refused = false;
    slot.fresh = false;
}

// ---- the UDP socket's events --------------------------------------------------------------------

zk_int32 KWDPSocket::OnSocketEvent(ZKNW::ZKSocket*, ZKNW::ZKSocketEvent* event) {
    const zk_uint32 address = ZKNW::GetEventPeerAddress(event);
    const zk_uint16 port = ZKNW::GetEventPeerPort(event);
    const zk_uint8* data = static_cast<const zk_uint8*>(event->data);
    switch (event->type) {
        case kUDPEventNewPeer: {
            // The size test comes before data[5] is read and guarantees a full 7-byte header. With
            // no callback there is nobody to accept the peer, so it is declined.
            if (m_state == kClosingAll || m_state == kAllClosed || event->size <= 6 || data == nullptr || !HasCallback())
                return 9;
            // Only a connection request may open a channel: type byte 2, or 50 with the
            // acknowledgement flag.
            if (data[5] != kKWDPSyn && data[5] != kKWDPSyn + 48) return 9;
            // The application decides: 0 or 1 accepts, 4 opens a channel that is marked refused,
            // and any other reply declines the peer.
            const zk_int32 reply = Emit(3, -1, address, port, 0, data, event->size);
            if (reply != 0 && reply != 1 && reply != 4) return 9;
            // Kept for the opened event, which must name the same address and port to be acted on.
            m_accepting = Accepting{address, port, reply == 4, false};
            return 0;
        }
        case kUDPEventOpened:
            if (m_accepting.address == address && m_accepting.port == port) {
                const Accepting accepting = m_accepting;
                SetUpChannel(event->channel, address, port, accepting.active);
                // Cleared only after SetUpChannel, which still reads the refuse flag from
                // m_accepting.
                m_accepting = Accepting{};
            }
            return 0;
        case kUDPEventReadable:
            Drain(event->channel);
            return 0;
        case kUDPEventNotStored:
            if (Live(event->channel) && data != nullptr &&
                !KWDPSocketSteps::IsEnded(m_slots[event->channel].channel->GetState())) {
                // This datagram is taken from the event itself and not from the UDP channel's
                // stream, so it goes straight to the engine.
                bool readable = false;
                m_slots[event->channel].input->PushDatagram(data, event->size, &readable);
                if (readable && !m_slots[event->channel].refused) Emit(7, event->channel, address, port, 0, nullptr, 0);
            }
            return 0;
        case kUDPEventReleased:
            // The UDP socket let the channel go (a socket error, the peer's empty datagram).
            if (Live(event->channel)) {
                // The cause is recorded before the channel is aborted and retired. No Disconnect
                // is needed because the UDP channel is already gone.
                m_slots[event->channel].channel->RecordResult(static_cast<zk_int64>(event->result));
                m_slots[event->channel].channel->Abort();
                RetireChannel(event->channel);
            }
            return 0;
        default:
            return 0;
    }
}

// Moves everything waiting in the UDP channel's stream into the engine, one read at a time.
void KWDPSocket::Drain(zk_int32 index) {
    UDPChannel* udpChannel = m_udp->GetChannel(index);
    if (udpChannel == nullptr || udpChannel->GetInputStream() == nullptr) return;
    UDPInputStream* in = udpChannel->GetInputStream();
    for (zk_uint32 size = in->GetRemainingSize(); size != 0; size = in->GetRemainingSize()) {
        m_scratch.resize(size);
        const zk_int32 got = in->Read(m_scratch.data(), size);
        // Without this exit a stream that reports bytes but returns none would loop forever.
        if (got <= 0) break;
        // Datagrams for a dead slot are still read, so they are discarded and do not pile up in
        // the UDP stream.
        if (!Live(index)) continue;
        Slot& slot = m_slots[index];
        const bool fresh = slot.fresh;
        // Cleared before the datagram is handled, so the exemption from the ended test covers one
        // datagram only.
        slot.fresh = false;
        if (!fresh && KWDPSocketSteps::IsEnded(slot.channel->GetState())) continue;
        bool readable = false;
        const zk_uint32 taken = slot.input->PushDatagram(m_scratch.data(), static_cast<zk_uint32>(got), &readable);
        // Live is tested again because pushing a datagram can raise channel events and so run
        // application code.
        if (slot.refused || !Live(index)) continue;
        KWDPChannel* channel = slot.channel;
        // The engine took nothing from this datagram, so the application gets it raw as event 6.
        // The data lies in m_scratch, which the next read overwrites.
        if (taken == 0)
            Emit(6, index, channel->GetRemoteAddress(), channel->GetRemotePort(), 0, m_scratch.data(),
                 static_cast<zk_uint32>(got));
        if (readable) Emit(7, index, channel->GetRemoteAddress(), channel->GetRemotePort(), 0, nullptr, 0);
    }
}

void KWDPSocket::OnChannelEvent(zk_int32 channel, zk_uint32 kind, zk_int64 result, const zk_uint8* data,
                                zk_uint32 length) {
    // An event for an index without a channel is still passed on, with address and port 0.
    const bool known = channel >= 0 && static_cast<std::size_t>(channel) < m_slots.size() &&
                       m_slots[channel].channel != nullptr;
    // A refused request never reaches the application.
    if (known && m_slots[channel].refused) return;
    Emit(kind, channel, known ? m_slots[channel].channel->GetRemoteAddress() : 0,
         known ? m_slots[channel].channel->GetRemotePort() : 0, result, data, length);
}

// ---- updating ---------------------------------------------------------------------------------

void KWDPSocket::SendStep() {
    // Holds indices and not pointers: GetReadyChannel looks each one up again during the passes
    // and returns null if the channel is no longer live.
    std::vector<zk_int32> ready;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        const zk_int32 index = static_cast<zk_int32>(i);
        if (!Live(index)) continue;
        KWDPChannel* channel = m_slots[i].channel;
        // An ended channel stays until its output is finished, so its closing packets still get
        // out before the slot is retired.
        if (KWDPSocketSteps::IsEnded(channel->GetState()) && channel->IsOutputFinished()) {
            RetireChannel(index);
            // The UDP channel goes once it has sent what it holds.
            m_udp->Disconnect(index);
            continue;
        }
        if (channel->HasSomethingToSend()) ready.push_back(index);
    }
    // At most 1024 passes a step.
    KWDPSocketSteps::RunSendPasses(*this, ready, 1024);
}

KWDPChannel* KWDPSocket::GetReadyChannel(zk_int32 index) {
    return Live(index) ? m_slots[index].channel : nullptr;
}

// Sends at most one datagram for a channel. The writable size leaves out the two prefix bytes,
// hence the +2 in the test: with a packet size of 1400, 1398 writable bytes are enough.
KWDPSendOutcome KWDPSocket::SendNextDatagram(zk_int32 index, KWDPChannel& channel) {
    ZKIO::ZKOutputStream* out = m_udp->GetOutputStream(index);
    // Only what the UDP channel can take now is asked of the engine: a datagram it hands out
    // counts as sent.
    if (out == nullptr || out->GetWritableSize() + 2 < PacketSize()) return kKWDPTurnEnded;
    zk_uint32 length = 0;
    const zk_uint8* datagram = channel.NextDatagram(&length);
    // A length of 2 or less would hold no more than the prefix, leaving nothing to write after it
    // is skipped.
    if (datagram == nullptr || length <= 2 || length > PacketSize()) return kKWDPTurnEnded;
    // The UDP channel writes the two prefix bytes itself.
    if (out->Write(datagram + 2, length - 2) != length - 2) return kKWDPTurnEnded;
    out->Flush();
    return kKWDPDatagramSent;
}

void KWDPSocket::OnOutputDrained(zk_int32 index, KWDPChannel& channel) {
    // This event does not pass through OnChannelEvent, so the refused test is repeated here.
    if (!m_slots[index].refused)
        Emit(4, index, channel.GetRemoteAddress(), channel.GetRemotePort(), 0, nullptr, 0);
}

void KWDPSocket::RunTimers() {
    // The shared steps update m_state and the time-wait list; the return value says what is left
    // to do on the UDP socket.
    switch (KWDPSocketSteps::RunTimers(m_slots, &m_state, m_timeWait, GetNowMs())) {
        case kKWDPNowAllClosed:
            m_udp->Disconnect(-1);
            break;
        case kKWDPShutdownDue:
            m_udp->Disconnect(-1);
            // Done only once the UDP socket has closed its channels.
            if (m_udp->IsConnected(-1)) break;
            // The slots hold plain pointers, so each must be destroyed before the vector is
            // cleared. Setting kShutDown afterwards makes Update and Poll return false, which
            // tells the owner to stop calling.
            for (Slot& slot : m_slots) DestroySlot(slot);
            m_slots.clear();
            m_state = kShutDown;
            break;
        case kKWDPTimersRan:
            break;
    }
}

// The first UDP update brings in datagrams, so the timers and the send step work with the newest
// acknowledgements. The second one lets the UDP socket handle what SendStep just wrote without
// waiting for the next call.
bool KWDPSocket::Update() {
    Hold lock(m_lock);
    m_udp->Update();
    RunTimers();
    SendStep();
    m_udp->Update();
    return m_state != kShutDown;
}

// Follows the same order as Update, with the UDP socket's Poll in place of its Update.
bool KWDPSocket::Poll() {
    Hold lock(m_lock);
    m_udp->Poll();
    RunTimers();
    SendStep();
    m_udp->Poll();
    return m_state != kShutDown;
}

// Keeps m_lock for the whole wait, so locked calls from other threads block until it returns.
bool KWDPSocket::Wait(zk_int32 milliseconds) {
    Hold lock(m_lock);
    return m_udp->Wait(milliseconds);
}

// Not under the socket lock: it ends a wait that holds it.
bool KWDPSocket::Wake() { return m_udp->Wake(); }

// ---- streams, listeners, options ----------------------------------------------------------------

ZKIO::ZKInputStream* KWDPSocket::GetInputStream(zk_int32 index) {
    // The pointer is borrowed, with no reference added. A caller that keeps the stream should use
    // AcquireInputStream.
    Hold lock(m_lock);
    return Live(index) ? m_slots[index].input : nullptr;
}

ZKIO::ZKOutputStream* KWDPSocket::GetOutputStream(zk_int32 index) {
    Hold lock(m_lock);
    return Live(index) ? m_slots[index].output : nullptr;
}

ZKIO::ZKInputStream* KWDPSocket::AcquireInputStream(zk_int32 index) {
    Hold lock(m_lock);
    if (!Live(index)) return nullptr;
    // The added reference keeps the stream alive even after DestroySlot has unbound it and dropped
    // the slot's own.
    m_slots[index].input->AddRef();
    return m_slots[index].input;
}

bool KWDPSocket::ReleaseInputStream(zk_int32 index) {
    Hold lock(m_lock);
    if (!Live(index)) return false;
    m_slots[index].input->Unref();
    return true;
}

ZKIO::ZKOutputStream* KWDPSocket::AcquireOutputStream(zk_int32 index) {
    Hold lock(m_lock);
    if (!Live(index)) return nullptr;
    m_slots[index].output->AddRef();
    return m_slots[index].output;
}

bool KWDPSocket::ReleaseOutputStream(zk_int32 index) {
    Hold lock(m_lock);
    if (!Live(index)) return false;
    // Flushed before the reference is given up, because the caller may not touch the stream after
    // that.
    m_slots[index].output->Flush();
    m_slots[index].output->Unref();
    return true;
}

void KWDPSocket::DropListener() {
    // The listener pointer may address a base part inside a larger object. dynamic_cast to void*
    // yields the start of the complete object, which is the address the allocator lookup needs.
    if (m_listenerOwned && m_listener != nullptr)
        ZKKR::DeleteObject(m_listener, ZKKR::GetAllocatorOf(dynamic_cast<void*>(m_listener)));
    m_listener = nullptr;
    m_listenerOwned = false;
}

void KWDPSocket::SetEventListener(ZKNW::ZKSocketEventListener* listener, bool owned) {
    Hold lock(m_lock);
    // Setting the same listener again must not delete it; only the ownership flag is updated. A
    // listener and a callback exclude each other, so each setter clears the other one.
    if (listener != m_listener) DropListener();
    m_listener = listener;
    m_listenerOwned = owned && listener != nullptr;
    m_callback = nullptr;
}

void KWDPSocket::SetEventCallback(ZKNW::ZKSocketEventCallback callback) {
    Hold lock(m_lock);
    DropListener();
    m_callback = callback;
}

// Calls the application synchronously and returns its reply, or -1 when nobody is registered. The
// new-peer case counts on that -1 to decline. The data pointer belongs to the caller and is good
// only during the call.
zk_int32 KWDPSocket::Emit(zk_uint32 type, zk_int32 index, zk_uint32 address, zk_uint16 port, zk_int64 result,
                          const void* data, zk_uint32 size) {
    if (!HasCallback()) return -1;
    ZKNW::ZKSocketEvent event{.localAddress = m_udp->GetLocalAddress(-1),
                              .peerAddress = address,
                              .localPortWord = m_udp->GetLocalPort(-1),
                              .peerPortWord = port,
                              .type = type,
                              .channel = index,
                              .data = data,
                              .size = size,
                              .result = static_cast<zk_uint64>(result)};
    if (m_callback != nullptr) return m_callback(this, &event);
    return m_listener->OnSocketEvent(this, &event);
}

bool KWDPSocket::GetOption(zk_uint32 id, void* value, zk_uint32* size) {
    Hold lock(m_lock);
    // The statistics option can be set but not read back here. The size check covers the four
    // bytes written below.
    if (value == nullptr || size == nullptr || *size < 4 || id == kOptionStatistics) return false;
    zk_uint32 answer = 0;
    // Numbers the protocol does not know go to the UDP socket with the caller's own buffer and
    // size.
    if (!KWDPSocketSteps::GetOption(m_options, kOptionNumbers, id, &answer))
        return m_udp->GetOption(id, value, size);
    std::memcpy(value, &answer, 4);
    *size = 4;
    return true;
}

bool KWDPSocket::SetOption(zk_uint32 id, const void* value, zk_uint32* size) {
    Hold lock(m_lock);
    zk_uint32 given = 0;
    if (!KWDPSocketDetail::ReadValue(value, size, &given)) return false;
    if (id == kOptionMaxDatagram) {
        // Kept by the UDP socket, which never goes above the system's largest message.
        if (!m_udp->SetOption(id, value, size)) return false;
        // Reads back the size actually in force, which can be smaller than the one requested, and
        // passes it on to every existing output ring, including those of idle slots.
        m_options.maxDatagramSize = m_udp->GetMaxMessageSize();
        for (Slot& slot : m_slots) {
            if (slot.output != nullptr) slot.output->GetRing().SetPacketSize(PacketSize());
        }
        return true;
    }
    // The channel count, and numbers that are not the protocol's, are the UDP socket's.
    if (!KWDPSocketSteps::SetOption(m_options, kOptionNumbers, id, given))
        return m_udp->SetOption(id, value, size);
    // The UDP socket sizes its channels' own streams by the buffer sizes too.
    if (id == kOptionReceiveBuffer || id == kOptionSendBuffer) return m_udp->SetOption(id, value, size);
    *size = 4;
    return true;
}

zk_uint32 KWDPSocket::GetTypeFlags() {
    Hold lock(m_lock);
    return m_options.noFinClose ? ZKNW::kSocketFlagsReliableNoFin : ZKNW::kSocketFlagsStream;
}

bool KWDPSocket::GetChannelStatistics(zk_int32 index, ZKNW::ZKSocketChannelStatistics* out) {
    Hold lock(m_lock);
    if (out == nullptr || !m_options.statistics || !Live(index)) return false;
    KWDPChannelStatistics statistics{};
    if (!m_slots[index].channel->GetStatistics(&statistics)) return false;
    // The destination's size sets how much is copied, so both value arrays must keep the same
    // length.
    std::memcpy(out->values, statistics.values, sizeof(out->values));
    return true;
}

// Returns a pointer into the slot itself. The next call for the same index overwrites the record,
// and growing or clearing m_slots invalidates the pointer.
const ZKNW::ZKSocketChannelStatistics* KWDPSocket::GetChannelStatisticsRecord(zk_int32 index) {
    Hold lock(m_lock);
    if (!m_options.statistics || !Live(index)) return nullptr;
    KWDPChannelStatistics statistics{};
    if (!m_slots[index].channel->GetStatistics(&statistics)) return nullptr;
    std::memcpy(m_slots[index].snapshot.values, statistics.values, sizeof(statistics.values));
    return &m_slots[index].snapshot;
}

bool KWDPSocket::SetCryptoListener(ZKNW::ZKSocketCryptoListener*, zk_uint32, zk_uint32, zk_uint32, zk_uint32) {
    // Crypto listeners are not supported: the arguments are ignored and none is kept.
    return false;
}

zk_uint32 KWDPSocket::GetRemoteAddress(zk_int32 index) {
    Hold lock(m_lock);
    return Live(index) ? m_slots[index].channel->GetRemoteAddress() : 0;
}

zk_uint16 KWDPSocket::GetRemotePort(zk_int32 index) {
    Hold lock(m_lock);
    return Live(index) ? m_slots[index].channel->GetRemotePort() : 0;
}

// Local addresses and ports belong to the UDP socket, so these calls pass straight through without
// taking m_lock.
zk_uint32 KWDPSocket::GetLocalAddress(zk_int32 index) { return m_udp->GetLocalAddress(index); }
zk_uint16 KWDPSocket::GetLocalPort(zk_int32 index) { return m_udp->GetLocalPort(index); }

void KWDPSocket::SetUserData(zk_uint32 value) {
    Hold lock(m_lock);
    m_userData = value;
}

zk_uint32 KWDPSocket::GetUserData() {
    Hold lock(m_lock);
    return m_userData;
}

// Per-channel user data is kept by the UDP socket under the same index, while the socket-wide
// value above is held here.
bool KWDPSocket::SetChannelUserData(zk_int32 index, zk_uint32 value) { return m_udp->SetChannelUserData(index, value); }
zk_uint32 KWDPSocket::GetChannelUserData(zk_int32 index) { return m_udp->GetChannelUserData(index); }
zk_int32 KWDPSocket::GetOpenChannelCount() { return m_udp->GetOpenChannelCount(); }

}  // namespace ZKNWD
