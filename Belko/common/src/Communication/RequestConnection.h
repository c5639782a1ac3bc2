// Requests over message connections: every message is [header length H, message id, H - 8 bytes
// of request header, payload] (big-endian words), and whole messages that arrive are dispatched
// by message id to the handlers their request system registered.
#pragma once

#include <functional>
#include <map>

#include "Belko/common/src/Communication/ConnectionFactory.h"
#include "Belko/common/src/Communication/TCPMessageConnection.h"
#include "Belko/common/src/Communication/UDPMessageConnection.h"

namespace Belko {
namespace Request {

// Called with the connection (referenced for the call), the request header and the payload.
typedef std::function<void(Communication::Connection* connection, const zk_uint8* header, zk_uint32 headerLength,
                           const zk_uint8* payload, zk_uint32 payloadLength)>
    RequestHandler;
// The same, with the message id first.
typedef std::function<void(zk_uint32 messageId, Communication::Connection* connection, const zk_uint8* header,
                           zk_uint32 headerLength, const zk_uint8* payload, zk_uint32 payloadLength)>
    DefaultRequestHandler;

class RequestHandlerTable {
public:
    static constexpr zk_uint32 kSentHeaderLength = 12;

    // False, keeping the first, when the id has a handler already.
    bool RegisterHandler(zk_uint32 messageId, RequestHandler handler);
    void SetDefaultHandler(DefaultRequestHandler handler) { m_default = std::move(handler); }
    // Calls the handler of the id, else the default one, else warns; then releases the
    // connection's reference.
    void Dispatch(zk_uint32 messageId, Communication::Connection* connection, const zk_uint8* header,
                  zk_uint32 headerLength, const zk_uint8* payload, zk_uint32 payloadLength);
    // Reads a received request message and dispatches it. A message under 12 bytes, or whose
    // header length is below 8 or past its end, is dropped with an error line (false).
    bool DispatchMessage(Communication::Connection* connection, const zk_uint8* bytes, zk_uint32 length);
    // The checks of DispatchMessage alone: the message id and header length of a sound message.
    static bool ReadMessage(const zk_uint8* bytes, zk_uint32 length, zk_uint32& messageId, zk_uint32& headerLength);
    zk_uint32 GetHandlerCount() const { return static_cast<zk_uint32>(m_handlers.size()); }

private:
    std::map<zk_uint32, RequestHandler> m_handlers;
    DefaultRequestHandler m_default;
};

class UDPRequestSystem;
class TCPRequestSystem;

class UDPRequestConnection : public Communication::UDPMessageConnection {
public:
    UDPRequestConnection(CSNW::CSSocket* socket, UDPRequestSystem* system)
        : UDPMessageConnection(socket), m_system(system) {}
    UDPRequestConnection(CSNW::CSSocket* socket, zk_int32 channel, UDPRequestSystem* system)
        : UDPMessageConnection(socket, channel), m_system(system) {}
    void OnMessage(const zk_uint8* bytes, zk_uint32 length) override;
    UDPRequestSystem* GetSystem() const { return m_system; }

private:
    UDPRequestSystem* m_system;
};

class TCPRequestConnection : public Communication::TCPMessageConnection {
public:
    TCPRequestConnection(Communication::TCPConnectionManager* manager, TCPRequestSystem* system)
        : TCPMessageConnection(manager), m_system(system) {}
    void OnMessage(const zk_uint8* bytes, zk_uint32 length) override;
    TCPRequestSystem* GetSystem() const { return m_system; }

private:
    TCPRequestSystem* m_system;
};

class UDPRequestConnectionFactory : public Communication::UDPConnectionFactory {
public:
    explicit UDPRequestConnectionFactory(UDPRequestSystem* system) : m_system(system) {}
    Communication::UDPConnection* CreateConnection(CSNW::CSSocket* socket) override;
    Communication::UDPConnection* CreateConnection(CSNW::CSSocket* socket, zk_int32 channel) override;

private:
    UDPRequestSystem* m_system;
};

class TCPRequestConnectionFactory : public Communication::TCPConnectionFactory {
public:
    explicit TCPRequestConnectionFactory(TCPRequestSystem* system) : m_system(system) {}
    Communication::TCPConnection* CreateConnection(Communication::TCPConnectionManager* manager) override;
    Communication::TCPConnection* CreateConnection(const Communication::PeerKey& peer,
                                                   Communication::TCPConnectionManager* manager) override;

private:
    TCPRequestSystem* m_system;
};

}  // namespace Request
}  // namespace Belko
