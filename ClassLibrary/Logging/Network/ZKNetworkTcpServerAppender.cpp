#include "ClassLibrary/Logging/Network/ZKNetworkTcpServerAppender.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "ClassLibrary/IO/ZKOutputStreamWriter.h"
#include "ClassLibrary/Logging/ZKCategoryRepository.h"
#include "ClassLibrary/Logging/ZKLayout.h"
#include "ClassLibrary/Logging/ZKLogManager.h"
#include "ClassLibrary/Logging/ZKLoggingEvent.h"

namespace ZKNW {

ZKNetworkTcpServerAppender::ZKNetworkTcpServerAppender() {}

ZKNetworkTcpServerAppender::~ZKNetworkTcpServerAppender() {}

ZKRF::ZKRuntimeClass* ZKNetworkTcpServerAppender::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<ZKNetworkTcpServerAppender>();
}

bool ZKNetworkTcpServerAppender::Activate(ZKKR::ZKAllocator*) {
    return m_impl != nullptr && m_impl->Activate(m_layout, this);
}

void ZKNetworkTcpServerAppender::SetBufferSize(zk_uint32 size) {
    if (m_impl != nullptr) m_impl->SetBufferSize(size);
}

void ZKNetworkTcpServerAppender::SetConnectionNumMax(zk_uint32 count) {
    if (m_impl != nullptr) m_impl->SetConnectionNumMax(count);
}

}  // namespace ZKNW

namespace ZKNWD {

using ZKKR::ScopedLock;

namespace ZKNetworkTcpServerAppenderDetail {

constexpr zk_uint32 kLoopbackAddress = 0x7F000001;
constexpr zk_int32 kRetryMicroseconds = 66666;
constexpr zk_int32 kPassMicroseconds = 33333;

template <class T>
void DeleteOnOwner(T* object) {
    if (object != nullptr) ZKKR::DeleteObject(object, ZKKR::GetAllocatorOf(object));
}

}  // namespace ZKNetworkTcpServerAppenderDetail

using ZKNetworkTcpServerAppenderDetail::DeleteOnOwner;

ZKNetworkTcpServerAppenderImpl::ZKNetworkTcpServerAppenderImpl()
    : m_allocator(nullptr),
      m_layout(nullptr),
      m_appender(nullptr),
      m_noticeCategory(nullptr),
      m_port(0),
      m_group(nullptr),
      m_clients(nullptr),
      m_closed(nullptr),
      m_thread(nullptr),
      m_state(ZKNW::kNetworkAppenderIdle),
      m_bufferSize(kDefaultBufferSize),
      m_connectionNumMax(kDefaultConnectionNumMax),
      m_startupBuffer(nullptr),
      m_startupCapacity(0),
      m_startupUsed(0),
      m_startupOverflow(false),
      m_blockStart(0),
      m_maxBlockTime(kDefaultMaxBlockTime),
      m_closeDeadline(0) {
    m_mainLock.Create();
    m_threadLock.Create();
}

ZKNetworkTcpServerAppenderImpl::~ZKNetworkTcpServerAppenderImpl() {
    m_mainLock.Destroy();
    m_threadLock.Destroy();
}

void ZKNetworkTcpServerAppenderImpl::SetBufferSize(zk_uint32 size) {
    ScopedLock lock(m_mainLock);
    m_bufferSize = size;
}

void ZKNetworkTcpServerAppenderImpl::SetConnectionNumMax(zk_uint32 count) {
    ScopedLock lock(m_mainLock);
    m_connectionNumMax = count;
}

zk_int32 ZKNetworkTcpServerAppenderImpl::GetState() {
    ScopedLock lock(m_mainLock);
    return m_state;
}

zk_uint16 ZKNetworkTcpServerAppenderImpl::GetListeningPort() {
    ScopedLock lock(m_mainLock);
    return m_listeningSocket.GetLocalPort();
}

zk_uint32 ZKNetworkTcpServerAppenderImpl::GetListeningAddress() {
    ScopedLock lock(m_mainLock);
    return m_listeningSocket.GetLocalAddress();
}

zk_uint32 ZKNetworkTcpServerAppenderImpl::GetClientCount() {
    ScopedLock lock(m_mainLock);
    return m_clients != nullptr ? static_cast<zk_uint32>(m_clients->size()) : 0;
}

bool ZKNetworkTcpServerAppenderImpl::Activate(ZKLG::ZKLayout* layout, ZKNW::ZKNetworkTcpServerAppender* appender) {
    if (appender == nullptr) ZK_PANIC("Could not found ZKNetworkTcpServerAppender Allocator.");
    // The loss notice's category is looked up now, before any of this appender's locks is held: a
    // logging thread holds the repository's lock while it waits for ours, so asking the repository
    // from the thread's pass would deadlock the two.
    if (m_noticeCategory == nullptr && ZKLG::IsLogManagerEnabled()) {
        ZKLG::ZKCategoryRepository* repository = ZKLG::GetLogManager()->GetRepository();
        if (repository != nullptr) m_noticeCategory = repository->GetCategory(kNoticeCategory);
    }
    {
        ScopedLock lock(m_mainLock);
        if (m_state != ZKNW::kNetworkAppenderIdle) return true;
        if (!ZKNW::InitializeNetwork(nullptr)) return false;
        m_appender = appender;
        m_layout = layout;
        if (Open()) {
            ZKNW::RegisterNetworkTcpServerAppender(appender);
            m_state = ZKNW::kNetworkAppenderServing;
            return true;
        }
        m_state = ZKNW::kNetworkAppenderStopRequested;
    }
    Close();
    return false;
}

bool ZKNetworkTcpServerAppenderImpl::Open() {
    m_allocator = ZKNW::GetNetworkAllocator();
    if (m_allocator == nullptr) return false;
    m_startupBuffer = m_bufferSize > 0 ? static_cast<zk_uint8*>(m_allocator->Allocate(m_bufferSize)) : nullptr;
    if (m_startupBuffer == nullptr) return false;
    m_startupCapacity = m_bufferSize;
    m_startupUsed = 0;
    m_startupOverflow = false;

    ZKSY::SettingsTable* settings = ZKSY::GetSystemProperties();
    const zk_int32 port = settings->GetInt(kPortKey, 0);
    const zk_int32 sendBufSize = settings->GetInt(kSendBufSizeKey, kDefaultSendBufSize);
    const zk_int32 maxBlockTime = settings->GetInt(kMaxBlockTimeKey, kDefaultMaxBlockTime);
    // The log is served to whoever connects: only this machine unless remote viewers are allowed.
    const bool allowRemote = settings->GetBool(kAllowRemoteKey, false);
    if (static_cast<zk_uint32>(port) > 65535 || sendBufSize <= 0 || maxBlockTime < 0) return false;
    m_port = static_cast<zk_uint16>(port);
    m_maxBlockTime = maxBlockTime;

    m_group = new (m_allocator) ZKNW::ZKSimpleTCPSocketGroup();
    if (m_group == nullptr) return false;
    if (!m_group->Initialize(m_allocator, m_connectionNumMax, 1)) return false;
    m_listeningSocket.Initialize(1);
    m_group->SetListener(this);
    m_clients = new (m_allocator) ZKUT::PODVector<Client*>(m_allocator);
    m_closed = new (m_allocator) ZKUT::PODVector<ZKNW::ZKSimpleTCPSocket*>(m_allocator);
    if (m_clients == nullptr || m_closed == nullptr) return false;

    if (!m_group->AddListeningSocket(&m_listeningSocket)) return false;
    const zk_uint32 address = allowRemote ? 0 : ZKNetworkTcpServerAppenderDetail::kLoopbackAddress;
    if (!m_listeningSocket.Listen(address, m_port, static_cast<zk_int32>(m_connectionNumMax))) return false;
    // Accepted viewers inherit the listening socket's send buffer.
    m_listeningSocket.SetOption(12, &sendBufSize, sizeof(sendBufSize));

    ScopedLock lock(m_threadLock);
    if (m_thread == nullptr) {
        m_thread = new (m_allocator) ZKKR::ZKThread(this, 32768, 0, kThreadName, 0);
        if (m_thread == nullptr) return false;
        m_thread->Start();
    }
    return true;
}

void ZKNetworkTcpServerAppenderImpl::OnListenEvent(ZKNW::ZKSimpleTCPSocket* socket, zk_uint32 kind) {
    if (kind != ZKNW::kSimpleTcpAcceptable) return;
    ZKNW::ZKSimpleTCPSocket* accepted = socket->Accept(m_allocator);
    if (accepted == nullptr) return;
    if (!m_group->AddSocket(accepted)) {
        // Beyond the capacity: the viewer is refused.
        DeleteOnOwner(accepted);
        return;
    }
    Client* client = new (m_allocator) Client{accepted, m_allocator, nullptr, 0, 0, false};
    if (client != nullptr) {
        if (m_startupBuffer != nullptr) {
            // Only the first viewer after Activate gets the start-up text.
            client->buffer = m_startupBuffer;
            client->capacity = m_startupCapacity;
            client->used = m_startupUsed;
            client->overflow = m_startupOverflow;
            m_startupBuffer = nullptr;
            m_startupCapacity = 0;
            m_startupUsed = 0;
            m_startupOverflow = false;
        } else if (m_bufferSize > 0) {
            client->buffer = static_cast<zk_uint8*>(m_allocator->Allocate(m_bufferSize));
            client->capacity = m_bufferSize;
        }
        if (client->buffer != nullptr && m_clients->TryPushBack(client)) return;
    }
    m_group->RemoveSocket(accepted, true);
    if (client != nullptr) {
        if (client->buffer != nullptr) m_allocator->Free(client->buffer);
        DeleteOnOwner(client);
    }
    DeleteOnOwner(accepted);
}

void ZKNetworkTcpServerAppenderImpl::OnSocketEvent(ZKNW::ZKSimpleTCPSocket* socket, zk_uint32 kind) {
    switch (kind) {
    case ZKNW::kSimpleTcpConnectFailed:
    case ZKNW::kSimpleTcpAborted:
    case ZKNW::kSimpleTcpClosed:
        m_closed->TryPushBack(socket);
        break;
    case ZKNW::kSimpleTcpReadable:
        // Viewers send nothing: what waits is the viewer's end. This side finishes its own, and
        // a viewer still there at the next dispatch is let go.
        if (socket->GetState() == ZKNW::ZKSimpleTCPSocket::kConnected) socket->Shutdown();
        else socket->Abort();
        break;
    default:
        break;
    }
}

void ZKNetworkTcpServerAppenderImpl::DoAppend(ZKLG::ZKLoggingEvent* event) {
    for (;;) {
        ScopedLock lock(m_mainLock);
        if (m_state != ZKNW::kNetworkAppenderServing || m_layout == nullptr) return;
        if (m_startupBuffer != nullptr && m_clients->empty()) {
            if (!m_startupOverflow) {
                ZKIO::ZKMemoryOutputStream stream(m_startupBuffer + m_startupUsed, m_startupCapacity - m_startupUsed);
                ZKIO::ZKOutputStreamWriter writer(&stream);
                if (m_startupUsed < m_startupCapacity && m_layout->Format(event, &writer))
                    m_startupUsed += stream.GetSize();
                else
                    m_startupOverflow = true;
            }
            return;
        }
        Client* blocked = nullptr;
        const zk_uint8* text = nullptr;
        zk_uint32 length = 0;
        const zk_size_t count = m_clients->size();
        for (zk_size_t i = 0; i < count; ++i) {
            Client* client = (*m_clients)[i];
            const zk_uint32 free = client->capacity - client->used;
            if (i == 0) {
                ZKIO::ZKMemoryOutputStream stream(client->buffer + client->used, free);
                ZKIO::ZKOutputStreamWriter writer(&stream);
                if (free == 0 || !m_layout->Format(event, &writer)) {
                    if (client->used == 0) {
                        // Larger than an empty buffer: no wait can ever make room for it.
                        m_blockStart = 0;
                        return;
                    }
                    blocked = client;
                    break;
                }
                text = client->buffer + client->used;
                length = stream.GetSize();
            } else if (length > client->capacity) {
                // This viewer's buffer can never hold the event: it misses it and is told so.
                client->overflow = true;
            } else if (free >= length) {
                std::memcpy(client->buffer + client->used, text, length);
            } else {
                blocked = client;
                break;
            }
        }
        if (blocked == nullptr) {
            for (zk_size_t i = 0; i < count; ++i) {
                Client* client = (*m_clients)[i];
                if (i == 0 || length <= client->capacity) client->used += length;
            }
            m_blockStart = 0;
            return;
        }
        if (m_maxBlockTime == 0) {
            blocked->socket->Abort();
        } else {
            const zk_uint64 now = ZKNW::GetCurrentMilliseconds();
            if (m_blockStart == 0) {
                m_blockStart = now;
            } else if (now > m_blockStart + static_cast<zk_uint64>(m_maxBlockTime)) {
                blocked->socket->Abort();
            }
        }
        lock.Release();
        ZKKR::SleepMicroseconds(ZKNetworkTcpServerAppenderDetail::kRetryMicroseconds);
    }
}

zk_uint32 ZKNetworkTcpServerAppenderImpl::WriteLossNotice(Client* client) {
    if (!ZKLG::IsLogManagerEnabled()) return 0;
    if (m_noticeCategory == nullptr || m_layout == nullptr) return 0;
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    ZKLG::ZKLoggingEvent notice(heap, heap);
    notice.level = ZKLG::ZKLogLevel::ERROR;
    notice.processorCategory = m_noticeCategory;
    notice.eventCategoryName.assign(kNoticeCategory);
    notice.message.format(u"***サーバ側のバッファ溢れでネットワークログをロストしました。BufferSize:%u ***", m_bufferSize);
    notice.threadId = ZKKR::GetCurrentThreadId();
    notice.dateTime.SetCurrentLocalTime();
    ZKIO::ZKMemoryOutputStream stream(client->buffer, client->capacity);
    ZKIO::ZKOutputStreamWriter writer(&stream);
    return m_layout->Format(&notice, &writer) ? stream.GetSize() : 0;
}

void ZKNetworkTcpServerAppenderImpl::DestroyClient(Client* client) {
    if (client->socket != nullptr) DeleteOnOwner(client->socket);
    if (client->buffer != nullptr) client->allocator->Free(client->buffer);
    DeleteOnOwner(client);
}

bool ZKNetworkTcpServerAppenderImpl::RunPass() {
    ScopedLock lock(m_mainLock);
    if (m_group == nullptr) {
        m_state = ZKNW::kNetworkAppenderFinished;
        return false;
    }
    m_group->Dispatch();
    for (ZKNW::ZKSimpleTCPSocket* socket : *m_closed) {
        m_group->RemoveSocket(socket, true);
        for (zk_size_t i = 0; i < m_clients->size(); ++i) {
            Client* client = (*m_clients)[i];
            if (client->socket != socket) continue;
            (*m_clients)[i] = m_clients->back();
            m_clients->pop_back();
            client->socket = nullptr;
            DestroyClient(client);
            break;
        }
        DeleteOnOwner(socket);
    }
    m_closed->clear();
    for (Client* client : *m_clients) {
        if (client->used == 0 || !client->socket->CanSend()) continue;
        const zk_uint32 sent = client->socket->Send(client->buffer, client->used, 0);
        if (sent == 0) continue;
        client->used -= sent;
        std::memmove(client->buffer, client->buffer + sent, client->used);
        if (client->used == 0 && client->overflow) {
            client->used = WriteLossNotice(client);
            client->overflow = false;
        }
    }
    if (m_state == ZKNW::kNetworkAppenderStopRequested) {
        for (Client* client : *m_clients) client->socket->Shutdown();
        m_listeningSocket.CloseListening();
        m_closeDeadline = ZKNW::GetCurrentMilliseconds() + kCloseWaitMilliseconds;
        m_state = ZKNW::kNetworkAppenderClosing;
    } else if (m_state == ZKNW::kNetworkAppenderClosing) {
        if (!m_clients->empty() && ZKNW::GetCurrentMilliseconds() > m_closeDeadline) {
            // Viewers that never close their side are cut off.
            for (Client* client : *m_clients) client->socket->Abort();
        }
        if (m_clients->empty()) {
            m_state = ZKNW::kNetworkAppenderFinished;
            return false;
        }
    }
    return true;
}

void ZKNetworkTcpServerAppenderImpl::Run(ZKKR::ZKThreadMessagePort&) {
    ZKKR::SleepMicroseconds(1000000);
    while (RunPass()) ZKKR::SleepMicroseconds(ZKNetworkTcpServerAppenderDetail::kPassMicroseconds);
}

bool ZKNetworkTcpServerAppenderImpl::RequestStop() {
    ScopedLock lock(m_mainLock);
    if (m_state == ZKNW::kNetworkAppenderServing) m_state = ZKNW::kNetworkAppenderStopRequested;
    return true;
}

void ZKNetworkTcpServerAppenderImpl::Finish() {
    {
        ScopedLock lock(m_threadLock);
        if (m_thread != nullptr) {
            m_thread->Wait(-1);
            DeleteOnOwner(m_thread);
            m_thread = nullptr;
        }
    }
    {
        ScopedLock lock(m_mainLock);
        m_listeningSocket.ResetListening();
        if (m_group != nullptr) {
            m_group->Release();
            DeleteOnOwner(m_group);
            m_group = nullptr;
        }
        if (m_clients != nullptr) {
            for (Client* client : *m_clients) DestroyClient(client);
            DeleteOnOwner(m_clients);
            m_clients = nullptr;
        }
        if (m_closed != nullptr) {
            // Sockets on this list belong to clients just destroyed.
            DeleteOnOwner(m_closed);
            m_closed = nullptr;
        }
        if (m_startupBuffer != nullptr) m_allocator->Free(m_startupBuffer);
        m_startupBuffer = nullptr;
        m_startupCapacity = 0;
        m_startupUsed = 0;
        m_startupOverflow = false;
        m_blockStart = 0;
    }
    ZKNW::UnregisterNetworkTcpServerAppender(m_appender);
    ZKNW::FinalizeNetwork(0, 0);
    ScopedLock lock(m_mainLock);
    m_state = ZKNW::kNetworkAppenderIdle;
}

bool ZKNetworkTcpServerAppenderImpl::Close() {
    {
        ScopedLock lock(m_mainLock);
        if (m_state == ZKNW::kNetworkAppenderIdle) return true;
        if (m_state == ZKNW::kNetworkAppenderServing) m_state = ZKNW::kNetworkAppenderStopRequested;
    }
    Finish();
    return true;
}

bool ZKNetworkTcpServerAppenderImpl::TryFinish() {
    {
        ScopedLock lock(m_mainLock);
        if (m_state != ZKNW::kNetworkAppenderFinished) return false;
    }
    Finish();
    return true;
}

}  // namespace ZKNWD
