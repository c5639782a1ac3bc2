// The TCP server appender: log viewers connect over TCP and receive the log text live.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/Logging/Network/ZKNetworkAppenderFront.h"
#include "ClassLibrary/Network/ZKSimpleTCPSocket.h"

namespace ZKLG {
class ZKCategory;
}

namespace ZKNW {
class ZKNetworkTcpServerAppender;
}

namespace ZKNWD {

// Listens on one port (127.0.0.1 unless "Ext.Network.NetworkAppender.TcpServer.AllowRemote" is
// true) and keeps a send buffer per viewer. Each event is formatted once, into the first viewer's
// buffer, and copied into the others'; events before the first viewer wait in a start-up buffer
// that the first viewer takes over. A viewer whose buffer is full makes the append wait, in steps
// of 66666 us, up to the maximum block time, after which it is disconnected; an event that cannot
// fit even an empty buffer is refused at once. A thread accepts viewers, drops closed ones and
// sends each backlog whole every 33 ms. Close waits for the thread, which gives viewers
// kCloseWaitMilliseconds to close their side and then disconnects them.
class ZKNetworkTcpServerAppenderImpl : public ZKKR::ZKRunnable, public ZKNW::ZKSimpleTCPSocketEventListener {
public:
    static constexpr zk_uint32 kDefaultBufferSize = 16384;
    static constexpr zk_uint32 kDefaultConnectionNumMax = 2;
    static constexpr zk_int32 kDefaultSendBufSize = 8192;
    static constexpr zk_int32 kDefaultMaxBlockTime = 5000;
    static constexpr zk_uint64 kCloseWaitMilliseconds = 2000;
    static constexpr const char* kThreadName = "ZKNetworkTcpServerAppenderImpl::Thread";
    static constexpr const zk_wchar* kPortKey = u"Ext.Network.NetworkAppender.TcpServer.Port";
    static constexpr const zk_wchar* kSendBufSizeKey = u"Ext.Network.NetworkAppender.TcpServer.SendBufSize";
    static constexpr const zk_wchar* kMaxBlockTimeKey = u"Ext.Network.NetworkAppender.TcpServer.MaxBlockTime";
    static constexpr const zk_wchar* kAllowRemoteKey = u"Ext.Network.NetworkAppender.TcpServer.AllowRemote";
    static constexpr const zk_wchar* kNoticeCategory = u"ZK.Ext.Network.ZKNetworkTcpServerAppender";

    // One viewer: its socket (owned) and the bytes waiting for it.
    struct Client {
        ZKNW::ZKSimpleTCPSocket* socket;
        ZKKR::ZKAllocator* allocator;
        zk_uint8* buffer;
        zk_uint32 capacity;
        zk_uint32 used;
        bool overflow;
    };

    ZKNetworkTcpServerAppenderImpl();
    ~ZKNetworkTcpServerAppenderImpl() override;

    void SetBufferSize(zk_uint32 size);
    void SetConnectionNumMax(zk_uint32 count);

    bool Activate(ZKLG::ZKLayout* layout, ZKNW::ZKNetworkTcpServerAppender* appender);
    bool Close();
    void DoAppend(ZKLG::ZKLoggingEvent* event);
    bool RequestStop();
    bool TryFinish();

    // One pass of the thread under the main lock. False once the loop is over (state 4).
    bool RunPass();
    void Run(ZKKR::ZKThreadMessagePort& port) override;
    void OnSocketEvent(ZKNW::ZKSimpleTCPSocket* socket, zk_uint32 kind) override;
    void OnListenEvent(ZKNW::ZKSimpleTCPSocket* socket, zk_uint32 kind) override;

    zk_int32 GetState();
    // The port listened on (the system's choice when the setting is 0); 0 when not listening.
    zk_uint16 GetListeningPort();
    zk_uint32 GetListeningAddress();
    zk_uint32 GetClientCount();

private:
    // Activate's steps 4 to 8 under the main lock; false sends Activate to its clean-up.
    bool Open();
    // Close's steps 2 to 5.
    void Finish();
    void DestroyClient(Client* client);
    // The loss notice into the client's empty buffer; its length (0 when it cannot be written).
    zk_uint32 WriteLossNotice(Client* client);

    ZKKR::ZKAllocator* m_allocator;
    ZKLG::ZKLayout* m_layout;
    ZKNW::ZKNetworkTcpServerAppender* m_appender;
    // Where the loss notice is logged; looked up by Activate, outside every lock of this appender.
    ZKLG::ZKCategory* m_noticeCategory;
    zk_uint16 m_port;
    ZKNW::ZKSimpleTCPSocketGroup* m_group;
    ZKNW::ZKSimpleTCPSocket m_listeningSocket;
    ZKUT::PODVector<Client*>* m_clients;
    ZKUT::PODVector<ZKNW::ZKSimpleTCPSocket*>* m_closed;
    ZKKR::ZKThread* m_thread;
    zk_int32 m_state;
    zk_uint32 m_bufferSize;
    zk_uint32 m_connectionNumMax;
    zk_uint8* m_startupBuffer;
    zk_uint32 m_startupCapacity;
    zk_uint32 m_startupUsed;
    bool m_startupOverflow;
    zk_uint64 m_blockStart;
    zk_int64 m_maxBlockTime;
    zk_uint64 m_closeDeadline;
    ZKKR::ZKPlainLightMutex m_mainLock;
    ZKKR::ZKPlainLightMutex m_threadLock;
};

}  // namespace ZKNWD

namespace ZKNW {

class ZKNetworkTcpServerAppender : public ZKNetworkAppenderFront<ZKNWD::ZKNetworkTcpServerAppenderImpl> {
public:
    ZKNetworkTcpServerAppender();
    ~ZKNetworkTcpServerAppender() override;

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // The allocator is not used: the server's memory comes from the network service.
    bool Activate(ZKKR::ZKAllocator* allocator) override;

    void SetBufferSize(zk_uint32 size);
    void SetConnectionNumMax(zk_uint32 count);
};

}  // namespace ZKNW
