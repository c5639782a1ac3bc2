#include "ClassLibrary/Network/ZKSocket.h"

#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Text/ZKTextEncoding.h"
#include "Platform/Kernel/Winsock.h"

namespace ZKNW {

namespace ZKSocketDetail {

// Network and host order differ by a byte swap on this little-endian machine, both ways.
zk_uint32 ToHostOrder(zk_uint32 value) {
    return __builtin_bswap32(value);
}

}  // namespace ZKSocketDetail

void* ZKSocket::operator new(std::size_t size) {
    void* block = ZKKR::HeapNew(size, alignof(std::max_align_t), ZKKR::GetDefaultHeap());
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void* ZKSocket::operator new(std::size_t size, ZKKR::ZKAllocator* heap) noexcept {
    return heap != nullptr ? ZKKR::HeapNew(size, alignof(std::max_align_t), heap) : nullptr;
}

void ZKSocket::operator delete(void* block) {
    if (block != nullptr) ZKKR::HeapDelete(block, ZKKR::GetAllocatorOf(block));
}

void ZKSocket::operator delete(void* block, ZKKR::ZKAllocator* heap) noexcept { ZKKR::HeapDelete(block, heap); }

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
