#include "ClassLibrary/Network/Win32UDPSocketFactory.h"

#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Network/IOStreamFactory.h"
#include "ClassLibrary/Network/Win32UDPSocket.h"
#include "ClassLibrary/Network/ZKNetworkService.h"

namespace ZKNW {

namespace UDPSocketFactoryDetail {

std::atomic<ReliableDatagramFactory> reliableMaker{nullptr};
std::atomic<void*> reliableContext{nullptr};

}  // namespace UDPSocketFactoryDetail

void SetReliableDatagramFactory(ReliableDatagramFactory factory, void* context) {
    UDPSocketFactoryDetail::reliableContext.store(context);
    UDPSocketFactoryDetail::reliableMaker.store(factory);
}

}  // namespace ZKNW

namespace ZKNWD {

namespace UDPSocketFactoryDetail {

constexpr const char* kSource = "source/win32/udp/Win32UDPSocketFactory";

// Option numbers of the reliable socket for its variant without the closing exchange.
constexpr zk_uint32 kOptionNoFinClose = 53;
constexpr zk_uint32 kOptionIdleTimeout = 42;

void SetValue(ZKNW::ZKSocket* socket, zk_uint32 id, zk_int32 value) {
    zk_uint32 size = 4;
    socket->SetOption(id, &value, &size);
}

}  // namespace UDPSocketFactoryDetail

// Datagram sockets have no listening form.
ZKNW::ZKServerSocket* UDPSocketFactory::CreateServerSocket(zk_uint32) {
    return nullptr;
}

ZKNW::ZKSocket* UDPSocketFactory::CreateSocket(zk_uint32 flags) {
    namespace detail = UDPSocketFactoryDetail;
    if ((flags & ZKNW::kSocketFlagsRefused) != 0) return nullptr;
    ZKKR::ZKAllocator* allocator = ZKNW::ZKNetworkService::GetAllocator();
    if (allocator == nullptr) return nullptr;

    const bool reliable = (flags & ZKNW::kSocketFlagsStream) != 0;
    const bool noFin = !reliable && (flags & ZKNW::kSocketFlagsReliableNoFin) != 0;
    if (reliable || noFin) {
        // The reliable protocol lives above this library; the application installs its maker.
        ZKNW::ReliableDatagramFactory maker = ZKNW::UDPSocketFactoryDetail::reliableMaker.load();
        if (maker == nullptr) return nullptr;
        ZKNW::ZKSocket* socket = maker(ZKNW::UDPSocketFactoryDetail::reliableContext.load());
        if (!noFin) return socket;
        if (socket == nullptr) ZKKR::Panic(detail::kSource, 171, "Could not kwdp socket allocate. out of memory.");
        detail::SetValue(socket, detail::kOptionNoFinClose, 1);
        detail::SetValue(socket, detail::kOptionIdleTimeout, 0);
        return socket;
    }

    IOStreamFactory* streams = new (allocator) UDPIOStreamFactory;
    if (streams == nullptr) ZKKR::Panic(detail::kSource, 181, "Could not udp stream factory allocate. out of memory.");
    Win32UDPSocket* socket = new (allocator) Win32UDPSocket(allocator, streams);
    if (socket == nullptr) ZKKR::Panic(detail::kSource, 185, "Could not allocate. out of memory.");
    return socket;
}

}  // namespace ZKNWD
