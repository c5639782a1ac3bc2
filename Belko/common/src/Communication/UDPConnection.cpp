/*
 * Runs one channel of a reliable datagram socket, either on a socket it owns or on one shared with
 * others. OnSocketEvent keeps the state and only notes that data has arrived; Update later reads
 * that data, passes it to OnReceive and then calls OnUpdate. Update must therefore be called
 * regularly, and it polls the socket only when this connection owns it. Send works only between
 * the connected event and a disconnect. Decrypt and Encrypt adapt the packet functions to the
 * socket's interface.
 */
#include "Belko/common/src/Communication/UDPConnection.h"

#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Belko {
namespace Communication {

namespace UDPConnectionDetail {

ZKLG::ZKCategoryHandle g_log = {u"Belko.Communication", nullptr, 0, 0};

// Event kinds of the reliable datagram socket.
enum : zk_uint32 {
    kEventConnected = 0,
    kEventConnectFailed = 1,
    kEventDisconnected = 2,
    kEventNewPeer = 3,
    kEventRetriesExhausted = 5,
    kEventNotAccepted = 6,
    kEventReadable = 7,
};
// Answers to a new peer.
constexpr zk_int32 kAccept = 0;
constexpr zk_int32 kIgnore = 2;

// Maps a packet function's result to the status given to the socket: 0 stays 0, 2 becomes 1, and
// anything else, such as 1 or -1, becomes 3.
zk_int32 CryptoStatus(zk_int32 result) {
    if (result == 0) return 0;
    return result == 2 ? 1 : 3;
}

}  // namespace UDPConnectionDetail

// Takes ownership of the socket: the destructor closes it and returns it to the factory. There is
// no channel until Open.
UDPConnection::UDPConnection(CSNW::CSSocket* socket)
    : m_socket(socket),
      m_channel(-1),
      m_peerAddress(0),
      m_peerPort(0),
      m_state(kCreated),
      m_ownsSocket(1),
      m_dataArrived(0),
      m_sent(0) {}

// Borrows a socket that must outlive this object. Because the channel is already given, Open
// refuses, and Send waits for the connected event.
UDPConnection::UDPConnection(CSNW::CSSocket* socket, zk_int32 channel)
    : m_socket(socket),
      m_channel(channel),
      m_peerAddress(0),
      m_peerPort(0),
      m_state(kOpening),
      m_ownsSocket(0),
      m_dataArrived(0),
      m_sent(0) {}

UDPConnection::~UDPConnection() {
    if (m_socket == nullptr) return;
    // The channel is ended while the socket is still open. On a shared socket this is all that
    // happens, so its other channels go on.
    if (m_channel != -1) m_socket->Disconnect(m_channel);
    if (m_ownsSocket != 0) {
        m_socket->Close();
        CSNWD::GetUDPSocketFactory()->DestroySocket(m_socket);
    }
    m_socket = nullptr;
}

zk_int32 UDPConnection::GetState() {
    static const zk_int32 kStates[] = {1, 2, 3, 4, 5};
    // Internal states count from 0 and are reported from 1. A value outside the table reads as 5,
    // its last entry.
    return m_state >= 0 && m_state <= kDisconnected ? kStates[m_state] : 5;
}

bool UDPConnection::Open(zk_uint32 ip, zk_uint16 port) {
    // A channel number other than -1 means that one is already in use. The disconnected event
    // resets it, after which Open can be used again.
    if (m_socket == nullptr || m_channel != -1) return false;
    const zk_int32 channel = m_socket->Connect(ip, port);
    if (channel == -1) return false;
    m_channel = channel;
    // Kept for the new-peer event, which accepts only this address and port.
    m_peerAddress = ip;
    m_peerPort = port;
    m_state = kOpening;
    return true;
}

// Returns -1 when not connected or without a stream, 0 when the bytes do not fit, otherwise what
// Write reports.
zk_int32 UDPConnection::Send(const void* bytes, zk_uint32 length) {
    if (m_state != kConnected || m_socket == nullptr) return -1;
    ZKIO::ZKOutputStream* stream = m_socket->AcquireOutputStream(m_channel);
    if (stream == nullptr) return -1;
    zk_int32 result = 0;
    // All or nothing: the release below sends whatever was written as one message, so a partial
    // write would go out cut short.
    if (stream->GetWritableSize() >= length) {
        // Tells Update to poll once more at its end.
        m_sent = 1;
        result = static_cast<zk_int32>(stream->Write(bytes, length));
    }
    // Releasing flushes: what was written is one message of the channel.
    m_socket->ReleaseOutputStream(m_channel);
    return result;
}

// Succeeds at once when a disconnect is under way or done, and fails while the connection is still
// opening. The state becomes kDisconnected only when the socket's event arrives.
bool UDPConnection::Disconnect() {
    if (m_state == kDisconnecting || m_state == kDisconnected) return true;
    if (m_state != kConnected || m_socket == nullptr) return false;
    // The owner passes -1 in place of its channel; on a shared socket the channel number is given.
    if (!m_socket->Disconnect(m_ownsSocket != 0 ? -1 : m_channel)) return false;
    m_state = kDisconnecting;
    m_socket->Wake();
    return true;
}

zk_int32 UDPConnection::OnSocketEvent(CSNW::CSSocket*, const CSNW::CSSocketEvent& event) {
    using namespace UDPConnectionDetail;
    switch (event.kind) {
    case kEventConnected:
        m_channel = event.channel;
        m_peerAddress = event.remoteAddress;
        m_peerPort = static_cast<zk_uint16>(event.remotePort);
        // Set before the notification, so that code called from it can already use Send.
        m_state = kConnected;
        NotifyConnected();
        break;
    case kEventConnectFailed:
        m_state = kDisconnected;
        NotifyDisconnected();
        break;
    case kEventDisconnected:
        m_state = kDisconnected;
        NotifyDisconnected();
        // Cleared after the notification, which still sees the old channel number. From then on
        // the destructor has no channel to disconnect.
        m_channel = -1;
        break;
    case kEventNewPeer:
        // Only the server this connection opened may start a channel on its socket.
        return event.remoteAddress == m_peerAddress && event.remotePort == m_peerPort ? kAccept : kIgnore;
    case kEventRetriesExhausted:
        // Only logged; the state does not change here. The address is in host order, so its top
        // byte is printed first.
        ZKLG::LogError(g_log, u"通信エラー回復リトライ回数の上限を超えました. ip=%d.%d.%d.%d, port=%d",
                       static_cast<int>(event.remoteAddress >> 24 & 0xFF),
                       static_cast<int>(event.remoteAddress >> 16 & 0xFF),
                       static_cast<int>(event.remoteAddress >> 8 & 0xFF), static_cast<int>(event.remoteAddress & 0xFF),
                       static_cast<int>(event.remotePort));
        break;
    case kEventNotAccepted:
    case kEventReadable:
        // Reading is left to Update, so OnReceive is not called from inside the socket's event
        // callback.
        m_dataArrived = 1;
        break;
    default:
        break;
    }
    return 0;
}

zk_int32 UDPConnection::Decrypt(zk_uint32, zk_uint32, zk_uint32, const zk_uint8* input, zk_uint32,
                                zk_uint32 inputLength, const zk_uint8** output, zk_uint32, zk_uint32* outputLength,
                                bool) {
    return UDPConnectionDetail::CryptoStatus(DecryptPacket(input, inputLength, output, outputLength));
}

zk_int32 UDPConnection::Encrypt(zk_uint32, zk_uint32, zk_uint32, const zk_uint8* input, zk_uint32,
                                zk_uint32 inputLength, zk_uint8* output, zk_uint32 outputCapacity,
                                zk_uint32* outputLength, bool firstDatagram) {
    return UDPConnectionDetail::CryptoStatus(
        EncryptPacket(input, inputLength, output, outputCapacity, outputLength, firstDatagram));
}

zk_int32 UDPConnection::DecryptPacket(const zk_uint8* input, zk_uint32 inputLength, const zk_uint8** output,
                                      zk_uint32* outputLength) {
    // Passes the packet through without copying: the output points into the input and is valid
    // only as long as the input is.
    if (output != nullptr) *output = input;
    if (outputLength != nullptr) *outputLength = inputLength;
    return 0;
}

zk_int32 UDPConnection::EncryptPacket(const zk_uint8*, zk_uint32 inputLength, zk_uint8*, zk_uint32,
                                      zk_uint32* outputLength, bool) {
    if (outputLength != nullptr) *outputLength = inputLength;
    return 0;
}

void UDPConnection::Update() {
    using namespace UDPConnectionDetail;
    if (m_socket == nullptr) return;
    if (m_ownsSocket != 0) m_socket->Poll();
    // Cleared after the first poll, so that from here on it records only what OnReceive and
    // OnUpdate send.
    m_sent = 0;
    if (m_dataArrived != 0) {
        ZKIO::ZKInputStream* stream = m_socket->AcquireInputStream(m_channel);
        if (stream != nullptr) {
            ZKKR::ZKAllocator* heap = System::GetClientAllocator();
            // Repeats until the stream is empty, since one arrival flag can stand for several
            // events.
            for (;;) {
                const zk_uint32 size = stream->GetRemainingSize();
                if (size == 0) break;
                zk_uint8* bytes = static_cast<zk_uint8*>(heap->Allocate(size));
                if (bytes == nullptr) break;
                const zk_int32 read = stream->Read(bytes, size);
                // A stream that does not hand over what it announced would repeat for ever.
                if (read != static_cast<zk_int32>(size)) {
                    heap->Free(bytes);
                    break;
                }
                ZKLG::LogDebug(g_log, u"%d Bytes受信", static_cast<int>(size));
                // The block is freed right after the call, so a receiver must copy whatever it
                // wants to keep.
                OnReceive(bytes, size);
                heap->Free(bytes);
            }
            m_socket->ReleaseInputStream(m_channel);
        }
        m_dataArrived = 0;
    }
    // Runs after the received data was handled, so answers queued by OnReceive can leave in the
    // same update.
    OnUpdate();
    // Gives the socket a turn for data written during this update, which would otherwise wait for
    // the next one.
    if (m_sent != 0 && m_ownsSocket != 0) m_socket->Poll();
}

// Does nothing by default; a derived class can do its regular sending here.
void UDPConnection::OnUpdate() {}

}  // namespace Communication
}  // namespace Belko
