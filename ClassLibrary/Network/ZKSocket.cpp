#include "ClassLibrary/Network/ZKSocket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>

#include "ClassLibrary/Core/Text/ZKTextEncoding.h"

namespace ZKNW {

namespace ZKSocketDetail {

std::atomic<ReliableDatagramFactory> factory{nullptr};
std::atomic<void*> factoryContext{nullptr};

}  // namespace ZKSocketDetail

void SetReliableDatagramFactory(ReliableDatagramFactory factory, void* context) {
    ZKSocketDetail::factoryContext.store(context);
    ZKSocketDetail::factory.store(factory);
}

ZKNWD::KWDPSocket* CreateSocket(zk_uint32 protocol, zk_uint32 options) {
    if (protocol != kProtocolReliableDatagram || options != kReliableDatagramOptions) return nullptr;
    ReliableDatagramFactory factory = ZKSocketDetail::factory.load();
    return factory != nullptr ? factory(ZKSocketDetail::factoryContext.load()) : nullptr;
}

bool ResolveIPv4Address(const zk_wchar* text, zk_uint32* address) {
    if (address == nullptr) return false;
    *address = 0;
    if (text == nullptr) return false;
    // A 16-byte buffer: at most 15 characters and the terminator.
    char name[16] = {};
    zk_int32 length = 0;
    while (length < 15 && text[length] != 0) ++length;
    if (length == 0) return false;
    const zk_int32 written = ZKTX::EncodeFromWide(ZKTX::CS_ISO_8859_1, name, 15, text, length);
    if (written <= 0) return false;
    name[written < 15 ? written : 15] = 0;

    in_addr dotted{};
    if (inet_pton(AF_INET, name, &dotted) == 1) {
        *address = ntohl(dotted.s_addr);
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr) return false;
    bool ok = false;
    for (addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addr != nullptr) {
            *address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
            ok = true;
            break;
        }
    }
    freeaddrinfo(found);
    return ok;
}

}  // namespace ZKNW
