/*
 * Frames outgoing requests, routes incoming ones to handlers by message id, and owns the
 * connection managers of the UDP and TCP request systems. SendRequest builds one transport
 * message, puts it in the connection's queue and then signals the manager. A whole message that
 * arrives enters through the connection's OnMessage, is checked by ReadMessage and goes through
 * the system's Dispatch to the handler table. The connection gains a reference before Dispatch and
 * loses it at the end of the table's Dispatch. Each system must be initialized before it has a
 * manager.
 */
#include "Belko/common/src/Communication/RequestSystem.h"

#include <new>

#include "Belko/common/src/Communication/TCPConnectionManager.h"
#include "Belko/common/src/Communication/TransportMessage.h"
#include "Belko/common/src/Communication/UDPConnectionManager.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Belko {
namespace Request {

namespace RequestSystemDetail {

ZKLG::ZKCategoryHandle g_log = {u"Belko.Request", nullptr, 0, 0};

// Big-endian, whatever the byte order of the machine: 00 00 00 0C reads as 12. The caller makes
// sure that 4 bytes are there.
zk_uint32 ReadU32(const zk_uint8* p) {
    return static_cast<zk_uint32>(p[0]) << 24 | static_cast<zk_uint32>(p[1]) << 16 | static_cast<zk_uint32>(p[2]) << 8 |
           p[3];
}

void WriteU32(zk_uint8* p, zk_uint32 value) {
    p[0] = static_cast<zk_uint8>(value >> 24);
    p[1] = static_cast<zk_uint8>(value >> 16);
    p[2] = static_cast<zk_uint8>(value >> 8);
    p[3] = static_cast<zk_uint8>(value);
}

// Frames the request into a transport message and queues it on the connection.
bool QueueRequest(Communication::MessageEndpoint& endpoint, Communication::MessageQueue& queue, zk_uint32 messageId,
                  const zk_uint8* requestHeader4, const zk_uint8* payload, zk_uint32 payloadLength) {
    using Communication::TransportMessage;
    // A null payload is allowed when its length is 0; the 4 request header bytes are required.
    if (requestHeader4 == nullptr || (payload == nullptr && payloadLength != 0) ||
        payloadLength > Communication::kMaxMessageSize) {
        ZKLG::LogError(g_log, u"引数の値が不正です.");
        return false;
    }
    // The frame counts towards the size: a 100-byte payload makes a 112-byte message, and the
    // compression choice is made on 112.
    const zk_uint32 size = payloadLength + RequestHandlerTable::kSentHeaderLength;
    const bool compressed = endpoint.ShouldCompress(size);
    TransportMessage* message = Communication::CreateSendMessage(size, compressed);
    if (message == nullptr) {
        ZKLG::LogError(g_log, u"送信メッセージのアロケートに失敗しました");
        return false;
    }
    zk_uint8 head[RequestHandlerTable::kSentHeaderLength];
    // The header length covers this word, the message id and the 4 request header bytes, so the
    // receiver finds the payload at offset 12.
    WriteU32(head, RequestHandlerTable::kSentHeaderLength);
    WriteU32(head + 4, messageId);
    // The request header travels as the caller holds it.
    for (int i = 0; i < 4; ++i) head[8 + i] = requestHeader4[i];
    bool ok = Communication::AppendData(message, head, sizeof(head));
    if (ok && payloadLength != 0) ok = Communication::AppendData(message, payload, payloadLength);
    // Compression is finished after the last append and before the push, because a queued message
    // may be sent at once.
    if (ok && compressed) ok = Communication::FinishCompression(message);
    // A failed step skips the push, and a failed push does not take the message over, so in both
    // cases it is destroyed here.
    if (!ok || !queue.PushSendMessage(message)) {
        Communication::DestroyMessage(message);
        return false;
    }
    return true;
}

// Pairs with ZKKR::DeleteObject on the same allocator, which the systems use to destroy their
// managers. Gives null when no memory is to be had.
template <class T, class... Args>
T* NewOnClientHeap(Args&&... args) {
    void* block = ZKKR::HeapNew(sizeof(T), alignof(T), System::GetClientAllocator());
    return block != nullptr ? ::new (block) T(static_cast<Args&&>(args)...) : nullptr;
}

}  // namespace RequestSystemDetail

// ---- Handler table ---------------------------------------------------------------------------

bool RequestHandlerTable::RegisterHandler(zk_uint32 messageId, RequestHandler handler) {
    // An empty handler takes up the id as well; Dispatch then passes over it to the default
    // handler.
    if (m_handlers.count(messageId) != 0) return false;
    m_handlers.emplace(messageId, std::move(handler));
    return true;
}

// Uses up one reference of the connection, so a caller has to add it beforehand. The handler may
// drop its own references during the call without ending the connection under it.
void RequestHandlerTable::Dispatch(zk_uint32 messageId, Communication::Connection* connection,
                                   const zk_uint8* header, zk_uint32 headerLength, const zk_uint8* payload,
                                   zk_uint32 payloadLength) {
    auto found = m_handlers.find(messageId);
    if (found != m_handlers.end() && found->second) {
        found->second(connection, header, headerLength, payload, payloadLength);
    } else if (m_default) {
        m_default(messageId, connection, header, headerLength, payload, payloadLength);
    } else {
        ZKLG::LogWarn(RequestSystemDetail::g_log, u"不明なリクエストIDを受け取りました reqID = %d",
                      static_cast<int>(messageId));
    }
    // Released last, after the handler has returned; this may be the final reference.
    if (connection != nullptr) connection->Unref();
}

bool RequestHandlerTable::ReadMessage(const zk_uint8* bytes, zk_uint32 length, zk_uint32& messageId,
                                      zk_uint32& headerLength) {
    using namespace RequestSystemDetail;
    // Read ahead of the checks so that the error line can show it; a message too short to hold the
    // word shows 0.
    headerLength = bytes != nullptr && length >= 4 ? ReadU32(bytes) : 0;
    // The lower bound of 8 keeps the later headerLength - 8 from wrapping around, and the upper
    // bound does the same for length - headerLength. A header length of 8 means an empty request
    // header, and one equal to length an empty payload.
    if (bytes == nullptr || length < kSentHeaderLength || headerLength < 8 || headerLength > length) {
        ZKLG::LogError(g_log, u"不正なリクエストメッセージを破棄します : size=%d, header=%d", static_cast<int>(length),
                       static_cast<int>(headerLength));
        return false;
    }
    messageId = ReadU32(bytes + 4);
    return true;
}

bool RequestHandlerTable::DispatchMessage(Communication::Connection* connection, const zk_uint8* bytes,
                                          zk_uint32 length) {
    zk_uint32 messageId = 0;
    zk_uint32 headerLength = 0;
    if (!ReadMessage(bytes, length, messageId, headerLength)) return false;
    // The reference is added after the check, since a rejected message never reaches the Dispatch
    // that would release it.
    if (connection != nullptr) connection->AddRef();
    // For a 20-byte message with header length 12, the handler gets 4 header bytes from offset 8
    // and 8 payload bytes from offset 12. Both pointers lead into the received bytes and are not
    // copies.
    Dispatch(messageId, connection, bytes + 8, headerLength - 8, bytes + headerLength, length - headerLength);
    return true;
}

// ---- Connections and factories ---------------------------------------------------------------

namespace RequestSystemDetail {

// The system routes through its own Dispatch (the UDP one counts what it dispatches).
template <class System>
void DispatchThrough(System* system, Communication::Connection* connection, const zk_uint8* bytes,
                     zk_uint32 length) {
    zk_uint32 messageId = 0;
    zk_uint32 headerLength = 0;
    if (!RequestHandlerTable::ReadMessage(bytes, length, messageId, headerLength)) return;
    // No null check is needed: the callers pass the connection whose OnMessage is running.
    connection->AddRef();
    system->Dispatch(messageId, connection, bytes + 8, headerLength - 8, bytes + headerLength, length - headerLength);
}

}  // namespace RequestSystemDetail

// Without a system the message is dropped silently.
void UDPRequestConnection::OnMessage(const zk_uint8* bytes, zk_uint32 length) {
    if (m_system != nullptr) RequestSystemDetail::DispatchThrough(m_system, this, bytes, length);
}

void TCPRequestConnection::OnMessage(const zk_uint8* bytes, zk_uint32 length) {
    if (m_system != nullptr) RequestSystemDetail::DispatchThrough(m_system, this, bytes, length);
}

// The connection is given the factory's system, which is how its messages find their way back to
// that system's handlers. The result is null when the allocator refuses.
Communication::UDPConnection* UDPRequestConnectionFactory::CreateConnection(CSNW::CSSocket* socket) {
    return Communication::NewConnection<UDPRequestConnection>(socket, m_system);
}

Communication::UDPConnection* UDPRequestConnectionFactory::CreateConnection(CSNW::CSSocket* socket,
                                                                            zk_int32 channel) {
    return Communication::NewConnection<UDPRequestConnection>(socket, channel, m_system);
}

Communication::TCPConnection* TCPRequestConnectionFactory::CreateConnection(
    Communication::TCPConnectionManager* manager) {
    return Communication::NewConnection<TCPRequestConnection>(manager, m_system);
}

// The peer plays no part here: accepted and outgoing connections are built alike.
Communication::TCPConnection* TCPRequestConnectionFactory::CreateConnection(
    const Communication::PeerKey&, Communication::TCPConnectionManager* manager) {
    return Communication::NewConnection<TCPRequestConnection>(manager, m_system);
}

// ---- UDP request system ----------------------------------------------------------------------

UDPRequestSystem::UDPRequestSystem() : m_manager(nullptr), m_factory(this) {
    // The meter's first interval begins now.
    m_meter.count = 0;
    m_meter.intervalSeconds = 1;
    m_meter.rate = 0.0;
    // The deadline is due at once, so the first later Update already closes an interval: 3
    // messages after half a second give 3 / (0.5 + 1) = 2 per second.
    m_meter.deadline.SetCurrentLocalTime();
}

UDPRequestSystem::~UDPRequestSystem() {
    Shutdown(true);
}

// Can be called again: an existing manager is kept, and after a Shutdown a new one is made.
bool UDPRequestSystem::Initialize() {
    if (m_manager == nullptr) m_manager = RequestSystemDetail::NewOnClientHeap<Communication::UDPConnectionManager>();
    if (m_manager == nullptr) {
        ZKLG::LogError(RequestSystemDetail::g_log, u"コネクションマネージャのアロケートに失敗しました");
        return false;
    }
    return true;
}

// Connections and listeners go while the manager still exists, then the manager itself. Clearing
// the pointer turns a second call into a no-op, such as the destructor's after an explicit
// Shutdown.
void UDPRequestSystem::Shutdown(bool force) {
    if (m_manager == nullptr) return;
    m_manager->DisconnectAll(force);
    m_manager->DestroyListeners();
    ZKKR::DeleteObject(m_manager, System::GetClientAllocator());
    m_manager = nullptr;
}

bool UDPRequestSystem::SendRequest(UDPRequestConnection* connection, zk_uint32 messageId,
                                   const zk_uint8* requestHeader4, const zk_uint8* payload, zk_uint32 payloadLength) {
    if (connection == nullptr) {
        ZKLG::LogError(RequestSystemDetail::g_log, u"引数の値が不正です.");
        return false;
    }
    if (!RequestSystemDetail::QueueRequest(*connection, connection->GetQueue(), messageId, requestHeader4, payload,
                                           payloadLength))
        return false;
    // Woken after the message is queued, so that it is there to be found. Without a manager the
    // message just stays queued, and the result is still true.
    if (m_manager != nullptr) m_manager->Wake();
    return true;
}

void UDPRequestSystem::Dispatch(zk_uint32 messageId, Communication::Connection* connection,
                                const zk_uint8* header, zk_uint32 headerLength, const zk_uint8* payload,
                                zk_uint32 payloadLength) {
    // Counted before the handler lookup, so requests with an unknown id count too.
    ++m_meter.count;
    m_handlers.Dispatch(messageId, connection, header, headerLength, payload, payloadLength);
}

// ---- TCP request system ----------------------------------------------------------------------

TCPRequestSystem::TCPRequestSystem() : m_manager(nullptr), m_factory(this) {}

// A system that was never initialized has no manager to shut down.
TCPRequestSystem::~TCPRequestSystem() {
    if (m_manager == nullptr) return;
    m_manager->Shutdown();
    ZKKR::DeleteObject(m_manager, System::GetClientAllocator());
    m_manager = nullptr;
}

bool TCPRequestSystem::InitializeTCPRequestSystem(const TCPRequestSystemSettings& settings) {
    if (m_manager == nullptr) {
        m_manager = RequestSystemDetail::NewOnClientHeap<Communication::Win32TCPConnectionManager>();
        if (m_manager == nullptr) {
            ZKLG::LogError(RequestSystemDetail::g_log, u"コネクションマネージャのアロケートに失敗しました");
            return false;
        }
    }
    // Applied on every call, so calling again with other settings changes the capacities of the
    // existing manager.
    m_manager->SetOutgoingCapacities(settings.sendCapacity, settings.receiveCapacity);
    m_manager->SetAcceptedCapacities(settings.acceptedSendCapacity, settings.acceptedReceiveCapacity);
    return true;
}

bool TCPRequestSystem::SendRequest(TCPRequestConnection* connection, zk_uint32 messageId,
                                   const zk_uint8* requestHeader4, const zk_uint8* payload, zk_uint32 payloadLength) {
    if (connection == nullptr) {
        ZKLG::LogError(RequestSystemDetail::g_log, u"引数の値が不正です.");
        return false;
    }
    if (!RequestSystemDetail::QueueRequest(*connection, connection->GetQueue(), messageId, requestHeader4, payload,
                                           payloadLength))
        return false;
    // The TCP counterpart of Wake, set once the message is in the queue. True means queued, not
    // sent.
    if (m_manager != nullptr) m_manager->GetSignal().Set(true);
    return true;
}

// Forwards to the table without counting; the TCP system keeps no rate meter here.
void TCPRequestSystem::Dispatch(zk_uint32 messageId, Communication::Connection* connection,
                                const zk_uint8* header, zk_uint32 headerLength, const zk_uint8* payload,
                                zk_uint32 payloadLength) {
    m_handlers.Dispatch(messageId, connection, header, headerLength, payload, payloadLength);
}

}  // namespace Request
}  // namespace Belko
