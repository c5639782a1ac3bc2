/*
 * Creates TCP sockets and listening sockets on the network service's allocator, or gives back null
 * when the flags contain a refused bit or there is no allocator.
 */
#include "ClassLibrary/Network/Win32TCPSocketFactory.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Network/Win32TCPSocket.h"
#include "ClassLibrary/Network/ZKNetworkService.h"

namespace ZKNWD {

ZKNW::ZKServerSocket* TCPSocketFactory::CreateServerSocket(zk_uint32 flags) {
    ZKKR::ZKAllocator* allocator = ZKNW::ZKNetworkService::GetAllocator();
    if ((flags & ZKNW::kSocketFlagsRefused) != 0 || allocator == nullptr) return nullptr;
    return new (allocator) Win32TCPServerSocket();
}

// The socket comes back unopened; its first Bind, Connect or SetOption creates the system handle.
ZKNW::ZKSocket* TCPSocketFactory::CreateSocket(zk_uint32 flags) {
    ZKKR::ZKAllocator* allocator = ZKNW::ZKNetworkService::GetAllocator();
    if ((flags & ZKNW::kSocketFlagsRefused) != 0 || allocator == nullptr) return nullptr;
    return new (allocator) Win32TCPSocket();
}

}  // namespace ZKNWD
