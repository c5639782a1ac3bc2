// The network appender: sends the log text to a log server over one reliable-datagram
// connection, from a buffer that a thread of its own empties every 100 ms.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Logging/Network/ZKNetworkAppenderFront.h"
#include "ClassLibrary/Network/ZKSocket.h"

namespace ZKNW {
class ZKNetworkAppender;
}

namespace ZKNWD {

// Formats events straight into its send buffer on the logging thread; the sending thread writes
// the buffer to the connection whole when the connection takes it, else 100 bytes at a time, and
// winds the connection down when asked. A connection that ends makes the appender silent until it
// is closed and activated again. Close waits for the thread for a bounded time only: a connection
// that never reports its end is dropped by force after kCloseWaitMilliseconds.
class ZKNetworkAppenderImpl : public ZKKR::ZKRunnable, public ZKNW::ZKSocketEventListener {
public:
    static constexpr zk_uint32 kDefaultBufferSize = 16384;
    static constexpr zk_uint32 kMinimumSend = 100;
    static constexpr zk_uint64 kCloseWaitMilliseconds = 2000;
    static constexpr const char* kThreadName = "ZKNetworkAppenderImpl::Thread";

    ZKNetworkAppenderImpl();
    ~ZKNetworkAppenderImpl() override;

    void SetServerAddr(const zk_wchar* address);
    void SetServerPort(zk_uint16 port);
    void SetCreateThread(bool create);
    void SetBufferSize(zk_uint32 size);

    bool Activate(ZKKR::ZKAllocator* allocator, ZKLG::ZKLayout* layout, ZKNW::ZKNetworkAppender* appender);
    bool Close();
    void DoAppend(ZKLG::ZKLoggingEvent* event);
    bool RequestStop();
    bool TryFinish();

    // One pass of the sending thread: sends what the connection takes, then notices a lost
    // connection or a stop request. False once the loop is over (state 4).
    bool RunPass();
    void Run(ZKKR::ZKThreadMessagePort& port) override;
    zk_int32 OnSocketEvent(ZKNW::ZKSocket* socket, ZKNW::ZKSocketEvent* event) override;

    zk_int32 GetState();
    zk_uint32 GetServerAddress() const { return m_serverAddress; }
    zk_uint16 GetServerPort() const { return m_serverPort; }
    zk_uint32 GetBufferSize() const { return m_bufferSize; }
    zk_uint32 GetUsed() const { return m_used; }
    bool HasThread() const { return m_thread != nullptr; }
    // Waits for the sending thread to end by itself (a lost connection); true when it has.
    bool WaitForThreadEnd();

private:
    void SetState(zk_int32 state);
    // Close's steps after the stop request: end the thread (or, without one, the connection),
    // unregister, release the service, free the buffer, back to idle.
    void Finish();
    void DeleteSocket();

    ZKKR::ZKAllocator* m_allocator;
    ZKLG::ZKLayout* m_layout;
    ZKNW::ZKNetworkAppender* m_appender;
    ZKNW::ZKSocket* m_socket;
    zk_uint16 m_serverPort;
    zk_uint32 m_serverAddress;
    zk_int32 m_handle;
    ZKKR::ZKThread* m_thread;
    bool m_createThread;
    bool m_headerWritten;
    zk_int32 m_state;
    zk_uint8* m_buffer;
    ZKKR::ZKAllocator* m_bufferAllocator;  // where the buffer lives (an earlier Activate's allocator)
    zk_uint32 m_bufferSize;      // what the next allocation takes
    zk_uint32 m_bufferCapacity;  // the size of the buffer held now
    zk_uint32 m_used;
    zk_uint64 m_closeDeadline;
    ZKKR::ZKPlainLightMutex m_bufferLock;
    ZKKR::ZKPlainLightMutex m_threadLock;
    ZKKR::ZKPlainLightMutex m_stateLock;
};

}  // namespace ZKNWD

namespace ZKNW {

class ZKNetworkAppender : public ZKNetworkAppenderFront<ZKNWD::ZKNetworkAppenderImpl> {
public:
    ZKNetworkAppender();
    ~ZKNetworkAppender() override;

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    bool Activate(ZKKR::ZKAllocator* allocator) override;

    void SetServerAddr(const zk_wchar* address);
    void SetServerPort(const zk_uint16 port);
    void SetCreateThread(const bool create);
    void SetBufferSize(zk_uint32 size);
};

}  // namespace ZKNW
