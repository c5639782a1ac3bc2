// A reference-counted connection of the online client to one server address, over TCP or a
// channel of the reliable datagram socket. GetState 5 means finished: the managers drop it.
#pragma once

#include <functional>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace Belko {
namespace Communication {

class Connection : public ZKUT::ZKReferenceCountObject {
public:
    typedef std::function<void(Connection&)> Handler;

    Connection();
    ~Connection() override;

    // Memory goes back to the online client's allocator.
    void DeleteSelf() override;

    // length + 2 (TCP) or the bytes taken (UDP); 0 means no room now, -1 a failure.
    virtual zk_int32 Send(const void* bytes, zk_uint32 length) = 0;
    virtual bool Disconnect() = 0;
    virtual void OnReceive(const zk_uint8* bytes, zk_uint32 length);
    virtual void NotifyConnected();
    virtual void NotifyDisconnected();
    // 0 no socket, 1 created, 2 connecting, 3 connected, 4 closing, 5 finished.
    virtual zk_int32 GetState() = 0;

    void SetConnectHandler(Handler handler) { m_connectHandler = std::move(handler); }
    void SetDisconnectHandler(Handler handler) { m_disconnectHandler = std::move(handler); }

private:
    Handler m_connectHandler;
    Handler m_disconnectHandler;
};

// A connection made on the online client's allocator (null when it refuses), for the factories
// and the tests.
template <class T, class... Args>
T* NewConnection(Args&&... args);

void* AllocateConnection(zk_size_t size, zk_size_t alignment);

template <class T, class... Args>
T* NewConnection(Args&&... args) {
    void* block = AllocateConnection(sizeof(T), alignof(T));
    return block != nullptr ? ::new (block) T(static_cast<Args&&>(args)...) : nullptr;
}

}  // namespace Communication
}  // namespace Belko
