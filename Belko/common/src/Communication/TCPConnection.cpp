#include "Belko/common/src/Communication/TCPConnection.h"

#include <cstdint>
#include <cstring>

#include "Belko/common/src/Communication/TCPSocketWrapper.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Belko {
namespace Communication {

namespace TCPConnectionDetail {

ZKLG::ZKCategoryHandle g_log = {u"Belko.Communication", nullptr, 0, 0};
const char* const kSource = "Belko/common/src/Communication/TCPConnection";
constexpr zk_int32 kRecreateLine = 348;
constexpr zk_int32 kBindLine = 367;
constexpr zk_int32 kConnectLine = 374;
constexpr zk_int32 kShutdownLine = 468;
constexpr zk_int32 kCloseLine = 476;
constexpr zk_int32 kPendingErrorLine = 558;
constexpr zk_int32 kErrorFlagLine = 608;
constexpr zk_int32 kSendLine = 779;
constexpr zk_int32 kRecordTooLongLine = 700;

zk_int64 Seconds() {
    ZKKR::ZKClock& clock = ZKKR::GetClock();
    const zk_uint64 frequency = clock.GetFrequency();
    return static_cast<zk_int64>(clock.GetCounter() / (frequency == 0 ? 1 : frequency));
}

zk_uint32 Tag(const void* object) {
    return static_cast<zk_uint32>(reinterpret_cast<std::uintptr_t>(object));
}

plat::winsock::sockaddr_in Address(zk_uint32 ip, zk_uint16 port) { return plat::winsock::MakeIPv4Address(ip, port); }

}  // namespace TCPConnectionDetail

TCPConnection::TCPConnection(TCPConnectionManager* manager)
    : m_manager(manager),
      m_socket(nullptr),
      m_deadline(0),
      m_receiveCapacity(kDefaultCapacity),
      m_sendCapacity(kDefaultCapacity),
      m_state(kNoSocket),
      m_readiness(0) {
    std::memset(&m_peer, 0, sizeof(m_peer));
    std::memset(&m_local, 0, sizeof(m_local));
    m_peer.sin_family = plat::winsock::WS_AF_INET;
    m_local.sin_family = plat::winsock::WS_AF_INET;
}

TCPConnection::~TCPConnection() {
    ReleaseBuffer(m_receiveBuffer);
    ReleaseBuffer(m_sendBuffer);
}

zk_int32 TCPConnection::GetState() {
    static const zk_int32 kStates[] = {0, 1, 1, 2, 3, 4, 5};
    return m_state >= 0 && m_state <= kClosed ? kStates[m_state] : 5;
}

void TCPConnection::ReportSocketError(zk_int32 line) {
    if (m_socket != nullptr) m_socket->ReportError(TCPConnectionDetail::kSource, line);
}

bool TCPConnection::AttachSocket(TCPSocketWrapper* socket) {
    if (m_state != kNoSocket) return false;
    m_socket = socket;
    if (socket != nullptr && socket->Create()) {
        m_state = kCreated;
        return true;
    }
    m_state = kClosed;
    return false;
}

bool TCPConnection::Bind(zk_uint32 ip, zk_uint16 port) {
    if (m_state != kCreated || m_socket == nullptr || !m_socket->Bind(ip, port)) return false;
    m_state = kBound;
    return true;
}

bool TCPConnection::Connect(zk_uint32 ip, zk_uint16 port) {
    using namespace TCPConnectionDetail;
    if (m_socket == nullptr) return false;
    if (m_state == kClosed) {
        if (!m_socket->Create()) {
            ReportSocketError(kRecreateLine);
            return false;
        }
        m_state = kCreated;
    }
    if (m_state == kCreated) {
        if (!Bind(0, 0)) {
            ReportSocketError(kBindLine);
            return false;
        }
    }
    if (m_state != kBound) return false;
    if (!m_socket->Connect(ip, port)) {
        ReportSocketError(kConnectLine);
        return false;
    }
    m_peer = Address(ip, port);
    m_state = kConnecting;
    m_readiness = 0;
    m_deadline = Seconds() + kConnectTimeoutSeconds;
    return true;
}

bool TCPConnection::AttachAccepted(TCPSocketWrapper* socket, zk_uint32 ip, zk_uint16 port) {
    if (m_state != kNoSocket || socket == nullptr) return false;
    m_socket = socket;
    m_peer = TCPConnectionDetail::Address(ip, port);
    m_state = kConnecting;
    m_readiness = 0;
    m_deadline = TCPConnectionDetail::Seconds() + kConnectTimeoutSeconds;
    return true;
}

zk_int32 TCPConnection::Send(const void* bytes, zk_uint32 length) {
    if (m_state != kConnected) return -1;
    // The record's length travels in 16 bits.
    if (length > 0xFFFFu || (bytes == nullptr && length > 0) || !m_sendBuffer.HasStorage()) return -1;
    const zk_uint32 record = length + 2;
    if (m_sendBuffer.GetCapacity() - m_sendBuffer.GetUnreadSize() < record) return 0;
    m_sendBuffer.MakeRoom(record);
    zk_uint8* out = m_sendBuffer.Reserve(record);
    if (out == nullptr) return -1;
    out[0] = static_cast<zk_uint8>(length >> 8);
    out[1] = static_cast<zk_uint8>(length);
    if (length > 0) std::memcpy(out + 2, bytes, length);
    m_sendBuffer.Commit(record);
    return static_cast<zk_int32>(record);
}

bool TCPConnection::PushOut() {
    using namespace TCPConnectionDetail;
    if (m_socket == nullptr || !m_sendBuffer.HasStorage()) return true;
    for (;;) {
        zk_uint32 n = m_sendBuffer.GetUnreadSize();
        if (n > m_sendCapacity) n = m_sendCapacity;
        if (n == 0) return true;
        zk_uint32 sent = 0;
        if (!m_socket->Send(m_sendBuffer.GetReadPointer(), n, &sent)) {
            ReportSocketError(kSendLine);
            return false;
        }
        if (sent > n) sent = n;
        m_sendBuffer.Consume(sent);
        if (sent == 0) return true;
    }
}

bool TCPConnection::Disconnect() {
    using namespace TCPConnectionDetail;
    ZKLG::LogInfo(g_log, u"TCPコネクションを切断します : 0x%08X", Tag(this));
    if (m_state == kNoSocket || m_state == kClosed) return false;
    if (m_state == kClosePending) return true;
    if (m_socket == nullptr) return false;
    if (m_state == kConnected) {
        PushOut();
        ReleaseBuffer(m_sendBuffer);
    }
    if (!m_socket->Shutdown()) {
        ZKLG::LogError(g_log, u"ソケットのシャットダウンに失敗しました");
        ReportSocketError(kShutdownLine);
        return false;
    }
    if (m_socket->Close()) {
        m_state = kClosed;
        NotifyDisconnected();
        return true;
    }
    ZKLG::LogError(g_log, u"ソケットのクローズに失敗しました");
    ReportSocketError(kCloseLine);
    m_state = kClosePending;
    return true;
}

void TCPConnection::ReleaseBuffer(ZKIO::ZKStreamBuffer& buffer) {
    zk_uint8* block = buffer.GetBlock();
    buffer.Release();
    if (block != nullptr) System::GetClientAllocator()->Free(block);
}

bool TCPConnection::AllocateBuffers() {
    ReleaseBuffer(m_receiveBuffer);
    ReleaseBuffer(m_sendBuffer);
    ZKKR::ZKAllocator* heap = System::GetClientAllocator();
    void* receive = m_receiveCapacity > 0 ? heap->Allocate(m_receiveCapacity) : nullptr;
    void* send = m_sendCapacity > 0 ? heap->Allocate(m_sendCapacity) : nullptr;
    if (receive == nullptr || send == nullptr) {
        if (receive != nullptr) heap->Free(receive);
        if (send != nullptr) heap->Free(send);
        return false;
    }
    m_receiveBuffer.AttachBlock(receive, m_receiveCapacity);
    m_sendBuffer.AttachBlock(send, m_sendCapacity);
    return true;
}

void TCPConnection::Connected() {
    using namespace TCPConnectionDetail;
    m_state = kConnected;
    ZKLG::LogDebug(g_log, u"TCP接続完了しました");
    if (!m_socket->GetSockName(&m_local)) {
        Disconnect();
        return;
    }
    if (!m_socket->GetSockName(&m_local)) ZKLG::LogError(g_log, u"ローカルアドレスの取得に失敗しました");
    const zk_uint8* b = reinterpret_cast<const zk_uint8*>(&m_local.sin_addr.s_addr);
    ZKLG::LogDebug(g_log, u"ローカルアドレス : %d.%d.%d.%d:%d", b[0], b[1], b[2], b[3],
                   static_cast<int>(__builtin_bswap16(m_local.sin_port)));
    if (!m_socket->SetSendBufferSize(m_sendCapacity) || !m_socket->SetReceiveBufferSize(m_receiveCapacity)) {
        // The socket closed itself on the failure: a Disconnect could no longer shut it down and
        // would leave the connection in this state for ever, so it ends here as a failed connect.
        ZKLG::LogError(g_log, u"接続失敗");
        m_state = kClosed;
        NotifyDisconnected();
        return;
    }
    if (!AllocateBuffers()) {
        ZKLG::LogError(g_log, u"ストリームバッファ確保失敗");
        Disconnect();
        return;
    }
    NotifyConnected();
    m_readiness = 0;
}

bool TCPConnection::ReceiveSome() {
    ZKIO::ZKStreamBuffer& buffer = m_receiveBuffer;
    if (!buffer.HasStorage()) return true;
    if (buffer.GetWritePosition() >= buffer.GetCapacity()) {
        if (buffer.GetUnreadSize() >= buffer.GetCapacity()) return true;  // still full: read nothing now
        buffer.MakeRoom(buffer.GetCapacity() - buffer.GetUnreadSize());
    }
    const zk_uint32 room = buffer.GetCapacity() - buffer.GetWritePosition();
    zk_uint8* at = buffer.Reserve(room);
    if (at == nullptr) return true;
    zk_uint32 received = 0;
    if (!m_socket->Receive(at, room, &received)) return false;
    buffer.Commit(received > room ? room : received);
    return true;
}

void TCPConnection::ReceiveRecords() {
    using namespace TCPConnectionDetail;
    if (!ReceiveSome()) {
        Disconnect();
        return;
    }
    while (m_state == kConnected && m_receiveBuffer.GetUnreadSize() >= 3) {
        const zk_uint8* at = m_receiveBuffer.GetReadPointer();
        const zk_uint32 length = static_cast<zk_uint32>(at[0]) << 8 | at[1];
        if (m_receiveBuffer.GetUnreadSize() < length + 2) {
            // A record that the whole buffer cannot hold would wait for ever.
            if (length + 2 > m_receiveBuffer.GetCapacity()) {
                ZKLG::LogError(g_log, u"受信バッファに収まらないパケットを受信しました : %d", static_cast<int>(length));
                ReportSocketError(kRecordTooLongLine);
                Disconnect();
                return;
            }
            ZKLG::LogDebug(g_log, u"パケットが分断されているので残りのデータ受信を待ちます");
            return;
        }
        OnReceive(at + 2, length);
        m_receiveBuffer.Consume(length + 2);
        if (m_state != kConnected) return;
        if (!ReceiveSome()) {
            Disconnect();
            return;
        }
    }
}

void TCPConnection::Update() {
    using namespace TCPConnectionDetail;
    if (m_socket == nullptr) {
        m_readiness = 0;
        return;
    }
    if (m_state == kConnecting) {
        if ((m_readiness & kWritable) != 0) {
            if (m_socket->GetPendingError() != 0) {
                ZKLG::LogError(g_log, u"接続失敗");
                ReportSocketError(kPendingErrorLine);
                Disconnect();
            } else {
                Connected();
            }
        } else if ((m_readiness & kError) != 0) {
            ZKLG::LogError(g_log, u"接続失敗");
            ReportSocketError(kErrorFlagLine);
            Disconnect();
        } else if (Seconds() > m_deadline) {
            ZKLG::LogError(g_log, u"接続タイムアウト");
            Disconnect();
        }
    } else if (m_state == kConnected) {
        if ((m_readiness & kReadable) != 0) {
            ReceiveRecords();
            if (m_state == kConnected && !PushOut()) Disconnect();
        }
        if (m_state == kConnected && (m_readiness & kError) != 0) Disconnect();
    }
    if (m_state == kClosePending && m_socket != nullptr && m_socket->Close()) {
        m_state = kClosed;
        NotifyDisconnected();
    }
    m_readiness = 0;
    OnUpdate();
    if (m_state == kConnected && !PushOut()) Disconnect();
}

void TCPConnection::OnUpdate() {}

}  // namespace Communication
}  // namespace Belko
