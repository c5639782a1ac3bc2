// The request systems: the UDP one serves the game server, the TCP one the login server. Each owns
// its connection manager and factory and routes arriving messages to its handlers. Sending only
// queues the request and wakes the connection's sender; it never blocks.
#pragma once

#include "Belko/common/src/Communication/IntervalRateMeter.h"
#include "Belko/common/src/Communication/RequestConnection.h"

namespace Belko {
namespace Communication {
class UDPConnectionManager;
class TCPConnectionManager;
}  // namespace Communication

namespace Request {

class UDPRequestSystem {
public:
    UDPRequestSystem();
    ~UDPRequestSystem();
    UDPRequestSystem(const UDPRequestSystem&) = delete;
    UDPRequestSystem& operator=(const UDPRequestSystem&) = delete;

    // Creates the connection manager; false when it cannot be made.
    bool Initialize();
    // Disconnects every connection (force: without waiting), then destroys the manager.
    void Shutdown(bool force);

    bool SendRequest(UDPRequestConnection* connection, zk_uint32 messageId, const zk_uint8* requestHeader4,
                     const zk_uint8* payload, zk_uint32 payloadLength);
    void Dispatch(zk_uint32 messageId, Communication::Connection* connection, const zk_uint8* header,
                  zk_uint32 headerLength, const zk_uint8* payload, zk_uint32 payloadLength);
    bool RegisterHandler(zk_uint32 messageId, RequestHandler handler) {
        return m_handlers.RegisterHandler(messageId, std::move(handler));
    }
    void SetDefaultHandler(DefaultRequestHandler handler) { m_handlers.SetDefaultHandler(std::move(handler)); }

    Communication::UDPConnectionManager* GetManager() const { return m_manager; }
    UDPRequestConnectionFactory& GetFactory() { return m_factory; }
    IntervalRateMeter& GetMeter() { return m_meter; }

private:
    Communication::UDPConnectionManager* m_manager;
    UDPRequestConnectionFactory m_factory;
    RequestHandlerTable m_handlers;
    IntervalRateMeter m_meter;
};

struct TCPRequestSystemSettings {
    zk_uint32 sendCapacity;
    zk_uint32 receiveCapacity;
    zk_uint32 acceptedSendCapacity;
    zk_uint32 acceptedReceiveCapacity;
};

class TCPRequestSystem {
public:
    TCPRequestSystem();
    ~TCPRequestSystem();
    TCPRequestSystem(const TCPRequestSystem&) = delete;
    TCPRequestSystem& operator=(const TCPRequestSystem&) = delete;

    // Creates the connection manager when there is none and gives it the four capacities.
    bool InitializeTCPRequestSystem(const TCPRequestSystemSettings& settings);

    bool SendRequest(TCPRequestConnection* connection, zk_uint32 messageId, const zk_uint8* requestHeader4,
                     const zk_uint8* payload, zk_uint32 payloadLength);
    void Dispatch(zk_uint32 messageId, Communication::Connection* connection, const zk_uint8* header,
                  zk_uint32 headerLength, const zk_uint8* payload, zk_uint32 payloadLength);
    bool RegisterHandler(zk_uint32 messageId, RequestHandler handler) {
        return m_handlers.RegisterHandler(messageId, std::move(handler));
    }
    void SetDefaultHandler(DefaultRequestHandler handler) { m_handlers.SetDefaultHandler(std::move(handler)); }

    Communication::TCPConnectionManager* GetManager() const { return m_manager; }
    TCPRequestConnectionFactory& GetFactory() { return m_factory; }

private:
    Communication::TCPConnectionManager* m_manager;
    TCPRequestConnectionFactory m_factory;
    RequestHandlerTable m_handlers;
};

}  // namespace Request
}  // namespace Belko
