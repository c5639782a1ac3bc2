#include "ClassLibrary/Logging/Network/ZKNetworkAppender.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "ClassLibrary/IO/ZKOutputStreamWriter.h"
#include "ClassLibrary/Logging/ZKLayout.h"

namespace ZKNW {

ZKNetworkAppender::ZKNetworkAppender() {}

ZKNetworkAppender::~ZKNetworkAppender() {}

ZKRF::ZKRuntimeClass* ZKNetworkAppender::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<ZKNetworkAppender>();
}

bool ZKNetworkAppender::Activate(ZKKR::ZKAllocator* allocator) {
    return m_impl != nullptr && m_impl->Activate(allocator, m_layout, this);
}

void ZKNetworkAppender::SetServerAddr(const zk_wchar* address) {
    if (m_impl != nullptr) m_impl->SetServerAddr(address);
}

void ZKNetworkAppender::SetServerPort(const zk_uint16 port) {
    if (m_impl != nullptr) m_impl->SetServerPort(port);
}

void ZKNetworkAppender::SetCreateThread(const bool create) {
    if (m_impl != nullptr) m_impl->SetCreateThread(create);
}

void ZKNetworkAppender::SetBufferSize(zk_uint32 size) {
    if (m_impl != nullptr) m_impl->SetBufferSize(size);
}

}  // namespace ZKNW

namespace ZKNWD {

using ZKKR::ScopedLock;

ZKNetworkAppenderImpl::ZKNetworkAppenderImpl()
    : m_allocator(nullptr),
      m_layout(nullptr),
      m_appender(nullptr),
      m_socket(nullptr),
      m_serverPort(0),
      m_serverAddress(0),
      m_handle(-1),
      m_thread(nullptr),
      m_createThread(true),
      m_headerWritten(false),
      m_state(ZKNW::kNetworkAppenderIdle),
      m_buffer(nullptr),
      m_bufferAllocator(nullptr),
      m_bufferSize(kDefaultBufferSize),
      m_bufferCapacity(0),
      m_used(0),
      m_closeDeadline(0) {
    m_bufferLock.Create();
    m_threadLock.Create();
    m_stateLock.Create();
}

ZKNetworkAppenderImpl::~ZKNetworkAppenderImpl() {
    // An activation that failed after the buffer was made leaves it here, and the appender is
    // then deleted without a Close.
    if (m_buffer != nullptr) m_bufferAllocator->Free(m_buffer);
    m_bufferLock.Destroy();
    m_threadLock.Destroy();
    m_stateLock.Destroy();
}

void ZKNetworkAppenderImpl::SetServerAddr(const zk_wchar* address) {
    ScopedLock lock(m_bufferLock);
    zk_uint32 resolved = 0;
    if (!ZKNW::ResolveHostAddressW(address, &resolved)) resolved = 0;
    m_serverAddress = resolved;
}

void ZKNetworkAppenderImpl::SetServerPort(zk_uint16 port) {
    ScopedLock lock(m_bufferLock);
    m_serverPort = port;
}

void ZKNetworkAppenderImpl::SetCreateThread(bool create) {
    ScopedLock lock(m_bufferLock);
    m_createThread = create;
}

void ZKNetworkAppenderImpl::SetBufferSize(zk_uint32 size) {
    ScopedLock lock(m_bufferLock);
    m_bufferSize = size;
}

zk_int32 ZKNetworkAppenderImpl::GetState() {
    ScopedLock lock(m_stateLock);
    return m_state;
}

void ZKNetworkAppenderImpl::SetState(zk_int32 state) {
    ScopedLock lock(m_stateLock);
    m_state = state;
}

void ZKNetworkAppenderImpl::DeleteSocket() {
    if (m_socket == nullptr) return;
    delete m_socket;
    m_socket = nullptr;
    m_handle = -1;
}

bool ZKNetworkAppenderImpl::Activate(ZKKR::ZKAllocator* allocator, ZKLG::ZKLayout* layout,
                                     ZKNW::ZKNetworkAppender* appender) {
    if (appender == nullptr) ZK_PANIC("Could not found ZKNetworkAppender Allocator.");
    ScopedLock bufferLock(m_bufferLock);
    if (GetState() != ZKNW::kNetworkAppenderIdle) return true;
    if (m_serverAddress == 0 || m_serverPort == 0 || allocator == nullptr) return false;
    if (m_buffer == nullptr) {
        m_buffer = static_cast<zk_uint8*>(allocator->Allocate(m_bufferSize));
        if (m_buffer == nullptr) return false;
        m_bufferCapacity = m_bufferSize;
        m_bufferAllocator = allocator;
    }
    m_appender = appender;
    m_layout = layout;
    m_allocator = allocator;
    m_used = 0;

    if (!ZKNW::InitializeNetwork(nullptr)) return false;
    bool ok = false;
    m_socket = ZKNW::ZKNetworkService::CreateSocket(ZKNW::kProtocolUdp, ZKNW::kSocketFlagsStream);
    if (m_socket != nullptr) {
        const zk_uint32 sendBuffer = 16384;
        zk_uint32 size = sizeof(sendBuffer);
        m_socket->SetOption(ZKNW::kSocketOptionDatagramBuffer, &sendBuffer, &size);
        m_socket->SetEventListener(this, false);
        m_handle = m_socket->Connect(m_serverAddress, m_serverPort);
        ok = m_handle != -1;
    }
    if (ok) {
        ScopedLock threadLock(m_threadLock);
        if (m_thread != nullptr) {
            m_thread->Wait(-1);
            ZKKR::DeleteObject(m_thread, ZKKR::GetAllocatorOf(m_thread));
            m_thread = nullptr;
        }
        if (m_createThread) {
            m_thread = new (allocator) ZKKR::ZKThread(this, 32768, 0, kThreadName, 0);
            if (m_thread != nullptr) m_thread->Start();
            else ok = false;
        }
    }
    if (!ok) {
        DeleteSocket();
        ZKNW::FinalizeNetwork(0, 0);
        SetState(ZKNW::kNetworkAppenderIdle);
        return false;
    }
    ZKNW::RegisterNetworkAppender(appender);
    SetState(ZKNW::kNetworkAppenderServing);
    return true;
}

void ZKNetworkAppenderImpl::DoAppend(ZKLG::ZKLoggingEvent* event) {
    if (GetState() != ZKNW::kNetworkAppenderServing) return;
    ScopedLock lock(m_bufferLock);
    if (m_buffer == nullptr || m_layout == nullptr || m_used >= m_bufferCapacity) return;
    ZKIO::ZKMemoryOutputStream stream(m_buffer + m_used, m_bufferCapacity - m_used);
    ZKIO::ZKOutputStreamWriter writer(&stream);
    if (!m_headerWritten) {
        const zk_wchar* header = m_layout->GetHeader();
        if (header != nullptr && header[0] != 0) {
            zk_uint32 length = 0;
            while (header[length] != 0) ++length;
            if (writer.Write(header, length) != length * sizeof(zk_wchar)) return;
        }
        m_headerWritten = true;
    }
    // A failed event loses its bytes, and a mark written with it goes too: the mark counts as
    // written all the same and is not written again.
    if (m_layout->Format(event, &writer)) m_used += stream.GetSize();
}

bool ZKNetworkAppenderImpl::RunPass() {
    {
        ScopedLock lock(m_bufferLock);
        if (m_used > 0 && m_socket != nullptr) {
            ZKIO::ZKOutputStream* stream = m_socket->AcquireOutputStream(m_handle);
            if (stream != nullptr) {
                const zk_uint32 writable = stream->GetWritableSize();
                if (writable >= m_used) {
                    if (stream->Write(m_buffer, m_used) == m_used) m_used = 0;
                } else if (writable >= kMinimumSend) {
                    if (stream->Write(m_buffer, kMinimumSend) == kMinimumSend) {
                        std::memmove(m_buffer, m_buffer + kMinimumSend, m_used - kMinimumSend);
                        m_used -= kMinimumSend;
                    }
                }
                m_socket->ReleaseOutputStream(m_handle);
            }
        }
    }
    const zk_int32 state = GetState();
    if (m_socket != nullptr && !m_socket->Update()) {
        DeleteSocket();
        SetState(ZKNW::kNetworkAppenderFinished);
        return false;
    }
    if (state == ZKNW::kNetworkAppenderStopRequested && m_socket != nullptr) {
        ZKIO::ZKOutputStream* stream = m_socket->AcquireOutputStream(m_handle);
        if (stream != nullptr) {
            const zk_wchar* footer = m_layout != nullptr ? m_layout->GetFooter() : nullptr;
            if (footer != nullptr && footer[0] != 0) {
                ZKIO::ZKOutputStreamWriter writer(stream);
                writer.Write(footer);
            }
            m_socket->ReleaseOutputStream(m_handle);
        }
        m_socket->Disconnect(-1);
        m_closeDeadline = ZKNW::GetCurrentMilliseconds() + kCloseWaitMilliseconds;
        SetState(ZKNW::kNetworkAppenderClosing);
    } else if (state == ZKNW::kNetworkAppenderClosing && ZKNW::GetCurrentMilliseconds() > m_closeDeadline) {
        // The connection never reported its end: drop it.
        DeleteSocket();
        SetState(ZKNW::kNetworkAppenderFinished);
        return false;
    } else if (m_socket == nullptr) {
        SetState(ZKNW::kNetworkAppenderFinished);
        return false;
    }
    return true;
}

void ZKNetworkAppenderImpl::Run(ZKKR::ZKThreadMessagePort&) {
    ZKKR::SleepMicroseconds(1000000);
    while (RunPass()) ZKKR::SleepMicroseconds(100000);
}

zk_int32 ZKNetworkAppenderImpl::OnSocketEvent(ZKNW::ZKSocket*, ZKNW::ZKSocketEvent* event) {
    if (event->type != 1 && event->type != 2) return 0;
    ScopedLock lock(m_stateLock);
    if (m_state == ZKNW::kNetworkAppenderServing) m_state = ZKNW::kNetworkAppenderStopRequested;
    return 0;
}

bool ZKNetworkAppenderImpl::RequestStop() {
    ScopedLock lock(m_stateLock);
    if (m_state == ZKNW::kNetworkAppenderServing) m_state = ZKNW::kNetworkAppenderStopRequested;
    return true;
}

bool ZKNetworkAppenderImpl::WaitForThreadEnd() {
    ScopedLock lock(m_threadLock);
    return m_thread != nullptr && m_thread->Wait(-1);
}

void ZKNetworkAppenderImpl::Finish() {
    {
        ScopedLock lock(m_threadLock);
        if (m_thread != nullptr) {
            m_thread->Wait(-1);
            ZKKR::DeleteObject(m_thread, ZKKR::GetAllocatorOf(m_thread));
            m_thread = nullptr;
        }
    }
    {
        // Without a thread nothing has wound the connection down: do it here.
        ScopedLock lock(m_bufferLock);
        if (m_socket != nullptr) {
            m_socket->Disconnect(-1);
            DeleteSocket();
        }
    }
    ZKNW::UnregisterNetworkAppender(m_appender);
    ZKNW::FinalizeNetwork(0, 0);
    {
        ScopedLock lock(m_bufferLock);
        if (m_buffer != nullptr) m_bufferAllocator->Free(m_buffer);
        m_buffer = nullptr;
        m_bufferCapacity = 0;
        m_used = 0;
    }
    SetState(ZKNW::kNetworkAppenderIdle);
}

bool ZKNetworkAppenderImpl::Close() {
    {
        ScopedLock lock(m_stateLock);
        if (m_state == ZKNW::kNetworkAppenderIdle) return true;
        if (m_state == ZKNW::kNetworkAppenderServing) m_state = ZKNW::kNetworkAppenderStopRequested;
    }
    Finish();
    return true;
}

bool ZKNetworkAppenderImpl::TryFinish() {
    const zk_int32 state = GetState();
    // Without a sending thread nothing would ever finish a stop request: finish it here.
    bool threadless;
    {
        ScopedLock lock(m_threadLock);
        threadless = m_thread == nullptr;
    }
    if (state != ZKNW::kNetworkAppenderFinished && !(threadless && state == ZKNW::kNetworkAppenderStopRequested))
        return false;
    Finish();
    return true;
}

}  // namespace ZKNWD
