#include "ClassLibrary/Network/ZKSocket.h"

#include <atomic>
#include <cstring>

#include "ClassLibrary/Core/Text/ZKTextEncoding.h"
#include "Platform/Kernel/Winsock.h"

namespace ZKNW {

namespace ZKSocketDetail {

std::atomic<ReliableDatagramFactory> factory{nullptr};
std::atomic<void*> factoryContext{nullptr};

// Network and host order differ by a byte swap on this little-endian machine, both ways.
zk_uint32 ToHostOrder(zk_uint32 value) {
    return __builtin_bswap32(value);
}

}  // namespace ZKSocketDetail

void SetReliableDatagramFactory(ReliableDatagramFactory factory, void* context) {
    ZKSocketDetail::factoryContext.store(context);
    ZKSocketDetail::factory.store(factory);
}

ZKSocket* CreateSocket(zk_uint32 protocol, zk_uint32 flags) {
    if (protocol != kProtocolUdp || flags != kSocketFlagsStream) return nullptr;
    ReliableDatagramFactory factory = ZKSocketDetail::factory.load();
    return factory != nullptr ? factory(ZKSocketDetail::factoryContext.load()) : nullptr;
}

bool ResolveHostAddress(const char* host, zk_uint32* address) {
    namespace ws = plat::winsock;
    if (host == nullptr || address == nullptr) return false;
    const zk_uint32 dotted = ws::inet_addr(host);
    if (dotted != ws::WS_INADDR_NONE) {
        *address = ZKSocketDetail::ToHostOrder(dotted);
        return true;
    }
    ws::addrinfo hints{};
    hints.ai_family = ws::WS_AF_INET;
    ws::addrinfo* found = nullptr;
    const zk_int32 result = ws::getaddrinfo(host, "0", &hints, &found);
    ws::WSASetLastError(result);
    if (result != 0 || found == nullptr || found->ai_addr == nullptr) {
        if (found != nullptr) ws::freeaddrinfo(found);
        return false;
    }
    ws::sockaddr_in first;
    std::memcpy(&first, found->ai_addr, sizeof(first));
    *address = ZKSocketDetail::ToHostOrder(first.sin_addr.s_addr);
    ws::freeaddrinfo(found);
    return true;
}

bool ResolveHostAddressW(const zk_wchar* host, zk_uint32* address) {
    if (host == nullptr || address == nullptr) return false;
    zk_int32 length = 0;
    while (host[length] != 0) ++length;
    char narrow[16] = {};
    zk_int32 consumed = length;
    const zk_int32 written = ZKTX::EncodeFromWide(ZKTX::CS_PLATFORM, narrow, 15, host, consumed);
    // The whole text must fit in 15 bytes and the terminator.
    if (written < 0 || consumed != length) return false;
    narrow[written] = 0;
    return ResolveHostAddress(narrow, address);
}

bool FormatHostAddress(zk_uint32 address, ZKTX::ZKWString* text) {
    if (text == nullptr) return false;
    plat::winsock::in_addr network{ZKSocketDetail::ToHostOrder(address)};
    text->clear();
    text->appendConverted(plat::winsock::inet_ntoa(network), -1, ZKTX::CS_PLATFORM);
    return true;
}

}  // namespace ZKNW
