// What the two network appenders share: a thin front over an implementation that does the work,
// created with the appender on the log manager's log allocator and deleted with it.
#pragma once

#include <new>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Logging/ZKAppender.h"
#include "ClassLibrary/Logging/ZKLogManager.h"
#include "ClassLibrary/Network/ZKNetworkService.h"

namespace ZKNW {

// The life of either network appender's implementation: idle; serving (events accepted); stop
// requested (Close, the network service's RequestStop, the connection's failure); closing (the
// thread has wound its connections down and waits for them to end); finished (the thread ends).
enum NetworkAppenderState : zk_int32 {
    kNetworkAppenderIdle = 0,
    kNetworkAppenderServing = 1,
    kNetworkAppenderStopRequested = 2,
    kNetworkAppenderClosing = 3,
    kNetworkAppenderFinished = 4,
};

// Every operation goes to the implementation and does nothing (answering true) without one.
template <class Impl>
class ZKNetworkAppenderFront : public ZKLG::ZKAppender, public ZKNetworkServiceClient {
public:
    ~ZKNetworkAppenderFront() override {
        if (m_impl != nullptr) ZKKR::DeleteObject(m_impl, ZKKR::GetAllocatorOf(m_impl));
    }
    bool Close() override { return m_impl == nullptr || m_impl->Close(); }
    void DoAppend(ZKLG::ZKLoggingEvent* event) override {
        if (m_impl != nullptr) m_impl->DoAppend(event);
    }
    bool RequestStop() override { return m_impl == nullptr || m_impl->RequestStop(); }
    bool TryFinish() override { return m_impl == nullptr || m_impl->TryFinish(); }

    Impl* GetImplementation() { return m_impl; }

protected:
    ZKNetworkAppenderFront() : m_impl(new (std::align_val_t(8), ZKLG::GetLogAllocatorOrSystemHeap()) Impl()) {}

    Impl* m_impl;
};

}  // namespace ZKNW
